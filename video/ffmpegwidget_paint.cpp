// FFmpegWidget: painting and geometry. The picture, the background and its
// text, the border and the captions, where the OpenGL renderers lie, and the
// properties that repaint.
#include "ffmpegwidget.h"

#include "ffmpegthread.h"
#include "nv12widget.h"
#include "yuvwidget.h"

#include <QDateTime>
#include <QEvent>
#include <QPainter>

// ---------------------------------------------------------------------------
// Painting and geometry

bool FFmpegWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == paintWidget && event->type() == QEvent::Paint) {
        QPainter painter(paintWidget);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        if (thread->getIsInit()) {
            if (drawImage) {
                drawImg(painter, image);
                drawOverlays(painter);
            }
        } else {
            if (image.isNull()) {
                if (!isDrag)
                    drawBg(painter);
            } else {
                drawImg(painter, image);
            }
            drawOverlays(painter);
        }
    }
    return QWidget::eventFilter(watched, event);
}

// While the widget's background is a solid fill and no OpenGL renderer
// shows, the widget fills its background itself (paintEvent), only where
// the picture painted over it leaves it visible: Qt's own fill would write
// every pixel of the widget once more for each picture. Without a fill of
// its own (autoFillBackground off) the same holds with a backdrop: the
// widget paints what lies beneath it there, and Qt need not paint the
// parent under each picture.
void FFmpegWidget::updatePaintOpacity()
{
    const QBrush fill = palette().brush(backgroundRole());
    const bool renderers = yuvWidget && (yuvWidget->isVisible() || nv12Widget->isVisible());
    const bool filled = autoFillBackground() && fill.style() == Qt::SolidPattern && fill.isOpaque();
    const bool own = !renderers && (filled || (!autoFillBackground() && backdrop));
    if (testAttribute(Qt::WA_OpaquePaintEvent) != own)
        setAttribute(Qt::WA_OpaquePaintEvent, own);
}

void FFmpegWidget::setBackdrop(std::function<void(QPainter&)> paint)
{
    backdrop = std::move(paint);
    updatePaintOpacity();
    update();
}

// The widget's fill (see updatePaintOpacity), or the backdrop, left out
// where the surface over the widget paints a picture pixel for pixel: the
// bands around the picture, each clipped to its rectangle (a clip of whole
// rectangles keeps the raster engine's plain fills, a clip region of
// several does not).
void FFmpegWidget::fillBackground(QPainter& painter) const
{
    const bool picture = thread->getIsInit() ? drawImage : !image.isNull();
    const QRect covered = picture ? pictureRect(image) : QRect();
    const QRegion rest = covered.isValid() ? QRegion(rect()).subtracted(QRegion(covered)) : QRegion(rect());
    const bool fromBackdrop = !autoFillBackground() && backdrop;
    for (const QRect& band : rest) {
        if (!fromBackdrop) {
            painter.fillRect(band, palette().brush(backgroundRole()));
            continue;
        }
        painter.save();
        painter.setClipRect(band);
        backdrop(painter);
        painter.restore();
    }
}

// Where drawImg() draws this picture pixel for pixel (an opaque picture made
// at the size painted), else an empty rectangle (a picture scaled while
// painting).
QRect FFmpegWidget::pictureRect(const QImage& img) const
{
    // (A picture with transparency lets what lies under it show.)
    if (img.isNull() || img.hasAlphaChannel())
        return QRect();
    const int w = width(), h = height(), b = borderWidth;
    const qreal ratio = paintWidget ? paintWidget->devicePixelRatioF() : devicePixelRatioF();
    if (img.devicePixelRatio() != ratio)
        return QRect();
    const auto exact = [ratio](const QImage& picture, const QSize& logical) {
        return qAbs(picture.width() - qRound(logical.width() * ratio)) <= 1 &&
               qAbs(picture.height() - qRound(logical.height() * ratio)) <= 1;
    };
    QPoint at;
    if (fillImage) {
        const QRect target(b / 2, b / 2, w - b, h - b);
        if (!exact(img, target.size()))
            return QRect();
        at = target.topLeft();
    } else {
        const QSize size = img.size().scaled(w - b, h - b, Qt::KeepAspectRatio);
        if (size.isEmpty() || !exact(img, size))
            return QRect();
        at = QPoint((w - 1) / 2 - size.width() / 2, (h - 1) / 2 - size.height() / 2);
    }
    // The image's own size in the widget's pixels: whole pixels only.
    const QSize logical(int(img.width() / ratio), int(img.height() / ratio));
    return QRect(at, logical);
}

void FFmpegWidget::drawImg(QPainter& painter, const QImage& img) const
{
    if (img.isNull())
        return;
    const int w = width(), h = height(), b = borderWidth;
    const qreal ratio = paintWidget ? paintWidget->devicePixelRatioF() : devicePixelRatioF();
    // A picture the decode thread made at the size painted is drawn pixel
    // for pixel; any other (a still image, or a picture made before a
    // resize) is scaled here.
    const auto exact = [ratio](const QImage& picture, const QSize& logical) {
        return qAbs(picture.width() - qRound(logical.width() * ratio)) <= 1 &&
               qAbs(picture.height() - qRound(logical.height() * ratio)) <= 1;
    };
    if (fillImage) {
        // Scaled to fit, then stretched into the rectangle: the picture
        // stretched into it, drawn in one smooth step.
        const QRect target(b / 2, b / 2, w - b, h - b);
        if (exact(img, target.size()) && img.devicePixelRatio() == ratio) {
            painter.drawImage(target.topLeft(), img);
            return;
        }
        painter.drawImage(target, img);
        return;
    }
    const QSize size = img.size().scaled(w - b, h - b, Qt::KeepAspectRatio);
    if (size.isEmpty())
        return;
    const QPoint at((w - 1) / 2 - size.width() / 2, (h - 1) / 2 - size.height() / 2);
    if (exact(img, size) && img.devicePixelRatio() == ratio) {
        painter.drawImage(at, img);
        return;
    }
    const QImage scaled = img.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    painter.drawImage(at, scaled);
}

void FFmpegWidget::drawBg(QPainter& painter) const
{
    painter.save();
    // In a window frame the text stands on the frame's black fill, whatever
    // text colour the skin gives.
    const QColor text = windowDelegate ? QColor(Qt::white) : palette().color(QPalette::WindowText);
    if (!stateText.isEmpty()) {
        painter.setFont(font());
        painter.setPen(text);
        painter.drawText(rect(), Qt::AlignCenter, stateText);
    } else if (bgImage.isNull()) {
        painter.setFont(font());
        painter.setPen(text);
        painter.drawText(rect(), Qt::AlignCenter, bgText);
    } else {
        const int w = width(), h = height();
        painter.drawImage(QPoint((w - 1) / 2 - bgImage.width() / 2, (h - 1) / 2 - bgImage.height() / 2), bgImage);
    }
    painter.restore();
}

void FFmpegWidget::drawBorder(QPainter& painter) const
{
    painter.save();
    if (borderWidth > 0)
        painter.setPen(QPen(hasFocus() ? focusColor : borderColor, borderWidth));
    else
        painter.setPen(Qt::NoPen);
    if (bgColor != QColor(Qt::transparent))
        painter.setBrush(bgColor);
    else
        painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect());
    painter.restore();
}

void FFmpegWidget::drawOSD(QPainter& painter, bool visible, int fontSize, const QString& text,
                           const QColor& color, const QImage& osdImage, OSDFormat format,
                           OSDPosition position) const
{
    if (!visible)
        return;
    const int w = width(), h = height(), b = borderWidth;
    const QRect area(2 * b, 2 * b, w - 5 * b, h - 5 * b);
    painter.save();
    if (format == OSDFormat_Image) {
        const bool left = position == OSDPosition_Left_Top || position == OSDPosition_Left_Bottom;
        const bool top = position == OSDPosition_Left_Top || position == OSDPosition_Right_Top;
        const int x = left ? 2 * b : w - 5 * b - osdImage.width();
        const int y = top ? 2 * b : h - 5 * b - osdImage.height();
        painter.drawImage(QPoint(x, y), osdImage);
    } else {
        QFont f = font();
        f.setPixelSize(fontSize);
        painter.setFont(f);
        painter.setPen(color);
        Qt::Alignment align;
        switch (position) {
        case OSDPosition_Left_Top: align = Qt::AlignLeft | Qt::AlignTop; break;
        case OSDPosition_Left_Bottom: align = Qt::AlignLeft | Qt::AlignBottom; break;
        case OSDPosition_Right_Top: align = Qt::AlignRight | Qt::AlignTop; break;
        default: align = Qt::AlignRight | Qt::AlignBottom; break;
        }
        const QDateTime now = QDateTime::currentDateTime();
        QString shown = text;
        if (format == OSDFormat_Date)
            shown = now.toString(QStringLiteral("yyyy-MM-dd"));
        else if (format == OSDFormat_Time)
            shown = now.toString(QStringLiteral("HH:mm:ss"));
        else if (format == OSDFormat_DateTime)
            shown = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        painter.drawText(area, int(align), shown);
    }
    painter.restore();
}

void FFmpegWidget::placeRenderers()
{
    const int w = width(), h = height(), b = borderWidth;
    QRect r(b / 2, b / 2, w - b, h - b);
    const int vw = thread ? thread->getVideoWidth() : 0;
    const int vh = thread ? thread->getVideoHeight() : 0;
    if (!fillImage && vw > 0 && vh > 0) {
        const QSize s = QSize(vw, vh).scaled(w - 2 * (b / 2), h - 2 * (b / 2), Qt::KeepAspectRatio);
        r = QRect((w - 1) / 2 - s.width() / 2, (h - 1) / 2 - s.height() / 2, s.width(), s.height());
    }
    if (yuvWidget) {
        yuvWidget->clear();
        yuvWidget->setGeometry(r);
        nv12Widget->clear();
        nv12Widget->setGeometry(r);
    }
    if (paintWidget)
        paintWidget->setGeometry(0, 0, w, h);
}

// ---------------------------------------------------------------------------
// Properties that repaint

void FFmpegWidget::setBorderWidth(int width)
{
    borderWidth = width;
    updatePictureTarget();
    update();
}
void FFmpegWidget::setFillImage(bool on)
{
    fillImage = on;
    updatePictureTarget();
}
void FFmpegWidget::setBorderColor(const QColor& color)
{
    borderColor = color;
    update();
}
void FFmpegWidget::setFocusColor(const QColor& color)
{
    focusColor = color;
    update();
}
void FFmpegWidget::setBgColor(const QColor& color)
{
    bgColor = color;
    update();
}
void FFmpegWidget::setBgText(const QString& text)
{
    bgText = text;
    update();
}
void FFmpegWidget::setBgImage(const QImage& picture)
{
    bgImage = picture;
    update();
}
void FFmpegWidget::setOSD1Visible(bool visible)
{
    osd1Visible = visible;
    update();
}
void FFmpegWidget::setOSD1FontSize(int size)
{
    osd1FontSize = size;
    update();
}
void FFmpegWidget::setOSD1Text(const QString& text)
{
    osd1Text = text;
    update();
}
void FFmpegWidget::setOSD1Color(const QColor& color)
{
    osd1Color = color;
    update();
}
void FFmpegWidget::setOSD1Format(OSDFormat format)
{
    osd1Format = format;
    update();
}
void FFmpegWidget::setOSD1Position(OSDPosition position)
{
    osd1Position = position;
    update();
}
void FFmpegWidget::setOSD2Visible(bool visible)
{
    osd2Visible = visible;
    update();
}
void FFmpegWidget::setOSD2FontSize(int size)
{
    osd2FontSize = size;
    update();
}
void FFmpegWidget::setOSD2Text(const QString& text)
{
    osd2Text = text;
    update();
}
void FFmpegWidget::setOSD2Color(const QColor& color)
{
    osd2Color = color;
    update();
}
void FFmpegWidget::setOSD2Image(const QImage& picture)
{
    osd2Image = picture;
    update();
}
void FFmpegWidget::setOSD2Format(OSDFormat format)
{
    osd2Format = format;
    update();
}
void FFmpegWidget::setOSD2Position(OSDPosition position)
{
    osd2Position = position;
    update();
}
