// TitleBar: the title bar of a frameless host window: window icon, title and
// the option, minimise, maximise, restore and close buttons. It follows the
// host's title, icon and maximised state; the option button opens the menu
// with the language switch and the skin window.
#pragma once

#include <QPointer>
#include <QWidget>

class QAction;
class QLabel;
class QPushButton;
class FormUiSkin;

class TitleBar : public QWidget
{
    Q_OBJECT

public:
    explicit TitleBar(QWidget* parent = nullptr);
    ~TitleBar() override;

    void SetMainWnd(QWidget* mainWnd);
    // Closes the content (the main widget below the bar). True when the
    // window may close: the content closed, or refused but hid itself (it
    // did its own closing); false when it refused and stays shown.
    bool closeContent();
    void setMinimizeVisible(bool visible);
    void setMaximizeVisible(bool visible);
    void setOnlyCloseBtn();
    void removeOptionBtn();
    void updateMaximize();
    // Builds and runs the option menu at the given button.
    void optionMenu(QPushButton* button);

    // For tests and the screenshot tool: the menu being shown (null while
    // none is open) and the skin window (null while none is open).
    static QWidget* activeOptionMenu();
    FormUiSkin* skinWindow() const;

    QLabel* iconLabel() const { return m_pIconLabel; }
    QLabel* titleLabel() const { return m_pTitleLabel; }
    QPushButton* optionButton() const { return m_pOptionButton; }
    QPushButton* minimizeButton() const { return m_pMinimizeButton; }
    QPushButton* maximizeButton() const { return m_pMaximizeButton; }
    QPushButton* restoreButton() const { return m_pRestoreButton; }
    QPushButton* closeButton() const { return m_pCloseButton; }

public slots:
    // Opens the skin window (at most one at a time).
    void changeSkin();

protected:
    bool eventFilter(QObject* obj, QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private slots:
    void onClicked();
    void changeLanguage(QAction* action);

private:
    QLabel* m_pIconLabel;
    QLabel* m_pTitleLabel;
    QPushButton* m_pOptionButton;
    QPushButton* m_pMinimizeButton;
    QPushButton* m_pMaximizeButton;
    QPushButton* m_pRestoreButton;
    QPushButton* m_pCloseButton;
    QPointer<FormUiSkin> m_pSkinWnd;
    bool m_bMaximizeEnabled = true;
    bool m_bMinimizeEnabled = true;
    bool m_bOnlyClose = false;
    QWidget* m_pMainWnd = nullptr;
};
