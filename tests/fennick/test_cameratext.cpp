// Camera text as it is shown: control and bidirectional characters become
// visible escapes, everything else stays; the rich-text form is plain text.
#include "fennick/cameratext.h"

#include <gtest/gtest.h>

#include <cstring>

// Runs each row through ShownCameraText and compares the whole result, so a missing, extra or
// lower-case escape fails. The row's name is streamed into the failure message because the escaped
// strings look much alike.
TEST(CameraText, ShownTable)
{
    // A hex escape in a C++ literal takes in every hex digit that follows, so "\xAD" "b" is split
    // before the b; "\xAEgnp" needs no split because g is not a hex digit.
    const struct
    {
        const char* name;
        QString text;
        QString shown;
    } cases[] = {
        {"plain", "Camera 01", "Camera 01"},
        {"empty", "", ""},
        {"right-to-left override", QString::fromUtf8("\xE2\x80\xAEgnp.exe"), "\\u202Egnp.exe"},
        {"left-to-right override", QString::fromUtf8("a\xE2\x80\xAD" "b"), "a\\u202Db"},
        {"embeddings and pop", QString::fromUtf8("\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC"),
         "\\u202A\\u202B\\u202C"},
        {"isolates", QString::fromUtf8("\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9"),
         "\\u2066\\u2067\\u2068\\u2069"},
        {"marks", QString::fromUtf8("\xE2\x80\x8E\xE2\x80\x8F\xD8\x9C"), "\\u200E\\u200F\\u061C"},
        {"invisible", QString::fromUtf8("a\xE2\x80\x8B\xE2\x81\xA0\xEF\xBB\xBF" "b"),
         "a\\u200B\\u2060\\uFEFFb"},
        {"line breaks", QString::fromUtf8("a\nb\r\xE2\x80\xA8\xE2\x80\xA9"),
         "a\\u000Ab\\u000D\\u2028\\u2029"},
        {"control characters", QString::fromLatin1("\x01\x1F\x7F") + QChar(0x85) + QChar(0x9F),
         "\\u0001\\u001F\\u007F\\u0085\\u009F"},
        {"tab", "a\tb", "a\\u0009b"},
        {"CJK and Arabic letters stay", QString::fromUtf8("\xE6\x91\x84\xE5\x83\x8F\xD8\xA7"),
         QString::fromUtf8("\xE6\x91\x84\xE5\x83\x8F\xD8\xA7")},
        {"latin-1 letters stay", QString::fromUtf8("Caf\xC3\xA9"), QString::fromUtf8("Caf\xC3\xA9")},
        {"markup stays text", "<b>x</b>", "<b>x</b>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fennick::ShownCameraText(c.text), c.shown) << c.name;
}

TEST(CameraText, FieldsAreBoundedAndRead)
{
    char field[8];
    std::memcpy(field, "ABCDEFGH", 8);  // no terminating zero: the width bounds it
    EXPECT_EQ(fennick::ShownCameraText(field), QStringLiteral("ABCDEFGH"));
    // The literal fills ten bytes and the rest of the array is zero, so reading ends at the first
    // zero, short of the width. The three leading bytes are UTF-8 for the single character U+202E.
    char named[16] = "\xE2\x80\xAE" "gnp.exe";
    EXPECT_EQ(fennick::ShownCameraText(named), QStringLiteral("\\u202Egnp.exe"));
    EXPECT_EQ(fennick::ShownCameraText(nullptr, 4), QString());
}

// The rich form applies the same escapes as the plain one and then makes the markup characters
// literal. An input of "&amp;" has to come out as "&amp;amp;", otherwise the viewer would see only
// "&"; the single quote is left as it is.
TEST(CameraText, RichFormIsPlainText)
{
    const struct
    {
        QString text;
        QString rich;
    } cases[] = {
        {"logo.png", "<p style='white-space:pre'>logo.png</p>"},
        {"<img src=x>&amp;", "<p style='white-space:pre'>&lt;img src=x&gt;&amp;amp;</p>"},
        {QString::fromUtf8("\xE2\x80\xAEgnp.exe"), "<p style='white-space:pre'>\\u202Egnp.exe</p>"},
        {"a\"b'", "<p style='white-space:pre'>a&quot;b'</p>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fennick::ShownCameraTextRich(c.text), c.rich) << c.text.toStdString();
}
