// Loads the input as an XML reply and reads it the way the codecs do: paths
// from the document and relative to elements, growing indexes, attributes
// and node lists. Also checks that the nesting measured before parsing is
// exactly the depth of the tree TinyXML builds (on failure too, where the
// tree holds what was read up to the error).
#include "core_base/chxml.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using TARVIK::CHXml;
using TARVIK::CHXmlElement;
using TARVIK::CHXmlNode;
using TARVIK::CHXmlNodeList;

namespace {

// Caps both the root's children and the children of each of these, so a wide document costs at
// most 16 x 16 inner rounds of path lookups.
constexpr int kMaxChildren = 16;

// Counts element levels below top, which itself counts as zero: a document holding <a><b/></a>
// gives 2. The walk follows parent and sibling links instead of recursing, so a deep tree uses no
// call stack. Text and comment nodes are passed over without adding to the depth.
int ElementDepth(CHXmlNode* top)
{
    int deepest = 0;
    int depth = 0;
    CHXmlNode* node = top->FirstChild();
    while (node) {
        if (node->ToElement() && depth + 1 > deepest)
            deepest = depth + 1;
        if (node->FirstChild()) {
            node = node->FirstChild();
            ++depth;
            continue;
        }
        // Climbs until an ancestor has a next sibling. Meeting top ends the walk before top's own
        // siblings could be entered.
        while (node && !node->NextSibling()) {
            node = node->Parent();
            --depth;
            if (node == top)
                return deepest;
        }
        if (node)
            node = node->NextSibling();
    }
    return deepest;
}

void Touch(const std::string& s)
{
    // The volatile write keeps the compiler from dropping the read whose result nobody uses.
    volatile std::size_t sink = s.size();
    (void)sink;
}

void ReadElement(CHXml& xml, CHXmlElement* element)
{
    Touch(CHXml::GetText(element));
    Touch(CHXml::GetAttribute(element, "id"));
    // The element's own first attribute gives a name that exists, while "id" above may well be
    // missing, so both outcomes of the lookup get exercised.
    if (const TiXmlAttribute* first = element->FirstAttribute())
        Touch(CHXml::GetAttribute(element, first->Name()));
    Touch(xml.GetXml(element));
    CHXml::GetParentElement(element);
    TARVIK::Count(element);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The copy supplies the terminating zero that c_str() needs below; the raw input has none.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int measured = CHXml::NestingDepth(text.data(), text.size());

    CHXml xml;
    const bool loaded = xml.LoadFromText(text.c_str(), true);
    // Beyond the limit the load must be refused. Within it the depths must agree whether or not
    // the load succeeded, so loaded is not asked there.
    if (measured > CHXml::kMaxDepth) {
        if (loaded)
            std::abort();
    } else if (ElementDepth(xml.GetDocument()) != measured) {
        std::abort();
    }

    static const char* const kPaths[] = {
        "root/code", "/root/code", "root/authid", "root", "/root/list/item/name", "code",
        "a/b/c",     "//code",     "root/code[1]", "root/@id", "root/..", "root/*", "", "/", "root/"};
    for (const char* path : kPaths) {
        // The results are not compared, only read. Index -1 lies below the first match and 3 is
        // often past the last.
        for (int index = -1; index <= 3; ++index) {
            Touch(xml.GetText(path, nullptr, index));
            Touch(xml.GetAttribute(path, "id", nullptr, index));
            std::string out;
            xml.GetTextEx(out, path, nullptr, index);
        }
    }
    // The input itself as a path.
    const std::string asPath = text.substr(0, 64);
    xml.GetElement(asPath.c_str(), nullptr, 0);
    // The root is null when the document holds no element, so this also tries a lookup with a null
    // starting element.
    xml.GetElement(asPath.c_str(), xml.GetRootElement(), 1);

    CHXmlElement* root = xml.GetRootElement();
    if (!root)
        return 0;
    const std::string rootName = root->ValueStr();
    ReadElement(xml, root);

    int children = 0;
    for (CHXmlElement* child = root->FirstChildElement(); child && children < kMaxChildren;
         child = child->NextSiblingElement(), ++children) {
        // The same child is addressed in three ways: for root r and child c these are "/r/c",
        // "r/c", and "c" relative to the root.
        const std::string name = child->ValueStr();
        const std::string absolute = "/" + rootName + "/" + name;
        const std::string fromDocument = rootName + "/" + name;
        for (int index = 0; index <= 3; ++index) {
            Touch(xml.GetText(absolute.c_str(), nullptr, index));
            Touch(xml.GetText(fromDocument.c_str(), nullptr, index));
            Touch(xml.GetText(name.c_str(), root, index));
            Touch(xml.GetAttribute(name.c_str(), "id", root, index));
            if (CHXmlElement* element = xml.GetElement(absolute.c_str(), root, index))
                ReadElement(xml, element);
        }
        // Relative paths below each child element.
        int grandchildren = 0;
        for (CHXmlElement* g = child->FirstChildElement(); g && grandchildren < kMaxChildren;
             g = g->NextSiblingElement(), ++grandchildren) {
            const std::string gname = g->ValueStr();
            for (int index = 0; index <= 3; ++index) {
                Touch(xml.GetText(gname.c_str(), child, index));
                Touch(xml.GetText((name + "/" + gname).c_str(), root, index));
                Touch(xml.GetText((fromDocument + "/" + gname).c_str(), nullptr, index));
            }
        }

        CHXmlNodeList* list = xml.GetElements(fromDocument.c_str(), nullptr);
        // Runs from one below the first entry to one past the last. The list may be null, hence
        // the check before GetItem().
        for (int i = -1; i <= CHXml::GetElementCount(list); ++i) {
            if (CHXmlElement* element = CHXml::GetElement(list, i))
                ReadElement(xml, element);
            if (list)
                list->GetItem(i);
        }
        CHXml::FreeNodeList(list);

        // One list gathers the results of all three calls. It lives on the stack, so unlike the
        // list above it is not given to FreeNodeList().
        CHXmlNodeList all;
        TARVIK::GetChildElements(child, all, nullptr);
        TARVIK::GetChildElements(root, all, name.c_str());
        TARVIK::GetChildElementsDeep(root, all, name.c_str(), name.c_str());
        for (int i = 0; i < all.GetLength(); ++i)
            CHXml::GetElement(&all, i);
    }
    return 0;
}
