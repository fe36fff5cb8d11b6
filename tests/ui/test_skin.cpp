// Skins: loading the built-in and custom sheets, the fallback for an invalid
// custom sheet, the skin window's colour edits, import and export.
#include "support_ui.h"

#include "ui/formuiskin.h"
#include "ui/quiconfig.h"
#include "ui/quihelper.h"
#include "ui/titlebar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

// Reads a sheet out of the compiled-in resources, which the tests use as the expected value for
// QUIConfig::CurrentQSS. A failed open is recorded but does not stop the test: the function then
// returns an empty string, so a later comparison may fail as well.
QString resourceText(const QString& path)
{
    VantrelInitResources();
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

// Missing parent folders are made first, so a test may name a path in a home that is still empty.
// ASSERT_TRUE needs a void function and leaves only this helper when it fails, not the calling
// test. The QFile destructor flushes and closes, so the bytes are on disk once the helper returns.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// No text mode here, so the bytes come back exactly as stored. A file that cannot be opened gives
// the same empty array as an empty file; comparing with a non-empty sheet fails in both cases.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// A valid custom sheet: the eight declarations and a rule that uses them.
QByteArray customSheet(const char* panel = "#102030")
{
    // The panel colour goes in twice, once in the QWidget rule and once in the PanelColor
    // declaration, so that rule and declaration agree. The expression has to start with a
    // QByteArray: two bare char pointers cannot be added.
    return QByteArray("QWidget{color:#111111;background:") + panel +
           ";}\n/*TextColor:#111111*/\n/*PanelColor:" + panel +
           "*/\n/*BorderColor:#222222*/\n/*NormalColorStart:#333333*/\n/*NormalColorEnd:#444444*/\n"
           "/*DarkColorStart:#555555*/\n/*DarkColorEnd:#666666*/\n/*HighColor:#777777*/";
}

// QUIConfig keeps its colours and sheet in statics that outlive a test, so they are put back by
// hand. #F0F0F0 serves as the "not set by the sheet" value that
// DefaultSheetKeepsTheOtherSixColours looks for.
void resetColours()
{
    for (QString* c : {&QUIConfig::TextColor, &QUIConfig::PanelColor, &QUIConfig::BorderColor,
                       &QUIConfig::NormalColorStart, &QUIConfig::NormalColorEnd, &QUIConfig::DarkColorStart,
                       &QUIConfig::DarkColorEnd, &QUIConfig::HighColor})
        *c = "#F0F0F0";
    QUIConfig::CurrentQSS.clear();
    // Without this, loading the sheet that was applied last would be skipped, as
    // SameSheetTwiceAppliesOnce shows, and the next test would start with a cleared style sheet
    // that does not come back.
    QUIConfig::resetApplied();
    qApp->setStyleSheet(QString());
}

// Each test gets a fresh fixture. The members are built before SetUp and destroyed after TearDown,
// so both resets run while the home and the host exist.
class SkinTest : public ::testing::Test
{
protected:
    void SetUp() override { resetColours(); }
    // Resetting afterwards as well keeps the last sheet from colouring the widgets of other tests
    // in the same process, since the style sheet belongs to the application.
    void TearDown() override { resetColours(); }
    // Skin 3 is read from this path, and importSkin writes to it. It lies inside the throwaway
    // home, so tests can create and remove the file freely.
    QString customPath() const { return home.path() + "/Documents/Vantrel/custom.css"; }

    // Declared ahead of the host, so it is constructed first and destroyed last.
    ThrowawayHome home;
    RecordingHost host;
};

// One row for a built-in skin: the number given to ReadUIConfig, the resource it must load, and
// the three colours that must be in the QUIConfig statics afterwards.
struct SkinCase
{
    int type;
    const char* sheet;
    const char* text;
    const char* panel;
    const char* high;
    // True means the palette must equal the style's own standard palette; false means it must be
    // the one QPalette derives from the panel colour.
    bool standardPalette;
};

} // namespace

TEST_F(SkinTest, BuiltInSkinsLoadTheirSheetAndColours)
{
    // The order of the rows matters, because the colours are not reset between them. default.css
    // leaves HighColor alone, so skins 0 and 7 still show the #46A9FF loaded by gray; with the
    // skin 0 row first it would be #F0F0F0 from SetUp.
    const SkinCase cases[] = {
        {1, ":/qss/black.css", "#DCDCDC", "#444444", "#46A9FF", false},
        {2, ":/qss/gray.css", "#000000", "#F0F0F0", "#46A9FF", false},
        {0, ":/qss/default.css", "#000000", "#DCDCDC", "#46A9FF", true}, // keeps gray's HighColor
        {7, ":/qss/default.css", "#000000", "#DCDCDC", "#46A9FF", false},
    };
    for (const SkinCase& c : cases) {
        SCOPED_TRACE(c.type);
        // If the marker stayed, the skin 7 row would be skipped as already applied and would still
        // have the standard palette of the skin 0 row instead of one made from #DCDCDC.
        QUIConfig::resetApplied(); // skin 7 loads the same text as skin 0
        QUIConfig::ReadUIConfig(c.type);
        EXPECT_EQ(QUIConfig::CurrentQSS, resourceText(c.sheet));
        EXPECT_EQ(qApp->styleSheet(), QUIConfig::CurrentQSS);
        EXPECT_EQ(QUIConfig::TextColor, c.text);
        EXPECT_EQ(QUIConfig::PanelColor, c.panel);
        EXPECT_EQ(QUIConfig::HighColor, c.high);
        // QPalette built from a single colour takes it as the button colour and works out the
        // other roles from it. That is why Window is compared through a second palette and not
        // with the panel colour itself.
        const QPalette expected = c.standardPalette ? qApp->style()->standardPalette() : QPalette(QColor(c.panel));
        EXPECT_EQ(qApp->palette().color(QPalette::Button), expected.color(QPalette::Button));
        EXPECT_EQ(qApp->palette().color(QPalette::Window), expected.color(QPalette::Window));
    }
    EXPECT_EQ(host.writes, 0); // skins 0..2 and 7 store nothing
}

TEST_F(SkinTest, BlackAndGrayShareOneTemplate)
{
    const QString black = resourceText(":/qss/black.css");
    const QString gray = resourceText(":/qss/gray.css");
    // endsWith also fixes the order of the eight declarations and the absence of anything after
    // the last one, even a newline.
    EXPECT_TRUE(black.endsWith("/*TextColor:#DCDCDC*/\n/*PanelColor:#444444*/\n/*BorderColor:#242424*/\n"
                               "/*NormalColorStart:#484848*/\n/*NormalColorEnd:#383838*/\n"
                               "/*DarkColorStart:#646464*/\n/*DarkColorEnd:#525252*/\n/*HighColor:#46A9FF*/"));
    // Equal line counts stand in for "same template": the two sheets may differ within a line, but
    // neither may gain or lose one.
    EXPECT_EQ(black.count('\n'), gray.count('\n'));
    EXPECT_TRUE(QUIConfig::ValidColor(black));
    EXPECT_TRUE(QUIConfig::ValidColor(gray));
    // ReadUIConfig(0) applies this sheet all the same, so passing ValidColor is not a condition
    // for a built-in skin.
    EXPECT_FALSE(QUIConfig::ValidColor(resourceText(":/qss/default.css")));
    // Each sheet's indicator images exist in its own folder.
    for (const QString& sheet : {black, gray}) {
        // Group 1 is the resource path between the brackets, without the url( ) around it. Only
        // unquoted paths starting with :/qss/ match, so an image written in quotes would not be
        // counted.
        const QRegularExpression url("url\\((:/qss/[^)]+)\\)");
        auto it = url.globalMatch(sheet);
        int images = 0;
        while (it.hasNext()) {
            const QString path = it.next().captured(1);
            EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
            ++images;
        }
        // A lower bound keeps the loop from passing with nothing checked, for instance if the
        // pattern stopped matching.
        EXPECT_GE(images, 16);
    }
}

TEST_F(SkinTest, SameSheetTwiceAppliesOnce)
{
    QUIConfig::ReadUIConfig(0);
    // Red works as a marker. Applying skin 0 sets the standard palette, so the red would be gone
    // if the second call did the work again.
    qApp->setPalette(QPalette(Qt::red));
    QUIConfig::ReadUIConfig(0);
    EXPECT_EQ(qApp->palette().color(QPalette::Button), QColor(Qt::red)); // untouched the second time
}

TEST_F(SkinTest, DefaultSheetKeepsTheOtherSixColours)
{
    // SetUp has put #F0F0F0 in all eight colours. default.css replaces TextColor and PanelColor
    // only, so the six others must still hold that value.
    QUIConfig::ReadUIConfig(0);
    for (const QString* c : {&QUIConfig::BorderColor, &QUIConfig::NormalColorStart, &QUIConfig::NormalColorEnd,
                             &QUIConfig::DarkColorStart, &QUIConfig::DarkColorEnd, &QUIConfig::HighColor})
        EXPECT_EQ(*c, "#F0F0F0");
}

TEST_F(SkinTest, ValidCustomSheetIsLoaded)
{
    writeFile(customPath(), customSheet());
    // The host is told skin 3 beforehand so that the checks below can tell "left alone" from
    // "fallen back": a fallback would turn it into 0 and count one write.
    host.skin = 3;
    QUIConfig::ReadUIConfig(3);
    EXPECT_EQ(QUIConfig::CurrentQSS, QString::fromUtf8(customSheet()));
    EXPECT_EQ(QUIConfig::PanelColor, "#102030");
    EXPECT_EQ(qApp->palette().color(QPalette::Button), QColor("#102030"));
    EXPECT_EQ(host.skin, 3);
    EXPECT_EQ(host.writes, 0);
}

TEST_F(SkinTest, InvalidOrMissingCustomSheetFallsBackAndStoresZero)
{
    // The broken sheets are made from copies, because QByteArray::replace changes the array it is
    // called on. Each replacement spoils one key and leaves the other seven, so a single missing
    // key must be enough for refusal.
    const QByteArray full = customSheet();
    struct
    {
        const char* name;
        QByteArray content;
        bool present;
    } cases[] = {
        {"missing", QByteArray(), false},
        {"empty", QByteArray(), true},
        {"no HighColor", QByteArray(full).replace("HighColor:", "High:"), true},
        {"no TextColor", QByteArray(full).replace("TextColor:", "Text:"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case ends with default.css applied. Without a reset the next one would find that
        // sheet already in force, and the checks could pass on what the previous case left behind.
        resetColours();
        // Takes away the file of the case before, so that "missing" holds whatever the order of
        // the cases. The result is ignored, since there may be nothing to remove.
        QFile::remove(customPath());
        if (c.present)
            writeFile(customPath(), c.content);
        // The fallback of the previous case has turned the skin into 0 and counted a write, so
        // both are set anew before each load.
        host.skin = 3;
        host.writes = 0;
        QUIConfig::ReadUIConfig(3);
        EXPECT_EQ(QUIConfig::CurrentQSS, resourceText(":/qss/default.css"));
        EXPECT_EQ(host.skin, 0);
        EXPECT_EQ(host.storedSkin, 0);
        EXPECT_EQ(host.writes, 1);
        // A palette from the default sheet's PanelColor, not the standard one.
        EXPECT_EQ(qApp->palette().color(QPalette::Button), QColor("#DCDCDC"));
    }
}

TEST_F(SkinTest, KeysInPlainTextStillCount)
{
    // No comment signs surround the keys here, which shows that they are searched for in the raw
    // text of the sheet. A value is taken from the "#" on: "TextColor:#ABCDEF PanelColor" gives
    // #ABCDEF.
    const QString sheet = "QWidget{} TextColor:#ABCDEF PanelColor:#123456 BorderColor:#000001 "
                          "NormalColorStart:#000002 NormalColorEnd:#000003 DarkColorStart:#000004 "
                          "DarkColorEnd:#000005 HighColor:#000006";
    EXPECT_TRUE(QUIConfig::ValidColor(sheet));
    QUIConfig::CheckColor(sheet);
    EXPECT_EQ(QUIConfig::TextColor, "#ABCDEF");
    EXPECT_EQ(QUIConfig::HighColor, "#000006");
    // A value cut short is taken as it stands.
    QUIConfig::CheckColor("TextColor:#12");
    EXPECT_EQ(QUIConfig::TextColor, "#12");
}

// --- the skin window -------------------------------------------------------------

namespace {

// Opens the skin window the way a user does, through the title bar, and returns once its list is
// filled. The form pointer is not owned here and is of no use after the window has been closed and
// deleted.
struct SkinWindow
{
    explicit SkinWindow(TitleBar* bar)
    {
        bar->changeSkin();
        form = bar->skinWindow();
        // Load() runs 10 ms later and fills the skin list.
        auto* combo = form->findChild<QComboBox*>("comboBox_skinStyle");
        QElapsedTimer waited;
        waited.start();
        // qWait runs the event loop, which the delayed Load() needs in order to happen at all. The
        // limit of 5 s turns a list that stays empty into failed checks instead of a hang.
        while (combo->count() == 0 && waited.elapsed() < 5000)
            QTest::qWait(5);
        // One more turn of the event loop, for events that filling the list may have posted.
        QTest::qWait(5);
    }
    // Both the object name and the type must match, otherwise findChild gives null. The names used
    // in the tests are therefore tied to those set in the window.
    template <typename T> T* child(const char* name) const { return form->findChild<T*>(name); }
    FormUiSkin* form = nullptr;
};

} // namespace

TEST_F(SkinTest, WindowWithDefaultSkin)
{
    FramelessWindow main;
    SkinWindow w(main.titleBar());
    ASSERT_NE(w.form, nullptr);
    auto* combo = w.child<QComboBox>("comboBox_skinStyle");
    EXPECT_EQ(combo->count(), 3); // no valid custom sheet: no "Custom"
    EXPECT_EQ(combo->currentText(), "Default");
    EXPECT_FALSE(w.child<QCheckBox>("checkBox_customSkin")->isEnabled());
    EXPECT_FALSE(w.child<QWidget>("widgetColor")->isEnabled());
    EXPECT_TRUE(w.child<QLineEdit>("txtTextColor")->text().isEmpty());
    // A second request opens no second window.
    FormUiSkin* first = w.form;
    main.titleBar()->changeSkin();
    EXPECT_EQ(main.titleBar()->skinWindow(), first);
    // The form sits inside another window, which hostOf finds; closing that one is what ends the
    // skin window.
    hostOf(first)->close();
    QTest::qWait(10);
    // Deletion is deferred, so the form still exists when close() returns. Sending the
    // DeferredDelete events carries it out now, and only then can the title bar's pointer be
    // expected to be null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main.titleBar()->skinWindow(), nullptr);
}

TEST_F(SkinTest, ColourEditsAreUndoneWhenTheWindowCloses)
{
    // Two things have to agree before the window opens: the skin number held by the host and the
    // sheet loaded into QUIConfig. The window shows both, the name "Black" in the list and the
    // colours in the fields.
    host.skin = 1;
    QUIConfig::ReadUIConfig(1);
    // Kept as the reference for the undo: closing must bring back exactly this text.
    const QString black = QUIConfig::CurrentQSS;
    FramelessWindow main;
    SkinWindow w(main.titleBar());
    auto* combo = w.child<QComboBox>("comboBox_skinStyle");
    EXPECT_EQ(combo->currentText(), "Black");
    auto* custom = w.child<QCheckBox>("checkBox_customSkin");
    ASSERT_TRUE(custom->isEnabled());
    custom->setChecked(true);
    EXPECT_TRUE(w.child<QWidget>("widgetColor")->isEnabled());

    auto* text = w.child<QLineEdit>("txtTextColor");
    EXPECT_EQ(text->text(), "#DCDCDC");
    // Five hex digits change nothing; the sixth recolours the role everywhere.
    text->setText("#12345");
    EXPECT_EQ(QUIConfig::CurrentQSS, black);
    // Every #DCDCDC in the sheet is replaced, in the rules and in the TextColor declaration alike.
    // Comparing the two counts shows that no place was missed and none added.
    text->setText("#123456");
    EXPECT_FALSE(QUIConfig::CurrentQSS.contains("#DCDCDC"));
    EXPECT_EQ(QUIConfig::CurrentQSS.count("#123456"), black.count("#DCDCDC"));
    EXPECT_EQ(QUIConfig::TextColor, "#123456");
    EXPECT_EQ(qApp->styleSheet(), QUIConfig::CurrentQSS);
    EXPECT_EQ(w.child<QPushButton>("btnTextColor")->styleSheet(), "QPushButton{background-color:#123456}");

    // Nothing was exported or chosen, so closing counts as giving the edits up. The sheet text,
    // the application's style sheet and the colour static must all return together.
    hostOf(w.form)->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(QUIConfig::CurrentQSS, black);
    EXPECT_EQ(qApp->styleSheet(), black);
    EXPECT_EQ(QUIConfig::TextColor, "#DCDCDC");
}

TEST_F(SkinTest, ChoosingASkinAppliesAndStoresIt)
{
    FramelessWindow main;
    SkinWindow w(main.titleBar());
    auto* combo = w.child<QComboBox>("comboBox_skinStyle");
    // The index in the list is also the skin number: 2 loads gray.css and stores 2. The combo box
    // signals a change made from code just as one made by the user, but only if the index really
    // differs.
    combo->setCurrentIndex(2);
    EXPECT_EQ(host.storedSkin, 2);
    EXPECT_EQ(QUIConfig::CurrentQSS, resourceText(":/qss/gray.css"));
    EXPECT_EQ(w.child<QLineEdit>("txtPanelColor")->text(), "#F0F0F0");
    EXPECT_TRUE(w.child<QCheckBox>("checkBox_customSkin")->isEnabled());
    combo->setCurrentIndex(0);
    EXPECT_EQ(host.storedSkin, 0);
    EXPECT_FALSE(w.child<QCheckBox>("checkBox_customSkin")->isEnabled());
    EXPECT_TRUE(w.child<QLineEdit>("txtPanelColor")->text().isEmpty());
    hostOf(w.form)->close();
}

TEST_F(SkinTest, ImportAndExportInAThrowawayHome)
{
    FramelessWindow main;
    SkinWindow w(main.titleBar());
    auto* tip = w.child<QLabel>("label_tipMessage");
    const QString outside = home.path() + "/Desktop/mine.css";
    writeFile(outside, customSheet("#0A0B0C"));

    // Not a .css name: the warning box, nothing else.
    QString warning;
    // The answer has to be arranged before importSkin, because the box is shown and closed inside
    // that call. By the time it returns, the lambda has filled the local it captured by reference.
    answerMessageBox([&](QUIMessageBoxDialog* box) {
        warning = box->textLabel()->text();
        QTest::mouseClick(box->okButton(), Qt::LeftButton);
    });
    w.form->importSkin(home.path() + "/Desktop/mine.txt");
    EXPECT_EQ(warning, "Selected file is not a xxx.css file!");
    EXPECT_FALSE(QFile::exists(customPath()));

    // A valid sheet becomes the custom skin (folder created on the way).
    w.form->importSkin(outside);
    EXPECT_EQ(tip->text(), "Configuration success!");
    EXPECT_EQ(readFile(customPath()), customSheet("#0A0B0C"));
    EXPECT_EQ(host.storedSkin, 3);
    EXPECT_EQ(QUIConfig::PanelColor, "#0A0B0C");
    auto* combo = w.child<QComboBox>("comboBox_skinStyle");
    // The list is refilled after importSkin has returned, so the count is waited for. Four entries
    // are the three built-in skins and "Custom".
    EXPECT_TRUE(waitFor([&]() { return combo->count() == 4; }, 5000));
    EXPECT_EQ(combo->currentText(), "Custom");
    // The folder listing shows that the import leaves no temporary copy beside the sheet.
    const QStringList leftovers = QDir(home.path() + "/Documents/Vantrel").entryList(QDir::Files);
    EXPECT_EQ(leftovers, QStringList{"custom.css"});

    // Importing custom.css onto itself leaves it as it is.
    w.form->importSkin(customPath());
    // Source and target are the same file here. A copy that emptied or removed the target first
    // would lose the sheet, which is why the content is compared again.
    EXPECT_EQ(tip->text(), "Configuration success!");
    EXPECT_EQ(readFile(customPath()), customSheet("#0A0B0C"));

    // Invalid, unreadable: failure, the existing custom sheet kept.
    const QString invalid = home.path() + "/Desktop/bad.css";
    // Readable, but with one of the eight declarations, so the content is refused and not the file
    // access.
    writeFile(invalid, "QWidget{}\n/*TextColor:#000000*/");
    w.form->importSkin(invalid);
    EXPECT_EQ(tip->text(), "Configuration failure!");
    w.form->importSkin(home.path() + "/Desktop/none.css");
    EXPECT_EQ(tip->text(), "Configuration failure!");
    EXPECT_EQ(readFile(customPath()), customSheet("#0A0B0C"));

    // A copy that fails half-way (file size limit) keeps the existing sheet.
    const QString big = home.path() + "/Desktop/big.css";
    // Must be written before the limit is lowered. The spaces follow a complete sheet, so it stays
    // valid, and 200000 bytes exceed the limit of 64 * 1024 = 65536: the source can be read, but
    // its copy cannot be finished.
    writeFile(big, customSheet("#0D0E0F") + QByteArray(200000, ' '));
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write simply fails and importSkin can report it.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Starting from a copy keeps the hard limit. Only the soft one is lowered, which an ordinary
    // process may raise again afterwards.
    struct rlimit small = old;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    w.form->importSkin(big);
    // The limit holds for the whole process, so it is lifted right after the import, ahead of the
    // checks and anything else that writes files.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(tip->text(), "Configuration failure!");
    EXPECT_EQ(readFile(customPath()), customSheet("#0A0B0C"));
    EXPECT_EQ(QDir(home.path() + "/Documents/Vantrel").entryList(QDir::Files), QStringList{"custom.css"});

    // Export writes the sheet in force; a folder that does not exist fails.
    const QString exported = home.path() + "/Desktop/custom1.css";
    w.form->exportSkin(exported);
    EXPECT_EQ(tip->text(), "Configuration success!");
    EXPECT_EQ(QString::fromUtf8(readFile(exported)), QUIConfig::CurrentQSS);
    w.form->exportSkin(home.path() + "/no/such/folder/x.css");
    EXPECT_EQ(tip->text(), "Configuration failure!");
    // With no sheet in force there is nothing to export, and that counts as a failure even though
    // the target path was writable a moment ago.
    QUIConfig::CurrentQSS.clear();
    w.form->exportSkin(exported);
    EXPECT_EQ(tip->text(), "Configuration failure!");

    // The tip clears itself after two seconds.
    EXPECT_TRUE(waitFor([&]() { return tip->text().isEmpty(); }, 3000));
    hostOf(w.form)->close();
}

TEST_F(SkinTest, ImportIntoADataFolderThatCannotBeMade)
{
    // "Documents" is a file: the data folder cannot be created.
    writeFile(home.path() + "/Documents", "x");
    const QString sheet = home.path() + "/mine.css";
    writeFile(sheet, customSheet());
    FramelessWindow main;
    SkinWindow w(main.titleBar());
    w.form->importSkin(sheet);
    EXPECT_EQ(w.child<QLabel>("label_tipMessage")->text(), "Configuration failure!");
    // Still -1, so the failed import stored no skin number.
    EXPECT_EQ(host.storedSkin, -1);
    hostOf(w.form)->close();
}

// In every built-in skin the selected tab is the filled one: a tab that is
// not selected shows the background around the tabs, the selected one not.
TEST_F(SkinTest, SelectedTabIsTheHighlightedOne)
{
    for (int skin : {0, 1, 2}) {
        SCOPED_TRACE(skin);
        // Makes sure that each skin is really applied, whatever sheet was loaded before.
        QUIConfig::resetApplied();
        QUIConfig::ReadUIConfig(skin);
        QWidget holder;
        holder.resize(400, 200);
        holder.move(-1000, -1000); // away from the pointer: no tab is hovered
        auto* tabs = new QTabWidget(&holder);
        tabs->setGeometry(0, 0, 400, 200);
        tabs->addTab(new QWidget, "Search");
        tabs->addTab(new QWidget, "Configurations");
        tabs->setCurrentIndex(0);
        holder.show();
        QApplication::processEvents();
        // One picture of the whole holder is taken and all samples come from it, so they show the
        // same moment.
        const QImage image = holder.grab().toImage();
        QTabBar* bar = tabs->tabBar();
        // tabRect is in the tab bar's own coordinates while the picture covers the holder, hence
        // the shift. The sample lies 3 pixels inside the left edge at half height, past the border
        // and before the centred label.
        auto fill = [&](int index) {
            const QRect r = bar->tabRect(index).translated(bar->mapTo(&holder, QPoint(0, 0)));
            return image.pixel(r.left() + 3, r.center().y());
        };
        const QRect last = bar->tabRect(1).translated(bar->mapTo(&holder, QPoint(0, 0)));
        // A point 40 pixels to the right of the last tab, in the same row, where no tab lies. The
        // holder's width of 400 leaves room for it.
        const QRgb background = image.pixel(last.right() + 40, last.center().y());
        // name() gives #rrggbb without alpha, so only the visible colour is compared.
        EXPECT_EQ(QColor(fill(1)).name(), QColor(background).name());
        EXPECT_NE(QColor(fill(0)).name(), QColor(background).name());
    }
}
