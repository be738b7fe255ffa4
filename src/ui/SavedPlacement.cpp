/*
 * Puts a dialog back at its saved rectangle and reads that rectangle back, converting through the
 * CRect text form of the placement rules.
 */
#include "ui/SavedPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "app/WindowPlacement.h"
#include "ui/ScreenFit.h"

bool RestoreSavedRect(QWidget* window, const std::string& coordinates) {
    const auto saved = ParseCoordinates(coordinates);
    if (!saved) return false;
    const QRect rect = ToQRect(*saved);
    // An empty rectangle is refused like unreadable text.
    if (rect.isEmpty()) return false;
    bool onScreen = false;
    for (const QScreen* screen : QGuiApplication::screens())
        onScreen = onScreen || screen->geometry().intersects(rect);
    if (!onScreen) return false;
    // Never smaller than the dialog's least size.
    window->setGeometry(rect.left(), rect.top(), std::max(rect.width(), window->minimumWidth()),
                        std::max(rect.height(), window->minimumHeight()));
    return true;
}

std::string SavedRectOf(const QWidget* window) {
    // A maximized or minimized window saves its normal rectangle, the one it returns to.
    const QRect rect = window->isMaximized() || window->isMinimized() ? window->normalGeometry()
                                                                      : window->geometry();
    return FormatCoordinates(ToCRect(rect));
}
