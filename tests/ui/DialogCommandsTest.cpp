// The main window's dialog and help commands: their menus and keys, the help
// pages each opens, and preferences that reach the engine once confirmed.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "core/catalogue/Catalogue.h"
#include "support/TempDir.h"
#include "ui/AboutDialog.h"
#include "ui/AdvancedPreferencesDialog.h"
#include "ui/MainDialog.h"
#include "ui/PreferencesDialog.h"
#include "ui/support/ModalAnswer.h"
#include "ui/support/OpenedUrls.h"
#include "ui/support/QtPrinters.h"

namespace {

const QString kMailbox = QDX_FIXTURES_DIR "/purge/outputs-in-every-state.mbox";

// Each test gets a main window over a settings file in a fresh temporary folder. The window is
// declared last so it is destroyed before settings and dir; the preferences test shows it writes
// back into settings, so it must not outlive that object.
class DialogCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window = std::make_unique<CMainDialog>(settings,
                                               CSettingsFile((dir.Path() / "QDXWin.ini").string()));
        window->show();
        window->activateWindow();
        // Waiting until the window is active lets the key clicks in the help test reach its
        // shortcuts.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // Runs even after a failed test, so an answer queued with AnswerNextModal that no dialog took
    // does not spill into the next test.
    void TearDown() override { CancelPendingAnswers(); }

    QMenu* Menu(const char* name) const { return window->findChild<QMenu*>(name); }

    TempDir dir;
    CSettings settings;
    std::unique_ptr<CMainDialog> window;
};

TEST_F(DialogCommandsTest, MenusHoldTheCommandsWithTheirKeys) {
    const struct {
        int id;
        const char* menu;  // nullptr: a key without menu item
        const char* key;
    } commands[] = {
        {ID_RENAME, "editMenu", "F2"},        {ID_RENAME_FROM_SUBJECT, "editMenu", "F8"},
        {ID_PREFERENCES, "optionsMenu", ""},  {ID_ADVANCED_PREFERENCES, "optionsMenu", ""},
        {ID_HELP_CONTENTS, "helpMenu", "F1"}, {ID_HELP_SEARCH, "helpMenu", ""},
        {ID_HELP_USING, "helpMenu", ""},      {ID_APP_ABOUT, "helpMenu", ""},
        {ID_LIST_DUMP, nullptr, "Shift+F12"}, {ID_CONTEXT_HELP, nullptr, "Shift+F1"},
    };
    // An empty key string gives an empty QKeySequence, so those commands must have no shortcut. A
    // command with no menu must sit in none of the menu bar's menus, and findChildren searches
    // nested menus too.
    for (const auto& c : commands) {
        QAction* action = window->Command(c.id);
        ASSERT_NE(action, nullptr) << c.id;
        EXPECT_EQ(action->shortcut(), QKeySequence(c.key)) << c.id;
        if (c.menu) {
            ASSERT_NE(Menu(c.menu), nullptr) << c.menu;
            EXPECT_TRUE(Menu(c.menu)->actions().contains(action)) << c.id;
        } else {
            for (QMenu* menu : window->menuBar()->findChildren<QMenu*>())
                EXPECT_FALSE(menu->actions().contains(action)) << c.id;
        }
    }
    // Options comes before Help in the menu bar.
    const QList<QAction*> bar = window->menuBar()->actions();
    EXPECT_LT(bar.indexOf(Menu("optionsMenu")->menuAction()),
              bar.indexOf(Menu("helpMenu")->menuAction()));
}

TEST_F(DialogCommandsTest, RenameNeedsASelectedOutputAndNothingNeedsIdleness) {
    // Opening the mailbox selects no output, so both rename commands start disabled.
    window->OpenPaths({kMailbox});
    window->UpdateCommandStates();
    EXPECT_FALSE(window->Command(ID_RENAME)->isEnabled());
    EXPECT_FALSE(window->Command(ID_RENAME_FROM_SUBJECT)->isEnabled());
    // UpdateCommandStates is not called again here, so changing the selection must update the
    // commands on its own.
    window->OutputView()->selectionModel()->select(window->OutputView()->model()->index(0, 0),
                                                   QItemSelectionModel::ClearAndSelect);
    EXPECT_TRUE(window->Command(ID_RENAME)->isEnabled());
    EXPECT_TRUE(window->Command(ID_RENAME_FROM_SUBJECT)->isEnabled());
    // While busy, the rename and dialog commands turn off, but the list dump and every help
    // command stay available.
    window->SetBusy(true);
    for (int id :
         {ID_RENAME, ID_RENAME_FROM_SUBJECT, ID_PREFERENCES, ID_ADVANCED_PREFERENCES, ID_APP_ABOUT})
        EXPECT_FALSE(window->Command(id)->isEnabled()) << id;
    for (int id : {ID_LIST_DUMP, ID_HELP_CONTENTS, ID_HELP_SEARCH, ID_HELP_USING, ID_CONTEXT_HELP})
        EXPECT_TRUE(window->Command(id)->isEnabled()) << id;
    window->SetBusy(false);
}

TEST_F(DialogCommandsTest, HelpCommandsOpenTheirPages) {
    // opened collects the URLs the window asks to open while it exists; LastPage gives the page
    // file with any anchor.
    COpenedUrls opened;
    const struct {
        std::function<void()> press;
        const char* page;
    } cases[] = {
        {[this] { QTest::keyClick(window.get(), Qt::Key_F1); }, "index.html"},
        {[this] { QTest::keyClick(window.get(), Qt::Key_F1, Qt::ShiftModifier); },
         "main-window.html#main-window"},
        {[this] { window->Command(ID_HELP_SEARCH)->trigger(); }, "search.html"},
        {[this] { window->Command(ID_HELP_USING)->trigger(); }, "using-help.html"},
    };
    // F1 opens the contents and Shift+F1 the main window's own page with its anchor. Each URL must
    // be a local file, and the final count of four shows each press opened exactly one.
    for (const auto& c : cases) {
        c.press();
        EXPECT_EQ(opened.LastPage(), c.page);
        EXPECT_TRUE(opened.Urls().back().isLocalFile());
    }
    EXPECT_EQ(opened.Urls().size(), 4);
}

TEST_F(DialogCommandsTest, ConfirmedPreferencesReachTheEngine) {
    ASSERT_TRUE(window->Catalogue().Settings().m_bEnableQP);
    // The answer is queued before the trigger because the dialog runs modally and the trigger
    // returns only once it is closed; the callback edits the boxes and then presses OK.
    AnswerNextModal(
        [](QWidget* modal) {
            modal->findChild<QCheckBox*>("quotedPrintableCheck")->setChecked(false);
            modal->findChild<QCheckBox*>("noRenameCheck")->setChecked(true);
            modal->findChild<QPushButton*>("okButton")->click();
        },
        "preferencesDialog");
    window->Command(ID_PREFERENCES)->trigger();
    // OK must update both the window's settings object and the settings the catalogue reads.
    EXPECT_FALSE(settings.m_bEnableQP);
    EXPECT_TRUE(settings.m_bNoAutoRename);
    EXPECT_FALSE(window->Catalogue().Settings().m_bEnableQP);
    EXPECT_TRUE(window->Catalogue().Settings().m_bNoAutoRename);

    AnswerNextModal(
        [](QWidget* modal) {
            modal->findChild<QCheckBox*>("monitorCheck")->setChecked(true);
            modal->findChild<QPushButton*>("okButton")->click();
        },
        "advancedPreferencesDialog");
    window->Command(ID_ADVANCED_PREFERENCES)->trigger();
    EXPECT_TRUE(settings.m_bAutoMonitor);
    // A file opened now is watched at once.
    window->OpenPaths({kMailbox});
    ASSERT_EQ(window->Inputs().GetSize(), 1);
    EXPECT_TRUE(window->Inputs().GetAt(0).IsMonitored());

    // Cancel changes nothing.
    AnswerNextModal(
        [](QWidget* modal) {
            modal->findChild<QCheckBox*>("monitorCheck")->setChecked(false);
            modal->findChild<QPushButton*>("cancelButton")->click();
        },
        "advancedPreferencesDialog");
    window->Command(ID_ADVANCED_PREFERENCES)->trigger();
    // The box was unticked before Cancel, so a value still true shows the edits were discarded.
    EXPECT_TRUE(settings.m_bAutoMonitor);
}

TEST_F(DialogCommandsTest, AboutOpensTheAboutBox) {
    // Shared, so the copy captured by the callback and the test see the same string after the
    // dialog has closed.
    auto shown = std::make_shared<QString>();
    AnswerNextModal(
        [shown](QWidget* modal) {
            *shown = modal->windowTitle();
            modal->findChild<QPushButton*>("okButton")->click();
        },
        "aboutDialog");
    window->Command(ID_APP_ABOUT)->trigger();
    // The title is read inside the callback because the dialog no longer exists once the trigger
    // returns.
    EXPECT_EQ(*shown, "About QDX32Win");
}

}  // namespace
