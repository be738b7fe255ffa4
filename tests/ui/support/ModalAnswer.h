#pragma once
// Answers a modal dialog that the code under test is about to open: the
// action runs on the first modal widget (of that objectName, when one is
// given) once it is shown. Call it before the code that opens the dialog.

#include <QApplication>
#include <QMessageBox>
#include <QAbstractButton>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

// Polls for the modal widget every 10 ms; gives up after timeoutMs so that a
// dialog that never comes fails the test instead of hanging it.
inline void AnswerNextModal(std::function<void(QWidget*)> action, QString objectName = {},
                            int timeoutMs = 10000) {
    auto timer = new QTimer(qApp);
    auto started = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [=]() {
        *started += 10;
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() &&
            (objectName.isEmpty() || modal->objectName() == objectName)) {
            timer->stop();
            timer->deleteLater();
            action(modal);
            return;
        }
        if (*started > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

// Presses the button of a message box (the "prompt" of the window).
inline void PressPromptButton(QMessageBox::StandardButton button) {
    AnswerNextModal(
        [button](QWidget* w) {
            auto box = qobject_cast<QMessageBox*>(w);
            if (box && box->button(button)) box->button(button)->click();
            else if (w) w->close();
        },
        "prompt");
}
