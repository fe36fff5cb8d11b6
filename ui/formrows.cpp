/*
 * Builds forms in code, row by row down a vertical column. A static factory lays the column on a
 * widget and returns a FormRows, which holds plain pointers to both; its row methods make controls
 * as children of that widget and pass them to the private AddRow, which puts label, controls and
 * closing item together. Group and GroupBox add a nested widget and return a second builder for
 * its column. The formlayout functions serve rows made by hand, and the "rowLabel" property set by
 * RowLabel is how AlignRowLabels and RowLabelText recognise a label later. Qt's parent-child
 * ownership frees what is made here.
 */
#include "formrows.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>

namespace formlayout {

// The form must not have a layout yet, since Qt refuses a second one. Rows belong to the inner
// content widget, not to form; callers reach it as the returned column's parentWidget(), as
// Scrolling does.
QVBoxLayout* ScrollColumn(QWidget* form)
{
    auto* outer = new QVBoxLayout(form);
    outer->setObjectName(QStringLiteral("gridLayout"));
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(form);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content grow with the view; a scroll bar shows only once its minimum size no longer
    // fits.
    scroll->setWidgetResizable(true);
    auto* content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    scroll->setWidget(content);
    outer->addWidget(scroll);
    auto* column = new QVBoxLayout(content);
    return column;
}

QLabel* RowLabel(QWidget* parent, const QString& name, const QString& text, int minWidth)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setMinimumWidth(minWidth);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setProperty("rowLabel", true);
    return label;
}

// Works in two passes: find the widest need, then set it as everyone's minimum. With minimums of
// 120 and texts needing 90 and 150 pixels, all become 150. The old minimum counts too, so a later
// call can widen the labels but never narrow them. The search is recursive and includes labels in
// nested groups.
void AlignRowLabels(QWidget* root)
{
    const QList<QLabel*> labels = root->findChildren<QLabel*>();
    int width = 0;
    for (QLabel* label : labels) {
        if (label->property("rowLabel").toBool())
            width = qMax(width, qMax(label->minimumWidth(), label->sizeHint().width()));
    }
    for (QLabel* label : labels) {
        if (label->property("rowLabel").toBool())
            label->setMinimumWidth(width);
    }
}

namespace {

// The layout below layout (itself included) that holds control as an
// item of its own.
QLayout* LayoutHolding(QLayout* layout, const QWidget* control)
{
    // Items that are widgets or spacers have no layout, so the recursion arrives here with null
    // and ends.
    if (!layout)
        return nullptr;
    // indexOf looks at direct items only, hence the descent below. It merely compares the pointer,
    // so the const_cast changes nothing.
    if (layout->indexOf(const_cast<QWidget*>(control)) >= 0)
        return layout;
    for (int i = 0; i < layout->count(); ++i) {
        if (QLayout* found = LayoutHolding(layout->itemAt(i)->layout(), control))
            return found;
    }
    return nullptr;
}

}  // namespace

QString RowLabelText(const QWidget* control)
{
    if (!control || !control->parentWidget())
        return QString();
    // The search stays within the layouts of the control's own parent and does not enter those of
    // child widgets, so control must be a direct child of the widget that carries the row.
    QLayout* row = LayoutHolding(control->parentWidget()->layout(), control);
    if (!row)
        return QString();
    for (int i = 0; i < row->count(); ++i) {
        auto* label = qobject_cast<QLabel*>(row->itemAt(i)->widget());
        if (!label || !label->property("rowLabel").toBool())
            continue;
        // Trimming first exposes a colon followed by blanks, and trimming again drops a blank
        // before it: "Name : " gives "Name". The loop takes the ASCII and the full-width colon,
        // however many there are.
        QString text = label->text().trimmed();
        while (text.endsWith(QLatin1Char(':')) || text.endsWith(QChar(0xFF1A)))
            text.chop(1);
        return text.trimmed();
    }
    return QString();
}

// The row has no parent until addLayout passes it to into, which then owns it; the widgets become
// children of the widget that into is laid on.
QHBoxLayout* AddRow(QBoxLayout* into, std::initializer_list<QWidget*> widgets)
{
    auto* row = new QHBoxLayout;
    for (QWidget* w : widgets)
        row->addWidget(w);
    row->addStretch(1);
    into->addLayout(row);
    return row;
}

// Writes *column unconditionally, so column must not be null. The zero margins keep the group's
// rows in line with those outside it.
QWidget* Group(QWidget* parent, const QString& name, QVBoxLayout** column)
{
    auto* group = new QWidget(parent);
    group->setObjectName(name);
    *column = new QVBoxLayout(group);
    (*column)->setContentsMargins(0, 0, 0, 0);
    return group;
}

QTableView* Table(QWidget* parent, const TableSpec& spec, QStandardItemModel** model)
{
    auto* view = new QTableView(parent);
    view->setObjectName(QStringLiteral("tableView"));
    // As a child of the view the model is deleted with it, so the pointer handed out must not
    // outlive the view.
    auto* m = new QStandardItemModel(view);
    SetUpTable(view, m, spec);
    if (model)
        *model = m;
    return view;
}

void SetUpTable(QTableView* view, QStandardItemModel* model, const TableSpec& spec)
{
    model->setColumnCount(spec.titles.size());
    model->setHorizontalHeaderLabels(spec.titles);
    // Must come before the widths below: the header has no sections to resize until the view has a
    // model with columns.
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(spec.wholeRows ? QAbstractItemView::SelectRows
                                              : QAbstractItemView::SelectItems);
    view->verticalHeader()->hide();
    if (spec.columns == TableSpec::Columns::Stretched) {
        view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    } else {
        view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        // Columns beyond the list keep the default width. With three columns and widths {80, 120},
        // the third starts at the default and is then stretched over the rest.
        for (int c = 0; c < spec.widths.size(); ++c)
            view->setColumnWidth(c, spec.widths[c]);
        view->horizontalHeader()->setStretchLastSection(true);
    }
    if (spec.minHeight > 0)
        view->setMinimumHeight(spec.minHeight);
}

// The view must already show the model that index belongs to, or setIndexWidget does not place the
// box.
QCheckBox* CheckCell(QTableView* view, const QModelIndex& index, const QString& name, int id)
{
    auto* box = new QCheckBox(view);
    box->setObjectName(name);
    box->setProperty("id", id);
    box->setStyleSheet(QStringLiteral(
        "QCheckBox::indicator{ subcontrol-position:center  center;width: 25px;height: 25px;}"));
    // From here the view owns the box, and deletes it when another widget is set on the same cell.
    view->setIndexWidget(index, box);
    return box;
}

}  // namespace formlayout

// Takes no ownership and creates nothing, so builders can be copied freely but must not be used
// once the widget or column is gone.
FormRows::FormRows(QWidget* parent, QBoxLayout* column, int labelWidth, Ends ends)
    : m_parent(parent), m_column(column), m_labelWidth(labelWidth), m_ends(ends)
{
}

FormRows FormRows::Scrolling(QWidget* form, int labelWidth, Ends ends)
{
    QVBoxLayout* column = formlayout::ScrollColumn(form);
    // The parent is the scroll area's content, so controls are made as children of the widget
    // whose layout holds them, where RowLabelText looks.
    return FormRows(column->parentWidget(), column, labelWidth, ends);
}

// The window must not have a layout yet; the same holds for Popup.
FormRows FormRows::Plain(QWidget* window, int labelWidth)
{
    return FormRows(window, new QVBoxLayout(window), labelWidth);
}

FormRows FormRows::Popup(QWidget* window, int labelWidth)
{
    return FormRows(window, new QVBoxLayout(window), labelWidth, Ends::Spacers);
}

// The edit is a child of the form but in no layout until a row takes it; left unplaced, it would
// sit in the form's top left corner. A minimum of 0 leaves Qt's own.
QLineEdit* FormRows::MakeEdit(const char* name, int minWidth, int minHeight) const
{
    auto* edit = new QLineEdit(m_parent);
    edit->setObjectName(QString::fromLatin1(name));
    if (minWidth > 0)
        edit->setMinimumWidth(minWidth);
    if (minHeight > 0)
        edit->setMinimumHeight(minHeight);
    return edit;
}

QPushButton* FormRows::MakeButton(const char* name, const QString& text) const
{
    auto* button = new QPushButton(text, m_parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QLabel* FormRows::MakeLabel(const char* name, const QString& text) const
{
    auto* label = new QLabel(text, m_parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QLabel* FormRows::MakeTip(const char* name) const
{
    QLabel* tip = MakeLabel(name);
    // Holds the space even while the tip has no text.
    tip->setMinimumWidth(200);
    return tip;
}

QHBoxLayout* FormRows::AddRow(const char* labelName, const QString& label,
                              std::initializer_list<QWidget*> widgets, bool closed)
{
    auto* row = new QHBoxLayout;
    // A null labelName means no label at all, and label is then ignored. A name with an empty text
    // still makes a label of full width, which keeps the controls in line with the other rows.
    if (labelName)
        row->addWidget(formlayout::RowLabel(m_parent, QString::fromLatin1(labelName), label,
                                            m_labelWidth));
    for (QWidget* w : widgets)
        row->addWidget(w);
    if (closed && m_ends == Ends::Spacers)
        row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    else if (closed)
        row->addStretch(1);
    m_column->addLayout(row);
    return row;
}

QHBoxLayout* FormRows::Row(const char* labelName, const QString& label,
                           std::initializer_list<QWidget*> widgets)
{
    return AddRow(labelName, label, widgets, true);
}

QHBoxLayout* FormRows::WideRow(const char* labelName, const QString& label,
                               std::initializer_list<QWidget*> widgets)
{
    return AddRow(labelName, label, widgets, false);
}

QHBoxLayout* FormRows::Line(std::initializer_list<QWidget*> widgets)
{
    return AddRow(nullptr, QString(), widgets, true);
}

// Row is called with no widgets, so it holds only the label, if any, and the closing item. With a
// label the first button goes in at 1 and pushes the closing item to 2, the second goes in at 2,
// and so on.
QButtonGroup* FormRows::Radios(const char* labelName, const QString& label,
                               std::initializer_list<RadioSpec> buttons)
{
    auto* group = new QButtonGroup(m_parent);
    auto* row = Row(labelName, label, {});
    // The buttons go before the row's closing stretch or spacer.
    int at = labelName ? 1 : 0;
    for (const RadioSpec& spec : buttons) {
        auto* radio = new QRadioButton(spec.text, m_parent);
        radio->setObjectName(QString::fromLatin1(spec.name));
        // The value becomes the id, so values must differ within a row, and -1 cannot be used: Qt
        // takes it as a request to assign an id itself.
        group->addButton(radio, spec.value);
        row->insertWidget(at++, radio);
        if (spec.button)
            *spec.button = radio;
    }
    return group;
}

QTableView* FormRows::Table(const TableSpec& spec, QStandardItemModel** model, int stretch)
{
    QTableView* view = formlayout::Table(m_parent, spec, model);
    m_column->addWidget(view, stretch);
    return view;
}

QLineEdit* FormRows::Edit(const char* labelName, const QString& label, const char* name,
                          int minWidth, int minHeight)
{
    QLineEdit* edit = MakeEdit(name, minWidth, minHeight);
    Row(labelName, label, {edit});
    return edit;
}

QComboBox* FormRows::Combo(const char* labelName, const QString& label, const char* name,
                           int minWidth)
{
    auto* combo = new QComboBox(m_parent);
    combo->setObjectName(QString::fromLatin1(name));
    if (minWidth > 0)
        combo->setMinimumWidth(minWidth);
    Row(labelName, label, {combo});
    return combo;
}

QCheckBox* FormRows::Check(const char* labelName, const QString& label, const char* name,
                           const QString& text)
{
    auto* box = new QCheckBox(text, m_parent);
    box->setObjectName(QString::fromLatin1(name));
    Row(labelName, label, {box});
    return box;
}

QSpinBox* FormRows::Spin(const char* labelName, const QString& label, const char* name, int min,
                         int max)
{
    auto* spin = new QSpinBox(m_parent);
    spin->setObjectName(QString::fromLatin1(name));
    // A new spin box stands at 0 and is pulled into the range here: with 1 to 10 it starts at 1.
    spin->setRange(min, max);
    Row(labelName, label, {spin});
    return spin;
}

// Rows added through the returned builder are children of the new widget, so hiding it hides them
// all. Label width and row ends carry over from this builder.
FormRows FormRows::Group(const char* name, QWidget** group)
{
    QVBoxLayout* column = nullptr;
    QWidget* g = formlayout::Group(m_parent, QString::fromLatin1(name), &column);
    m_column->addWidget(g);
    if (group)
        *group = g;
    return FormRows(g, column, m_labelWidth, m_ends);
}

FormRows FormRows::GroupBox(const char* name, const QString& title, QGroupBox** box)
{
    auto* g = new QGroupBox(title, m_parent);
    g->setObjectName(QString::fromLatin1(name));
    // Unlike Group, this keeps the style's margins, so rows inside the box start further in than
    // those outside.
    auto* column = new QVBoxLayout(g);
    m_column->addWidget(g);
    if (box)
        *box = g;
    return FormRows(g, column, m_labelWidth, m_ends);
}

// The height counts only with spacer ends; otherwise the column gets a plain stretch and height is
// ignored.
void FormRows::Stretch(int height)
{
    if (m_ends == Ends::Spacers)
        m_column->addItem(
            new QSpacerItem(20, height, QSizePolicy::Minimum, QSizePolicy::Expanding));
    else
        m_column->addStretch(1);
}
