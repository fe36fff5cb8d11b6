// Rows built in code, by the configuration pages and the pop-ups alike
// (a list of slots with row buttons is a ListTable: forms/listtable.h, over
// a table built here). Every row starts with a
// right-aligned label of at least the builder's label width; widgets carry
// the object names and texts of the window's description.
//
//   FormRows rows = FormRows::Scrolling(this);
//   m_enable = rows.Check("label", QString(), "checkBox_enable", tr("Enable"));
//   m_name = rows.Edit("label_name", tr("Name:"), "lineEdit_name");
//   QWidget* group = nullptr;
//   FormRows inner = rows.Group("widget_datetime", &group);
//   m_date = inner.Combo("label_date", tr("Date:"), "comboBox_date", 180);
//   m_table = rows.Table({{tr("Action Name"), tr("Status")}}, &m_model);
//   QButtonGroup* mode = rows.Radios("label_mode", QString(),
//       {{&m_dhcp, "radioButton_dhcp", tr("DHCP"), 1},
//        {&m_static, "radioButton_static", tr("Static IP"), 0}});
//   rows.Stretch();
//
// A pop-up builds the same way from FormRows::Popup(this, 100).
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <initializer_list>
#include <utility>

class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStandardItemModel;
class QTableView;
class QVBoxLayout;
class QWidget;

// A table of a form: its columns and what the user may do in it. Every
// table is read-only through its model (cells hold texts or widgets of the
// form), selects one row (or cell) at a time and shows no row numbers.
struct TableSpec
{
    // How the columns share the width.
    enum class Columns {
        Stretched,   // every column an equal share of the view, always
        Sized,       // the widths given (or set later); the user may drag
                     // them, the last column takes what is left
    };

    // Columns titled titles, stretched; whole rows selected.
    TableSpec(QStringList titles) : titles(std::move(titles)) {}
    // Sized columns, starting at widths pixels.
    TableSpec& Sized(QVector<int> starting = {})
    {
        columns = Columns::Sized;
        widths = std::move(starting);
        return *this;
    }
    // A click selects one cell, not its row.
    TableSpec& Cells()
    {
        wholeRows = false;
        return *this;
    }
    TableSpec& MinHeight(int pixels)
    {
        minHeight = pixels;
        return *this;
    }

    QStringList titles;
    Columns columns = Columns::Stretched;
    QVector<int> widths;
    bool wholeRows = true;
    int minHeight = 0;
};

// One button of a radio row: where it goes, its object name, its text and
// the value it stands for (its id in the row's button group).
struct RadioSpec
{
    QRadioButton** button;
    const char* name;
    QString text;
    int value;
};

// The layout pieces the builder uses, for rows it does not cover.
namespace formlayout {

// The scroll area filling form, and the column layout of its content.
QVBoxLayout* ScrollColumn(QWidget* form);
// A label named name with text, at least minWidth pixels, right-aligned.
QLabel* RowLabel(QWidget* parent, const QString& name, const QString& text = QString(),
                 int minWidth = 120);
// Gives every row label below root the width of the widest, so the fields
// of all rows start in one column.
void AlignRowLabels(QWidget* root);
// The text of the label of the row control stands in (RowLabel), without
// the colon that ends it; empty when the row has none, or an empty one.
QString RowLabelText(const QWidget* control);
// A row: the widgets left to right, then a stretch.
QHBoxLayout* AddRow(QBoxLayout* into, std::initializer_list<QWidget*> widgets);
// A widget named name holding a column of rows (a group that shows or hides).
QWidget* Group(QWidget* parent, const QString& name, QVBoxLayout** column);
// A table named "tableView" as spec says, over a model of its own (a child
// of the view, with the titles as headers) that model receives.
QTableView* Table(QWidget* parent, const TableSpec& spec, QStandardItemModel** model);
// Lays view over model as spec says (the model gets the titles).
void SetUpTable(QTableView* view, QStandardItemModel* model, const TableSpec& spec);
// A check box centred in the cell index of view (a 25-pixel indicator),
// named name, its property "id" set to id.
QCheckBox* CheckCell(QTableView* view, const QModelIndex& index, const QString& name, int id);

}  // namespace formlayout

class FormRows
{
public:
    // How rows and the column end. Pages: a stretch, so fields keep their
    // natural width. Pop-ups: fixed-size windows laid out with spacers, a
    // 40x20 one closing each row (it shares the width with the row's
    // expanding fields and keeps the row at least 20 pixels high) and a
    // 20x40 one for Stretch() (given up first when the window is short).
    enum class Ends { Stretch, Spacers };

    // Rows added to column, widgets made as children of parent.
    FormRows(QWidget* parent, QBoxLayout* column, int labelWidth = 120,
             Ends ends = Ends::Stretch);
    // A scrolling column that fills form (the configuration pages).
    static FormRows Scrolling(QWidget* form, int labelWidth = 120, Ends ends = Ends::Stretch);
    // A plain column that fills window.
    static FormRows Plain(QWidget* window, int labelWidth = 120);
    // A plain column that fills a pop-up window, rows ending in spacers.
    static FormRows Popup(QWidget* window, int labelWidth = 120);

    QWidget* parent() const { return m_parent; }
    QBoxLayout* column() const { return m_column; }
    int labelWidth() const { return m_labelWidth; }

    // Rows of one control after their label (labelName, label).
    QLineEdit* Edit(const char* labelName, const QString& label, const char* name,
                    int minWidth = 0, int minHeight = 0);
    QComboBox* Combo(const char* labelName, const QString& label, const char* name,
                     int minWidth = 0);
    QCheckBox* Check(const char* labelName, const QString& label, const char* name,
                     const QString& text);
    QSpinBox* Spin(const char* labelName, const QString& label, const char* name, int min,
                   int max);
    // A row of widgets after a label.
    QHBoxLayout* Row(const char* labelName, const QString& label,
                     std::initializer_list<QWidget*> widgets);
    // A row whose widgets share the whole width after the label (nothing
    // closes it): its expanding fields grow with the window.
    QHBoxLayout* WideRow(const char* labelName, const QString& label,
                         std::initializer_list<QWidget*> widgets);
    // A row of widgets without a row label (a heading and its controls, a
    // tool row).
    QHBoxLayout* Line(std::initializer_list<QWidget*> widgets);
    // A row of radio buttons after a label: one choice, in a button group
    // (a child of this column's widget) where each button's id is its value
    // (checkedId() is the choice, -1 before any; button(value) picks one).
    QButtonGroup* Radios(const char* labelName, const QString& label,
                         std::initializer_list<RadioSpec> buttons);
    // A table added to this column (formlayout::Table), taking stretch
    // shares of the column's height.
    QTableView* Table(const TableSpec& spec, QStandardItemModel** model, int stretch = 0);

    // Widgets made here and placed by Row.
    QLineEdit* MakeEdit(const char* name, int minWidth = 0, int minHeight = 0) const;
    QPushButton* MakeButton(const char* name, const QString& text) const;
    QLabel* MakeLabel(const char* name, const QString& text = QString()) const;
    // The tip label beside a row's buttons ("label_tipMessage" unless named).
    QLabel* MakeTip(const char* name = "label_tipMessage") const;

    // A group of rows (a widget named name that shows or hides as one),
    // added to this column.
    FormRows Group(const char* name, QWidget** group);
    // A group box titled title (named name) of rows, added to this column;
    // box, when given, receives it.
    FormRows GroupBox(const char* name, const QString& title, QGroupBox** box = nullptr);
    // The column's stretch (with pop-up ends, a spacer asking for height
    // pixels).
    void Stretch(int height = 40);

private:
    QHBoxLayout* AddRow(const char* labelName, const QString& label,
                        std::initializer_list<QWidget*> widgets, bool closed);

    QWidget* m_parent;
    QBoxLayout* m_column;
    int m_labelWidth;
    Ends m_ends;
};
