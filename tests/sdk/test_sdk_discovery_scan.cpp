// The flat scanner of discovery replies against the XML reader: for every
// body, reading it with ParseDeviceInfoText (flat scanner, XML reader for the
// rest) gives the same result and the same record as reading it the way
// replies were always read (as UTF-8, then through the whole XML tree). The
// bodies are the fuzz seeds, the simulator's reply shape and many generated
// variants around the shapes the scanner accepts, mutated byte by byte.
#include "packet_reference.h"

#include "sdk/discoverypacket.h"
#include "sdk/sdksettings.h"
#include "sdk/zvknet.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace NETSDK;

namespace {

// Each body is read by ParseDeviceInfoText and by referenceRead, and compare() asks for the same
// return value and identical record bytes; it also reports whether the flat scanner could take the
// body. Bodies come from a fixed reply, corpus seeds with random byte changes, a seeded generator
// and a table of hand-written shapes. Counts of flat and tree readings guard against a run that
// exercises only one reader. The last tests check the receive buffer size and the logging of
// unreadable replies, which remembers senders between calls.
const PacketKeys kKeys{kDefaultTagKey, kDefaultBodyKeyKey};

// The reading every reply had before the scanner: the text up to its first
// zero, read as UTF-8, through the XML tree.
bool referenceRead(const std::string& body, _ZVK_EVENT_DEVICE_INFO_EX* rec)
{
    // c_str() ends the text at its first zero. The trip through QString replaces malformed UTF-8,
    // so a lone FF byte becomes EF BF BD before the tree sees it, and the reader under test has to
    // match that.
    const QByteArray text = QString::fromUtf8(body.c_str()).toUtf8();
    return ParseDeviceInfoXml(text.constData(), rec);
}

struct Outcome
{
    bool same = true;
    bool flat = false;  // the scanner read it
};

// Both readings of body into records filled with the same garbage first.
Outcome compare(const std::string& body)
{
    Outcome o;
    _ZVK_EVENT_DEVICE_INFO_EX ours, theirs;
    // Both records start as 0x5A, so bytes that neither reader touches compare equal and a byte
    // set by only one normally shows as a difference, even when both readings fail.
    std::memset(&ours, 0x5A, sizeof ours);
    std::memset(&theirs, 0x5A, sizeof theirs);
    // The full size is passed, zeros included, while the reference stops at the first zero, so
    // "\0tail" after an element must be ignored here too.
    const bool a = ParseDeviceInfoText(body.data(), body.size(), &ours);
    const bool b = referenceRead(body, &theirs);
    o.same = a == b && std::memcmp(&ours, &theirs, sizeof ours) == 0;

    // Asks the scanner directly, on the converted text, because the result of ParseDeviceInfoText
    // does not tell which reader was used.
    const QByteArray text = QString::fromUtf8(body.c_str()).toUtf8();
    _ZVK_EVENT_DEVICE_INFO_EX scratch;
    o.flat = ScanFlatDeviceInfo(text.constData(), std::size_t(text.size()), &scratch);
    return o;
}

std::string printable(const std::string& s)
{
    std::string out;
    for (unsigned char c : s) {
        // The backslash is escaped as well, so a printed \x0A can only mean a line feed byte and a
        // failing body can be rebuilt from the log.
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out.push_back(char(c));
        } else {
            char b[8];
            std::snprintf(b, sizeof b, "\\x%02X", c);
            out += b;
        }
    }
    return out;
}

// The seeds of the discovery fuzz target, next to this source.
std::vector<std::vector<std::uint8_t>> corpus()
{
#ifdef VANTREL_SOURCE_DIR
    // Wherever the test runs from (the source path in __FILE__ may be
    // relative to the build folder).
    const QDir dir(QStringLiteral(VANTREL_SOURCE_DIR "/fuzz/corpus/fuzz_sdk_discovery"));
#else
    const QFileInfo self(QString::fromUtf8(__FILE__));
    const QDir dir(self.absolutePath() + QStringLiteral("/../../fuzz/corpus/fuzz_sdk_discovery"));
#endif
    std::vector<std::vector<std::uint8_t>> out;
    // QDir sorts by name unless told otherwise, so the seeds keep their order and the fixed random
    // seed of the corpus test gives the same variants in each run.
    for (const QString& name : dir.entryList(QDir::Files)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray data = f.readAll();
        out.emplace_back(data.begin(), data.end());
    }
    return out;
}

// The body of a datagram, decoded independently of the SDK (empty when the
// heads do not describe a body).
std::string bodyOf(const std::vector<std::uint8_t>& d)
{
    // Must come first: it keeps the fixed offsets below in range and size() - 108 from wrapping.
    if (d.size() < 108)
        return std::string();
    // The length is big-endian: 00 00 01 2C gives 300.
    const std::uint32_t length = (std::uint32_t(d[104]) << 24) | (std::uint32_t(d[105]) << 16)
                                 | (std::uint32_t(d[106]) << 8) | d[107];
    if (length == 0 || length > d.size() - 108)
        return std::string();
    std::vector<std::uint8_t> body(d.begin() + 108, d.begin() + 108 + length);
    // With 3 in this byte the body is coded under a key carried in the datagram: bytes 68 to 71
    // are decoded into the key, which then decodes the body. RC4 is its own inverse, so one
    // function serves both steps.
    if (d[12] == 3) {
        const std::vector<std::uint8_t> coded(d.begin() + 68, d.begin() + 72);
        const std::vector<std::uint8_t> key = ref::rc4(kDefaultBodyKeyKey, coded);
        std::string keyText(key.begin(), key.end());
        // Cuts the key at its first zero: 41 42 00 43 becomes "AB". If the first byte is zero
        // nothing is left, and the datagram counts as having no body.
        keyText = keyText.c_str();
        if (keyText.empty())
            return std::string();
        body = ref::rc4(keyText, body);
    }
    return std::string(body.begin(), body.end());
}

// ---------------------------------------------------------------------------
// Generated bodies

class BodyGenerator
{
public:
    // The generator's state runs on from body to body, so a single case is reproduced only by
    // generating those before it with the same seed.
    explicit BodyGenerator(unsigned seed) : m_rng(seed) {}

    // Half the bodies stay close to a camera's reply (each oddity rare), the
    // other half mix every oddity freely.
    std::string Next()
    {
        // Drawn once per body, before anything else, because each later odd() reads it. At 40 the
        // many draws within a body usually leave several oddities in it.
        m_noise = chance(50) ? 1 : 40;
        std::string s = odd() ? pick({"\xEF\xBB\xBF", "\n", " \t", "<!-- c -->", "x"}) : "";
        s += odd() ? declaration() : pick({"", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                                           "<?xml version=\"1.0\" encoding=\"UTF-8\" "
                                           "standalone=\"yes\" ?> "});
        s += space();
        s += element();
        // The explicit length keeps the zero at the start of "\0tail"; a plain literal would
        // become an empty string. Repeated entries are weights: the usual tail is empty in two
        // picks of five.
        s += odd() ? pick({"<x/>", "junk", "<!-- c -->", std::string("\0tail", 5), "</r>"})
                   : pick({"", "", " ", "\n", "\t \n"});
        if (odd())
            mutate(s);
        return s;
    }

private:
    bool chance(int percent) { return int(m_rng() % 100) < percent; }
    bool odd() { return chance(m_noise); }
    // n must be above zero, or the remainder divides by zero. So pick() needs a non-empty list,
    // and mutate() stops once its string is empty.
    int number(int n) { return int(m_rng() % unsigned(n)); }
    std::string pick(const std::vector<std::string>& v) { return v[std::size_t(number(int(v.size())))]; }

    std::string space()
    {
        // The usual list includes vertical tab and form feed, which XML does not count as white
        // space, so the readers have to agree on them as well as on ordinary gaps.
        if (odd())
            return pick({"\r\n", " \r ", "\xC2\xA0", "\x1C"});
        return pick({"", "", " ", " ", "  ", "\t", "\n", "\v", "\f"});
    }

    std::string declaration()
    {
        return pick({"", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?> ",
                     "<?xml version='1.0'?>", "<?xml version = \"1.0\"encoding=\"GB2312\"?>",
                     "<?xml?>", "<?XML version=\"1.0\"?>", "<?xml foo=\"1\"?>",
                     "<?xmlversion=\"1.0\"?>", "<?xml version=\"1.0\" ",
                     "<?xml version=\"1>0\"?>", "<?xml encoding=\"ISO-8859-1\"?>",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- c -->",
                     "<?xml Version=\"1.0\"?>"});
    }

    std::string name()
    {
        static const std::vector<std::string> known = {
            "MacAddress", "OriginMacAddress", "DeviceName", "DeviceId", "DeviceIp", "Submask",
            "Gateway", "DNS1", "DNS2", "SN", "MachineType", "SoftwareVer", "MachineInfo",
            "PtzTypeName", "DHCP1", "DHCP2", "Port", "UpdatePort", "HttpPort", "DeviceType",
            "RunningTime", "AFVer", "FactoryFlag", "AllSubNetOnvif", "ChannelNum", "InnerVideoIn",
            "FaceType", "ExternalType", "IsStitchMode", "Nic"};
        if (!odd()) {
            // Each known name once, in a shuffled order.
            if (m_names.empty()) {
                // Refilled when used up. There are 30 names and an element can have up to 35
                // attributes, so a long one may start a second round and repeat names even without
                // any oddity.
                m_names = known;
                // How std::shuffle draws from the generator is left to the library, so the same
                // seed can give other bodies with another standard library.
                std::shuffle(m_names.begin(), m_names.end(), m_rng);
            }
            const std::string n = m_names.back();
            m_names.pop_back();
            return n;
        }
        return pick({"Foo", "_x", "a.b:c-d", "1bad", "", "Mac Address", "\xC3\xA9name", "macaddress",
                     "x\x7F"});
    }

    std::string value(const std::string& attribute)
    {
        std::string v;
        if (chance(60)) {
            // Values that suit the field, with edges among them: 0x1E240 is 123456, 4294967297 is
            // 2^32 + 1, and 65616 is 65536 + 80, which cut to 16 bits is 80. The strings of 40 and
            // 300 characters press on the size of the text fields.
            if (attribute.find("Mac") != std::string::npos)
                v = pick({"00:1A:2B:3C:4D:5E", "02-00-00-00-00-09", "00:11:22:33:44", "zz",
                          "00:00:00:00:00:00", "0:1:2:3:4:5"});
            else if (attribute == "RunningTime")
                v = pick({"123456", "0x1E240", "0777", "4294967297", "-5", "abc"});
            else
                v = pick({"1", "0", "-1", "65616", "12abc", "198.18.1.7", "Camera 7",
                          "V1.0.4.3-build:20250707000000", std::string(40, 'n'),
                          std::string(300, 'a'), ""});
        }
        const int extra = odd() ? number(6) : (chance(30) ? 1 : 0);
        // The plain list has no quotes, angle brackets, ampersands or carriage returns, but still
        // holds control bytes, multi-byte characters and a stray FF. The other list adds these,
        // with whole and broken entities and malformed sequences such as a lone C3.
        const bool plain = !odd();
        for (int i = 0; i < extra; ++i)
            v += plain ? pick({"a", "Z", "9", " ", "/", "=", "?", "\t", "\x01", "\x7F",
                               "\xC3\xA9", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80", "\xFF"})
                       : pick({"a", "Z", "9", " ", "'", "\"", "<", ">", "/", "=", "?", "\t", "\x01", "\x1F",
                       "\x7F", "&amp;", "&#9;", "&#x41;", "&bogus", "&", "\xC3\xA9", "\xE4\xB8\xAD",
                       "\xF0\x9F\x98\x80", "\xFF", "\xC3", "\xEF\xBB\xBF", "\xEF\xBF\xBE", "\r",
                       "\n", "\xED\xA0\x80"});
        return v;
    }

    std::string attribute()
    {
        const std::string n = name();
        const std::string q = chance(80) ? "\"" : "'";
        std::string v = value(n);
        // Takes out the quote character in use so that the value cannot end early: a"b'c in double
        // quotes becomes ab'c.
        if (!odd()) {
            // Mostly a value its quote can hold.
            std::string clean;
            for (char c : v)
                if (std::string(1, c) != q)
                    clean.push_back(c);
            v = clean;
        }
        std::string eq = odd() ? pick({" = ", "\t=\n", ""}) : "=";
        if (odd() && chance(10))
            return n + eq + v;  // unquoted
        return n + eq + q + v + q;
    }

    std::string element()
    {
        const std::string root = odd() ? pick({"_r", "a:b", "9r", "", "\xC3\xA9r"})
                                       : pick({"MulticastReplyCommand", "MulticastReply", "r"});
        std::string s = "<" + root;
        m_names.clear();
        const int count = number(36);
        std::string last;
        for (int i = 0; i < count; ++i) {
            std::string a = odd() && chance(20) && !last.empty() ? last : attribute();  // a repeat
            // The first attribute is always set apart, or it would merge with the root name. Later
            // ones may follow a closing quote directly.
            s += (i == 0 || !odd()) ? pick({" ", " ", "  ", "\n", "\t"}) : "";
            s += a;
            last = a;
        }
        s += space();
        s += odd() ? pick({"><a/></" + root + ">", ">text</" + root + ">", "/ >", "", "></x>",
                           "></" + root + "x>"})
                   : pick({"/>", "/>", " />", "></" + root + ">", ">  </" + root + " >",
                           ">\n</" + root + "\n>"});
        return s;
    }

    void mutate(std::string& s)
    {
        const int edits = 1 + number(3);
        // An erase can empty the string, hence the second condition, which keeps number() from
        // being called with 0.
        for (int i = 0; i < edits && !s.empty(); ++i) {
            const std::size_t at = std::size_t(number(int(s.size())));
            switch (number(3)) {
            case 0:
                // The random byte may be zero, which ends the body at that point for both readers.
                s[at] = char(m_rng());
                break;
            case 1:
                s.insert(s.begin() + long(at), char(m_rng()));
                break;
            default:
                s.erase(at, 1);
                break;
            }
        }
    }

    std::mt19937 m_rng;
    int m_noise = 3;                   // percent chance of each oddity
    std::vector<std::string> m_names;  // known names not used yet in this body
};

// Carries the generator's known names except OriginMacAddress, each once. A test finds and
// replaces the text "Camera 7", so that text has to stay.
const char kSimulatorReply[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?> <MulticastReplyCommand"
    " DeviceId=\"ID0007\" DeviceName=\"Camera 7\" SN=\"SN-0007\""
    " SoftwareVer=\"V1.0.4.3-build:20250707000000\" MachineType=\"IPC-B2\" HttpPort=\"80\""
    " DeviceType=\"1\" Port=\"60000\" UpdatePort=\"60001\" DeviceIp=\"198.18.1.7\""
    " Gateway=\"198.18.0.1\" Submask=\"255.255.0.0\" DNS1=\"8.8.8.8\" DNS2=\"8.8.4.4\""
    " DHCP1=\"0\" DHCP2=\"0\" MacAddress=\"00:1A:2B:3C:4D:5E\" MachineInfo=\"IPC hw2\""
    " RunningTime=\"123456\" AFVer=\"AF-2.1.7\" AllSubNetOnvif=\"1\" FactoryFlag=\"0\""
    " IsStitchMode=\"0\" ChannelNum=\"1\" InnerVideoIn=\"0\" FaceType=\"1\" ExternalType=\"0\""
    " PtzTypeName=\"PTZ-20X\" Nic=\"1\" />";

}  // namespace

TEST(SearchReplyScanner, CameraRepliesAreReadFlatWithTheTreesRecord)
{
    const std::string name = "\xE6\x91\x84\xE5\x83\x8F\xE6\x9C\xBA 7";  // non-ASCII name
    std::string withName = kSimulatorReply;
    withName.replace(withName.find("Camera 7"), 8, name);
    for (const std::string& body : {std::string(kSimulatorReply), withName}) {
        SCOPED_TRACE(printable(body));
        const Outcome o = compare(body);
        EXPECT_TRUE(o.same);
        EXPECT_TRUE(o.flat) << "a camera's reply should not need the XML tree";
    }
}

TEST(SearchReplyScanner, CorpusDatagramsGiveTheSameRecordsAsTheTree)
{
    const auto seeds = corpus();
    ASSERT_GE(seeds.size(), 4u) << "the discovery fuzz seeds were not found";
    int flat = 0;
    std::mt19937 rng(7);
    for (const auto& seed : seeds) {
        // The seed as it is, then with bytes of its body changed.
        for (int variant = 0; variant < 200; ++variant) {
            std::vector<std::uint8_t> d = seed;
            if (variant > 0 && d.size() > 108) {
                // Variant 0 is the seed itself; the others get 1 to 3 random bytes at offset 108
                // or later, which leaves the heads alone. RC4 works byte by byte, so in a coded
                // datagram one changed byte alters one decoded byte.
                for (int k = 0; k < 1 + variant % 3; ++k)
                    d[108 + rng() % (d.size() - 108)] = std::uint8_t(rng());
            }
            _ZVK_EVENT_DEVICE_INFO_EX got;
            const ReplyStatus status = ParseSearchReply(d.data(), long(d.size()), kKeys, &got);
            const std::string body = bodyOf(d);
            if (body.empty())
                continue;
            SCOPED_TRACE(printable(body));
            _ZVK_EVENT_DEVICE_INFO_EX want;
            bool record = referenceRead(body, &want);
            static const std::uint8_t zero[6] = {0, 0, 0, 0, 0, 0};
            // ParseSearchReply gives no record for an all-zero MAC, so the reference result
            // follows the same rule. The && also keeps want from being read after a failed
            // reading.
            record = record && std::memcmp(want.MacAddress, zero, 6) != 0;
            if (status == ReplyStatus::Invalid)
                continue;  // the heads, unchanged by the scanner
            ASSERT_EQ(status == ReplyStatus::Record, record);
            if (record) {
                // Neither record was filled beforehand, so equality over the full size relies on a
                // successful reading setting each byte.
                ASSERT_EQ(0, std::memcmp(&got, &want, sizeof got));
            }
            flat += compare(body).flat ? 1 : 0;
        }
    }
    EXPECT_GT(flat, 0);
}

TEST(SearchReplyScanner, GeneratedBodiesGiveTheSameRecordsAsTheTree)
{
    BodyGenerator gen(20261214);
    int flat = 0, tree = 0, records = 0;
    const int cases = 30000;
    for (int i = 0; i < cases; ++i) {
        const std::string body = gen.Next();
        const Outcome o = compare(body);
        // Stops at the first difference; the case number and the printed body are enough to
        // reproduce it.
        if (!o.same) {
            ADD_FAILURE() << "case " << i << ": " << printable(body);
            break;
        }
        (o.flat ? flat : tree) += 1;
        _ZVK_EVENT_DEVICE_INFO_EX rec;
        records += ParseDeviceInfoText(body.data(), body.size(), &rec) ? 1 : 0;
    }
    // Both readers were exercised, and many bodies loaded.
    EXPECT_GT(flat, cases / 5);
    // With 30000 cases the floors are 6000 bodies for each reader and 7500 records, so a generator
    // change that drives nearly everything to one reader fails here.
    EXPECT_GT(tree, cases / 5);
    EXPECT_GT(records, cases / 4);
    std::printf("%d bodies: %d read flat, %d by the tree, %d records\n", cases, flat, tree, records);
}

TEST(SearchReplyScanner, ShapesOutsideTheFlatGrammarGoToTheTree)
{
    struct Case
    {
        const char* name;
        std::string body;
        bool flat;
    };
    const std::string mac = " MacAddress=\"00:11:22:33:44:55\"";
    // flat says which reader takes the body, not whether it loads: "repeated" and "unclosed" must
    // merely get the same answer from both readings. The scanner tolerates a missing space between
    // attributes but leaves entities, carriage returns and non-ASCII names to the tree.
    const std::vector<Case> cases = {
        {"plain", "<r" + mac + "/>", true},
        {"declaration", "<?xml version=\"1.0\"?><r" + mac + "/>", true},
        {"empty_content", "<r" + mac + "> \n</r >", true},
        {"single_quotes", "<r MacAddress='00:11:22:33:44:55' DeviceName='a\"b'/>", true},
        {"no_space_between", "<r" + mac + "DeviceName=\"x\"/>", true},
        {"entity", "<r" + mac + " DeviceName=\"a&amp;b\"/>", false},
        {"carriage_return", "<r" + mac + " DeviceName=\"a\rb\"/>", false},
        {"repeated", "<r" + mac + mac + "/>", false},
        {"child", "<r" + mac + "><c/></r>", false},
        {"text", "<r" + mac + ">t</r>", false},
        {"trailing", "<r" + mac + "/>junk", false},
        {"comment_first", "<!-- c --><r" + mac + "/>", false},
        {"unquoted", "<r MacAddress=00:11:22:33:44:55/>", false},
        {"unclosed", "<r" + mac, false},
        {"upper_declaration", "<?XML version=\"1.0\"?><r" + mac + "/>", false},
        {"other_declaration_attribute", "<?xml foo=\"1\"?><r" + mac + "/>", false},
        {"non_ascii_name", "<r \xC3\xA9=\"1\"" + mac + "/>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = compare(c.body);
        EXPECT_TRUE(o.same);
        EXPECT_EQ(o.flat, c.flat);
    }
}

#include "sdk/searchobj.h"

#include <QtGlobal>

namespace {

// Global because Qt takes the message handler as a plain function pointer, which cannot carry a
// captured list.
std::vector<std::string> g_warnings;

void CollectWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        g_warnings.push_back(text.toStdString());
}

}  // namespace

// 65507 is the largest UDP payload over IPv4: 65535 less 20 bytes of IP header and 8 of UDP
// header. A smaller buffer could cut a long reply.
TEST(SearchReplyReceive, BufferHoldsTheLargestDatagram)
{
    // A reply longer than 2 KiB is received whole; its fields are bounded
    // when it is read.
    EXPECT_GE(kSearchRecvSize, 65507);
}

TEST(SearchReplyReceive, UnreadableRepliesAreLoggedOncePerSender)
{
    // The senders already logged are remembered beyond a single test, so they are cleared first;
    // otherwise an expected true could come back false.
    ForgetUnreadableRepliesForTest();
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(CollectWarning);
    const struct
    {
        const char* from;
        bool logged;
    } cases[] = {
        {"198.18.0.5", true}, {"198.18.0.5", false}, {"198.18.0.6", true},
        {"198.18.0.5", false}, {"198.18.0.6", false},
    };
    // The result tells whether this call logged: true for the first reply from an address, false
    // after that, even with another sender in between.
    for (const auto& c : cases)
        EXPECT_EQ(NoteUnreadableReply(c.from, 3000), c.logged) << c.from;
    // Restored before the fatal check, which would otherwise leave the test with the collecting
    // handler still installed.
    qInstallMessageHandler(previous);
    ASSERT_EQ(g_warnings.size(), 2u);
    EXPECT_NE(g_warnings[0].find("198.18.0.5 (3000 bytes)"), std::string::npos) << g_warnings[0];
    // Bounded: past the limit of senders nothing more is remembered.
    ForgetUnreadableRepliesForTest();
    qInstallMessageHandler(CollectWarning);
    // Distinct senders "0", "1" and so on fill the memory up to its limit, so the next one is new
    // and still not logged. The collecting handler keeps their warnings out of the test output.
    for (std::size_t i = 0; i < kUnreadableLogLimit; ++i)
        NoteUnreadableReply(std::to_string(i).c_str(), 1);
    EXPECT_FALSE(NoteUnreadableReply("one more", 1));
    qInstallMessageHandler(previous);
    ForgetUnreadableRepliesForTest();
}
