#pragma once
// The short help text of a control: shown in a popup below the pointer on
// a right click, and by the "What's This?" help of the dialog.

class QString;
class QWidget;

void SetControlHelp(QWidget* control, const QString& text);
