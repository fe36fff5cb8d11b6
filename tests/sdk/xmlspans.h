// A document taken apart into its elements, with where each piece stands in
// the text: the keep tests compare request documents by their elements,
// attributes and value texts as they stand on the wire. Comments,
// processing instructions and CDATA are stepped over; an element's text is
// what lies between its tags.
#pragma once

#include "sdk/params/paramkeep.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class XmlSpans
{
public:
    // Names are views into the document's text, which must outlive them.
    struct Attr
    {
        std::string_view name;
        uint32_t begin = 0;      // the value's bytes, as they stand
        uint32_t length = 0;
        uint32_t attrBegin = 0;  // the attribute with its leading blank
        uint32_t attrEnd = 0;
    };
    struct Node
    {
        std::string_view name;
        int parent = -1;
        uint32_t open = 0;        // the '<' of the start tag
        uint32_t attrsEnd = 0;    // past the name or the last attribute
        uint32_t tagEnd = 0;      // past the start tag
        uint32_t contentEnd = 0;  // where the end tag begins (tagEnd when self-closing)
        uint32_t end = 0;         // past the element
        bool selfClosing = false;
        bool secret = false;         // it or an element inside holds a password attribute
        std::vector<Attr> attrs;
        std::vector<int> children;   // element children, in order
    };

    // False when text is not a document of one root element.
    bool Parse(const std::string& text);

    const std::string& Text() const { return *m_text; }
    const std::vector<Node>& Nodes() const { return m_nodes; }
    const Node& At(int i) const { return m_nodes[std::size_t(i)]; }
    static constexpr int kRoot = 0;

    // The attribute of that name, or null.
    const Attr* Find(int node, std::string_view name) const;
    // The attribute's value, decoded (entities and character references).
    std::string Value(const Attr& a) const;
    std::string Raw(const Attr& a) const { return m_text->substr(a.begin, a.length); }
    // The element's content as it stands (between its tags).
    std::string Content(int node) const;

    // The decoded text of an attribute value or element text.
    static std::string Decode(const std::string& text);

private:
    const std::string* m_text = nullptr;
    std::vector<Node> m_nodes;
};
