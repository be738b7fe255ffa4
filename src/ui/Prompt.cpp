/*
 * Builds each message box as a modal QMessageBox object titled with the application's display
 * name; TellUser is AskUser with OK alone as both button and default.
 */
#include "ui/Prompt.h"

#include <QApplication>

QMessageBox::StandardButton AskUser(QWidget* parent, const QString& text,
                                    QMessageBox::StandardButtons buttons, QMessageBox::Icon icon,
                                    QMessageBox::StandardButton defaultButton, bool beep) {
    if (beep) QApplication::beep();
    QMessageBox box(icon, QApplication::applicationDisplayName(), text, buttons, parent);
    box.setObjectName("prompt");
    if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
    const int result = box.exec();
    // exec returns the pressed standard button's value, cast back to its enum.
    return static_cast<QMessageBox::StandardButton>(result);
}

void TellUser(QWidget* parent, const QString& text, QMessageBox::Icon icon, bool beep) {
    AskUser(parent, text, QMessageBox::Ok, icon, QMessageBox::Ok, beep);
}
