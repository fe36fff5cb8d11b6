// Feeds the input to CHttpParser in two fragments, split at a position taken
// from the first byte, then tells it the peer closed, reading every getter
// after each step.
#include "core_base/chttpparser.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void Touch(const std::string& s)
{
    volatile std::size_t sink = s.size();
    (void)sink;
}

void ReadAll(const CHttpParser& parser)
{
    volatile int sink = parser.IsFinished() + parser.IsRequest() + parser.GetStatusCode()
        + parser.GetMethod();
    (void)sink;
    Touch(parser.GetContent());
    Touch(parser.GetBody());
    Touch(parser.GetUrl());
    Touch(parser.GetAuthType());
    Touch(parser.GetRealm());
    Touch(parser.GetQop());
    Touch(parser.GetNonce());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const char* rest = reinterpret_cast<const char*>(data + 1);
    const std::size_t length = size - 1;
    const std::size_t split = length * data[0] / 255;

    CHttpParser parser;
    ReadAll(parser);
    parser.Parse(rest, split);
    ReadAll(parser);
    parser.Parse(rest + split, length - split);
    ReadAll(parser);
    parser.Parse(nullptr, 0);
    ReadAll(parser);
    parser.Reset();
    ReadAll(parser);
    return 0;
}
