/*
 * Filters text byte by byte for XML, either turning markup characters into entities or splitting
 * CDATA end markers.
 */
#include "xmlescape.h"

namespace NETSDK {

void AppendXmlEscaped(char c, std::string& out)
{
    switch (c) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '\'': out += "&apos;"; break;
    case '"': out += "&quot;"; break;
    default:
        if (XmlCarries(static_cast<unsigned char>(c)))
            out.push_back(c);
        break;
    }
}

std::string XmlEscape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        AppendXmlEscaped(c, out);
    return out;
}

std::string CdataSafe(const std::string& text)
{
    static const std::string end = "]]>";
    // Filtering must come before the search: dropping a control byte from "]]\x01>" joins its
    // neighbours into a new "]]>".
    std::string kept;
    kept.reserve(text.size());
    for (char c : text)
        if (XmlCarries(static_cast<unsigned char>(c)))
            kept.push_back(c);
    std::string out;
    out.reserve(kept.size());
    std::size_t from = 0;
    for (std::size_t at = kept.find(end); at != std::string::npos; at = kept.find(end, from)) {
        out.append(kept, from, at - from);
        // "a]]>b" becomes "a]]]]><![CDATA[>b": one section ends after "]]", the next starts with
        // ">".
        out += "]]]]><![CDATA[>";
        from = at + end.size();
    }
    // Without a match from is still 0, so this copies everything.
    out.append(kept, from, std::string::npos);
    return out;
}

}  // namespace NETSDK
