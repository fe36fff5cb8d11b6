// Texts to and from Base64.
#include "core_base/base64helper.h"

#include <gtest/gtest.h>

TEST(Base64HelperText, RoundTripsAndKnownAnswers)
{
    EXPECT_EQ(Base64Helper::textToBase64("hello"), "aGVsbG8=");
    EXPECT_EQ(Base64Helper::base64ToText("aGVsbG8="), "hello");
    EXPECT_EQ(Base64Helper::textToBase64(""), "");
    EXPECT_EQ(Base64Helper::base64ToText(""), "");
    // One, two and three bytes take the three endings Base64 can have: "YQ==", "YWI=" and "YWJj"
    // without padding.
    const QString texts[] = {"a", "ab", "abc", QString::fromUtf8("\xE5\xAF\x86\xE7\xA0\x81 caf\xC3\xA9"),
                             "line\nbreak & <tags>"};
    for (const QString& t : texts)
        EXPECT_EQ(Base64Helper::base64ToText(Base64Helper::textToBase64(t)), t) << t.toStdString();
}

TEST(Base64HelperText, DecodedTextEndsAtTheFirstZeroByte)
{
    // The explicit size 5 carries the zero byte and "cd" into the Base64 text; from the bare
    // literal, QByteArray would stop at "ab".
    const QString b64 = QString::fromLatin1(QByteArray("ab\0cd", 5).toBase64());
    EXPECT_EQ(Base64Helper::base64ToText(b64), "ab");
}
