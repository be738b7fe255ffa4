#pragma once
// Saved window rectangles and keeping them on the screen. Rectangles are in
// screen pixels with right and bottom exclusive, as the settings file stores
// them ("left,top,right,bottom").

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    void Offset(int dx, int dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    bool operator==(const CRect&) const = default;
};

// One monitor: its whole area and its work area (without panels and docks).
struct CMonitor {
    CRect area;
    CRect workArea;
};

// The four numbers of a "Coordinates" value; nothing unless four integers
// separated by commas are there.
std::optional<CRect> ParseCoordinates(std::string_view text);
std::string FormatCoordinates(const CRect& rect);

// Moves rect (never resizes it) so that it lies inside the virtual screen
// (the union of the monitors), or with nearestMonitor inside the work area
// of the monitor that holds most of it. A rectangle on no monitor at all goes
// into the work area of the monitor nearest to its centre. The edges are
// pulled in in the order right, bottom, top, left, so a rectangle larger
// than the area keeps its top-left corner in it. True when the area is at
// least as wide and as high as the rectangle.
bool FitRectToScreen(CRect& rect, const std::vector<CMonitor>& monitors, bool nearestMonitor);
