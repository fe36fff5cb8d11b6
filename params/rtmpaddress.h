// An RTMP push address as the camera's record keeps it,
// "rtmp://<server>[:<port>]/<application>/<stream id>", taken apart into the
// parts the RTMP page edits. The text comes from the camera.
#pragma once

#include <string>
#include <vector>

namespace rtmpaddress {

// Appends to pieces the parts of text between occurrences of delimiter,
// empty parts included ("a//b/" at "/" gives a, "", b, ""); an empty text
// appends nothing, an empty delimiter appends the whole text.
void SplitString(const std::string& text, std::vector<std::string>& pieces,
                 const std::string& delimiter);

// Takes address apart into server, port, application name and stream id,
// writing them only when the address has the expected shape: at least seven
// characters (the place of "rtmp://", not compared), then exactly three
// parts separated by "/". A host part "server:port" gives the leading
// decimal number of the port text (optional sign; 0 when there is none, and
// clamped to the range of int); a host part with no or more than one ":" is
// the server as a whole, with port 1935.
void ParseRtmpUrl(const std::string& address, std::string& server, int& port, std::string& app,
                  std::string& stream);

// The address of the parts ("rtmp://%s:%d/%s/%s").
std::string BuildRtmpUrl(const std::string& server, int port, const std::string& app,
                         const std::string& stream);

}  // namespace rtmpaddress
