#include "ffmpegwidget.h"

#include "faceboxes.h"
#include "motiongrideditor.h"
#include "polygoneditor.h"
#include "recteditor.h"
#include "tripwireeditor.h"
#include "videoffmpeg.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>

FFmpegWidget::FFmpegWidget(QWidget* parent)
    : QWidget(parent)
{
    // The window manager belongs to the GUI thread: it is made here, on the
    // GUI thread, before any decode thread can ask for it.
    VideoFFmpeg::Instance();
    makeEditors();

    setAttribute(Qt::WA_MouseTracking);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);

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
    initFlowPanel();
    initFlowStyle();

    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    lastEditWidth = editWidth();
    lastEditHeight = editHeight();
}

FFmpegWidget::~FFmpegWidget()
{
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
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
    editors = {faces.get(), polygon.get(), motionGrid.get(), rectangle.get(), tripwire.get(), osd.get()};
}

double FFmpegWidget::setScreenRatio(double ratio)
{
    const double oldWidth = editWidth();
    const double oldHeight = editHeight();
    screenRatio = ratio;
    refreshEditing(oldWidth, oldHeight);
    return screenRatio;
}

bool FFmpegWidget::insideEditingArea(QPointF p) const
{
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
    refreshEditing(lastEditWidth, lastEditHeight);
    if (event)
        QWidget::resizeEvent(event);
}

void FFmpegWidget::refreshEditing(double oldWidth, double oldHeight)
{
    lastEditWidth = editWidth();
    lastEditHeight = editHeight();
    for (OverlayEditor* editor : editors)
        editor->editingResized(QSizeF(oldWidth, oldHeight));
}

// ---------------------------------------------------------------------------
// The editors' forwards

void FFmpegWidget::setDrawPolygonStatus(bool on) { polygon->setOn(on); }
void FFmpegWidget::setPolygon(const QVector<QPointF>& points) { polygon->setPoints(points); }
QVector<QPointF> FFmpegWidget::getPolygon() const { return polygon->points(); }
bool FFmpegWidget::getPolygonDrawing() const { return polygon->drawing(); }
bool FFmpegWidget::IsSelfIntersect(int x, int y) const { return polygon->crossesItself(x, y); }

void FFmpegWidget::cleanPolygon()
{
    polygon->clear();
    drawAreaStatus = true;
}

void FFmpegWidget::setDrawMDFlag(bool on) { motionGrid->setOn(on); }
void FFmpegWidget::setMDBlock(const char* text) { motionGrid->setText(text); }
QString FFmpegWidget::getMDBlock() const { return motionGrid->text(); }
void FFmpegWidget::cleanMDBlock() { motionGrid->clear(); }

void FFmpegWidget::setDrawMaskFlag(bool on) { rectangle->setOn(on); }
void FFmpegWidget::SetRotateAndMirror(int rotate, int mirror) { rectangle->setRotateAndMirror(rotate, mirror); }
void FFmpegWidget::setMaskArea(int x, int y, int width, int height) { rectangle->setArea(x, y, width, height); }
QRect FFmpegWidget::getMaskArea() const { return rectangle->area(); }
void FFmpegWidget::cleanMaskArea() { rectangle->clear(); }
QPointF FFmpegWidget::getMaskStart() const { return rectangle->start(); }
QPointF FFmpegWidget::getMaskEnd() const { return rectangle->end(); }

void FFmpegWidget::setDrawLcdFlag(bool on) { tripwire->setOn(on); }
void FFmpegWidget::setLctDirect(int direct) { tripwire->setDirection(direct); }
int FFmpegWidget::getLctDirect() const { return tripwire->getDirection(); }
void FFmpegWidget::cleanLcdLine() { tripwire->clear(); }
QPoint FFmpegWidget::getLcdStart() const { return tripwire->start(); }
QPoint FFmpegWidget::getLcdEnd() const { return tripwire->end(); }
bool FFmpegWidget::getLcdEmpty() const { return tripwire->empty(); }
int FFmpegWidget::GetForbiddenDirect() const { return tripwire->forbiddenDirect(); }
void FFmpegWidget::CalcLcdLine(QPoint& start, QPoint& end, int) const { TripwireEditor::perpendicular(start, end); }
int FFmpegWidget::CalcLcdDirection(QPoint& point) const { return tripwire->sideOf(point); }

bool FFmpegWidget::VerifyLcdPoint(QPoint& point) const
{
    point = tripwire->clampToEditing(point);
    return true;
}

bool FFmpegWidget::IsRectOverlap(QRect& a, QRect& b)
{
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() && b.top() <= a.bottom();
}

void FFmpegWidget::setDrawOsdFlag(bool on) { osd->setOn(on); }
void FFmpegWidget::SetEventCallback(EventCallback callback, void* user) { osd->setCallback(callback, user); }
const QVector<OsdItem>& FFmpegWidget::getOsdItems() const { return osd->items(); }
int FFmpegWidget::getDragId() const { return osd->dragId(); }

int FFmpegWidget::getFaceBorder() const { return faces->getBorder(); }
QColor FFmpegWidget::getFaceColor() const { return faces->getColor(); }
QList<QRect> FFmpegWidget::getFaceRects() const { return faces->getRects(); }

void FFmpegWidget::setFaceBorder(int border)
{
    faces->setBorder(border);
    update();
}

void FFmpegWidget::setFaceColor(const QColor& color)
{
    faces->setColor(color);
    update();
}

void FFmpegWidget::setFaceRects(const QList<QRect>& rects)
{
    faces->setRects(rects);
    update();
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
        QPainter painter(this);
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
}
