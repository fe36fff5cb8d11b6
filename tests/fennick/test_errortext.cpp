// Texts of camera result codes, and their road through the translator.
#include "fennick/deviceobject.h"
#include "fennick/errortext.h"
#include "sdk/zvknet.h"

#include <QCoreApplication>
#include <QTranslator>
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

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
    {0x81F9B, "Weak password"},
    // The device library's codes and the core's.
    {0xFFFFFFFF, "Device not connected"},
    {0x80008F01, "Operation failed"},
    {0x80008F05, "Failed to send the upgrade file"},
    {0x80008F06, "No valid search reply"},
    {0x80008F08, "No local address to search from"},
    {0x80008F0E, "Internal error"},
    {0x80008F10, "Cannot open the upgrade file"},
    {0x80008F12, "The upgrade file is too short"},
    {0x80008F14, "Not an upgrade file"},
    {0x80008F6A, "Operation not supported"},
    // Everything else: the fallback with eight lower-case digits.
    {0x81F07, "Unknown error:0x00081f07"},
    {0, "Unknown error:0x00000000"},
    {0x80008F02, "Unknown error:0x80008f02"},
    {0xFFFFFFFD, "Unknown error:0xfffffffd"},
    // A time-out, and a change the camera did not confirm.
    {0x80008F04, "The device did not answer in time"},
    {0xFFFFFFFE, "The device did not answer in time"},
    {0x8000A001, "The device did not confirm the change"},
    {0x81F00, "Unknown error:0x00081f00"},
};

// Every code the device library names and every code of the application
// core: the library's list itself (sdk/zvknet.h), so a new code without a
// text fails here.
struct NamedCode
{
    ZVK_RESULT code;
    const char* name;
};
#define VANTREL_TEST_CODE(code) {code, #code},
const NamedCode kLibraryCodes[] = {ZVK_RESULT_CODES(VANTREL_TEST_CODE)};
#undef VANTREL_TEST_CODE
const NamedCode kCoreCodes[] = {{kNotLoggedIn, "kNotLoggedIn"}};

std::vector<NamedCode> ErrorCodes()
{
    std::vector<NamedCode> codes;
    for (const NamedCode& c : kLibraryCodes)
        if (c.code != ZVK_OK)  // not an error: the callers show their own success text
            codes.push_back(c);
    codes.insert(codes.end(), std::begin(kCoreCodes), std::end(kCoreCodes));
    return codes;
}

TEST(ErrorText, EveryCodeOfTheLibraryAndTheCoreHasAText)
{
    ASSERT_EQ(std::size(kLibraryCodes), 17u);
    for (const NamedCode& c : ErrorCodes()) {
        EXPECT_NE(ZvkErrorSourceText(quint32(c.code)), nullptr) << c.name;
        EXPECT_FALSE(GetZvkErrorInfo(0, quint32(c.code)).startsWith(QStringLiteral("Unknown error")))
            << c.name;
        // The library names each of them too.
        if (c.code != kNotLoggedIn) {
            EXPECT_STREQ(ZVKNET_GetResultName(c.code), c.name);
        }
    }
}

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
        {0x81F9B, "Weak password", "密码强度弱"},
        {0x80008F04, "The device did not answer in time", "设备未及时应答"},
        {0xFFFFFFFF, "Device not connected", "设备未连接"},
        {0x80008F02, "Unknown error:0x80008f02", "未知错误:0x80008f02"},
        {0x8000A001, "The device did not confirm the change", "设备未确认此更改"},
    };
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(VANTREL_LG_ZH_QM))) << VANTREL_LG_ZH_QM;
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    for (const ChineseCase& c : cases)
        EXPECT_EQ(GetZvkErrorInfo(0, c.code), QString::fromUtf8(c.chinese)) << std::hex << c.code;
    // Every code of the library and the core has its own Chinese text.
    for (const NamedCode& c : ErrorCodes()) {
        const QString text = GetZvkErrorInfo(0, quint32(c.code));
        EXPECT_NE(text, QString::fromLatin1(ZvkErrorSourceText(quint32(c.code)))) << c.name;
        EXPECT_FALSE(text.isEmpty()) << c.name;
        EXPECT_FALSE(text.contains(QStringLiteral("0x"))) << c.name;
    }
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
