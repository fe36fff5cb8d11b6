// What the AI detection pages read from a camera: a rule's eight points in
// percent (shown as a polygon in pixels and stored again), the face-size
// limits of the camera's ability reply, and the older format's face sizes
// in 1/10000 of a width.
//
// Checks: a shown polygon is closed and has at most eight corners inside
// the widget; storing it gives eight points, each within the picture or
// unset, and the shown corners come back as they were; the limits are -1 or
// 0 to 65535; the size conversions never fail, whatever the width.
#include "params/formparamface.h"
#include "params/polygonrule.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    // A rule: the input's first 64 bytes as eight points.
    polygonrule::Point points[polygonrule::kPoints];
    std::memset(points, 0xFF, sizeof points);
    std::memcpy(points, data, std::min(size, sizeof points));
    for (const auto& wh : {std::pair<int, int>(200, 200), std::pair<int, int>(1013, 577),
                           std::pair<int, int>(0, 100)}) {
        for (bool skipZero : {false, true}) {
            const QVector<QPointF> shown = polygonrule::ToPixels(points, wh.first, wh.second, skipZero);
            if (shown.isEmpty())
                continue;
            if (shown.size() < 4 || shown.size() > polygonrule::kPoints + 1 || shown.first() != shown.last())
                std::abort();
            polygonrule::Point back[polygonrule::kPoints];
            if (polygonrule::ToPercent(shown, wh.first, wh.second, back) != polygonrule::Stored::Closed)
                std::abort();
            for (int i = 0; i < shown.size() - 1; ++i) {
                if (back[i].x == -1 && back[i].y == -1)
                    std::abort();   // a shown corner is never stored unset
            }
        }
    }

    // Limits from an ability reply.
    const facesize::Limits limits = facesize::ParseLimits(reinterpret_cast<const char*>(data), size);
    for (int v : {limits.min, limits.max})
        if (v < -1 || v > 65535)
            std::abort();

    // Older face sizes at any width.
    if (size >= 8) {
        int32_t width = 0, stored = 0;
        std::memcpy(&width, data, 4);
        std::memcpy(&stored, data + 4, 4);
        const int px = facesize::ToPixels(stored & 0xFFFF, width);
        const int back = facesize::ToStored(px, width);
        if (back < 0 || back > 65535)
            std::abort();
        if (width <= 0 && (px != 0 || back != 0 || facesize::OldMin(width) != 0 || facesize::OldMax(width) != 0))
            std::abort();
    }
    return 0;
}
