/*
 * Converts between Qt rectangles and the placement rules' CRect, and lists the screens for
 * FitRectToScreen.
 */
#include "ui/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>

CRect ToCRect(const QRect& rect) {
    // Right and bottom lie one past the last pixel: QRect(10, 20, 100, 50) becomes {10, 20, 110,
    // 70}.
    return CRect{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

QRect ToQRect(const CRect& rect) {
    return QRect(rect.left, rect.top, rect.Width(), rect.Height());
}

std::vector<CMonitor> CurrentMonitors() {
    std::vector<CMonitor> monitors;
    for (const QScreen* screen : QGuiApplication::screens())
        monitors.push_back({ToCRect(screen->geometry()), ToCRect(screen->availableGeometry())});
    return monitors;
}

bool FitRectToScreen(QRect& rect, bool nearestMonitor) {
    CRect fitted = ToCRect(rect);
    const bool fits = FitRectToScreen(fitted, CurrentMonitors(), nearestMonitor);
    rect = ToQRect(fitted);
    return fits;
}
