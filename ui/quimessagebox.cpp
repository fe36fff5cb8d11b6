/*
 * Shows an icon, a text and one or two buttons in a frameless host window and holds the caller in
 * a nested event loop until the box is answered. The entry points meet in ShowBox, which builds
 * host and dialog and turns the dialog's accepted and rejected signals into 0 or 1. Buttons,
 * answer keys and closeOpenBoxes reach the waiting loop through those signals. A file-wide flag,
 * set while the program closes, makes ShowBox return 1 before it builds anything.
 */
#include "quimessagebox.h"

#include "framelesswindow.h"

#include <QApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QWindow>
#include <QTimer>
#include <QVBoxLayout>

int QUIMessageBox::showMessage(const QString& title, const QString& text, MsgType type, QWidget* parent)
{
    // The cast selects the int overload; passing the enum on would call this same overload without
    // end.
    return showMessage(title, text, int(type), parent);
}

namespace {

bool g_programClosing = false;

}  // namespace

void QUIMessageBox::setProgramClosing(bool closing)
{
    g_programClosing = closing;
}

bool QUIMessageBox::isProgramClosing()
{
    return g_programClosing;
}

namespace {

// Refuses the window system's closes of a box's window (askBeforeClose).
class DesktopCloseRefusal : public QObject
{
public:
    using QObject::QObject;

protected:
    // Sits on the host's QWindow, where the window system's close arrives. Returning true stops
    // the event there, so the host widget never sees it and the loop keeps waiting.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

int ShowBox(const QString& title, const QString& text, int type, QWidget* parent, bool refuseDesktopClose)
{
    if (g_programClosing)
        return 1;
    QEventLoop loop;
    // Stays 1 when the loop ends without an answer, as when the dialog just finishes or the host
    // is destroyed.
    int result = 1;

    auto* host = new FramelessWindow(parent);
    auto* dialog = new QUIMessageBoxDialog(host);
    dialog->setMessage(text, type, 0);
    dialog->setButtonStyle(type);
    host->showModal(dialog, title, QSize(300, 120));
    if (refuseDesktopClose) {
        // The close's question: the keyboard's answers start on "Yes", and
        // the desktop's close is the close asked again.
        dialog->setKeyboardAnswers(true);
        dialog->okButton()->setDefault(true);
        dialog->okButton()->setFocus(Qt::OtherFocusReason);
        if (host->windowHandle())
            host->windowHandle()->installEventFilter(new DesktopCloseRefusal(host));
    }

    QPointer<FramelessWindow> guard(host);
    QObject::connect(dialog, &QUIMessageBoxDialog::accepted, dialog, [&]() {
        // Stored before the host closes: should that close the dialog too, QDialog emits its own
        // rejected, not the one this class declares, so the result stays 0.
        result = 0;
        if (guard)
            guard->close();
        loop.quit();
    });
    QObject::connect(dialog, &QUIMessageBoxDialog::rejected, dialog, [&]() {
        result = 1;
        if (guard)
            guard->close();
        loop.quit();
    });
    // The close button closes the dialog first (the title bar closes the
    // content): that ends the box like "Cancel".
    QObject::connect(dialog, &QDialog::finished, dialog, [&](int) { loop.quit(); });
    // If the host is deleted while the box is open, no answer can come any more; without this the
    // loop would go on waiting.
    QObject::connect(host, &QObject::destroyed, &loop, &QEventLoop::quit);

    loop.exec();
    return result;
}

}  // namespace

int QUIMessageBox::showMessage(const QString& title, const QString& text, int type, QWidget* parent)
{
    return ShowBox(title, text, type, parent, false);
}

int QUIMessageBox::askBeforeClose(const QString& title, const QString& text, QWidget* parent)
{
    return ShowBox(title, text, Question, parent, true);
}

void QUIMessageBox::closeOpenBoxes()
{
    // Each waiting call then returns 1, but nested boxes unwind from the inside: an outer loop
    // returns only after the inner one has.
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* box = qobject_cast<QUIMessageBoxDialog*>(widget);
        if (box && box->isVisible())
            box->answerCancel();
    }
}

QUIMessageBoxDialog::QUIMessageBoxDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("QUIMessageBoxDialog");
    labIco = new QLabel(this);
    labIco->setObjectName("labIco");
    labInfo = new QLabel(this);
    labInfo->setObjectName("labInfo");
    labInfo->setWordWrap(true);
    btnOk = new QPushButton(tr("OK"), this);
    btnOk->setObjectName("btnOk");
    btnCancel = new QPushButton(tr("Cancel"), this);
    btnCancel->setObjectName("btnCancel");
    // Wide enough for "OK"/"Cancel"/"Yes"/"No" and their Chinese texts in
    // every skin, whatever padding the skin's sheet gives push buttons.
    for (QPushButton* button : {btnOk, btnCancel})
        button->setMinimumWidth(kButtonMinWidth);
    timer = new QTimer(this);

    auto* row1 = new QHBoxLayout();
    row1->addWidget(labIco);
    row1->addWidget(labInfo, 1);
    auto* row2 = new QHBoxLayout();
    row2->addStretch();
    row2->addWidget(btnOk);
    row2->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row1);
    layout->addLayout(row2);

    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    resize(360, 120);

    // Connected by hand although the slots follow Qt's auto-connect naming. Adding
    // connectSlotsByName would connect them a second time and run each answer twice.
    connect(btnOk, &QPushButton::clicked, this, &QUIMessageBoxDialog::on_btnOk_clicked);
    connect(btnCancel, &QPushButton::clicked, this, &QUIMessageBoxDialog::on_btnCancel_clicked);
    connect(timer, &QTimer::timeout, this, &QUIMessageBoxDialog::checkSec);
}

void QUIMessageBoxDialog::setMessage(const QString& msg, int type, int closeSec)
{
    this->closeSec = closeSec;
    currentSec = 0;
    labInfo->setText(msg);

    QStyle::StandardPixmap icon = QStyle::SP_CustomBase;
    switch (type) {
    case 0:
        icon = QStyle::SP_MessageBoxInformation;
        btnCancel->setVisible(false);
        break;
    case 1:
        icon = QStyle::SP_MessageBoxWarning;
        btnCancel->setVisible(false);
        break;
    case 2:
        icon = QStyle::SP_MessageBoxCritical;
        btnCancel->setVisible(false);
        break;
    case 3:
        icon = QStyle::SP_MessageBoxQuestion;
        btnCancel->setVisible(true);
        break;
    // Another number keeps SP_CustomBase, so the icon is cleared, and leaves Cancel as it was,
    // which in a new dialog is shown.
    default:
        break;
    }
    if (icon != QStyle::SP_CustomBase)
        labIco->setPixmap(style()->standardIcon(icon).pixmap(32, 32, QIcon::Normal, QIcon::Off));
    else
        labIco->clear();
    labIco->setVisible(true);
    if (closeSec > 0)
        timer->start(1000);
}

void QUIMessageBoxDialog::setButtonStyle(int type)
{
    if (type != 3)
        return;
    btnOk->setText(tr("Yes"));
    btnCancel->setText(tr("No"));
}

void QUIMessageBoxDialog::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (keyboardAnswers && key == Qt::Key_Escape) {
        on_btnCancel_clicked();
        return;
    }
    // Only a focused Cancel answers "No"; focus elsewhere, or no focus at all, answers with btnOk.
    if (keyboardAnswers && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        (focusWidget() == btnCancel ? btnCancel : btnOk)->click();
        return;
    }
    // A box's Escape neither cancels nor closes it.
    if (key == Qt::Key_Escape) {
        // Returning before QDialog's handler matters: that one rejects the dialog on Escape.
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void QUIMessageBoxDialog::on_btnOk_clicked()
{
    // Sent before QDialog::accept, whose finished signal also quits the loop; by then ShowBox has
    // stored its 0.
    emit accepted();
    QDialog::accept();
}

void QUIMessageBoxDialog::on_btnCancel_clicked()
{
    emit rejected();
    QDialog::reject();
}

void QUIMessageBoxDialog::checkSec()
{
    // Runs once a second. With closeSec 3 the ticks raise currentSec to 1, 2 and 3, and the third
    // accepts: a box that times out counts as "OK".
    ++currentSec;
    if (currentSec >= closeSec) {
        timer->stop();
        emit accepted();
        QDialog::accept();
    }
}
