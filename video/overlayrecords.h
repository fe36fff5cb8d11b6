// The camera's configuration records as the overlay editors take them: the
// one place of the video folder that knows the records. The editors
// themselves exchange plain values (tripwireeditor.h, osdeditor.h); the
// forms, and FFmpegWidget's record-taking methods, convert here.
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

}  // namespace overlayrecords
