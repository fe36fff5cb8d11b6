// The SDK's transport tests' view of the test support: the loopback
// server and socket helpers, the fake camera and the event log
// (tests/support), under the names these tests use.
#pragma once

#include "event_log.h"
#include "fake_camera.h"
#include "loopback.h"

#include "sdk/netbase.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sdktest {

using testsupport::Clock;
using testsupport::closedPort;
using testsupport::elapsedMs;
using testsupport::httpReply;
using testsupport::LoopbackServer;
using testsupport::queryArg;
using testsupport::readExact;
using testsupport::readHead;
using testsupport::recvSome;
using testsupport::sendAll;
using testsupport::sendPieces;
using testsupport::sleepMs;
using testsupport::targetOf;

// The SDK's events for the running test: each test that needs them
// installs recordEvent in its SetUp.
using EventLog = testsupport::EventLog;
inline EventLog& events()
{
    return testsupport::eventLog();
}
using testsupport::recordEvent;

// What ZVKNET_OpenModule makes a module with, for modules a test makes
// itself: events go to the SDK's callback; timeoutMs is the module's SDK
// time-out.
NETSDK::ModuleSetup sdkSetup(unsigned timeoutMs = NETSDK::ModuleSetup::kDefaultTimeoutMs);

}  // namespace sdktest
