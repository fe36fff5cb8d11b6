// The camera's configuration records as the overlay editors take them: the
// one place of the video folder that knows the records. The editors
// themselves exchange plain values (tripwireeditor.h, osdeditor.h); the
// forms hand the records to an editor here.
#pragma once

#include "osdeditor.h"
#include "tripwireeditor.h"

#include "sdk/params/zvkparams.h"
#include "sdk/params/zvkparams_media.h"

namespace overlayrecords {

// The line's points (percent, -1 for none) and double_direct.
TripwireLine LineOf(const _ZVK_CROSSING_LINE_S& line);
// Writes the points, double_direct and forbidden_direct; other fields are
// left as they are.
void StoreLine(const TripwireLine& from, _ZVK_CROSSING_LINE_S& line);
// The five areas in the order date, title, custom 1, custom 2, alarm: on
// when the area's on is not 0, with its x and y.
void AreasOf(const _ZVK_OSD_CFG_S& cfg, OsdArea (&areas)[OsdEditor::kAreas]);

// Loads the line's points and double_direct into the editor
// (forbidden_direct is derived again when writing back). A record whose four
// coordinates are -1 lets the mouse draw a new line. No repaint.
void SetLine(TripwireEditor& editor, const _ZVK_CROSSING_LINE_S& line);
// Writes the editor's points, double_direct and forbidden_direct; a line of
// no length writes -1 to the four coordinates and 0 to both directions.
// Other fields are left as they are.
void GetLine(const TripwireEditor& editor, _ZVK_CROSSING_LINE_S& line);
// The editor's items: those of the areas that are on, in the order date,
// title, custom 1, custom 2, alarm; -1 for a null record (items kept), else
// 0. No repaint.
int SetOsdAreas(OsdEditor& editor, const _ZVK_OSD_CFG_S* cfg);

}  // namespace overlayrecords
