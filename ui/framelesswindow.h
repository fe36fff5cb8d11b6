// FramelessWindow: the one kind of window the program shows: a widget
// without the system frame that draws its own title bar and hosts exactly one
// content widget below it, moved and resized by a FramelessHelper.
#pragma once

#include <QWidget>

class QVBoxLayout;
class TitleBar;
class FramelessHelper;

class FramelessWindow : public QWidget
{
    Q_OBJECT

public:
    explicit FramelessWindow(QWidget* parent = nullptr);
    ~FramelessWindow() override;

    // The widget a content is made in: a content made with this parent
    // (before setContent) is not moved into the window, so the style sheet
    // is applied to its widgets once.
    QWidget* contentParent() const { return m_windowFrame; }
    // Shows w below the title bar (moving it into the window unless it was
    // made with contentParent()).
    void setContent(QWidget* w);
    // Pop-up mode: only the close button; moving stays, resizing does not.
    void setOnlyCloseBtn();
    // Shows content in this window the way every pop-up of the program is
    // shown: a dialog, application-modal, deleted when it closes (content
    // with it), titled title, content fixed at size and the window sized to
    // it, centred on the screen, in pop-up mode. The window is made for it
    // over the one that opens it (new FramelessWindow(opener)); content may
    // have been made with the window as its parent.
    void showModal(QWidget* content, const QString& title, const QSize& size);
    void removeOptionBtn();
    void setMinimizeVisible(bool visible);
    void setMaximizeVisible(bool visible);
    void setWidgetResizable(bool resizable);
    void loadStyleSheet(const QString& sheetName);

    TitleBar* titleBar() const { return m_pTitleBar; }
    FramelessHelper* framelessHelper() const { return m_pHelper; }
    QWidget* content() const { return m_pContent; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followWindowState(Qt::WindowStates old);

    QVBoxLayout* verticalLayout_2;
    QWidget* m_windowFrame;
    QVBoxLayout* verticalLayout_3;
    QVBoxLayout* m_contentLayout;
    TitleBar* m_pTitleBar;
    FramelessHelper* m_pHelper;
    QWidget* m_pContent = nullptr;
    bool m_bPressed = false;
    QPoint m_ptPress;
    // Maximising without a window manager: the geometry the window had before
    // it was maximised and the one it was given then (null when the window
    // system resized the window itself).
    QRect m_rcBeforeMaximise;
    QRect m_rcMaximisedByHost;
    // Set while a window maximised before it is shown takes the work area.
    bool m_bTakingArea = false;
    // Set while closeEvent waits for the content's close: further closes
    // join it (they are refused).
    bool m_bClosing = false;
};
