// The Chinese interface: the program's own translation holds every text of
// the toolkit's windows, each shown in Chinese once lg_zh.qm is loaded, with a
// glyph for every character in the application font; Qt's own catalogues
// follow the chosen language.
#include "support_ui.h"

#include "ui/formuiskin.h"
#include "ui/quihelper.h"
#include "ui/titlebar.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QComboBox>
#include <QFile>
#include <QFontInfo>
#include <QRegularExpression>
#include <QLabel>
#include <QRawFont>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// One entry of a .ts file. Context and source together are the key that
// QCoreApplication::translate looks up; the translation is what it should return.
struct Message
{
    QString context, source, translation;
};

// Walks through the XML once and relies on its order: a context's name comes before its messages,
// and within a message the source comes before the translation. The translation element therefore
// completes an entry and adds it to the list.
QList<Message> readTs(const QString& path)
{
    QList<Message> messages;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QXmlStreamReader xml(&file);
    // Lives outside the loop because the name appears once per context and applies to every
    // message up to the next name.
    QString context;
    Message m;
    // atEnd() is also true after an XML error, so a damaged file ends the loop with the entries
    // read so far. The caller's lower bound on the size catches a list that is far too short.
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("message"))
            m = Message{context, QString(), QString()};
        else if (xml.name() == QLatin1String("source"))
            m.source = xml.readElementText();
        else if (xml.name() == QLatin1String("translation")) {
            // Qt's tools mark entries that are unfinished or no longer used with a type attribute.
            // A finished one has none, so any value here means a text still waiting for its
            // translation.
            EXPECT_TRUE(xml.attributes().value("type").isEmpty()) << m.source.toStdString();
            m.translation = xml.readElementText();
            messages << m;
        }
    }
    return messages;
}

// One character from U+4E00 to U+9FA5 is enough: "皮肤:" counts because of 皮 (U+76AE). Chinese
// punctuation lies outside the range, and so do characters stored as surrogate pairs, since the
// loop looks at single UTF-16 units.
bool hasHan(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FA5)
            return true;
    return false;
}

// Puts the whole application into Chinese for one test. The host only reports the language; the
// two QUIHelper calls load the catalogues, one for Qt's own texts and one for the program's.
class Chinese : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.lang = UiHost::LanguageChinese;
        QUIHelper::setFont(13);
        QUIHelper::setQtLanguage(UiHost::LanguageChinese);
        QUIHelper::setProgramLanguage(UiHost::LanguageChinese);
    }
    // Loaded catalogues belong to the application and would outlast the test, so English is put
    // back for tests that compare English texts.
    void TearDown() override
    {
        QUIHelper::setQtLanguage(UiHost::LanguageEnglish);
        QUIHelper::setProgramLanguage(UiHost::LanguageEnglish);
    }
    RecordingHost host;
};

} // namespace

TEST_F(Chinese, EveryTextIsTranslatedAndHasGlyphs)
{
    // The macro is a string literal, joined to the rest of the path by the compiler. The test
    // reads the .ts source and compares it with what the loaded catalogue answers.
    const QList<Message> messages = readTs(VANTREL_SOURCE_DIR "/resources/translations/lg_zh.ts");
    // Stops here if the file was not read properly; otherwise the loop below would have little or
    // nothing to check and would pass.
    ASSERT_GE(messages.size(), 30);
    // The application font resolves to the CJK substitute.
    const QFont font = qApp->font();
    // QFontInfo names the font that was actually matched, while the QFont itself would only repeat
    // the family asked for.
    EXPECT_EQ(QFontInfo(font).family(), "WenQuanYi Micro Hei");
    // A raw font is one font file without the substitutes that Qt adds when it draws text. A
    // character missing from it is therefore reported even if another installed font could show
    // it.
    const QRawFont raw = QRawFont::fromFont(font);
    ASSERT_TRUE(raw.isValid());
    int chinese = 0;
    // Protocol and platform names (RTSP, ONVIF, RS485, ...) and grid sizes
    // ("1", "2x2") stay as they are.
    const QRegularExpression acronym(QStringLiteral("^([A-Z][A-Z0-9]+|[0-9]+(x[0-9]+)?)$"));
    int acronyms = 0;
    for (const Message& m : messages) {
        SCOPED_TRACE(m.source.toStdString());
        EXPECT_FALSE(m.translation.isEmpty());
        // Without a catalogue entry translate() returns the source text, so a .qm that lags behind
        // the .ts shows up here as a difference.
        EXPECT_EQ(QCoreApplication::translate(m.context.toUtf8().constData(), m.source.toUtf8().constData()),
                  m.translation);
        // An entry is counted once at most: as Chinese, or as an acronym left unchanged. One that
        // is neither falls under the allowance of three after the loop.
        if (hasHan(m.translation))
            ++chinese;
        else if (m.translation == m.source && acronym.match(m.source).hasMatch())
            ++acronyms;
        // Full code points and not UTF-16 units, so that a character made of two surrogates is
        // looked up as one.
        const QVector<uint> ucs4 = m.translation.toUcs4();
        for (uint ch : ucs4)
            if (ch != '\n')   // a line break needs no glyph
                EXPECT_TRUE(raw.supportsCharacter(ch)) << std::hex << ch;
    }
    EXPECT_GE(chinese + acronyms, messages.size() - 3); // brand names and "English" stay as they are
}

TEST_F(Chinese, MessageBoxButtons)
{
    QStringList texts;
    // The two types label their buttons differently: type 0 gives 确认 and 取消, type 3 gives 是 and 否.
    for (int type : {0, 3}) {
        // Arranged anew for each box and before it is shown, since showMessage returns only after
        // the click. The texts are thus collected in the order of the loop.
        answerMessageBox([&](QUIMessageBoxDialog* box) {
            texts << box->okButton()->text() << box->cancelButton()->text();
            QTest::mouseClick(box->okButton(), Qt::LeftButton);
        });
        QUIMessageBox::showMessage("t", "x", type, nullptr);
    }
    EXPECT_EQ(texts, (QStringList{QString::fromUtf8("确认"), QString::fromUtf8("取消"), QString::fromUtf8("是"),
                                  QString::fromUtf8("否")}));
}

TEST_F(Chinese, SkinWindowShowsChinese)
{
    FormUiSkin form;
    // The form is made without a title bar here, but its list is still filled a little later by
    // the event loop, so the test waits before it reads an item.
    EXPECT_TRUE(waitFor([&]() { return form.findChild<QComboBox*>("comboBox_skinStyle")->count() > 0; }, 5000));
    EXPECT_EQ(form.findChild<QLabel*>("label_skin")->text(), QString::fromUtf8("皮肤:"));
    EXPECT_EQ(form.findChild<QCheckBox*>("checkBox_customSkin")->text(), QString::fromUtf8("自定义皮肤"));
    EXPECT_EQ(form.findChild<QComboBox*>("comboBox_skinStyle")->itemText(0), QString::fromUtf8("默认"));
    for (QLabel* label : form.findChildren<QLabel*>()) {
        // Labels without text have nothing to translate, and the tip label is left out because its
        // text comes and goes with the messages of import and export.
        if (!label->text().isEmpty() && label->objectName() != "label_tipMessage") {
            EXPECT_TRUE(hasHan(label->text())) << label->objectName().toStdString();
        }
    }
}

TEST_F(Chinese, QtCataloguesFollowTheLanguage)
{
    // Lambdas, so that the lookup happens at each call and shows the catalogue in force at that
    // moment. The two contexts stand for different parts of Qt, which shows that more than one
    // part is covered.
    const auto copy = []() { return QCoreApplication::translate("QWidgetTextControl", "&Copy"); };
    const auto cancel = []() { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    EXPECT_EQ(copy(), QString::fromUtf8("复制(&C)"));
    EXPECT_EQ(cancel(), QString::fromUtf8("取消"));
    QUIHelper::setQtLanguage(UiHost::LanguageEnglish);
    EXPECT_EQ(copy(), "&Copy");
    EXPECT_EQ(cancel(), "Cancel");
    // Switching back shows that a catalogue can be loaded again after it has been removed.
    QUIHelper::setQtLanguage(UiHost::LanguageChinese);
    EXPECT_EQ(cancel(), QString::fromUtf8("取消"));
    // The merged catalogue is the real one, not Debian's list of names.
    EXPECT_GT(QFile(":/qm/qt_zh_CN.qm").size(), 100000);
}

TEST(Language, SwitchFromTheTitleBar)
{
    RecordingHost host;
    FramelessWindow window;
    // No catalogue is loaded in this test and the actions stand alone; changeLanguage gets its
    // choice from the number in the action's data.
    QAction english(nullptr), chinese(nullptr), other(nullptr);
    english.setData(31);
    chinese.setData(25);
    other.setData(7);
    TitleBar* bar = window.titleBar();
    // The same language: nothing changes.
    QMetaObject::invokeMethod(bar, "changeLanguage", Q_ARG(QAction*, &english));
    EXPECT_EQ(host.writes, 0);
    EXPECT_EQ(host.retranslations, 0);
    // Another value than 31 or 25: ignored.
    QMetaObject::invokeMethod(bar, "changeLanguage", Q_ARG(QAction*, &other));
    EXPECT_EQ(host.writes, 0);
    // While work runs: a warning naming it, nothing stored, no switch.
    const struct
    {
        QStringList work;
        const char* named;
    } busy[] = {
        {{"Upgrade Firmware"}, "Upgrade Firmware"},
        {{"Batch Reboot", "Config IP"}, "Batch Reboot, Config IP"},
        {{}, "A task of the devices"},
    };
    host.upgrading = true;
    for (const auto& b : busy) {
        host.work = b.work;
        QString warning;
        answerMessageBox([&](QUIMessageBoxDialog* box) {
            warning = box->textLabel()->text();
            QTest::mouseClick(box->okButton(), Qt::LeftButton);
        });
        QMetaObject::invokeMethod(bar, "changeLanguage", Q_ARG(QAction*, &chinese));
        EXPECT_EQ(warning, QStringLiteral("The language was not changed: %1 is running. Choose the "
                                          "language again when it has finished.")
                               .arg(QLatin1String(b.named)));
        // The refused choice must leave no trace in the host: same language, nothing stored, no
        // window retranslated.
        EXPECT_EQ(host.lang, 31);
        EXPECT_EQ(host.writes, 0);
        EXPECT_EQ(host.retranslations, 0);
    }
    // Once it has ended, choosing the language again switches it.
    host.upgrading = false;
    host.work.clear();
    QMetaObject::invokeMethod(bar, "changeLanguage", Q_ARG(QAction*, &chinese));
    EXPECT_EQ(host.storedLanguage, 25);
    // Each real switch retranslates once: 1 after Chinese, 2 after the return to English. Ending
    // in English also leaves the application as other tests expect it.
    EXPECT_EQ(host.retranslations, 1);
    QMetaObject::invokeMethod(bar, "changeLanguage", Q_ARG(QAction*, &english));
    EXPECT_EQ(host.storedLanguage, 31);
    EXPECT_EQ(host.retranslations, 2);
}

TEST(Language, OptionMenuEntries)
{
    RecordingHost host;
    // Set before the window is made. Only the host reports Chinese and no catalogue is loaded, so
    // the entries below are still in English while the tick stands at Chinese.
    host.lang = 25;
    FramelessWindow window;
    window.show();
    QStringList entries;
    // Both start with the opposite of the expected value, so a menu that was not read, or lacks
    // one of the languages, fails the checks.
    bool chineseChecked = false, englishCheckable = true;
    // Read the menu once it is shown (polled, at most 5 s), then close it.
    QTimer poll;
    QElapsedTimer waited;
    waited.start();
    // Runs while the click at the end of the test is still waiting for the menu to close, which is
    // why the menu is read from a timer and not after the click.
    QObject::connect(&poll, &QTimer::timeout, [&]() {
        QWidget* menu = TitleBar::activeOptionMenu();
        if (!menu) {
            if (waited.elapsed() > 5000) {
                poll.stop();
                // When time runs out, any open popup is closed so that the click can return and
                // the test fails instead of hanging.
                if (QWidget* popup = QApplication::activePopupWidget())
                    popup->close();
            }
            return;
        }
        poll.stop();
        // Flattens the menu: each entry is followed by those of its submenu, one level deep.
        // "Language" is therefore listed before "English" and "Chinese", and "Skin" comes last.
        for (QAction* a : menu->actions()) {
            entries << a->text();
            if (a->menu())
                for (QAction* sub : a->menu()->actions()) {
                    entries << sub->text();
                    if (sub->data().toInt() == 25)
                        chineseChecked = sub->isChecked();
                    if (sub->data().toInt() == 31)
                        englishCheckable = sub->isCheckable();
                }
        }
        menu->close();
    });
    // Has to run before the click, as nothing after that line is reached until the menu has
    // closed.
    poll.start(20);
    QTest::mouseClick(window.titleBar()->optionButton(), Qt::LeftButton);
    EXPECT_EQ(entries, (QStringList{"Language", "English", "Chinese", "Skin"}));
    EXPECT_TRUE(chineseChecked);
    EXPECT_FALSE(englishCheckable);
}
