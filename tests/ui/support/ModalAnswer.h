#pragma once
// Answers a modal dialog that the code under test is about to open: the
// action runs on the first modal widget (of that objectName, when one is
// given) once it is shown. Call it before the code that opens the dialog.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

// The visible modal widget of that objectName (any, when empty): the active
// one first, else any top-level window that is modal.
inline QWidget* FindOpenModal(const QString& objectName) {
    auto matches = [&objectName](QWidget* w) {
        return w && w->isVisible() && w->windowModality() != Qt::NonModal &&
               (objectName.isEmpty() || w->objectName() == objectName);
    };
    if (QWidget* active = QApplication::activeModalWidget(); matches(active)) return active;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (matches(w)) return w;
    return nullptr;
}

// The owner of the answers not given yet.
inline QObject* PendingAnswers() {
    static QPointer<QObject> holder;
    if (!holder) {
        holder = new QObject(qApp);
        holder->setObjectName("pendingAnswers");
    }
    return holder;
}

// Drops the answers armed for dialogs that never came, so that they cannot
// answer the next test's dialogs.
inline void CancelPendingAnswers() {
    for (QObject* answer : PendingAnswers()->children()) delete answer;
}

// Polls for the modal widget every 10 ms. A dialog that does not come within
// timeoutMs fails the test, and the modal widget open then is closed, so that
// a missed dialog never hangs the run.
inline void AnswerNextModal(std::function<void(QWidget*)> action, QString objectName = {},
                            int timeoutMs = 10000) {
    auto timer = new QTimer(PendingAnswers());
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [=]() {
        *waited += 10;
        if (QWidget* modal = FindOpenModal(objectName)) {
            timer->stop();
            timer->deleteLater();
            action(modal);
            return;
        }
        if (*waited > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal dialog \"" << objectName.toStdString() << "\" came";
            if (QWidget* other = FindOpenModal({})) other->close();
        }
    });
    timer->start(10);
}

// The same for the next popup menu: the action runs on it once it is open.
inline void AnswerNextPopup(std::function<void(QWidget*)> action, int timeoutMs = 10000) {
    auto timer = new QTimer(PendingAnswers());
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [=]() {
        *waited += 10;
        if (QWidget* popup = QApplication::activePopupWidget(); popup && popup->isVisible()) {
            timer->stop();
            timer->deleteLater();
            action(popup);
            return;
        }
        if (*waited > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no popup menu came";
        }
    });
    timer->start(10);
}

// Presses the button of a message box (the "prompt" of the window).
inline void PressPromptButton(QMessageBox::StandardButton button) {
    AnswerNextModal(
        [button](QWidget* w) {
            auto box = qobject_cast<QMessageBox*>(w);
            if (box && box->button(button))
                box->button(button)->click();
            else if (w)
                w->close();
        },
        "prompt");
}
