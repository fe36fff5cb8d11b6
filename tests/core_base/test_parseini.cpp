/*
 * Checks how ParseIni turns INI text into sections of keys and values and writes them back, in
 * memory and through files. Cases fill an object with loadFromString, loadFromFile or setValue,
 * then often compare the whole of generateIniContent() with an exact text, which also exposes
 * entries that should not be there. That text has a header per section, one key=value line per key
 * and a blank line after each section. Each case builds its own objects, and files live in
 * temporary folders, so cases can run in any order.
 */
#include "core_base/parseini.h"

#include <gtest/gtest.h>

#include <ostream>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

TEST(ParseIniTest, ReadsSectionsKeysAndCommentsAndGeneratesSortedText)
{
    ParseIni ini;
    EXPECT_TRUE(ini.loadFromString("[net]\nip = 10.0.0.2\n# comment\nport=80\n"));
    EXPECT_EQ(ini.getValue("net", "ip", "none"), "10.0.0.2");
    EXPECT_EQ(ini.getValue("net", "port", "none"), "80");
    EXPECT_FALSE(ini.hasKey("net", "# comment"));
    // The spaces around the equals sign and the comment line do not come back, so loading a file
    // and saving it again loses its comments.
    EXPECT_EQ(ini.generateIniContent(), "[net]\nip=10.0.0.2\nport=80\n\n");
}

TEST(ParseIniTest, EmptyMapGivesEmptyText)
{
    ParseIni ini;
    EXPECT_EQ(ini.generateIniContent(), "");
    EXPECT_TRUE(ini.loadFromString(""));
    EXPECT_EQ(ini.generateIniContent(), "");
}

TEST(ParseIniTest, SectionHeaderIsTrimmed)
{
    ParseIni ini;
    ini.loadFromString("   [ a ]\nk=v\n");
    EXPECT_TRUE(ini.hasKey("a", "k"));
    EXPECT_FALSE(ini.hasKey(" a ", "k"));
}

TEST(ParseIniTest, MissingKeyGivesDefaultAndCreatesNothing)
{
    ParseIni ini;
    EXPECT_EQ(ini.getValue("s", "k", "dflt"), "dflt");
    // QString compares a null and an empty string as equal, so this does not pin which of the two
    // comes back.
    EXPECT_EQ(ini.getValue("s", "k"), QString());
    EXPECT_FALSE(ini.hasKey("s", "k"));
    // A lookup that inserted the missing section or key would show up here as extra text.
    EXPECT_EQ(ini.generateIniContent(), "");
    ini.setValue("s", "other", "1");
    // Now the section exists and only the key is missing, which is a separate path to the default.
    EXPECT_EQ(ini.getValue("s", "k", "dflt"), "dflt");
    EXPECT_EQ(ini.generateIniContent(), "[s]\nother=1\n\n");
}

TEST(ParseIniTest, LoadingTwoTextsMerges)
{
    ParseIni ini;
    ini.loadFromString("[a]\nx=1\ny=2\n");
    // The second load keeps x, overwrites y with 3 and adds section b; loading does not clear the
    // object first.
    ini.loadFromString("[a]\ny=3\n[b]\nz=4\n");
    EXPECT_EQ(ini.generateIniContent(), "[a]\nx=1\ny=3\n\n[b]\nz=4\n\n");
}

struct LineCase
{
    // Becomes part of the test's name, so it must be unique in the list and use only letters,
    // digits and underscores.
    const char* name;
    const char* line;
    const char* key;   // nullptr: nothing stored
    const char* value;
};

// Test names and failure messages show the case name.
void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.name;
}

class ParseIniLineTest : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(ParseIniLineTest, SplitsAtEqualsSigns)
{
    const LineCase& c = GetParam();
    ParseIni ini;
    // The line is put under a section because keys outside one are ignored, which would make every
    // row look like a refused line.
    ini.loadFromString(QString("[s]\n") + QString::fromUtf8(c.line) + "\n");
    if (!c.key) {
        // The header [s] was read, yet a section without keys leaves no trace in the output.
        EXPECT_EQ(ini.generateIniContent(), "") << ini.generateIniContent().toStdString();
    } else {
        EXPECT_EQ(ini.getValue("s", QString::fromUtf8(c.key), "none"), QString::fromUtf8(c.value));
        EXPECT_EQ(ini.generateIniContent(),
                  QString("[s]\n%1=%2\n\n").arg(QString::fromUtf8(c.key), QString::fromUtf8(c.value)));
    }
}

// The line is cut at equals signs, empty pieces are skipped, and exactly two must remain. "a==b"
// leaves a and b and is stored; "a=b=c" leaves three and "key=" one, so both are dropped. An empty
// value, or one with an equals sign between words, therefore cannot be loaded.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseIniLineTest,
    ::testing::Values(LineCase{"Plain", "key=value", "key", "value"},
                      LineCase{"Spaces", "  key  =  two words  ", "key", "two words"},
                      LineCase{"KeyAndEqualsOnly", "key=", nullptr, nullptr},
                      LineCase{"KeyEqualsBlank", "key =   ", nullptr, nullptr},
                      LineCase{"LeadingEquals", "=value", nullptr, nullptr},
                      LineCase{"ThreeWords", "a=b=c", nullptr, nullptr},
                      LineCase{"DoubleEqualsBetweenTwoWords", "a==b", "a", "b"},
                      LineCase{"TrailingEqualsDropped", "k=abc==", "k", "abc"},
                      LineCase{"NoEquals", "just words", nullptr, nullptr},
                      LineCase{"HashComment", "#k=v", nullptr, nullptr},
                      LineCase{"SemicolonComment", "  ;k=v", nullptr, nullptr},
                      LineCase{"CarriageReturn", "k=v\r", "k", "v"},
                      LineCase{"Utf8", "名称=摄像机", "名称", "摄像机"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParseIniTest, KeysBeforeTheFirstSectionOrInAnEmptySectionAreIgnored)
{
    ParseIni ini;
    ini.loadFromString("top=1\n[]\nempty=2\n[  ]\nblank=3\n[s]\nk=v\n");
    EXPECT_EQ(ini.generateIniContent(), "[s]\nk=v\n\n");
}

TEST(ParseIniTest, CrLfLineEndsAreRead)
{
    ParseIni ini;
    // A carriage return left on a line would end up in the stored values and break the exact
    // comparison.
    ini.loadFromString("[s]\r\na=1\r\nb=2\r\n");
    EXPECT_EQ(ini.generateIniContent(), "[s]\na=1\nb=2\n\n");
}

TEST(ParseIniTest, OrderIsByCaseSensitiveComparison)
{
    ParseIni ini;
    ini.setValue("b", "b", "1");
    ini.setValue("B", "a", "2");
    ini.setValue("b", "B", "3");
    ini.setValue("b", "a", "4");
    // Capitals sort before small letters, so B precedes a, for sections and keys alike. "b" and
    // "B" stay separate, and the order of the setValue calls is lost.
    EXPECT_EQ(ini.generateIniContent(), "[B]\na=2\n\n[b]\nB=3\na=4\nb=1\n\n");
}

TEST(ParseIniTest, FileRoundTrip)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("sysinfo.ini");
    ParseIni out;
    out.setValue("onvif", "manufacturer", "Vantrel 摄像机");
    out.setValue("onvif", "hardware_id", "IPC-01");
    ASSERT_TRUE(out.saveToFile(path));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Reading the raw bytes proves that the file is UTF-8 on its own; a round trip alone would
    // also pass if saving and loading shared another encoding.
    EXPECT_EQ(QString::fromUtf8(file.readAll()), out.generateIniContent());
    file.close();

    ParseIni in;
    ASSERT_TRUE(in.loadFromFile(path));
    EXPECT_EQ(in.generateIniContent(), out.generateIniContent());

    // Saving again replaces the file.
    ParseIni small;
    small.setValue("a", "b", "c");
    ASSERT_TRUE(small.saveToFile(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The new content is shorter than the old, so a save that did not truncate would leave the old
    // tail behind.
    EXPECT_EQ(file.readAll(), QByteArray("[a]\nb=c\n\n"));
}

TEST(ParseIniTest, FileIsReadUpToTheFirstZeroByte)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("zero.ini");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The length is given because QByteArray would otherwise stop at the zero byte: 4 + 4 bytes of
    // text, the zero, then 4 more make 13.
    file.write(QByteArray("[s]\na=1\n\0b=2\n", 13));
    file.close();
    ParseIni ini;
    ASSERT_TRUE(ini.loadFromFile(path));
    EXPECT_TRUE(ini.hasKey("s", "a"));
    EXPECT_FALSE(ini.hasKey("s", "b"));
}

TEST(ParseIniTest, MissingOrUnwritableFilesFail)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ParseIni ini;
    EXPECT_FALSE(ini.loadFromFile(dir.filePath("missing.ini")));
    EXPECT_FALSE(ini.loadFromFile(dir.path())); // a folder
    ini.setValue("s", "k", "v");
    // Saving does not create missing folders.
    EXPECT_FALSE(ini.saveToFile(dir.filePath("no/such/folder/x.ini")));
}

TEST(ParseIniTest, FailedWriteIsReported)
{
    if (!QFileInfo::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    ParseIni ini;
    ini.setValue("s", "k", "v");
    // This device opens normally but fails writes for lack of space. The map needs an entry, or
    // there would be nothing to write, and so short a text may fail only when the buffer is
    // flushed.
    EXPECT_FALSE(ini.saveToFile("/dev/full"));
}

} // namespace
