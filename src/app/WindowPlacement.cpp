/*
 * Parses and formats "left,top,right,bottom" rectangles and moves a rectangle onto the monitors.
 * FitRectToScreen picks the target area from the rectangle's overlap with each monitor, falling
 * back to the monitor nearest its centre. It then shifts the rectangle into that area without
 * resizing it.
 */
#include "app/WindowPlacement.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

namespace {

int64_t OverlapArea(const CRect& a, const CRect& b) {
    const int64_t width = std::min(a.right, b.right) - std::max(a.left, b.left);
    const int64_t height = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    // Example: {0,0,100,100} and {50,50,200,200} overlap 50 by 50, giving 2500; rectangles that
    // only touch give 0.
    return width > 0 && height > 0 ? width * height : 0;
}

CRect Union(const std::vector<CMonitor>& monitors) {
    // Needs at least one monitor; FitRectToScreen returns before calling it when there is none.
    CRect all = monitors.front().area;
    for (const CMonitor& monitor : monitors) {
        all.left = std::min(all.left, monitor.area.left);
        all.top = std::min(all.top, monitor.area.top);
        all.right = std::max(all.right, monitor.area.right);
        all.bottom = std::max(all.bottom, monitor.area.bottom);
    }
    return all;
}

// The squared distance from a point to the nearest point of a rectangle.
int64_t DistanceSquared(const CRect& r, int64_t x, int64_t y) {
    // Right and bottom are exclusive, so for {0,0,10,10} the point x = 10 is 1 away and x = 9 is
    // inside.
    const int64_t dx = x < r.left ? r.left - x : (x >= r.right ? x - r.right + 1 : 0);
    const int64_t dy = y < r.top ? r.top - y : (y >= r.bottom ? y - r.bottom + 1 : 0);
    return dx * dx + dy * dy;
}

}  // namespace

std::optional<CRect> ParseCoordinates(std::string_view text) {
    int values[4];
    const char* p = text.data();
    const char* end = p + text.size();
    for (int i = 0; i < 4; ++i) {
        while (p < end && *p == ' ') ++p;
        // std::from_chars takes no plus sign, so one is skipped here; " 10, +20,30 ,40" gives
        // {10,20,30,40}.
        if (p < end && *p == '+') ++p;
        const auto [next, error] = std::from_chars(p, end, values[i]);
        if (error != std::errc()) return std::nullopt;
        p = next;
        while (p < end && *p == ' ') ++p;
        if (i < 3) {
            if (p == end || *p != ',') return std::nullopt;
            ++p;
        }
    }
    return CRect{values[0], values[1], values[2], values[3]};
}

std::string FormatCoordinates(const CRect& rect) {
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
           std::to_string(rect.right) + "," + std::to_string(rect.bottom);
}

bool FitRectToScreen(CRect& rect, const std::vector<CMonitor>& monitors, bool nearestMonitor) {
    if (monitors.empty()) return false;
    CRect area = Union(monitors);
    const CMonitor* most = nullptr;
    int64_t mostOverlap = 0;
    for (const CMonitor& monitor : monitors) {
        const int64_t overlap = OverlapArea(rect, monitor.area);
        // The comparison is strict: on equal overlap the earlier monitor wins.
        if (overlap > mostOverlap) {
            mostOverlap = overlap;
            most = &monitor;
        }
    }
    if (!most) {
        const int64_t x = (int64_t{rect.left} + rect.right) / 2;
        const int64_t y = (int64_t{rect.top} + rect.bottom) / 2;
        int64_t best = std::numeric_limits<int64_t>::max();
        for (const CMonitor& monitor : monitors) {
            const int64_t distance = DistanceSquared(monitor.area, x, y);
            if (distance < best) {
                best = distance;
                most = &monitor;
            }
        }
        // Here the work area is used even without nearestMonitor.
        area = most->workArea;
    } else if (nearestMonitor) {
        area = most->workArea;
    }
    // Example: area {0,0,1000,800} and rect {-50,700,950,900}. The bottom edge moves it up 100,
    // then the left edge moves it right 50, giving {0,600,1000,800} and true.
    if (rect.right > area.right) rect.Offset(area.right - rect.right, 0);
    if (rect.bottom > area.bottom) rect.Offset(0, area.bottom - rect.bottom);
    if (rect.top < area.top) rect.Offset(0, area.top - rect.top);
    if (rect.left < area.left) rect.Offset(area.left - rect.left, 0);
    return area.Width() >= rect.Width() && area.Height() >= rect.Height();
}
