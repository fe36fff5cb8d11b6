// What the alarm pages read from a camera: the weekly segments of a
// detection or schedule (shown as the week's rows and stored again), the
// counted 16-byte names of actions and schedules, and a voice file's name
// turned into the address of the file on the camera.
//
// Checks: the rows are valid times whatever the segments hold; a stored week
// is exactly seven segments, each shown again in its own row; a name read
// from 16 bytes is written back into them unchanged; a voice file address is
// empty or names the given host and port with the name as one segment.
#include "params/alarmnames.h"
#include "params/formparamtrigger.h"
#include "params/weekgrid.h"

#include <QCoreApplication>
#include <QUrl>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    // Segments: the input's bytes as up to 28 segments.
    week::Segments segments;
    std::memset(segments, 0, sizeof segments);
    std::memcpy(segments, data, std::min(size, sizeof segments));
    const week::Week shown = week::Shown(segments, week::kSegments, week::Empty());
    for (const week::Times& t : shown) {
        if (!t.start.isValid() || !t.end.isValid())
            std::abort();
    }
    if (week::Refusal(shown).isEmpty()) {
        week::Segments stored;
        week::Store(shown, stored, week::kSegments);
        for (int i = 7; i < week::kSegments; ++i) {
            if (stored[i].on)
                std::abort();
        }
        const week::Week again = week::Shown(stored, week::kSegments, week::Empty());
        for (int row = 0; row < week::kRows; ++row) {
            if (stored[row].begin_day != unsigned(week::DayOfRow(row)))
                std::abort();
            // A row that had no minute 59 comes back as it was.
            const week::Times& t = shown[std::size_t(row)];
            if (t.start.minute() != 59 && t.end.minute() != 59 && t.end != QTime(23, 59)
                && !(again[std::size_t(row)] == t))
                std::abort();
        }
    }

    // A counted name: 16 bytes, with or without a terminator.
    char name[ZVK_NAME_LEN] = {};
    std::memcpy(name, data, std::min<std::size_t>(size, ZVK_NAME_LEN));
    const QString text = alarmname::Get(name);
    char back[ZVK_NAME_LEN] = {};
    if (alarmname::Fits(text) && alarmname::Put(back, text)) {
        if (alarmname::Get(back) != text)
            std::abort();
    }

    // A voice file's name from the camera.
    const QString file = QString::fromUtf8(reinterpret_cast<const char*>(data), int(std::min<std::size_t>(size, 200)));
    const QUrl url = FormParamTrigger::VoiceFileUrl(QStringLiteral("10.0.0.5"), 8080, QStringLiteral("audio"), file);
    if (!url.isEmpty()) {
        if (url.host() != QLatin1String("10.0.0.5") || url.port() != 8080 || url.hasQuery()
            || url.hasFragment() || url.path(QUrl::FullyDecoded) != QStringLiteral("/audio/%1.mp3").arg(file))
            std::abort();
    }
    return 0;
}
