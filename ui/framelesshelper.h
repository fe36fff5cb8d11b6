// FramelessHelper: moves and resizes windows that have no system frame.
// It watches the mouse and hover events of each widget registered with
// activateOn, shows resize cursors near the borders, moves the widget when it
// is dragged near its edges and resizes it when a border or corner is dragged.
#pragma once

#include <QHash>
#include <QObject>
#include <QPoint>
#include <QRect>

class QWidget;
class QRubberBand;
class QMouseEvent;
class QHoverEvent;
class FramelessHelperPrivate;

// Where a point lies relative to a frame: the border bands are inclusive,
// each s_nBorderWidth + 1 pixels wide.
class CursorPosCalculator
{
public:
    CursorPosCalculator();
    void reset();
    void recalculate(const QPoint& globalMousePos, const QRect& frameRect);

    bool m_bOnEdges : 1;
    bool m_bOnLeftEdge : 1;
    bool m_bOnRightEdge : 1;
    bool m_bOnTopEdge : 1;
    bool m_bOnBottomEdge : 1;
    bool m_bOnTopLeftEdge : 1;
    bool m_bOnBottomLeftEdge : 1;
    bool m_bOnTopRightEdge : 1;
    bool m_bOnBottomRightEdge : 1;

    static int s_nBorderWidth;
    static int s_nTitleHeight;
};

class WidgetData
{
public:
    WidgetData(FramelessHelperPrivate* d, QWidget* pTopLevelWidget);
    ~WidgetData();
    // The destructor leaves the window flags as they are.
    void keepWindowFlags() { m_restoreFlags = false; }
    QWidget* widget();
    void handleWidgetEvent(QEvent* event);
    void updateRubberBandStatus();
    // The window flags recorded at registration.
    Qt::WindowFlags recordedFlags() const { return m_windowFlags; }

private:
    void updateCursorShape(const QPoint& gMousePos);
    void resizeWidget(const QPoint& gMousePos);
    void moveWidget(const QPoint& gMousePos);
    void handleMousePressEvent(QMouseEvent* event);
    void handleMouseReleaseEvent(QMouseEvent* event);
    void handleMouseMoveEvent(QMouseEvent* event);
    void handleLeaveEvent(QEvent* event);
    void handleHoverMoveEvent(QHoverEvent* event);

    FramelessHelperPrivate* d;
    QRubberBand* m_pRubberBand = nullptr;
    QWidget* m_pWidget;
    QPoint m_ptDragPos;
    CursorPosCalculator m_pressedMousePos;
    CursorPosCalculator m_moveMousePos;
    bool m_bLeftButtonPressed = false;
    bool m_bCursorShapeChanged = false;
    Qt::WindowFlags m_windowFlags;
    bool m_restoreFlags = true;
};

class FramelessHelperPrivate
{
public:
    QHash<QWidget*, WidgetData*> m_widgetDataHash;
    bool m_bWidgetMovable = true;
    bool m_bWidgetResizable = true;
    bool m_bRubberBandOnResize = false;
    bool m_bRubberBandOnMove = false;
};

class FramelessHelper : public QObject
{
    Q_OBJECT

public:
    explicit FramelessHelper(QObject* parent = nullptr);
    ~FramelessHelper() override;

    void activateOn(QWidget* topLevelWidget);
    // Ends the helper's work on the window and gives it back the window
    // flags it had at activateOn (the window is re-created).
    void removeFrom(QWidget* topLevelWidget);
    // Ends the helper's work on a window that is closing or being destroyed,
    // leaving its window flags: re-creating a window whose parents may be
    // going away (a main window deleted with its pop-ups open) is never
    // safe, and a window that goes needs no flags back.
    void detachFrom(QWidget* topLevelWidget);
    void setWidgetMovable(bool movable);
    void setWidgetResizable(bool resizable);
    void setRubberBandOnMove(bool movable);
    void setRubberBandOnResize(bool resizable);
    void setBorderWidth(unsigned int width);
    void setTitleHeight(unsigned int height);
    bool widgetResizable();
    bool widgetMovable();
    bool rubberBandOnMove();
    bool rubberBandOnResisze();
    unsigned int borderWidth();
    unsigned int titleHeight();

protected:
    bool eventFilter(QObject* obj, QEvent* event) override;

private:
    FramelessHelperPrivate* d;
};
