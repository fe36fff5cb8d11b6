// Reads arbitrary bytes as an RTMP push address stored on a camera and takes
// it apart as the RTMP page does (SplitString, ParseRtmpUrl).
//
// Checks: the parts are written all or none; parts that the page would
// accept again (no "/" in any part, no ":" in the server) build an address
// that parses to the same parts; the pieces of a split joined with the
// delimiter give the text back.
#include "params/rtmpaddress.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string address(reinterpret_cast<const char*>(data), size);

    std::vector<std::string> pieces;
    rtmpaddress::SplitString(address, pieces, "/");
    std::string joined;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        joined += (i ? "/" : "") + pieces[i];
    if (joined != address)
        std::abort();

    // Parsed twice over different starting values: a part that is not
    // written keeps the starting value in both.
    std::string server = "A", app = "A", stream = "A";
    int port = -1;
    rtmpaddress::ParseRtmpUrl(address, server, port, app, stream);
    std::string serverB = "B", appB = "B", streamB = "B";
    int portB = -2;
    rtmpaddress::ParseRtmpUrl(address, serverB, portB, appB, streamB);
    const bool written = app == appB;
    if (written != (stream == streamB) || written != (server == serverB) ||
        written != (port == portB))
        std::abort();
    if (!written)
        return 0;
    if (server.find_first_of(":/") != std::string::npos || app.find('/') != std::string::npos ||
        stream.find('/') != std::string::npos)
        return 0;
    std::string s2, a2, t2;
    int p2 = 0;
    rtmpaddress::ParseRtmpUrl(rtmpaddress::BuildRtmpUrl(server, port, app, stream), s2, p2, a2, t2);
    if (s2 != server || p2 != port || a2 != app || t2 != stream)
        std::abort();
    return 0;
}
