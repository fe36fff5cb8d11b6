/*
 * Shows a list of records as a table with a button widget in each action cell. SetRows rebuilds
 * the model and m_keys together, so index r in both means the same entry, and gives each button
 * its entry's key to emit through Pressed. Stretch shares out the width after each fill and
 * whenever ShareFilter sees the viewport resized or shown.
 */
#include "listtable.h"

#include "fennick/cameratext.h"
#include "ui/formrows.h"
#include "ui/iconhelper.h"

#include <QEvent>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

namespace {

// Stretches the columns by their shares whenever the view is resized.
class ShareFilter : public QObject
{
public:
    ShareFilter(QObject* parent, std::function<void()> apply)
        : QObject(parent), m_apply(std::move(apply))
    {
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Resize || e->type() == QEvent::Show)
            m_apply();
        // The event is only observed, so the viewport still handles it.
        return false;
    }

private:
    std::function<void()> m_apply;
};

}  // namespace

// The viewport's own hidden flag is remembered. When two fills nest, the inner one finds it
// already hidden and leaves it so, and only the outer one shows it again.
BulkFill::BulkFill(QAbstractItemView* view)
    : m_view(view), m_shown(!view->viewport()->isHidden())
{
    if (m_shown)
        view->viewport()->hide();
}

BulkFill::~BulkFill()
{
    if (m_shown)
        m_view->viewport()->show();
}

ListTable::ListTable(QTableView* view, const QStringList& headers, const QVector<int>& stretches,
                     const QVector<Action>& actions, QObject* parent)
    : QObject(parent)
    , m_view(view)
    , m_model(new QStandardItemModel(0, headers.size() + actions.size(), this))
    , m_textColumns(headers.size())
    , m_actions(actions)
    , m_stretches(stretches)
{
    TableSpec spec = TableSpec(headers).Sized();
    for (const Action& a : actions) {
        spec.titles << a.header;
        // Action shares go after the text columns' shares, so m_stretches is indexed by model
        // column as long as the caller gives one share per header.
        m_stretches << a.stretch;
    }
    // The widths follow the view's width (Stretch), by the columns' shares.
    formlayout::SetUpTable(view, m_model, spec);
    view->viewport()->installEventFilter(new ShareFilter(this, [this]() { Stretch(); }));
}

void ListTable::Stretch()
{
    int total = 0;
    for (int s : m_stretches)
        total += s;
    const int width = m_view->viewport()->width();
    if (total <= 0 || width <= 0)
        return;
    // Shares {2, 6, 2} in a width of 505 give 101 and 303. The last column is not set here, and
    // since division rounds down, the widths set never exceed the viewport.
    for (int c = 0; c + 1 < m_stretches.size(); ++c)
        m_view->setColumnWidth(c, width * m_stretches[c] / total);
}

void ListTable::SetRows(const QVector<Row>& rows)
{
    m_model->removeRows(0, m_model->rowCount());
    m_keys.clear();
    IconHelper::setIconFontIndex(1);
    for (const Row& r : rows) {
        QList<QStandardItem*> items;
        for (int c = 0; c < m_textColumns; ++c) {
            // Display text is never interpreted as markup by the view, and a
            // camera's text shows in its neutral form.
            auto* item = new QStandardItem(
                fennick::ShownCameraText(c < r.texts.size() ? r.texts[c] : QString()));
            item->setTextAlignment(Qt::AlignCenter);
            items << item;
        }
        // Empty items fill the action columns, so the row spans the whole model; Text returns an
        // empty string there.
        for (int a = 0; a < m_actions.size(); ++a)
            items << new QStandardItem;
        const int row = m_model->rowCount();
        m_model->appendRow(items);
        m_keys << r.key;
        for (int a = 0; a < m_actions.size(); ++a) {
            auto* button = new QPushButton;
            button->setObjectName(QStringLiteral("pushButton_row%1_%2").arg(row).arg(a));
            IconHelper::setIcon(button, m_actions[a].glyph, 14);
            // Copied into the handler, so a click doesn't depend on m_keys or the row's position.
            const int key = r.key;
            connect(button, &QPushButton::clicked, this, [this, a, key]() { emit Pressed(a, key); });
            // The row must already be in the model for this index to be valid; the view takes
            // ownership of the button.
            m_view->setIndexWidget(m_model->index(row, m_textColumns + a), button);
        }
    }
    Stretch();
}

int ListTable::RowCount() const
{
    return m_model->rowCount();
}

int ListTable::Key(int row) const
{
    // A row out of range gives -1.
    return row >= 0 && row < m_keys.size() ? m_keys[row] : -1;
}

QString ListTable::Text(int row, int column) const
{
    const QStandardItem* item = m_model->item(row, column);
    return item ? item->text() : QString();
}

QStringList ListTable::Column(int column) const
{
    QStringList texts;
    for (int r = 0; r < m_model->rowCount(); ++r)
        texts << Text(r, column);
    return texts;
}

QPushButton* ListTable::Button(int row, int action) const
{
    // With two text columns, action 1 is at column 3; a cell without a button gives null.
    return qobject_cast<QPushButton*>(
        m_view->indexWidget(m_model->index(row, m_textColumns + action)));
}
