// FFmpegWidget: the widget that shows a camera's picture and lets the
// parameter forms draw over it. This file holds its overlay editors:
//
// - polygon (face, perimeter and smart-detection areas): left clicks add up
//   to 8 vertices, a point that would make the outline cross itself is
//   refused, a right click (3 or more vertices), a double click or the 8th
//   vertex closes it (the first vertex repeated at the end) and switches
//   editing off;
// - motion grid: 22 x 18 cells, a click toggles the cell under the mouse, a
//   drag sets every cell of the dragged rectangle; exchanged as 792
//   hexadecimal characters;
// - rectangle (privacy mask, region of interest) in the camera's percent,
//   with the camera's rotation and mirror codes;
// - tripwire (line crossing): one press-drag-release draws the line, with
//   its direction arrows and sides A and B;
// - OSD items: 15 x 7 percent boxes dragged within 0 to 95 percent, the
//   owner told through its callback after a drag;
// - face boxes (display only).
//
// Geometry is kept in editing coordinates: widget pixels times screenRatio
// (setScreenRatio, the device-pixel ratio the form passes). A rectangle or
// tripwire that was loaded and not edited since reads back exactly as it
// was loaded, whatever resizes happened meanwhile; an edited one follows the
// widget's size.
//
// Mouse: the editors share the press, move, release and double-click
// handlers; drawAreaStatus false leaves every handler to the base class.
// While an editor is on, a press grabs the mouse (the polygon keeps it while
// being drawn, so its rubber line follows; the others release it at each
// release). The child paintWidget covers the widget; overlays are painted on
// the widget itself (polygon, grid, rectangle, tripwire) and over the
// picture on paintWidget (face boxes, the same four, OSD items).
//
// The widget does not play a stream yet: a double click that no editor
// takes has no stream to switch to full screen.
//
// GUI thread only.
#pragma once

#include "overlaygeometry.h"

#include "sdk/params/zvkparams.h"
#include "sdk/params/zvkparams_media.h"

#include <QColor>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QVector>
#include <QWidget>

#include <cstdint>

// One draggable OSD item, as the OSD form reads it through the callback: a
// plain record of fixed layout.
struct OsdItem
{
    int32_t x;        // top-left corner, percent of the picture, 0 to 95
    int32_t y;
    int32_t w;        // 15
    int32_t h;        // 7
    int32_t id;       // 0 date and time, 1 title, 2 custom 1, 3 custom 2, 4 alarm
    char label[64];   // NUL-padded UTF-8
    uint32_t color;   // fill, 0xRRGGBB
};

class FFmpegWidget : public QWidget
{
    Q_OBJECT
public:
    // The callback of the OSD editor: (0, QVector<OsdItem>* items, user);
    // the items are contiguous (items->data(), items->size()). Its result is
    // not used.
    using EventCallback = int (*)(int, void*, void*);

    explicit FFmpegWidget(QWidget* parent = nullptr);
    ~FFmpegWidget() override;

    QSize sizeHint() const override { return QSize(400, 300); }
    QSize minimumSizeHint() const override { return QSize(40, 30); }

    // ---- Shared editing state
    double setScreenRatio(double ratio);
    double getScreenRatio() const { return screenRatio; }
    void SetDrawAreaStatus(bool on) { drawAreaStatus = on; }
    bool getDrawAreaStatus() const { return drawAreaStatus; }
    bool getMousePressed() const { return mousePressed; }
    bool getMouseMoved() const { return mouseMoved; }
    QPoint getPressPoint() const { return pressPoint; }
    QPoint getCurPoint() const { return curPoint; }

    // A double click may switch to full screen; the window frame handles
    // double clicks itself when it delegates.
    void setDBClickFullWndFlag(bool bDBClickFullWnd) { dbClickFullWnd = bDBClickFullWnd; }
    void setWindowDelegate(bool bDelegate) { windowDelegate = bDelegate; }
    bool hasWindowDelegate() const { return windowDelegate; }

    // ---- Polygon
    void setDrawPolygonStatus(bool on) { drawPolygonStatus = on; }
    // Vertices in editing coordinates; a closed polygon repeats its first
    // vertex. No repaint; the drawing state is unchanged.
    void setPolygon(const QVector<QPointF>& points) { polygonPoints = points; }
    QVector<QPointF> getPolygon() const { return polygonPoints; }
    // Empties the polygon and switches editing on. No repaint.
    void cleanPolygon();
    bool getPolygonDrawing() const { return polygonDrawing; }
    // Whether the polygon of the current vertices and (x, y) would cross
    // itself.
    bool IsSelfIntersect(int x, int y) const;

    // ---- Motion grid
    void setDrawMDFlag(bool on) { drawMDFlag = on; }
    // Null or empty: every cell 0. Otherwise hexadecimal, two characters a
    // cell from cell 0; at most 792 characters are used; cells after the
    // decoded ones keep their values; a lone last character is left out.
    void setMDBlock(const char* text);
    // 792 characters, "00" or "01" per cell.
    QString getMDBlock() const;
    void cleanMDBlock();

    // ---- Rectangle
    void setDrawMaskFlag(bool on) { drawMaskFlag = on; }
    void SetRotateAndMirror(int rotate, int mirror);
    // The camera's rectangle in percent. No repaint.
    void setMaskArea(int x, int y, int width, int height);
    // The camera's rectangle: left x, top y, right x + width, bottom
    // y + height (width = right - left).
    QRect getMaskArea() const;
    // Both corners (0, 0). No repaint.
    void cleanMaskArea();
    QPointF getMaskStart() const { return maskStart; }
    QPointF getMaskEnd() const { return maskEnd; }

    // ---- Tripwire
    void setDrawLcdFlag(bool on) { drawLcdFlag = on; }
    void setLctDirect(int direct) { lctDirect = direct; }
    int getLctDirect() const { return lctDirect; }
    // Loads the line's points and double_direct (forbidden_direct is derived
    // again when writing back). A record whose four coordinates are -1 lets
    // the mouse draw a new line.
    void setLcdLine(_ZVK_CROSSING_LINE_S& line);
    // Writes the points, double_direct and forbidden_direct; a line of no
    // length writes -1 to the four coordinates and 0 to both directions.
    // Other fields are left as they are.
    void getLcdLine(_ZVK_CROSSING_LINE_S& line) const;
    // No line: the mouse may draw one. No repaint.
    void cleanLcdLine();
    QPoint getLcdStart() const { return lcdStart; }
    QPoint getLcdEnd() const { return lcdEnd; }
    bool getLcdEmpty() const { return lcdEmpty; }
    // forbidden_direct of the current line.
    int GetForbiddenDirect() const;
    // Clamps a point into the editing area (x 0 to W, y 0 to H, W and H the
    // rounded editing size); true.
    bool VerifyLcdPoint(QPoint& point) const;
    // Replaces the two points by the ends of the perpendicular through their
    // midpoint (as the side labels are placed).
    void CalcLcdLine(QPoint& start, QPoint& end, int unused = 0) const;
    // A point against the current line: a vertical line gives 3 left of it,
    // else 1; a horizontal line 4 below it, else 2; a sloped line by the sign
    // of the cross product (1 or 3).
    int CalcLcdDirection(QPoint& point) const;
    // The two rectangles overlap, edges included.
    static bool IsRectOverlap(QRect& a, QRect& b);

    // ---- OSD items
    void setDrawOsdFlag(bool on) { drawOsdFlag = on; }
    // Stored only when both are non-null.
    void SetEventCallback(EventCallback callback, void* user);
    // The items of the areas that are on, in the order date, title,
    // custom 1, custom 2, alarm; -1 for a null record (items kept), else 0.
    // No repaint.
    int UpdateOsdParam(_ZVK_OSD_CFG_S* cfg);
    const QVector<OsdItem>& getOsdItems() const { return osdItems; }
    int getDragId() const { return dragId; }

    // ---- Face boxes
    int getFaceBorder() const { return faceBorder; }
    QColor getFaceColor() const { return faceColor; }
    QList<QRect> getFaceRects() const { return faceRects; }

public slots:
    void setFaceBorder(int border);
    void setFaceColor(const QColor& color);
    void setFaceRects(const QList<QRect>& rects);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Editing size: unrounded, rounded, truncated.
    double editWidth() const { return width() * screenRatio; }
    double editHeight() const { return height() * screenRatio; }
    bool insideEditingArea(QPointF p) const;
    bool anyEditorOn() const;

    void polygonPress(QPointF p);
    void HandMDArea(QPoint q);
    void maskPress(QPointF p);
    void maskMove(QPointF p);
    void maskRelease(QMouseEvent* event, QPointF p);
    void checkMaskPoint();
    void lcdPress(QPointF p);
    void lcdMove(QPointF p);
    void lcdRelease(QMouseEvent* event);
    void osdPress(QPointF p);
    bool osdMove(QMouseEvent* event, QPointF p);  // true: the handler is done
    void osdRelease(QMouseEvent* event);
    QPoint clampToEditing(QPoint p) const;
    // The full-screen switch of a double click; false: nothing switched and
    // the base handler is not to run.
    bool switchFullScreen(QMouseEvent* event);

    // Editing coordinates of a loaded rectangle or line again (after a
    // resize or a new ratio), or of edited ones scaled to the new size.
    void refreshEditing(double oldWidth, double oldHeight);
    void placeLoadedMask();
    void placeLoadedLine();

    void drawPolygon(QPainter& painter) const;
    void drawMDBlock(QPainter& painter) const;
    void drawMaskRect(QPainter& painter) const;
    void drawLcdLine(QPainter& painter) const;
    void DrawLcdFont(QPainter& painter, QPoint f, QPoint g) const;
    void DrawArrowA2B(QPainter& painter, QPoint f, QPoint g) const;
    void DrawArrowB2A(QPainter& painter, QPoint f, QPoint g) const;
    void drawArrow(QPainter& painter, QPoint tip, QPoint other) const;
    void drawOsdDragging(QPainter& painter) const;
    void drawFace(QPainter& painter) const;

    QWidget* paintWidget = nullptr;

    double screenRatio = 1.0;
    bool drawAreaStatus = true;
    bool mousePressed = false;
    bool mouseMoved = false;
    QPoint pressPoint;
    QPoint curPoint;
    bool dbClickFullWnd = true;
    bool windowDelegate = false;

    bool drawPolygonStatus = false;
    bool polygonDrawing = false;
    QVector<QPointF> polygonPoints;

    bool drawMDFlag = false;
    unsigned char mdBlock[motiongrid::kCells] = {};

    bool drawMaskFlag = false;
    QPointF maskStart;
    QPointF maskEnd;
    int maskRotate = 0;
    int maskMirror = 0;
    bool maskLoaded = false;   // maskPercent holds the camera's rectangle
    QRect maskPercent;         // x, y, width, height as loaded

    bool drawLcdFlag = false;
    QPoint lcdStart;
    QPoint lcdEnd;
    bool lcdEmpty = true;
    int lctDirect = 0;
    bool lcdLoaded = false;    // lcdPercent holds the loaded points
    QPoint lcdPercentStart;
    QPoint lcdPercentEnd;

    bool drawOsdFlag = false;
    QVector<OsdItem> osdItems;
    int dragOffsetX = 0;
    int dragOffsetY = 0;
    int dragId = 0;
    EventCallback eventCallback = nullptr;
    void* callbackUser = nullptr;

    int faceBorder = 3;
    QColor faceColor = QColor(255, 0, 0);
    QList<QRect> faceRects;

    double lastEditWidth = 0;
    double lastEditHeight = 0;
};
