// The keep's tests: one camera's configuration module read and written
// without a network, through TakeReply, BuildWrite and WriteTaken (the
// steps GetParam and SetParam run on this side of the wire), and what they
// look at in a document.
#pragma once

#include "sdk/paramobj.h"
#include "sdk/params/baseparam.h"
#include "sdk/params/paramkeep.h"
#include "sdk/params/paramtable.h"

#include "core_base/chxml.h"

#include "xmlspans.h"

#include <QByteArray>
#include <QXmlStreamReader>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace keeptest {

using namespace NETSDK;

inline const char kUtf8[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

inline std::string Reply(const std::string& elements)
{
    return std::string(kUtf8) + "<root>" + elements + "</root>";
}

inline std::vector<unsigned char> RecordFor(int type)
{
    return std::vector<unsigned char>(std::max<std::size_t>(CodecRecordSize(type), 1), 0);
}

inline std::string CodecWrite(int type, const void* record, unsigned long ch, unsigned long id)
{
    std::unique_ptr<CBaseParam> codec(CreateCodec(type));
    std::string out;
    try {
        if (!codec || codec->OnXmlSearial(record, out, ch, id) != ZVK_OK)
            return std::string();
    } catch (...) {
        return std::string();   // a record the codec refuses to write
    }
    return out;
}

// One camera's configuration module, read and written without a network.
class Camera
{
public:
    ZVK_RESULT Read(int type, const std::string& reply, std::vector<unsigned char>& record,
                    unsigned long ch = 0, unsigned long id = 0)
    {
        return module.TakeReply(static_cast<_ZVK_CONFIG_TYPE_E>(type), reply, record.data(), ch,
                                id);
    }
    // The document a save of record sends; taken: the camera takes it.
    std::string Save(int type, const std::vector<unsigned char>& record, unsigned long ch = 0,
                     unsigned long id = 0, bool taken = true)
    {
        std::string document;
        CParamObj::WriteNote note;
        if (module.BuildWrite(static_cast<_ZVK_CONFIG_TYPE_E>(type), record.data(), ch, id,
                              document, note)
            != ZVK_OK)
            return std::string();
        if (taken)
            module.WriteTaken(std::move(note));
        return document;
    }
    CParamObj module;
};

template <class T>
T& As(std::vector<unsigned char>& record)
{
    return *reinterpret_cast<T*>(record.data());
}

inline bool Has(const std::string& document, const std::string& text)
{
    return document.find(text) != std::string::npos;
}

inline int Count(const std::string& document, const std::string& text)
{
    int n = 0;
    for (std::size_t at = document.find(text); at != std::string::npos;
         at = document.find(text, at + 1))
        ++n;
    return n;
}

// Whether a reader that keeps to XML takes the document.
inline bool Strict(const std::string& document)
{
    QXmlStreamReader reader(QByteArray::fromStdString(document));
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

inline bool Loads(const std::string& document)
{
    TARVIK::CHXml xml;
    return xml.LoadFromText(document.c_str());
}

// The document with its value texts left out (attribute values, element
// texts) and without its password attributes: what two writes of one
// shape share, quotes, blanks and line breaks included.
inline std::string Skeleton(const std::string& doc)
{
    XmlSpans d;
    if (!d.Parse(doc))
        return "(not a document) " + doc;
    std::vector<std::pair<std::size_t, std::size_t>> cut;
    for (const XmlSpans::Node& n : d.Nodes()) {
        for (const XmlSpans::Attr& a : n.attrs) {
            if (IsSecretAttribute(a.name))
                cut.emplace_back(a.attrBegin, a.attrEnd);
            else
                cut.emplace_back(a.begin, a.begin + a.length);
        }
        if (n.children.empty() && n.contentEnd > n.tagEnd)
            cut.emplace_back(n.tagEnd, n.contentEnd);
    }
    std::sort(cut.begin(), cut.end());
    std::string out;
    std::size_t at = 0;
    for (const auto& c : cut) {
        if (c.first < at)
            continue;
        out += doc.substr(at, c.first - at);
        at = c.second;
    }
    return out + doc.substr(at);
}

}  // namespace keeptest
