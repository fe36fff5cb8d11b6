#include "framelesswindow.h"

#include "appdata.h"
#include "framelesshelper.h"
#include "quihelper.h"
#include "titlebar.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPainter>
#include <QScreen>
#include <QStyleOption>
#include <QTimer>
#include <QWindow>
#include <QVBoxLayout>

FramelessWindow::FramelessWindow(QWidget* parent)
    : QWidget(parent)
{
    VantrelInitResources();
    // Layout: frame widget inside an outer layout, title bar and content
    // inside the frame.
    resize(496, 334);
    verticalLayout_2 = new QVBoxLayout(this);
    verticalLayout_2->setObjectName("verticalLayout_2");
    verticalLayout_2->setSpacing(0);
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    m_windowFrame = new QWidget(this);
    m_windowFrame->setObjectName("windowFrame");
    verticalLayout_3 = new QVBoxLayout(m_windowFrame);
    verticalLayout_3->setObjectName("verticalLayout_3");
    verticalLayout_3->setSpacing(0);
    verticalLayout_3->setContentsMargins(1, 2, 1, 2);
    m_contentLayout = new QVBoxLayout();
    m_contentLayout->setObjectName("contentLayout");
    m_contentLayout->setSpacing(0);
    verticalLayout_3->addLayout(m_contentLayout);
    verticalLayout_2->addWidget(m_windowFrame);
    setWindowTitle(tr("Widget"));

    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setObjectName("framelesswindow");

    m_pTitleBar = new TitleBar(this);
    installEventFilter(m_pTitleBar);

    resize(AppData::FormWidth, AppData::FormHeight);
    setWindowTitle(tr("Vantrel %1").arg(AppData::TitleFlag));
    setWindowIcon(QUIHelper::pngIcon(QStringLiteral(":/ico/vantrel.png")));

    m_contentLayout->insertWidget(0, m_pTitleBar);

    m_pHelper = new FramelessHelper(this);
    m_pHelper->activateOn(this);
    m_pHelper->setTitleHeight(unsigned(m_pTitleBar->height()));
    m_pHelper->setWidgetMovable(true);
    m_pHelper->setWidgetResizable(true);
    m_pHelper->setRubberBandOnMove(false);
    m_pHelper->setRubberBandOnResize(false);
    installEventFilter(this);
}

FramelessWindow::~FramelessWindow()
{
    // Before the widget part goes: the helper (a child) would otherwise give
    // the window its flags back from inside its destruction.
    m_pHelper->detachFrom(this);
}

void FramelessWindow::setContent(QWidget* w)
{
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->insertWidget(1, w);
    m_pContent = w;
    m_pTitleBar->SetMainWnd(w);
    resize(w->width() + 2, w->height() + m_pTitleBar->height() + 2);
}

void FramelessWindow::setOnlyCloseBtn()
{
    m_pTitleBar->setOnlyCloseBtn();
    m_pHelper->setWidgetResizable(false);
}

void FramelessWindow::showModal(QWidget* content, const QString& title, const QSize& size)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(windowFlags() | Qt::Dialog);
    setWindowTitle(title);
    setContent(content);
    content->setFixedSize(size);
    resize(content->size());
    QUIHelper::setFormInCenter(this);
    show();
    // After show(): the resize that showing delivers shows the maximise
    // button again.
    setOnlyCloseBtn();
}

void FramelessWindow::removeOptionBtn() { m_pTitleBar->removeOptionBtn(); }
void FramelessWindow::setMinimizeVisible(bool visible) { m_pTitleBar->setMinimizeVisible(visible); }
void FramelessWindow::setMaximizeVisible(bool visible) { m_pTitleBar->setMaximizeVisible(visible); }
void FramelessWindow::setWidgetResizable(bool resizable) { m_pHelper->setWidgetResizable(resizable); }

void FramelessWindow::loadStyleSheet(const QString& sheetName)
{
    QFile file(":/qss/" + sheetName + ".css");
    if (!file.open(QIODevice::ReadOnly))
        return;
    qApp->setStyleSheet(styleSheet() + QString::fromLatin1(file.readAll()));
}

void FramelessWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_bPressed = true;
        m_ptPress = event->localPos().toPoint();
    }
}

void FramelessWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (m_bPressed)
        move(pos() + event->localPos().toPoint() - m_ptPress);
}

void FramelessWindow::mouseReleaseEvent(QMouseEvent*) { m_bPressed = false; }

void FramelessWindow::paintEvent(QPaintEvent*)
{
    QStyleOption opt;
    opt.initFrom(this);
    QPainter p(this);
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, this);
}

void FramelessWindow::closeEvent(QCloseEvent* event)
{
    // A close while the content's close runs (it waits, serving events) is
    // that same close: it ends as the first one does.
    if (m_bClosing) {
        event->ignore();
        return;
    }
    // The content decides, whoever asked (the title bar's button, Alt+F4,
    // the task bar): a content that refuses and stays shown keeps the
    // window open.
    m_bClosing = true;
    // Qt answers a close from the window system that comes while this one
    // runs without asking the window (it accepts it and takes the native
    // window down): the window's own handle refuses those meanwhile.
    QPointer<QWindow> handle = windowHandle();
    if (handle)
        handle->installEventFilter(this);
    const bool closed = m_pTitleBar->closeContent();
    if (handle)
        handle->removeEventFilter(this);
    m_bClosing = false;
    if (!closed) {
        event->ignore();
        return;
    }
    // A closing window keeps its flags: giving them back re-creates the
    // native window, which is unsafe while the windows above it go.
    m_pHelper->detachFrom(this);
    event->accept();
}

namespace {

// How long the window system has to resize a window whose state changed
// before the window takes the geometry itself.
constexpr int kWindowSystemGraceMs = 200;

} // namespace

// A window manager gives a maximised window the screen's work area and a
// restored one its old geometry. With no window manager (a bare X server)
// the state changes but the size does not: the window then does it itself,
// only where the window system left the geometry as it was.
// The title bar's filter consumes the window's state changes, so the window
// watches them through a filter of its own, installed after (called before)
// the title bar's, that lets every event pass. While the window closes, the
// same filter sits on its native window's handle and refuses the window
// system's closes there (closeEvent).
bool FramelessWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (m_bClosing && event->type() == QEvent::Close && watched == windowHandle()) {
        event->ignore();
        return true;
    }
    if (watched == this && event->type() == QEvent::WindowStateChange)
        followWindowState(static_cast<QWindowStateChangeEvent*>(event)->oldState());
    return QWidget::eventFilter(watched, event);
}

void FramelessWindow::followWindowState(Qt::WindowStates old)
{
    if (m_bTakingArea)
        return;
    const bool wasMaximised = old & (Qt::WindowMaximized | Qt::WindowFullScreen);
    if (isMaximized() && !isFullScreen() && !wasMaximised) {
        const QRect before = geometry();
        m_rcBeforeMaximise = before;
        m_rcMaximisedByHost = QRect();
        if (!isVisible()) {
            // Maximised before it is shown (the main window at start-up): the
            // window takes the work area of the screen it is placed on now,
            // so that it is mapped, laid out and painted once, at its final
            // size. A window manager then keeps that size; without one the
            // window is already where it belongs. Restoring gives the
            // geometry it had before back, as below.
            QScreen* s = QGuiApplication::screenAt(before.center());
            if (!s)
                s = screen();
            const QRect area = s ? s->availableGeometry() : QRect();
            if (area.isValid() && area != before) {
                // A new geometry takes the maximised state away: it is set
                // again, without coming back here.
                m_bTakingArea = true;
                setGeometry(area);
                setWindowState(windowState() | Qt::WindowMaximized);
                m_bTakingArea = false;
                m_rcBeforeMaximise = before;
                m_rcMaximisedByHost = area;
            }
            return;
        }
        QTimer::singleShot(kWindowSystemGraceMs, this, [this, before]() {
            QScreen* s = screen();
            if (!s || !windowHandle() || !isMaximized() || isFullScreen() || geometry() != before)
                return;
            const QRect area = s->availableGeometry();
            if (area == before)
                return;
            // Through the native window, as a window manager would resize it:
            // QWidget::setGeometry would take the maximised state away.
            windowHandle()->setGeometry(area);
            m_rcMaximisedByHost = area;
        });
    } else if (!isMaximized() && !isMinimized() && wasMaximised && m_rcMaximisedByHost.isValid()) {
        const QRect maximised = m_rcMaximisedByHost;
        const QRect normal = m_rcBeforeMaximise;
        m_rcMaximisedByHost = QRect();
        QTimer::singleShot(kWindowSystemGraceMs, this, [this, maximised, normal]() {
            if (isMaximized() || isFullScreen() || geometry() != maximised || !normal.isValid())
                return;
            setGeometry(normal);
        });
    }
}
