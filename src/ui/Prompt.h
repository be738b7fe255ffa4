#pragma once
// Every question and message box of the window goes through here: a real
// QMessageBox object with an objectName, shown modally, so that a test can
// find the open box and press one of its buttons. Never the static
// QMessageBox calls, which a test cannot reach.

#include <QMessageBox>
#include <QString>

class QWidget;

// Shows text with the buttons and icon; returns the button pressed
// (QMessageBox::Cancel, or the escape button's value, when closed). The box
// carries objectName "prompt" and sounds the warning beep first when beep is
// set.
QMessageBox::StandardButton AskUser(
    QWidget* parent, const QString& text, QMessageBox::StandardButtons buttons,
    QMessageBox::Icon icon = QMessageBox::Question,
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton, bool beep = false);
// A message with OK alone.
void TellUser(QWidget* parent, const QString& text, QMessageBox::Icon icon = QMessageBox::Warning,
              bool beep = false);
