// Pictures of the toolkit's windows for people to look at: with
// VANTREL_UI_SHOTS=<folder> set, renders the host window, the option menu,
// the skin window, a message box of each type and the small widgets in each
// skin and language as PNG files. Skipped otherwise.
#include "support_ui.h"

#include "ui/formuiskin.h"
#include "ui/ipaddress.h"
#include "ui/lockerbutton.h"
#include "ui/quiconfig.h"
#include "ui/quihelper.h"
#include "ui/titlebar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QSet>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Returns a widget with no parent. Everything below it is owned through the layouts, the tab
// widget and the tree, so the caller has one object to hand on. Render asks for a fresh one for
// each window it builds.
QWidget* sampleContent()
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    auto* tabs = new QTabWidget;
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    auto* tree = new QTreeWidget;
    tree->setObjectName("treeView");
    tree->setHeaderLabels({"Index", "IP", "MAC"});
    for (int i = 1; i <= 4; ++i) {
        auto* item = new QTreeWidgetItem(tree, {QString::number(i), QString("198.18.0.%1").arg(10 + i),
                                                 QString("02:00:00:00:00:%1").arg(i, 2, 10, QChar('0'))});
        // Odd rows are ticked and even ones are not, so rows 1 and 3 against 2 and 4 show both
        // states of the indicator in one picture.
        item->setCheckState(0, i % 2 ? Qt::Checked : Qt::Unchecked);
    }
    pageLayout->addWidget(tree);
    auto* box = new QGroupBox("Options");
    auto* boxLayout = new QVBoxLayout(box);
    auto* check = new QCheckBox("Check box");
    check->setChecked(true);
    auto* radio = new QRadioButton("Radio button");
    radio->setChecked(true);
    auto* ip = new IPAddress;
    ip->setIP("192.168.2.100");
    auto* locker = new LockerButton;
    locker->SetTextLabel("Section");
    auto* spin = new QSpinBox;
    auto* combo = new QComboBox;
    combo->addItems({"One", "Two"});
    auto* edit = new QLineEdit("Line edit");
    auto* disabled = new QCheckBox("Disabled");
    disabled->setEnabled(false);
    // The list names its element type because the pointers are of different classes, from which no
    // common type could be deduced. addWidget() gives each widget its parent.
    for (QWidget* w : std::initializer_list<QWidget*>{check, radio, disabled, ip, locker, spin, combo, edit,
                                                      new QPushButton("Push button")})
        boxLayout->addWidget(w);
    pageLayout->addWidget(box);
    tabs->addTab(page, "Search");
    tabs->addTab(new QWidget, "Configurations");
    layout->addWidget(tabs);
    content->resize(640, 560);
    return content;
}

} // namespace

// Languages are the outer loop and skins the inner one. Each pass applies its skin first, then
// pictures the host window, its menu, the skin window and the message boxes. The pictures are not
// compared with anything: the checks here cover only the files and widgets needed to take them.
TEST(Gallery, Render)
{
    // An unset variable and an empty one both read as an empty string, so either skips the test.
    const QString dir = qEnvironmentVariable("VANTREL_UI_SHOTS");
    if (dir.isEmpty())
        GTEST_SKIP() << "set VANTREL_UI_SHOTS to a folder to render the pictures";
    QDir().mkpath(dir);
    ThrowawayHome home;
    RecordingHost host;
    QUIHelper::setFont(13);
    // A sample custom sheet: the black template in other colours.
    VantrelInitResources();
    // A ":/" path can be opened only once its resources are registered, so this has to follow the
    // call above.
    QFile black(":/qss/black.css");
    ASSERT_TRUE(black.open(QIODevice::ReadOnly));
    QString custom = QString::fromUtf8(black.readAll());
    // replace() edits the string in place and respects case, so a colour spelled in lower case in
    // the template would stay. None of the new colours is also searched for later, so the order of
    // the replacements does not matter.
    custom.replace("#DCDCDC", "#F2F5FA").replace("#444444", "#22364F").replace("#242424", "#10243A");
    custom.replace("#484848", "#2E4D73").replace("#383838", "#243C5C").replace("#646464", "#3D6899");
    custom.replace("#525252", "#335880").replace("#46A9FF", "#FFB347");
    QDir().mkpath(home.path() + "/Documents/Vantrel");
    QFile out(home.path() + "/Documents/Vantrel/custom.css");
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(custom.toUtf8());
    // Closing flushes the text to disk before a later pass reads the skin.
    out.close();

    const char* skinNames[] = {"default", "black", "gray", "custom"};
    for (int language : {31, 25}) {
        host.lang = language;
        QUIHelper::setQtLanguage(language);
        QUIHelper::setProgramLanguage(language);
        const QString lang = language == 25 ? "zh" : "en";
        // The skin number is also the index into skinNames, so 3, the last one, stands for the
        // sheet written above.
        for (int skin = 0; skin < 4; ++skin) {
            host.skin = skin;
            QUIConfig::resetApplied();
            QUIConfig::ReadUIConfig(skin);
            // Starts the name of each picture of this pass: language 31 with skin 1 gives
            // "en_black", and the first picture gets "en_black_host".
            const QString tag = QString("%1_%2").arg(lang, skinNames[skin]);

            FramelessWindow window;
            window.setContent(sampleContent());
            window.show();
            SavePicture(&window, dir, tag + "_host");

            // Armed before the click, so it can fire from whichever event loop runs while the menu
            // is open, even one nested inside the click. The references it holds reach window and
            // tag, which live for this pass only.
            QTimer::singleShot(100, [&]() {
                if (QWidget* menu = TitleBar::activeOptionMenu()) {
                    auto* m = qobject_cast<QMenu*>(menu);
                    // Highlights the first entry so that the picture shows a selected row too; the
                    // second timer leaves time to paint it. first() needs a menu with at least one
                    // action.
                    m->setActiveAction(m->actions().first());
                    // m is captured by value because it is a local of the outer lambda, which has
                    // returned by the time this one runs.
                    QTimer::singleShot(100, [&, m]() {
                        SavePicture(m, dir, tag + "_menu");
                        m->close();
                    });
                }
            });
            QTest::mouseClick(window.titleBar()->optionButton(), Qt::LeftButton);

            window.titleBar()->changeSkin();
            FormUiSkin* form = window.titleBar()->skinWindow();
            ASSERT_NE(form, nullptr);
            // The list of skins may be filled after the form is shown, so the picture waits up to
            // five seconds for a first entry.
            EXPECT_TRUE(waitFor([&]() { return form->findChild<QComboBox*>("comboBox_skinStyle")->count() > 0; }, 5000));
            if (skin != 0)
                form->findChild<QCheckBox*>("checkBox_customSkin")->setChecked(true);
            SavePicture(form->window(), dir, tag + "_skinwindow");
            form->window()->close();
            // Carries out pending deleteLater() calls now instead of when control is back in an
            // outer event loop, so that no closed form lingers into the next pictures.
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

            for (int type : {0, 1, 2, 3}) {
                // The answer is set up before showMessage(), which does not return until the box
                // is answered. Type 2 in the pass "en_gray" is saved as "en_gray_msgbox2".
                answerMessageBox([&, type](QUIMessageBoxDialog* box) {
                    SavePicture(box->window(), dir, QString("%1_msgbox%2").arg(tag).arg(type));
                    QTest::mouseClick(box->okButton(), Qt::LeftButton);
                });
                QUIMessageBox::showMessage(QString("Vantrel"),
                                           language == 25 ? QString::fromUtf8("配置成功!") : QString("Configuration success!"),
                                           type, nullptr);
            }
            // A question as long as the forms ask (a save that names the
            // fields whose camera texts go cut).
            answerMessageBox([&](QUIMessageBoxDialog* box) {
                SavePicture(box->window(), dir, tag + "_longquestion");
                QTest::mouseClick(box->okButton(), Qt::LeftButton);
            });
            QUIMessageBox::showMessage(
                QString("Setup Parameters"),
                language == 25 ? QString::fromUtf8("摄像机的 域名, 账户 文本过长，无法完整发回：保存将发送截断后的文本。是否保存？")
                               : QString("The camera's texts of Domain Name, Account are too long to be sent back "
                                         "whole: the save sends them cut. Save?"),
                QUIMessageBox::Question, nullptr);
        }
    }
    // Language and style sheet belong to the whole process, so they are put back for the tests
    // that run after this one.
    QUIHelper::setQtLanguage(31);
    QUIHelper::setProgramLanguage(31);
    QUIConfig::resetApplied();
    QUIConfig::CurrentQSS.clear();
    qApp->setStyleSheet(QString());
}
