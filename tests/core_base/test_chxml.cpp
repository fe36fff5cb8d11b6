/*
 * Checks CHXml, the helper functions around it and the quick reader against small XML texts built
 * in memory or written to a temporary directory. A typical case loads a text, then asks for an
 * element, text or attribute by path, context node and zero-based match index, and compares the
 * answer with a literal. Depth cases compare the counter that scans raw text with the tree the
 * parser builds, and reader cases compare the quick reader's tree with TinyXML's own. Table-driven
 * cases share one test body and take their names from the table. One piece of state outlives a
 * test: TinyXML's static white space setting, which the last test switches off and has to put
 * back.
 */
#include "core_base/chxml.h"
#include "core_base/chxmlfast.h"

#include <gtest/gtest.h>

#include <ostream>

#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using TARVIK::CHXml;
using TARVIK::CHXmlElement;
using TARVIK::CHXmlNode;
using TARVIK::CHXmlNodeList;

namespace {

// Serves as the known good document: tests load it first when they need a tree that a later load
// has to replace or a failing query has to ignore.
const char kLoginReply[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<root><code>0</code><authid>abc</authid></root>";

// A reply with repeated elements under several parents.
const char kListReply[] =
    "<root>"
    "<code>0</code>"
    "<list count=\"3\">"
    "<item id=\"1\" name=\"\"><name>first</name><pos><x>10</x></pos></item>"
    "<item id=\"2\"><name>second</name><pos><x>20</x></pos></item>"
    "</list>"
    "<list count=\"1\">"
    "<item id=\"3\"><name>third</name></item>"
    "</list>"
    "</root>";

// Builds a chain of equally named elements around a single "x". Nested(2) gives "<a><a>x</a></a>",
// so the depth argument is exactly the number of element levels, and the innermost text lets a
// test prove that a full path reached the bottom.
std::string Nested(int depth, const std::string& name = "a")
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<" + name + ">";
    text += "x";
    for (int i = 0; i < depth; ++i)
        text += "</" + name + ">";
    return text;
}

// Counts element levels below the node, leaving out the node itself, so calling it on the document
// gives a figure comparable with CHXml::NestingDepth. For "<r>t<a/></r>" the document yields 2:
// text and comment children add nothing. It recurses once per level, which is fine for trees that
// passed the depth limit.
int ElementDepth(const CHXmlNode* node)
{
    int deepest = 0;
    for (const CHXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
        if (child->ToElement())
            deepest = std::max(deepest, 1 + ElementDepth(child));
    return deepest;
}

// Serializes the whole tree through TinyXML's visitor, so two documents can be compared as
// strings. Names, attributes and texts take part in the comparison; the rows and columns of the
// nodes do not.
std::string Print(CHXml& xml)
{
    TiXmlPrinter printer;
    xml.GetDocument()->Accept(&printer);
    return printer.Str();
}

// ------------------------------------------------------------------ loading

struct BadTextCase
{
    const char* name;
    // May be nullptr, which the "Null" case hands straight to LoadFromText.
    const char* text;
};

// Test names and failure messages show the case name.
void PrintTo(const BadTextCase& c, std::ostream* os)
{
    *os << c.name;
}

class XmlLoadBadTextTest : public ::testing::TestWithParam<BadTextCase>
{
};

// A good reply is loaded first on purpose. On a fresh object a null root would prove nothing; here
// it shows that the failed load also discarded the earlier tree.
TEST_P(XmlLoadBadTextTest, FailsWithDocumentEmpty)
{
    CHXml xml;
    ASSERT_TRUE(xml.LoadFromText(kLoginReply, true));
    EXPECT_FALSE(xml.LoadFromText(GetParam().text, true));
    EXPECT_EQ(xml.GetDocument()->ErrorId(), TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY);
    EXPECT_STREQ(xml.GetDocument()->ErrorDesc(), "Error document empty.");
    // The previous tree is gone.
    EXPECT_EQ(xml.GetRootElement(), nullptr);
}

// A null pointer, an empty string and texts of nothing but white space are expected to end in the
// same error. The lambda turns the case name into the test name, so the names must be unique and
// made of characters googletest accepts there.
INSTANTIATE_TEST_SUITE_P(EmptyAndBlank, XmlLoadBadTextTest,
                         ::testing::Values(BadTextCase{"Null", nullptr}, BadTextCase{"Empty", ""},
                                           BadTextCase{"Blanks", "   \t  "},
                                           BadTextCase{"LineBreaks", "\r\n\n\r \r\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The three texts differ in their line ends alone, including one inside <msg>, so identical
// printouts show that the line end style leaves no trace in the tree.
TEST(XmlLoadTest, CrLfAndLoneCrParseToTheSameTreeAsLf)
{
    const char* lf = "<?xml version=\"1.0\"?>\n<root>\n<code>0</code>\n<msg>a\nb</msg>\n</root>\n";
    const char* crlf =
        "<?xml version=\"1.0\"?>\r\n<root>\r\n<code>0</code>\r\n<msg>a\r\nb</msg>\r\n</root>\r\n";
    const char* cr = "<?xml version=\"1.0\"?>\r<root>\r<code>0</code>\r<msg>a\rb</msg>\r</root>\r";
    CHXml a, b, c;
    ASSERT_TRUE(a.LoadFromText(lf, true));
    ASSERT_TRUE(b.LoadFromText(crlf, true));
    ASSERT_TRUE(c.LoadFromText(cr, true));
    EXPECT_EQ(Print(a), Print(b));
    EXPECT_EQ(Print(a), Print(c));
    EXPECT_EQ(b.GetText("root/code", nullptr, 0), "0");
}

// Attribute values keep their white space while element text is condensed, which makes an
// attribute the place where converted line ends can be seen one by one: "x\r\ny\rz" reads as
// "x\ny\nz".
TEST(XmlLoadTest, CrLfInsideAttributeValueIsReadAsLf)
{
    CHXml xml;
    ASSERT_TRUE(xml.LoadFromText("<root a=\"x\r\ny\rz\"/>", true));
    EXPECT_EQ(xml.GetAttribute("root", "a", nullptr, 0), "x\ny\nz");
}

// Every CR LF pair and every lone CR reads as one LF, wherever the runs of
// them stand (at the start or end of a value, several in a row).
TEST(XmlLoadTest, RunsOfCrAndLfInAValueReadAsLf)
{
    struct Case
    {
        // The value as it stands between the quotes in the source text.
        const char* raw;
        const char* read;
    };
    // A CR followed by LF counts as one line end, and a CR without it counts alone. So "\r\r\n" is
    // a lone CR plus a pair and gives two LFs, and "\n\r" is an LF plus a lone CR and also gives
    // two.
    const Case cases[] = {
        {"\r", "\n"},           {"\r\n", "\n"},           {"\r\r\n", "\n\n"},
        {"\n\r", "\n\n"},       {"a\r\r\r", "a\n\n\n"},  {"\r\na\r\nb\r", "\na\nb\n"},
        {"plain", "plain"},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("<root a=\"") + c.raw + "\"/>";
        CHXml xml;
        ASSERT_TRUE(xml.LoadFromText(text.c_str(), true)) << text;
        EXPECT_EQ(xml.GetAttribute("root", "a", nullptr, 0), c.read) << text;
    }
}

// The first text lacks its end tag and the second holds no markup. The queries then run on the
// object as the second failure left it, and each has to answer null or an empty string instead of
// requiring callers to check the load result first.
TEST(XmlLoadTest, MalformedReplyFailsAndQueriesAnswerEmpty)
{
    CHXml xml;
    EXPECT_FALSE(xml.LoadFromText("<root><code>0</code>", true));
    EXPECT_FALSE(xml.LoadFromText("not xml at all", true));
    EXPECT_EQ(xml.GetRootElement(), nullptr);
    EXPECT_EQ(xml.GetElement("root/code", nullptr, 0), nullptr);
    EXPECT_EQ(xml.GetText("root/code", nullptr, 0), "");
    EXPECT_EQ(xml.GetAttribute("root", "a", nullptr, 0), "");
    EXPECT_EQ(xml.GetElements("root/code", nullptr), nullptr);
    // Filled beforehand so the check below can tell a cleared output from an untouched one:
    // GetTextEx has to empty the string even when it returns false.
    std::string out = "stale";
    EXPECT_FALSE(xml.GetTextEx(out, "root/code", nullptr, 0));
    EXPECT_EQ(out, "");
}

// Covers the state before any load, where the document exists but has no children. A null node
// passed to GetXml gives an empty string here because no file name is known yet; after
// LoadFromFile the same call gives the path.
TEST(XmlLoadTest, QueriesOnANeverLoadedObjectAnswerEmpty)
{
    CHXml xml;
    EXPECT_EQ(xml.GetRootElement(), nullptr);
    EXPECT_EQ(xml.GetElement("root", nullptr, 0), nullptr);
    EXPECT_EQ(xml.GetText("/root/code", nullptr, 3), "");
    EXPECT_EQ(xml.GetElements("root", nullptr), nullptr);
    EXPECT_EQ(xml.GetXml(nullptr), "");
}

// The second reply has no <authid>, so a load that merged into the old tree instead of replacing
// it would show up as a leftover "abc".
TEST(XmlLoadTest, ReloadReplacesTheTree)
{
    CHXml xml;
    ASSERT_TRUE(xml.LoadFromText(kLoginReply, true));
    ASSERT_TRUE(xml.LoadFromText("<root><code>5</code></root>", true));
    EXPECT_EQ(xml.GetText("root/code", nullptr, 0), "5");
    EXPECT_EQ(xml.GetText("root/authid", nullptr, 0), "");
    xml.Reset();
    EXPECT_EQ(xml.GetRootElement(), nullptr);
}

TEST(XmlLoadTest, TextEndsAtTheFirstZeroByte)
{
    // Appending '\0' as a character keeps it inside the std::string, so size() also covers the
    // garbage behind it. LoadFromText sees a C string and stops at the zero byte by nature,
    // whereas NestingDepth is given the full length and has to stop there by itself; counting on
    // would meet the "<<<".
    const std::string text = std::string("<root><code>1</code></root>") + '\0' + "<<<garbage";
    CHXml xml;
    ASSERT_TRUE(xml.LoadFromText(text.c_str(), true));
    EXPECT_EQ(xml.GetText("root/code", nullptr, 0), "1");
    EXPECT_EQ(CHXml::NestingDepth(text.data(), text.size()), 2);
}

// Character data after the root element is not well-formed XML, yet the load is expected to
// succeed and leave the root's content readable.
TEST(XmlLoadTest, TextAfterTheRootElementIsIgnored)
{
    CHXml xml;
    ASSERT_TRUE(xml.LoadFromText("<root><code>1</code></root>\r\ntrailing words", true));
    EXPECT_EQ(xml.GetText("root/code", nullptr, 0), "1");
}

// ------------------------------------------------------------------ encoding

struct EncodingCase
{
    const char* name;
    // The whole document, including any byte order mark or declaration that decides the encoding.
    std::string text;
    std::string expected; // the text of <r>
};

// Test names and failure messages show the case name.
void PrintTo(const EncodingCase& c, std::ostream* os)
{
    *os << c.name;
}

class XmlEncodingTest : public ::testing::TestWithParam<EncodingCase>
{
};

// Character 233 tells the encodings apart: written as UTF-8 it takes the two bytes C3 A9, in a
// single-byte reading it is the one byte E9. The text that comes back therefore reveals which
// encoding was detected.
TEST_P(XmlEncodingTest, CharacterReferenceFollowsTheDetectedEncoding)
{
    CHXml xml;
    ASSERT_TRUE(xml.LoadFromText(GetParam().text.c_str(), true));
    EXPECT_EQ(xml.GetText("r", nullptr, 0), GetParam().expected);
}

// A byte order mark, a declaration without an encoding name, and both spellings of UTF-8 select
// UTF-8. Another name such as GB2312 turns the reference into one byte. The two "KeepsBytes" cases
// show that raw bytes in the text pass through unconverted in both modes.
INSTANTIATE_TEST_SUITE_P(
    Declarations, XmlEncodingTest,
    ::testing::Values(
        EncodingCase{"ByteOrderMark", "\xEF\xBB\xBF<r>&#233;</r>", "\xC3\xA9"},
        EncodingCase{"NoEncodingName", "<?xml version=\"1.0\"?><r>&#233;</r>", "\xC3\xA9"},
        EncodingCase{"Utf8Dash", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r>&#233;</r>", "\xC3\xA9"},
        EncodingCase{"Utf8LowerNoDash", "<?xml version=\"1.0\" encoding=\"utf8\"?><r>&#233;</r>",
                     "\xC3\xA9"},
        EncodingCase{"OtherName", "<?xml version=\"1.0\" encoding=\"GB2312\"?><r>&#233;</r>", "\xE9"},
        EncodingCase{"OtherNameKeepsBytes",
                     "<?xml version=\"1.0\" encoding=\"GB2312\"?><r>\xC4\xE3</r>", "\xC4\xE3"},
        EncodingCase{"Utf8KeepsBytes", "<?xml version=\"1.0\"?><r>\xE4\xB8\xAD</r>", "\xE4\xB8\xAD"}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ nesting

TEST(XmlNestingTest, DocumentAtTheDepthLimitLoads)
{
    // Exactly kMaxDepth levels, the largest depth that must still load. The path below starts with
    // one step already in place, hence the loop from 1, and ends up with kMaxDepth steps.
    const std::string text = Nested(CHXml::kMaxDepth);
    CHXml xml;
    ASSERT_TRUE(xml.LoadFromText(text.c_str(), true));
    std::string path = "a";
    for (int i = 1; i < CHXml::kMaxDepth; ++i)
        path += "/a";
    EXPECT_EQ(xml.GetText(path.c_str(), nullptr, 0), "x");
}

// One level above the limit has to fail like a parse error, with TinyXML's element error code and
// text, and must leave no partial tree behind.
TEST(XmlNestingTest, DocumentBeyondTheDepthLimitIsRefused)
{
    const std::string text = Nested(CHXml::kMaxDepth + 1);
    CHXml xml;
    EXPECT_FALSE(xml.LoadFromText(text.c_str(), true));
    EXPECT_EQ(xml.GetDocument()->ErrorId(), TiXmlBase::TIXML_ERROR_PARSING_ELEMENT);
    EXPECT_STREQ(xml.GetDocument()->ErrorDesc(), "Error parsing Element.");
    EXPECT_EQ(xml.GetRootElement(), nullptr);
}

// Half a million unclosed start tags would cost a recursive parser one or more stack frames per
// level, so the refusal has to come from the scan before parsing. The expected count is kMaxDepth
// + 1 and not 500000, because counting stops once the limit is passed.
TEST(XmlNestingTest, HugeNestingIsRefusedWithoutParsing)
{
    std::string text;
    for (int i = 0; i < 500000; ++i)
        text += "<a x='1'>";
    CHXml xml;
    EXPECT_FALSE(xml.LoadFromText(text.c_str(), true));
    EXPECT_EQ(CHXml::NestingDepth(text.data(), text.size()), CHXml::kMaxDepth + 1);
}

// The count has to follow the deepest open chain, not the number of tags: <root> with a <b> inside
// makes 2, however many siblings there are. The "<x>" in the CDATA section is text and must not
// open a level.
TEST(XmlNestingTest, EmptyElementsAndSiblingsDoNotCountAsNesting)
{
    std::string text = "<root>";
    for (int i = 0; i < 2000; ++i)
        text += "<item id=\"" + std::to_string(i) + "\"/><b>t</b><!-- c --><![CDATA[<x>]]>";
    text += "</root>";
    EXPECT_EQ(CHXml::NestingDepth(text.data(), text.size()), 2);
    CHXml xml;
    ASSERT_TRUE(xml.LoadFromText(text.c_str(), true));
    CHXmlNodeList* items = xml.GetElements("root/item", nullptr);
    EXPECT_EQ(CHXml::GetElementCount(items), 2000);
    // The list from GetElements belongs to the caller and has to be handed back once it is no
    // longer needed.
    CHXml::FreeNodeList(items);
}

// Markup that hides start or end tags inside other constructs must be counted
// as the parser reads it, not as it looks.
struct HiddenMarkupCase
{
    const char* name;
    std::string text;
    // Expected result of NestingDepth. A value of kMaxDepth + 1 stands for any deeper text, as the
    // count goes no further.
    int depth;
};

// Test names and failure messages show the case name.
void PrintTo(const HiddenMarkupCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string Repeat(const std::string& unit, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += unit;
    return text;
}

class XmlHiddenMarkupTest : public ::testing::TestWithParam<HiddenMarkupCase>
{
};

// Runs the raw text scan and a real load on the same bytes and demands that they agree. If the
// scan counted too few levels, a deeply nested text would slip through to the recursive parser; if
// it counted too many, valid documents would be refused.
TEST_P(XmlHiddenMarkupTest, DepthIsCountedAsTheParserSeesIt)
{
    const HiddenMarkupCase& c = GetParam();
    EXPECT_EQ(CHXml::NestingDepth(c.text.data(), c.text.size()), c.depth);
    CHXml xml;
    // Used in the refusal branch alone. Cases within the limit may also fail to load, as with the
    // mismatched end tag, and there the depth of what was read before the error is what counts.
    const bool loaded = xml.LoadFromText(c.text.c_str(), true);
    if (c.depth > CHXml::kMaxDepth) {
        EXPECT_FALSE(loaded);
    } else {
        // The tree read (up to an error, if any) is exactly as deep.
        EXPECT_EQ(ElementDepth(xml.GetDocument()), c.depth);
    }
}

// In the first case byte E3 announces a three-byte UTF-8 character and takes "</" with it. What
// remains is the text "a>" and then a fresh "<a>", so 400 repeats add 400 levels to the first one.
// The cases expecting kMaxDepth + 1 nest 300 levels or more, so they rely on the limit being below
// 300; raising it means raising the repeat counts too.
INSTANTIATE_TEST_SUITE_P(
    Tricks, XmlHiddenMarkupTest,
    ::testing::Values(
        // In UTF-8 text a lead byte swallows the "</" after it, so every
        // "<a>" opens one more level.
        HiddenMarkupCase{"Utf8LeadByteSwallowsEndTag",
                         "<?xml version=\"1.0\"?><a>" + Repeat("\xE3</a><a>", 400),
                         CHXml::kMaxDepth + 1},
        // Without a declaration the same bytes are single characters and the
        // end tags close.
        HiddenMarkupCase{"SingleByteTextClosesEndTag", "<a>" + Repeat("\xE3</a><a>", 400) + "</a>", 1},
        // Quoted attribute values hide "/>" and ">".
        HiddenMarkupCase{"QuotedEmptyTagMarker", Repeat("<a v=\"/>\">", 300), CHXml::kMaxDepth + 1},
        // Comments, CDATA and declarations hide end tags.
        HiddenMarkupCase{"EndTagsInComments", Repeat("<a><!--</a>-->", 300), CHXml::kMaxDepth + 1},
        HiddenMarkupCase{"EndTagsInCData", Repeat("<a><![CDATA[</a>]]>", 300), CHXml::kMaxDepth + 1},
        HiddenMarkupCase{"EndTagsInDeclaration", Repeat("<a><?xml version=\"</a>\"?>", 300),
                         CHXml::kMaxDepth + 1},
        // A character reference that reaches the next ";" hides the markup
        // in between.
        HiddenMarkupCase{"StartTagsInCharacterReference",
                         "<r>" + Repeat("&#x<a>x;", 300) + "</r>", 1},
        // The parser stops at an end tag of another element and at an
        // attribute given twice; nothing after that is read.
        HiddenMarkupCase{"MismatchedEndTagStops", "<a><b></a>" + Repeat("<c>", 300), 2},
        HiddenMarkupCase{"DuplicateAttributeStops", "<a x='1' x='2'>" + Repeat("<c>", 300), 1}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ paths

struct PathCase
{
    const char* name;
    const char* path;
    // Zero-based position among the matches of the whole path in document order, not among the
    // children of one parent.
    int index;
    const char* expected; // text of the selected element, nullptr for none
};

// Test names and failure messages show the case name.
void PrintTo(const PathCase& c, std::ostream* os)
{
    *os << c.name;
}

class XmlDocumentPathTest : public ::testing::TestWithParam<PathCase>
{
};

// Selects the same target in two ways, by GetElement followed by the static GetText and by the
// member GetText with the path, and expects the same answer. Where nothing matches, the element is
// null and the text is empty.
TEST_P(XmlDocumentPathTest, SelectsFromTheDocument)
{
    const PathCase& c = GetParam();
    CHXml xml;
    ASSERT_TRUE(xml.LoadFromText(kListReply, true));
    CHXmlElement* element = xml.GetElement(c.path, nullptr, c.index);
    if (!c.expected) {
        EXPECT_EQ(element, nullptr);
        EXPECT_EQ(xml.GetText(c.path, nullptr, c.index), "");
    } else {
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(CHXml::GetText(element), c.expected);
        EXPECT_EQ(xml.GetText(c.path, nullptr, c.index), c.expected);
    }
}

// "root/list/item/name" matches "first" and "second" under the first list and "third" under the
// second, so index 2 crosses into another parent and index 3 finds nothing. The accepted form is
// plain element names joined by single slashes with an optional leading slash. XPath extras,
// doubled or trailing slashes and blanks select nothing at all, not the part of the path before
// them.
INSTANTIATE_TEST_SUITE_P(
    Paths, XmlDocumentPathTest,
    ::testing::Values(
        PathCase{"Relative", "root/code", 0, "0"}, PathCase{"Absolute", "/root/code", 0, "0"},
        PathCase{"FirstOfTwo", "root/list/item/name", 0, "first"},
        PathCase{"SecondInDocumentOrder", "root/list/item/name", 1, "second"},
        PathCase{"AcrossParents", "root/list/item/name", 2, "third"},
        PathCase{"BeyondTheLast", "root/list/item/name", 3, nullptr},
        PathCase{"DeepStep", "/root/list/item/pos/x", 1, "20"},
        PathCase{"NegativeIndex", "root/code", -1, nullptr},
        PathCase{"HugeIndex", "root/code", 2147483647, nullptr},
        PathCase{"OtherRootName", "code", 0, nullptr}, PathCase{"Missing", "root/nothing", 0, nullptr},
        PathCase{"CaseSensitive", "root/CODE", 0, nullptr},
        PathCase{"EmptyPath", "", 0, nullptr}, PathCase{"SlashOnly", "/", 0, nullptr},
        PathCase{"DoubleSlash", "root//code", 0, nullptr},
        PathCase{"Descendant", "//code", 0, nullptr},
        PathCase{"TrailingSlash", "root/code/", 0, nullptr},
        PathCase{"Predicate", "root/list[1]/item/name", 0, nullptr},
        PathCase{"Attribute", "root/list/@count", 0, nullptr},
        PathCase{"Parent", "root/list/..", 0, nullptr}, PathCase{"Self", "root/.", 0, nullptr},
        PathCase{"Wildcard", "root/*", 0, nullptr}, PathCase{"Function", "root/code/text()", 0, nullptr},
        PathCase{"Union", "root/code|root/list", 0, nullptr},
        PathCase{"Blank", " root/code", 0, nullptr}, PathCase{"Axis", "child::root", 0, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(XmlPathTest, RelativeAndAbsolutePathsFromAContextNode)
{
    CHXml xml;
    ASSERT_TRUE(xml.LoadFromText(kListReply, true));
    // This list holds two items, so with it as context index 2 finds nothing, although the
    // document as a whole has a third match.
    CHXmlElement* list = xml.GetElement("root/list", nullptr, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(xml.GetText("item/name", list, 1), "second");
    EXPECT_EQ(xml.GetText("item/name", list, 2), "");
    EXPECT_EQ(xml.GetText("item/pos/x", list, 0), "10");
    // Relative paths are not read from the document when a context is given.
    EXPECT_EQ(xml.GetElement("root/code", list, 0), nullptr);
    // Absolute paths are.
    EXPECT_EQ(xml.GetText("/root/code", list, 0), "0");
    EXPECT_EQ(xml.GetText("/root/list/item/name", list, 2), "third");

    // Indexes start again at 0 for a new context: "third" is match 2 from the document but match 0
    // from the second list.
    CHXmlElement* second = xml.GetElement("root/list", nullptr, 1);
    EXPECT_EQ(xml.GetText("item/name", second, 0), "third");
}

// Text with more than one top-level element is accepted. GetRootElement gives the first of them,
// while paths search the whole top level, so index 1 of "/a" skips <b> and reaches the last
// element.
TEST(XmlPathTest, SeveralTopLevelElementsAreAllReachable)
{
    CHXml xml;
    ASSERT_TRUE(xml.LoadFromText("<a>1</a><b>2</b><a>3</a>", true));
    EXPECT_EQ(CHXml::GetText(xml.GetRootElement()), "1");
    EXPECT_EQ(xml.GetText("b", nullptr, 0), "2");
    EXPECT_EQ(xml.GetText("/a", nullptr, 1), "3");
}

// Forty steps named "level" make a path of 239 characters that still has to resolve to the
// innermost element. One step more finds no element, since only text lies below it. The depth of
// 40 must stay within kMaxDepth, or the load itself would fail.
TEST(XmlPathTest, LongPathsBeyondTheInlineStepsWork)
{
    const std::string text = Nested(40, "level");
    CHXml xml;
    ASSERT_TRUE(xml.LoadFromText(text.c_str(), true));
    std::string path = "level";
    for (int i = 1; i < 40; ++i)
        path += "/level";
    EXPECT_EQ(xml.GetText(path.c_str(), nullptr, 0), "x");
    EXPECT_EQ(xml.GetText((path + "/level").c_str(), nullptr, 0), "");
}

// A prefix is treated as part of the name, with no namespace declaration needed. Punctuation is
// compared literally, and half of a prefixed name matches nothing.
TEST(XmlPathTest, NamesWithPunctuationAndPrefixes)
{
    CHXml xml;
    ASSERT_TRUE(xml.LoadFromText("<root><ns:tag>1</ns:tag><a.b-c_d>2</a.b-c_d></root>", true));
    EXPECT_EQ(xml.GetText("root/ns:tag", nullptr, 0), "1");
    EXPECT_EQ(xml.GetText("root/a.b-c_d", nullptr, 0), "2");
    EXPECT_EQ(xml.GetText("root/ns:", nullptr, 0), "");
    EXPECT_EQ(xml.GetText("root/:tag", nullptr, 0), "");
}

// A null path yields the empty answer even when a valid context node is given; it does not fall
// back to the context itself.
TEST(XmlPathTest, NullPathSelectsNothing)
{
    CHXml xml;
    ASSERT_TRUE(xml.LoadFromText(kLoginReply, true));
    EXPECT_EQ(xml.GetElement(nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(xml.GetElements(nullptr, xml.GetRootElement()), nullptr);
    EXPECT_EQ(xml.GetAttribute(nullptr, "a", nullptr, 0), "");
}

// ------------------------------------------------------------------ texts and attributes

TEST(XmlTextTest, TextIsTheFirstChildWhenItIsText)
{
    // An element's text comes from its first child, provided that child is text or CDATA. In
    // <comment> and <child> something else comes first, so the "after" behind it is not reported.
    // With white space condensing, "  a  b " loses its outer blanks and keeps one between the
    // letters.
    CHXml xml;
    ASSERT_TRUE(xml.LoadFromText("<root><plain>  a  b </plain><ent>&lt;&amp;&#x41;</ent>"
                                 "<cdata><![CDATA[<x>]]></cdata><empty></empty><selfclosed/>"
                                 "<comment><!-- c -->after</comment><child><b/>after</child>"
                                 "</root>",
                                 true));
    struct
    {
        const char* path;
        const char* text;
    } cases[] = {{"root/plain", "a b"},   {"root/ent", "<&A"},     {"root/cdata", "<x>"},
                 {"root/empty", ""},      {"root/selfclosed", ""}, {"root/comment", ""},
                 {"root/child", ""},      {"root/missing", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(xml.GetText(c.path, nullptr, 0), c.text);
        std::string out = "stale";
        // The return value says whether any text was found, so an existing but empty element
        // answers false just like a missing one. Callers who must tell the two apart need
        // GetElement.
        EXPECT_EQ(xml.GetTextEx(out, c.path, nullptr, 0), *c.text != '\0');
        EXPECT_EQ(out, c.text);
    }
}

// An attribute that is present but empty, one that is absent, a null name and an index past the
// last item all read as the same empty string, so the result alone cannot show whether an
// attribute exists.
TEST(XmlAttributeTest, MissingAndEmptyAttributesReadEmpty)
{
    CHXml xml;
    ASSERT_TRUE(xml.LoadFromText(kListReply, true));
    EXPECT_EQ(xml.GetAttribute("root/list/item", "id", nullptr, 1), "2");
    EXPECT_EQ(xml.GetAttribute("root/list/item", "name", nullptr, 0), "");
    EXPECT_EQ(xml.GetAttribute("root/list/item", "missing", nullptr, 0), "");
    EXPECT_EQ(xml.GetAttribute("root/list/item", "id", nullptr, 5), "");
    EXPECT_EQ(xml.GetAttribute("root/list/item", nullptr, nullptr, 0), "");
    CHXmlElement* list = xml.GetElement("root/list", nullptr, 1);
    EXPECT_EQ(xml.GetAttribute("item", "id", list, 0), "3");
    EXPECT_EQ(CHXml::GetAttribute(list, "count"), "1");
    EXPECT_EQ(CHXml::GetAttribute(static_cast<CHXmlElement*>(nullptr), "count"), "");
}

// ------------------------------------------------------------------ lists

TEST(XmlListTest, GetElementsListsEveryMatchInDocumentOrder)
{
    CHXml xml;
    ASSERT_TRUE(xml.LoadFromText(kListReply, true));
    // GetElements gives either a list with at least one entry or nullptr, as the last two checks
    // show, so callers have to test the pointer and will not meet an empty list. Positions outside
    // 0 to 2 give null from both GetElement and GetItem.
    CHXmlNodeList* items = xml.GetElements("root/list/item", nullptr);
    ASSERT_NE(items, nullptr);
    ASSERT_EQ(CHXml::GetElementCount(items), 3);
    std::vector<std::string> ids;
    for (int i = 0; i < CHXml::GetElementCount(items); ++i)
        ids.push_back(CHXml::GetAttribute(CHXml::GetElement(items, i), "id"));
    EXPECT_EQ(ids, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(CHXml::GetElement(items, -1), nullptr);
    EXPECT_EQ(CHXml::GetElement(items, 3), nullptr);
    EXPECT_EQ(items->GetItem(-1), nullptr);
    EXPECT_EQ(items->GetItem(3), nullptr);
    EXPECT_EQ(xml.GetText("name", CHXml::GetElement(items, 2), 0), "third");
    CHXml::FreeNodeList(items);

    EXPECT_EQ(xml.GetElements("root/list/nothing", nullptr), nullptr);
    EXPECT_EQ(xml.GetElements("root/list[2]", nullptr), nullptr);
}

TEST(XmlListTest, StaticOperationsAcceptNull)
{
    EXPECT_EQ(CHXml::GetElement(static_cast<CHXmlNodeList*>(nullptr), 0), nullptr);
    EXPECT_EQ(CHXml::GetElementCount(nullptr), 0);
    CHXml::FreeNodeList(nullptr);
    // The cast picks the overload that takes an element; a bare nullptr would fit the one that
    // takes a path equally well.
    EXPECT_EQ(CHXml::GetText(static_cast<CHXmlElement*>(nullptr)), "");
    std::string out = "stale";
    EXPECT_FALSE(CHXml::GetTextEx(out, static_cast<CHXmlElement*>(nullptr)));
    EXPECT_EQ(out, "");
    EXPECT_EQ(CHXml::GetParentElement(nullptr), nullptr);
    EXPECT_EQ(TARVIK::Count(nullptr), 0);
}

TEST(XmlListTest, ClearKeepsTheListUsable)
{
    CHXml xml;
    ASSERT_TRUE(xml.LoadFromText(kListReply, true));
    // A list owned by the test itself and filled by GetChildElements, so it is not passed to
    // FreeNodeList. After Clear it must behave like a new one: length 0, and null for index 0.
    CHXmlNodeList list;
    ASSERT_TRUE(TARVIK::GetChildElements(xml.GetRootElement(), list, "list/item"));
    EXPECT_EQ(list.GetLength(), 3);
    list.Clear();
    EXPECT_EQ(list.GetLength(), 0);
    EXPECT_EQ(list.GetItem(0), nullptr);
}

// Two steps up from an item lead through <list> to the root. The root's own parent is the
// document, which is not an element, so the walk ends with null there. That makes null the natural
// end of a loop that climbs the tree.
TEST(XmlListTest, ParentElementStopsAtTheRoot)
{
    CHXml xml;
    ASSERT_TRUE(xml.LoadFromText(kListReply, true));
    CHXmlElement* root = xml.GetRootElement();
    CHXmlElement* item = xml.GetElement("root/list/item", nullptr, 0);
    EXPECT_EQ(CHXml::GetParentElement(CHXml::GetParentElement(item)), root);
    EXPECT_EQ(CHXml::GetParentElement(root), nullptr);
    // Stands alone and was never linked into a document, so it has no parent of any kind.
    CHXmlElement detached("lonely");
    EXPECT_EQ(CHXml::GetParentElement(&detached), nullptr);
}

// ------------------------------------------------------------------ node operations

TEST(XmlNodeTest, CountCountsChildrenOfEveryKind)
{
    CHXml xml;
    ASSERT_TRUE(xml.LoadFromText("<r><!--c-->text<a/><b>1</b></r>", true));
    // The comment, the text, <a> and <b> make 4. The "1" inside <b> is a grandchild and is not
    // counted.
    EXPECT_EQ(TARVIK::Count(xml.GetRootElement()), 4);
    EXPECT_EQ(TARVIK::Count(xml.GetElement("r/a", nullptr, 0)), 0);
}

TEST(XmlNodeTest, GetChildElementsWithAndWithoutPath)
{
    CHXml xml;
    ASSERT_TRUE(xml.LoadFromText("<r><!--c-->text<a>1</a><b/><a>2</a></r>", true));
    CHXmlNode* root = xml.GetRootElement();

    CHXmlNodeList all;
    // A null path means all direct children of whatever kind: comment, text, <a>, <b>, <a>. The
    // first <a> therefore sits at index 2. GetItem returns the comment at index 0 as a node, while
    // GetElement answers null for it.
    EXPECT_TRUE(TARVIK::GetChildElements(root, all, nullptr));
    EXPECT_EQ(all.GetLength(), 5);
    EXPECT_EQ(all.GetItem(0)->Type(), CHXmlNode::TINYXML_COMMENT);
    EXPECT_EQ(CHXml::GetElement(&all, 0), nullptr); // not an element
    EXPECT_EQ(CHXml::GetElement(&all, 2)->ValueStr(), "a");

    CHXmlNodeList named;
    // Put in beforehand to show that GetChildElements appends to the list and does not clear it.
    // With the two <a> matches the length becomes 3, and the second match lands at index 2. A
    // caller reusing a list has to call Clear itself.
    named.Append(root);
    EXPECT_TRUE(TARVIK::GetChildElements(root, named, "a"));
    ASSERT_EQ(named.GetLength(), 3); // appended after the existing entry
    EXPECT_EQ(CHXml::GetText(CHXml::GetElement(&named, 2)), "2");

    EXPECT_FALSE(TARVIK::GetChildElements(root, named, "c"));
    EXPECT_EQ(named.GetLength(), 3); // unchanged

    CHXmlNodeList none;
    // Without a path the call succeeds even if the node has no children, whereas a path that
    // matches nothing returns false. Success with an empty list is therefore possible.
    EXPECT_TRUE(TARVIK::GetChildElements(xml.GetElement("r/b", nullptr, 0), none, nullptr));
    EXPECT_EQ(none.GetLength(), 0);
}

// The path chooses the nodes and the name then filters them, with case taken into account. The
// return value reports whether the path matched: filtering for "A" gives true and an empty list.
// Unlike in GetChildElements, a null path fails here instead of standing for all children.
TEST(XmlNodeTest, GetChildElementsDeepFiltersByName)
{
    CHXml xml;
    ASSERT_TRUE(xml.LoadFromText("<r><g><a>1</a></g><g><a>2</a></g></r>", true));
    CHXmlNode* root = xml.GetRootElement();
    CHXmlNodeList list;
    EXPECT_TRUE(TARVIK::GetChildElementsDeep(root, list, "a", "g/a"));
    EXPECT_EQ(list.GetLength(), 2);
    CHXmlNodeList other;
    EXPECT_TRUE(TARVIK::GetChildElementsDeep(root, other, "A", "g/a")); // matched, none named so
    EXPECT_EQ(other.GetLength(), 0);
    EXPECT_FALSE(TARVIK::GetChildElementsDeep(root, other, "a", "g/x"));
    EXPECT_FALSE(TARVIK::GetChildElementsDeep(root, other, "a", nullptr));
}

// Despite its name, GetXml returns the node's value, which for an element is the tag name, and no
// markup.
TEST(XmlNodeTest, GetXmlGivesTheNodeValue)
{
    CHXml xml;
    ASSERT_TRUE(xml.LoadFromText(kLoginReply, true));
    EXPECT_EQ(xml.GetXml(xml.GetRootElement()), "root");
    EXPECT_EQ(xml.GetXml(nullptr), "");
}

// ------------------------------------------------------------------ files

TEST(XmlFileTest, LoadSaveAndReload)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("reply.xml").toStdString();
    {
        // Binary mode keeps the CR LF pairs as written on every platform, and the inner scope
        // closes the stream so that the content is on disk before it is loaded.
        std::ofstream out(path, std::ios::binary);
        out << "<?xml version=\"1.0\"?>\r\n<root>\r\n<code>7</code>\r\n</root>\r\n";
    }
    CHXml xml;
    ASSERT_TRUE(xml.LoadFromFile(path.c_str(), true));
    EXPECT_EQ(xml.GetText("root/code", nullptr, 0), "7");
    // With a null node the answer is the path the document was loaded from, which is also where
    // SaveFile writes.
    EXPECT_EQ(xml.GetXml(nullptr), path);

    // Changes the tree in memory. SaveFile must carry the change to the original path and
    // SaveFileAs to the copy, which the second object confirms by reading both files afresh.
    xml.GetElement("root/code", nullptr, 0)->SetAttribute("seen", "1");
    ASSERT_TRUE(xml.SaveFile());
    const std::string copy = dir.filePath("copy.xml").toStdString();
    ASSERT_TRUE(xml.SaveFileAs(copy.c_str()));

    CHXml again;
    ASSERT_TRUE(again.LoadFromFile(path.c_str(), true));
    EXPECT_EQ(again.GetAttribute("root/code", "seen", nullptr, 0), "1");
    ASSERT_TRUE(again.LoadFromFile(copy.c_str(), true));
    EXPECT_EQ(again.GetAttribute("root/code", "seen", nullptr, 0), "1");
}

// One object goes through a series of failing loads: a missing file, a null name, a file far
// beyond the depth limit and an empty file. SaveFile has to fail in between because no file name
// has been set by a successful load.
TEST(XmlFileTest, MissingDeepAndEmptyFilesFail)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CHXml xml;
    EXPECT_FALSE(xml.LoadFromFile(dir.filePath("missing.xml").toStdString().c_str(), true));
    EXPECT_FALSE(xml.LoadFromFile(nullptr, true));
    EXPECT_FALSE(xml.SaveFile()); // nothing was loaded from a file

    const std::string deep = dir.filePath("deep.xml").toStdString();
    {
        std::ofstream out(deep, std::ios::binary);
        out << Nested(100000);
    }
    EXPECT_FALSE(xml.LoadFromFile(deep.c_str(), true));

    const std::string empty = dir.filePath("empty.xml").toStdString();
    { std::ofstream out(empty, std::ios::binary); }
    // Opening and closing the stream above left a file of zero bytes, which has to report the same
    // error as an empty text.
    EXPECT_FALSE(xml.LoadFromFile(empty.c_str(), true));
    EXPECT_EQ(xml.GetDocument()->ErrorId(), TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY);
}

// ------------------------------------------------------------------ quick reader

// Each text is read by the quick reader and by TinyXML's parser alone: the
// quick reader takes the plain shapes (and then builds TinyXML's very tree),
// gives the rest up; CHXml ends with TinyXML's tree and error either way.
struct ReaderCase
{
    const char* name;
    const char* text;
    bool quick;  // whether the quick reader takes it
    // A path whose text is checked, and that text (nullptr: no check).
    const char* path;
    const char* expected;
};

// Has to stay in the namespace of ReaderCase, where googletest finds it by argument-dependent
// lookup. Without it a failing case would be shown as raw bytes.
void PrintTo(const ReaderCase& c, std::ostream* os)
{
    *os << c.name;
}

class XmlQuickReaderTest : public ::testing::TestWithParam<ReaderCase>
{
};

// Works in two stages. First the quick reader is compared directly with a plain TinyXML parse,
// then CHXml as a whole is compared with the same reference, including error code, description,
// row and column. A change to the quick reader that alters the tree or accepts a text TinyXML
// rejects fails here.
TEST_P(XmlQuickReaderTest, BuildsTinyXmlsTreeOrGivesUp)
{
    const ReaderCase& c = GetParam();
    // Both readers get the same prepared buffer, so a difference between the trees can only come
    // from the reading itself.
    const std::string buffer = TARVIK::PrepareXmlText(c.text, std::strlen(c.text));
    TiXmlDocument reference;
    // With the encoding given as unknown, TinyXML detects it from the byte order mark or the
    // declaration.
    reference.Parse(buffer.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);

    TiXmlDocument quick;
    ASSERT_EQ(TARVIK::ReadSimpleDocument(quick, buffer.c_str()), c.quick);
    if (c.quick) {
        // The quick reader has no error report of its own to compare, so it may accept nothing
        // that TinyXML would refuse.
        EXPECT_FALSE(reference.Error()) << reference.ErrorDesc();
        EXPECT_EQ(TARVIK::XmlTreeDifference(quick, reference), "");
    } else {
        // Giving up must leave the document empty; nodes left over from the attempt would
        // otherwise end up in front of what TinyXML reads next.
        EXPECT_EQ(quick.FirstChild(), nullptr);
    }

    CHXml xml;
    // A reused object: the tree of an earlier load is gone.
    ASSERT_TRUE(xml.LoadFromText(kListReply, true));
    // Whether the load succeeds is decided by TinyXML's verdict, not by which of the two readers
    // did the work.
    EXPECT_EQ(xml.LoadFromText(c.text, true), !reference.Error());
    EXPECT_EQ(xml.GetDocument()->ErrorId(), reference.ErrorId());
    EXPECT_STREQ(xml.GetDocument()->ErrorDesc(), reference.ErrorDesc());
    EXPECT_EQ(xml.GetDocument()->ErrorRow(), reference.ErrorRow());
    EXPECT_EQ(xml.GetDocument()->ErrorCol(), reference.ErrorCol());
    EXPECT_EQ(TARVIK::XmlTreeDifference(*xml.GetDocument(), reference), "");
    if (c.path)
        EXPECT_EQ(xml.GetText(c.path), c.expected);
}

// Without a declaration a numeric reference is cut to its low byte: &#x141; becomes 0x41, "A", and
// &#288; is 0x120 and becomes 0x20, a space. &#256; is 0x100, whose low byte is zero and ends the
// text, so that case is left to TinyXML and reads "a". In UTF-8 the limit is 0x10FFFF, which is
// taken, while 0x110000 is given up. A null path skips the text check, but the tree and error
// comparisons still run.
const ReaderCase kReaderCases[] = {
    // Shapes the quick reader takes.
    {"Declaration", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><code>0</code></root>", true,
     "root/code", "0"},
    {"SingleQuotes", "<?xml version='1.0'?><root><rtsp port='554' mtu='1400'/></root>", true,
     nullptr, nullptr},
    {"DeclarationWithStandaloneAndSpace",
     "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?> <root a=\"1\"/>", true,
     nullptr, nullptr},
    {"NoDeclaration", "<root><authid>abc</authid></root>", true, "root/authid", "abc"},
    {"StandardEntities",
     "<root><t>&amp;&lt;&gt;&quot;&apos;</t><a v=\"&amp;&lt;&gt;&quot;&apos;\"/></root>", true,
     "root/t", "&<>\"'"},
    {"ReferencesInUtf8", "<?xml version=\"1.0\"?><root><t>&#65;&#x4E2D;&#x1F600;&#233;</t></root>",
     true, "root/t", "A\xE4\xB8\xAD\xF0\x9F\x98\x80\xC3\xA9"},
    {"ReferencesWithoutDeclarationKeepTheLowByte", "<root><t>&#65;&#233;&#x141;</t></root>", true,
     "root/t", "A\xE9\x41"},
    {"ReferencesInALegacyEncoding",
     "<?xml version=\"1.0\" encoding=\"GBK\"?><root><t>&#233;x</t></root>", true, "root/t",
     "\xE9x"},
    {"Utf8EncodingNamesCompareWithoutCase",
     "<?xml version=\"1.0\" encoding=\"utf8\"?><root><t>&#233;</t></root>", true, "root/t",
     "\xC3\xA9"},
    {"LargestCodePoint", "<?xml version=\"1.0\"?><root><t>&#1114111;&#x10FFFF;</t></root>", true,
     "root/t", "\xF4\x8F\xBF\xBF\xF4\x8F\xBF\xBF"},
    {"LowByteOfALargeNumberWithoutDeclaration", "<root><t>a&#288;b</t></root>", true, "root/t",
     "a b"},
    {"WhiteSpaceCondensed", "<root><t>  two   words \n\there\t </t></root>", true, "root/t",
     "two words here"},
    {"SpacesFromReferencesKept", "<root><t>a&#32;&#32;b</t></root>", true, "root/t", "a  b"},
    {"TextOfReferencedWhiteSpaceDropped", "<root><t>&#32;&#10;</t><u> &#9; </u></root>", true,
     "root/t", ""},
    {"AttributeWhiteSpaceKept", "<root a=\" x \n\t y \" b='<>'/>", true, nullptr, nullptr},
    {"AttributesWithoutSpaceBetween", "<root a='1'b=\"2\"  c = '3' />", true, nullptr, nullptr},
    {"CommentsAroundAndInside",
     "<?xml version=\"1.0\"?>\n<!-- list -->\n<root><!--a--><x>1</x><!-- b -- c --></root>\n"
     "<!-- end -->\n",
     true, "root/x", "1"},
    {"EmptyElements", "<root><a/><b></b><c ></c ><d\n/></root>", true, "root/b", ""},
    {"EndTagWithWhiteSpace", "<root><a>1</a \n\t></root >", true, "root/a", "1"},
    {"MixedContent", "<root>a<b>c</b> d <!--x--> e</root>", true, "root", "a"},
    {"DeepNesting", "<a><b><c><d><e>5</e></d></c></b></a>", true, "a/b/c/d/e", "5"},
    {"TwoTopElements", "<a>1</a><b>2</b>", true, "a", "1"},
    {"Utf8TextAndValues", "<root n=\"\xE4\xB8\xAD\"><t>\xE6\x96\x87 \xF0\x9F\x98\x80</t></root>",
     true, "root/t", "\xE6\x96\x87 \xF0\x9F\x98\x80"},
    {"GbkBytes",
     "<?xml version=\"1.0\" encoding=\"GB2312\"?><root n=\"\xC9\xE3\">\t\xC9\xE3\xCF\xF1 \xBB\xFA</root>",
     true, "root", "\xC9\xE3\xCF\xF1 \xBB\xFA"},
    {"BytesWithoutDeclaration", "<root><t>a\xE4\xB8 \xFF</t></root>", true, "root/t",
     "a\xE4\xB8 \xFF"},
    {"CrLfLinesAndTabsForRowsAndColumns",
     "<?xml version=\"1.0\"?>\r\n<root>\r\n\t<a x='1'\r\n\t   y='2'>\t\xE4\xB8\xAD t</a>\r\n</root>",
     true, "root/a", "\xE4\xB8\xAD t"},
    {"NamesWithPunctuation", "<r:oot><a-b.c_d:e>1</a-b.c_d:e></r:oot>", true, nullptr, nullptr},

    // Shapes left to TinyXML.
    {"CData", "<root><t><![CDATA[a<b]]></t></root>", false, "root/t", "a<b"},
    {"Doctype", "<!DOCTYPE root><root/>", false, nullptr, nullptr},
    {"ProcessingInstruction", "<root><?php x ?></root>", false, nullptr, nullptr},
    {"DeclarationAfterAComment", "<!-- head --><?xml version=\"1.0\"?><root/>", false, nullptr,
     nullptr},
    {"UpperCaseDeclaration", "<?XML version=\"1.0\"?><root/>", false, nullptr, nullptr},
    {"OtherDeclarationAttribute", "<?xml version=\"1.0\" foo=\"x\"?><root/>", false, nullptr,
     nullptr},
    {"UnquotedAttribute", "<root a=1/>", false, nullptr, nullptr},
    {"ApostropheInsideASingleQuotedValue", "<root><a v='O'Brien'/></root>", false, nullptr,
     nullptr},
    {"RepeatedAttribute", "<root a='1' a='2'/>", false, nullptr, nullptr},
    {"UnknownEntity", "<root><t>a&nbsp;b</t></root>", false, nullptr, nullptr},
    {"ZeroReference", "<root><t>a&#0;b</t></root>", false, "root/t", "a"},
    {"CodePointBeyondUnicode", "<?xml version=\"1.0\"?><root><t>&#x110000;</t></root>", false,
     nullptr, nullptr},
    {"LowByteZeroWithoutDeclaration", "<root><t>a&#256;b</t></root>", false, "root/t", "a"},
    {"UpperCaseHexReference", "<root><t>&#X41;</t></root>", false, nullptr, nullptr},
    {"ReferenceWithoutSemicolon", "<root><t>&#65 x</t></root>", false, nullptr, nullptr},
    {"MismatchedEndTag", "<root><a>1</b></root>", false, nullptr, nullptr},
    {"EndTagWithLongerName", "<root><a>1</ab></root>", false, nullptr, nullptr},
    {"Unterminated", "<root><a>1</a>", false, nullptr, nullptr},
    {"UnterminatedComment", "<root/><!-- x", false, nullptr, nullptr},
    {"TextAfterTheRoot", "<root/>junk", false, nullptr, nullptr},
    {"TextBeforeTheRoot", "junk<root/>", false, nullptr, nullptr},
    {"ByteOrderMark", "\xEF\xBB\xBF<root><t>1</t></root>", false, "root/t", "1"},
    {"ByteOrderMarkBeforeText", "<?xml version=\"1.0\"?><root>\xEF\xBB\xBFx</root>", false, "root",
     "x"},
    {"NonAsciiName", "<root><\xE4\xB8\xAD>1</\xE4\xB8\xAD></root>", false, nullptr, nullptr},
    {"VerticalTab", "<root><t>a\vb</t></root>", false, nullptr, nullptr},
    {"MalformedUtf8", "<?xml version=\"1.0\"?><root><t>a\xE4\xB8</t></root>", false, nullptr,
     nullptr},
    {"SpaceAfterLessThan", "<root>< a/></root>", false, nullptr, nullptr},
    {"Blank", " \n\t ", false, nullptr, nullptr},
};

// Each row becomes a test of its own, so covering another shape takes one more row with an unused
// name.
INSTANTIATE_TEST_SUITE_P(Shapes, XmlQuickReaderTest, ::testing::ValuesIn(kReaderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(XmlQuickReaderTest, WithoutWhiteSpaceCondensingTinyXmlReads)
{
    const char* text = "<root><t>  a  b </t></root>";
    const std::string buffer = TARVIK::PrepareXmlText(text, std::strlen(text));
    // This setting is static and applies to every TinyXML document in the process. The results are
    // therefore gathered into locals and checked after it is restored, and no ASSERT stands in
    // between, since its early return would leave condensing off for later tests.
    TiXmlBase::SetCondenseWhiteSpace(false);
    TiXmlDocument quick;
    const bool taken = TARVIK::ReadSimpleDocument(quick, buffer.c_str());
    CHXml xml;
    const bool loaded = xml.LoadFromText(text, true);
    const std::string read = xml.GetText("root/t");
    TiXmlBase::SetCondenseWhiteSpace(true);
    // The quick reader has to decline while condensing is off. CHXml then gets its tree from
    // TinyXML, which keeps the blanks, so the text reads "  a  b " instead of "a b".
    EXPECT_FALSE(taken);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(read, "  a  b ");
}

} // namespace
