#include "ffmpegwidget.h"

#include "videoffmpeg.h"

#include <QEvent>
#include <QTimer>
#include <QFont>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kOsdMax = 95;  // an item is 15 x 7 percent
constexpr int kOsdWidth = 15;
constexpr int kOsdHeight = 7;
constexpr int kPolygonMax = 8;

const QColor kLineColor(206, 251, 0);

QPen LinePen(const QColor& color, int width)
{
    return QPen(color, width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

int Trunc(double v)
{
    if (!(v > -2147483648.0 && v < 2147483648.0))
        return 0;
    return int(v);
}

// The point with both coordinates divided by the ratio.
QPointF Unscaled(QPointF p, double ratio)
{
    return QPointF(p.x() / ratio, p.y() / ratio);
}

void CopyLabel(char (&label)[64], const QString& text)
{
    std::memset(label, 0, sizeof label);
    QByteArray bytes = text.toUtf8();
    int length = std::min(bytes.size(), int(sizeof label) - 1);
    // Never end inside a UTF-8 character.
    while (length > 0 && length < bytes.size() && (uchar(bytes.at(length)) & 0xC0) == 0x80)
        --length;
    std::memcpy(label, bytes.constData(), size_t(length));
}

}  // namespace

FFmpegWidget::FFmpegWidget(QWidget* parent)
    : QWidget(parent)
{
    // The window manager belongs to the GUI thread: it is made here, on the
    // GUI thread, before any decode thread can ask for it.
    VideoFFmpeg::Instance();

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
    return drawPolygonStatus || drawMDFlag || drawMaskFlag || drawLcdFlag || drawOsdFlag;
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
    const double newWidth = editWidth();
    const double newHeight = editHeight();
    lastEditWidth = newWidth;
    lastEditHeight = newHeight;
    if (maskLoaded) {
        placeLoadedMask();
    } else if (oldWidth > 0 && oldHeight > 0) {
        const double sx = newWidth / oldWidth;
        const double sy = newHeight / oldHeight;
        maskStart = QPointF(maskStart.x() * sx, maskStart.y() * sy);
        maskEnd = QPointF(maskEnd.x() * sx, maskEnd.y() * sy);
    }
    if (lcdLoaded) {
        placeLoadedLine();
    } else if (oldWidth > 0 && oldHeight > 0 && !lcdEmpty) {
        const double sx = newWidth / oldWidth;
        const double sy = newHeight / oldHeight;
        lcdStart = QPoint(qRound(lcdStart.x() * sx), qRound(lcdStart.y() * sy));
        lcdEnd = QPoint(qRound(lcdEnd.x() * sx), qRound(lcdEnd.y() * sy));
    }
}

// ---------------------------------------------------------------------------
// Polygon

void FFmpegWidget::cleanPolygon()
{
    polygonPoints.clear();
    drawAreaStatus = true;
}

bool FFmpegWidget::IsSelfIntersect(int x, int y) const
{
    return PolygonCrossesItself(polygonPoints, x, y);
}

void FFmpegWidget::polygonPress(QPointF p)
{
    curPoint = p.toPoint();
    if (!polygonDrawing) {
        polygonPoints.clear();
        polygonDrawing = true;
    }
    if (polygonPoints.size() >= 3 && IsSelfIntersect(Trunc(p.x()), Trunc(p.y()))) {
        update();
        return;
    }
    polygonPoints.append(p);
    if (polygonPoints.size() >= kPolygonMax) {
        polygonDrawing = false;
        polygonPoints.append(polygonPoints.first());
        drawAreaStatus = false;
        update();
        releaseMouse();
    }
    update();
}

// ---------------------------------------------------------------------------
// Motion grid

void FFmpegWidget::setMDBlock(const char* text)
{
    motiongrid::Decode(text, mdBlock);
}

QString FFmpegWidget::getMDBlock() const
{
    return motiongrid::Encode(mdBlock);
}

void FFmpegWidget::cleanMDBlock()
{
    std::memset(mdBlock, 0, sizeof mdBlock);
}

void FFmpegWidget::HandMDArea(QPoint q)
{
    const int w = qRound(editWidth());
    const int h = qRound(editHeight());
    const int cw = w / motiongrid::kColumns;
    const int ch = h / motiongrid::kRows;
    const int minX = std::min(pressPoint.x(), q.x()), maxX = std::max(pressPoint.x(), q.x());
    const int minY = std::min(pressPoint.y(), q.y()), maxY = std::max(pressPoint.y(), q.y());
    for (int r = 0; r < motiongrid::kRows; ++r) {
        const int top = r * ch, bottom = r * ch + ch;
        for (int c = 0; c < motiongrid::kColumns; ++c) {
            const int left = c * cw, right = c * cw + cw;
            unsigned char& cell = mdBlock[r * motiongrid::kColumns + c];
            if (mouseMoved) {
                if (left <= maxX && right >= minX && top <= maxY && bottom >= minY)
                    cell = 1;
            } else if (left <= q.x() && q.x() <= right && top <= q.y() && q.y() <= bottom) {
                cell = cell ? 0 : 1;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Rectangle

void FFmpegWidget::SetRotateAndMirror(int rotate, int mirror)
{
    maskRotate = rotate;
    maskMirror = mirror;
    if (maskLoaded)
        placeLoadedMask();
}

void FFmpegWidget::setMaskArea(int x, int y, int width, int height)
{
    maskPercent = QRect(x, y, width, height);
    maskLoaded = true;
    placeLoadedMask();
}

void FFmpegWidget::placeLoadedMask()
{
    maskgeometry::ToEditing(maskPercent.x(), maskPercent.y(), maskPercent.width(), maskPercent.height(),
                            maskRotate, maskMirror, width(), height(), screenRatio, maskStart, maskEnd);
}

QRect FFmpegWidget::getMaskArea() const
{
    if (maskLoaded)
        return QRect(QPoint(maskPercent.x(), maskPercent.y()),
                     QPoint(maskPercent.x() + maskPercent.width(), maskPercent.y() + maskPercent.height()));
    return maskgeometry::FromEditing(maskStart, maskEnd, maskRotate, maskMirror, width(), height(),
                                     screenRatio);
}

void FFmpegWidget::cleanMaskArea()
{
    maskLoaded = false;
    maskStart = QPointF(0, 0);
    maskEnd = QPointF(0, 0);
}

void FFmpegWidget::maskPress(QPointF p)
{
    maskLoaded = false;
    maskStart = p;
    maskEnd = p;
}

void FFmpegWidget::maskMove(QPointF p)
{
    mouseMoved = true;
    if (mousePressed)
        maskEnd = p;
}

void FFmpegWidget::maskRelease(QMouseEvent* event, QPointF p)
{
    // Only a release that ends a press of this editor moves the corner.
    if (event->button() == Qt::LeftButton && mousePressed && !maskLoaded) {
        maskEnd = p;
        checkMaskPoint();
    }
    releaseMouse();
}

void FFmpegWidget::checkMaskPoint()
{
    const double wr = editWidth();
    const double hr = editHeight();
    const QPointF s = maskStart;
    const QPointF e = maskEnd;
    if (e.x() > s.x() && e.y() > s.y()) {
        maskEnd = QPointF(std::min(e.x(), wr), std::min(e.y(), hr));
    } else if (e.x() > s.x() && e.y() < s.y()) {
        maskStart = QPointF(s.x(), std::max(e.y(), 0.0));
        maskEnd = QPointF(std::min(e.x(), wr), s.y());
    } else if (e.x() < s.x() && e.y() < s.y()) {
        maskStart = QPointF(std::max(e.x(), 0.0), std::max(e.y(), 0.0));
        maskEnd = s;
    } else if (e.x() < s.x() && e.y() > s.y()) {
        maskStart = QPointF(std::max(e.x(), 0.0), s.y());
        maskEnd = QPointF(s.x(), std::min(e.y(), hr));
    }
}

// ---------------------------------------------------------------------------
// Tripwire

void FFmpegWidget::setLcdLine(_ZVK_CROSSING_LINE_S& line)
{
    lcdPercentStart = QPoint(line.start_point.x, line.start_point.y);
    lcdPercentEnd = QPoint(line.end_point.x, line.end_point.y);
    lcdEmpty = line.start_point.x == -1 && line.start_point.y == -1 && line.end_point.x == -1 &&
               line.end_point.y == -1;
    lcdLoaded = true;
    lctDirect = line.double_direct;
    placeLoadedLine();
}

void FFmpegWidget::placeLoadedLine()
{
    const int w = qRound(editWidth());
    const int h = qRound(editHeight());
    lcdStart = QPoint(qRound(lcdPercentStart.x() / 100.0 * w), qRound(lcdPercentStart.y() / 100.0 * h));
    lcdEnd = QPoint(qRound(lcdPercentEnd.x() / 100.0 * w), qRound(lcdPercentEnd.y() / 100.0 * h));
}

void FFmpegWidget::getLcdLine(_ZVK_CROSSING_LINE_S& line) const
{
    const bool noLength = lcdLoaded ? lcdPercentStart == lcdPercentEnd : lcdStart == lcdEnd;
    if (noLength) {
        line.start_point.x = line.start_point.y = line.end_point.x = line.end_point.y = -1;
        if (lcdLoaded) {
            // A loaded line keeps its points exactly.
            line.start_point.x = lcdPercentStart.x();
            line.start_point.y = lcdPercentStart.y();
            line.end_point.x = lcdPercentEnd.x();
            line.end_point.y = lcdPercentEnd.y();
        }
        line.double_direct = 0;
        line.forbidden_direct = 0;
        return;
    }
    if (lcdLoaded) {
        line.start_point.x = lcdPercentStart.x();
        line.start_point.y = lcdPercentStart.y();
        line.end_point.x = lcdPercentEnd.x();
        line.end_point.y = lcdPercentEnd.y();
        line.double_direct = uint8_t(lctDirect);
        line.forbidden_direct = uint32_t(ForbiddenDirect(lcdPercentStart, lcdPercentEnd, lctDirect));
        return;
    }
    const int w = qRound(editWidth());
    const int h = qRound(editHeight());
    auto toPercent = [](int v, int size) { return v == -1 || size <= 0 ? -1 : qRound(double(v) / size * 100); };
    line.start_point.x = toPercent(lcdStart.x(), w);
    line.start_point.y = toPercent(lcdStart.y(), h);
    line.end_point.x = toPercent(lcdEnd.x(), w);
    line.end_point.y = toPercent(lcdEnd.y(), h);
    line.double_direct = uint8_t(lctDirect);
    line.forbidden_direct = uint32_t(ForbiddenDirect(lcdStart, lcdEnd, lctDirect));
}

void FFmpegWidget::cleanLcdLine()
{
    lcdLoaded = false;
    lcdStart = QPoint(-1, -1);
    lcdEnd = QPoint(-1, -1);
    lcdEmpty = true;
    lctDirect = 0;
}

int FFmpegWidget::GetForbiddenDirect() const
{
    return ForbiddenDirect(lcdStart, lcdEnd, lctDirect);
}

QPoint FFmpegWidget::clampToEditing(QPoint p) const
{
    const int w = qRound(editWidth());
    const int h = qRound(editHeight());
    return QPoint(std::clamp(p.x(), 0, std::max(w, 0)), std::clamp(p.y(), 0, std::max(h, 0)));
}

bool FFmpegWidget::VerifyLcdPoint(QPoint& point) const
{
    point = clampToEditing(point);
    return true;
}

void FFmpegWidget::CalcLcdLine(QPoint& start, QPoint& end, int) const
{
    const QPoint m((start.x() + end.x()) / 2, (start.y() + end.y()) / 2);
    const QPoint d = start - m;
    const float c1 = 7.5497901e-8f, c2 = 1.1924881e-8f;
    const QPoint p1(Trunc(float(m.x()) - float(d.y()) + c1 * float(d.x())),
                    Trunc(float(m.y()) + float(d.x()) - c1 * float(d.y())));
    const QPoint p2(Trunc(float(m.x()) + float(d.y())), Trunc(float(m.y()) - float(d.x()) - c2 * float(d.y())));
    start = p1;
    end = p2;
}

int FFmpegWidget::CalcLcdDirection(QPoint& point) const
{
    if (lcdStart.x() == lcdEnd.x())
        return point.x() < lcdStart.x() ? 3 : 1;
    if (lcdStart.y() == lcdEnd.y())
        return point.y() > lcdStart.y() ? 4 : 2;
    const long long cross = (long long)(lcdEnd.x() - lcdStart.x()) * (point.y() - lcdStart.y()) -
                            (long long)(lcdEnd.y() - lcdStart.y()) * (point.x() - lcdStart.x());
    return cross > 0 ? 1 : 3;
}

bool FFmpegWidget::IsRectOverlap(QRect& a, QRect& b)
{
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() && b.top() <= a.bottom();
}

void FFmpegWidget::lcdPress(QPointF p)
{
    if (!lcdEmpty)
        return;
    lcdLoaded = false;
    lcdStart = clampToEditing(p.toPoint());
    lcdEnd = lcdStart;
}

void FFmpegWidget::lcdMove(QPointF p)
{
    if (!lcdEmpty)
        return;
    mouseMoved = true;
    if (mousePressed)
        lcdEnd = clampToEditing(p.toPoint());
}

void FFmpegWidget::lcdRelease(QMouseEvent* event)
{
    // Only a release that ends a press of this editor draws the line; the
    // end is in the same coordinates as the start (the widget's ratio).
    if (event->button() == Qt::LeftButton && lcdEmpty && mousePressed && !lcdLoaded) {
        const QPoint q = event->localPos().toPoint();
        lcdEnd = clampToEditing(QPoint(qRound(q.x() * screenRatio), qRound(q.y() * screenRatio)));
        if (lcdEnd != lcdStart)
            lcdEmpty = false;
    }
    releaseMouse();
}

// ---------------------------------------------------------------------------
// OSD items

void FFmpegWidget::SetEventCallback(EventCallback callback, void* user)
{
    if (!callback || !user)
        return;
    eventCallback = callback;
    callbackUser = user;
}

int FFmpegWidget::UpdateOsdParam(_ZVK_OSD_CFG_S* cfg)
{
    if (!cfg)
        return -1;
    osdItems.clear();
    struct Row
    {
        const _ZVK_OSD_AREA_S* area;
        QString label;
        uint32_t color;
    };
    const Row rows[] = {
        {&cfg->date, tr("[DateTime]"), 0xD2FAFA},  {&cfg->title, tr("[Title]"), 0xC1B6FF},
        {&cfg->custom1, tr("[Custom1]"), 0x80F080}, {&cfg->custom2, tr("[Custom2]"), 0xE6D8AD},
        {&cfg->alarm, tr("[Alarm]"), 0xEE9090},
    };
    int id = 0;
    for (const Row& row : rows) {
        if (row.area->on != 0) {
            OsdItem item{};
            item.x = std::min<int>(row.area->x, kOsdMax);
            item.y = std::min<int>(row.area->y, kOsdMax);
            item.w = kOsdWidth;
            item.h = kOsdHeight;
            item.id = id;
            CopyLabel(item.label, row.label);
            item.color = row.color;
            osdItems.append(item);
        }
        ++id;
    }
    return 0;
}

void FFmpegWidget::osdPress(QPointF p)
{
    mousePressed = false;
    const QPoint q = p.toPoint();
    const double wr = editWidth();
    const double hr = editHeight();
    for (int i = 0; i < osdItems.size(); ++i) {
        const OsdItem& item = osdItems.at(i);
        const int left = Trunc(item.x * 0.01 * wr);
        const int top = Trunc(item.y * 0.01 * hr);
        const int right = left + Trunc(item.w * 0.01 * wr);
        const int bottom = top + Trunc(item.h * 0.01 * hr);
        if (q.x() < left || q.x() > right || q.y() < top || q.y() > bottom)
            continue;
        mousePressed = true;
        const int wi = Trunc(wr);
        const int hi = Trunc(hr);
        dragOffsetX = wi > 0 ? Trunc(double(q.x()) / wi * 100 - item.x) : 0;
        dragOffsetY = hi > 0 ? Trunc(double(q.y()) / hi * 100 - item.y) : 0;
        dragId = item.id;
        setCursor(Qt::SizeAllCursor);
        if (i != osdItems.size() - 1)
            std::swap(osdItems[i], osdItems[osdItems.size() - 1]);
        return;
    }
}

bool FFmpegWidget::osdMove(QMouseEvent* event, QPointF p)
{
    const QPoint q = p.toPoint();
    if (mousePressed) {
        const int w = qRound(editWidth());
        const int h = qRound(editHeight());
        if (w > 0 && h > 0) {
            const int nx = qRound(double(q.x()) / w * 100);
            const int ny = qRound(double(q.y()) / h * 100);
            for (OsdItem& item : osdItems) {
                if (item.id != dragId)
                    continue;
                item.x = std::clamp(nx - dragOffsetX, 0, kOsdMax);
                item.y = std::clamp(ny - dragOffsetY, 0, kOsdMax);
            }
        }
        setCursor(Qt::SizeAllCursor);
        mouseMoved = true;
        update();
        return false;
    }
    const double wr = Trunc(editWidth()) - 1;
    const double hr = Trunc(editHeight()) - 1;
    for (const OsdItem& item : osdItems) {
        const int left = Trunc(item.x * 0.01 * wr);
        const int top = Trunc(item.y * 0.01 * hr);
        const int right = left + Trunc(item.w * 0.01 * wr);
        const int bottom = top + Trunc(item.h * 0.01 * hr);
        if (q.x() >= left && q.x() <= right && q.y() >= top && q.y() <= bottom) {
            setCursor(Qt::SizeAllCursor);
            QWidget::mouseMoveEvent(event);
            return true;
        }
    }
    setCursor(Qt::ArrowCursor);
    return false;
}

void FFmpegWidget::osdRelease(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && mouseMoved && eventCallback)
        eventCallback(0, static_cast<void*>(&osdItems), callbackUser);
    setCursor(Qt::ArrowCursor);
    releaseMouse();
}

// ---------------------------------------------------------------------------
// Face boxes

void FFmpegWidget::setFaceBorder(int border)
{
    faceBorder = border;
    update();
}

void FFmpegWidget::setFaceColor(const QColor& color)
{
    faceColor = color;
    update();
}

void FFmpegWidget::setFaceRects(const QList<QRect>& rects)
{
    faceRects = rects;
    update();
}

// ---------------------------------------------------------------------------
// Mouse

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
        mousePressed = true;
        pressPoint = p.toPoint();
        if (drawPolygonStatus)
            polygonPress(p);
        if (drawMDFlag) {
            HandMDArea(p.toPoint());
            update();
        }
        if (drawMaskFlag)
            maskPress(p);
        if (drawLcdFlag)
            lcdPress(p);
        if (drawOsdFlag)
            osdPress(p);
    } else if (event->button() == Qt::RightButton) {
        if (drawPolygonStatus && polygonPoints.size() < 3) {
            QWidget::mousePressEvent(event);
            return;
        }
        // Only a polygon being drawn is closed; a closed one is not closed
        // a second time.
        if (drawPolygonStatus && polygonDrawing) {
            polygonPoints.append(polygonPoints.first());
            drawAreaStatus = false;
            polygonDrawing = false;
            update();
        }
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
    if (drawMDFlag) {
        mouseMoved = true;
        if (mousePressed) {
            HandMDArea(p.toPoint());
            update();
        }
    }
    if (drawPolygonStatus && polygonDrawing) {
        curPoint = p.toPoint();
        update();
    }
    if (drawMaskFlag) {
        maskMove(p);
        update();
    }
    if (drawLcdFlag) {
        lcdMove(p);
        update();
    }
    if (drawOsdFlag && osdMove(event, p))
        return;
    QWidget::mouseMoveEvent(event);
}

void FFmpegWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (!drawAreaStatus) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const QPointF p = event->localPos() * screenRatio;
    if (drawMDFlag)
        releaseMouse();
    if (drawMaskFlag) {
        maskRelease(event, p);
        update();
    }
    if (drawLcdFlag) {
        lcdRelease(event);
        update();
    }
    if (drawOsdFlag)
        osdRelease(event);
    mousePressed = false;
    mouseMoved = false;
    QWidget::mouseReleaseEvent(event);
}

void FFmpegWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!drawAreaStatus) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    releaseMouse();
    if (drawPolygonStatus && event->button() == Qt::LeftButton) {
        polygonDrawing = false;
        if (polygonPoints.size() >= 3) {
            polygonPoints.append(polygonPoints.first());
            drawAreaStatus = false;
        } else {
            polygonPoints.clear();
        }
        update();
    }
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    if (windowDelegate || drawPolygonStatus || drawMDFlag || drawLcdFlag || drawOsdFlag || !dbClickFullWnd)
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
        drawPolygon(painter);
        drawMDBlock(painter);
        drawMaskRect(painter);
        drawLcdLine(painter);
    }
    QWidget::paintEvent(event);
}

void FFmpegWidget::drawOverlays(QPainter& painter) const
{
    drawFace(painter);
    drawPolygon(painter);
    drawMDBlock(painter);
    drawMaskRect(painter);
    drawLcdLine(painter);
    drawOsdDragging(painter);
}

void FFmpegWidget::drawPolygon(QPainter& painter) const
{
    if (!drawPolygonStatus || screenRatio == 0)
        return;
    painter.save();
    painter.setPen(LinePen(kLineColor, 2));
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i + 1 < polygonPoints.size(); ++i)
        painter.drawLine(Unscaled(polygonPoints.at(i), screenRatio), Unscaled(polygonPoints.at(i + 1), screenRatio));
    if (polygonDrawing && !polygonPoints.isEmpty())
        painter.drawLine(Unscaled(polygonPoints.last(), screenRatio), Unscaled(curPoint, screenRatio));
    painter.restore();
}

void FFmpegWidget::drawMDBlock(QPainter& painter) const
{
    if (!drawMDFlag)
        return;
    const int w = width(), h = height();
    const int gw = w / motiongrid::kColumns, gh = h / motiongrid::kRows;
    painter.save();
    painter.setPen(QPen(QColor(200, 200, 200), 1));
    for (int k = 1; k < motiongrid::kColumns; ++k)
        painter.drawLine(k * gw, 0, k * gw, h);
    for (int k = 1; k < motiongrid::kRows; ++k)
        painter.drawLine(0, k * gh, w, k * gh);
    painter.setPen(QPen(kLineColor, 1));
    const int qw = w / 44, qh = h / 36;
    for (int r = 0; r < motiongrid::kRows; ++r) {
        for (int c = 0; c < motiongrid::kColumns; ++c) {
            if (mdBlock[r * motiongrid::kColumns + c] != 1)
                continue;
            const int x0 = c * gw, y0 = r * gh;
            painter.drawLine(x0, y0 + qh, x0 + qw, y0);
            painter.drawLine(x0, y0 + gh, x0 + gw, y0);
            painter.drawLine(x0 + qw, y0 + gh, x0 + gw, y0 + qh);
        }
    }
    painter.restore();
}

void FFmpegWidget::drawMaskRect(QPainter& painter) const
{
    if (!drawMaskFlag || screenRatio == 0)
        return;
    painter.save();
    painter.setPen(LinePen(Qt::red, 2));
    painter.setBrush(Qt::NoBrush);
    const QPointF s = Unscaled(maskStart, screenRatio);
    const QPointF size = Unscaled(maskEnd - maskStart, screenRatio);
    painter.drawRect(QRectF(s.x(), s.y(), size.x(), size.y()));
    painter.restore();
}

void FFmpegWidget::drawLcdLine(QPainter& painter) const
{
    if (!drawLcdFlag || lcdStart == lcdEnd || screenRatio == 0)
        return;
    const QPoint s = Unscaled(lcdStart, screenRatio).toPoint();
    const QPoint e = Unscaled(lcdEnd, screenRatio).toPoint();
    painter.save();
    painter.setPen(LinePen(kLineColor, 2));
    painter.drawLine(s, e);
    QPoint p1 = s, p2 = e;
    CalcLcdLine(p1, p2);
    const QPoint k((p1.x() + p2.x()) / 2, (p1.y() + p2.y()) / 2);
    const QPoint f((p2.x() + k.x()) / 2, (p2.y() + k.y()) / 2);
    const QPoint g((k.x() + p1.x()) / 2, (k.y() + p1.y()) / 2);
    if (f != g) {
        DrawLcdFont(painter, f, g);
        if (lctDirect == 1) {
            DrawArrowB2A(painter, f, g);
        } else if (lctDirect == 2) {
            DrawArrowA2B(painter, f, g);
            DrawArrowB2A(painter, f, g);
        } else {
            DrawArrowA2B(painter, f, g);
        }
    }
    painter.restore();
}

void FFmpegWidget::DrawLcdFont(QPainter& painter, QPoint f, QPoint g) const
{
    painter.setPen(LinePen(kLineColor, 2));
    const QPoint n((f.x() + g.x()) / 2, (f.y() + g.y()) / 2);
    painter.drawText(QPoint((n.x() + f.x()) / 2, (f.y() + n.y()) / 2), QStringLiteral("A"));
    painter.drawText(QPoint((n.x() + g.x()) / 2, (n.y() + g.y()) / 2), QStringLiteral("B"));
}

void FFmpegWidget::DrawArrowA2B(QPainter& painter, QPoint f, QPoint g) const
{
    drawArrow(painter, g, f);
}

void FFmpegWidget::DrawArrowB2A(QPainter& painter, QPoint f, QPoint g) const
{
    drawArrow(painter, f, g);
}

void FFmpegWidget::drawArrow(QPainter& painter, QPoint tip, QPoint other) const
{
    constexpr double kHeadLength = 20;
    constexpr double kHeadAngle = 60 * 3.1415926 / 180;
    painter.setPen(LinePen(Qt::red, 2));
    const QPoint f = tip, g = other;
    painter.drawLine(QPoint((f.x() + g.x()) / 2, (f.y() + g.y()) / 2), tip);
    const double dx = other.x() - tip.x();
    const double dy = other.y() - tip.y();
    const double length = std::hypot(dx, dy);
    if (length == 0)
        return;
    const double ux = dx / length, uy = dy / length;
    for (const double angle : {kHeadAngle, -kHeadAngle}) {
        const double rx = ux * std::cos(angle) - uy * std::sin(angle);
        const double ry = ux * std::sin(angle) + uy * std::cos(angle);
        painter.drawLine(tip, QPoint(Trunc(tip.x() + kHeadLength * rx), Trunc(tip.y() + kHeadLength * ry)));
    }
}

void FFmpegWidget::drawOsdDragging(QPainter& painter) const
{
    if (!drawOsdFlag || osdItems.isEmpty())
        return;
    const int w0 = width(), h0 = height();
    painter.save();
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(16);
    font.setWeight(0);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    for (const OsdItem& item : osdItems) {
        const QString label = QString::fromUtf8(item.label, int(strnlen(item.label, sizeof item.label)));
        const QRect box(Trunc(item.x * 0.01 * w0), Trunc(item.y * 0.01 * h0), metrics.horizontalAdvance(label),
                        Trunc(item.h * 0.01 * h0) - 1);
        QColor fill(QRgb(item.color & 0xFFFFFF));
        fill.setAlpha(128);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRect(box);
        painter.setPen(Qt::black);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, label);
    }
    painter.restore();
}

void FFmpegWidget::drawFace(QPainter& painter) const
{
    if (faceRects.isEmpty())
        return;
    painter.save();
    painter.setPen(QPen(faceColor, faceBorder));
    painter.setBrush(Qt::NoBrush);
    for (const QRect& rect : faceRects)
        painter.drawRect(rect);
    painter.restore();
}
