// The record-taking methods of FFmpegWidget live here, with the conversions,
// so that the widget's own header never needs the records.
#include "overlayrecords.h"

#include "ffmpegwidget.h"

namespace overlayrecords {

TripwireLine LineOf(const _ZVK_CROSSING_LINE_S& line)
{
    TripwireLine out;
    out.start = QPoint(line.start_point.x, line.start_point.y);
    out.end = QPoint(line.end_point.x, line.end_point.y);
    out.doubleDirect = line.double_direct;
    out.forbiddenDirect = int(line.forbidden_direct);
    return out;
}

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
    const _ZVK_OSD_AREA_S* rows[OsdEditor::kAreas] = {&cfg.date, &cfg.title, &cfg.custom1, &cfg.custom2,
                                                      &cfg.alarm};
    for (int i = 0; i < OsdEditor::kAreas; ++i) {
        areas[i].on = rows[i]->on != 0;
        areas[i].x = rows[i]->x;
        areas[i].y = rows[i]->y;
    }
}

}  // namespace overlayrecords

void FFmpegWidget::setLcdLine(_ZVK_CROSSING_LINE_S& line)
{
    const TripwireLine in = overlayrecords::LineOf(line);
    tripwire->setLine(in.start, in.end, in.doubleDirect);
}

void FFmpegWidget::getLcdLine(_ZVK_CROSSING_LINE_S& line) const
{
    overlayrecords::StoreLine(tripwire->line(), line);
}

int FFmpegWidget::UpdateOsdParam(_ZVK_OSD_CFG_S* cfg)
{
    if (!cfg)
        return -1;
    OsdArea areas[OsdEditor::kAreas];
    overlayrecords::AreasOf(*cfg, areas);
    osd->setAreas(areas);
    return 0;
}
