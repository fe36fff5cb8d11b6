// The message box: buttons, icons and results for each type, answered by
// timed clicks while showMessage waits in its own event loop.
#include "support_ui.h"

#include "ui/quiconfig.h"
#include "ui/quihelper.h"
#include "ui/titlebar.h"

#include <QKeyEvent>
#include <QWindow>
#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

#include <functional>

namespace {

// What a box of one type has to look like; look() collects the same facts from the real one.
struct BoxCase
{
    int type;
    bool cancelShown;
    bool hasIcon;
    const char* okText;
    const char* cancelText;
};

// The texts are compared for hidden buttons as well, so the Cancel of types 0 to 2 needs its text
// here although it is not shown.
const BoxCase kCases[] = {
    {0, false, true, "OK", "Cancel"},  {1, false, true, "OK", "Cancel"},
    {2, false, true, "OK", "Cancel"},  {3, true, true, "Yes", "No"},
    {5, true, false, "OK", "Cancel"}, // outside 0..3: no icon, both buttons
};

// Values copied out of a box while it is open, so that they can be checked after showMessage() has
// returned. The defaults are false, so a test whose answer never ran fails on okVisible.
struct Seen
{
    bool okVisible = false;
    bool cancelVisible = false;
    bool hasIcon = false;
    QString okText;
    QString cancelText;
    QSize size;
    bool modal = false;
    bool onlyClose = false;
};

// Has to be called while the box is on screen: isVisible() is false for a button whose window is
// hidden, even if the button itself was not hidden.
Seen look(QUIMessageBoxDialog* box)
{
    Seen s;
    s.okVisible = box->okButton()->isVisible();
    s.cancelVisible = box->cancelButton()->isVisible();
    // With ReturnByValue a label without a picture yields a null pixmap that can be tested
    // directly, instead of a pointer that may itself be null.
    s.hasIcon = !box->iconLabel()->pixmap(Qt::ReturnByValue).isNull();
    s.okText = box->okButton()->text();
    s.cancelText = box->cancelButton()->text();
    s.size = box->size();
    // The box is the content of a separate host window. Modality and the title bar's buttons are
    // therefore read from that window, not from the box.
    QWidget* host = box->window();
    s.modal = host->windowModality() == Qt::ApplicationModal;
    auto* frameless = qobject_cast<FramelessWindow*>(host);
    // A host of another class makes the cast null, and the whole expression is then false without
    // touching the title bar.
    s.onlyClose = frameless && !frameless->titleBar()->optionButton()->isVisible() &&
                  !frameless->titleBar()->maximizeButton()->isVisible() &&
                  !frameless->titleBar()->minimizeButton()->isVisible() &&
                  frameless->titleBar()->closeButton()->isVisible();
    return s;
}

} // namespace

TEST(MessageBox, ButtonsAndResultsForEachType)
{
    for (const BoxCase& c : kCases) {
        SCOPED_TRACE(c.type);
        // Runs once with OK and, for types that show Cancel, a second time with Cancel.
        // pressCancel is also the expected result: 0 for OK, 1 for Cancel.
        for (int pressCancel = 0; pressCancel <= (c.cancelShown ? 1 : 0); ++pressCancel) {
            Seen seen;
            // Set up first, because showMessage() blocks until something answers the box. The
            // references stay valid, since the locals outlive that wait.
            answerMessageBox([&](QUIMessageBoxDialog* box) {
                seen = look(box);
                QTest::mouseClick(pressCancel ? box->cancelButton() : box->okButton(), Qt::LeftButton);
            });
            const int result = QUIMessageBox::showMessage("Title", "Text", c.type, nullptr);
            EXPECT_EQ(result, pressCancel);
            EXPECT_TRUE(seen.okVisible);
            EXPECT_EQ(seen.cancelVisible, c.cancelShown);
            EXPECT_EQ(seen.hasIcon, c.hasIcon);
            EXPECT_EQ(seen.okText, c.okText);
            EXPECT_EQ(seen.cancelText, c.cancelText);
            EXPECT_EQ(seen.size, QSize(300, 120));
            EXPECT_TRUE(seen.modal);
            EXPECT_TRUE(seen.onlyClose);
        }
    }
    // Gives work left over from closing the last box a moment to run before checking that none is
    // open.
    QTest::qWait(10);
    EXPECT_EQ(openMessageBox(), nullptr);
}

TEST(MessageBox, CloseButtonGivesOneForEveryType)
{
    for (int type : {0, 1, 2, 3}) {
        SCOPED_TRACE(type);
        answerMessageBox([](QUIMessageBoxDialog* box) {
            auto* host = qobject_cast<FramelessWindow*>(box->window());
            ASSERT_NE(host, nullptr);
            QTest::mouseClick(host->titleBar()->closeButton(), Qt::LeftButton);
        });
        // Types 0 to 2 show no Cancel button, yet closing them still gives 1, so a caller can tell
        // it from OK.
        EXPECT_EQ(QUIMessageBox::showMessage("Title", "Text", type, nullptr), 1);
    }
}

TEST(MessageBox, EscapeIsIgnored)
{
    bool stillOpenAfterEscape = false;
    answerMessageBox([&](QUIMessageBoxDialog* box) {
        // Escape is sent to the box and to its button, as a key goes to the focused widget first
        // and either of them could react.
        QTest::keyClick(box, Qt::Key_Escape);
        QTest::keyClick(box->okButton(), Qt::Key_Escape);
        // A close that was merely queued by the key would take effect here, before the box is
        // looked at.
        QApplication::processEvents();
        stillOpenAfterEscape = box->isVisible() && openMessageBox() == box;
        QTest::mouseClick(box->okButton(), Qt::LeftButton);
    });
    // Escape taken as a refusal would give 1, so the 0 shows that the later click on OK was what
    // ended the wait.
    EXPECT_EQ(QUIMessageBox::showMessage("Title", "Text", QUIMessageBox::Question, nullptr), 0);
    EXPECT_TRUE(stillOpenAfterEscape);
}

// The program's question before it closes takes the keyboard (Enter the
// focused button, "Yes" at first; Escape "No"), and the window system's
// close of its window (a second Alt+F4) answers nothing; its close button
// answers "No".
TEST(MessageBox, TheClosesQuestionTakesTheKeyboardAndRefusesTheDesktopsClose)
{
    const struct
    {
        const char* name;
        // Called while the box is open. The first two rows look up the focused widget at that
        // moment, not when the table is built, so they follow the real focus.
        std::function<void(QUIMessageBoxDialog*)> answer;
        int result;
    } cases[] = {
        {"Enter", [](QUIMessageBoxDialog* box) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }, 0},
        {"Escape", [](QUIMessageBoxDialog* box) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }, 1},
        {"Enter on No",
         [](QUIMessageBoxDialog* box) {
             // Moving the focus shows that Enter presses the focused button and not a fixed
             // default. This row sends the keypad's Key_Enter and the first one Key_Return, so
             // both keys are covered.
             box->cancelButton()->setFocus();
             QTest::keyClick(box->cancelButton(), Qt::Key_Enter);
         },
         1},
        {"the close button",
         [](QUIMessageBoxDialog* box) {
             QTest::mouseClick(qobject_cast<FramelessWindow*>(box->window())->titleBar()->closeButton(),
                               Qt::LeftButton);
         },
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool focusOnYes = false;
        bool stayedAfterTheDesktopsClose = false;
        answerMessageBox([&](QUIMessageBoxDialog* box) {
            // The window system makes the new box the active window, and the
            // user's keys go there.
            QApplication::setActiveWindow(box->window());
            // focusWidget() is null while the application has no active window, so the box's
            // window is activated before this is read.
            focusOnYes = QApplication::focusWidget() == box->okButton();
            // Closing through the window handle takes the path of a request from the window
            // system, unlike a click on the title bar's own button.
            box->window()->windowHandle()->close();
            QApplication::processEvents();
            stayedAfterTheDesktopsClose = box->isVisible() && openMessageBox() == box;
            // Comes last because it ends the wait; the checks above need the box still open.
            c.answer(box);
        });
        EXPECT_EQ(QUIMessageBox::askBeforeClose("Warning", "Close?", nullptr), c.result);
        EXPECT_TRUE(focusOnYes);
        EXPECT_TRUE(stayedAfterTheDesktopsClose);
    }
}

TEST(MessageBox, LongTextWrapsWithoutGrowing)
{
    QSize size;
    bool wraps = false;
    answerMessageBox([&](QUIMessageBoxDialog* box) {
        // Size and wrapping are read before the click, while the box is still there. The text is
        // 200 times five characters, 1000 in all, and the size must equal that of a box with a
        // single short word.
        size = box->size();
        wraps = box->textLabel()->wordWrap();
        QTest::mouseClick(box->okButton(), Qt::LeftButton);
    });
    QUIMessageBox::showMessage("Title", QString("word ").repeated(200), 0, nullptr);
    EXPECT_EQ(size, QSize(300, 120));
    EXPECT_TRUE(wraps);
}

TEST(MessageBox, QueuedWorkGoesOnWhileTheBoxWaits)
{
    bool ran = false;
    // A timer of zero fires only when an event loop runs. It is queued before the box opens and
    // the test runs no loop of its own, so the flag can be set only during the box's wait.
    QTimer::singleShot(0, [&]() { ran = true; });
    answerMessageBox([&](QUIMessageBoxDialog* box) { QTest::mouseClick(box->okButton(), Qt::LeftButton); });
    QUIMessageBox::showMessage("Title", "Text", 0, nullptr);
    EXPECT_TRUE(ran);
}

// The buttons of the question box keep a width that fits "Yes"/"No" and
// their Chinese texts in each built-in skin, not only the width of one glyph.
TEST(MessageBox, ButtonsAreWideEnoughInEverySkinAndLanguage)
{
    ThrowawayHome home;
    RecordingHost host;
    for (int language : {31, 25}) {
        host.lang = language;
        // Set before the box is made, since the button texts compared below depend on it.
        QUIHelper::setProgramLanguage(language);
        for (int skin : {0, 1, 2}) {
            SCOPED_TRACE(QString("language %1 skin %2").arg(language).arg(skin).toStdString());
            host.skin = skin;
            QUIConfig::resetApplied();
            QUIConfig::ReadUIConfig(skin);
            int okWidth = 0, cancelWidth = 0, okHint = 0, cancelHint = 0;
            QString okText;
            answerMessageBox([&](QUIMessageBoxDialog* box) {
                // Lets pending layout and style work finish, so that the widths are the final
                // ones.
                QApplication::processEvents();
                okWidth = box->okButton()->width();
                cancelWidth = box->cancelButton()->width();
                // The size hint is the width the button wants for its present text, font and
                // style, so it changes with language and skin and has to be read anew in each
                // pass.
                okHint = box->okButton()->sizeHint().width();
                cancelHint = box->cancelButton()->sizeHint().width();
                okText = box->okButton()->text();
                QTest::mouseClick(box->okButton(), Qt::LeftButton);
            });
            EXPECT_EQ(QUIMessageBox::showMessage("Title", "Text", 3, nullptr), 0);
            EXPECT_EQ(okText, language == 25 ? QString::fromUtf8("\u662F") : QString("Yes"));
            // Two limits apply. The fixed minimum keeps a button with a single character from
            // being tiny, and the hint keeps a longer text from being cut.
            EXPECT_GE(okWidth, QUIMessageBoxDialog::kButtonMinWidth);
            EXPECT_GE(cancelWidth, QUIMessageBoxDialog::kButtonMinWidth);
            EXPECT_GE(okWidth, okHint);
            EXPECT_GE(cancelWidth, cancelHint);
        }
    }
    QUIHelper::setProgramLanguage(31);
    QUIConfig::resetApplied();
    // The remembered sheet and the one set on the application are separate, so both are cleared
    // for the tests that follow.
    QUIConfig::CurrentQSS.clear();
    qApp->setStyleSheet(QString());
}
