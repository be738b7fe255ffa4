/*
 * Checks the overwrite dialog in its two forms, plain overwrite and merge/replace/skip, chosen by
 * the merge flag. Each button must close the dialog with its result code, and AskOverwriteInDialog
 * must turn the same click into its IHost answer. Each form's caption, question, button order,
 * default Enter answer and cancel paths are checked, along with path shortening and placement over
 * a parent. Every exec or Ask call blocks, so the answer for the modal named "overwriteDialog"
 * must be queued with AnswerNextModal before each call.
 */
#include "ui/OverwriteDialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <string>

#include "core/Host.h"
#include "ui/support/ModalAnswer.h"
#include "ui/support/QtPrinters.h"

namespace {

// One row per button: merge picks the form, button is the object name, id is what exec returns,
// and answer is what AskOverwriteInDialog returns for the same click.
struct ButtonCase {
    bool merge;
    const char* button;
    int id;
    int answer;
};

// The merge form's Merge, Merge All, Skip and Skip All buttons share their ids with Yes, Yes to
// All, No and No to All, so the two forms differ only in answer, plus Replace and Replace All.
const ButtonCase kButtons[] = {
    {false, "yesButton", 6, IHost::ANSWER_YES},
    {false, "yesAllButton", 802, IHost::ANSWER_YES_ALL},
    {false, "noButton", 7, IHost::ANSWER_NO},
    {false, "noAllButton", 803, IHost::ANSWER_NO_ALL},
    {false, "cancelButton", 2, IHost::ANSWER_CANCEL},
    {true, "mergeButton", 6, IHost::ANSWER_MERGE},
    {true, "mergeAllButton", 802, IHost::ANSWER_MERGE_ALL},
    {true, "replaceButton", 806, IHost::ANSWER_REPLACE},
    {true, "replaceAllButton", 807, IHost::ANSWER_REPLACE_ALL},
    {true, "skipButton", 7, IHost::ANSWER_SKIP},
    {true, "skipAllButton", 803, IHost::ANSWER_SKIP_ALL},
    {true, "cancelButton", 2, IHost::ANSWER_CANCEL},
};

// Clicks the named button of the dialog once it is open; a missing button
// closes the dialog, which the caller sees as the wrong answer.
void ClickWhenOpen(const QString& button) {
    // Queued before the dialog opens; the callback runs once the modal is up, while exec is
    // blocking the caller.
    AnswerNextModal(
        [button](QWidget* dialog) {
            if (auto pushButton = dialog->findChild<QPushButton*>(button))
                pushButton->click();
            else
                dialog->close();
        },
        "overwriteDialog");
}

TEST(OverwriteDialogTest, EveryButtonClosesWithItsIdAndAnswer) {
    for (const ButtonCase& c : kButtons) {
        COverwriteDialog dialog(nullptr, c.merge);
        dialog.SetFileName("/tmp/out/picture.jpg");
        // Checked before the click is queued, so a missing button fails here instead of being seen
        // as a wrong id.
        ASSERT_NE(dialog.findChild<QPushButton*>(c.button), nullptr) << c.button;
        ClickWhenOpen(c.button);
        EXPECT_EQ(dialog.exec(), c.id) << c.button << (c.merge ? " (merge)" : "");

        // Ask builds and runs its own dialog, so a second answer has to be queued for it.
        ClickWhenOpen(c.button);
        EXPECT_EQ(AskOverwriteInDialog(nullptr, "/tmp/out/picture.jpg", c.merge), c.answer)
            << c.button << (c.merge ? " (merge)" : "");
    }
}

TEST(OverwriteDialogTest, FormsCarryTheirCaptionTextAndButtonsInOrder) {
    struct FormCase {
        bool merge;
        const char* caption;
        const char* question;
        QStringList buttons;
    };
    const FormCase forms[] = {
        {false,
         "Overwrite File?",
         "exists. Do you want to overwrite it?",
         {"&Yes", "Yes to &All", "&No", "No to A&ll", "&Cancel"}},
        {true,
         "YENC Merge/Replace/Skip File?",
         "exists. Do you want to merge data with it, replace it or skip it?",
         {"&Merge", "Mer&ge All", "&Replace", "Re&place All", "&Skip", "S&kip All", "&Cancel"}},
    };
    for (const FormCase& form : forms) {
        COverwriteDialog dialog(nullptr, form.merge);
        EXPECT_EQ(dialog.windowTitle(), form.caption);
        auto question = dialog.findChild<QLabel*>("questionLabel");
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->text(), form.question);
        // Collected as a list, so both order and count are compared: five buttons without merge,
        // seven with it.
        QStringList texts;
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            texts << button->text();
            // Other tests find the buttons by object name, so each button needs one.
            EXPECT_FALSE(button->objectName().isEmpty()) << button->text().toStdString();
        }
        EXPECT_EQ(texts, form.buttons) << form.caption;
    }
}

TEST(OverwriteDialogTest, EnterRightAfterOpeningAnswersNoOrSkip) {
    struct EnterCase {
        bool merge;
        const char* focused;
        int answer;
    };
    const EnterCase cases[] = {{false, "noButton", IHost::ANSWER_NO},
                               {true, "skipButton", IHost::ANSWER_SKIP}};
    for (const EnterCase& c : cases) {
        QString focused;
        AnswerNextModal(
            [&focused](QWidget* dialog) {
                // The dialog's own focus child: the window may not be active
                // yet when the answer comes.
                QWidget* focus = dialog->focusWidget();
                // Closing without a focus child gives Cancel, which fails the answer check instead
                // of leaving the dialog open.
                if (!focus) {
                    dialog->close();
                    return;
                }
                focused = focus->objectName();
                QTest::keyClick(focus, Qt::Key_Return);
            },
            "overwriteDialog");
        EXPECT_EQ(AskOverwriteInDialog(nullptr, "/tmp/x.bin", c.merge), c.answer) << c.focused;
        EXPECT_EQ(focused, c.focused);
    }
}

TEST(OverwriteDialogTest, ClosingTheWindowOrEscapeCancels) {
    const std::function<void(QWidget*)> ways[] = {
        [](QWidget* dialog) { dialog->close(); },
        [](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); },
    };
    // Two forms times two ways makes four runs, and each run must answer Cancel.
    for (bool merge : {false, true}) {
        for (const auto& way : ways) {
            AnswerNextModal(way, "overwriteDialog");
            EXPECT_EQ(AskOverwriteInDialog(nullptr, "/tmp/x.bin", merge), IHost::ANSWER_CANCEL);
        }
    }
}

TEST(OverwriteDialogTest, LongPathIsShownShortenedAndWholeInTheTooltip) {
    const std::string path = "/home/someone/Downloads/news/binaries/holiday/beach-0001.jpg";
    COverwriteDialog dialog(nullptr, false);
    dialog.SetFileName(path);
    auto label = dialog.findChild<QLabel*>("fileNameLabel");
    ASSERT_NE(label, nullptr);
    // For this path the label keeps "..." plus the last directory and the file name,
    // "holiday/beach-0001.jpg"; the tooltip keeps the whole path.
    EXPECT_EQ(label->text(), ".../holiday/beach-0001.jpg");
    EXPECT_EQ(label->toolTip().toStdString(), path);

    // Reusing the same label shows that a short path replaces the shortened text and is shown
    // whole.
    dialog.SetFileName("/tmp/short.jpg");
    EXPECT_EQ(label->text(), "/tmp/short.jpg");
}

TEST(OverwriteDialogTest, OpensCentredOnItsParent) {
    QWidget parent;
    parent.setObjectName("ownerWindow");
    // The parent's centre is mapped to global coordinates, because the dialog's frame geometry is
    // in screen coordinates.
    parent.setGeometry(120, 90, 700, 500);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    QPoint dialogCentre;
    AnswerNextModal(
        [&dialogCentre](QWidget* dialog) {
            dialogCentre = dialog->frameGeometry().center();
            dialog->close();
        },
        "overwriteDialog");
    // The answer is ignored here; only where the dialog appeared matters.
    AskOverwriteInDialog(&parent, "/tmp/x.bin", true);
    const QPoint parentCentre = parent.mapToGlobal(parent.rect().center());
    // A tolerance of 2 in Manhattan length allows for rounding when a size halves to a fraction.
    EXPECT_LE((dialogCentre - parentCentre).manhattanLength(), 2)
        << dialogCentre.x() << "," << dialogCentre.y() << " vs " << parentCentre.x() << ","
        << parentCentre.y();
}

}  // namespace
