// The overlay editors of the video widget: one class per editor, each holding
// its own state, its share of the mouse handling and its painting.
//
// The widget (FFmpegWidget) owns one of each and drives them: it turns its
// mouse events into editing coordinates (widget pixels times the screen
// ratio), keeps the one gesture they share (OverlayGesture: a left press
// held, whether the mouse moved since, the press point) and hands each
// event to every editor that is on, in a fixed order (face boxes, polygon,
// motion grid, rectangle, tripwire, OSD items). Painting goes the same way,
// in the same order. An editor reaches back to the widget only through
// OverlayHost: its size and ratio, a repaint, the end of a mouse grab, the
// cursor and the master editing switch.
//
// Editors take and give plain values (points, percent, hexadecimal text);
// the configuration records of the camera are turned into them in
// overlayrecords.cpp, the one place of this folder that knows the records.
//
// Adding an editor: derive from OverlayEditor, override the handlers it
// needs and paint(), give it the widget's host in its constructor, and add
// it to FFmpegWidget's list (makeEditors) at the place its painting order
// asks for; the widget's methods for it are one-line forwards.
//
// GUI thread only.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QSizeF>
#include <Qt>

class QColor;
class QPen;

class QPainter;

// What an editor may ask of the widget it draws on.
class OverlayHost
{
public:
    virtual ~OverlayHost() = default;
    // The widget's size in logical pixels.
    virtual QSize hostSize() const = 0;
    // The factor from widget pixels to editing coordinates.
    virtual double hostRatio() const = 0;
    virtual void repaintHost() = 0;
    virtual void releaseHostMouse() = 0;
    virtual void setHostCursor(Qt::CursorShape shape) = 0;
    // Switches the widget's master editing switch off (a closed polygon).
    virtual void stopEditing() = 0;

    // The editing area: the widget's size times the ratio.
    QSizeF editingSize() const { return QSizeF(hostSize()) * hostRatio(); }
};

// The mouse gesture the editors share, in editing coordinates.
struct OverlayGesture
{
    // A left press inside the editing area is held. The OSD editor clears it
    // when its press grabbed no item.
    bool pressed = false;
    // The mouse moved since the press (set by the editors that track it).
    bool moved = false;
    QPoint pressPoint;
    // The last point the polygon editor followed.
    QPoint curPoint;
};

class OverlayEditor
{
public:
    explicit OverlayEditor(OverlayHost& host)
        : host(host)
    {
    }
    virtual ~OverlayEditor() = default;
    OverlayEditor(const OverlayEditor&) = delete;
    OverlayEditor& operator=(const OverlayEditor&) = delete;

    // Whether the editor draws and takes the mouse.
    void setOn(bool on) { enabled = on; }
    bool isOn() const { return enabled; }

    // Takes the mouse while on (the widget grabs it at a press); false for
    // a display-only overlay.
    virtual bool interactive() const { return true; }
    // While on, a double click does not switch the widget to full screen.
    virtual bool keepsDoubleClick() const { return true; }
    // Painted on the widget itself as well as over the picture.
    virtual bool paintsOnWidget() const { return true; }

    // A left press inside the editing area at p.
    virtual void press(OverlayGesture& gesture, QPointF p)
    {
        Q_UNUSED(gesture)
        Q_UNUSED(p)
    }
    // A move to p (local: the event's own position, widget pixels). True:
    // the editor is done with the event and the widget ends its handler
    // after the base class's.
    virtual bool move(OverlayGesture& gesture, QPointF p, QPointF local)
    {
        Q_UNUSED(gesture)
        Q_UNUSED(p)
        Q_UNUSED(local)
        return false;
    }
    // A release of button at p (local as for move).
    virtual void release(OverlayGesture& gesture, Qt::MouseButton button, QPointF p, QPointF local)
    {
        Q_UNUSED(gesture)
        Q_UNUSED(button)
        Q_UNUSED(p)
        Q_UNUSED(local)
    }
    // A right press: true when the editor refuses it (the widget then only
    // runs the base class's handler); else rightClick() follows.
    virtual bool refusesRightClick() const { return false; }
    virtual void rightClick() {}
    virtual void doubleClick(Qt::MouseButton button) { Q_UNUSED(button) }
    // The editing area changed from oldSize (a resize or a new ratio).
    virtual void editingResized(QSizeF oldSize) { Q_UNUSED(oldSize) }

    // Paints in widget pixels.
    virtual void paint(QPainter& painter) const = 0;

protected:
    OverlayHost& host;

private:
    bool enabled = false;
};

namespace overlaydraw {

// The pen of the editors' lines.
QPen LinePen(const QColor& color, int width);
// The lime of outlines, grid marks and the tripwire.
QColor LineColor();
// Toward zero; 0 for values outside int's range.
int Trunc(double v);
// Editing coordinates back to widget pixels.
QPointF Unscaled(QPointF p, double ratio);

}  // namespace overlaydraw
