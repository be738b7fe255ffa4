#pragma once
// The saved rectangle of a sizeable dialog ("%d,%d,%d,%d" of its normal
// window): put back only when it holds four numbers and lies on a screen
// that is there now, and read back when the dialog closes.

#include <string>

class QWidget;

// Places the window at the saved rectangle; false (the window left where it
// is) when the text is no rectangle or the rectangle is on no screen.
bool RestoreSavedRect(QWidget* window, const std::string& coordinates);
// The window's normal rectangle as the settings keep it.
std::string SavedRectOf(const QWidget* window);
