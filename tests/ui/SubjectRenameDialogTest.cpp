// The Rename from Subject dialog: every rule's control changes the names of
// the list at once, the rules start as the settings hold them, Rename keeps
// them in the file and Cancel does not, and the window's rectangle is kept
// either way.

#include "ui/SubjectRenameDialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <string>
#include <vector>

#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "platform/ProfileStore.h"
#include "support/TempDir.h"
#include "ui/support/OpenedUrls.h"

namespace {

// One rule under test: the object name of its control, the text typed when that control is an
// edit, and the expected result before and after.
struct RuleCase {
    const char* control;  // a check box, or an edit with the text below
    const char* text;     // for an edit
    const char* subject;
    const char* name;
    const char* before;  // the result with no rule
    const char* after;   // with the rule
};

class SubjectRenameDialogTest : public ::testing::Test {
  protected:
    // The settings file starts with an empty SubjectRename section, so any key HasKey finds was
    // written by a dialog.
    void SetUp() override { ini = dir.Write("QDXWin.ini", "[SubjectRename]\n"); }
    // The file is reloaded on every call, so each check sees what the dialog has written to disk,
    // not what is held in memory.
    CProfileStore Stored() const {
        CProfileStore store;
        store.Load(ini);
        return store;
    }
    TempDir dir;
    std::string ini;
    CSettings settings;
};

TEST_F(SubjectRenameDialogTest, EveryRuleChangesTheResultColumnAtOnce) {
    // The "before" column is not always the subject: "<tag> dawn.jpg" already gives "tag dawn.jpg"
    // with no rule, and the rule then gives "dawn.jpg".
    const RuleCase cases[] = {
        {"angleCheck", nullptr, "<tag> dawn.jpg", "x", "tag dawn.jpg", "dawn.jpg"},
        {"squareCheck", nullptr, "[tag] dawn.jpg", "x", "[tag] dawn.jpg", "dawn.jpg"},
        {"curlyCheck", nullptr, "{tag} dawn.jpg", "x", "{tag} dawn.jpg", "dawn.jpg"},
        {"roundCheck", nullptr, "dawn (1/2).jpg", "x", "dawn (12).jpg", "dawn .jpg"},
        {"spacesCheck", nullptr, "dawn   at  sea", "x", "dawn   at  sea", "dawn at sea"},
        {"removeNameCheck", nullptr, "dawn pic01.jpg", "pic01.jpg", "dawn pic01.jpg", "dawn"},
        {"digitsCheck", nullptr, "dawn 245 KB", "x", "dawn 245 KB", "dawn"},
        {"appendNameCheck", nullptr, "dawn", "pic01.jpg", "dawn", "dawn_pic01.jpg"},
        {"rangeEdit", "6-", "Fwd: dawn", "x", "Fwd dawn", "dawn"},
        {"charsEdit", "_~", "da_wn~", "x", "da_wn~", "dawn"},
        {"patternEdit", "part # of #", "dawn part 2 of 3", "x", "dawn part 2 of 3", "dawn"},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.control);
        // A fresh dialog per case keeps a rule switched on in an earlier case from changing this
        // one; the second output has an empty subject and so an empty result.
        CSubjectRenameDialog dialog(nullptr, {{c.name, c.subject}, {"other.bin", ""}}, settings,
                                    CSettingsFile(ini), {});
        // An output without a subject keeps its name: no result.
        EXPECT_EQ(dialog.Results(), (std::vector<std::string>{c.before, ""}));
        // Results are read right after the edit or click, with no button pressed, which is what
        // "at once" means here.
        if (c.text)
            dialog.findChild<QLineEdit*>(c.control)->setText(c.text);
        else
            dialog.findChild<QCheckBox*>(c.control)->click();
        EXPECT_EQ(dialog.Results().front(), c.after);
        // Column 0 holds the output name, column 1 the subject and column 2 the result the rules
        // give.
        auto list = dialog.findChild<QTreeWidget*>("resultList");
        EXPECT_EQ(list->topLevelItem(0)->text(0), c.name);
        EXPECT_EQ(list->topLevelItem(0)->text(1), c.subject);
        EXPECT_EQ(list->topLevelItem(0)->text(2), c.after);
    }
}

TEST_F(SubjectRenameDialogTest, RulesStartFromTheSettingsRenameKeepsThemCancelDoesNot) {
    // The square-parens flag starts "roundCheck" checked and "squareCheck" unchecked, as the
    // checks below expect.
    settings.m_bRemoveSquareParens = true;
    settings.m_strRemovePattern = "#/#";
    {
        CSubjectRenameDialog dialog(nullptr, {{"x.jpg", "dawn (1/2)"}}, settings,
                                    CSettingsFile(ini), {});
        EXPECT_TRUE(dialog.findChild<QCheckBox*>("roundCheck")->isChecked());
        EXPECT_FALSE(dialog.findChild<QCheckBox*>("squareCheck")->isChecked());
        EXPECT_EQ(dialog.findChild<QLineEdit*>("patternEdit")->text(), "#/#");
        // Digits is switched on and then cancelled; afterwards neither the file nor the settings
        // may show it.
        dialog.findChild<QCheckBox*>("digitsCheck")->click();
        dialog.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        dialog.findChild<QPushButton*>("cancelButton")->click();
    }
    EXPECT_FALSE(Stored().HasKey("SubjectRename", "RemoveTrailingDigits"));
    EXPECT_FALSE(settings.m_bRemoveTrailingDigits);
    // The window rectangle is written even on Cancel.
    EXPECT_TRUE(Stored().HasKey("SubjectRename", "Coordinates"));

    CSubjectRenameDialog dialog(nullptr, {{"x.jpg", "dawn (1/2)"}}, settings, CSettingsFile(ini),
                                {});
    dialog.findChild<QCheckBox*>("digitsCheck")->click();
    // Clearing the pattern removes its key from the file and empties the setting, rather than
    // storing an empty value.
    dialog.findChild<QLineEdit*>("patternEdit")->clear();
    dialog.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.findChild<QPushButton*>("renameButton")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const CProfileStore stored = Stored();
    EXPECT_EQ(stored.GetProfileString("SubjectRename", "RemoveTrailingDigits"), "1");
    // The square-parens rule was not touched in this dialog and is still written as "1" on Rename.
    EXPECT_EQ(stored.GetProfileString("SubjectRename", "RemoveSquareParens"), "1");
    EXPECT_FALSE(stored.HasKey("SubjectRename", "RemovePattern"));
    EXPECT_TRUE(settings.m_bRemoveTrailingDigits);
    EXPECT_TRUE(settings.m_strRemovePattern.empty());
}

TEST_F(SubjectRenameDialogTest, TheWindowComesBackWhereItWasUnlessThatIsOffTheScreens) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QRect kept;
    {
        CSubjectRenameDialog dialog(nullptr, {{"x.jpg", "dawn"}}, settings, CSettingsFile(ini), {});
        dialog.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // Moving by 40 and 50 and growing by 60 and 30 makes the kept rectangle differ from
        // whatever the dialog opens with.
        dialog.setGeometry(screen.left() + 40, screen.top() + 50, dialog.width() + 60,
                           dialog.height() + 30);
        kept = dialog.geometry();
        dialog.reject();
    }
    // The stored form is "left,top,left+width,top+height"; a rectangle at 40,50 sized 500 by 300
    // gives "40,50,540,350".
    EXPECT_EQ(settings.m_strSubjectRenameCoordinates,
              std::to_string(kept.left()) + "," + std::to_string(kept.top()) + "," +
                  std::to_string(kept.left() + kept.width()) + "," +
                  std::to_string(kept.top() + kept.height()));
    EXPECT_EQ(Stored().GetProfileString("SubjectRename", "Coordinates"),
              settings.m_strSubjectRenameCoordinates);
    {
        CSubjectRenameDialog dialog(nullptr, {{"x.jpg", "dawn"}}, settings, CSettingsFile(ini), {});
        dialog.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // A second dialog opens at exactly the kept rectangle.
        EXPECT_EQ(dialog.geometry(), kept);
        dialog.reject();
    }
    // A rectangle far off every screen must not be used: the dialog opens somewhere that overlaps
    // the primary screen.
    settings.m_strSubjectRenameCoordinates = "-9000,-9000,-8500,-8600";
    CSubjectRenameDialog dialog(nullptr, {{"x.jpg", "dawn"}}, settings, CSettingsFile(ini), {});
    dialog.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_TRUE(screen.intersects(dialog.geometry()));
    EXPECT_NE(dialog.geometry().topLeft(), QPoint(-9000, -9000));
    dialog.reject();
}

TEST_F(SubjectRenameDialogTest, F1OpensItsHelpSection) {
    COpenedUrls opened;
    CSubjectRenameDialog dialog(nullptr, {{"x.jpg", "dawn"}}, settings, CSettingsFile(ini), {});
    dialog.open();
    // The window must be active so that the F1 key press is delivered as a user's would be.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClick(&dialog, Qt::Key_F1);
    // Only the page's file name and anchor are compared, so the folder the help pages are opened
    // from does not matter.
    EXPECT_EQ(opened.LastPage(), "rename.html#rename-from-subject");
    dialog.reject();
}

}  // namespace
