// Reads the input as a camera's reply to a plain GET (fennick/httpget.h),
// whole and again in pieces, and aborts when the two readings differ or a
// reading breaks its bounds. Byte 0 picks maxBody (0 to 255), byte 1 where
// the pieces split, byte 2 whether the connection closes after the reply;
// the rest is the reply. Short inputs are also read byte by byte.
#include "fennick/httpget.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool good)
{
    if (!good)
        std::abort();
}

void CheckBounds(fennick::HttpGetStage stage, const fennick::HttpGetReply& reply, int maxBody)
{
    Check(reply.body.size() <= maxBody);
    if (stage == fennick::HttpGetStage::Complete)
        Check(reply.status >= 100 && reply.status <= 999);
    else
        Check(reply.status == 0 && reply.body.isEmpty());
}

void CheckSame(const fennick::HttpGetParsed& whole, fennick::HttpGetStage stage,
               const fennick::HttpGetReply& reply)
{
    Check(whole.stage == stage);
    Check(whole.reply.status == reply.status);
    Check(whole.reply.body == reply.body);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3 || size > (1u << 20))
        return 0;
    const int maxBody = data[0];
    const bool closed = data[2] & 1;
    const char* reply = reinterpret_cast<const char*>(data + 3);
    const int length = int(size - 3);
    const int split = int(std::size_t(length) * data[1] / 255);

    const fennick::HttpGetParsed whole =
        fennick::ParseHttpGetReply(QByteArray(reply, length), closed, maxBody);
    CheckBounds(whole.stage, whole.reply, maxBody);

    fennick::HttpGetReplyReader pieces(maxBody);
    pieces.Feed(reply, split);
    pieces.Feed(reply + split, length - split);
    if (closed)
        pieces.Close();
    CheckSame(whole, pieces.Stage(), pieces.Reply());

    if (length <= 4096) {
        fennick::HttpGetReplyReader bytes(maxBody);
        for (int i = 0; i < length; ++i)
            bytes.Feed(reply + i, 1);
        if (closed)
            bytes.Close();
        CheckSame(whole, bytes.Stage(), bytes.Reply());
    }
    return 0;
}
