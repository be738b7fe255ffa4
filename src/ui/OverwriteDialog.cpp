/*
 * Builds a modal question whose buttons each end exec() with their own id, then maps those ids
 * onto the host's answers. The merge flag picks the title, the question and the button set: six
 * buttons including Replace in the merge form, four in the other, with Cancel added to both. No or
 * Skip is the default button and takes focus. Each time the program shows the dialog, it centres
 * itself over its parent and beeps.
 */
#include "ui/OverwriteDialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

#include "app/OverwriteName.h"
#include "core/Host.h"

COverwriteDialog::COverwriteDialog(QWidget* parent, bool merge) : QDialog(parent) {
    setObjectName("overwriteDialog");
    setWindowTitle(merge ? "YENC Merge/Replace/Skip File?" : "Overwrite File?");
    setModal(true);

    auto icon = new QLabel(this);
    icon->setObjectName("questionIcon");
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()
                        ->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this)
                        .pixmap(iconSize, iconSize));
    icon->setAlignment(Qt::AlignTop);

    auto intro = new QLabel("The file:", this);
    intro->setObjectName("introLabel");
    m_pName = new QLabel(this);
    m_pName->setObjectName("fileNameLabel");
    // Plain text, so the characters of a file name are shown as they are and never read as markup.
    m_pName->setTextFormat(Qt::PlainText);
    auto question = new QLabel(merge ? "exists. Do you want to merge data with it, replace it or "
                                       "skip it?"
                                     : "exists. Do you want to overwrite it?",
                               this);
    question->setObjectName("questionLabel");

    auto texts = new QVBoxLayout;
    texts->addWidget(intro);
    texts->addWidget(m_pName);
    texts->addWidget(question);
    auto top = new QHBoxLayout;
    top->addWidget(icon);
    top->addSpacing(8);
    top->addLayout(texts, 1);

    auto buttons = new QHBoxLayout;
    buttons->setObjectName("buttonRow");
    // Every button is made by AddButton and placed in the row in the order added, left to right.
    auto add = [&](const QString& text, const char* name, int id) {
        QPushButton* button = AddButton(text, name, id);
        buttons->addWidget(button);
        return button;
    };
    if (merge) {
        add("&Merge", "mergeButton", ID_YES);
        add("Mer&ge All", "mergeAllButton", ID_YES_ALL);
        add("&Replace", "replaceButton", ID_REPLACE);
        add("Re&place All", "replaceAllButton", ID_REPLACE_ALL);
        m_pDefault = add("&Skip", "skipButton", ID_NO);
        add("S&kip All", "skipAllButton", ID_NO_ALL);
    } else {
        add("&Yes", "yesButton", ID_YES);
        add("Yes to &All", "yesAllButton", ID_YES_ALL);
        m_pDefault = add("&No", "noButton", ID_NO);
        add("No to A&ll", "noAllButton", ID_NO_ALL);
    }
    add("&Cancel", "cancelButton", ID_CANCEL);
    // Enter therefore presses No or Skip, not the first button in the row.
    m_pDefault->setDefault(true);

    auto layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    // The fixed size constraint sizes the dialog to its contents and keeps the user from resizing
    // it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_pDefault->setFocus();
}

QPushButton* COverwriteDialog::AddButton(const QString& text, const char* name, int id) {
    auto button = new QPushButton(text, this);
    button->setObjectName(name);
    // done(id) closes the dialog and makes the button's id the result of exec(), which
    // AskOverwriteInDialog translates.
    connect(button, &QPushButton::clicked, this, [this, id]() { done(id); });
    return button;
}

void COverwriteDialog::SetFileName(const std::string& path) {
    // The label gets ShortenedOverwriteName's form of the path; the tooltip keeps the full path.
    m_pName->setText(QString::fromStdString(ShortenedOverwriteName(path)));
    m_pName->setToolTip(QString::fromStdString(path));
}

void COverwriteDialog::reject() {
    // Escape and the window's close button come here, so they return ID_CANCEL instead of
    // QDialog's 0.
    done(ID_CANCEL);
}

void COverwriteDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only a show requested by the program is handled; a spontaneous one from the window system
    // leaves the position, focus and sound alone.
    if (event->spontaneous()) return;
    if (QWidget* owner = parentWidget()) {
        // The frame, not just the client area, is centred on the parent's centre in screen
        // coordinates.
        const QPoint centre = owner->mapToGlobal(owner->rect().center());
        QRect frame = frameGeometry();
        frame.moveCenter(centre);
        move(frame.topLeft());
    }
    // Focus goes back to the default button on every show, not only when the dialog is built.
    m_pDefault->setFocus();
    QApplication::beep();
}

int AskOverwriteInDialog(QWidget* parent, const std::string& path, bool merge) {
    COverwriteDialog dialog(parent, merge);
    dialog.SetFileName(path);
    // One id means different answers in the two forms: ID_YES becomes Merge with merge set and Yes
    // without it, and ID_NO becomes Skip or No.
    switch (dialog.exec()) {
        case COverwriteDialog::ID_YES:
            return merge ? IHost::ANSWER_MERGE : IHost::ANSWER_YES;
        case COverwriteDialog::ID_YES_ALL:
            return merge ? IHost::ANSWER_MERGE_ALL : IHost::ANSWER_YES_ALL;
        case COverwriteDialog::ID_REPLACE:
            return IHost::ANSWER_REPLACE;
        case COverwriteDialog::ID_REPLACE_ALL:
            return IHost::ANSWER_REPLACE_ALL;
        case COverwriteDialog::ID_NO:
            return merge ? IHost::ANSWER_SKIP : IHost::ANSWER_NO;
        case COverwriteDialog::ID_NO_ALL:
            return merge ? IHost::ANSWER_SKIP_ALL : IHost::ANSWER_NO_ALL;
        // ID_CANCEL, and any result not listed, ends as a cancel.
        default:
            return IHost::ANSWER_CANCEL;
    }
}
