/*
 * Lets the user drag labelled boxes whose positions are kept in percent, so they hold at any
 * widget size. setAreas builds the boxes, press picks one and remembers its id and the distance
 * from its corner, move shifts the box with that id, and release hands the whole array to the
 * callback. Array order is also painting order, and press changes it, so a box is known by its id
 * and not by its index.
 */
#include "osdeditor.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstring>

using overlaydraw::Trunc;

namespace {

void CopyLabel(char (&label)[64], const QString& text)
{
    std::memset(label, 0, sizeof label);
    QByteArray bytes = text.toUtf8();
    // One byte is kept back, so at most 63 are copied and the zero fill leaves a terminating NUL.
    int length = std::min(bytes.size(), int(sizeof label) - 1);
    // Never end inside a UTF-8 character.
    while (length > 0 && length < bytes.size() && (uchar(bytes.at(length)) & 0xC0) == 0x80)
        --length;
    std::memcpy(label, bytes.constData(), size_t(length));
}

struct AreaLook
{
    const char* label;  // translated in the video widget's context
    uint32_t color;
};
// Indexed by area id, so the order must match the ids. The macro only marks the text for
// translation; the lookup happens in setAreas.
const AreaLook kLooks[OsdEditor::kAreas] = {
    {QT_TRANSLATE_NOOP("FFmpegWidget", "[DateTime]"), 0xD2FAFA},
    {QT_TRANSLATE_NOOP("FFmpegWidget", "[Title]"), 0xC1B6FF},
    {QT_TRANSLATE_NOOP("FFmpegWidget", "[Custom1]"), 0x80F080},
    {QT_TRANSLATE_NOOP("FFmpegWidget", "[Custom2]"), 0xE6D8AD},
    {QT_TRANSLATE_NOOP("FFmpegWidget", "[Alarm]"), 0xEE9090},
};

}  // namespace

void OsdEditor::setCallback(Callback function, void* user)
{
    // With either one null the call is ignored and the pair stored earlier stays in force.
    if (!function || !user)
        return;
    callback = function;
    callbackUser = user;
}

void OsdEditor::setAreas(const OsdArea (&areas)[kAreas])
{
    boxes.clear();
    for (int id = 0; id < kAreas; ++id) {
        if (!areas[id].on)
            continue;
        OsdItem item{};
        item.x = std::min(areas[id].x, kMax);
        item.y = std::min(areas[id].y, kMax);
        item.w = kWidth;
        item.h = kHeight;
        item.id = id;
        CopyLabel(item.label, QCoreApplication::translate("FFmpegWidget", kLooks[id].label));
        item.color = kLooks[id].color;
        boxes.append(item);
    }
}

void OsdEditor::press(OverlayGesture& gesture, QPointF p)
{
    // Cleared until a box is hit, so that a press on empty ground leaves move in its hover branch
    // instead of dragging the box grabbed last.
    gesture.pressed = false;
    const QPoint q = p.toPoint();
    const QSizeF editing = host.editingSize();
    const double wr = editing.width();
    const double hr = editing.height();
    for (int i = 0; i < boxes.size(); ++i) {
        const OsdItem& item = boxes.at(i);
        // Box edges in editing pixels, both ends inclusive: on an area 1000 wide, x = 10 and w =
        // 15 give 100 to 250.
        const int left = Trunc(item.x * 0.01 * wr);
        const int top = Trunc(item.y * 0.01 * hr);
        const int right = left + Trunc(item.w * 0.01 * wr);
        const int bottom = top + Trunc(item.h * 0.01 * hr);
        if (q.x() < left || q.x() > right || q.y() < top || q.y() > bottom)
            continue;
        gesture.pressed = true;
        const int wi = Trunc(wr);
        const int hi = Trunc(hr);
        // Keeps the box from jumping to the mouse. With a width of 1000 and x = 10, a press at 160
        // gives 16 - 10 = 6; a move to 500 then puts the box at 50 - 6 = 44.
        offsetX = wi > 0 ? Trunc(double(q.x()) / wi * 100 - item.x) : 0;
        offsetY = hi > 0 ? Trunc(double(q.y()) / hi * 100 - item.y) : 0;
        grabbedId = item.id;
        host.setHostCursor(Qt::SizeAllCursor);
        // The former last box takes the grabbed one's place. The reference item now names that
        // other box, so nothing may read it after the swap.
        if (i != boxes.size() - 1)
            std::swap(boxes[i], boxes[boxes.size() - 1]);
        return;
    }
}

bool OsdEditor::move(OverlayGesture& gesture, QPointF p, QPointF)
{
    const QPoint q = p.toPoint();
    const QSizeF editing = host.editingSize();
    if (gesture.pressed) {
        const int w = qRound(editing.width());
        const int h = qRound(editing.height());
        // An area without size would divide by zero; the position then stays as it was.
        if (w > 0 && h > 0) {
            const int nx = qRound(double(q.x()) / w * 100);
            const int ny = qRound(double(q.y()) / h * 100);
            for (OsdItem& item : boxes) {
                if (item.id != grabbedId)
                    continue;
                // The clamp holds the corner within 0 to 95 percent, however far outside the area
                // the mouse goes.
                item.x = std::clamp(nx - offsetX, 0, kMax);
                item.y = std::clamp(ny - offsetY, 0, kMax);
            }
        }
        host.setHostCursor(Qt::SizeAllCursor);
        gesture.moved = true;
        host.repaintHost();
        return false;
    }
    const double wr = Trunc(editing.width()) - 1;
    const double hr = Trunc(editing.height()) - 1;
    for (const OsdItem& item : boxes) {
        const int left = Trunc(item.x * 0.01 * wr);
        const int top = Trunc(item.y * 0.01 * hr);
        const int right = left + Trunc(item.w * 0.01 * wr);
        const int bottom = top + Trunc(item.h * 0.01 * hr);
        if (q.x() >= left && q.x() <= right && q.y() >= top && q.y() <= bottom) {
            host.setHostCursor(Qt::SizeAllCursor);
            return true;
        }
    }
    host.setHostCursor(Qt::ArrowCursor);
    return false;
}

void OsdEditor::release(OverlayGesture& gesture, Qt::MouseButton button, QPointF, QPointF)
{
    // The callback gets the editor's own array, not a copy, so whatever it writes there changes
    // the boxes.
    if (button == Qt::LeftButton && gesture.moved && callback)
        callback(0, static_cast<void*>(&boxes), callbackUser);
    host.setHostCursor(Qt::ArrowCursor);
    host.releaseHostMouse();
}

void OsdEditor::paint(QPainter& painter) const
{
    if (boxes.isEmpty())
        return;
    const QSize size = host.hostSize();
    const int w0 = size.width(), h0 = size.height();
    // Keeps the font, pen and brush set here from reaching whatever is painted next with the same
    // painter.
    painter.save();
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(16);
    font.setWeight(0);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    for (const OsdItem& item : boxes) {
        const QString label = QString::fromUtf8(item.label, int(strnlen(item.label, sizeof item.label)));
        // Widget pixels, not editing coordinates, so the ratio plays no part. The width is that of
        // the label in this font; item.w counts only for the mouse.
        const QRect box(Trunc(item.x * 0.01 * w0), Trunc(item.y * 0.01 * h0), metrics.horizontalAdvance(label),
                        Trunc(item.h * 0.01 * h0) - 1);
        // This QColor constructor ignores the alpha bits and gives an opaque colour, so the
        // opacity is set separately.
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
