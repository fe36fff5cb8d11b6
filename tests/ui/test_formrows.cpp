// FormRows: how rows and the column end on a page and in a pop-up, rows
// whose fields take the width, rows without a row label, radio rows and
// tables.
#include "ui/formrows.h"

#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpacerItem>
#include <QStandardItemModel>
#include <QTableView>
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

TEST(FormRows, RadioRowIsOneChoiceOfValues)
{
    QWidget window;
    FormRows rows = FormRows::Plain(&window, 100);
    QRadioButton* on = nullptr;
    QRadioButton* off = nullptr;
    QButtonGroup* group = rows.Radios("label_mode", QString(),
                                      {{&on, "radioButton_on", "On", 1},
                                       {&off, "radioButton_off", "Off", 0}});
    LayOut(window);

    ASSERT_NE(on, nullptr);
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(on->objectName(), "radioButton_on");
    EXPECT_EQ(off->text(), "Off");
    // The row: its label, the buttons in order, then the closing stretch.
    auto* row = qobject_cast<QHBoxLayout*>(rows.column()->itemAt(0)->layout());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->itemAt(0)->widget()->objectName(), "label_mode");
    EXPECT_EQ(row->itemAt(1)->widget(), on);
    EXPECT_EQ(row->itemAt(2)->widget(), off);
    EXPECT_NE(row->itemAt(3)->spacerItem(), nullptr);
    // Nothing chosen yet; then one at a time, the id is the value.
    EXPECT_EQ(group->checkedId(), -1);
    off->click();
    EXPECT_EQ(group->checkedId(), 0);
    on->click();
    EXPECT_EQ(group->checkedId(), 1);
    EXPECT_FALSE(off->isChecked());
    EXPECT_EQ(group->button(0), off);
}

TEST(FormRows, TablesAreLaidAsTheirSpecSays)
{
    struct
    {
        const char* name;
        TableSpec spec;
        QHeaderView::ResizeMode mode;
        bool lastStretches;
        QAbstractItemView::SelectionBehavior selects;
        int firstWidth;  // -1: not given
    } cases[] = {
        {"stretched", TableSpec({"A", "B"}).MinHeight(120), QHeaderView::Stretch, false,
         QAbstractItemView::SelectRows, -1},
        {"sized", TableSpec({"A", "B", "C"}).Sized({70, 90, 50}).Cells(), QHeaderView::Interactive,
         true, QAbstractItemView::SelectItems, 70},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        FormRows rows = FormRows::Plain(&window);
        QStandardItemModel* model = nullptr;
        QTableView* view = rows.Table(c.spec, &model, 1);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(view->model(), model);
        EXPECT_EQ(view->objectName(), "tableView");
        EXPECT_EQ(model->columnCount(), c.spec.titles.size());
        for (int col = 0; col < c.spec.titles.size(); ++col)
            EXPECT_EQ(model->headerData(col, Qt::Horizontal).toString(), c.spec.titles[col]);
        EXPECT_EQ(view->horizontalHeader()->sectionResizeMode(0), c.mode);
        EXPECT_EQ(view->horizontalHeader()->stretchLastSection(), c.lastStretches);
        EXPECT_EQ(view->selectionBehavior(), c.selects);
        EXPECT_EQ(view->selectionMode(), QAbstractItemView::SingleSelection);
        EXPECT_EQ(view->editTriggers(), QAbstractItemView::NoEditTriggers);
        EXPECT_TRUE(view->verticalHeader()->isHidden());
        EXPECT_EQ(view->minimumHeight(), c.spec.minHeight);
        if (c.firstWidth >= 0)
            EXPECT_EQ(view->columnWidth(0), c.firstWidth);
        EXPECT_EQ(rows.column()->stretch(0), 1);
    }
}

TEST(FormRows, CheckCellSitsInItsCell)
{
    QWidget window;
    FormRows rows = FormRows::Plain(&window);
    QStandardItemModel* model = nullptr;
    QTableView* view = rows.Table(TableSpec({"Name", "On"}), &model);
    model->appendRow({new QStandardItem("x"), new QStandardItem});
    QCheckBox* box = formlayout::CheckCell(view, model->index(0, 1), "checkBox_link3", 3);
    EXPECT_EQ(view->indexWidget(model->index(0, 1)), box);
    EXPECT_EQ(box->objectName(), "checkBox_link3");
    EXPECT_EQ(box->property("id").toInt(), 3);
    EXPECT_TRUE(box->styleSheet().contains("subcontrol-position:center"));
}
