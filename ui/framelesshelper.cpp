/*
 * Lets the user move and resize windows with the mouse by filtering their events. FramelessHelper
 * keeps one WidgetData for each window in a hash and passes it the mouse, hover and leave events.
 * A press records which edges were hit and the offset to the window's corner; later moves use
 * these to resize or move, either the window itself or a rubber band whose geometry the window
 * takes on release. The move and resize options belong to the helper and apply to all its windows,
 * while the border width is static and shared by all helpers.
 */
#include "framelesshelper.h"

#include <QEvent>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QRubberBand>
#include <QWidget>

int CursorPosCalculator::s_nBorderWidth = 5;
int CursorPosCalculator::s_nTitleHeight = 30;

CursorPosCalculator::CursorPosCalculator() { reset(); }

void CursorPosCalculator::reset()
{
    m_bOnEdges = false;
    m_bOnLeftEdge = false;
    m_bOnRightEdge = false;
    m_bOnTopEdge = false;
    m_bOnBottomEdge = false;
    m_bOnTopLeftEdge = false;
    m_bOnBottomLeftEdge = false;
    m_bOnTopRightEdge = false;
    m_bOnBottomRightEdge = false;
}

// Both arguments are in global coordinates. With x0 = 100, w = 400 and a border of 5, the left
// band covers x from 100 to 105 and the right band from 495 to 500, both ends included. At a
// corner the two side flags are set along with the corner flag, so callers have to test the
// corners first. The left and right tests look only at x, so the position is expected to lie
// within the frame's height, and likewise for top and bottom.
void CursorPosCalculator::recalculate(const QPoint& gMousePos, const QRect& frameRect)
{
    const int x = gMousePos.x();
    const int y = gMousePos.y();
    const int x0 = frameRect.x();
    const int y0 = frameRect.y();
    const int w = frameRect.width();
    const int h = frameRect.height();
    const int b = s_nBorderWidth;

    m_bOnLeftEdge = x >= x0 && x <= x0 + b;
    m_bOnRightEdge = x >= x0 + w - b && x <= x0 + w;
    m_bOnTopEdge = y >= y0 && y <= y0 + b;
    m_bOnBottomEdge = y >= y0 + h - b && y <= y0 + h;
    m_bOnTopLeftEdge = m_bOnTopEdge && m_bOnLeftEdge;
    m_bOnBottomLeftEdge = m_bOnBottomEdge && m_bOnLeftEdge;
    m_bOnTopRightEdge = m_bOnTopEdge && m_bOnRightEdge;
    m_bOnBottomRightEdge = m_bOnBottomEdge && m_bOnRightEdge;
    m_bOnEdges = m_bOnLeftEdge || m_bOnRightEdge || m_bOnTopEdge || m_bOnBottomEdge;
}

// --- WidgetData ------------------------------------------------------------------

WidgetData::WidgetData(FramelessHelperPrivate* d, QWidget* pTopLevelWidget)
    : d(d)
    , m_pWidget(pTopLevelWidget)
{
    // Kept for the destructor, which puts these flags back unless keepWindowFlags was called.
    m_windowFlags = m_pWidget->windowFlags();
    // Without tracking, move events arrive only while a button is held, and the cursor could not
    // change as the mouse approaches an edge. WA_Hover adds the HoverMove events.
    m_pWidget->setMouseTracking(true);
    m_pWidget->setAttribute(Qt::WA_Hover, true);
    // The options may already be on when a window is added, so its band is created here if needed.
    updateRubberBandStatus();
}

WidgetData::~WidgetData()
{
    m_pWidget->setMouseTracking(false);
    // Changing the flags of a visible window hides it in Qt, so a caller that lets them be
    // restored may have to show the window again.
    if (m_restoreFlags)
        m_pWidget->setWindowFlags(m_windowFlags);
    m_pWidget->setAttribute(Qt::WA_Hover, false);
    // The band has no parent, so nothing else deletes it.
    delete m_pRubberBand;
    m_pRubberBand = nullptr;
}

QWidget* WidgetData::widget() { return m_pWidget; }

void WidgetData::handleWidgetEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        handleMousePressEvent(static_cast<QMouseEvent*>(event));
        break;
    case QEvent::MouseButtonRelease:
        handleMouseReleaseEvent(static_cast<QMouseEvent*>(event));
        break;
    case QEvent::MouseMove:
        handleMouseMoveEvent(static_cast<QMouseEvent*>(event));
        break;
    case QEvent::Leave:
        handleLeaveEvent(event);
        break;
    case QEvent::HoverMove:
        handleHoverMoveEvent(static_cast<QHoverEvent*>(event));
        break;
    default:
        break;
    }
}

// One band serves both moving and resizing and exists while at least one of the two options is on.
// It has no parent, so it is a window of its own, placed in global coordinates. A second call with
// the same options changes nothing.
void WidgetData::updateRubberBandStatus()
{
    if (d->m_bRubberBandOnMove || d->m_bRubberBandOnResize) {
        if (!m_pRubberBand) {
            m_pRubberBand = new QRubberBand(QRubberBand::Rectangle);
            QPalette palette;
            palette.setBrush(QPalette::Highlight, QBrush(Qt::red));
            m_pRubberBand->setPalette(palette);
        }
    } else {
        delete m_pRubberBand;
        m_pRubberBand = nullptr;
    }
}

void WidgetData::updateCursorShape(const QPoint& gMousePos)
{
    // A maximized or full-screen window is not resized by its edges, so it shows no resize cursor.
    if (m_pWidget->isFullScreen() || m_pWidget->isMaximized()) {
        if (m_bCursorShapeChanged)
            m_pWidget->unsetCursor();
        return;
    }
    m_moveMousePos.recalculate(gMousePos, m_pWidget->frameGeometry());
    // The corners come first because a corner also sets its side flags; tested later, they would
    // never be reached.
    if (m_moveMousePos.m_bOnTopLeftEdge || m_moveMousePos.m_bOnBottomRightEdge) {
        m_pWidget->setCursor(Qt::SizeFDiagCursor);
        m_bCursorShapeChanged = true;
    } else if (m_moveMousePos.m_bOnTopRightEdge || m_moveMousePos.m_bOnBottomLeftEdge) {
        m_pWidget->setCursor(Qt::SizeBDiagCursor);
        m_bCursorShapeChanged = true;
    } else if (m_moveMousePos.m_bOnLeftEdge || m_moveMousePos.m_bOnRightEdge) {
        m_pWidget->setCursor(Qt::SizeHorCursor);
        m_bCursorShapeChanged = true;
    } else if (m_moveMousePos.m_bOnTopEdge || m_moveMousePos.m_bOnBottomEdge) {
        m_pWidget->setCursor(Qt::SizeVerCursor);
        m_bCursorShapeChanged = true;
    } else if (m_bCursorShapeChanged) {
        m_pWidget->unsetCursor();
        m_bCursorShapeChanged = false;
    }
}

void WidgetData::resizeWidget(const QPoint& gMousePos)
{
    // With a rubber band the window keeps its size until release, so the band holds the current
    // state of the drag. The result goes to setGeometry, which excludes a system frame, so the
    // sums fit windows that have none.
    const QRect origRect = (d->m_bRubberBandOnResize && m_pRubberBand) ? m_pRubberBand->frameGeometry()
                                                                       : m_pWidget->frameGeometry();
    int left = origRect.left();
    int top = origRect.top();
    int right = origRect.right();
    int bottom = origRect.bottom();
    const int minWidth = m_pWidget->minimumWidth();
    const int minHeight = m_pWidget->minimumHeight();

    // Only the edges hit at the press follow the mouse; the others keep their place. Positions are
    // absolute, so no rounding or lost event adds up over a drag.
    if (m_pressedMousePos.m_bOnTopLeftEdge) {
        left = gMousePos.x();
        top = gMousePos.y();
    } else if (m_pressedMousePos.m_bOnBottomLeftEdge) {
        left = gMousePos.x();
        bottom = gMousePos.y();
    } else if (m_pressedMousePos.m_bOnTopRightEdge) {
        right = gMousePos.x();
        top = gMousePos.y();
    } else if (m_pressedMousePos.m_bOnBottomRightEdge) {
        right = gMousePos.x();
        bottom = gMousePos.y();
    } else if (m_pressedMousePos.m_bOnLeftEdge) {
        left = gMousePos.x();
    } else if (m_pressedMousePos.m_bOnRightEdge) {
        right = gMousePos.x();
    } else if (m_pressedMousePos.m_bOnTopEdge) {
        top = gMousePos.y();
    } else if (m_pressedMousePos.m_bOnBottomEdge) {
        bottom = gMousePos.y();
    }

    // The mouse has passed the opposite edge; the last valid size is kept.
    if (top > bottom || left > right)
        return;

    // QRect counts both corners as inside: left 100 and right 299 give a width of 200.
    QRect newRect(QPoint(left, top), QPoint(right, bottom));
    // Undoes the edge that moved, so the window does not slide along once it is too small. With a
    // minimum of 200 and edges at 100 and 399, dragging the left edge to 250 would leave 150; left
    // differs from the original, so it goes back to 100.
    if (newRect.width() < minWidth) {
        if (left == origRect.left())
            newRect.setRight(origRect.right());
        else
            newRect.setLeft(origRect.left());
    }
    if (newRect.height() < minHeight) {
        if (top == origRect.top())
            newRect.setBottom(origRect.bottom());
        else
            newRect.setTop(origRect.top());
    }

    if (d->m_bRubberBandOnResize && m_pRubberBand)
        m_pRubberBand->setGeometry(newRect);
    else
        m_pWidget->setGeometry(newRect);
}

// Keeps the grabbed point under the mouse. A press at (150, 120) on a window at (100, 100) gives
// the offset (50, 20); with the mouse at (200, 150) the window goes to (150, 130).
void WidgetData::moveWidget(const QPoint& gMousePos)
{
    if (d->m_bRubberBandOnMove && m_pRubberBand) {
        m_pRubberBand->move(gMousePos - m_ptDragPos);
    } else if (!m_pWidget->isMaximized()) {
        m_pWidget->move(gMousePos - m_ptDragPos);
    }
}

void WidgetData::handleMousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint local = event->localPos().toPoint();
    const int w = m_pWidget->width();
    const int h = m_pWidget->height();
    // Only presses within 40 pixels of an edge start a move or a resize.
    if (local.x() > 40 && local.y() > 40 && local.x() < w - 40 && local.y() < h - 40)
        return;

    m_bLeftButtonPressed = true;
    const QRect frameRect = m_pWidget->frameGeometry();
    const QPoint global = event->screenPos().toPoint();
    // These flags stay fixed until release, so the drag keeps its edges even when the mouse runs
    // ahead of the window.
    m_pressedMousePos.recalculate(global, frameRect);
    m_ptDragPos = global - frameRect.topLeft();

    // The band starts on the window's frame, since resizeWidget reads its geometry as the starting
    // point.
    if (m_pressedMousePos.m_bOnEdges) {
        if (d->m_bRubberBandOnResize && m_pRubberBand) {
            m_pRubberBand->setGeometry(frameRect);
            m_pRubberBand->show();
        }
    } else if (d->m_bRubberBandOnMove && m_pRubberBand) {
        m_pRubberBand->setGeometry(frameRect);
        m_pRubberBand->show();
    }
}

void WidgetData::handleMouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_bLeftButtonPressed = false;
    m_pressedMousePos.reset();
    // A visible band means that the window has not followed the drag yet, so it takes the band's
    // geometry now. Without a band it is already in place.
    if (m_pRubberBand && m_pRubberBand->isVisible()) {
        m_pRubberBand->hide();
        m_pWidget->setGeometry(m_pRubberBand->geometry());
    }
}

void WidgetData::handleMouseMoveEvent(QMouseEvent* event)
{
    const QPoint global = event->screenPos().toPoint();
    if (m_bLeftButtonPressed) {
        // When resizing is off, a drag that began on an edge falls through to moving. On a
        // maximized window with resizing on, such a drag does nothing.
        if (d->m_bWidgetResizable && m_pressedMousePos.m_bOnEdges) {
            if (!m_pWidget->isMaximized())
                resizeWidget(global);
        } else if (d->m_bWidgetMovable) {
            moveWidget(global);
        }
    } else if (d->m_bWidgetResizable) {
        updateCursorShape(global);
    }
}

void WidgetData::handleLeaveEvent(QEvent*)
{
    // In a fast drag the mouse can leave the window before it catches up; the resize cursor stays
    // until the button is released.
    if (!m_bLeftButtonPressed)
        m_pWidget->unsetCursor();
}

void WidgetData::handleHoverMoveEvent(QHoverEvent* event)
{
    // Hover positions are relative to the window, while recalculate expects global ones.
    if (d->m_bWidgetResizable)
        updateCursorShape(m_pWidget->mapToGlobal(event->pos()));
}

// --- FramelessHelper ---------------------------------------------------------------

FramelessHelper::FramelessHelper(QObject* parent)
    : QObject(parent)
    , d(new FramelessHelperPrivate)
{
}

FramelessHelper::~FramelessHelper()
{
    // The windows still served are usually the helper's parents, which are
    // being destroyed: their flags are left alone.
    const QList<QWidget*> keys = d->m_widgetDataHash.keys();
    // Iterates over a copy of the keys because take changes the hash. The event filters need no
    // removal: Qt drops a filter object when it is destroyed. d goes last, since each WidgetData
    // points to it.
    for (QWidget* widget : keys) {
        WidgetData* data = d->m_widgetDataHash.take(widget);
        data->keepWindowFlags();
        delete data;
    }
    delete d;
}

bool FramelessHelper::eventFilter(QObject* obj, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::HoverMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::Leave: {
        WidgetData* data = d->m_widgetDataHash.value(static_cast<QWidget*>(obj));
        if (data) {
            data->handleWidgetEvent(event);
            // Returning true stops the event here, so the window's own handlers for these five
            // types are not called while it is served. An object without an entry takes the normal
            // path.
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(obj, event);
}

// A window is registered once; a second insert would replace the hash entry and leak the first
// WidgetData. The window flags are recorded at this moment, so changes made later are not part of
// what removeFrom restores.
void FramelessHelper::activateOn(QWidget* topLevelWidget)
{
    if (!topLevelWidget || d->m_widgetDataHash.contains(topLevelWidget))
        return;
    d->m_widgetDataHash.insert(topLevelWidget, new WidgetData(d, topLevelWidget));
    topLevelWidget->installEventFilter(this);
}

void FramelessHelper::removeFrom(QWidget* topLevelWidget)
{
    // Taken out of the hash first, so events raised while the flags are restored no longer find
    // the data being deleted. A window that was not registered gives null and is left alone.
    WidgetData* data = d->m_widgetDataHash.take(topLevelWidget);
    if (!data)
        return;
    topLevelWidget->removeEventFilter(this);
    delete data;
}

// Like removeFrom, but the window keeps its present flags and is not hidden by a flag change.
void FramelessHelper::detachFrom(QWidget* topLevelWidget)
{
    WidgetData* data = d->m_widgetDataHash.take(topLevelWidget);
    if (!data)
        return;
    topLevelWidget->removeEventFilter(this);
    data->keepWindowFlags();
    delete data;
}

// Read at each mouse event, so a change takes effect at once, even during a drag.
void FramelessHelper::setWidgetMovable(bool movable) { d->m_bWidgetMovable = movable; }
void FramelessHelper::setWidgetResizable(bool resizable) { d->m_bWidgetResizable = resizable; }

// Unlike the two settings above, this one needs an object, so each window already served creates
// or deletes its band now.
void FramelessHelper::setRubberBandOnMove(bool movable)
{
    d->m_bRubberBandOnMove = movable;
    for (WidgetData* data : qAsConst(d->m_widgetDataHash))
        data->updateRubberBandStatus();
}

void FramelessHelper::setRubberBandOnResize(bool resizable)
{
    d->m_bRubberBandOnResize = resizable;
    // Turning this option off keeps the bands if the option for moving is still on.
    for (WidgetData* data : qAsConst(d->m_widgetDataHash))
        data->updateRubberBandStatus();
}

// Zero is ignored and keeps the previous width. A new width applies from the next recalculate, in
// every helper of the program.
void FramelessHelper::setBorderWidth(unsigned int width)
{
    if (width > 0)
        CursorPosCalculator::s_nBorderWidth = int(width);
}

void FramelessHelper::setTitleHeight(unsigned int height)
{
    if (height > 0)
        CursorPosCalculator::s_nTitleHeight = int(height);
}

bool FramelessHelper::widgetMovable() { return d->m_bWidgetMovable; }
bool FramelessHelper::widgetResizable() { return d->m_bWidgetResizable; }
bool FramelessHelper::rubberBandOnMove() { return d->m_bRubberBandOnMove; }
bool FramelessHelper::rubberBandOnResisze() { return d->m_bRubberBandOnResize; }
unsigned int FramelessHelper::borderWidth() { return unsigned(CursorPosCalculator::s_nBorderWidth); }
unsigned int FramelessHelper::titleHeight() { return unsigned(CursorPosCalculator::s_nTitleHeight); }
