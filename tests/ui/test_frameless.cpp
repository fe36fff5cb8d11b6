// The frameless host window, its title bar and the move and resize helper.
// Window geometry acts for real on an X server: CTest runs these tests once
// more under Xvfb (test_ui_xvfb).
#include "support_ui.h"

#include "ui/appdata.h"
#include "ui/framelesshelper.h"
#include "ui/quihelper.h"
#include "ui/titlebar.h"

#include <QCloseEvent>
#include <QHoverEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

struct Flags
{
    bool left, right, top, bottom;
};

Flags hit(QPoint p, QRect frame)
{
    CursorPosCalculator c;
    c.recalculate(p, frame);
    EXPECT_EQ(c.m_bOnEdges, c.m_bOnLeftEdge || c.m_bOnRightEdge || c.m_bOnTopEdge || c.m_bOnBottomEdge);
    EXPECT_EQ(c.m_bOnTopLeftEdge, c.m_bOnTopEdge && c.m_bOnLeftEdge);
    EXPECT_EQ(c.m_bOnBottomRightEdge, c.m_bOnBottomEdge && c.m_bOnRightEdge);
    EXPECT_EQ(c.m_bOnTopRightEdge, c.m_bOnTopEdge && c.m_bOnRightEdge);
    EXPECT_EQ(c.m_bOnBottomLeftEdge, c.m_bOnBottomEdge && c.m_bOnLeftEdge);
    return {c.m_bOnLeftEdge, c.m_bOnRightEdge, c.m_bOnTopEdge, c.m_bOnBottomEdge};
}

// Mouse events with explicit screen positions, sent through the widget's
// event filters as the window system would deliver them.
void mouse(QWidget* w, QEvent::Type type, QPoint global, Qt::MouseButton button = Qt::LeftButton)
{
    const QPoint local = global - w->geometry().topLeft();
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, local, global, type == QEvent::MouseMove ? Qt::NoButton : button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

void drag(QWidget* w, QPoint from, QPoint to)
{
    mouse(w, QEvent::MouseButtonPress, from);
    mouse(w, QEvent::MouseMove, to);
    mouse(w, QEvent::MouseButtonRelease, to);
    QApplication::processEvents();
}

void hover(QWidget* w, QPoint local)
{
    QHoverEvent event(QEvent::HoverMove, local, local);
    QApplication::sendEvent(w, &event);
}

bool realWindows() { return QGuiApplication::platformName() == "xcb"; }

// A host window at a known place and size, shown.
struct Host
{
    Host()
    {
        window.setMinimumSize(200, 150);
        window.setGeometry(100, 100, 400, 300);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.setGeometry(100, 100, 400, 300);
        QApplication::processEvents();
    }
    QRect geometry() const { return window.geometry(); }
    FramelessWindow window;
};

class ClosingContent : public QWidget
{
public:
    int closes = 0;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        ++closes;
        e->accept();
    }
};

} // namespace

TEST(FramelessHitTest, BandsAndCorners)
{
    const QRect frame(100, 200, 400, 300); // x 100..499, y 200..499; border 5
    ASSERT_EQ(CursorPosCalculator::s_nBorderWidth, 5);
    struct
    {
        QPoint p;
        Flags expected;
    } cases[] = {
        {{100, 300}, {true, false, false, false}},  {{105, 300}, {true, false, false, false}},
        {{106, 300}, {false, false, false, false}}, {{99, 300}, {false, false, false, false}},
        {{494, 300}, {false, false, false, false}}, {{495, 300}, {false, true, false, false}},
        {{500, 300}, {false, true, false, false}},  {{501, 300}, {false, false, false, false}},
        {{300, 200}, {false, false, true, false}},  {{300, 205}, {false, false, true, false}},
        {{300, 206}, {false, false, false, false}}, {{300, 495}, {false, false, false, true}},
        {{300, 500}, {false, false, false, true}},  {{300, 501}, {false, false, false, false}},
        {{102, 203}, {true, false, true, false}},   {{498, 497}, {false, true, false, true}},
        {{497, 202}, {false, true, true, false}},   {{101, 499}, {true, false, false, true}},
        {{300, 350}, {false, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x() << "," << c.p.y());
        const Flags f = hit(c.p, frame);
        EXPECT_EQ(f.left, c.expected.left);
        EXPECT_EQ(f.right, c.expected.right);
        EXPECT_EQ(f.top, c.expected.top);
        EXPECT_EQ(f.bottom, c.expected.bottom);
    }
}

TEST(FramelessHelper, RegistrationAndSharedValues)
{
    FramelessHelper helper;
    helper.setBorderWidth(0);
    helper.setTitleHeight(0);
    EXPECT_EQ(helper.borderWidth(), 5u);
    EXPECT_EQ(helper.titleHeight(), 30u);

    QWidget w;
    const Qt::WindowFlags flags = w.windowFlags();
    helper.removeFrom(&w); // not registered: nothing
    helper.activateOn(&w);
    helper.activateOn(&w); // once only
    EXPECT_TRUE(w.hasMouseTracking());
    EXPECT_TRUE(w.testAttribute(Qt::WA_Hover));
    w.setWindowFlags(flags | Qt::FramelessWindowHint);
    helper.removeFrom(&w);
    EXPECT_FALSE(w.hasMouseTracking());
    EXPECT_FALSE(w.testAttribute(Qt::WA_Hover));
    EXPECT_EQ(w.windowFlags(), flags);
    // The filter is gone: a press reaches the widget again.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    press.ignore();
    QApplication::sendEvent(&w, &press);
    EXPECT_FALSE(press.isAccepted());

    EXPECT_TRUE(helper.widgetMovable());
    EXPECT_TRUE(helper.widgetResizable());
    EXPECT_FALSE(helper.rubberBandOnMove());
    EXPECT_FALSE(helper.rubberBandOnResisze());
}

TEST(FramelessWindow, BuildAndHost)
{
    FramelessWindow host;
    EXPECT_EQ(host.objectName(), "framelesswindow");
    EXPECT_TRUE(host.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(host.size(), QSize(AppData::FormWidth, AppData::FormHeight));
    EXPECT_EQ(host.windowTitle(), "Vantrel V3.0.0.73_20250717");
    EXPECT_EQ(host.titleBar()->titleLabel()->text(), host.windowTitle());
    EXPECT_FALSE(host.windowIcon().isNull());
    // The icon is a PNG, which Qt reads without an image-format plugin.
    EXPECT_EQ(host.windowIcon().availableSizes(), QList<QSize>{QSize(32, 32)});
    EXPECT_FALSE(host.titleBar()->iconLabel()->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_EQ(host.titleBar()->height(), 30);
    EXPECT_FALSE(host.titleBar()->restoreButton()->isVisibleTo(&host));
    for (QPushButton* b : {host.titleBar()->optionButton(), host.titleBar()->closeButton()})
        EXPECT_EQ(b->size(), QSize(27, 22));
    EXPECT_EQ(host.titleBar()->closeButton()->text(), QString(QChar(0xF00D)));
    EXPECT_EQ(host.titleBar()->restoreButton()->text(), QString(QChar(0xF2D2)));

    auto* content = new QWidget;
    content->resize(450, 350);
    host.setContent(content);
    EXPECT_EQ(host.size(), QSize(452, 382));
    host.setWindowTitle("Other");
    EXPECT_EQ(host.titleBar()->titleLabel()->text(), "Other");
}

TEST(FramelessWindow, CloseButtonHidesAndClosesTheContent)
{
    auto* host = new FramelessWindow;
    host->setAttribute(Qt::WA_DeleteOnClose);
    auto* content = new ClosingContent;
    content->resize(200, 100);
    host->setContent(content);
    host->show();
    QPointer<FramelessWindow> guard(host);
    QTest::mouseClick(host->titleBar()->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(host->isVisible());
    EXPECT_GE(content->closes, 1);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

// A content that refuses its close: one that stays shown (its user chose to
// go on) keeps the host open; one that hides itself instead (it did its own
// closing) takes the host with it.
class RefusingContent : public QWidget
{
public:
    explicit RefusingContent(bool hides) : m_hides(hides) {}
    int closes = 0;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        ++closes;
        e->ignore();
        if (m_hides)
            hide();
    }

private:
    bool m_hides;
};

TEST(FramelessWindow, CloseButtonKeepsTheHostOnlyForAContentThatStaysShown)
{
    for (const bool hides : {false, true}) {
        SCOPED_TRACE(hides ? "the content hides itself" : "the content stays shown");
        auto* host = new FramelessWindow;
        host->setAttribute(Qt::WA_DeleteOnClose);
        auto* content = new RefusingContent(hides);
        content->resize(200, 100);
        host->setContent(content);
        host->show();
        QPointer<FramelessWindow> guard(host);
        QTest::mouseClick(host->titleBar()->closeButton(), Qt::LeftButton);
        EXPECT_GE(content->closes, 1);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (hides) {
            EXPECT_TRUE(guard.isNull()) << "the host stayed, empty";
        } else {
            ASSERT_FALSE(guard.isNull());
            EXPECT_TRUE(host->isVisible());
            EXPECT_TRUE(content->isVisible());
            delete host;
        }
    }
}

// The desktop's close (Alt+F4, the task bar: a close of the window's native
// window) asks the content as the title bar's button does: a content that
// refuses and stays shown keeps the window, its title bar and itself on
// screen; one that closes, or refuses but hides itself, takes the window
// with it.
TEST(FramelessWindow, DesktopCloseAsksTheContent)
{
    enum class Answer
    {
        Closes,
        RefusesShown,
        RefusesHidden,
    };
    for (const Answer answer : {Answer::RefusesShown, Answer::Closes, Answer::RefusesHidden}) {
        SCOPED_TRACE(int(answer));
        auto* host = new FramelessWindow;
        host->setAttribute(Qt::WA_DeleteOnClose);
        QWidget* content = nullptr;
        int* closes = nullptr;
        if (answer == Answer::Closes) {
            auto* c = new ClosingContent;
            closes = &c->closes;
            content = c;
        } else {
            auto* c = new RefusingContent(answer == Answer::RefusesHidden);
            closes = &c->closes;
            content = c;
        }
        content->resize(200, 100);
        host->setContent(content);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host));
        QPointer<FramelessWindow> guard(host);
        const bool closed = host->windowHandle()->close();
        EXPECT_EQ(*closes, 1);
        if (answer == Answer::RefusesShown) {
            EXPECT_FALSE(closed);
            ASSERT_FALSE(guard.isNull());
            EXPECT_TRUE(host->isVisible());
            EXPECT_TRUE(host->titleBar()->isVisible());
            EXPECT_TRUE(content->isVisible());
            // The window still answers: a second try asks again.
            host->windowHandle()->close();
            EXPECT_EQ(*closes, 2);
            delete host;
        } else {
            EXPECT_TRUE(closed);
            if (guard)
                EXPECT_FALSE(host->isVisible());
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(guard.isNull());
        }
    }
}

// A content whose close takes a while and serves events meanwhile (the
// program's close waits for its cameras so): closes that come during it,
// from the desktop and from the program, are refused and the content is not
// asked again; the window stays, and Qt does not see its last window go.
// When the content's close ends, the window closes once.
class SlowClosingContent : public QWidget
{
public:
    std::function<void()> whileClosing;
    int closes = 0;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        ++closes;
        if (whileClosing)
            whileClosing();
        e->accept();
    }
};

TEST(FramelessWindow, ACloseDuringTheContentsCloseJoinsIt)
{
    for (const bool byButton : {false, true}) {
        SCOPED_TRACE(byButton ? "first close: the title bar's button" : "first close: the desktop's");
        auto* host = new FramelessWindow;
        host->setAttribute(Qt::WA_DeleteOnClose);
        auto* content = new SlowClosingContent;
        content->resize(200, 100);
        host->setContent(content);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host));
        QPointer<FramelessWindow> guard(host);
        QSignalSpy lastWindow(qApp, &QGuiApplication::lastWindowClosed);
        int later = 0;
        int laterClosed = 0;
        int lastWindowWhileClosing = -1;
        bool shownWhileClosing = false;
        content->whileClosing = [&] {
            // The later closes come from the event loop the close serves.
            QTimer desktop;
            desktop.setInterval(5);
            QObject::connect(&desktop, &QTimer::timeout, [&] {
                if (later < 6) {
                    if (host->windowHandle()->close())
                        ++laterClosed;
                } else if (later < 9) {
                    QCloseEvent close;
                    QApplication::sendEvent(host, &close);
                    if (close.isAccepted())
                        ++laterClosed;
                }
                ++later;
            });
            desktop.start();
            WaitFor([&] { return later >= 9; });
            desktop.stop();
            shownWhileClosing = host->isVisible();
            lastWindowWhileClosing = lastWindow.count();
        };
        bool closed = false;
        if (byButton) {
            QTest::mouseClick(host->titleBar()->closeButton(), Qt::LeftButton);
            closed = guard.isNull() || !host->isVisible();
        } else {
            closed = host->windowHandle()->close();
        }
        EXPECT_EQ(content->closes, 1);
        EXPECT_EQ(later, 9);
        EXPECT_EQ(laterClosed, 0) << "a later close was taken as a close of its own";
        EXPECT_TRUE(shownWhileClosing);
        EXPECT_EQ(lastWindowWhileClosing, 0);
        EXPECT_TRUE(closed);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(guard.isNull());
    }
}

// The pop-ups' way of showing a widget, with a content made in the window
// and one made without a parent: a modal dialog over its opener with only
// the close button, not resizable, the content fixed at its size, centred
// on the screen; closed, the window and its content are deleted.
TEST(FramelessWindow, ShowModalHostsAPopup)
{
    for (const bool madeInWindow : {true, false}) {
        SCOPED_TRACE(madeInWindow ? "made in the window" : "made without a parent");
        QWidget opener;
        auto* host = new FramelessWindow(&opener);
        auto* content = new ClosingContent;
        if (madeInWindow)
            content->setParent(host);
        content->resize(640, 480);
        host->showModal(content, "Some pop-up", QSize(300, 120));
        QPointer<FramelessWindow> guard(host);
        QPointer<QWidget> contentGuard(content);

        EXPECT_TRUE(host->isVisible());
        EXPECT_TRUE(host->isWindow());
        EXPECT_EQ(host->parentWidget(), &opener);
        EXPECT_TRUE(host->windowFlags() & Qt::Dialog);
        EXPECT_TRUE(host->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(host->windowModality(), Qt::ApplicationModal);
        EXPECT_TRUE(host->testAttribute(Qt::WA_DeleteOnClose));
        EXPECT_EQ(host->windowTitle(), "Some pop-up");
        EXPECT_EQ(host->titleBar()->titleLabel()->text(), "Some pop-up");
        EXPECT_EQ(host->content(), content);
        EXPECT_EQ(content->minimumSize(), QSize(300, 120));
        EXPECT_EQ(content->maximumSize(), QSize(300, 120));
        EXPECT_EQ(host->pos(), QUIHelper::centerPosition(QSize(300, 120), QUIHelper::getScreenRect(true)));
        TitleBar* bar = host->titleBar();
        EXPECT_TRUE(bar->closeButton()->isVisibleTo(host));
        for (QWidget* b : {bar->optionButton(), bar->minimizeButton(), bar->maximizeButton(),
                           bar->restoreButton()})
            EXPECT_FALSE(b->isVisibleTo(host)) << b->objectName().toStdString();
        EXPECT_FALSE(host->framelessHelper()->widgetResizable());

        QTest::mouseClick(bar->closeButton(), Qt::LeftButton);
        EXPECT_GE(content->closes, 1);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(guard.isNull());
        EXPECT_TRUE(contentGuard.isNull());
    }
}

TEST(FramelessGeometry, PressZoneOfFortyPixels)
{
    if (!realWindows())
        GTEST_SKIP() << "needs an X server";
    Host h;
    const QRect g = h.geometry();
    // Deep inside (more than 40 pixels from every edge): no move.
    drag(&h.window, g.topLeft() + QPoint(41, 41), g.topLeft() + QPoint(141, 91));
    EXPECT_EQ(h.geometry(), g);
    drag(&h.window, g.topLeft() + QPoint(200, 150), g.topLeft() + QPoint(260, 170));
    EXPECT_EQ(h.geometry(), g);
    drag(&h.window, g.topLeft() + QPoint(41, 150), g.topLeft() + QPoint(61, 150));
    EXPECT_EQ(h.geometry(), g);
    drag(&h.window, g.topLeft() + QPoint(g.width() - 41, 150), g.topLeft() + QPoint(g.width() - 21, 150));
    EXPECT_EQ(h.geometry(), g);
    // Within 40 pixels of an edge but off the border bands: a move.
    drag(&h.window, g.topLeft() + QPoint(20, 100), g.topLeft() + QPoint(50, 110));
    EXPECT_EQ(h.geometry(), g.translated(30, 10));
    const QRect g1 = h.geometry();
    drag(&h.window, g1.topLeft() + QPoint(40, 150), g1.topLeft() + QPoint(45, 150));
    EXPECT_EQ(h.geometry(), g1.translated(5, 0));
    const QRect g2 = h.geometry();
    drag(&h.window, g2.topLeft() + QPoint(200, g2.height() - 40), g2.topLeft() + QPoint(190, g2.height() - 20));
    EXPECT_EQ(h.geometry(), g2.translated(-10, 20));
}

TEST(FramelessGeometry, ResizeByBordersAndCorners)
{
    if (!realWindows())
        GTEST_SKIP() << "needs an X server";
    Host h;
    QRect g = h.geometry();
    // Right border: right edge follows the cursor.
    drag(&h.window, QPoint(g.right(), g.top() + 100), QPoint(g.right() + 50, g.top() + 100));
    EXPECT_EQ(h.geometry(), QRect(QPoint(g.left(), g.top()), QPoint(g.right() + 50, g.bottom())));
    g = h.geometry();
    // Bottom-right corner.
    drag(&h.window, g.bottomRight(), g.bottomRight() + QPoint(20, 30));
    EXPECT_EQ(h.geometry(), QRect(g.topLeft(), g.bottomRight() + QPoint(20, 30)));
    g = h.geometry();
    // Top-left corner.
    drag(&h.window, g.topLeft() + QPoint(2, 2), g.topLeft() + QPoint(-10, -20));
    EXPECT_EQ(h.geometry(), QRect(g.topLeft() + QPoint(-10, -20), g.bottomRight()));
}

TEST(FramelessGeometry, ResizesBelowTheMinimumKeepThatDimension)
{
    if (!realWindows())
        GTEST_SKIP() << "needs an X server";
    Host h;
    const QRect g = h.geometry(); // 400 x 300, minimum 200 x 150
    // Left border dragged right past the minimum width: left stays.
    drag(&h.window, QPoint(g.left() + 1, g.top() + 100), QPoint(g.left() + 300, g.top() + 100));
    EXPECT_EQ(h.geometry(), g);
    // Top-left corner: the width would be too small, the height still follows.
    drag(&h.window, g.topLeft() + QPoint(1, 1), g.topLeft() + QPoint(300, 50));
    EXPECT_EQ(h.geometry(), QRect(QPoint(g.left(), g.top() + 50), g.bottomRight()));
    const QRect g2 = h.geometry();
    // Across the opposite border: nothing.
    drag(&h.window, QPoint(g2.right(), g2.top() + 100), QPoint(g2.left() - 20, g2.top() + 100));
    EXPECT_EQ(h.geometry(), g2);
    // Bottom border dragged up below the minimum height: the bottom stays.
    drag(&h.window, QPoint(g2.left() + 100, g2.bottom()), QPoint(g2.left() + 100, g2.top() + 20));
    EXPECT_EQ(h.geometry(), g2);
}

TEST(FramelessGeometry, CursorShapes)
{
    if (!realWindows())
        GTEST_SKIP() << "needs an X server";
    Host h;
    const QSize s = h.window.size();
    struct
    {
        QPoint local;
        Qt::CursorShape shape;
    } cases[] = {
        {{2, 2}, Qt::SizeFDiagCursor},
        {{s.width() - 1, s.height() - 1}, Qt::SizeFDiagCursor},
        {{s.width() - 2, 1}, Qt::SizeBDiagCursor},
        {{1, s.height() - 2}, Qt::SizeBDiagCursor},
        {{3, 100}, Qt::SizeHorCursor},
        {{100, s.height() - 3}, Qt::SizeVerCursor},
        {{100, 100}, Qt::ArrowCursor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.local.x() << "," << c.local.y());
        hover(&h.window, c.local);
        // A window keeps WA_SetCursor after unsetCursor(): compare shapes.
        EXPECT_EQ(h.window.cursor().shape(), c.shape);
    }
}

TEST(FramelessGeometry, MaximisedWindowNeitherMovesNorResizes)
{
    if (!realWindows())
        GTEST_SKIP() << "needs an X server";
    Host h;
    hover(&h.window, QPoint(2, 2));
    EXPECT_EQ(h.window.cursor().shape(), Qt::SizeFDiagCursor);
    h.window.showMaximized();
    EXPECT_TRUE(waitFor([&]() { return h.window.isMaximized(); }, 2000));
    // The window has its maximised size before it is dragged.
    EXPECT_TRUE(waitFor([&]() { return h.geometry() == h.window.screen()->availableGeometry(); }, 2000));
    QApplication::processEvents();
    // The title bar shows the restore button without any click.
    EXPECT_TRUE(h.window.titleBar()->restoreButton()->isVisible());
    EXPECT_FALSE(h.window.titleBar()->maximizeButton()->isVisible());
    const QRect g = h.geometry();
    drag(&h.window, QPoint(g.right(), g.top() + 100), QPoint(g.right() - 100, g.top() + 100));
    EXPECT_EQ(h.geometry(), g);
    drag(&h.window, g.topLeft() + QPoint(20, 100), g.topLeft() + QPoint(120, 200));
    EXPECT_EQ(h.geometry(), g);
    hover(&h.window, QPoint(2, 2));
    EXPECT_EQ(h.window.cursor().shape(), Qt::ArrowCursor);
    // Restore by its button.
    QTest::mouseClick(h.window.titleBar()->restoreButton(), Qt::LeftButton);
    EXPECT_TRUE(waitFor([&]() { return !h.window.isMaximized(); }, 2000));
    EXPECT_TRUE(h.window.titleBar()->maximizeButton()->isVisible());
}

TEST(FramelessGeometry, OnlyCloseWindowMovesButNeverResizes)
{
    if (!realWindows())
        GTEST_SKIP() << "needs an X server";
    Host h;
    h.window.setOnlyCloseBtn();
    TitleBar* bar = h.window.titleBar();
    EXPECT_FALSE(bar->optionButton()->isVisible());
    EXPECT_FALSE(bar->minimizeButton()->isVisible());
    EXPECT_FALSE(bar->maximizeButton()->isVisible());
    EXPECT_FALSE(bar->restoreButton()->isVisible());
    EXPECT_TRUE(bar->closeButton()->isVisible());
    QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(100, 15));
    QApplication::processEvents();
    EXPECT_FALSE(h.window.isMaximized());
    const QRect g = h.geometry();
    hover(&h.window, QPoint(2, 100));
    EXPECT_EQ(h.window.cursor().shape(), Qt::ArrowCursor);
    // A drag on the right border moves the window instead.
    drag(&h.window, QPoint(g.right(), g.top() + 100), QPoint(g.right() + 40, g.top() + 100));
    EXPECT_EQ(h.geometry(), g.translated(40, 0));
}

TEST(TitleBar, DoubleClickMaximisesAndRestores)
{
    if (!realWindows())
        GTEST_SKIP() << "needs an X server";
    Host h;
    TitleBar* bar = h.window.titleBar();
    QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(100, 15));
    EXPECT_TRUE(waitFor([&]() { return h.window.isMaximized(); }, 2000));
    EXPECT_TRUE(bar->restoreButton()->isVisible());
    QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(100, 15));
    EXPECT_TRUE(waitFor([&]() { return !h.window.isMaximized(); }, 2000));
    EXPECT_TRUE(bar->maximizeButton()->isVisible());
}

// Without a window manager the host window itself takes the screen's work
// area when maximised, by its button or a double click, and its old geometry
// back when restored.
TEST(FramelessGeometry, MaximisedWindowFillsTheAvailableGeometryAndRestores)
{
    if (!realWindows())
        GTEST_SKIP() << "needs an X server";
    const QRect normal(100, 100, 400, 300);
    for (bool byDoubleClick : {false, true}) {
        SCOPED_TRACE(byDoubleClick);
        Host h;
        ASSERT_EQ(h.geometry(), normal);
        const QRect area = h.window.screen()->availableGeometry();
        ASSERT_NE(area, normal);
        TitleBar* bar = h.window.titleBar();
        if (byDoubleClick)
            QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(100, 15));
        else
            QTest::mouseClick(bar->maximizeButton(), Qt::LeftButton);
        EXPECT_TRUE(waitFor([&]() { return h.geometry() == area; }, 2000)) << h.geometry().width();
        EXPECT_TRUE(h.window.isMaximized());
        EXPECT_TRUE(bar->restoreButton()->isVisible());
        if (byDoubleClick)
            QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(100, 15));
        else
            QTest::mouseClick(bar->restoreButton(), Qt::LeftButton);
        EXPECT_TRUE(waitFor([&]() { return h.geometry() == normal; }, 2000)) << h.geometry().width();
        EXPECT_FALSE(h.window.isMaximized());
        EXPECT_TRUE(bar->maximizeButton()->isVisible());
    }
}

// A window maximised before it is first shown (as at start-up) opens with
// the work area's geometry.
TEST(FramelessGeometry, WindowShownMaximisedFillsTheAvailableGeometry)
{
    if (!realWindows())
        GTEST_SKIP() << "needs an X server";
    FramelessWindow window;
    window.setGeometry(100, 100, 400, 300);
    window.showMaximized();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(waitFor([&]() { return window.geometry() == window.screen()->availableGeometry(); }, 2000));
    EXPECT_TRUE(window.isMaximized());
    EXPECT_TRUE(window.titleBar()->restoreButton()->isVisible());
}

namespace {

// Records the window's size at each of its resizes and paints.
class PaintLog : public QObject
{
public:
    explicit PaintLog(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        QWidget* w = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint)
            events.push_back({QEvent::Paint, w->size()});
        else if (event->type() == QEvent::Resize)
            events.push_back({QEvent::Resize, static_cast<QResizeEvent*>(event)->size()});
        return false;
    }
    struct Entry
    {
        QEvent::Type type;
        QSize size;
    };
    std::vector<Entry> events;
};

} // namespace

// The start-up's show: the window is centred (its restored geometry), then
// maximised before it is mapped, so that it is laid out and painted at the
// work area's size only, with the title bar's restore button; restoring it
// gives the centred geometry back (by the window system, or without one by
// the window itself).
TEST(FramelessGeometry, ShowFormPaintsOnlyAtTheMaximisedGeometry)
{
    FramelessWindow window;
    window.setMinimumSize(200, 150);
    window.resize(400, 300);
    const QRect normal(QUIHelper::centerPosition(QSize(400, 300), QUIHelper::getScreenRect(true)), QSize(400, 300));
    PaintLog log(&window);
    QUIHelper::showForm(&window);
    QScreen* screen = QGuiApplication::screenAt(normal.center());
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    ASSERT_NE(area.size(), normal.size());
    // Maximised and at the work area's size when the call returns.
    EXPECT_TRUE(window.isMaximized());
    EXPECT_EQ(window.geometry(), area);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(waitFor([&]() {
        return std::any_of(log.events.begin(), log.events.end(), [](const PaintLog::Entry& e) { return e.type == QEvent::Paint; });
    }, 2000));
    // Let a late resize by the window system show, were there one.
    QTest::qWait(300);
    EXPECT_TRUE(window.isMaximized());
    EXPECT_EQ(window.geometry(), area);
    for (const PaintLog::Entry& e : log.events) {
        SCOPED_TRACE(testing::Message() << (e.type == QEvent::Paint ? "paint " : "resize ") << e.size.width() << "x"
                                        << e.size.height());
        EXPECT_EQ(e.size, area.size());
    }
    EXPECT_TRUE(window.titleBar()->restoreButton()->isVisible());
    EXPECT_FALSE(window.titleBar()->maximizeButton()->isVisible());

    QTest::mouseClick(window.titleBar()->restoreButton(), Qt::LeftButton);
    EXPECT_TRUE(waitFor([&]() { return window.geometry() == normal; }, 2000)) << window.geometry().width();
    EXPECT_FALSE(window.isMaximized());
    EXPECT_TRUE(window.titleBar()->maximizeButton()->isVisible());
}
