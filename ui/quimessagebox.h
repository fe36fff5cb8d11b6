// QUIMessageBox: the one modal message box of the program. showMessage puts
// a QUIMessageBoxDialog into a frameless host window with only a close
// button and waits in a local event loop for the answer: 0 for "OK" or
// "Yes", 1 for "Cancel", "No" or the close button. Escape changes nothing
// on a box; the close's question (askBeforeClose) takes the keyboard: Enter
// answers the button with the focus ("Yes" when it opens), Escape "No".
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QTimer;
class QWidget;

class QUIMessageBox
{
public:
    enum MsgType { Information = 0, Warning = 1, Error = 2, Question = 3 };

    static int showMessage(const QString& title, const QString& text, MsgType type, QWidget* parent = nullptr);
    // The same for a type number outside the four (no icon, "OK" and "Cancel").
    static int showMessage(const QString& title, const QString& text, int type, QWidget* parent = nullptr);
    // The program's question before it closes ("Yes" or "No"), answered
    // with the mouse or the keyboard (Enter: the button with the focus, "Yes"
    // at first; Escape: "No"). The window system's close of the box (Alt+F4
    // pressed twice in a row, the task bar) is the same close asked again:
    // it joins the question and answers nothing. Its own close button
    // answers "No".
    static int askBeforeClose(const QString& title, const QString& text, QWidget* parent = nullptr);
    // Answers every box that is open now as its close button does ("Cancel",
    // 1): the program ends without its user (GUI thread).
    static void closeOpenBoxes();

    // While the program closes (its window gone, the close waiting for what
    // still runs) no box is shown: a question answers "Cancel" (1), and
    // whatever it would have said is in the close's own report at its end.
    // GUI thread.
    static void setProgramClosing(bool closing);
    static bool isProgramClosing();
};

class QUIMessageBoxDialog : public QDialog
{
    Q_OBJECT

public:
    // Least width of the OK and Cancel buttons, in pixels.
    static constexpr int kButtonMinWidth = 80;

    explicit QUIMessageBoxDialog(QWidget* parent = nullptr);

    void setMessage(const QString& msg, int type, int closeSec = 0);
    void setButtonStyle(int type);

    QLabel* iconLabel() const { return labIco; }
    QLabel* textLabel() const { return labInfo; }
    QPushButton* okButton() const { return btnOk; }
    QPushButton* cancelButton() const { return btnCancel; }
    // Answers "Cancel" ("No"), as the button does.
    void answerCancel() { on_btnCancel_clicked(); }
    // Enter answers the button with the focus, Escape "Cancel" ("No"); off
    // (the default), Escape changes nothing.
    void setKeyboardAnswers(bool on) { keyboardAnswers = on; }

signals:
    // The box listens to these two only (they hide QDialog's own).
    void accepted();
    void rejected();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void on_btnOk_clicked();
    void on_btnCancel_clicked();
    void checkSec();

private:
    QLabel* labIco;
    QLabel* labInfo;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    QTimer* timer;
    int closeSec = 0;
    int currentSec = 0;
    bool keyboardAnswers = false;
};
