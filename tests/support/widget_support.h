// Driving the program's own widgets from a test: waits that keep the event
// loop running (every one bounded), modal windows answered from a timer
// while they are open, and the few inputs a user gives (a click on a table
// row's check box, a text typed over a field's old one).
#pragma once

#include "qt_wait.h"
#include "ui/quimessagebox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// QString in test messages as its text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// Answers every message box that opens: records it and presses OK, or
// Cancel while answerOk is false (a box without Cancel gets OK).
class BoxAnswerer
{
public:
    struct Box
    {
        QString title, text;
    };
    explicit BoxAnswerer(bool ok = true) : answerOk(ok)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    QList<Box> boxes;
    bool answerOk;

    // "title/text" of each box in order.
    QStringList texts() const
    {
        QStringList out;
        for (const Box& b : boxes)
            out << b.title + "/" + b.text;
        return out;
    }
    // The boxes' texts alone, in order.
    QStringList messages() const
    {
        QStringList out;
        for (const Box& b : boxes)
            out << b.text;
        return out;
    }
    // All boxes in one line: "title / text | title / text".
    QString joined() const
    {
        QStringList all;
        for (const Box& b : boxes)
            all << b.title + " / " + b.text;
        return all.join(QStringLiteral(" | "));
    }
    void clear() { boxes.clear(); }

private:
    void poll()
    {
        for (QWidget* w : QApplication::allWidgets()) {
            auto* dialog = qobject_cast<QUIMessageBoxDialog*>(w);
            // Marked on the box itself: a later box may reuse the address.
            if (!dialog || !dialog->isVisible() || dialog->property("answered").toBool())
                continue;
            dialog->setProperty("answered", true);
            boxes.append(Box{dialog->window()->windowTitle(), dialog->textLabel()->text()});
            (answerOk || !dialog->cancelButton()->isVisible() ? dialog->okButton()
                                                              : dialog->cancelButton())
                ->click();
        }
    }
    QTimer m_timer;
};

// Answers the next file dialogs (Qt's own, as the X11 platform shows it
// without a desktop's native one) as a user does: types the path into the
// file name field (pasted) and presses Return. An empty path cancels them; a dialog
// that is still open a second after its answer is cancelled too (and
// counted in refused), so that a test never hangs in it.
class FileDialogAnswerer
{
public:
    explicit FileDialogAnswerer(const QString& path) : m_path(path)
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    int answered = 0;
    int refused = 0;

private:
    void poll()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (!dialog || !dialog->isVisible())
                continue;
            if (dialog->property("answered").toBool()) {
                if (m_clock.elapsed() > 1000) {
                    ++refused;
                    dialog->reject();
                }
                continue;
            }
            dialog->setProperty("answered", true);
            m_clock.start();
            ++answered;
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (m_path.isEmpty() || !name) {
                dialog->reject();
                continue;
            }
            // Pasted whole (typed key by key, the dialog's completion follows
            // every "/" into its folder and takes the Return for itself).
            QApplication::clipboard()->setText(m_path);
            QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
            QTest::keyClick(name, Qt::Key_Return);
        }
    }
    QString m_path;
    QTimer m_timer;
    QElapsedTimer m_clock;
};

// The visible message box dialog, or null.
inline QUIMessageBoxDialog* openMessageBox()
{
    for (QWidget* w : QApplication::allWidgets()) {
        auto* dialog = qobject_cast<QUIMessageBoxDialog*>(w);
        if (dialog && dialog->isVisible() && dialog->window()->isVisible())
            return dialog;
    }
    return nullptr;
}

// Runs `answer` on the message box once it is shown (polled every 20 ms for
// at most 5 s), while the caller sits in showMessage.
inline void answerMessageBox(std::function<void(QUIMessageBoxDialog*)> answer)
{
    auto* timer = new QTimer;
    auto* elapsed = new QElapsedTimer;
    elapsed->start();
    QObject::connect(timer, &QTimer::timeout, [timer, elapsed, answer]() {
        QUIMessageBoxDialog* box = openMessageBox();
        if (!box && elapsed->elapsed() < 5000)
            return;
        timer->stop();
        timer->deleteLater();
        delete elapsed;
        if (box)
            answer(box);
    });
    timer->start(20);
}

// Saves the widget's picture as <dir>/<name>.png, for people to look at; a
// picture of fewer than three colours is a blank one and fails the test.
inline void SavePicture(QWidget* w, const QString& dir, const QString& name)
{
    QApplication::processEvents();
    const QImage image = w->grab().toImage();
    EXPECT_TRUE(image.save(dir + "/" + name + ".png")) << name.toStdString();
    QSet<QRgb> colours;
    for (int y = 0; y < image.height() && colours.size() < 3; y += 2)
        for (int x = 0; x < image.width() && colours.size() < 3; x += 2)
            colours.insert(image.pixel(x, y));
    EXPECT_GE(colours.size(), 3) << name.toStdString() << " is blank";
}

// Types text over what a line edit holds (select all, then the keys).
inline void TypeInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

// Clicks the check box of a view's cell with the mouse, as a user does: the
// row scrolled into view, the click in the middle of the indicator that
// the view's style draws. True when the cell's check state changed.
inline bool ClickCheckBox(QAbstractItemView* view, const QModelIndex& index)
{
    if (!index.isValid())
        return false;
    view->scrollTo(index);
    QCoreApplication::processEvents();
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.rect = view->visualRect(index);
    option.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    if (!index.data(Qt::DecorationRole).isNull())
        option.features |= QStyleOptionViewItem::HasDecoration;
    option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(16, 16);
    option.text = index.data(Qt::DisplayRole).toString();
    option.checkState = Qt::CheckState(index.data(Qt::CheckStateRole).toInt());
    const QRect box =
        view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
    const QVariant before = index.data(Qt::CheckStateRole);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    return index.data(Qt::CheckStateRole) != before;
}
