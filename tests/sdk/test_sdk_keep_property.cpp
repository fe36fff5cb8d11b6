// Every written type, over replies dressed as cameras dress them, saved
// through the module's SetParam against a camera on 127.0.0.1 that takes
// every write: the untouched save and a chain of saves with edits (one
// value, several, an entry cleared and put back, a long text shortened),
// with reads that fail between them. VANTREL_KEEP_SEEDS sets the number of
// seeds (6 by default).
#include "keep_support.h"
#include "scripted_camera.h"
#include "xmlspans.h"

#include "sdk/paramobj.h"
#include "sdk/params/paramkeep.h"
#include "sdk/params/paramtable.h"
#include "sdk/params/paramtext.h"

#include "core_base/chxml.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace NETSDK;
using namespace keeptest;

namespace {

// The lists whose entries a camera tells apart by attributes; every other
// list is taken by position.
const std::map<std::string, std::vector<std::string>> kKeyed = {
    {"video/venc", {"streamid"}}, {"ipfilter/filter", {"id"}}, {"rtmp/url", {"ch", "streamtype"}}};

bool Identity(std::string_view name)
{
    return name == "ch" || name == "id" || name == "stream" || name == "streamid"
           || name == "profile" || name == "streamtype" || name == "key";
}

// The attributes the protocol sets on every write of the type's element,
// and the slot number a writer gives list entries.
bool ProtocolValue(const std::string& key)
{
    static const char* const protocol[] = {"@ch", "@id", "@stream", "@key"};
    const std::size_t at = key.rfind('@');
    if (at == std::string::npos)
        return false;
    const std::string name = key.substr(at);
    const bool rootLevel = std::count(key.begin(), key.begin() + long(at), '/') == 1;
    if (rootLevel)
        for (const char* p : protocol)
            if (name == p)
                return true;
    return name == "@id";
}

bool Secret(const std::string& key)
{
    const std::size_t at = key.rfind('@');
    return at != std::string::npos && IsSecretAttribute(key.substr(at + 1));
}

// The place of each element of a document: the element names from the
// root with, per step, the entry's key (a keyed list's attributes; for an
// element of the root its identifying attributes, so that the type's
// element given again stands in the same place; else the rank among like
// siblings). Unknown root elements (another type's, a code) count as any
// other.
// written: a request document, whose unkeyed list entries carry their slot
// in "id" (a reader takes a camera's by position: the rank).
std::vector<std::string> Places(const XmlSpans& d, bool written)
{
    std::vector<std::string> path(d.Nodes().size());
    for (std::size_t i = 1; i < d.Nodes().size(); ++i) {
        const XmlSpans::Node& n = d.Nodes()[i];
        const XmlSpans::Node& parent = d.At(n.parent);
        std::string step = std::string(n.name) + "[";
        const auto keyed = kKeyed.find(std::string(parent.name) + "/" + std::string(n.name));
        if (keyed != kKeyed.end()) {
            for (const std::string& k : keyed->second)
                if (const XmlSpans::Attr* a = d.Find(int(i), k))
                    step += std::to_string(paramtext::ToUInt(d.Value(*a))) + ";";
        } else if (n.parent == XmlSpans::kRoot) {
            for (const char* k : {"ch", "id", "stream"})
                if (const XmlSpans::Attr* a = d.Find(int(i), k))
                    step += std::string(k) + "=" + std::to_string(paramtext::ToUInt(d.Value(*a)))
                            + ";";
        } else if (const XmlSpans::Attr* id = written ? d.Find(int(i), "id") : nullptr) {
            step += std::to_string(paramtext::ToUInt(d.Value(*id)));
        } else {
            int rank = 0;
            for (int c : parent.children) {
                if (c == int(i))
                    break;
                rank += d.At(c).name == n.name;
            }
            step += std::to_string(rank);
        }
        path[i] = path[std::size_t(n.parent)] + "/" + step + "]";
    }
    return path;
}

// Every value of a document by its place: its element's place, then
// "@name" or "#text". A value a document gives more than once (the type's
// element given again) is kept once per time, in order.
using Values = std::map<std::string, std::vector<std::string>>;
bool ValuesOf(const std::string& doc, Values& values, bool written = false)
{
    values.clear();
    XmlSpans d;
    if (!d.Parse(doc))
        return false;
    const std::vector<std::string> path = Places(d, written);
    for (std::size_t i = 1; i < d.Nodes().size(); ++i) {
        const XmlSpans::Node& n = d.Nodes()[i];
        for (const XmlSpans::Attr& a : n.attrs)
            values[path[i] + "@" + std::string(a.name)].push_back(d.Raw(a));
        // An element's text is a value; blanks between tags are layout (a
        // reader drops them), also where the element's only child is an
        // entry the write leaves out.
        if (n.children.empty() && !n.selfClosing) {
            const std::string text = d.Content(int(i));
            // An element with an end tag and nothing between (an action
            // link not stated) has the empty text.
            if (text.empty() || text.find_first_not_of(" \t\r\n") != std::string::npos)
                values[path[i] + "#text"].push_back(text);
        }
    }
    return true;
}

// A path without the identifying attributes of its element of the root:
// every element of the type (a reader that takes every one of them, of any
// channel, takes its values from any).
std::string Loose(const std::string& path)
{
    const std::size_t open = path.find('[');
    const std::size_t close = path.find(']');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return path;
    return path.substr(0, open + 1) + path.substr(close);
}

Values LooseValues(const Values& values)
{
    Values loose;
    for (const auto& v : values) {
        auto& all = loose[Loose(v.first)];
        all.insert(all.end(), v.second.begin(), v.second.end());
    }
    return loose;
}

// The one value of a path in a request document ("" when none).
std::string One(const Values& values, const std::string& path)
{
    const auto it = values.find(path);
    return it == values.end() || it->second.empty() ? std::string() : it->second.front();
}

// The declaration of a document (up to its first "?>").
std::string Declaration(const std::string& doc)
{
    const std::size_t end = doc.find("?>");
    return end == std::string::npos ? std::string() : doc.substr(0, end + 2);
}

// A value as a reader of its document takes it: in a document with that
// declaration, its references in another encoding than UTF-8 read as that
// encoding's characters, a text's sections joined.
std::string Decode(const std::string& declaration, const std::string& path,
                   const std::string& raw)
{
    const bool text = path.find('#') != std::string::npos;
    const char quote = raw.find('\'') == std::string::npos ? '\'' : '"';
    std::string doc = declaration + (text ? "<a>" + raw + "</a>"
                                          : std::string("<a v=") + quote + raw + quote + "/>");
    paramtext::DecodeLegacyReferences(doc);
    TARVIK::CHXml xml;
    if (!xml.LoadFromText(doc.c_str()))
        return "(unreadable) " + raw;
    if (!text)
        return xml.GetAttribute("a", "v");
    std::string joined;
    TiXmlElement* a = xml.GetRootElement();
    for (const TiXmlNode* n = a ? a->FirstChild() : nullptr; n && n->ToText(); n = n->NextSibling())
        joined += n->Value();
    return joined;
}

// The text XML carries of a decoded value: without its control characters
// other than tab, line feed and carriage return.
std::string Carried(const std::string& text)
{
    std::string out;
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 || b == '\t' || b == '\n' || b == '\r')
            out += c;
    }
    return out;
}


// A value as a reader that keeps to XML takes it (attribute values
// normalised), or false when that reader does not take it.
bool StrictValue(const std::string& declaration, const std::string& path, const std::string& raw,
                 QString& value)
{
    const bool text = path.find('#') != std::string::npos;
    const char quote = raw.find('\'') == std::string::npos ? '\'' : '"';
    const std::string doc = declaration + (text ? "<a>" + raw + "</a>"
                                                : std::string("<a v=") + quote + raw + quote + "/>");
    QXmlStreamReader reader(QByteArray::fromStdString(doc));
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement) {
            value = text ? reader.readElementText() : reader.attributes().value("v").toString();
            break;
        }
    }
    return !reader.hasError();
}

// The reply with the value at path replaced by text (its first time), or
// "" when the path is no value of it (an element's text only where it has
// no children).
std::string WithValue(const std::string& reply, const std::string& path, const std::string& text)
{
    XmlSpans d;
    if (!d.Parse(reply))
        return std::string();
    const std::vector<std::string> paths = Places(d, false);
    for (std::size_t i = 1; i < d.Nodes().size(); ++i) {
        const XmlSpans::Node& n = d.Nodes()[i];
        for (const XmlSpans::Attr& a : n.attrs)
            if (paths[i] + "@" + std::string(a.name) == path)
                return reply.substr(0, a.begin) + text + reply.substr(a.begin + a.length);
        if (paths[i] + "#text" == path && n.children.empty() && !n.selfClosing)
            return reply.substr(0, n.tagEnd) + text + reply.substr(n.contentEnd);
    }
    return std::string();
}

// Whether the reader takes the value at path: another text there gives
// another record.
bool ReaderTakes(int type, const std::string& reply, const std::string& path,
                 const std::vector<unsigned char>& record)
{
    for (const char* other : {"7", "x", "1234567"}) {
        const std::string changed = WithValue(reply, path, other);
        if (changed.empty())
            return false;
        Camera probe;
        std::vector<unsigned char> r = RecordFor(type);
        if (probe.Read(type, changed, r) == ZVK_OK && r != record)
            return true;
    }
    return false;
}

// The element path of a value's path (without "@name" or "#text").
std::string ElementOf(const std::string& key)
{
    return key.substr(0, key.find_last_of("@#"));
}

// Whether two values stand in one list entry below the type's element (or
// in one element).
bool OneEntry(const std::string& a, const std::string& b)
{
    const std::string ea = ElementOf(a), eb = ElementOf(b);
    if (ea == eb)
        return true;
    // The first step is the type's element, the second an entry of it.
    auto entry = [](const std::string& e) {
        std::size_t at = e.find('/', 1);
        if (at == std::string::npos)
            return std::string();
        at = e.find('/', at + 1);
        return at == std::string::npos ? e : e.substr(0, at);
    };
    const std::string x = entry(ea);
    return !x.empty() && x == entry(eb);
}

// A document as a failure shows it: its long texts cut.
std::string Short(const std::string& doc)
{
    std::string out;
    std::size_t run = 0;
    for (char c : doc) {
        run = c == '\'' || c == '"' || c == '>' ? 0 : run + 1;
        if (run == 200)
            out += "[...]";
        if (run < 200)
            out += c;
    }
    return out;
}

// Whether a write's request comes near its limit, where the camera's
// texts may have given way to the codec's (the longest first).
bool NearLimit(const std::string& document)
{
    return QByteArray::fromStdString(document).toPercentEncoding().size()
           > int(CParamObj::kWriteRequestSize) - 4096;
}

// A text that escapes, and percent-encodes, to several times its length.
std::string LongText(std::size_t n)
{
    std::string text;
    while (text.size() < n)
        text += "x&lt;";
    return text;
}

// How a seed dresses its reply.
struct Dressing
{
    bool dropSecrets = false;   // the camera sends no password
    std::size_t longText = 0;   // values this long (0: none)
    int longTexts = 1;          // how many
    bool repeats = false;       // the type's element again, another channel's
    int texts = 0;              // percent of values that are GBK and other texts
};

class Dresser
{
public:
    Dresser(std::mt19937& rng, const Dressing& dressing) : m_rng(rng), m_dressing(dressing) {}

    // The codec's document as a camera might send it: unknown attributes
    // and elements before, between and after known ones, double quotes,
    // element texts as CDATA, values no field holds, texts longer than
    // their fields, GBK texts with references and "&", keyed lists in
    // another order, list entries numbered the camera's own way, empty
    // action links, the type's element again (with values empty, missing
    // or spelled as the codec spells them) and another channel's, and as
    // the dressing says, no password and a long text.
    std::string Dress(const std::string& doc)
    {
        if (!m_d.Parse(doc))
            return std::string();
        m_gbk = doc.find("encoding=\"GBK\"") != std::string::npos;
        m_long = m_dressing.longText > 0 ? m_dressing.longTexts : 0;
        std::string out = doc.substr(0, m_d.At(XmlSpans::kRoot).open);
        Element(XmlSpans::kRoot, 0, out);
        out += doc.substr(m_d.At(XmlSpans::kRoot).end);
        return out;
    }

    bool Repeated() const { return m_repeated; }

private:
    bool Chance(int percent) { return int(m_rng() % 100) < percent; }

    std::string Unknown()
    {
        static const char* const texts[] = {"a&amp;b", "\xD6\xD0\xCE\xC4", "\xE4\xB8\xAD\xE6\x96\x87",
                                            "1 2", "&#10;x", ""};
        return texts[m_rng() % 6];
    }

    // A text of a camera's: GBK (ending in a byte that leads a UTF-8
    // character where the document is GBK), references, "&" after a byte
    // that leads one, line breaks, a control character.
    std::string Text()
    {
        static const char* const texts[] = {
            "\xC4\xE3\xBA\xC3", "&#20320;&#22909;", "\xE3&amp;x", "a&#10;b&#9;c", "a&amp;b&lt;c",
            "\xD6\xD0&#x4E2D;z", "x\x01y", "&#233;t&#233;"};
        std::string t = texts[m_rng() % 8];
        if (!m_gbk && t == "\xC4\xE3\xBA\xC3")
            t += "z";
        return t;
    }

    std::string UnknownElement()
    {
        const int k = int(m_rng() % 1000);
        if (Chance(50))
            return "<unknown" + std::to_string(k) + " v='" + Unknown() + "'/>";
        return "<unknown" + std::to_string(k) + ">" + Unknown() + "<inner z='1'/></unknown"
               + std::to_string(k) + ">";
    }

    // A value of the element as a camera spells it.
    std::string Value(const XmlSpans::Attr& a, int depth, bool keyedEntry)
    {
        std::string raw = m_d.Raw(a);
        if (Identity(a.name) || IsSecretAttribute(a.name)) {
            if (depth > 1 && !keyedEntry && a.name == "id" && m_renumber)
                raw = std::to_string(std::strtoul(raw.c_str(), nullptr, 10) + 1);
            return raw;
        }
        if (m_long > 0 && depth == 1) {
            --m_long;
            return LongText(m_dressing.longText);
        }
        if (Chance(depth == 1 ? 15 : 8)) {
            static const char* const hostile[] = {"99999999999", "-1", "08", "0x10", "abc",
                                                  "999.1.1.1", "010"};
            return hostile[m_rng() % 7];
        }
        if (Chance(m_dressing.texts))
            return Text();
        return raw;
    }

    void Attributes(int i, int depth, std::string& out)
    {
        const XmlSpans::Node& n = m_d.At(i);
        const std::string parent = n.parent >= 0 ? std::string(m_d.At(n.parent).name) : std::string();
        const bool keyedEntry = kKeyed.count(parent + "/" + std::string(n.name)) > 0;
        int extras = int(m_rng() % 50);
        for (const XmlSpans::Attr& a : n.attrs) {
            if (m_dressing.dropSecrets && IsSecretAttribute(a.name))
                continue;
            const std::string raw = Value(a, depth, keyedEntry);
            const char quote = Chance(20) && raw.find('"') == std::string::npos ? '"' : '\'';
            out += " " + std::string(a.name) + "=" + quote + raw + quote;
            if (Chance(10))
                out += " extra" + std::to_string(extras++) + "='" + Unknown() + "'";
        }
        if (depth > 0 && Chance(20))
            out += " unk='" + Unknown() + "'";
    }

    // The content of an element without children.
    void Content(int i, int depth, std::string& out)
    {
        const XmlSpans::Node& n = m_d.At(i);
        std::string content = m_d.Content(i);
        if (n.name == "action") {
            if (Chance(15))
                content.clear();   // a link the camera does not state
        } else if (!content.empty() && n.name != "block" && Chance(m_dressing.texts)) {
            content = Chance(50) ? Text() : std::string(100, 't');
        }
        if (!content.empty() && content.find('<') == std::string::npos && Chance(30))
            out += "<![CDATA[" + XmlSpans::Decode(content) + "]]>";
        else
            out += content;
        if (content.empty() && depth <= 1 && Chance(50))
            out += UnknownElement();
    }

    // The type's element again after itself: each value empty, missing or
    // spelled as the codec writes it; or another channel's element.
    void Repeat(int i, std::string& out)
    {
        const XmlSpans::Node& n = m_d.At(i);
        const bool other = m_d.Find(i, "ch") && Chance(50);
        out += "\n<" + std::string(n.name);
        for (const XmlSpans::Attr& a : n.attrs) {
            if (a.name == "ch" && other) {
                out += " ch='1'";
                continue;
            }
            if (Identity(a.name) || IsSecretAttribute(a.name)) {
                out += " " + std::string(a.name) + "='" + m_d.Raw(a) + "'";
                continue;
            }
            const int pick = int(m_rng() % 3);
            if (other)
                out += " " + std::string(a.name) + "='" + std::to_string(m_rng() % 50) + "'";
            else if (pick == 0)
                out += " " + std::string(a.name) + "=''";
            else if (pick == 1)
                out += " " + std::string(a.name) + "='" + m_d.Raw(a) + "'";
        }
        out += "/>";
        m_repeated = m_repeated || !other;
    }

    void Children(int i, int depth, std::string& out)
    {
        const XmlSpans::Node& n = m_d.At(i);
        const std::string name(n.name);
        // Keyed lists in reverse order, now and then.
        std::vector<int> order = n.children;
        if (Chance(50)) {
            for (auto& keyed : kKeyed) {
                if (keyed.first.compare(0, name.size() + 1, name + "/") != 0)
                    continue;
                const std::string child = keyed.first.substr(name.size() + 1);
                std::vector<std::size_t> at;
                for (std::size_t k = 0; k < order.size(); ++k)
                    if (m_d.At(order[k]).name == child)
                        at.push_back(k);
                for (std::size_t k = 0; k < at.size() / 2; ++k)
                    std::swap(order[at[k]], order[at[at.size() - 1 - k]]);
            }
        }
        const bool renumber = m_renumber;
        m_renumber = Chance(40);
        out += "\n";
        for (int c : order) {
            if (Chance(15))
                out += UnknownElement() + "\n";
            Element(c, depth + 1, out);
            out += "\n";
        }
        if (Chance(15))
            out += UnknownElement() + "\n";
        // Entries beyond the record's room: the last of a list read by
        // position again (a list named by "ch" or a key takes the last of
        // one number, which the places here do not follow).
        const XmlSpans::Node& last = m_d.At(order.back());
        if (order.size() >= 2 && last.name == m_d.At(order[order.size() - 2]).name
            && !m_d.Find(order.back(), "ch") && !kKeyed.count(name + "/" + std::string(last.name))
            && Chance(30)) {
            for (int extra = 1 + int(m_rng() % 3); extra > 0; --extra) {
                Element(order.back(), depth + 1, out);
                out += "\n";
            }
        }
        m_renumber = renumber;
    }

    void Element(int i, int depth, std::string& out)
    {
        const XmlSpans::Node& n = m_d.At(i);
        out += "<" + std::string(n.name);
        Attributes(i, depth, out);
        if (n.selfClosing && !(depth <= 1 && Chance(20))) {
            out += "/>";
        } else {
            out += ">";
            if (n.children.empty())
                Content(i, depth, out);
            else
                Children(i, depth, out);
            out += "</" + std::string(n.name) + ">";
        }
        if (depth == 1 && m_dressing.repeats && Chance(50))
            Repeat(i, out);
    }

    std::mt19937& m_rng;
    Dressing m_dressing;
    XmlSpans m_d;
    bool m_gbk = false;
    int m_long = 0;   // long texts still to put
    bool m_renumber = false;
    bool m_repeated = false;
};

std::vector<unsigned char> RandomRecord(std::mt19937& rng, std::size_t size, int mode)
{
    std::vector<unsigned char> r(size, 0);
    for (auto& b : r) {
        switch (mode) {
        case 0: b = static_cast<unsigned char>(rng()); break;                      // random
        case 1: b = rng() % 10 == 0 ? static_cast<unsigned char>(rng() % 8) : 0; break;  // mostly zero
        default: b = rng() % 4 == 0 ? 0 : static_cast<unsigned char>(0x20 + rng() % 0x5F); break;
        }
    }
    return r;
}

int Seeds()
{
    const char* env = std::getenv("VANTREL_KEEP_SEEDS");
    return env ? std::max(1, std::atoi(env)) : 6;
}

Dressing DressingOf(int seed, std::mt19937& rng)
{
    Dressing d;
    switch (seed % 4) {
    case 0:   // a long text over the transport's limit with the camera's texts
        d.longText = 11800 + rng() % 400;
        d.dropSecrets = true;
        break;
    case 1:   // a long text over any request's limit, or two that fit alone
        if (rng() % 2 == 0) {
            d.longText = 16000 + rng() % 400;
        } else {
            d.longText = 6000 + rng() % 400;
            d.longTexts = 2;
        }
        d.texts = 20;
        break;
    case 2:
        d.repeats = true;
        d.texts = 30;
        break;
    default:
        d.texts = 40;
        d.dropSecrets = true;
        d.repeats = true;
        break;
    }
    return d;
}

// One camera of the property test: it answers reads with the reply, or
// with a code alone while failing; it takes every write.
class PropertyCamera
{
public:
    PropertyCamera()
    {
        m_camera.answer([this](const std::string& t) {
            if (t.find("&auth=") < t.find("&data="))
                return std::string(sdktest::kDecl) + "<root><code>0</code></root>";
            return failing ? std::string(sdktest::kDecl) + "<root><code>-2</code></root>" : reply;
        });
        opened = m_module.OpenModule("127.0.0.1", m_camera.port(), "admin", "admin123", nullptr)
                 == ZVK_OK;
    }
    ~PropertyCamera() { m_module.CloseModule(); }

    ZVK_RESULT Read(const ConfigTypeEntry& e, std::vector<unsigned char>& record)
    {
        return m_module.GetParam(static_cast<_ZVK_CONFIG_TYPE_E>(e.type), record.data(), 0, 0);
    }

    // The document a save of the record (the entry at channel) sent.
    std::string Save(const ConfigTypeEntry& e, const unsigned char* record, unsigned long channel,
                     ZVK_RESULT& result)
    {
        m_camera.clear();
        std::vector<unsigned char> copy(record, record + e.writeSize);
        result = m_module.SetParam(static_cast<_ZVK_CONFIG_TYPE_E>(e.type), copy.data(), channel,
                                   0);
        const std::vector<std::string> sent = m_camera.targets();
        return sent.empty() ? std::string() : sdktest::WrittenDocument(sent.back());
    }

    std::string reply;
    bool failing = false;
    bool opened = false;

private:
    sdktest::ScriptedCamera m_camera;
    CParamObj m_module;
};

// What the checks of one type and seed count.
struct Counts
{
    int untouched = 0, camera = 0, saves = 0, roundTrips = 0, failedReads = 0, longTexts = 0;
};

// A save of one type: its record and the document it sent.
struct Saved
{
    std::vector<unsigned char> record;
    std::string document;
    Values values;    // of the document
    Values written;   // of the codec's own write of the record
    bool taken = false;
};

class TypeRun
{
public:
    TypeRun(const ConfigTypeEntry& e, PropertyCamera& cam, Counts& counts)
        : m_e(e), m_cam(cam), m_counts(counts)
    {
    }

    // The entry a write of the type sends: the record it takes and the
    // channel it goes at.
    const unsigned char* Written(const std::vector<unsigned char>& r) const
    {
        return r.data() + m_entry * m_e.writeSize;
    }

    void Run(int seed)
    {
        std::mt19937 rng(unsigned(seed * 7919 + m_e.type));
        const std::vector<unsigned char> source = RandomRecord(rng, m_e.recordSize, seed % 3);
        m_entry = m_e.recordSize == m_e.writeSize ? 0 : rng() % (m_e.recordSize / m_e.writeSize);
        const std::string codecDoc =
            CodecWrite(m_e.type, source.data() + m_entry * m_e.writeSize, m_entry, 0);
        if (codecDoc.empty())
            return;
        const Dressing dressing = DressingOf(seed, rng);
        Dresser dresser(rng, dressing);
        m_reply = dresser.Dress(codecDoc);
        SCOPED_TRACE(std::string(m_e.codec) + " seed " + std::to_string(seed) + "\nreply: "
                     + Short(m_reply));
        ASSERT_FALSE(m_reply.empty());
        if (!Loads(m_reply) || m_reply.size() >= CParamObj::kReadReplySize - 512)
            return;   // a dressing no reader takes is no camera's reply
        m_cam.reply = m_reply;
        m_cam.failing = false;
        std::vector<unsigned char> r0 = RecordFor(m_e.type);
        if (m_cam.Read(m_e, r0) != ZVK_OK)
            return;
        m_r0 = r0;
        ValuesOf(CodecWrite(m_e.type, Written(r0), m_entry, 0), m_written0, true);
        m_counts.longTexts += dressing.longText > 0;
        ASSERT_TRUE(ValuesOf(m_reply, m_replyValues));
        Saved first;
        ASSERT_NO_FATAL_FAILURE(Save(r0, first));
        if (!first.taken)
            return;
        ASSERT_NO_FATAL_FAILURE(Untouched(first, dresser.Repeated()));
        // A chain of saves, each taken, with reads that fail between them.
        Saved previous = first;
        std::vector<unsigned char> r = r0;
        for (int k = 0; k < 5; ++k) {
            Edit(rng, r);
            if (rng() % 3 == 0) {
                m_cam.failing = true;
                std::vector<unsigned char> scratch = r;
                EXPECT_NE(m_cam.Read(m_e, scratch), ZVK_OK);
                m_cam.failing = false;
                ++m_counts.failedReads;
            }
            Saved next;
            ASSERT_NO_FATAL_FAILURE(Save(r, next));
            if (!next.taken)
                continue;
            ASSERT_NO_FATAL_FAILURE(After(previous, next));
            previous = std::move(next);
        }
    }

private:
    // An edit of the record: a few bytes, a span cleared (an entry taken
    // out), every edit put back, a long text shortened, or none.
    void Edit(std::mt19937& rng, std::vector<unsigned char>& r)
    {
        unsigned char* w = r.data() + m_entry * m_e.writeSize;
        const std::size_t size = m_e.writeSize;
        switch (rng() % 5) {
        case 0: {
            const int times = 1 + int(rng() % 3);
            for (int n = 0; n < times; ++n) {
                const std::size_t at = rng() % size;
                const std::size_t len = 1 + rng() % 4;
                for (std::size_t b = at; b < at + len && b < size; ++b)
                    w[b] = static_cast<unsigned char>(rng());
            }
            break;
        }
        case 1: {
            const std::size_t at = rng() % size;
            const std::size_t len = 4 + rng() % 29;
            std::memset(w + at, 0, std::min(len, size - at));
            break;
        }
        case 2:
            r = m_r0;
            break;
        case 3: {
            static const char long4[] = "x<x<";
            const auto at = std::search(w, w + size, long4, long4 + 4);
            if (at != w + size) {
                at[0] = 'v';
                at[1] = '\0';
            }
            break;
        }
        default:
            break;
        }
    }

    // Saves r; saved.taken false when the record's own write is too long
    // for a request (a schedule of every segment), which is refused as it
    // stands.
    void Save(const std::vector<unsigned char>& r, Saved& saved)
    {
        saved.record = r;
        ZVK_RESULT result = ZVK_OK;
        saved.document = m_cam.Save(m_e, Written(r), m_entry, result);
        const std::string own = CodecWrite(m_e.type, Written(r), m_entry, 0);
        if (CParamObj::WriteTarget(m_e.type, own, sdktest::kAuthId).empty()) {
            saved.taken = false;
            EXPECT_TRUE(result == ZVK_OK || saved.document.empty());
            if (result != ZVK_OK)
                return;
        }
        // The user's save is never refused for what the camera sent.
        ASSERT_EQ(result, ZVK_OK) << Short(saved.document);
        saved.taken = true;
        ASSERT_TRUE(Loads(saved.document)) << Short(saved.document);
        // The codec's document: its elements, attributes, order, quotes and
        // blanks.
        ASSERT_EQ(Skeleton(saved.document), Skeleton(own))
            << "sent: " << Short(saved.document) << "\ncodec: " << Short(own);
        ASSERT_TRUE(ValuesOf(saved.document, saved.values, true));
        ASSERT_TRUE(ValuesOf(own, saved.written, true));
        ++m_counts.saves;
        // A password the camera did not send and nobody typed never goes.
        for (const auto& v : saved.written)
            if (Secret(v.first) && v.second.front() != One(m_written0, v.first))
                m_typed.insert(v.first);
        for (const auto& v : saved.values) {
            if (!Secret(v.first))
                continue;
            const auto sent = m_replyValues.find(v.first);
            const bool cameraSent = sent != m_replyValues.end() && !sent->second.empty()
                                    && !sent->second.front().empty();
            EXPECT_TRUE(cameraSent || m_typed.count(v.first)) << v.first << "\n" << Short(saved.document);
        }
        // What a reader that keeps to XML takes of the reply and of the
        // record's own write, it takes of the write.
        if (Strict(Carried(m_reply)) && Strict(Carried(own)))
            EXPECT_TRUE(Strict(saved.document)) << Short(saved.document);
    }

    // The untouched save: each value is the codec's text, or the camera's
    // where the reader took it; where the reader took a text the codec
    // writes otherwise, the camera's goes; read back, it gives the record.
    void Untouched(const Saved& s, bool repeated)
    {
        const std::string replyDecl = Declaration(m_reply);
        const std::string sentDecl = Declaration(s.document);
        for (const auto& v : s.values) {
            const std::string sent = v.second.front();
            if (sent == One(s.written, v.first) || ProtocolValue(v.first) || Secret(v.first))
                continue;
            const Values loose = LooseValues(m_replyValues);
            const auto r = loose.find(Loose(v.first));
            bool camera = false;
            const std::string mine = Decode(sentDecl, v.first, sent);
            QString strictMine, strictCamera;
            const bool strict = StrictValue(sentDecl, v.first, sent, strictMine);
            for (const std::string& raw : r != loose.end() ? r->second
                                                           : std::vector<std::string>()) {
                // The camera's text as its reader takes it, and as a reader
                // that keeps to XML does where it takes both.
                camera = camera
                         || (Carried(Decode(replyDecl, v.first, raw)) == mine
                             && !(strict && StrictValue(replyDecl, v.first, raw, strictCamera)
                                  && strictCamera != strictMine));
            }
            EXPECT_TRUE(camera) << v.first << " sent as " << Short(sent) << "\n" << Short(s.document);
        }
        if (!repeated) {
            for (const auto& v : m_replyValues) {
                const auto w = s.written.find(v.first);
                // A text the request's limit made give way is the codec's.
                if (w == s.written.end() || ProtocolValue(v.first) || Secret(v.first)
                    || v.second.size() != 1 || v.second.front().size() > 2048)
                    continue;
                const std::string camera = Carried(Decode(replyDecl, v.first, v.second.front()));
                if (Decode(sentDecl, v.first, w->second.front()) == camera
                    || !ReaderTakes(m_e.type, m_reply, v.first, m_r0)
                    || (NearLimit(s.document) && One(s.values, v.first) == w->second.front()))
                    continue;
                EXPECT_EQ(Decode(sentDecl, v.first, One(s.values, v.first)), camera)
                    << v.first << "\n" << Short(s.document);
                ++m_counts.camera;
            }
        }
        // A number the reader takes reads the same with a leading zero:
        // numbers are decimal. Of the values of the type's element that the
        // codec writes back as the camera spelled them, three: with a zero
        // before, the codec writes the same again (a number) or the text
        // with the zero (a text).
        Values own;
        ValuesOf(CodecWrite(m_e.type, Written(m_r0), m_entry, 0), own, true);
        int numbers = 0;
        for (const auto& v : m_replyValues) {
            const std::string& raw = v.second.front();
            if (numbers == 3)
                break;
            if (v.second.size() != 1 || ProtocolValue(v.first) || Secret(v.first)
                || std::count(v.first.begin(), v.first.end(), '/') != 1 || raw.size() < 2
                || raw.size() > 9 || raw.find_first_not_of("0123456789") != std::string::npos
                || raw[0] == '0' || One(own, v.first) != raw)
                continue;
            const std::string zero = WithValue(m_reply, v.first, "0" + raw);
            Camera probe;
            std::vector<unsigned char> r = RecordFor(m_e.type);
            if (zero.empty() || probe.Read(m_e.type, zero, r, m_entry, 0) != ZVK_OK)
                continue;
            Values again;
            ValuesOf(CodecWrite(m_e.type, Written(r), m_entry, 0), again, true);
            const std::string written = One(again, v.first);
            EXPECT_TRUE(written == raw || written == "0" + raw)
                << v.first << ": 0" << raw << " written again as " << written;
            ++numbers;
        }
        // Taken, the camera holds what it held: its write read back gives
        // the record (the values a write carries).
        Camera back;
        std::vector<unsigned char> again = RecordFor(m_e.type);
        if (back.Read(m_e.type, s.document, again, m_entry, 0) == ZVK_OK) {
            Values before, after;
            ValuesOf(CodecWrite(m_e.type, Written(m_r0), m_entry, 0), before, true);
            ValuesOf(CodecWrite(m_e.type, again.data() + (m_e.recordSize == m_e.writeSize
                                                               ? 0
                                                               : m_entry * m_e.writeSize),
                                m_entry, 0),
                     after, true);
            for (const auto& b : before) {
                const auto a = after.find(b.first);
                // The segments a write carries are those switched on, each
                // with its slot, while a reader takes them by position.
                if (a == after.end() || Secret(b.first) || ProtocolValue(b.first)
                    || b.first.find("/segment[") != std::string::npos)
                    continue;
                EXPECT_EQ(a->second, b.second) << b.first << "\nsent: " << Short(s.document);
            }
            ++m_counts.roundTrips;
        }
        ++m_counts.untouched;
    }

    // A save after a taken one: a value the caller left since is what the
    // camera holds (what the last save sent of it), or the codec's text in
    // an entry with an edit; a value the last save did not carry (an entry
    // it left out) goes as the codec writes it; the caller's goes as the
    // codec writes it.
    void After(const Saved& a, const Saved& b)
    {
        std::set<std::string> changed;
        for (const auto& v : b.written)
            if (One(a.written, v.first) != v.second.front())
                changed.insert(v.first);
        for (const auto& v : b.values) {
            if (ProtocolValue(v.first) || Secret(v.first))
                continue;
            const std::string sent = v.second.front();
            const std::string own = One(b.written, v.first);
            if (changed.count(v.first)) {
                EXPECT_EQ(sent, own) << v.first << " (edited)\nA: " << Short(a.document)
                                     << "\nB: " << Short(b.document);
                continue;
            }
            const auto before = a.values.find(v.first);
            if (before == a.values.end()) {
                EXPECT_EQ(sent, own) << v.first << " (not in the last save)\nA: "
                                     << Short(a.document) << "\nB: " << Short(b.document);
                continue;
            }
            // Near the request's limit a camera's text may give way.
            if (sent == before->second.front() || (NearLimit(b.document) && sent == own))
                continue;
            bool near = false;
            for (const std::string& c : changed)
                near = near || OneEntry(c, v.first);
            EXPECT_TRUE(near && sent == own)
                << v.first << " changed from " << before->second.front() << " to " << sent
                << " with no edit beside it\nA: " << a.document << "\nB: " << b.document;
        }
    }

    const ConfigTypeEntry& m_e;
    PropertyCamera& m_cam;
    Counts& m_counts;
    std::size_t m_entry = 0;
    std::string m_reply;
    Values m_replyValues;
    std::vector<unsigned char> m_r0;
    Values m_written0;                 // the codec's write of the record read
    std::set<std::string> m_typed;     // passwords the caller changed
};

}  // namespace

// For every type a read keeps the camera's texts of: the untouched save is
// the codec's document with the camera's texts where its reader took them,
// and the camera holds what it held once it takes it; a chain of saves
// with edits (reads that fail between them) changes on the camera what the
// user changed alone; no save sends a password nobody typed or is refused
// for what the camera sent; what a reader that keeps to XML takes of the
// reply, it takes of every save.
TEST(KeptValueProperty, EveryWrittenTypeIsTheCodecsDocumentWithTheCamerasTexts)
{
    std::size_t count = 0;
    const ConfigTypeEntry* entries = ConfigTypeEntries(count);
    PropertyCamera cam;
    ASSERT_TRUE(cam.opened);
    Counts counts;
    int types = 0;
    for (std::size_t t = 0; t < count; ++t) {
        const ConfigTypeEntry& e = entries[t];
        if (!e.writePath || !e.readPath || e.keep == KeepTexts::NOKEEP)
            continue;
        ++types;
        for (int seed = 0; seed < Seeds(); ++seed) {
            TypeRun run(e, cam, counts);
            run.Run(seed);
        }
    }
    std::printf("%d written types, %d untouched saves (%d camera texts checked, %d read back), "
                "%d saves, %d failed reads, %d long texts\n",
                types, counts.untouched, counts.camera, counts.roundTrips, counts.saves,
                counts.failedReads, counts.longTexts);
    EXPECT_GT(types, 45);
    EXPECT_GT(counts.untouched, types * Seeds() / 2);
    EXPECT_GT(counts.saves, counts.untouched * 4);
    EXPECT_GT(counts.camera, counts.untouched);
    EXPECT_GT(counts.failedReads, counts.untouched);
    EXPECT_GT(counts.longTexts, types * Seeds() / 4);
}
