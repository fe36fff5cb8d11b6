// FormRows: how rows and the column end on a page and in a pop-up, rows
// whose fields take the width, rows without a row label.
#include "ui/formrows.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A window of a fixed size laid out at once.
void LayOut(QWidget& window)
{
    window.setFixedSize(600, 300);
    window.show();
    QApplication::processEvents();
}

}  // namespace

TEST(FormRows, RowsEndAsTheirBuilderSays)
{
    struct
    {
        const char* name;
        bool popup;
        bool fieldTakesShare;  // the expanding field grows past its natural width
        int shortRowHeight;    // a row of one 10-pixel widget, without a row label
        int columnEnd;         // the closing stretch's asked height
    } cases[] = {
        {"page", false, false, 10, 0},
        {"pop-up", true, true, 20, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        FormRows rows = c.popup ? FormRows::Popup(&window, 100) : FormRows::Plain(&window, 100);
        QLineEdit* edit = rows.Edit("label_name", "Name:", "lineEdit_name", 100, 30);
        QLabel* small = rows.MakeLabel("label_small", "x");
        small->setFixedHeight(10);
        QHBoxLayout* shortRow = rows.Line({small});
        rows.Stretch();
        LayOut(window);

        EXPECT_EQ(edit->minimumHeight(), 30);
        const int natural = qMax(edit->minimumWidth(), edit->sizeHint().width());
        EXPECT_EQ(edit->width() > natural, c.fieldTakesShare) << edit->width();
        EXPECT_EQ(shortRow->geometry().height(), c.shortRowHeight);
        QLayoutItem* end = rows.column()->itemAt(rows.column()->count() - 1);
        ASSERT_NE(end->spacerItem(), nullptr);
        EXPECT_EQ(end->sizeHint().height(), c.columnEnd);
    }
}

TEST(FormRows, PopupStretchAsksForItsHeight)
{
    QWidget window;
    FormRows rows = FormRows::Popup(&window);
    rows.Stretch(20);
    EXPECT_EQ(rows.column()->itemAt(0)->sizeHint(), QSize(20, 20));
}

TEST(FormRows, WideRowFieldTakesTheRestAndLineHasNoRowLabel)
{
    QWidget window;
    FormRows rows = FormRows::Popup(&window, 140);
    QLineEdit* wide = rows.MakeEdit("lineEdit_wide", 100);
    QHBoxLayout* wideRow = rows.WideRow("label_wide", "Wide:", {wide});
    QLabel* heading = rows.MakeLabel("label_heading", "Heading:");
    QHBoxLayout* line = rows.Line({heading});
    LayOut(window);

    // The field ends where its row ends; the group's label keeps its width.
    EXPECT_EQ(wide->geometry().right(), wideRow->geometry().right());
    auto* label = window.findChild<QLabel*>("label_wide");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->width(), 140);
    // A line starts with its own widget, closed like the other rows.
    EXPECT_EQ(line->itemAt(0)->widget(), heading);
    EXPECT_EQ(line->count(), 2);
    EXPECT_EQ(heading->geometry().left(), line->geometry().left());
}

// A group box of rows: titled and named, in the column it was added to, its
// rows its own children with the builder's label width.
TEST(FormRows, GroupBoxHoldsItsRows)
{
    QWidget window;
    FormRows rows = FormRows::Scrolling(&window, 180);
    QGroupBox* box = nullptr;
    FormRows inner = rows.GroupBox("groupBox_dns", "DNS", &box);
    QLineEdit* dns = inner.Edit("label_dns", "DNS:", "lineEdit_dns");
    LayOut(window);

    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->objectName(), "groupBox_dns");
    EXPECT_EQ(box->title(), "DNS");
    EXPECT_EQ(inner.parent(), box);
    EXPECT_EQ(inner.labelWidth(), 180);
    EXPECT_EQ(rows.column()->indexOf(box), 0);
    EXPECT_EQ(dns->parentWidget(), box);
    auto* label = box->findChild<QLabel*>("label_dns");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->width(), 180);
}
