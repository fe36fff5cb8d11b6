// The quick XML reader against TinyXML's own parser on every input.
//
// The input is loaded three ways: by TinyXML's parser alone (the reference),
// by the quick reader alone, and by CHXml::LoadFromText (the quick reader,
// TinyXML where it gives up), twice in a row in the same object. Whatever
// the quick reader builds must be the reference's tree, node for node
// (kinds, names, values, attributes in order, rows and columns), and must
// come only from text the reference reads without error; when it gives up
// its document must be empty. CHXml must end with the reference's tree and
// the reference's error (code, text, row, column). Everything a caller reads
// through CHXml (texts and attributes by path, node lists, element order,
// the error) follows from those two; a few path reads are compared as well.
#include "core_base/chxml.h"
#include "core_base/chxmlfast.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using TARVIK::CHXml;

namespace {

[[noreturn]] void Differ(const char* what, const std::string& detail)
{
    std::fprintf(stderr, "fuzz_xml_reader: %s: %s\n", what, detail.c_str());
    std::abort();
}

void SameError(const TiXmlDocument& a, const TiXmlDocument& b, const char* what)
{
    if (a.Error() != b.Error() || a.ErrorId() != b.ErrorId()
        || std::string(a.ErrorDesc()) != b.ErrorDesc() || a.ErrorRow() != b.ErrorRow()
        || a.ErrorCol() != b.ErrorCol())
        Differ(what, std::to_string(a.ErrorId()) + " " + a.ErrorDesc() + " at "
                         + std::to_string(a.ErrorRow()) + ":" + std::to_string(a.ErrorCol())
                         + " against " + std::to_string(b.ErrorId()) + " " + b.ErrorDesc()
                         + " at " + std::to_string(b.ErrorRow()) + ":"
                         + std::to_string(b.ErrorCol()));
}

void SameTree(const TiXmlNode& a, const TiXmlNode& b, const char* what)
{
    const std::string difference = TARVIK::XmlTreeDifference(a, b);
    if (!difference.empty())
        Differ(what, difference);
}

// Whether a name is a path step CHXml understands without question.
bool PlainName(const std::string& name)
{
    if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0])))
        return false;
    for (const char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-')
            return false;
    return true;
}

// Texts and attributes read by path through CHXml, against the reference's
// elements read directly, for the root's children and grandchildren.
void SamePathReads(CHXml& xml, TiXmlDocument& reference)
{
    const TiXmlElement* root = reference.RootElement();
    if (!root || !PlainName(root->ValueStr()))
        return;
    int children = 0;
    for (const TiXmlElement* child = root->FirstChildElement(); child && children < 16;
         child = child->NextSiblingElement(), ++children) {
        if (!PlainName(child->ValueStr()))
            continue;
        const std::string path = root->ValueStr() + "/" + child->ValueStr();
        // The index of this child among its namesakes.
        int index = 0;
        for (const TiXmlElement* e = root->FirstChildElement(child->Value()); e != child;
             e = e->NextSiblingElement(child->Value()))
            ++index;
        const char* text = child->GetText();
        if (xml.GetText(path.c_str(), nullptr, index) != (text ? text : ""))
            Differ("text by path", path);
        for (const TiXmlAttribute* a = child->FirstAttribute(); a; a = a->Next()) {
            if (xml.GetAttribute(path.c_str(), a->Name(), nullptr, index) != a->Value())
                Differ("attribute by path", path + "@" + a->NameTStr());
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    // The loaders refuse a document nested too deeply before either parser
    // sees it.
    if (CHXml::NestingDepth(text, size) > CHXml::kMaxDepth)
        return 0;
    const std::string buffer = TARVIK::PrepareXmlText(text, size);

    TiXmlDocument reference;
    reference.Parse(buffer.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);

    TiXmlDocument quick;
    if (TARVIK::ReadSimpleDocument(quick, buffer.c_str())) {
        if (reference.Error())
            Differ("quick reader took a text TinyXML refuses", reference.ErrorDesc());
        SameTree(quick, reference, "quick reader");
        SameError(quick, reference, "quick reader's error state");
    } else if (quick.FirstChild() || quick.Error()) {
        Differ("quick reader gave up", "and left nodes or an error behind");
    }

    // CHXml reads the text up to its first zero byte.
    const std::string asText(buffer.c_str());
    CHXml xml;
    for (int load = 0; load < 2; ++load) {
        const bool loaded = xml.LoadFromText(asText.c_str());
        if (loaded == reference.Error())
            Differ("load result", reference.ErrorDesc());
        // An empty text is refused before parsing; its tree is empty too.
        SameTree(*xml.GetDocument(), reference, "CHXml tree");
        SameError(*xml.GetDocument(), reference, "CHXml error");
        SamePathReads(xml, reference);
    }
    return 0;
}
