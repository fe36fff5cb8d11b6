// The OSD item editor: one 15 x 7 percent box per on-screen display area
// that is on (date, title, custom 1, custom 2, alarm), dragged within 0 to
// 95 percent. A left press inside a box grabs the first such box in array
// order and moves it to the end (drawn last, on top); the owner is told
// through its callback after a drag (a click without movement does not
// call it). Each box is drawn filled with its colour at half opacity and
// labelled in black.
#pragma once

#include "overlayeditor.h"

#include <QVector>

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

// One on-screen display area as the editor takes it.
struct OsdArea
{
    bool on = false;
    int x = 0;  // percent
    int y = 0;
};

class OsdEditor final : public OverlayEditor
{
public:
    static constexpr int kAreas = 5;  // date, title, custom 1, custom 2, alarm
    static constexpr int kMax = 95;   // an item is 15 x 7 percent
    static constexpr int kWidth = 15;
    static constexpr int kHeight = 7;

    // (0, QVector<OsdItem>* items, user); the items are contiguous
    // (items->data(), items->size()). Its result is not used.
    using Callback = int (*)(int, void*, void*);

    using OverlayEditor::OverlayEditor;

    // Stored only when both are non-null.
    void setCallback(Callback function, void* user);
    // One item per area that is on, in the order of the areas, x and y at
    // most 95. No repaint.
    void setAreas(const OsdArea (&areas)[kAreas]);
    const QVector<OsdItem>& items() const { return boxes; }
    int dragId() const { return grabbedId; }

    bool paintsOnWidget() const override { return false; }
    void press(OverlayGesture& gesture, QPointF p) override;
    bool move(OverlayGesture& gesture, QPointF p, QPointF local) override;
    void release(OverlayGesture& gesture, Qt::MouseButton button, QPointF p, QPointF local) override;
    void paint(QPainter& painter) const override;

private:
    QVector<OsdItem> boxes;
    int offsetX = 0;  // percent from the grabbed box's corner to the press
    int offsetY = 0;
    int grabbedId = 0;
    Callback callback = nullptr;
    void* callbackUser = nullptr;
};
