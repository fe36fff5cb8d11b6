// Texts of camera result codes, and their road through the translator.
#include "fennick/errortext.h"

#include <QCoreApplication>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

struct TextCase
{
    quint32 code;
    const char* text;
};

const TextCase kTexts[] = {
    {0x81F01, "Parameter error"},
    {0x81F02, "Command error"},
    {0x81F03, "Authentication failure"},
    {0x81F04, "URL path error"},
    {0x81F05, "No such option"},
    {0x81F06, "Expired Forensics"},
    {0x81F32, "Setting parameter error"},
    {0x81F33, "Parameters are null"},
    {0x81F34, "Channel Error"},
    {0x81F64, "Get parameter error"},
    {0x81F96, "Insufficient Permissions"},
    {0x81F97, "User rights already exist"},
    {0x81F98, "Change of Permissions"},
    {0x81F99, "Execution Status"},
    {0x81F9A, "Idle status"},
    {0x81FC8, "File error"},
    {0x81FC9, "Out of capacity"},
    // Everything else: the fallback with eight lower-case digits.
    {0x81F07, "Unknown error:0x00081f07"},
    {0, "Unknown error:0x00000000"},
    {0x81F9B, "Unknown error:0x00081f9b"},
    // A time-out, and a change the camera did not confirm.
    {0x80008F04, "The device did not answer in time"},
    {0xFFFFFFFE, "The device did not answer in time"},
    {0x8000A001, "The device did not confirm the change"},
    {0x80008F01, "Unknown error:0x80008f01"},
    {0x80008F6A, "Unknown error:0x80008f6a"},
    {0xFFFFFFFF, "Unknown error:0xffffffff"},
    {0x81F00, "Unknown error:0x00081f00"},
};

TEST(ErrorText, EnglishTable)
{
    for (const TextCase& c : kTexts)
        EXPECT_EQ(GetZvkErrorInfo(0, c.code), QString::fromLatin1(c.text)) << std::hex << c.code;
}

// A translator that answers only in the controller's context, so a text
// asked for under another context or source text stays English.
class MarkingTranslator : public QTranslator
{
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (QByteArray(context) != "FennickApp")
            return QString();
        const QByteArray text(source);
        if (text == "No such option")
            return QString::fromUtf8("\xE6\x97\xA0\xE6\xAD\xA4\xE9\x80\x89\xE9\xA1\xB9");  // 无此选项
        if (text == "Unknown error:0x%1")
            return QString::fromUtf8("\xE6\x9C\xAA\xE7\x9F\xA5\xE9\x94\x99\xE8\xAF\xAF:0x%1");  // 未知错误
        return QStringLiteral("<") + QString::fromLatin1(text) + QStringLiteral(">");
    }
    bool isEmpty() const override { return false; }
};

TEST(ErrorText, GoesThroughTheTranslatorWithTheControllerContext)
{
    MarkingTranslator translator;
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    EXPECT_EQ(GetZvkErrorInfo(0, 0x81F05), QString::fromUtf8("\xE6\x97\xA0\xE6\xAD\xA4\xE9\x80\x89\xE9\xA1\xB9"));
    EXPECT_EQ(GetZvkErrorInfo(0, 0x81F07),
              QString::fromUtf8("\xE6\x9C\xAA\xE7\x9F\xA5\xE9\x94\x99\xE8\xAF\xAF:0x00081f07"));
    for (const TextCase& c : kTexts) {
        const char* source = ZvkErrorSourceText(c.code);
        if (source && c.code != 0x81F05) {
            EXPECT_EQ(GetZvkErrorInfo(7, c.code), QStringLiteral("<%1>").arg(QLatin1String(source)));
        }
    }
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(GetZvkErrorInfo(0, 0x81F05), QStringLiteral("No such option"));
}

}  // namespace

#ifdef VANTREL_LG_ZH_QM
// The program's own Chinese translation, compiled: the texts the search tab
// and the failed-device window show, and English again once it is removed.
TEST(ErrorText, ChineseFromTheProgramsTranslation)
{
    struct ChineseCase
    {
        quint32 code;
        const char* english;
        const char* chinese;
    };
    const ChineseCase cases[] = {
        {0x81F01, "Parameter error", "参数错误"},
        {0x81F03, "Authentication failure", "认证失败"},
        {0x81F05, "No such option", "无此选项"},
        {0x81F96, "Insufficient Permissions", "权限不足"},
        {0x81FC9, "Out of capacity", "容量不足"},
        {0x81F07, "Unknown error:0x00081f07", "未知错误:0x00081f07"},
        {0x81F9B, "Unknown error:0x00081f9b", "未知错误:0x00081f9b"},
        {0x80008F01, "Unknown error:0x80008f01", "未知错误:0x80008f01"},
        {0x80008F04, "The device did not answer in time", "设备未及时应答"},
        {0x8000A001, "The device did not confirm the change", "设备未确认此更改"},
    };
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(VANTREL_LG_ZH_QM))) << VANTREL_LG_ZH_QM;
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    for (const ChineseCase& c : cases)
        EXPECT_EQ(GetZvkErrorInfo(0, c.code), QString::fromUtf8(c.chinese)) << std::hex << c.code;
    // Every listed code has its own Chinese text, none left in English.
    for (const TextCase& c : kTexts) {
        if (ZvkErrorSourceText(c.code)) {
            const QString text = GetZvkErrorInfo(0, c.code);
            EXPECT_NE(text, QString::fromLatin1(c.text)) << std::hex << c.code;
            EXPECT_FALSE(text.isEmpty()) << std::hex << c.code;
        }
    }
    QCoreApplication::removeTranslator(&translator);
    for (const ChineseCase& c : cases)
        EXPECT_EQ(GetZvkErrorInfo(0, c.code), QString::fromLatin1(c.english)) << std::hex << c.code;
}
#endif
