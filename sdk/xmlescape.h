// Escaping of text that goes into request documents: every value the SDK
// puts into XML it writes passes through here, so a name holding a quote or
// an ampersand stays one value instead of changing the document.
#pragma once

#include <string>

namespace NETSDK {

// & < > ' " as entities (&amp; &lt; &gt; &apos; &quot;); for attribute values
// in either quote style and for element text. Control characters other than
// tab, line feed and carriage return are left out (XML cannot carry them in
// any form); other bytes are unchanged.
std::string XmlEscape(const std::string& text);

// Whether XML carries the byte in some form: every byte but the control
// characters other than tab, line feed and carriage return.
inline bool XmlCarries(unsigned char c)
{
    return c >= 0x20 || c == '\t' || c == '\n' || c == '\r';
}

// Appends c as an attribute value or element text carries it: "&", "<",
// ">", "'" and '"' as entities, a byte XML cannot carry left out, any other
// byte as it is.
void AppendXmlEscaped(char c, std::string& out);

// Text for a CDATA section: every "]]>" is split across two sections
// ("]]]]><![CDATA[>"), so the section cannot end early; control characters
// are left out as XmlEscape leaves them out.
std::string CdataSafe(const std::string& text);

}  // namespace NETSDK
