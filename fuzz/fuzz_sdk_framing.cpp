// Feeds arbitrary bytes as a camera's reply to the reply framer that
// configuration reads use, in segments of arbitrary sizes, and decodes a
// whole reply the way a read does.
//
// Input: byte 0 picks the size limit, byte 1 the configuration type whose
// codec decodes the body (an entry of the table by index), byte 2 the
// channel, bytes 3..10 the segment sizes (used in turn); the rest is the
// reply. Checks:
//  - the framer never holds more than its limit, and never takes more than
//    Room() of a receive;
//  - a reply fed in segments frames exactly as the same bytes fed in the
//    largest pieces the framer allows: same state and head, and for a whole
//    reply the same body;
//  - a whole reply with a Content-Length has that many body bytes;
//  - the head ends at the first "\r\n\r\n";
//  - a body that the exchange's completeness check (a whole XML document)
//    accepts ends with a tag, and accepting it never reads past its end.
// The record is allocated at its exact size, so a codec writing past it is
// caught.
#include "sdk/httpframe.h"
#include "sdk/netbase.h"
#include "sdk/paramobj.h"
#include "sdk/params/baseparam.h"
#include "sdk/params/paramtable.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using NETSDK::HttpReplyFramer;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

struct Fed
{
    HttpReplyFramer::State state;
    NETSDK::HttpReply reply;
};

// Feeds the bytes in pieces of the given sizes (0 counts as 1), each cut to
// the framer's room, until the framer stops needing more; then, when the
// bytes ran out, the camera "closes".
Fed FeedInPieces(std::size_t limit, const std::string& bytes, const uint8_t* sizes,
                 std::size_t sizeCount)
{
    HttpReplyFramer framer(limit);
    std::size_t at = 0;
    std::size_t k = 0;
    HttpReplyFramer::State state = HttpReplyFramer::State::NeedMore;
    while (state == HttpReplyFramer::State::NeedMore && at < bytes.size()) {
        const std::size_t room = framer.Room();
        if (room == 0)
            break;
        std::size_t piece = sizeCount ? std::max<std::size_t>(1, sizes[k++ % sizeCount]) * 3
                                      : bytes.size();
        piece = std::min({piece, room, bytes.size() - at});
        const std::size_t before = framer.Reply().data.size();
        state = framer.Feed(bytes.data() + at, piece);
        Check(framer.Reply().data.size() == before + piece);
        Check(framer.Reply().data.size() <= limit);
        at += piece;
    }
    if (state == HttpReplyFramer::State::NeedMore)
        state = framer.PeerClosed();
    return {state, framer.Reply()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 11 || size > 65536)
        return 0;
    static const std::size_t kLimits[] = {64, 512, 2047, 24575};
    const std::size_t limit = kLimits[data[0] & 3];
    const uint8_t typeIndex = data[1];
    const unsigned long channel = data[2] & 7;
    const uint8_t* sizes = data + 3;
    const std::string bytes(reinterpret_cast<const char*>(data + 11), size - 11);

    // The completeness check sees exactly the bytes it is given (a copy of
    // just that size, so a read past it is caught).
    {
        std::unique_ptr<char[]> exact(new char[bytes.size() ? bytes.size() : 1]);
        std::memcpy(exact.get(), bytes.data(), bytes.size());
        if (NETSDK::IsCompleteXmlDocument(exact.get(), bytes.size())) {
            std::size_t last = bytes.size();
            while (last > 0 && (bytes[last - 1] == ' ' || bytes[last - 1] == '\t'
                                || bytes[last - 1] == '\r' || bytes[last - 1] == '\n'
                                || bytes[last - 1] == '\0'))
                --last;
            Check(last > 0 && bytes[last - 1] == '>');
        }
    }

    const Fed split = FeedInPieces(limit, bytes, sizes, 8);
    const Fed whole = FeedInPieces(limit, bytes, nullptr, 0);

    Check(split.state == whole.state);
    Check(split.reply.headLength == whole.reply.headLength);
    Check(split.reply.hasContentLength == whole.reply.hasContentLength);
    Check(split.reply.contentLength == whole.reply.contentLength);
    const std::string body = split.reply.Body();
    if (split.state == HttpReplyFramer::State::Complete)
        Check(body == whole.reply.Body());

    const NETSDK::HttpReply& r = split.reply;
    if (r.headLength) {
        Check(r.headLength >= 4 && r.headLength <= r.data.size());
        Check(r.data.compare(r.headLength - 4, 4, "\r\n\r\n") == 0);
        Check(r.data.find("\r\n\r\n") == r.headLength - 4);
    }
    if (split.state != HttpReplyFramer::State::Complete)
        return 0;
    if (r.hasContentLength)
        Check(body.size() == r.contentLength);

    // Decode as a read of the chosen type does.
    std::size_t count = 0;
    const NETSDK::ConfigTypeEntry* rows = NETSDK::ConfigTypeEntries(count);
    const NETSDK::ConfigTypeEntry& row = rows[typeIndex % count];
    if (!row.readPath)
        return 0;
    std::unique_ptr<NETSDK::CBaseParam> codec(NETSDK::CreateCodec(row.type));
    if (!codec)
        return 0;
    const std::size_t recordSize = NETSDK::CodecRecordSize(row.type);
    std::unique_ptr<unsigned char[]> record(new unsigned char[recordSize]);
    std::memset(record.get(), 0, recordSize);
    NETSDK::CParamObj::DecodeReply(*codec, body, record.get(), channel, 0, 0, row.type);
    return 0;
}
