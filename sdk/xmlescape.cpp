#include "xmlescape.h"

namespace NETSDK {

namespace {

// A control character other than tab, line feed and carriage return: XML
// cannot carry it, not even as a character reference.
bool Uncarried(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 && b != '\t' && b != '\n' && b != '\r';
}

}  // namespace

std::string XmlEscape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\'': out += "&apos;"; break;
        case '"': out += "&quot;"; break;
        default:
            if (!Uncarried(c))
                out.push_back(c);
            break;
        }
    }
    return out;
}

std::string CdataSafe(const std::string& text)
{
    static const std::string end = "]]>";
    std::string kept;
    kept.reserve(text.size());
    for (char c : text)
        if (!Uncarried(c))
            kept.push_back(c);
    std::string out;
    out.reserve(kept.size());
    std::size_t from = 0;
    for (std::size_t at = kept.find(end); at != std::string::npos; at = kept.find(end, from)) {
        out.append(kept, from, at - from);
        out += "]]]]><![CDATA[>";
        from = at + end.size();
    }
    out.append(kept, from, std::string::npos);
    return out;
}

}  // namespace NETSDK
