// Settings: missing, hand-edited and broken files, the full write, the
// password's road through the credential store (a store in memory here; the
// system store has a test program of its own).
#include "fennick/appconfig.h"
#include "fennick/credentialstore.h"
#include "fennick/passwordread.h"
#include "fennick/videoconfig.h"
#include "qt_wait.h"
#include "sdk/zvknet.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <functional>
#include <type_traits>
#include <variant>

namespace {

// The settings are static members of AppConfig, so values would leak from one test into the next.
// Each test therefore gets a folder and a store of its own, and the statics are reset both before
// and after it.
class ConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The video record lies in the file as a serialised variant named by its type, so the type
        // is registered before any settings are read or written.
        RegisterVideoConfig();
        ASSERT_TRUE(m_dir.isValid());
        AppConfig::ConfigFile = m_dir.path() + QStringLiteral("/config.ini");
        AppConfig::SetCredentialStore(&m_store);
        AppConfig::ResetToDefaults();
        // The warning about a missing store is given once, not once per write; without this reset
        // a test that counts warnings would depend on those run before it.
        AppConfig::ResetCredentialStoreWarning();
    }
    void TearDown() override
    {
        // m_store dies with the fixture, so the settings must let go of its address first. A null
        // pointer selects the system store.
        AppConfig::SetCredentialStore(nullptr);
        AppConfig::ResetToDefaults();
        AppConfig::ResetCredentialStoreWarning();
    }

    // The file is closed, and so flushed, when f goes out of scope, before the caller reads the
    // settings. A failed assertion leaves this helper alone; the test itself goes on.
    void WriteFile(const QByteArray& text)
    {
        QFile f(AppConfig::ConfigFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    // A missing file gives an empty array, just as an empty one does. A check that some text is
    // absent therefore passes without a file as well; pair it with a check that the file is there.
    QByteArray FileBytes() const
    {
        QFile f(AppConfig::ConfigFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
    MemoryCredentialStore m_store;
};

// The password is left out: its default comes from the built-in values, which a settings file can
// change.
void ExpectDefaults()
{
    EXPECT_EQ(AppConfig::Language, 31);
    EXPECT_EQ(AppConfig::SkinType, 0);
    EXPECT_EQ(AppConfig::VideoType, QStringLiteral("1_16"));
    EXPECT_TRUE(AppConfig::IsHWDecode);
    EXPECT_FALSE(AppConfig::IsOpenAudio);
    EXPECT_FALSE(AppConfig::IsOriginalScale);
    EXPECT_FALSE(AppConfig::IsMax);
    EXPECT_FALSE(AppConfig::IsFull);
    EXPECT_EQ(AppConfig::User, QStringLiteral("admin"));
    EXPECT_EQ(AppConfig::UpgradeThreadMax, 0);
    EXPECT_EQ(AppConfig::TabIndex, 0);
    EXPECT_EQ(AppConfig::BufferWidth, 1280);
    EXPECT_EQ(AppConfig::BufferHeight, 720);
    EXPECT_TRUE(AppConfig::TreeState.isEmpty());
    EXPECT_TRUE(AppConfig::UpgradeFilePath.isEmpty());
    EXPECT_EQ(AppConfig::VideoConfig0.transport, QStringLiteral("tcp"));
    EXPECT_TRUE(AppConfig::VideoConfig0.fillImage);
    EXPECT_EQ(AppConfig::VideoConfig0.imageFlag, 3);
    EXPECT_EQ(AppConfig::VideoConfig0.checkTime, 10000);
    EXPECT_EQ(AppConfig::VideoConfig0, VideoConfig());
}

TEST_F(ConfigTest, MissingFileGivesDefaults)
{
    AppConfig::readConfig();
    ExpectDefaults();
    EXPECT_EQ(AppConfig::Password, AppBuiltins::Defaults().factoryPassword);
    EXPECT_FALSE(QFile::exists(AppConfig::ConfigFile));
}

TEST_F(ConfigTest, OnlyLanguageChinese)
{
    WriteFile("[Language]\nLanguage=25\n");
    AppConfig::readConfig();
    EXPECT_EQ(AppConfig::Language, 25);
    // The one value the file set is put back, so the common check can show that nothing else
    // moved.
    AppConfig::Language = 31;
    ExpectDefaults();
}

// The check reads the static members when it is called, so it has to run after readConfig and
// before the next reset.
struct EditCase
{
    const char* file;                    // the hand-edited file
    std::function<bool()> check;         // the member after reading
    const char* what;
};

// Hand-edited values: valid ones are taken, others read as the table's
// default (not as 0, and not as whatever Qt's conversion would give).
const EditCase kEdits[] = {
    {"[Language]\nLanguage=25\n", [] { return AppConfig::Language == 25; }, "Chinese"},
    {"[Language]\nLanguage=7\n", [] { return AppConfig::Language == 31; }, "unknown language"},
    {"[Language]\nLanguage=chinese\n", [] { return AppConfig::Language == 31; }, "language no number"},
    {"[Language]\nLanguage=\n", [] { return AppConfig::Language == 31; }, "language empty"},
    {"[Language]\nLanguage= 25 \n", [] { return AppConfig::Language == 25; }, "blanks around"},
    {"[Skin]\nSkinType=2\n", [] { return AppConfig::SkinType == 2; }, "gray skin"},
    {"[Skin]\nSkinType=4\n", [] { return AppConfig::SkinType == 0; }, "skin out of range"},
    {"[Skin]\nSkinType=-1\n", [] { return AppConfig::SkinType == 0; }, "skin negative"},
    {"[UpgradeThreadMax]\nUpgradeThreadMax=2\n", [] { return AppConfig::UpgradeThreadMax == 2; }, "two uploads"},
    {"[UpgradeThreadMax]\nUpgradeThreadMax=-3\n", [] { return AppConfig::UpgradeThreadMax == 0; }, "negative count"},
    {"[UpgradeThreadMax]\nUpgradeThreadMax=0x10\n", [] { return AppConfig::UpgradeThreadMax == 0; }, "hex count"},
    {"[UpgradeThreadMax]\nUpgradeThreadMax=99999999999\n", [] { return AppConfig::UpgradeThreadMax == 0; }, "overflow"},
    {"[BaseConfig]\nTabIndex=-1\nTabIndex1=3\n", [] { return AppConfig::TabIndex == 0 && AppConfig::TabIndex1 == 3; }, "tab indexes"},
    {"[BaseConfig]\nBufferWidth=0\nBufferHeight=abc\n", [] { return AppConfig::BufferWidth == 1280 && AppConfig::BufferHeight == 720; }, "buffer sizes"},
    {"[BaseConfig]\nBufferWidth=1920\nBufferHeight=1080\n", [] { return AppConfig::BufferWidth == 1920 && AppConfig::BufferHeight == 1080; }, "buffer sizes taken"},
    {"[BaseConfig]\nIsHWDecode=false\nIsMax=true\n", [] { return !AppConfig::IsHWDecode && AppConfig::IsMax; }, "bools"},
    {"[BaseConfig]\nIsHWDecode=yes\nIsOpenAudio=maybe\n", [] { return AppConfig::IsHWDecode && !AppConfig::IsOpenAudio; }, "bools not bools"},
    {"[BaseConfig]\nIsOpenAudio=1\nIsOriginalScale=TRUE\n", [] { return AppConfig::IsOpenAudio && AppConfig::IsOriginalScale; }, "bools as 1 and TRUE"},
    {"[BaseConfig]\nVideoType=2_4\n", [] { return AppConfig::VideoType == QStringLiteral("2_4"); }, "layout"},
    {"[User]\nUser=operator\n", [] { return AppConfig::User == QStringLiteral("operator"); }, "user"},
    {"[User]\nUser=\xE7\x94\xA8\xE6\x88\xB7\n", [] { return AppConfig::User == QString::fromUtf8("\xE7\x94\xA8\xE6\x88\xB7"); }, "UTF-8 user"},
    {"[UpgradeFilePath]\nUpgradeFilePath=/home/u/\xE5\x9B\xBA\xE4\xBB\xB6.dev\n", [] { return AppConfig::UpgradeFilePath == QString::fromUtf8("/home/u/\xE5\x9B\xBA\xE4\xBB\xB6.dev"); }, "UTF-8 path"},
    {"[VideoConfig]\nVideoConfig0=garbage\n", [] { return AppConfig::VideoConfig0 == VideoConfig(); }, "record not a record"},
    {"[VideoConfig]\nVideoConfig0=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\fVideoConfig\\0\\0\\0)\n", [] { return AppConfig::VideoConfig0 == VideoConfig(); }, "record cut short"},
};

TEST_F(ConfigTest, HandEditedValues)
{
    for (const EditCase& c : kEdits) {
        // A number, flag or text whose key is missing keeps its member, so without the reset a
        // value from the previous case could pass for this one's.
        AppConfig::ResetToDefaults();
        // A fresh name each time: Qt caches a file's contents by name.
        static int serial = 0;
        AppConfig::ConfigFile = m_dir.path() + QStringLiteral("/edit%1.ini").arg(++serial);
        WriteFile(c.file);
        AppConfig::readConfig();
        EXPECT_TRUE(c.check()) << c.what;
    }
}

TEST_F(ConfigTest, WriteSetsEveryKeyButThePasswordAndKeepsOthers)
{
    // One unknown group and one unknown key in a known group: the write must merge into the file,
    // not replace it.
    WriteFile("[Extra]\nKeep=me\n[BaseConfig]\nFuture=42\n");
    AppConfig::readConfig();
    AppConfig::writeConfig();
    QSettings s(AppConfig::ConfigFile, QSettings::IniFormat);
    // These are the 23 rows of the settings table, written out by hand. A row added to the table
    // needs a line here, and the count in EveryRowOfTheTable has to follow.
    const QStringList expected = {
        "VideoConfig/VideoConfig0", "BaseConfig/TabIndex", "BaseConfig/TabIndex1", "BaseConfig/TabIndex2",
        "BaseConfig/IsMax", "BaseConfig/IsFull", "BaseConfig/VideoType", "BaseConfig/BufferWidth",
        "BaseConfig/BufferHeight", "BaseConfig/IsHWDecode", "BaseConfig/IsOpenAudio",
        "BaseConfig/IsOriginalScale", "BaseConfig/TreeState", "Language/Language", "User/User",
        "UpgradeFilePath/UpgradeFilePath", "UploadMp3Path/UploadMp3Path",
        "UploadHttpsFilePath/UploadHttpsFilePath", "CustomerVoiceFilePath/CustomerVoiceFilePath",
        "CustomerDomeXmlFilePath/CustomerDomeXmlFilePath",
        "CustomerLanguageFilePath/CustomerLanguageFilePath", "UpgradeThreadMax/UpgradeThreadMax",
        "Skin/SkinType"};
    for (const QString& key : expected)
        EXPECT_TRUE(s.contains(key)) << key.toStdString();
    EXPECT_FALSE(s.contains(QStringLiteral("User/Password")));
    EXPECT_EQ(s.value(QStringLiteral("Extra/Keep")).toString(), QStringLiteral("me"));
    EXPECT_EQ(s.value(QStringLiteral("BaseConfig/Future")).toInt(), 42);
    // The built-in values are never written.
    EXPECT_TRUE(s.childGroups().filter(QStringLiteral("BuiltIn")).isEmpty());
    // With no stored password the factory password is the current one when the write happens, so
    // this searches the raw bytes for it, under whatever key it might stand.
    EXPECT_FALSE(FileBytes().contains(AppBuiltins::Defaults().factoryPassword.toUtf8()));
}

TEST_F(ConfigTest, RoundTrip)
{
    // Every field set here differs from its default, so one that is lost on the way shows in the
    // comparison at the end.
    VideoConfig v;
    v.spareText1 = QStringLiteral("a");
    v.spareText2 = QString::fromUtf8("\xE4\xB8\xAD");
    v.spareFlag1 = true;
    v.hardware = QStringLiteral("vaapi");
    v.transport = QStringLiteral("udp");
    v.fillImage = false;
    v.callback = true;
    v.spareNumber = -7;
    v.imageFlag = 1;
    v.checkTime = 123456;
    v.spareFlag3 = true;
    AppConfig::VideoConfig0 = v;
    AppConfig::Language = 25;
    AppConfig::SkinType = 3;
    // The length is given because the bytes start with a zero; taken as a C string the array would
    // be empty.
    AppConfig::TreeState = QByteArray("\x00\x01\xFF\x80", 4);
    AppConfig::UploadMp3Path = QString::fromUtf8("/tmp/\xE5\xA3\xB0\xE9\x9F\xB3");
    AppConfig::UpgradeThreadMax = 2;
    AppConfig::IsMax = true;
    AppConfig::User = QStringLiteral("operator");
    AppConfig::Password = QStringLiteral("s3cret:pw");
    AppConfig::writeConfig();
    // The file is UTF-8.
    EXPECT_TRUE(FileBytes().contains(QString::fromUtf8("\xE5\xA3\xB0\xE9\x9F\xB3").toUtf8()));
    EXPECT_FALSE(FileBytes().contains("s3cret"));

    // Clears the memory, so that what is compared below must have come back from the file or, for
    // the password, from the store.
    AppConfig::ResetToDefaults();
    AppConfig::readConfig();
    EXPECT_EQ(AppConfig::VideoConfig0, v);
    EXPECT_EQ(AppConfig::Language, 25);
    EXPECT_EQ(AppConfig::SkinType, 3);
    EXPECT_EQ(AppConfig::TreeState, QByteArray("\x00\x01\xFF\x80", 4));
    EXPECT_EQ(AppConfig::UploadMp3Path, QString::fromUtf8("/tmp/\xE5\xA3\xB0\xE9\x9F\xB3"));
    EXPECT_EQ(AppConfig::UpgradeThreadMax, 2);
    EXPECT_TRUE(AppConfig::IsMax);
    EXPECT_EQ(AppConfig::User, QStringLiteral("operator"));
    EXPECT_EQ(AppConfig::Password, QStringLiteral("s3cret:pw"));
}

// The one table: every row starts at its default, goes through a write
// and a read unchanged with a value of its own, keeps its member when its
// key is missing (numbers, flags, texts) and reads a refused number as its
// default.
QString RowName(const AppSetting& row)
{
    return QString::fromLatin1(row.group) + QLatin1Char('/') + QLatin1String(row.key);
}

QVariant MemberValue(const AppSetting& row)
{
    return std::visit([](auto* member) { return QVariant::fromValue(*member); }, row.member);
}

// A value of the member's type that differs from the row's default and
// that the row takes.
void SetOtherValue(const AppSetting& row)
{
    // The row holds a pointer to its static member, and the generic lambda is compiled once for
    // each type the pointer can have. A row gets the same value on every call, which
    // EveryRowOfTheTable relies on when it sets the value again.
    std::visit(
        [&row](auto* member) {
            using T = std::decay_t<decltype(*member)>;
            // Without a list of allowed numbers the default plus one is used: 1280 becomes 1281.
            // With a list the first is taken, or the last if the first is the default: from 25 and
            // 31 with the default 31 it is 25. A list thus needs a value besides the default.
            if constexpr (std::is_same_v<T, int>) {
                *member = row.only.isEmpty() ? row.fallback.toInt() + 1
                                             : (row.only.first() == row.fallback.toInt() ? row.only.last()
                                                                                         : row.only.first());
            } else if constexpr (std::is_same_v<T, bool>) {
                *member = !row.fallback.toBool();
            } else if constexpr (std::is_same_v<T, QString>) {
                *member = QString::fromUtf8("\xE5\x80\xBC ") + QLatin1String(row.key);
            } else if constexpr (std::is_same_v<T, QByteArray>) {
                *member = QByteArray("\x00\x7F\xFF", 3) + row.key;
            } else {
                // What is left must be the video record. A new member type would land here and
                // fail to compile unless it had these fields; give it a branch of its own. The
                // test looks for 4321 after reading.
                member->checkTime = 4321;
                member->transport = QStringLiteral("udp");
            }
        },
        row.member);
}

TEST_F(ConfigTest, EveryRowOfTheTable)
{
    const QVector<AppSetting>& table = AppConfig::Settings();
    ASSERT_EQ(table.size(), 23);
    for (const AppSetting& row : table) {
        SCOPED_TRACE(RowName(row).toStdString());
        AppConfig::ResetToDefaults();
        if (std::holds_alternative<VideoConfig*>(row.member))
            EXPECT_EQ(*std::get<VideoConfig*>(row.member), VideoConfig());
        else
            EXPECT_EQ(MemberValue(row), row.fallback);

        // A value of its own survives a write and a read.
        static int serial = 0;
        AppConfig::ConfigFile = m_dir.path() + QStringLiteral("/row%1.ini").arg(++serial);
        SetOtherValue(row);
        const QVariant written = MemberValue(row);
        AppConfig::writeConfig();
        {
            QSettings file(AppConfig::ConfigFile, QSettings::IniFormat);
            EXPECT_TRUE(file.contains(RowName(row)));
        }
        // Back to the default first: if the file had lost the key, the member would keep its value
        // and the comparison would pass all the same.
        AppConfig::ResetToDefaults();
        AppConfig::readConfig();
        if (std::holds_alternative<VideoConfig*>(row.member)) {
            EXPECT_EQ(std::get<VideoConfig*>(row.member)->checkTime, 4321);
        } else {
            EXPECT_EQ(MemberValue(row), written);
        }

        // Without its key: numbers, flags and texts keep the member, the
        // tree state and the video record read as their default.
        AppConfig::ConfigFile = m_dir.path() + QStringLiteral("/row%1.ini").arg(++serial);
        WriteFile("[Other]\nKey=1\n");
        // Sets the same value as above, so "written" still says what a kept member must hold.
        SetOtherValue(row);
        AppConfig::readConfig();
        const bool keeps = std::holds_alternative<int*>(row.member) || std::holds_alternative<bool*>(row.member)
            || std::holds_alternative<QString*>(row.member);
        if (keeps)
            EXPECT_EQ(MemberValue(row), written);
        else if (std::holds_alternative<QByteArray*>(row.member))
            EXPECT_EQ(MemberValue(row), row.fallback);
        else
            EXPECT_EQ(*std::get<VideoConfig*>(row.member), VideoConfig());

        // Numbers the row does not take read as its default.
        if (auto* member = std::get_if<int*>(&row.member)) {
            // Tries one below the range and one above it: for 0 to 3 that is -1 and 4. Where the
            // range ends at INT_MAX, one more would overflow, so a second number below the range,
            // min - 2, takes its place.
            for (const int refused : {row.min - 1, row.max == INT_MAX ? row.min - 2 : row.max + 1}) {
                AppConfig::ConfigFile = m_dir.path() + QStringLiteral("/row%1.ini").arg(++serial);
                WriteFile(QStringLiteral("[%1]\n%2=%3\n")
                              .arg(QLatin1String(row.group), QLatin1String(row.key))
                              .arg(refused)
                              .toUtf8());
                // The member now holds a number other than the default, so finding the default
                // afterwards shows that the read set it and did not just leave the member alone.
                SetOtherValue(row);
                AppConfig::readConfig();
                EXPECT_EQ(**member, row.fallback.toInt()) << refused;
            }
            if (!row.only.isEmpty()) {
                // Gaps inside the range must be refused too. A row with a list needs an upper
                // bound below INT_MAX, or the loop's counter would overflow.
                for (int v = row.min; v <= row.max; ++v)
                    EXPECT_EQ(AppConfig::Accepts(row, v), row.only.contains(v)) << v;
            }
        }
    }
}

// Pins the serialised record byte by byte. A reordered, added or retyped field would change it,
// and records already in settings files would no longer read back.
TEST(VideoConfigStream, ByteForm)
{
    VideoConfig v;
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << v;
    }
    // "" "" 0 0 "dxva2" "tcp" 1 0 200 3 10000 0
    QByteArray expected;
    // Builds a text as QDataStream writes it: the length in bytes as a big-endian 32-bit number,
    // then the UTF-16 units, high byte first. "tcp" becomes 00 00 00 06, then 00 74 00 63 00 70.
    auto text = [&expected](const QString& t) {
        const int n = t.size() * 2;
        expected += char(n >> 24), expected += char(n >> 16), expected += char(n >> 8), expected += char(n);
        for (QChar c : t)
            expected += char(c.unicode() >> 8), expected += char(c.unicode());
    };
    // A null text is written as the length FF FF FF FF with nothing behind it; an empty text that
    // is not null would be four zero bytes and fail here.
    expected += QByteArray("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8);  // two null texts
    expected += QByteArray("\x00\x00", 2);
    text(QStringLiteral("dxva2"));
    text(QStringLiteral("tcp"));
    expected += QByteArray("\x01\x00", 2);
    // Three big-endian numbers: 200 ends in C8, 3 in 03 and 10000 in 27 10. The length is passed
    // because the bytes hold zeros.
    expected += QByteArray("\x00\x00\x00\xC8\x00\x00\x00\x03\x00\x00\x27\x10", 12);
    expected += QByteArray("\x00", 1);
    EXPECT_EQ(bytes.toHex(), expected.toHex());

    VideoConfig back;
    back.transport = QStringLiteral("changed");
    QDataStream in(bytes);
    in >> back;
    EXPECT_EQ(back, v);

    // A cut stream leaves the record as it was.
    VideoConfig keep;
    keep.checkTime = 5;
    // The last three bytes are the closing flag and the lower half of the check time, so the
    // fields before them still read well. The record must stay whole all the same: values may be
    // taken over only once the last field has been read.
    QDataStream cut(bytes.left(bytes.size() - 3));
    cut >> keep;
    EXPECT_EQ(keep.checkTime, 5);
    EXPECT_NE(cut.status(), QDataStream::Ok);
}

TEST_F(ConfigTest, BrokenFileIsKeptAsBadBeforeTheFirstWrite)
{
    // A group header that never closes: Qt reports a format error.
    const QByteArray broken("[Language\nLanguage=25\n[User]\nUser=x\n");
    WriteFile(broken);
    {
        // Makes sure that Qt itself calls this file broken; if it did not, the rest would test an
        // ordinary write.
        QSettings probe(AppConfig::ConfigFile, QSettings::IniFormat);
        ASSERT_EQ(probe.status(), QSettings::FormatError);
    }
    AppConfig::readConfig();
    const QString bad = m_dir.path() + QStringLiteral("/config.ini.bad");
    EXPECT_FALSE(QFile::exists(bad)) << "reading writes nothing";
    // The write is what sets the broken text aside: its bytes end up unchanged in the .bad file,
    // and a new file with the settings' keys takes the old name.
    AppConfig::writeConfig();
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), broken);
    QSettings after(AppConfig::ConfigFile, QSettings::IniFormat);
    EXPECT_EQ(after.status(), QSettings::NoError);
    EXPECT_TRUE(after.contains(QStringLiteral("Skin/SkinType")));
}

// A list of 0xFFFFFFF0 values (type 9): Qt reserves room for all of them
// before it reads the first.
#define HUGE_LIST "@Variant(\\0\\0\\0\\t\\xff\\xff\\xff\\xf0)"
// The program's own record type, then a cut payload.
#define OWN_TYPE "@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\fVideoConfig\\0\\xff\\xff\\xff\\xff)"

TEST_F(ConfigTest, SerialisedValuesOtherThanTheVideoRecordAreQuarantinedBeforeQtReadsThem)
{
    // In a serialised value the type name is led by its length, the closing zero counted: 12,
    // written \f, for VideoConfig. The entry with \v, 11, names another type. \x69 and \151 are
    // both the letter i, so those spellings mean @Variant once unescaped.
    const char* const cases[] = {
        "[BaseConfig]\nVideoType=" HUGE_LIST "\n",
        "[Skin]\nSkinType=1\n[VideoConfig]\nVideoConfig0=" HUGE_LIST "\n",
        // the record's type under another key, or in a list
        "[BaseConfig]\nTabIndex=" OWN_TYPE "\n",
        "[VideoConfig]\nVideoConfig0=" OWN_TYPE ", x\n",
        "[VideoConfig]\nVideoConfig0=1, " OWN_TYPE "\n",
        // another type name, or the right one cut short
        "[VideoConfig]\nVideoConfig0=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\vVideoConfi\\0)\n",
        "[VideoConfig]\nVideoConfig0=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\fVideoConfig)\n",
        // spelled with escapes, quotes, blanks, a byte-order mark
        "[User]\nUser=@Var\\x69\\x61nt(\\0\\0\\0\\t\\xff\\xff\\xff\\xf0)\n",
        "[User]\nUser=@Var\\151ant(\\0\\0\\0\\t\\xff\\xff\\xff\\xf0)\n",
        "[User]\nUser = \"" HUGE_LIST "\"\n",
        "[User]\nUser=\"a\" ,  " HUGE_LIST "\n",
        "[User]\nUser=\xef\xbb\xbf" HUGE_LIST "\n",
        // a value going on over lines, a group nobody reads
        "[User]\nUser=\"x\n\", " HUGE_LIST "\n",
        "[Elsewhere]\nAnything=" HUGE_LIST "\n",
        // the other serialised form
        "[BaseConfig]\nVideoType=@DateTime(\\0\\0\\0\\t\\xff\\xff\\xff\\xf0)\n",
    };
    const QString bad = AppConfig::ConfigFile + QStringLiteral(".bad");
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        const QByteArray input(text);
        // The check works on the raw bytes, since letting QSettings open the file first would
        // already decode the values.
        EXPECT_TRUE(AppConfig::HoldsForeignSerialisedValue(input));
        WriteFile(input);
        AppConfig::ResetToDefaults();
        AppConfig::readConfig();
        // Set aside whole; nothing of it read (the second case's skin
        // neither).
        QFile kept(bad);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), input);
        // Unlike a file with a mere format error, this one is gone from its place right after the
        // read, not at the next write.
        EXPECT_FALSE(QFile::exists(AppConfig::ConfigFile));
        EXPECT_EQ(AppConfig::SkinType, 0);
        EXPECT_EQ(AppConfig::VideoConfig0, VideoConfig());
        // The next write starts a clean file.
        AppConfig::writeConfig();
        EXPECT_FALSE(AppConfig::HoldsForeignSerialisedValue(FileBytes()));
        QFile::remove(bad);

        // A file that turns hostile after the read is set aside before the
        // write.
        WriteFile(input);
        // The write merges into the existing file and so would let Qt parse it; the check
        // therefore has to be repeated here, whatever the earlier read found.
        AppConfig::writeConfig();
        QFile again(bad);
        ASSERT_TRUE(again.open(QIODevice::ReadOnly));
        EXPECT_EQ(again.readAll(), input);
        EXPECT_FALSE(AppConfig::HoldsForeignSerialisedValue(FileBytes()));
        QFile::remove(bad);
    }
}

TEST_F(ConfigTest, TheProgramsOwnFileAndLookalikesAreReadAsBefore)
{
    // The file as the program writes it, with a record that is not the
    // default one.
    AppConfig::VideoConfig0.transport = QStringLiteral("udp");
    AppConfig::VideoConfig0.checkTime = 4660;
    // QSettings doubles a leading @ in a text, so this user name goes to the file as
    // @@Variant(...) and does not count as a serialised value.
    AppConfig::User = QStringLiteral("@Variant(not a value)");
    AppConfig::writeConfig();
    const QByteArray own = FileBytes();
    ASSERT_TRUE(own.contains("@Variant("));
    EXPECT_FALSE(AppConfig::HoldsForeignSerialisedValue(own));
    AppConfig::ResetToDefaults();
    AppConfig::readConfig();
    EXPECT_EQ(AppConfig::VideoConfig0.transport, QStringLiteral("udp"));
    EXPECT_EQ(AppConfig::VideoConfig0.checkTime, 4660);
    EXPECT_EQ(AppConfig::User, QStringLiteral("@Variant(not a value)"));
    EXPECT_FALSE(QFile::exists(AppConfig::ConfigFile + QStringLiteral(".bad")));

    // Texts that only look like a serialised value.
    for (const char* text : {
             "[User]\nUser=@@Variant(\\0\\0\\0\\t)\n",
             "[User]\nUser=x@Variant(\\0\\0\\0\\t)\n",
             "; User=@Variant(\\0\\0\\0\\t)\n[User]\nUser=a\n",
             "[User]\nUser=a ;@Variant(\\0\\0\\0\\t)\n",
             "[User]\n@Variant(\\0\\0\\0\\t)=a\n",
             "[User]\nUser=\\@Variant(\\0\\0\\0\\t)\n",
         })
        EXPECT_FALSE(AppConfig::HoldsForeignSerialisedValue(QByteArray(text))) << text;
}

TEST_F(ConfigTest, PasswordFromTheStore)
{
    m_store.Write(QLatin1String(AppConfig::kPasswordKey), QStringLiteral("fromstore"));
    WriteFile("[User]\nPassword=legacy\n");
    AppConfig::readConfig();
    EXPECT_EQ(AppConfig::Password, QStringLiteral("fromstore"));
    // The next write removes the legacy key: the store holds the password.
    AppConfig::writeConfig();
    QSettings s(AppConfig::ConfigFile, QSettings::IniFormat);
    EXPECT_FALSE(s.contains(QStringLiteral("User/Password")));
}

TEST_F(ConfigTest, LegacyPasswordMigratesToTheStore)
{
    WriteFile("[User]\nUser=admin\nPassword=legacy\n");
    AppConfig::readConfig();
    EXPECT_EQ(AppConfig::Password, QStringLiteral("legacy"));
    EXPECT_TRUE(FileBytes().contains("Password=legacy")) << "reading changes nothing";
    AppConfig::writeConfig();
    // The legacy key may go only when the store has taken the password; with a store that does not
    // answer it stays, as the next test shows.
    EXPECT_EQ(m_store.Read(QLatin1String(AppConfig::kPasswordKey)).value, QStringLiteral("legacy"));
    EXPECT_FALSE(FileBytes().contains("Password"));
    EXPECT_FALSE(AppConfig::CredentialStoreMissing());
}

// A message handler is a plain function and cannot capture, so the warnings go to a global list.
// Each test that reads the list clears it first.
QStringList g_warnings;
void CaptureWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        g_warnings << text;
}

TEST_F(ConfigTest, NoStoreKeepsThePasswordInMemoryAndTheLegacyKey)
{
    m_store.SetUnavailable(QStringLiteral("The name org.freedesktop.secrets was not provided"));
    WriteFile("[User]\nPassword=legacy\n");
    g_warnings.clear();
    // The handler is global to the process, so the previous one is kept and put back before the
    // checks, whose outcome then cannot affect the restoring.
    const auto previous = qInstallMessageHandler(CaptureWarnings);
    AppConfig::readConfig();
    EXPECT_EQ(AppConfig::Password, QStringLiteral("legacy"));
    AppConfig::Password = QStringLiteral("typed-by-user");
    AppConfig::writeConfig();
    // The second write meets the same absent store with the same password; it must add no second
    // warning.
    AppConfig::writeConfig();
    qInstallMessageHandler(previous);

    EXPECT_EQ(AppConfig::Password, QStringLiteral("typed-by-user"));
    EXPECT_TRUE(AppConfig::CredentialStoreMissing());
    EXPECT_EQ(AppConfig::CredentialStoreError(), QStringLiteral("The name org.freedesktop.secrets was not provided"));
    ASSERT_EQ(g_warnings.size(), 1) << "warned once";
    EXPECT_TRUE(g_warnings[0].contains(QStringLiteral("org.freedesktop.secrets")));
    EXPECT_FALSE(g_warnings[0].contains(QStringLiteral("typed-by-user")));
    // Not confirmed by a store: the old key stays, the new password is not written.
    EXPECT_TRUE(FileBytes().contains("Password=legacy"));
    EXPECT_FALSE(FileBytes().contains("typed-by-user"));
}

// The system store's module (QtKeychain) is loaded on first use. Where it
// cannot be loaded, every call of the system store answers like an absent
// store and names the module; the settings keep the password in memory and
// say why. Found beside the program, it is loaded (and not called here: no
// keyring of the machine is touched).
TEST_F(ConfigTest, SystemStoreWithoutItsModuleIsAnAbsentStoreThatSaysWhy)
{
    const QString missing = QStringLiteral("/nonexistent/libvantrel_keychain_qt.so");
    SetKeychainModulePathForTest(missing);
    // The module is loaded on first use and then kept, so after a change of path the kept state
    // has to be dropped, or the new path would go unused.
    ForgetKeychainBackendForTest();
    KeychainCredentialStore system(QStringLiteral("Vantrel-test"));
    const struct
    {
        const char* call;
        std::function<CredentialResult()> run;
    } calls[] = {
        {"read", [&] { return system.Read(QStringLiteral("k")); }},
        {"write", [&] { return system.Write(QStringLiteral("k"), QStringLiteral("secret")); }},
        {"remove", [&] { return system.Remove(QStringLiteral("k")); }},
    };
    const auto previous = qInstallMessageHandler(CaptureWarnings);
    g_warnings.clear();
    for (const auto& c : calls) {
        SCOPED_TRACE(c.call);
        const CredentialResult result = c.run();
        EXPECT_EQ(result.status, CredentialResult::Unavailable);
        EXPECT_TRUE(result.error.contains(missing)) << result.error.toStdString();
        EXPECT_TRUE(result.value.isEmpty());
    }
    // The settings on the system store.
    AppConfig::SetCredentialStore(nullptr);
    WriteFile("[User]\nUser=admin\n");
    AppConfig::readConfig();
    AppConfig::Password = QStringLiteral("typed");
    AppConfig::writeConfig();
    qInstallMessageHandler(previous);
    EXPECT_EQ(AppConfig::Password, QStringLiteral("typed"));
    EXPECT_TRUE(AppConfig::CredentialStoreMissing());
    EXPECT_TRUE(AppConfig::CredentialStoreError().contains(missing)) << AppConfig::CredentialStoreError().toStdString();
    EXPECT_FALSE(FileBytes().contains("typed"));
    // The log names the module; never the password.
    EXPECT_TRUE(std::any_of(g_warnings.begin(), g_warnings.end(), [&](const QString& w) { return w.contains(missing); }))
        << g_warnings.join(QLatin1Char('\n')).toStdString();
    for (const QString& w : g_warnings)
        EXPECT_FALSE(w.contains(QStringLiteral("typed")));

    // Beside the program, where the build put it.
    SetKeychainModulePathForTest(QString());
    // An empty path brings back the search beside the program; dropping the earlier failure makes
    // the next call try to load again.
    ForgetKeychainBackendForTest();
    EXPECT_EQ(KeychainModuleCandidates(),
              QStringList({QDir(QCoreApplication::applicationDirPath())
                               .filePath(QStringLiteral("libvantrel_keychain_qt.so"))}));
    QString error;
    EXPECT_NE(LoadKeychainBackend(&error), nullptr) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
}

TEST_F(ConfigTest, NoStoreAndNoLegacyWritesNoPasswordKey)
{
    m_store.SetUnavailable(QStringLiteral("no bus"));
    const auto previous = qInstallMessageHandler(CaptureWarnings);
    AppConfig::readConfig();
    AppConfig::Password = QStringLiteral("typed");
    AppConfig::writeConfig();
    qInstallMessageHandler(previous);
    EXPECT_EQ(AppConfig::Password, QStringLiteral("typed"));
    // Checked first, because the two checks after it would also pass if no file had been written.
    EXPECT_TRUE(QFile::exists(AppConfig::ConfigFile));
    EXPECT_FALSE(FileBytes().contains("Password"));
    EXPECT_FALSE(FileBytes().contains("typed"));
}

TEST_F(ConfigTest, UnchangedPasswordIsNotRewritten)
{
    AppConfig::readConfig();
    AppConfig::Password = QStringLiteral("once");
    AppConfig::writeConfig();
    // Taken after the first write, which had to hand the password over. A later write that changes
    // just another setting must not raise the count, since a call to a system store can block.
    const int calls = m_store.Calls();
    AppConfig::SkinType = 1;
    AppConfig::writeConfig();
    EXPECT_EQ(m_store.Calls(), calls);
    AppConfig::Password = QStringLiteral("twice");
    AppConfig::writeConfig();
    EXPECT_GT(m_store.Calls(), calls);
    EXPECT_EQ(m_store.Read(QLatin1String(AppConfig::kPasswordKey)).value, QStringLiteral("twice"));
}

TEST_F(ConfigTest, BuiltInValuesFromTheFileOrBuiltIn)
{
    AppConfig::readConfig();
    const AppBuiltins d = AppBuiltins::Defaults();
    EXPECT_EQ(AppConfig::Builtins.fieldKey, d.fieldKey);
    EXPECT_EQ(AppConfig::Builtins.staffList.size(), 12);
    // The special entry is itself a member of the list: index 10, the eleventh of twelve.
    EXPECT_EQ(AppConfig::Builtins.staffSpecial, AppConfig::Builtins.staffList[10]);

    AppConfig::ConfigFile = m_dir.path() + QStringLiteral("/builtin.ini");
    // FieldKey is empty and UpgradePassword is absent, and both must fall back to the built-in
    // value. QSettings splits the staff list at the comma and drops the blank after it.
    WriteFile("[BuiltIn]\nUpgradeUser=upd\nFieldKey=\nStaffList=QUFB, QkJC\nStaffSpecial=QkJC\nFactoryPassword=fp\n");
    AppConfig::readConfig();
    EXPECT_EQ(AppConfig::Builtins.upgradeUser, QStringLiteral("upd"));
    EXPECT_EQ(AppConfig::Builtins.upgradePassword, d.upgradePassword);
    EXPECT_EQ(AppConfig::Builtins.fieldKey, d.fieldKey) << "empty reads as built-in";
    EXPECT_EQ(AppConfig::Builtins.staffList, (QStringList{"QUFB", "QkJC"}));
    EXPECT_EQ(AppConfig::Builtins.staffSpecial, QStringLiteral("QkJC"));
    EXPECT_EQ(AppConfig::Password, QStringLiteral("fp")) << "the factory password is the default";
    AppConfig::writeConfig();
    // The write leaves this group as it finds it: it adds none to a file without one and removes
    // none that is there.
    EXPECT_TRUE(FileBytes().contains("UpgradeUser=upd")) << "a deployment's values survive";
}

}  // namespace

namespace {

TEST_F(ConfigTest, AFailedStoreIsAskedAgainOnlyForANewPassword)
{
    m_store.SetUnavailable(QStringLiteral("locked"));
    const auto previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    AppConfig::readConfig();
    AppConfig::writeConfig();
    // The first write offered the password and failed; from here on the count must stand still
    // while the password does.
    const int calls = m_store.Calls();
    AppConfig::SkinType = 2;
    AppConfig::writeConfig();
    EXPECT_EQ(m_store.Calls(), calls) << "the same password is not offered again";
    m_store.SetAvailable();
    AppConfig::Password = QStringLiteral("new");
    AppConfig::writeConfig();
    qInstallMessageHandler(previous);
    EXPECT_EQ(m_store.Read(QLatin1String(AppConfig::kPasswordKey)).value, QStringLiteral("new"));
}

}  // namespace

namespace {

// A store that, while it is being asked, sees the settings written again
// (as a queued call would inside the wait).
class ReenteringStore : public MemoryCredentialStore
{
public:
    // Runs a whole writeConfig from inside the store call, before the value is kept. The flag is
    // set first, so a nested write that did reach the store would be counted in "writes" and would
    // not recurse without end.
    CredentialResult Write(const QString& key, const QString& value) override
    {
        ++writes;
        if (!inner) {
            inner = true;
            AppConfig::SkinType = 1;
            AppConfig::writeConfig();
        }
        return MemoryCredentialStore::Write(key, value);
    }
    bool inner = false;
    int writes = 0;
};

TEST_F(ConfigTest, AWriteInsideTheStoreWaitLeavesThePasswordToTheOuterOne)
{
    ReenteringStore store;
    AppConfig::SetCredentialStore(&store);
    WriteFile("[User]\nPassword=legacy\n");
    AppConfig::readConfig();
    AppConfig::writeConfig();
    // One call: the nested write left the password to the write already in progress. A count of
    // two would mean that it had offered the password again.
    EXPECT_EQ(store.writes, 1);
    EXPECT_EQ(store.Read(QLatin1String(AppConfig::kPasswordKey)).value, QStringLiteral("legacy"));
    EXPECT_FALSE(FileBytes().contains("Password"));
    // The skin was changed while the outer write was waiting for the store, and it has to be in
    // the file at the end.
    EXPECT_TRUE(FileBytes().contains("SkinType=1"));
    // The local store ends with this test body, before TearDown runs, so the fixture's store is
    // put back while the settings' pointer still refers to a living object.
    AppConfig::SetCredentialStore(&m_store);
}

}  // namespace

namespace {

// The program's start reads the settings file alone; the password comes
// later from the store. Until then it is pending: the fallback stands in,
// and no write of the settings touches the store (it would replace the
// user's stored password by the fallback). The store's answer then decides
// as readConfig does.
TEST_F(ConfigTest, APendingPasswordLeavesTheStoreAloneUntilTheAnswerIsTaken)
{
    const QString key = QLatin1String(AppConfig::kPasswordKey);
    // Whatever is typed meanwhile, the outcome follows one order: the stored password, then the
    // legacy key, then the factory password. A store that does not answer is noted, and the
    // fallback stays.
    const struct
    {
        const char* name;
        const char* file;
        std::function<void(MemoryCredentialStore&)> store;
        const char* password;  // after the answer
        bool missing;          // the store noted as not answering
    } cases[] = {
        {"stored", "", [&](MemoryCredentialStore& m) { m.Write(key, QStringLiteral("stored")); }, "stored", false},
        {"stored over legacy", "[User]\nPassword=legacy\n",
         [&](MemoryCredentialStore& m) { m.Write(key, QStringLiteral("stored")); }, "stored", false},
        {"none, legacy", "[User]\nPassword=legacy\n", [](MemoryCredentialStore&) {}, "legacy", false},
        {"none", "", [](MemoryCredentialStore&) {}, "factory", false},
        {"no store, legacy", "[User]\nPassword=legacy\n",
         [](MemoryCredentialStore& m) { m.SetUnavailable(QStringLiteral("no bus")); }, "legacy", true},
    };
    const auto previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryCredentialStore store;
        c.store(store);
        AppConfig::SetCredentialStore(&store);
        AppConfig::ResetToDefaults();
        AppConfig::ResetCredentialStoreWarning();
        QFile::remove(AppConfig::ConfigFile);
        // Naming the factory password in the file makes the fallback a known word, "factory", for
        // the cases without a legacy key.
        WriteFile(QByteArray(c.file) + "[BuiltIn]\nFactoryPassword=factory\n");

        const int before = store.Calls();
        AppConfig::ReadConfigFile();
        EXPECT_TRUE(AppConfig::PasswordPending());
        EXPECT_EQ(store.Calls(), before) << "the file alone";
        EXPECT_EQ(AppConfig::Password, QLatin1String(std::strstr(c.file, "legacy") ? "legacy" : "factory"))
            << "the fallback stands in";
        // The store's answer replaces this value further down; it is set to show that a write in
        // between neither stores it nor puts it in the file.
        AppConfig::Password = QStringLiteral("typed before the answer");
        AppConfig::SkinType = 2;
        AppConfig::writeConfig();
        EXPECT_EQ(store.Calls(), before) << "the store is not asked while the password is pending";
        EXPECT_TRUE(FileBytes().contains("SkinType=2"));
        EXPECT_FALSE(FileBytes().contains("typed before")) << "nor is it written to the file";

        // The test reads the store itself and hands the result over. Taking an answer ends the
        // pending state even when the store had no password or was unavailable.
        AppConfig::TakeStoredPassword(store.Read(key));
        EXPECT_FALSE(AppConfig::PasswordPending());
        EXPECT_EQ(AppConfig::Password, QLatin1String(c.password));
        EXPECT_EQ(AppConfig::CredentialStoreMissing(), c.missing);
    }
    qInstallMessageHandler(previous);
    AppConfig::SetCredentialStore(&m_store);
}

// A store whose read answers only when the test says so; it notes the
// thread it is made ready on.
class HeldStore : public MemoryCredentialStore
{
public:
    // Called off the GUI thread, hence the atomics below. It compares the running thread with the
    // one the application object lives in.
    void Prepare() override
    {
        preparedOnGui = QThread::currentThread() == QCoreApplication::instance()->thread();
        ++prepared;
    }
    // Notes the read but keeps the answer back as a closure. key, context and done are copied into
    // it, since this call returns before the test runs it. When run, it queues the answer to the
    // context's thread, where it arrives with the events, so the context must still exist then.
    void ReadLater(const QString& key, QObject* context, Answer done) override
    {
        ++readsStarted;
        pending = [this, key, context, done] {
            const CredentialResult result = Read(key);
            QMetaObject::invokeMethod(context, [done, result] { done(result); }, Qt::QueuedConnection);
        };
    }
    std::function<void()> pending;
    // Starts as true, so the test's check for false fails if Prepare was not called at all.
    std::atomic<bool> preparedOnGui{true};
    std::atomic<int> prepared{0};
    // An ordinary int is enough: reads are started on the GUI thread, where the test looks at it
    // too.
    int readsStarted = 0;
};

// The start-up's read: the store made ready on a thread of its own, the
// read started on the GUI thread and answered later; meanwhile the GUI
// thread goes on. Then, on the GUI thread, what waited for the password runs
// in the order it was asked, and what asks afterwards runs at once. A
// waiter whose object has gone is dropped.
TEST_F(ConfigTest, ThePasswordIsReadAfterItsStoreIsMadeReadyOffTheGuiThread)
{
    HeldStore store;
    store.Write(QLatin1String(AppConfig::kPasswordKey), QStringLiteral("stored"));
    AppConfig::SetCredentialStore(&store);
    AppConfig::ReadConfigFile();
    ASSERT_TRUE(AppConfig::PasswordPending());

    QStringList ran;
    QObject first, second;
    // On the heap, so that it can be deleted between asking and the answer; its callback must then
    // not run.
    auto* gone = new QObject;
    // The text records the password seen when the callback runs, so "first:stored" shows that the
    // password is in place before the waiters are called.
    fennick::WhenPasswordKnown(&first, [&] { ran << "first:" + AppConfig::Password; });
    fennick::WhenPasswordKnown(gone, [&] { ran << QStringLiteral("gone"); });
    fennick::WhenPasswordKnown(&second, [&] { ran << "second:" + AppConfig::Password; });
    delete gone;
    fennick::ReadPasswordInBackground();
    fennick::ReadPasswordInBackground();  // one read at a time

    ASSERT_TRUE(WaitFor([&] { return store.readsStarted > 0; })) << "the read is started once the store is ready";
    EXPECT_EQ(store.prepared.load(), 1);
    EXPECT_FALSE(store.preparedOnGui.load());
    EXPECT_EQ(store.readsStarted, 1);
    // The store holds its answer back: the GUI thread is free meanwhile.
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_TRUE(AppConfig::PasswordPending());
    // Queues the answer rather than delivering it, so the next line has to wait for events.
    store.pending();
    ASSERT_TRUE(WaitFor([&] { return !AppConfig::PasswordPending(); })) << "the store's answer is taken";
    // Checked without a further wait: the waiters have run by the time the test sees the password
    // no longer pending.
    EXPECT_EQ(ran, (QStringList{"first:stored", "second:stored"}));
    EXPECT_EQ(AppConfig::Password, QStringLiteral("stored"));

    fennick::WhenPasswordKnown(&first, [&] { ran << QStringLiteral("known"); });
    // No events are processed between asking and this check, so the callback must have run inside
    // the call.
    EXPECT_EQ(ran.last(), QStringLiteral("known")) << "at once once known";
    fennick::ReadPasswordInBackground();
    QCoreApplication::processEvents();
    EXPECT_EQ(store.readsStarted, 1) << "nothing pending, nothing read";
    AppConfig::SetCredentialStore(&m_store);
}

}  // namespace

// Every built-in value reaches the device library; one it refuses is named
// in the result and the rest still arrive.
TEST(BuiltInValues, HandedToTheDeviceLibrary)
{
    QTemporaryDir folder;
    AppBuiltins values = AppBuiltins::Defaults();
    EXPECT_EQ(HandBuiltinsToSdk(values, folder.path(), false), ZVK_OK);

    // 257 characters are more than the library takes for this value, and that one refusal makes
    // the whole call report an error.
    values.fieldKey = QString(257, QLatin1Char('k'));
    EXPECT_EQ(HandBuiltinsToSdk(values, folder.path(), false), ZVK_ERR_GENERAL);

    // The earlier refusal must not stick: good values handed over afterwards succeed again.
    EXPECT_EQ(HandBuiltinsToSdk(AppBuiltins::Defaults(), folder.path(), false), ZVK_OK);
}
