/*
 * Takes an RTMP address apart into server, port, app and stream, and puts one together again.
 * ParseRtmpUrl splits on slashes, then splits the first piece on the colon, and writes its outputs
 * only once the address has the expected shape.
 */
#include "rtmpaddress.h"

#include <cctype>
#include <climits>

namespace rtmpaddress {

// Appends to pieces without clearing it. Empty pieces are kept, so "a//b" gives "a", "" and "b",
// and a trailing delimiter adds a last empty piece; empty text adds none.
void SplitString(const std::string& text, std::vector<std::string>& pieces,
                 const std::string& delimiter)
{
    if (text.empty())
        return;
    if (delimiter.empty()) {
        pieces.push_back(text);
        return;
    }
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(delimiter, from);
        if (at == std::string::npos) {
            pieces.push_back(text.substr(from));
            return;
        }
        pieces.push_back(text.substr(from, at - from));
        from = at + delimiter.size();
    }
}

namespace {

// The leading decimal number of text: blanks, an optional sign, digits up
// to the first other character; 0 when there are none. Clamped to int.
int LeadingNumber(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // Held one above INT_MAX so that more digits can't overflow, while "-2147483648" still
        // reaches INT_MIN exactly.
        if (value > INT_MAX)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace

void ParseRtmpUrl(const std::string& address, std::string& server, int& port, std::string& app,
                  std::string& stream)
{
    if (address.size() <= 7)
        return;
    std::vector<std::string> pieces;
    SplitString(address.substr(7), pieces, "/");
    if (pieces.size() != 3)
        return;
    std::vector<std::string> host;
    SplitString(pieces[0], host, ":");
    // "host:1936" gives port 1936; with no colon, or several, the whole piece is the server and
    // RTMP's default port applies.
    if (host.size() == 2) {
        server = host[0];
        port = LeadingNumber(host[1]);
    } else {
        server = pieces[0];
        port = 1935;
    }
    app = pieces[1];
    stream = pieces[2];
}

std::string BuildRtmpUrl(const std::string& server, int port, const std::string& app,
                         const std::string& stream)
{
    return "rtmp://" + server + ":" + std::to_string(port) + "/" + app + "/" + stream;
}

}  // namespace rtmpaddress
