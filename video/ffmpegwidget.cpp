/*
 * Runs a set of drawing editors on top of a video widget: it creates them, turns mouse events into
 * one gesture they share, tells them when the editing size changes and paints them. Mouse
 * positions are scaled by screenRatio before the editors see them, and an editor gets mouse calls
 * when it is both on and interactive. With drawAreaStatus off, the mouse handlers pass events
 * straight to QWidget. The list built by makeEditors() sets the order of calls and of painting.
 * The last editing size is kept between calls, because a resize has to hand the editors the size
 * that was in force before it.
 */
#include "ffmpegwidget.h"

#include "faceboxes.h"
#include "motiongrideditor.h"
#include "polygoneditor.h"
#include "recteditor.h"
#include "tripwireeditor.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QFontMetrics>
#include <QStringList>
#include <QTimer>

FFmpegWidget::FFmpegWidget(QWidget* parent)
    : QWidget(parent)
{
    makeEditors();

    setAttribute(Qt::WA_MouseTracking);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);

    // These lines only configure the timers; none is started by them. openTimer is single-shot, so
    // one start leads to one open().
    timerCheck = new QTimer(this);
    timerCheck->setInterval(8000);
    connect(timerCheck, &QTimer::timeout, this, &FFmpegWidget::checkVideo);
    timerUpdate = new QTimer(this);
    timerUpdate->setInterval(1000);
    connect(timerUpdate, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    openTimer = new QTimer(this);
    openTimer->setSingleShot(true);
    connect(openTimer, &QTimer::timeout, this, &FFmpegWidget::open);

    bgText = tr("CH");

    initThread();

    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    // The first resize reads these as its old size, so they need a real value before any event
    // arrives.
    lastEditWidth = editWidth();
    lastEditHeight = editHeight();
}

FFmpegWidget::~FFmpegWidget()
{
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    // Stopped ahead of close(), so that no timeout can call open() or checkVideo() once the
    // teardown has begun.
    timerCheck->stop();
    timerUpdate->stop();
    openTimer->stop();
    close();
    // A thread that did not end in time was let go by close(); the one left
    // has ended and goes with the widget.
}

// ---------------------------------------------------------------------------
// Shared state

void FFmpegWidget::makeEditors()
{
    OverlayHost& host = *this;
    faces = std::make_unique<FaceBoxes>(host);
    polygon = std::make_unique<PolygonEditor>(host);
    motionGrid = std::make_unique<MotionGridEditor>(host);
    rectangle = std::make_unique<RectEditor>(host);
    tripwire = std::make_unique<TripwireEditor>(host);
    osd = std::make_unique<OsdEditor>(host);
    // Plain pointers, while the unique_ptr members own the editors; replacing one of those means
    // rebuilding this list. Order matters: faces is offered a mouse move first, and osd is painted
    // last, over the others.
    editors = {faces.get(), polygon.get(), motionGrid.get(), rectangle.get(), tripwire.get(), osd.get()};
}

double FFmpegWidget::setScreenRatio(double ratio)
{
    // Read before screenRatio changes, so the editors are told the size that applied under the old
    // ratio.
    const double oldWidth = editWidth();
    const double oldHeight = editHeight();
    screenRatio = ratio;
    refreshEditing(oldWidth, oldHeight);
    return screenRatio;
}

bool FFmpegWidget::insideEditingArea(QPointF p) const
{
    // Expects a point already multiplied by screenRatio. The borders count as inside: at an edit
    // width of 640, x = 640 passes and 640.5 does not.
    return p.x() >= 0 && p.y() >= 0 && p.x() <= editWidth() && p.y() <= editHeight();
}

bool FFmpegWidget::anyEditorOn() const
{
    for (const OverlayEditor* editor : editors)
        if (editor->isOn() && editor->interactive())
            return true;
    return false;
}

void FFmpegWidget::resizeEvent(QResizeEvent* event)
{
    placeRenderers();
    updatePictureTarget();
    // The widget already has its new size when this event arrives, so the old one must come from
    // the stored members.
    refreshEditing(lastEditWidth, lastEditHeight);
    if (event)
        QWidget::resizeEvent(event);
}

void FFmpegWidget::refreshEditing(double oldWidth, double oldHeight)
{
    // The parameters are copies, so resizeEvent() can pass these very members: going from 640 to
    // 1280, the editors still receive 640 although the member now holds 1280.
    lastEditWidth = editWidth();
    lastEditHeight = editHeight();
    for (OverlayEditor* editor : editors)
        editor->editingResized(QSizeF(oldWidth, oldHeight));
}

// ---------------------------------------------------------------------------
// Mouse: one gesture, handed to every editor that is on

void FFmpegWidget::mousePressEvent(QMouseEvent* event)
{
    if (!drawAreaStatus) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPointF p = event->localPos() * screenRatio;
    if (!hasMouseTracking())
        setMouseTracking(true);
    // The grab keeps moves coming when the pointer leaves the widget. A button release does not
    // end it; a right click that no editor refuses, a double click or the destructor does.
    if (anyEditorOn())
        grabMouse();

    if (event->button() == Qt::LeftButton) {
        if (!insideEditingArea(p)) {
            QWidget::mousePressEvent(event);
            return;
        }
        gesture.pressed = true;
        gesture.pressPoint = p.toPoint();
        for (OverlayEditor* editor : editors)
            if (editor->isOn() && editor->interactive())
                editor->press(gesture, p);
    } else if (event->button() == Qt::RightButton) {
        // Asked in a separate pass, so that one refusal stops the click before any editor has
        // acted on it.
        for (OverlayEditor* editor : editors) {
            if (editor->isOn() && editor->interactive() && editor->refusesRightClick()) {
                QWidget::mousePressEvent(event);
                return;
            }
        }
        for (OverlayEditor* editor : editors)
            if (editor->isOn() && editor->interactive())
                editor->rightClick();
        setCursor(Qt::ArrowCursor);
        releaseMouse();
    }
    QWidget::mousePressEvent(event);
}

void FFmpegWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!drawAreaStatus) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPointF p = event->localPos() * screenRatio;
    for (OverlayEditor* editor : editors) {
        // The first editor that returns true ends the loop, so later ones do not see this move.
        if (editor->isOn() && editor->interactive() && editor->move(gesture, p, event->localPos())) {
            QWidget::mouseMoveEvent(event);
            return;
        }
    }
    QWidget::mouseMoveEvent(event);
}

void FFmpegWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (!drawAreaStatus) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const QPointF p = event->localPos() * screenRatio;
    for (OverlayEditor* editor : editors)
        if (editor->isOn() && editor->interactive())
            editor->release(gesture, event->button(), p, event->localPos());
    // Cleared after the loop, because the editors may still need to know in release() whether the
    // button was down and the pointer had moved.
    gesture.pressed = false;
    gesture.moved = false;
    QWidget::mouseReleaseEvent(event);
}

void FFmpegWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!drawAreaStatus) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    releaseMouse();
    bool kept = false;
    for (OverlayEditor* editor : editors) {
        if (!editor->isOn() || !editor->interactive())
            continue;
        editor->doubleClick(event->button());
        // Every active editor gets the double click; a single one that keeps it is enough to
        // prevent the full-screen switch below.
        kept = kept || editor->keepsDoubleClick();
    }
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    if (windowDelegate || kept || !dbClickFullWnd)
        return;
    if (!switchFullScreen(event))
        return;
    QWidget::mouseDoubleClickEvent(event);
}

// ---------------------------------------------------------------------------
// Painting

void FFmpegWidget::paintEvent(QPaintEvent* event)
{
    {
        // The inner block ends the painter before the base class handles the event.
        QPainter painter(this);
        // With this attribute Qt does not erase the background, so the widget has to fill it
        // itself.
        if (testAttribute(Qt::WA_OpaquePaintEvent))
            fillBackground(painter);
        for (const OverlayEditor* editor : editors)
            if (editor->isOn() && editor->paintsOnWidget())
                editor->paint(painter);
    }
    QWidget::paintEvent(event);
}

void FFmpegWidget::drawOverlays(QPainter& painter) const
{
    for (const OverlayEditor* editor : editors)
        if (editor->isOn())
            editor->paint(painter);
    // What the window's files came to, over a dark band that keeps it
    // readable on any picture: each notice cut at its end to about three
    // lines of the window (the whole text is the tooltip).
    const QStringList shown = notices();
    if (!shown.isEmpty()) {
        painter.save();
        painter.setFont(font());
        const QFontMetrics metrics(font());
        const QRect area = rect().adjusted(6, 6, -6, -6);
        QStringList lines;
        // In a window 412 wide the area is 400; with an average character of 7 the limit is 3 *
        // 400 - 6 * 7 = 1158 pixels. The six characters leave room for what word wrapping loses at
        // line ends.
        for (const QString& notice : shown)
            lines.append(metrics.elidedText(notice, Qt::ElideRight, qMax(area.width(), 1) * 3 - metrics.averageCharWidth() * 6));
        const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
        const QString text = lines.join(QLatin1Char('\n'));
        const QRect box = metrics.boundingRect(area, flags, text).intersected(area);
        painter.fillRect(box.adjusted(-4, -2, 4, 2), QColor(0, 0, 0, 170));
        painter.setPen(QColor(255, 90, 90));
        painter.drawText(box, flags, text);
        painter.restore();
    }
}
