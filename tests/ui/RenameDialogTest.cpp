// The Rename dialog on its own (what OK does with each name typed) and the
// rename commands of the main window over a mailbox made by uuencode: one
// output, several through wildcard patterns, a refused pair of patterns,
// and Rename from Subject.

#include "ui/RenameDialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <memory>
#include <string>
#include <vector>

#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "core/StringTable.h"
#include "core/catalogue/FInfo.h"
#include "core/catalogue/SortInfo.h"
#include "platform/ProfileStore.h"
#include "support/TempDir.h"
#include "ui/MainDialog.h"
#include "ui/SubjectRenameDialog.h"
#include "ui/support/ModalAnswer.h"
#include "ui/support/QtPrinters.h"

namespace {

// pic01.jpg, pic02.jpg, pic10.jpg, photo.jpg, file01.jpg (two parts) and
// lost.bin (without its start).
const QString kPictures = QDX_FIXTURES_DIR "/rename/pictures.mbox";

// What is typed into To, whether the first OK closes the dialog, and what To shows after that OK.
struct TypedCase {
    const char* typed;
    bool closes;
    const char* shownAfter;  // the To box after OK
};

// Each case gets a fresh dialog; a name that is not legal is cleaned, put back into To and left
// for the user, instead of being accepted.
TEST(RenameDialogTest, OkTakesALegalNameAndPutsBackTheCleanedOneOtherwise) {
    const TypedCase cases[] = {
        {"sunset over the bay.jpg", true, "sunset over the bay.jpg"},
        {"beach:2024*.jpg", false, "beach2024.jpg"},    // illegal characters dropped
        {"folder/inner.jpg", false, "inner.jpg"},       // only the last component
        {"name...", false, "name"},                     // trailing dots
        {"my%20holiday.jpg", false, "my holiday.jpg"},  // escapes expanded
        {"***", false, "file01"},                       // nothing legal: the fallback name
        {"CON", false, "file01.jpg"},                   // a device name: the old name
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.typed);
        // SINGLE mode with "file01.jpg" as From; that name comes back for the device name "CON".
        CRenameDialog dialog(nullptr, "file01.jpg", CRenameDialog::SINGLE, {});
        dialog.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        auto to = dialog.findChild<QLineEdit*>("toEdit");
        to->setText(c.typed);
        dialog.findChild<QPushButton*>("okButton")->click();
        EXPECT_EQ(dialog.isVisible(), !c.closes);
        // A dialog that has not finished reports Rejected, so this also tells that OK did not end
        // it.
        EXPECT_EQ(dialog.result(), c.closes ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(to->text(), c.shownAfter);
        if (!c.closes) {
            // The cleaned name is taken by the next OK.
            dialog.findChild<QPushButton*>("okButton")->click();
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(dialog.To(), c.shownAfter);
        }
    }
}

TEST(RenameDialogTest, OpensWithTheNameSelectedAndWildcardsUncleaned) {
    CRenameDialog single(nullptr, "file01.jpg", CRenameDialog::SINGLE, {});
    single.open();
    // Focus checks need the dialog to be the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&single));
    auto to = single.findChild<QLineEdit*>("toEdit");
    EXPECT_EQ(single.windowTitle(), "Rename");
    EXPECT_TRUE(single.findChild<QLineEdit*>("fromEdit")->isReadOnly());
    EXPECT_EQ(single.From(), "file01.jpg");
    EXPECT_TRUE(to->hasFocus());
    // The whole old name starts selected, so typing replaces it.
    EXPECT_EQ(to->selectedText(), "file01.jpg");
    single.reject();

    // WILDCARD mode: From can be edited, and ? and * pass OK untouched, while SINGLE drops the *
    // in "beach:2024*.jpg".
    CRenameDialog wildcard(nullptr, "pic??.jpg", CRenameDialog::WILDCARD, {});
    // The title comes from string 450 in the table.
    EXPECT_EQ(wildcard.windowTitle(), QString::fromUtf8(LoadString(450)));
    auto from = wildcard.findChild<QLineEdit*>("fromEdit");
    EXPECT_FALSE(from->isReadOnly());
    EXPECT_EQ(from->text(), "pic??.jpg");
    wildcard.findChild<QLineEdit*>("toEdit")->setText("img??.jpg");
    wildcard.findChild<QPushButton*>("okButton")->click();
    EXPECT_EQ(wildcard.result(), QDialog::Accepted);
    EXPECT_EQ(wildcard.To(), "img??.jpg");
}

// A main window with a settings file in the temporary folder, opened on the pictures mailbox, so
// that each test starts from the same output rows.
class RenameCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Only a Preferences section, so keys written later by a command can be told apart.
        ini = dir.Write("QDXWin.ini", "[Preferences]\n");
        window = std::make_unique<CMainDialog>(settings, CSettingsFile(ini));
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // Loads the mailbox; its outputs become the rows of the output list.
        window->OpenPaths({kPictures});
    }
    void TearDown() override { CancelPendingAnswers(); }

    // A linear search over the output rows; -1 means that no row has that name.
    int RowNamed(const std::string& name) const {
        const COutputRows& rows = window->Outputs();
        for (int i = 0; i < rows.GetSize(); ++i)
            if (rows.GetAt(i).Name() == name) return i;
        return -1;
    }
    // ClearAndSelect replaces any earlier selection; a missing name fails and returns early, so a
    // mistyped name cannot quietly select fewer rows.
    void Select(std::initializer_list<const char*> names) {
        QItemSelection selection;
        for (const char* name : names) {
            const int row = RowNamed(name);
            ASSERT_GE(row, 0) << name;
            const QModelIndex index = window->OutputView()->model()->index(row, 0);
            selection.select(index, index);
        }
        window->OutputView()->selectionModel()->select(selection,
                                                       QItemSelectionModel::ClearAndSelect);
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const COutputRow& row : window->Outputs().Rows()) names.emplace_back(row.Name());
        return names;
    }
    // Answers the next Rename dialog: From and To as given (From left alone
    // when null), then OK; the From text it opened with is kept.
    void AnswerRename(const char* from, const char* to, std::shared_ptr<QString> opened) {
        // The handler runs once the Rename dialog shows modally, inside the command that opened
        // it.
        AnswerNextModal(
            [from, to, opened](QWidget* modal) {
                auto dialog = qobject_cast<CRenameDialog*>(modal);
                ASSERT_NE(dialog, nullptr);
                *opened = dialog->windowTitle() + ": " + dialog->From();
                if (from) dialog->findChild<QLineEdit*>("fromEdit")->setText(from);
                dialog->findChild<QLineEdit*>("toEdit")->setText(to);
                dialog->findChild<QPushButton*>("okButton")->click();
            },
            "renameDialog");
    }

    TempDir dir;
    std::string ini;
    CSettings settings;
    std::unique_ptr<CMainDialog> window;
};

TEST_F(RenameCommandTest, F2RenamesOneOutput) {
    Select({"file01.jpg"});
    // Recomputes which commands are enabled for the new selection before Rename's state is
    // checked.
    window->UpdateCommandStates();
    ASSERT_TRUE(window->Command(ID_RENAME)->isEnabled());
    auto opened = std::make_shared<QString>();
    AnswerRename(nullptr, "Sunset over the bay.jpg", opened);
    // F2 on the list runs Rename; the dialog is answered within this call.
    QTest::keyClick(window->OutputView(), Qt::Key_F2);

    EXPECT_EQ(*opened, "Rename: file01.jpg");
    const int row = RowNamed("Sunset over the bay.jpg");
    ASSERT_GE(row, 0);
    EXPECT_EQ(RowNamed("file01.jpg"), -1);
    // The catalogue node behind the row carries the new name too, both in its names and in its
    // first file's record.
    const CSortInfo* node = window->Outputs().GetAt(row).m_pNode;
    EXPECT_EQ(node->Names(), std::vector<std::string>{"Sunset over the bay.jpg"});
    EXPECT_EQ(node->GetAt(0)->m_strFileName, "Sunset over the bay.jpg");
    // The renamed row stays selected.
    EXPECT_TRUE(window->OutputView()->selectionModel()->isRowSelected(row));
    // A refresh lists the output under its new name.
    window->RefreshOutputList(true);
    EXPECT_GE(RowNamed("Sunset over the bay.jpg"), 0);
    EXPECT_EQ(RowNamed("file01.jpg"), -1);
}

struct PatternCase {
    const char* from;  // null: as proposed
    const char* to;
    std::vector<std::string> expected;  // the names of the three rows afterwards
    bool refused;
};

TEST_F(RenameCommandTest, SeveralOutputsGoThroughWildcardPatterns) {
    const PatternCase cases[] = {
        {nullptr, "img??.jpg", {"img01.jpg", "img02.jpg", "img10.jpg"}, false},
        {nullptr, "img*.jpg", {"img01.jpg", "img02.jpg", "img10.jpg"}, true},
        {"img0?.jpg", "pic0?.png", {"pic01.png", "pic02.png", "img10.jpg"}, false},
    };
    std::vector<const char*> selected = {"pic01.jpg", "pic02.jpg", "pic10.jpg"};
    // The From pattern each case's dialog should open with, built from the names then selected.
    const char* proposed[] = {"pic??.jpg", "img??.jpg", "img??.jpg"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const PatternCase& c = cases[i];
        SCOPED_TRACE(c.to);
        // Selects whichever names the previous case left.
        Select({selected[0], selected[1], selected[2]});
        auto opened = std::make_shared<QString>();
        auto refusal = std::make_shared<QString>();
        AnswerRename(c.from, c.to, opened);
        // The refused case also needs a handler for the warning box that follows the Rename
        // dialog.
        if (c.refused)
            AnswerNextModal(
                [refusal](QWidget* modal) {
                    auto box = qobject_cast<QMessageBox*>(modal);
                    ASSERT_NE(box, nullptr);
                    *refusal = box->text();
                    EXPECT_EQ(box->icon(), QMessageBox::Warning);
                    box->button(QMessageBox::Ok)->click();
                },
                "prompt");
        window->Command(ID_RENAME)->trigger();

        // Rename of several outputs opens in the wildcard mode, titled with string 450.
        EXPECT_EQ(*opened, QString::fromUtf8(LoadString(450)) + ": " + proposed[i]);
        // Only the refused pair shows string 451; the other cases must show no warning at all.
        EXPECT_EQ(*refusal, c.refused ? QString::fromUtf8(LoadString(451)) : QString());
        for (size_t k = 0; k < c.expected.size(); ++k) {
            EXPECT_GE(RowNamed(c.expected[k]), 0) << c.expected[k];
            // The pointers point into cases, which lives for the whole loop, so they stay valid
            // for the next case's Select.
            selected[k] = c.expected[k].c_str();
        }
        EXPECT_GE(RowNamed("photo.jpg"), 0);  // not selected: left alone
    }
}

TEST_F(RenameCommandTest, RenameFromSubjectNamesEachOutputByTheRules) {
    Select({"pic01.jpg", "pic02.jpg", "photo.jpg"});
    auto results = std::make_shared<std::vector<std::string>>();
    AnswerNextModal(
        [results](QWidget* modal) {
            auto dialog = qobject_cast<CSubjectRenameDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            for (const char* box :
                 {"squareCheck", "roundCheck", "removeNameCheck", "digitsCheck", "spacesCheck"})
                dialog->findChild<QCheckBox*>(box)->setChecked(true);
            dialog->findChild<QLineEdit*>("charsEdit")->setText("-");
            *results = dialog->Results();
            dialog->findChild<QPushButton*>("renameButton")->click();
        },
        "subjectRenameDialog");
    // F8 opens Rename from Subject; it is answered within this call.
    QTest::keyClick(window->OutputView(), Qt::Key_F8);

    const std::vector<std::string> expected = {"Beach at dawn", "Harbour lights", "Mountain lake"};
    EXPECT_EQ(*results, expected);
    for (const std::string& name : expected) EXPECT_GE(RowNamed(name), 0) << name;
    // pic10.jpg was not selected and keeps its name.
    EXPECT_GE(RowNamed("pic10.jpg"), 0);
    // The rules are kept for the next time, in the settings and the file.
    CProfileStore store;
    // The rules just used are written to the test's settings file.
    store.Load(ini);
    EXPECT_EQ(store.GetProfileString("SubjectRename", "RemoveSquareBrackets"), "1");
    EXPECT_EQ(store.GetProfileString("SubjectRename", "RemoveChars"), "-");
    // AddFilename was never ticked and must not appear in the file.
    EXPECT_FALSE(store.HasKey("SubjectRename", "AddFilename"));
    // The in-memory settings carry the rules as well.
    EXPECT_TRUE(settings.m_bRemoveTrailingDigits);
}

TEST_F(RenameCommandTest, AnOutputWithoutItsStartCannotBeRenamed) {
    Select({"lost.bin"});
    auto opened = std::make_shared<QString>();
    AnswerRename(nullptr, "found.bin", opened);
    // A dialog would be answered before the command returns.
    window->Command(ID_RENAME)->trigger();
    // Drops the handler that was not used; an empty opened then shows that no Rename dialog
    // appeared.
    CancelPendingAnswers();
    EXPECT_TRUE(opened->isEmpty());
    EXPECT_GE(RowNamed("lost.bin"), 0);
}

}  // namespace
