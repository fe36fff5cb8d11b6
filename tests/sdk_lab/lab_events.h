// The SDK's session, talk and upload events for the lab suites, in the test
// support's event log (tests/support/event_log.h). The SDK keeps one
// callback per process: a test that needs these events installs labEvent in
// its SetUp. Discovery replies and the other codes stay out of the log.
#pragma once

#include "event_log.h"

namespace labevents {

using Entry = testsupport::EventEntry;
using Log = testsupport::EventLog;

inline Log& log()
{
    return testsupport::eventLog();
}

inline int labEvent(unsigned int code, long record)
{
    return testsupport::recordKnownEvent(code, record);
}

}  // namespace labevents
