#include "chxml.h"

#include "chxmlfast.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>
#include <unordered_set>

namespace TARVIK {

namespace {

// Measures how deep TinyXML's recursive descent would go on a text, without
// recursion of its own. TinyXML parses each element by calling itself for
// every child element, so its stack use grows with the nesting depth of the
// text. This walk follows the same grammar step by step: it takes the same
// decisions as TiXmlNode::Identify, TiXmlElement::Parse and
// TiXmlElement::ReadValue, and lets TinyXML's own routines read everything
// that does not nest (names, attributes, text, comments, CDATA, declarations
// and unknown tags), so it lands on exactly the bytes TinyXML lands on. End
// tags and repeated attributes are checked as TinyXML checks them: where
// TinyXML would stop with an error the walk stops too, and the depth reached
// up to there is what counts.
class DepthScanner : public TiXmlBase
{
public:
    // Deepest element nesting reached, counting stops above limit.
    static int Scan(const char* text, int limit)
    {
        TiXmlEncoding encoding = TIXML_ENCODING_UNKNOWN;
        const auto* u = reinterpret_cast<const unsigned char*>(text);
        // A UTF-8 byte-order mark selects UTF-8 from the start.
        if (u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF)
            encoding = TIXML_ENCODING_UTF8;

        int deepest = 0;
        const char* p = SkipWhiteSpace(text, encoding);
        while (p && *p) {
            if (*p != '<')
                break;
            const Kind kind = Classify(p, encoding);
            if (kind == Kind::Element) {
                p = ScanElement(p, encoding, limit, deepest);
            } else if (kind == Kind::Declaration) {
                TiXmlDeclaration declaration;
                p = ParseNode(declaration, p, encoding);
                // The first declaration at the top decides the encoding of
                // everything after it, as in TiXmlDocument::Parse.
                if (encoding == TIXML_ENCODING_UNKNOWN) {
                    const char* name = declaration.Encoding();
                    if (*name == '\0' || StringEqual(name, "UTF-8", true, TIXML_ENCODING_UNKNOWN)
                        || StringEqual(name, "UTF8", true, TIXML_ENCODING_UNKNOWN))
                        encoding = TIXML_ENCODING_UTF8;
                    else
                        encoding = TIXML_ENCODING_LEGACY;
                }
            } else {
                p = SkipLeaf(kind, p, encoding);
            }
            if (deepest > limit)
                break;
            p = SkipWhiteSpace(p, encoding);
        }
        return deepest;
    }

private:
    enum class Kind { Declaration, Comment, CData, Unknown, Element };

    // The node kind TinyXML creates for markup starting at p (p at '<').
    static Kind Classify(const char* p, TiXmlEncoding encoding)
    {
        if (StringEqual(p, "<?xml", true, encoding))
            return Kind::Declaration;
        if (StringEqual(p, "<!--", false, encoding))
            return Kind::Comment;
        if (StringEqual(p, "<![CDATA[", false, encoding))
            return Kind::CData;
        if (StringEqual(p, "<!", false, encoding))
            return Kind::Unknown;
        if (IsAlpha(static_cast<unsigned char>(p[1]), encoding) || p[1] == '_')
            return Kind::Element;
        return Kind::Unknown;
    }

    static const char* ParseNode(TiXmlBase& node, const char* p, TiXmlEncoding encoding)
    {
        return node.Parse(p, nullptr, encoding);
    }

    // Reads a node that cannot hold elements with TinyXML's own parser.
    static const char* SkipLeaf(Kind kind, const char* p, TiXmlEncoding encoding)
    {
        switch (kind) {
        case Kind::Declaration: {
            TiXmlDeclaration node;
            return ParseNode(node, p, encoding);
        }
        case Kind::Comment: {
            TiXmlComment node;
            return ParseNode(node, p, encoding);
        }
        case Kind::CData: {
            TiXmlText node("");
            node.SetCDATA(true);
            return ParseNode(node, p, encoding);
        }
        case Kind::Unknown:
        case Kind::Element:
            break;
        }
        TiXmlUnknown node;
        return ParseNode(node, p, encoding);
    }

    // Walks one top-level element and everything inside it; p at its '<'.
    // Returns the position after it, or null where TinyXML would fail.
    static const char* ScanElement(const char* p, TiXmlEncoding encoding, int limit, int& deepest)
    {
        // The names of the open elements, pointing into the text.
        std::vector<std::string_view> open;
        for (;;) {
            // A start tag (TiXmlElement::Parse); p at '<'.
            if (static_cast<int>(open.size()) + 1 > deepest)
                deepest = static_cast<int>(open.size()) + 1;
            if (deepest > limit)
                return nullptr;
            std::string name;
            const char* start = SkipWhiteSpace(p + 1, encoding);
            p = ReadName(start, &name, encoding);
            if (!p || !*p)
                return nullptr;
            open.emplace_back(start, static_cast<std::size_t>(p - start));
            bool empty = false;
            std::unordered_set<std::string> attributes;
            for (;;) {
                p = SkipWhiteSpace(p, encoding);
                if (!p || !*p)
                    return nullptr;
                if (*p == '/') {
                    if (p[1] != '>')
                        return nullptr;
                    p += 2;
                    empty = true;
                    break;
                }
                if (*p == '>') {
                    ++p;
                    break;
                }
                TiXmlAttribute attribute;
                p = ParseNode(attribute, p, encoding);
                if (!p || !*p)
                    return nullptr;
                // An attribute given twice is an error.
                if (!attributes.insert(attribute.NameTStr()).second)
                    return nullptr;
            }
            if (empty) {
                open.pop_back();
                if (open.empty())
                    return p;
            }

            // The content of the innermost open element
            // (TiXmlElement::ReadValue), up to the next child element.
            bool child = false;
            while (!child) {
                const char* withWhiteSpace = p;
                p = SkipWhiteSpace(p, encoding);
                if (!p || !*p)
                    return nullptr;
                if (*p != '<') {
                    TiXmlText text("");
                    p = ParseNode(text, IsWhiteSpaceCondensed() ? p : withWhiteSpace, encoding);
                    if (!p)
                        return nullptr;
                } else if (p[1] == '/') {
                    // The end tag: "</", the element's name, white space, ">".
                    const std::string_view name = open.back();
                    if (std::strncmp(p + 2, name.data(), name.size()) != 0)
                        return nullptr;
                    p = SkipWhiteSpace(p + 2 + name.size(), encoding);
                    if (!p || *p != '>')
                        return nullptr;
                    ++p;
                    open.pop_back();
                    if (open.empty())
                        return p;
                } else {
                    const Kind kind = Classify(p, encoding);
                    if (kind == Kind::Element)
                        child = true;
                    else if (!(p = SkipLeaf(kind, p, encoding)))
                        return nullptr;
                }
            }
        }
    }
};

int ScanDepth(const std::string& buffer)
{
    return DepthScanner::Scan(buffer.c_str(), CHXml::kMaxDepth);
}

// Whether the text has more than limit '<': every level of nesting opens
// with one, so a text with at most kMaxDepth of them cannot nest deeper
// and needs no depth scan.
bool MoreMarkupThan(const std::string& buffer, int limit)
{
    const char* p = buffer.data();
    const char* end = p + buffer.size();
    int count = 0;
    while ((p = static_cast<const char*>(std::memchr(p, '<', std::size_t(end - p)))) != nullptr) {
        if (++count > limit)
            return true;
        ++p;
    }
    return false;
}

// A path split into element-name steps, without copying the text.
class PathSteps
{
public:
    // Splits path; false when it is not a sequence of element names.
    // forceAbsolute reads a relative path as if it began with "/".
    bool Parse(const char* path, bool forceAbsolute)
    {
        if (!path)
            return false;
        std::string_view rest(path);
        m_absolute = forceAbsolute;
        if (!rest.empty() && rest.front() == '/') {
            m_absolute = true;
            rest.remove_prefix(1);
        }
        if (rest.empty())
            return false;
        for (;;) {
            const std::size_t slash = rest.find('/');
            const std::string_view step = rest.substr(0, slash);
            if (!IsQName(step))
                return false;
            Add(step);
            if (slash == std::string_view::npos)
                return true;
            rest.remove_prefix(slash + 1);
        }
    }

    bool Absolute() const { return m_absolute; }
    std::size_t Size() const { return m_size; }
    std::string_view operator[](std::size_t i) const
    {
        return i < kInline ? m_inline[i] : m_more[i - kInline];
    }

private:
    static constexpr std::size_t kInline = 16;

    void Add(std::string_view step)
    {
        if (m_size < kInline)
            m_inline[m_size] = step;
        else
            m_more.push_back(step);
        ++m_size;
    }

    static bool IsNameStart(unsigned char c)
    {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
    }
    static bool IsNameChar(unsigned char c)
    {
        return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
    }
    static bool IsNCName(std::string_view s)
    {
        if (s.empty() || !IsNameStart(static_cast<unsigned char>(s.front())))
            return false;
        for (char c : s)
            if (!IsNameChar(static_cast<unsigned char>(c)))
                return false;
        return true;
    }
    // An element name test: a name, or a prefix and a name joined by ':'.
    static bool IsQName(std::string_view s)
    {
        const std::size_t colon = s.find(':');
        if (colon == std::string_view::npos)
            return IsNCName(s);
        return IsNCName(s.substr(0, colon)) && IsNCName(s.substr(colon + 1));
    }

    bool m_absolute = false;
    std::size_t m_size = 0;
    std::string_view m_inline[kInline];
    std::vector<std::string_view> m_more;
};

CHXmlElement* NextNamed(CHXmlNode* node, std::string_view name)
{
    for (; node; node = node->NextSibling()) {
        if (node->Type() == CHXmlNode::TINYXML_ELEMENT && std::string_view(node->ValueStr()) == name)
            return static_cast<CHXmlElement*>(node);
    }
    return nullptr;
}

// The node from which a path is taken: the context itself for a relative
// path, the top of its tree (the document) for an absolute one.
CHXmlNode* StartNode(CHXmlNode* context, bool absolute)
{
    if (absolute) {
        while (context->Parent())
            context = context->Parent();
    }
    return context;
}

// Calls visit(element) for every element the steps select below start, in
// document order, until visit returns false. The walk keeps one cursor per
// step and never recurses: a/b/c visits, for each a in order, each b below it
// in order, and each c below that, which is document order.
template <class Visit>
void Evaluate(CHXmlNode* start, const PathSteps& steps, Visit&& visit)
{
    const std::size_t n = steps.Size();
    CHXmlElement* inlineCursor[16];
    std::vector<CHXmlElement*> moreCursor;
    CHXmlElement** cursor = inlineCursor;
    if (n > 16) {
        moreCursor.resize(n);
        cursor = moreCursor.data();
    }

    std::size_t level = 0;
    cursor[0] = NextNamed(start->FirstChild(), steps[0]);
    for (;;) {
        if (!cursor[level]) {
            if (level == 0)
                return;
            --level;
            cursor[level] = NextNamed(cursor[level]->NextSibling(), steps[level]);
            continue;
        }
        if (level + 1 == n) {
            if (!visit(cursor[level]))
                return;
            cursor[level] = NextNamed(cursor[level]->NextSibling(), steps[level]);
            continue;
        }
        cursor[level + 1] = NextNamed(cursor[level]->FirstChild(), steps[level + 1]);
        ++level;
    }
}

// Where a document's query of path starts, with the path split into steps:
// from the context node when there is one (a relative path relative to it),
// else from the document, which then needs a root element (a relative path
// read as absolute). Null when the path is not one of element names.
CHXmlNode* QueryStart(CHXmlDocument& document, const char* path, CHXmlNode* node,
                      PathSteps& steps)
{
    if (node)
        return steps.Parse(path, false) ? StartNode(node, steps.Absolute()) : nullptr;
    if (!document.RootElement() || !steps.Parse(path, true))
        return nullptr;
    return &document;
}

// Evaluates path from a context node (relative paths are relative to it).
template <class Visit>
bool EvaluateFrom(CHXmlNode* context, const char* path, Visit&& visit)
{
    PathSteps steps;
    if (!context || !steps.Parse(path, false))
        return false;
    Evaluate(StartNode(context, steps.Absolute()), steps, visit);
    return true;
}

} // namespace

// ---------------------------------------------------------------- node list

CHXmlNode* CHXmlNodeList::GetItem(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_nodes.size())
        return nullptr;
    return m_nodes[static_cast<std::size_t>(index)];
}

int CHXmlNodeList::GetLength() const
{
    return static_cast<int>(m_nodes.size());
}

void CHXmlNodeList::Clear()
{
    m_nodes.clear();
}

void CHXmlNodeList::Append(CHXmlNode* node)
{
    m_nodes.push_back(node);
}

// ---------------------------------------------------------------- document

CHXml::~CHXml() = default;

bool CHXml::LoadBytes(const char* data, std::size_t len)
{
    m_document.Clear();
    m_document.ClearError();
    if (!data || len == 0 || data[0] == '\0') {
        m_document.SetError(TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        return false;
    }
    const std::string buffer = PrepareXmlText(data, len);
    if (MoreMarkupThan(buffer, kMaxDepth) && ScanDepth(buffer) > kMaxDepth) {
        m_document.SetError(TiXmlBase::TIXML_ERROR_PARSING_ELEMENT, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        return false;
    }
    // A reply of the usual plain shape is read by the quick reader; anything
    // else by TinyXML, which builds the same tree from what both read.
    if (ReadSimpleDocument(m_document, buffer.c_str()))
        return true;
    m_document.Parse(buffer.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
    return !m_document.Error();
}

bool CHXml::LoadFromText(const char* text, bool /*flag*/)
{
    return LoadBytes(text, text ? std::strlen(text) : 0);
}

bool CHXml::LoadFromFile(const char* path, bool /*flag*/)
{
    if (!path) {
        m_document.Clear();
        m_document.ClearError();
        m_document.SetError(TiXmlBase::TIXML_ERROR_OPENING_FILE, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        return false;
    }
    // The file is read here rather than by TinyXML's loader so that the
    // nesting check sees exactly the bytes that are parsed.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        m_document.Clear();
        m_document.ClearError();
        m_document.SetError(TiXmlBase::TIXML_ERROR_OPENING_FILE, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        return false;
    }
    const std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const bool ok = LoadBytes(content.data(), content.size());
    m_document.SetValue(path);
    if (ok)
        m_fileName = path;
    return ok;
}

bool CHXml::SaveFile()
{
    if (m_fileName.empty())
        return false;
    return m_document.SaveFile(m_fileName.c_str());
}

bool CHXml::SaveFileAs(const char* path)
{
    if (!path || !*path)
        return false;
    return m_document.SaveFile(path);
}

void CHXml::Reset()
{
    m_document.Clear();
}

CHXmlElement* CHXml::GetRootElement()
{
    return m_document.RootElement();
}

CHXmlElement* CHXml::GetElement(const char* path, CHXmlNode* node, int index)
{
    if (index < 0 || !path)
        return nullptr;
    PathSteps steps;
    CHXmlNode* start = QueryStart(m_document, path, node, steps);
    if (!start)
        return nullptr;
    CHXmlElement* found = nullptr;
    int remaining = index;
    Evaluate(start, steps, [&](CHXmlElement* element) {
        if (remaining-- == 0) {
            found = element;
            return false;
        }
        return true;
    });
    return found;
}

std::string CHXml::GetText(const char* path, CHXmlNode* node, int index)
{
    return GetText(GetElement(path, node, index));
}

bool CHXml::GetTextEx(std::string& out, const char* path, CHXmlNode* node, int index)
{
    out = GetText(path, node, index);
    return !out.empty();
}

std::string CHXml::GetAttribute(const char* path, const char* name, CHXmlNode* node, int index)
{
    return GetAttribute(GetElement(path, node, index), name);
}

CHXmlNodeList* CHXml::GetElements(const char* path, CHXmlNode* node)
{
    if (!path)
        return nullptr;
    PathSteps steps;
    CHXmlNode* start = QueryStart(m_document, path, node, steps);
    if (!start)
        return nullptr;
    CHXmlNodeList* list = nullptr;
    Evaluate(start, steps, [&](CHXmlElement* element) {
        if (!list)
            list = new CHXmlNodeList;
        list->Append(element);
        return true;
    });
    return list;
}

std::string CHXml::GetXml(CHXmlNode* node)
{
    return node ? node->ValueStr() : m_document.ValueStr();
}

// ---------------------------------------------------------------- static operations

std::string CHXml::GetText(CHXmlElement* element)
{
    if (!element)
        return std::string();
    const char* text = element->GetText();
    return text ? std::string(text) : std::string();
}

bool CHXml::GetTextEx(std::string& out, CHXmlElement* element)
{
    out = GetText(element);
    return !out.empty();
}

std::string CHXml::GetAttribute(CHXmlElement* element, const char* name)
{
    if (!element || !name)
        return std::string();
    const char* value = element->Attribute(name);
    return value ? std::string(value) : std::string();
}

bool CHXml::HasAttribute(CHXmlElement* element, const char* name)
{
    return element && name && element->Attribute(name) != nullptr;
}

const char* CHXml::AttributeValue(CHXmlElement* element, const char* name)
{
    return element && name ? element->Attribute(name) : nullptr;
}

CHXmlElement* CHXml::GetParentElement(CHXmlElement* element)
{
    if (!element || !element->Parent())
        return nullptr;
    return element->Parent()->ToElement();
}

CHXmlElement* CHXml::GetElement(CHXmlNodeList* list, int index)
{
    if (!list)
        return nullptr;
    CHXmlNode* node = list->GetItem(index);
    return node ? node->ToElement() : nullptr;
}

int CHXml::GetElementCount(CHXmlNodeList* list)
{
    return list ? list->GetLength() : 0;
}

void CHXml::FreeNodeList(CHXmlNodeList* list)
{
    delete list;
}

int CHXml::NestingDepth(const char* text, std::size_t len)
{
    if (!text)
        return 0;
    return ScanDepth(PrepareXmlText(text, len));
}

// ---------------------------------------------------------------- nodes

int Count(const CHXmlNode* node)
{
    if (!node)
        return 0;
    int count = 0;
    for (const CHXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
        ++count;
    return count;
}

bool GetChildElements(CHXmlNode* node, CHXmlNodeList& list, const char* path)
{
    if (!node)
        return false;
    if (!path) {
        for (CHXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
            list.Append(child);
        return true;
    }
    bool any = false;
    EvaluateFrom(node, path, [&](CHXmlElement* element) {
        any = true;
        list.Append(element);
        return true;
    });
    return any;
}

bool GetChildElementsDeep(CHXmlNode* node, CHXmlNodeList& list, const char* name, const char* path)
{
    if (!node)
        return false;
    bool any = false;
    EvaluateFrom(node, path, [&](CHXmlElement* element) {
        any = true;
        if (name && element->ValueStr() == name)
            list.Append(element);
        return true;
    });
    return any;
}

} // namespace TARVIK
