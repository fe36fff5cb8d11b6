// IPAddress and LockerButton.
#include "ui/ipaddress.h"
#include "ui/lockerbutton.h"
#include "ui/quihelper.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QValidator>
#include <gtest/gtest.h>

TEST(IPAddress, SetIPTable)
{
    struct
    {
        const char* text;
        bool accepted;
    } cases[] = {
        {"10.0.0.1", true},         {"192.168.1.254", true},   {"255.255.255.255", true},
        {"0.0.0.0", true},          {"256.1.1.1", false},      {"1.2.3", false},
        {"1.2.3.4.5", false},       {"a.b.c.d", false},        {"1.2.3.4 ", false},
        {"010.001.000.009", false}, {"01.2.3.4", false},       {"1.2.3.04", false}, // no leading zeros
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        IPAddress edit;
        edit.setIP("1.1.1.1");
        edit.setIP(c.text);
        EXPECT_EQ(edit.getIP(), c.accepted ? QString(c.text) : QString("1.1.1.1"));
        if (c.accepted) {
            // The fields are checked one by one too, because the joined address alone would not
            // show that each part sits in its own field.
            const QStringList parts = QString(c.text).split('.');
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(edit.field(i)->text(), parts.at(i));
        }
    }
}

// The validator is asked directly, without typing. Refused texts must be Invalid and not merely
// Intermediate, since a line edit lets Intermediate text stand while the user types; "256" and
// "09" must not appear in a field at all.
TEST(IPAddress, FieldsAcceptZeroToTwoFiftyFiveWithoutLeadingZeros)
{
    IPAddress edit;
    const QValidator* validator = edit.field(0)->validator();
    ASSERT_NE(validator, nullptr);
    struct
    {
        const char* text;
        QValidator::State state;
    } cases[] = {
        {"0", QValidator::Acceptable},   {"9", QValidator::Acceptable},    {"10", QValidator::Acceptable},
        {"99", QValidator::Acceptable},  {"100", QValidator::Acceptable},  {"199", QValidator::Acceptable},
        {"200", QValidator::Acceptable}, {"249", QValidator::Acceptable},  {"250", QValidator::Acceptable},
        {"255", QValidator::Acceptable}, {"256", QValidator::Invalid},     {"300", QValidator::Invalid},
        {"09", QValidator::Invalid},     {"00", QValidator::Invalid},      {"012", QValidator::Invalid},
        {"1000", QValidator::Invalid},   {"-1", QValidator::Invalid},      {".", QValidator::Invalid},
        {"a", QValidator::Invalid},
    };
    for (const auto& c : cases) {
        // validate() takes both arguments by non-const reference and may change them, so each row
        // needs variables of its own.
        QString text = c.text;
        int pos = 0;
        EXPECT_EQ(validator->validate(text, pos), c.state) << c.text;
    }
}

TEST(IPAddress, ClearGivesDotsAndFocusesTheFirstField)
{
    IPAddress edit;
    edit.show();
    // A widget has the keyboard focus only in the active window; without this the focus check
    // below could not succeed.
    QApplication::setActiveWindow(&edit);
    edit.setIP("10.0.0.1");
    edit.clear();
    // getIP joins the four fields with dots whatever they hold, so four empty fields give "..."
    // and not an empty string.
    EXPECT_EQ(edit.getIP(), "...");
    EXPECT_TRUE(edit.field(0)->hasFocus());
}

TEST(IPAddress, TypingMovesTheFocus)
{
    IPAddress edit;
    edit.show();
    QApplication::setActiveWindow(&edit);
    // Activation can take a moment, and every check in this test depends on focus, so the test
    // stops here if the window does not become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
    edit.field(0)->setFocus();
    // Two digits stay in the field because a third may follow. The third completes a number from
    // 100 to 255, and the focus moves on.
    QTest::keyClicks(edit.field(0), "19");
    EXPECT_TRUE(edit.field(0)->hasFocus());
    QTest::keyClick(edit.field(0), Qt::Key_2); // 192: three digits from 100 on
    EXPECT_TRUE(edit.field(1)->hasFocus());
    QTest::keyClicks(edit.field(1), "25");
    EXPECT_TRUE(edit.field(1)->hasFocus());
    QTest::keyClick(edit.field(1), Qt::Key_5);
    EXPECT_TRUE(edit.field(2)->hasFocus());
    QTest::keyClicks(edit.field(2), "99");
    EXPECT_TRUE(edit.field(2)->hasFocus()); // 99 never moves on
    // For shorter numbers the dot is the way forward: it moves the focus and is swallowed, so the
    // field keeps "99".
    QTest::keyClick(edit.field(2), Qt::Key_Period);
    EXPECT_TRUE(edit.field(3)->hasFocus());
    EXPECT_EQ(edit.field(2)->text(), "99"); // the dot is not typed
    QTest::keyClick(edit.field(3), Qt::Key_1);
    EXPECT_EQ(edit.getIP(), "192.255.99.1");
    // The key does two things when one character is left: it empties the field and moves the focus
    // back. getIP then ends in a dot because the last field is empty.
    QTest::keyClick(edit.field(3), Qt::Key_Backspace); // one character: back to the previous field
    EXPECT_TRUE(edit.field(2)->hasFocus());
    EXPECT_EQ(edit.field(3)->text(), "");
    EXPECT_EQ(edit.getIP(), "192.255.99.");
    // With the text still selected, the "0" would replace it and give a valid "0" instead of the
    // 990 that has to be refused.
    edit.field(2)->end(false); // focus-in selected the text
    QTest::keyClicks(edit.field(2), "0"); // 990 is refused by the validator
    EXPECT_EQ(edit.field(2)->text(), "99");
}

TEST(IPAddress, ColoursAfterConstructionLeaveTheLookUnchanged)
{
    IPAddress edit;
    auto* frame = edit.findChild<QWidget*>("frameIP");
    ASSERT_NE(frame, nullptr);
    // Taken after construction and compared again after the three setters, which must not rebuild
    // the sheet.
    const QString sheet = frame->styleSheet();
    EXPECT_TRUE(sheet.startsWith("QFrame#frameIP{border:1px solid #A6B5B8;border-radius:3px;}"));
    edit.setBgColor("#000000");
    edit.setBorderColor("#FF0000");
    edit.setBorderRadius(9);
    EXPECT_EQ(frame->styleSheet(), sheet);
    // Both hints are fixed values, independent of the text and of the radius just set.
    EXPECT_EQ(edit.sizeHint(), QSize(250, 20));
    EXPECT_EQ(edit.minimumSizeHint(), QSize(30, 10));
}

TEST(LockerButton, StatusImageAndText)
{
    LockerButton button;
    EXPECT_FALSE(button.GetBtnStatus());
    button.SetBtnStatus(true);
    EXPECT_TRUE(button.GetBtnStatus());
    button.SetTextLabel("Image");
    EXPECT_EQ(button.GetTextHandle()->text(), "Image");
    // Larger than the label in both directions, so that the fixed width and the scaling can be
    // seen: the label must stay 20 wide and shrink the picture, not grow to 64.
    QPixmap big(64, 48);
    big.fill(Qt::blue);
    button.SetImageLabel(big);
    button.resize(200, 30);
    button.show();
    // Lets the show and resize events go through, so that the width read below is the one after
    // layout.
    QApplication::processEvents();
    EXPECT_EQ(button.GetImageHandle()->width(), 20);
    EXPECT_TRUE(button.GetImageHandle()->hasScaledContents());
    EXPECT_EQ(button.GetTextHandle()->styleSheet(), "QLabel{background-color:transparent;}");
}

// Under each skin's sheet the inside of the address frame is one colour
// but for the digits and dots: no line of the panel colour shows where a
// field meets a dot.
TEST(IPAddress, NoPanelColouredLinesBesideTheDots)
{
    VantrelInitResources();
    for (const char* sheet : {":/qss/black.css", ":/qss/gray.css", ":/qss/default.css"}) {
        SCOPED_TRACE(sheet);
        QFile file(sheet);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Set on the application before the widget is made, so that the address box is styled by
        // the skin together with its own frame sheet.
        qApp->setStyleSheet(QString::fromUtf8(file.readAll()));
        IPAddress edit;
        edit.resize(250, 26);
        edit.setIP("192.168.2.100");
        edit.show();
        QApplication::processEvents();
        const QImage image = edit.grab().toImage();
        const QList<QLabel*> dots = edit.findChildren<QLabel*>();
        // Four fields have three dots between them, and the dots are the only labels in the
        // widget. Another label would break the loop's assumption, so the count is asserted first.
        ASSERT_EQ(dots.size(), 3);
        for (QLabel* dot : dots) {
            // QRect::right() is the last column inside the label. For a dot at 60 with width 5 the
            // columns tested are 58, 59, 60, 64, 65 and 66: two in each neighbouring field and the
            // label's own two edges.
            const QRect r(dot->mapTo(&edit, QPoint(0, 0)), dot->size());
            // Columns either side of the dot and rows away from the frame.
            for (int x : {r.left() - 2, r.left() - 1, r.left(), r.right(), r.right() + 1, r.right() + 2})
                for (int y = 3; y < image.height() - 3; ++y)
                    ASSERT_EQ(QColor(image.pixel(x, y)).name(), "#ffffff") << x << "," << y;
        }
    }
    // The application is shared with the other tests, so the last skin is taken off again.
    qApp->setStyleSheet(QString());
}
