// Rows built in code, by the configuration pages and the pop-ups alike
// (tables are built beside them: forms/listtable.h). Every row starts with a
// right-aligned label of at least the builder's label width; widgets carry
// the object names and texts of the window's description.
//
//   FormRows rows = FormRows::Scrolling(this);
//   m_enable = rows.Check("label", QString(), "checkBox_enable", tr("Enable"));
//   m_name = rows.Edit("label_name", tr("Name:"), "lineEdit_name");
//   QWidget* group = nullptr;
//   FormRows inner = rows.Group("widget_datetime", &group);
//   m_date = inner.Combo("label_date", tr("Date:"), "comboBox_date", 180);
//   rows.Stretch();
//
// A pop-up builds the same way from FormRows::Popup(this, 100).
#pragma once

#include <QString>

#include <initializer_list>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QVBoxLayout;
class QWidget;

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
// A row: the widgets left to right, then a stretch.
QHBoxLayout* AddRow(QBoxLayout* into, std::initializer_list<QWidget*> widgets);
// A widget named name holding a column of rows (a group that shows or hides).
QWidget* Group(QWidget* parent, const QString& name, QVBoxLayout** column);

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
