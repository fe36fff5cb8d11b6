// The camera's records into and out of the overlay editors, so that neither
// the editors nor the video widget need the records.
#include "overlayrecords.h"

namespace overlayrecords {

// Copies forbiddenDirect as well, although SetLine passes only the points and doubleDirect on to
// the editor.
TripwireLine LineOf(const _ZVK_CROSSING_LINE_S& line)
{
    TripwireLine out;
    out.start = QPoint(line.start_point.x, line.start_point.y);
    out.end = QPoint(line.end_point.x, line.end_point.y);
    out.doubleDirect = line.double_direct;
    out.forbiddenDirect = int(line.forbidden_direct);
    return out;
}

// GetLine ends here. Assigning field by field into the caller's record is what keeps its other
// fields.
void StoreLine(const TripwireLine& from, _ZVK_CROSSING_LINE_S& line)
{
    line.start_point.x = from.start.x();
    line.start_point.y = from.start.y();
    line.end_point.x = from.end.x();
    line.end_point.y = from.end.y();
    line.double_direct = uint8_t(from.doubleDirect);
    line.forbidden_direct = uint32_t(from.forbiddenDirect);
}

void AreasOf(const _ZVK_OSD_CFG_S& cfg, OsdArea (&areas)[OsdEditor::kAreas])
{
    // This order fixes the indexes: areas[0] is the date and areas[4] the alarm. The table must
    // have exactly kAreas entries, since a missing one would be a null pointer that the loop below
    // dereferences.
    const _ZVK_OSD_AREA_S* rows[OsdEditor::kAreas] = {&cfg.date, &cfg.title, &cfg.custom1, &cfg.custom2,
                                                      &cfg.alarm};
    for (int i = 0; i < OsdEditor::kAreas; ++i) {
        areas[i].on = rows[i]->on != 0;
        areas[i].x = rows[i]->x;
        areas[i].y = rows[i]->y;
    }
}

void SetLine(TripwireEditor& editor, const _ZVK_CROSSING_LINE_S& line)
{
    const TripwireLine in = LineOf(line);
    editor.setLine(in.start, in.end, in.doubleDirect);
}

void GetLine(const TripwireEditor& editor, _ZVK_CROSSING_LINE_S& line) { StoreLine(editor.line(), line); }

int SetOsdAreas(OsdEditor& editor, const _ZVK_OSD_CFG_S* cfg)
{
    // AreasOf takes a reference, so null has to stop here, before the record is dereferenced.
    if (!cfg)
        return -1;
    OsdArea areas[OsdEditor::kAreas];
    AreasOf(*cfg, areas);
    editor.setAreas(areas);
    return 0;
}

}  // namespace overlayrecords
