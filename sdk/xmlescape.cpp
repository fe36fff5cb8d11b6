#include "xmlescape.h"

namespace NETSDK {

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
        default: out.push_back(c); break;
        }
    }
    return out;
}

std::string CdataSafe(const std::string& text)
{
    static const std::string end = "]]>";
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t at = text.find(end); at != std::string::npos; at = text.find(end, from)) {
        out.append(text, from, at - from);
        out += "]]]]><![CDATA[>";
        from = at + end.size();
    }
    out.append(text, from, std::string::npos);
    return out;
}

}  // namespace NETSDK
