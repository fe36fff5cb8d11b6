// XML replies of the camera: a TinyXML document read with short element paths.
//
// Every camera reply (login, keep-alive, configuration reads and writes,
// commands, file lists, discovery replies) is loaded into a CHXml with
// LoadFromText and read with slash-separated element paths such as
// "root/code". Anything missing reads as null, the empty string or false;
// no query throws.
//
// Paths: a sequence of element names separated by "/". A path that begins
// with "/" is absolute (taken from the document); any other path is relative
// to the context node. Without a context node a query is taken from the
// document, and a relative path is read as if it began with "/". Only
// element-name steps are understood; anything else (predicates, attributes,
// "//", ".", "..", functions, wildcards, white space, empty steps) selects
// nothing. Results are in document order.
//
// Elements and node lists returned by queries point into the document: they
// stay valid until the document is reloaded, reset or destroyed.
#ifndef VANTREL_CORE_BASE_CHXML_H
#define VANTREL_CORE_BASE_CHXML_H

#include <tinyxml.h>

#include <cstddef>
#include <string>
#include <vector>

namespace TARVIK {

using CHXmlDocument = ::TiXmlDocument;
using CHXmlElement = ::TiXmlElement;
using CHXmlNode = ::TiXmlNode;

// A list of nodes selected by a query. It does not own the nodes, which stay
// in their document.
class CHXmlNodeList
{
public:
    CHXmlNodeList() = default;
    virtual ~CHXmlNodeList() = default;

    // The node at index, or null for a negative index or one at or beyond
    // the length.
    CHXmlNode* GetItem(int index) const;
    int GetLength() const;
    // Empties the list; its capacity is kept.
    void Clear();

    void Append(CHXmlNode* node);

private:
    std::vector<CHXmlNode*> m_nodes;
};

class CHXml
{
public:
    // Documents nested deeper than this many elements are refused by the
    // loaders: the underlying parser descends recursively and would
    // otherwise exhaust the stack on hostile input.
    static constexpr int kMaxDepth = 256;

    CHXml() = default;
    virtual ~CHXml();
    CHXml(const CHXml&) = delete;
    CHXml& operator=(const CHXml&) = delete;

    // Loads a document from text. CR LF pairs and lone CRs are read as LF.
    // Empty or blank text fails with TinyXML's TIXML_ERROR_DOCUMENT_EMPTY
    // ("Error document empty."); a document nested deeper than kMaxDepth
    // fails with TIXML_ERROR_PARSING_ELEMENT ("Error parsing Element.")
    // before it is parsed. The previous tree is gone even when loading fails.
    // The flag is accepted for compatibility and does not change the tree.
    bool LoadFromText(const char* text, bool flag = true);
    // Loads a file the same way; on success the file name is the path.
    bool LoadFromFile(const char* path, bool flag = true);
    // Writes the document to the file it was loaded from.
    bool SaveFile();
    bool SaveFileAs(const char* path);
    // Empties the document.
    void Reset();

    // The document's first child element, or null.
    CHXmlElement* GetRootElement();

    // Element number index (0-based) of the path's result, or null. Without
    // a context node the query needs a root element.
    CHXmlElement* GetElement(const char* path, CHXmlNode* node = nullptr, int index = 0);
    // The text of that element (its first child when that is a text node), or
    // the empty string.
    std::string GetText(const char* path, CHXmlNode* node = nullptr, int index = 0);
    // out = the same text; true when it is not empty.
    bool GetTextEx(std::string& out, const char* path, CHXmlNode* node = nullptr, int index = 0);
    // The value of attribute name of that element; the empty string when the
    // element or the attribute is missing, or the value is empty.
    std::string GetAttribute(const char* path, const char* name, CHXmlNode* node = nullptr,
                             int index = 0);
    // A new list of every element the path selects, in document order, or
    // null when it selects nothing. Release it with FreeNodeList.
    CHXmlNodeList* GetElements(const char* path, CHXmlNode* node = nullptr);
    // The node's value (for an element its name), or the document's value
    // when node is null.
    std::string GetXml(CHXmlNode* node = nullptr);

    // The document itself, for inspection (error code and text).
    CHXmlDocument* GetDocument() { return &m_document; }
    const CHXmlDocument* GetDocument() const { return &m_document; }

    // Static operations over elements and lists; they need no document.
    static std::string GetText(CHXmlElement* element);
    static bool GetTextEx(std::string& out, CHXmlElement* element);
    static std::string GetAttribute(CHXmlElement* element, const char* name);
    // Whether the element carries the attribute (an empty value included).
    static bool HasAttribute(CHXmlElement* element, const char* name);
    // The attribute's value as the document holds it (valid while the
    // document lives), or null when the element does not carry it.
    static const char* AttributeValue(CHXmlElement* element, const char* name);
    // The parent when it is an element; null for a null element, the root
    // element and a detached element.
    static CHXmlElement* GetParentElement(CHXmlElement* element);
    // Entry index of the list when it is an element, else null.
    static CHXmlElement* GetElement(CHXmlNodeList* list, int index);
    static int GetElementCount(CHXmlNodeList* list);
    // Deletes the list (not its nodes); null is ignored.
    static void FreeNodeList(CHXmlNodeList* list);

    // Depth of element nesting that the parser would reach on this text
    // (after line-end normalisation), counted up to kMaxDepth + 1. The text
    // ends at its first zero byte or after len bytes.
    static int NestingDepth(const char* text, std::size_t len);

private:
    bool LoadBytes(const char* data, std::size_t len);

    CHXmlDocument m_document;
    std::string m_fileName;
};

// Number of direct children of every kind (elements, texts, comments, ...).
int Count(const CHXmlNode* node);

// With a path: evaluates it from node; when it selects nothing returns false
// and leaves list unchanged, else appends every selected node in order and
// returns true. With a null path: appends every direct child of every kind
// in document order and returns true.
bool GetChildElements(CHXmlNode* node, CHXmlNodeList& list, const char* path);

// Evaluates path from node and appends, in order, every selected node whose
// value (for an element its tag name) equals name exactly. True when the
// path selected anything at all, even if no node had that name.
bool GetChildElementsDeep(CHXmlNode* node, CHXmlNodeList& list, const char* name,
                          const char* path);

} // namespace TARVIK

#endif
