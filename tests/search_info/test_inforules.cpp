// The information window's value rules and the downloaded-file helpers, as
// tables: chip, sensor, light, rotation, streams, recording, the PTZ module
// bits, Wiper; the OEM list with gaps and refused names, the request
// document, the text shown from the bytes received.
#include "search/camerafiles.h"
#include "search/inforules.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <cstring>

using namespace inforules;

// Platforms 21 to 32 have a name and the numbers on either side give Unknown. For 27 the model
// text decides: KXN03 gives SSC377D and goes before KXN02, which gives SSC378QE, and any other
// text here gives SSC378DE. The match is case-sensitive, so kxn03 counts as other text, and KXN03
// does not help the unlisted platform 33.
TEST(InfoRules, ChipTable)
{
    const struct
    {
        int hw;
        const char* info;
        const char* chip;
    } cases[] = {
        {21, "", "NVT9852X"},        {22, "", "NVT9856X"},        {23, "", "SSC335"},
        {24, "", "SSC30KQ"},         {25, "", "SSC359G"},         {26, "", "SSC339G"},
        {27, "", "SSC378DE"},        {27, "IPC-KXN03-4M", "SSC377D"},
        {27, "IPC-KXN02", "SSC378QE"}, {27, "KXN02 KXN03", "SSC377D"},
        {27, "kxn03", "SSC378DE"},   {28, "", "SSC377D"},         {29, "", "SSC377"},
        {30, "", "SSC359G_STITCH"},  {31, "", "SSC373"},          {32, "", "SSC379G"},
        {0, "", "Unknown"},          {20, "", "Unknown"},         {33, "KXN03", "Unknown"},
        {255, "", "Unknown"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChipName(c.hw, QString::fromLatin1(c.info)).toStdString(), c.chip)
            << c.hw << " " << c.info;
}

// The list has gaps, so 50 is Unknown between two named sensors, as are 59 just past the end and
// 65535. The word here is Unknown; the window's Unknow marks a cell that was not filled.
TEST(InfoRules, SensorTable)
{
    const struct
    {
        int value;
        const char* name;
    } cases[] = {{0, "Unknown"},       {18, "imx307"},  {21, "imx334"},  {27, "imx335"},
                 {35, "imx415"},       {47, "gc4653"},  {48, "sc3336"},  {49, "sc3335"},
                 {51, "sc830ai"},      {52, "sc4336p"}, {53, "ov12d40"}, {54, "sc4336p_5m"},
                 {55, "gc5623"},       {56, "gc8613"},  {57, "sc2337p"}, {58, "imx662"},
                 {50, "Unknown"},      {59, "Unknown"}, {65535, "Unknown"}};
    for (const auto& c : cases)
        EXPECT_EQ(SensorName(c.value).toStdString(), c.name) << c.value;
}

// Bit 2 is infrared, bit 4 is white, and both together are the smart light; other bits do not
// matter, so 1 gives no light and 0xFF the smart light. With the high byte dropped, 0x0F04 becomes
// 4, White, and 0x0600 becomes 0, no light.
TEST(InfoRules, LightBits)
{
    const struct
    {
        unsigned facetype;
        Light light;
        const char* text;
    } cases[] = {
        {0, Light::None, ""},           {2, Light::Infrared, "Infrared"},
        {4, Light::White, "White"},     {6, Light::SmartLight, "Smart Light"},
        {1, Light::None, ""},           {0xFF, Light::SmartLight, "Smart Light"},
        {0x0102, Light::Infrared, "Infrared"},  // only the low byte counts
        {0x0600, Light::None, ""},      {0x0F04, Light::White, "White"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LightOf(c.facetype), c.light) << c.facetype;
        EXPECT_STREQ(LightText(LightOf(c.facetype)), c.text) << c.facetype;
    }
}

// Without a reported capability, rotation is refused when the model text contains KXR, KXM or KXT
// in capitals, or when the platform is 25, 26 or 29. The capability value is then ignored, as the
// KXM row with a 1 shows. Once reported, it overrides both: the first row has a listed model and a
// listed platform and is still allowed.
TEST(InfoRules, RotationWithAndWithoutCapability)
{
    const struct
    {
        const char* module;
        int hw;
        bool reported;
        int capRotate;
        bool refused;
    } cases[] = {
        // The capability, when reported, decides alone.
        {"IPC-KXR", 25, true, 1, false},
        {"IPC", 21, true, 0, true},
        {"IPC", 21, true, 1, false},
        // Not reported: the restricted models.
        {"IPC", 21, false, 0, false},
        {"IPC-KXR-2", 21, false, 0, true},
        {"KXM", 21, false, 1, true},
        {"xxKXTyy", 21, false, 0, true},
        {"kxr", 21, false, 0, false},
        {"IPC", 25, false, 0, true},
        {"IPC", 26, false, 0, true},
        {"IPC", 29, false, 0, true},
        {"IPC", 27, false, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RotationRefused(QString::fromLatin1(c.module), c.hw, c.reported, c.capRotate),
                  c.refused)
            << c.module << " " << c.hw << " " << c.reported;
    EXPECT_STREQ(RotationText(0), "0°");
    EXPECT_STREQ(RotationText(3), "270°");
    // A value outside the table gives a null pointer and not an empty text, so a caller has to
    // test for it before use.
    EXPECT_EQ(RotationText(4), nullptr);
    EXPECT_STREQ(MirrorText(3), "Horizontal & Vertical");
    EXPECT_EQ(MirrorText(-1), nullptr);
}

// A stream exists when its number is below streamnum: for 3 that holds for 1 and 2 but not for 3.
// StreamCount is simply streamnum minus one, so it gives -1 for 0 and 8 for 9, while the choices
// stop at 5.
TEST(InfoRules, StreamCounts)
{
    // streamnum is the camera's streams plus one.
    const struct
    {
        int streamnum;
        bool main, sub, third;
        QVector<int> choices;
        int count;
    } cases[] = {
        {0, false, false, false, {}, -1},
        {1, false, false, false, {}, 0},
        {2, true, false, false, {1}, 1},
        {3, true, true, false, {1, 2}, 2},
        {4, true, true, true, {1, 2, 3}, 3},
        {9, true, true, true, {1, 2, 3, 4, 5}, 8},  // the record holds six entries
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StreamExists(c.streamnum, 1), c.main) << c.streamnum;
        EXPECT_EQ(StreamExists(c.streamnum, 2), c.sub) << c.streamnum;
        EXPECT_EQ(StreamExists(c.streamnum, 3), c.third) << c.streamnum;
        EXPECT_EQ(StreamChoices(c.streamnum), c.choices) << c.streamnum;
        EXPECT_EQ(StreamCount(c.streamnum), c.count) << c.streamnum;
    }
    _ZVK_VIDEO_CFG_S v;
    std::memset(&v, 0, sizeof v);
    // Stream numbers index the record directly, so stream 1 is venc[1] with no shift. Numbers
    // outside the six entries give null instead of an address beyond the array.
    EXPECT_EQ(StreamEntry(v, 1), &v.venc[1]);
    EXPECT_EQ(StreamEntry(v, 6), nullptr);
    EXPECT_EQ(StreamEntry(v, -1), nullptr);
    EXPECT_EQ(EncodeTypeName(6), QStringLiteral("H265"));
    // Codes without a name give an empty string here, unlike the rotation and mirror texts, which
    // give null.
    EXPECT_TRUE(EncodeTypeName(3).isEmpty());
    EXPECT_EQ(BitrateTypeName(3), QStringLiteral("VBR+"));
    EXPECT_TRUE(BitrateTypeName(4).isEmpty());
}

// The rule under test finds the first action of type 2 and takes its index. Recording counts as
// enabled when a switched-on schedule lists that index in any of its slots.
TEST(InfoRules, RecordingRule)
{
    struct Case
    {
        const char* what;
        int actionTypes[8];
        // Per schedule: on, and its action ids (-1 unused).
        int on[8];
        int ids[8][8];
        bool enabled;
    };
    const int none[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    // Starts from -1 in all eight slots, because the zeros left by the empty initialiser would
    // each name action 0. The parameter is a reference to the array, so sizeof covers all eight
    // ints and not a pointer.
    auto fill = [&](int (&to)[8], std::initializer_list<int> v) {
        std::memcpy(to, none, sizeof to);
        int i = 0;
        for (int x : v)
            to[i++] = x;
    };
    Case cases[4] = {};
    // The camera's factory list: action 1 records, schedules 0-2 on with
    // action 0 only.
    cases[0] = {"recording action not scheduled", {1, 2, 3, 4, 5, 6, 7, 1}, {1, 1, 1}, {}, false};
    cases[1] = {"recording action on a switched-on schedule", {1, 2, 3, 4, 5, 6, 7, 1}, {1, 0, 1}, {}, true};
    cases[2] = {"first recording action only on a switched-off schedule", {2, 2, 3, 4, 5, 6, 7, 1}, {0, 1}, {}, false};
    cases[3] = {"no recording action", {1, 3, 3, 4, 5, 6, 7, 1}, {1, 1, 1, 1, 1, 1, 1, 1}, {}, false};
    for (auto& ids : cases[0].ids)
        fill(ids, {0});
    for (auto& ids : cases[1].ids)
        fill(ids, {});
    // The match is in the second slot, so a search that looks at the first slot alone would fail
    // here. Schedule 1 lists the same action but is off; the result must come from schedule 2.
    fill(cases[1].ids[2], {3, 1});
    fill(cases[1].ids[1], {1});  // off
    for (auto& ids : cases[2].ids)
        fill(ids, {});
    fill(cases[2].ids[0], {0});  // off
    fill(cases[2].ids[1], {1});  // on, but action 1 is not the first recording action
    // All actions are on all schedules, yet none has type 2. A missing recording action must give
    // false and not be mistaken for index 0.
    for (auto& ids : cases[3].ids)
        fill(ids, {0, 1, 2, 3, 4, 5, 6, 7});

    for (const Case& c : cases) {
        _ZVK_ACTION_S actions[8];
        _ZVK_SCHEME_CFG_S schemes[8];
        std::memset(actions, 0, sizeof actions);
        std::memset(schemes, 0, sizeof schemes);
        for (int i = 0; i < 8; ++i) {
            actions[i].action_type = uint8_t(c.actionTypes[i]);
            schemes[i].on = uint8_t(c.on[i]);
            // Copies raw bytes, so the record's action array has to hold ints and no more than the
            // eight of a test row.
            std::memcpy(schemes[i].action, c.ids[i], sizeof schemes[i].action);
        }
        EXPECT_EQ(RecordingEnabled(actions, 8, schemes, 8), c.enabled) << c.what;
    }
}

// The lowest listed bit decides the name, so 0x10000 with 0x20000 gives QT71M-WR5. The PTZ type is
// readable only when 0x20000 is the bit that decides: in that same row it is set and the answer is
// still false. Bits below 0x10000 and the unlisted 0x200000 count for nothing.
TEST(InfoRules, DomeModelBits)
{
    const struct
    {
        quint32 external;
        const char* name;
        bool readable;
    } cases[] = {
        {0, nullptr, false},
        {0x10000, "QT71M-WR5", false},
        {0x20000, "K7-2Z-R", true},
        {0x40000, "QT-9M", false},
        {0x80000, "VR71M-V-R", false},
        {0x100000, "6M-J2-R", false},
        {0x10000 | 0x40000, "QT71M-WR5", false},
        {0x20000 | 0x40000, "K7-2Z-R", true},
        {0x10000 | 0x20000, "QT71M-WR5", false},
        {0x200000, nullptr, false},
        {0x200000 | 0x80000, "VR71M-V-R", false},
        {0xFFFF, nullptr, false},
    };
    for (const auto& c : cases) {
        const char* name = DomeModelName(c.external);
        if (c.name)
            EXPECT_STREQ(name, c.name) << std::hex << c.external;
        else
            EXPECT_EQ(name, nullptr) << std::hex << c.external;
        EXPECT_EQ(PtzTypeReadable(c.external), c.readable) << std::hex << c.external;
    }
}

// Unknown is kept for contents that do not parse, the empty file included. A document that parses
// has a wiper only if brushstart is a direct child of an element named root; one nested deeper or
// under another root element gives NonWiper.
TEST(InfoRules, WiperFromTheBytesReceived)
{
    const struct
    {
        QByteArray bytes;
        Wiper wiper;
    } cases[] = {
        {"", Wiper::Unknown},
        {"not xml at all", Wiper::Unknown},
        {"<root><preset id=\"1\"/><brushstart id=\"95\"/></root>", Wiper::Wiper},
        {"<?xml version=\"1.0\"?>\n<root><preset id=\"1\"/></root>\n", Wiper::NonWiper},
        {"<root><a><brushstart/></a></root>", Wiper::NonWiper},
        {"<other><brushstart/></other>", Wiper::NonWiper},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WiperOf(c.bytes), c.wiper) << c.bytes.constData();

    // A buffer filled to its last byte, followed by memory that would make
    // the document valid: only the bytes received are parsed.
    QByteArray buffer("<root><preset/></root><brushstart/>");
    const int received = buffer.indexOf("</root>");   // cut inside the document
    // The cut leaves 15 bytes, an opened root that is not closed, so the parse has to fail.
    // Reading on past the length would find the closing tag.
    EXPECT_EQ(WiperOf(QByteArray(buffer.constData(), received)), Wiper::Unknown);
    const QByteArray whole("<root><brushstart/></root>XXXX");
    // The opposite case: the first 26 bytes are a complete document, and the four that follow
    // would spoil it if they were parsed too.
    EXPECT_EQ(WiperOf(QByteArray(whole.constData(), whole.indexOf("XXXX"))), Wiper::Wiper);
}

TEST(CameraFiles, OemListWithGapsAndRefusedNames)
{
    _ZVK_OEMFILES_CFG_S list;
    std::memset(&list, 0, sizeof list);
    // Copies at most the size of the field and adds no terminator. Shorter names end in a zero
    // because the list was cleared beforehand; a name as long as the field has none.
    auto put = [&](int i, const QByteArray& name) {
        std::memcpy(list.file[i].name, name.constData(),
                    std::min<std::size_t>(std::size_t(name.size()), sizeof list.file[i].name));
    };
    put(0, "oem.ini");
    put(1, "logo.txt");
    put(5, "it's.txt");
    put(7, "../etc/passwd");
    put(8, "sub/file");
    put(9, "back\\slash");
    put(10, "a..b");
    put(11, QByteArray("tab\there"));
    put(12, QByteArray("\xff\xfe"));
    put(20, QByteArray(63, 'n'));
    put(127, QByteArray(64, 'm'));   // fills the field: read up to its end, never beyond
    // Empty slots are skipped and do not end the list, and the order of the slots is kept. Names
    // with a slash, a backslash, two dots in a row, a control character or bytes that are not
    // valid UTF-8 are left out, while an apostrophe is allowed.
    const QStringList names = camerafiles::OemNames(list);
    EXPECT_EQ(names, QStringList({"oem.ini", "logo.txt", "it's.txt", QString(63, 'n'),
                                  QString(64, 'm')}));
    _ZVK_OEMFILES_CFG_S empty;
    std::memset(&empty, 0, sizeof empty);
    EXPECT_TRUE(camerafiles::OemNames(empty).isEmpty());
}

TEST(CameraFiles, RequestDocumentEscapesThePath)
{
    EXPECT_EQ(camerafiles::FileRequest("/customer/fixed/sysinfo.ini"),
              QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n"
                         "<file filename='/customer/fixed/sysinfo.ini' />\n</root>\n"));
    // The path stands in an attribute with single quotes, so an unescaped apostrophe would end it
    // early. Each special character is replaced once: the ampersand becomes &amp; and those of the
    // inserted entities are not escaped again.
    EXPECT_EQ(camerafiles::FileRequest("/customer/config/OEM/000/it's <&> \"x\""),
              QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n"
                         "<file filename='/customer/config/OEM/000/it&apos;s &lt;&amp;&gt; "
                         "&quot;x&quot;' />\n</root>\n"));
}

TEST(CameraFiles, ShownTextIsExactlyTheBytesReceived)
{
    // The buffer holds more than was received and has no zero after it.
    char buffer[16];
    std::memset(buffer, 'Z', sizeof buffer);
    std::memcpy(buffer, "abc", 3);
    EXPECT_EQ(camerafiles::ShownText(buffer, 3), QStringLiteral("abc"));
    // Nothing received gives an empty text, although the buffer still starts with abc.
    EXPECT_EQ(camerafiles::ShownText(buffer, 0), QString());
    // Copied by length, since a string copy would stop at the zero in the middle. The text ends at
    // the first zero or at the received length, whichever comes first, so both calls below give
    // ab.
    std::memcpy(buffer, "ab\0cd", 5);
    EXPECT_EQ(camerafiles::ShownText(buffer, 5), QStringLiteral("ab"));
    EXPECT_EQ(camerafiles::ShownText(buffer, sizeof buffer), QStringLiteral("ab"));
    const QByteArray utf8 = QStringLiteral("名称").toUtf8();
    // The length counts bytes, not characters: these two characters take six bytes in UTF-8.
    EXPECT_EQ(camerafiles::ShownText(utf8.constData(), uint32_t(utf8.size())),
              QStringLiteral("名称"));
}
