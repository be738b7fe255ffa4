#pragma once
// The screens as the placement rules see them, and FitRectToScreen on Qt
// rectangles.

#include <QRect>
#include <vector>

#include "app/WindowPlacement.h"

std::vector<CMonitor> CurrentMonitors();
CRect ToCRect(const QRect& rect);
QRect ToQRect(const CRect& rect);
// FitRectToScreen over the current screens; rect is moved in place.
bool FitRectToScreen(QRect& rect, bool nearestMonitor);
