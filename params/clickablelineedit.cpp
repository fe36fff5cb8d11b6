/*
 * Lets the user select and copy a cell's text but not edit it: keys other than copy and all input
 * method text are ignored instead of reaching QLineEdit, and the context menu is replaced because
 * the standard one also offers cut and paste.
 */
#include "clickablelineedit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

ClickableLineEdit::ClickableLineEdit(const QString& text, QWidget* parent) : QLineEdit(parent)
{
    setText(text);
    // setText leaves the cursor at the end; position 0 makes a text wider than the cell show its
    // start.
    setCursorPosition(0);
    setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    setFrame(false);
}

void ClickableLineEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    emit doubleClicked();
    QLineEdit::mouseDoubleClickEvent(event);
}

void ClickableLineEdit::keyPressEvent(QKeyEvent* event)
{
    // Copying is the one key a cell takes (ControlModifier is Command on
    // macOS); typing, deleting, cutting and pasting change nothing.
    if (event->matches(QKeySequence::Copy)
        || ((event->modifiers() & Qt::ControlModifier) && event->key() == Qt::Key_C)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->ignore();
}

void ClickableLineEdit::inputMethodEvent(QInputMethodEvent* event)
{
    event->ignore();
}

void ClickableLineEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* copy = menu.addAction(tr("Copy"));
    copy->setEnabled(hasSelectedText());
    connect(copy, &QAction::triggered, this,
            [this]() { QApplication::clipboard()->setText(selectedText()); });
    menu.exec(event->globalPos());
}
