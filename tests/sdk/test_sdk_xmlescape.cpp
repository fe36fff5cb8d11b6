/*
 * Checks the two helpers that prepare arbitrary text for embedding in XML, one for attribute
 * values and one for CDATA sections. Each is first compared with exact expected strings, then its
 * result is put into a small document, loaded through CHXml and read back, so that the escaping
 * and the parser are shown to agree.
 */
#include "sdk/xmlescape.h"

#include "core_base/chxml.h"

#include <gtest/gtest.h>

using NETSDK::CdataSafe;
using NETSDK::XmlEscape;

TEST(XmlEscape, EscapesTheFiveSpecialCharacters)
{
    EXPECT_EQ(XmlEscape("a&b<c>d'e\"f"), "a&amp;b&lt;c&gt;d&apos;e&quot;f");
    EXPECT_EQ(XmlEscape("plain text 1.2.3.4 \xC3\xA9"), "plain text 1.2.3.4 \xC3\xA9");
    EXPECT_EQ(XmlEscape(""), "");
}

TEST(XmlEscape, ValueReadsBackUnchangedFromTheDocument)
{
    const std::string hostile = "x' admin='1\" <b>&amp;";
    const std::string doc =
        "<root><user name='" + XmlEscape(hostile) + "' level=\"" + XmlEscape(hostile) + "\"/></root>";
    TARVIK::CHXml xml;
    ASSERT_TRUE(xml.LoadFromText(doc.c_str(), true));
    EXPECT_EQ(xml.GetAttribute("root/user", "name"), hostile);
    EXPECT_EQ(xml.GetAttribute("root/user", "level"), hostile);
    // An unescaped quote would end the name value after x and leave admin as an attribute of its
    // own.
    EXPECT_EQ(xml.GetAttribute("root/user", "admin"), "");
}

TEST(CdataSafe, SplitsTheSectionEnd)
{
    EXPECT_EQ(CdataSafe("a]]>b"), "a]]]]><![CDATA[>b");
    EXPECT_EQ(CdataSafe("]]>]]>"), "]]]]><![CDATA[>]]]]><![CDATA[>");
    EXPECT_EQ(CdataSafe("no end ]] > here"), "no end ]] > here");

    const std::string text = "x]]>y";
    const std::string doc = "<root><t><![CDATA[" + CdataSafe(text) + "]]></t></root>";
    TARVIK::CHXml xml;
    ASSERT_TRUE(xml.LoadFromText(doc.c_str(), true));
    TARVIK::CHXmlElement* t = xml.GetElement("root/t");
    ASSERT_NE(t, nullptr);
    // The text arrives as two CDATA sections, "x]]" and ">y", so the pieces are joined before
    // comparing.
    std::string joined;
    for (TiXmlNode* n = t->FirstChild(); n; n = n->NextSibling())
        if (n->ToText())
            joined += n->Value();
    EXPECT_EQ(joined, text);
}
