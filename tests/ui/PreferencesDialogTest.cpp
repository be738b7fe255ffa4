// The Preferences dialog: every check box starts as the settings say and
// gives its tick back on OK; the working folder is taken, created after the
// question, or refused with the dialog kept open; the short-names box stays
// hidden; F1 and the right click give help; the file-association boxes show
// what the desktop has and change it on OK, after the folder was accepted.

#include "ui/PreferencesDialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <QWhatsThis>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AssociationTable.h"
#include "app/DesktopPaths.h"
#include "app/FileTypeRegistration.h"
#include "app/MimeAppsEditor.h"
#include "app/Settings.h"
#include "core/StringTable.h"
#include "core/io/TempFiles.h"
#include "platform/ProfileStore.h"
#include "support/TempDir.h"
#include "ui/FolderBrowser.h"
#include "ui/support/ModalAnswer.h"
#include "ui/support/OpenedUrls.h"
#include "ui/support/QtPrinters.h"

namespace fs = std::filesystem;

namespace {

// Pairs a check box's object name with a pointer to the CSettings member it mirrors, so one loop
// can set, read and compare every flag without a line per box.
struct BoxCase {
    const char* box;
    bool CSettings::*flag;
};

// The boxes the first test walks, each tied to its own setting; a box left out of this table is
// never checked against its setting.
const BoxCase kBoxes[] = {
    {"indentCheck", &CSettings::m_bAutoIndentDetect},
    {"plainTextCheck", &CSettings::m_bMimeText},
    {"quotedPrintableCheck", &CSettings::m_bEnableQP},
    {"faceCheck", &CSettings::m_bEnableXFace},
    {"strictYencCheck", &CSettings::m_bStrictYenc},
    {"noRenameCheck", &CSettings::m_bNoAutoRename},
    {"singleDuplicatesCheck", &CSettings::m_bAutoDuplicateRemoval},
    {"multiDuplicatesCheck", &CSettings::m_bAutoMultipartDupeRemoval},
    {"extendedMatchingCheck", &CSettings::m_bExtendedMatching},
    {"sortedOrderCheck", &CSettings::m_bAssumeSortedOrder},
};

// Each test gets a fresh temporary folder and its own CSettings, so nothing a dialog creates or
// stores leaks into the next test.
class PreferencesDialogTest : public ::testing::Test {
  protected:
    // Pointing the working folder at the temporary folder means that an untouched OK meets a
    // folder that already exists, so no question comes up.
    void SetUp() override { settings.m_strWorkingDir = work.Path().string(); }
    // Drops any modal answer a test armed but never used, so that it cannot fire on a dialog
    // opened by a later test.
    void TearDown() override { CancelPendingAnswers(); }

    // open() shows the dialog window-modal and returns at once, unlike exec(), so the test can go
    // on to drive it by clicks; waiting for exposure makes the later visibility and focus checks
    // meaningful.
    std::unique_ptr<CPreferencesDialog> Open() {
        auto dialog = std::make_unique<CPreferencesDialog>(nullptr, settings);
        dialog->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }

    TempDir work;
    CSettings settings;
};

// Both passes start every box alike and click each once, so OK must give back each flag inverted;
// a box wired to the wrong member fails in one pass or the other.
TEST_F(PreferencesDialogTest, EveryBoxShowsItsSettingAndOkGivesTheTickBack) {
    for (const bool start : {false, true}) {
        SCOPED_TRACE(start ? "all on" : "all off");
        // Writes through the member pointer, so every flag in the table gets the same start value
        // before the dialog reads the settings.
        for (const BoxCase& c : kBoxes) settings.*c.flag = start;
        auto dialog = Open();
        for (const BoxCase& c : kBoxes) {
            auto box = dialog->findChild<QCheckBox*>(c.box);
            ASSERT_NE(box, nullptr) << c.box;
            EXPECT_EQ(box->isChecked(), start) << c.box;
            // Every box must carry What's This text, which the right click elsewhere shows.
            EXPECT_FALSE(box->whatsThis().isEmpty()) << c.box;
            box->click();
        }
        dialog->findChild<QPushButton*>("okButton")->click();
        ASSERT_EQ(dialog->result(), QDialog::Accepted);
        // Store writes into a copy, so the comparison sees only what the dialog gave back and not
        // the fixture's settings.
        CSettings stored = settings;
        dialog->Store(stored);
        for (const BoxCase& c : kBoxes) EXPECT_EQ(stored.*c.flag, !start) << c.box;
    }
}

// m_bForce8 is set to true, yet the box must stay hidden, disabled and unticked, and OK must not
// clear the setting through it.
TEST_F(PreferencesDialogTest, ShortNamesStayHiddenDisabledAndCleared) {
    settings.m_bForce8 = true;
    auto dialog = Open();
    auto box = dialog->findChild<QCheckBox*>("shortNamesCheck");
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isVisible());
    EXPECT_FALSE(box->isEnabled());
    EXPECT_FALSE(box->isChecked());
    // OK with the box unticked must not be read as turning the setting off.
    dialog->findChild<QPushButton*>("okButton")->click();
    CSettings stored = settings;
    dialog->Store(stored);
    EXPECT_TRUE(stored.m_bForce8);  // only the settings file changes it
}

// typed builds the text from the work folder; answers are clicked one per message box, in order;
// messages are the string-table ids whose formatted text each box must show.
struct FolderCase {
    const char* why;
    std::function<std::string(const TempDir&)> typed;
    std::vector<QMessageBox::StandardButton> answers;
    std::vector<int> messages;
    const char* kept;  // under the work folder, "" for the temporary folder; nullptr: refused
};

// OK runs the folder check: a folder that exists is taken, a missing one is created only after the
// question, and any failure shows a message and keeps the dialog open.
TEST_F(PreferencesDialogTest, TheWorkingFolderIsTakenCreatedOrRefused) {
    const FolderCase cases[] = {
        {"an existing folder",
         [](const TempDir& w) { return (w.Path() / "tmp").string(); },
         {},
         {},
         "tmp"},
        {"empty: the temporary folder", [](const TempDir&) { return std::string(); }, {}, {}, ""},
        {"missing, created after OK",
         [](const TempDir& w) { return (w.Path() / "new" / "deeper").string(); },
         {QMessageBox::Ok},
         {103},
         "new/deeper"},
        {"missing, Cancel keeps the dialog open",
         [](const TempDir& w) { return (w.Path() / "declined").string(); },
         {QMessageBox::Cancel},
         {103},
         nullptr},
        {"cannot be created",
         [](const TempDir& w) { return w.Write("blocker", "x") + "/sub"; },
         {QMessageBox::Ok, QMessageBox::Ok},
         {103, 104},
         nullptr},
        // /proc takes no new files, whoever asks.
        {"read-only",
         [](const TempDir&) { return std::string("/proc"); },
         {QMessageBox::Ok},
         {127},
         nullptr},
    };
    // Only the "an existing folder" case needs its folder to exist before OK.
    fs::create_directory(work.Path() / "tmp");
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.why);
        auto dialog = Open();
        const std::string typed = c.typed(work);
        auto edit = dialog->findChild<QLineEdit*>("workingDirEdit");
        edit->setText(QString::fromStdString(typed));
        // Shared, so the handlers, which run inside the OK click, record texts that are still
        // there after the click returns.
        auto shown = std::make_shared<std::vector<QString>>();
        // answer(i) arms a handler for the i-th message box; it stops arming once the list of
        // answers runs out. With answers {Ok, Ok}, answer(0) arms the first box, and that box's
        // handler arms the second before clicking Ok.
        std::function<void(size_t)> answer = [&, shown](size_t i) {
            if (i >= c.answers.size()) return;
            AnswerNextModal(
                [&, shown, i](QWidget* modal) {
                    auto box = qobject_cast<QMessageBox*>(modal);
                    ASSERT_NE(box, nullptr);
                    shown->push_back(box->text());
                    // Re-arms before clicking, because the click can open the next message box
                    // before it returns, and that box needs its handler already in place.
                    answer(i + 1);
                    box->button(c.answers[i])->click();
                },
                "prompt");
        };
        // Armed before OK is clicked, because the first box opens during the click.
        answer(0);
        // Every message box shows and is answered inside this call.
        dialog->findChild<QPushButton*>("okButton")->click();

        ASSERT_EQ(shown->size(), c.messages.size());
        for (size_t i = 0; i < shown->size(); ++i) {
            // Message 127 is formatted without the folder; the other ids take the typed text.
            const std::string folder = c.messages[i] == 127 ? std::string() : typed;
            EXPECT_EQ(
                (*shown)[i],
                QString::fromStdString(FormatString(c.messages[i], folder)).replace("\r\n", "\n"));
        }
        // A non-null kept means the folder must have been accepted.
        if (c.kept) {
            EXPECT_EQ(dialog->result(), QDialog::Accepted);
            const std::string expected =
                *c.kept ? (work.Path() / c.kept).string() : DefaultWorkingFolder();
            EXPECT_EQ(dialog->WorkingFolder(), expected);
            // The folder must exist afterwards, so the "new/deeper" case proves that both levels
            // were created.
            EXPECT_TRUE(fs::is_directory(expected));
            // Default-built settings, so the folder compared here can only have come from the
            // dialog.
            CSettings stored;
            dialog->Store(stored);
            EXPECT_EQ(stored.m_strWorkingDir, expected);
        } else {
            // A refusal keeps the dialog open with focus back in the folder box, ready for another
            // try.
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(dialog->focusWidget(), edit);
            // In the Cancel case this shows that declining the question creates nothing.
            EXPECT_FALSE(fs::exists(work.Path() / "declined"));
            // Closes the still-open dialog before the next case opens a new one.
            dialog->reject();
        }
        // An answer armed for a prompt that did not come must not outlive
        // the case it belongs to.
        CancelPendingAnswers();
    }
}

TEST_F(PreferencesDialogTest, AFolderWithoutWriteAccessIsRefused) {
    // Root ignores permission bits, so the refusal cannot be brought about.
    if (geteuid() == 0) GTEST_SKIP() << "root creates files in a folder without write permission";
    const fs::path folder = work.Path() / "readonly";
    fs::create_directory(folder);
    // 0555 gives read and search to everyone and write to no one.
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    auto dialog = Open();
    dialog->findChild<QLineEdit*>("workingDirEdit")->setText(QString::fromStdString(folder));
    // One message box is expected for the refusal, and it is answered with Ok.
    PressPromptButton(QMessageBox::Ok);
    dialog->findChild<QPushButton*>("okButton")->click();
    // Write permission comes back before the checks, so the temporary folder can be removed
    // afterwards.
    chmod(folder.c_str(), 0755);
    EXPECT_TRUE(dialog->isVisible());
    dialog->reject();
}

TEST_F(PreferencesDialogTest, SelectOpensTheFolderBrowserAndFillsTheBox) {
    const fs::path chosen = work.Path() / "chosen";
    fs::create_directory(chosen);
    auto dialog = Open();
    auto title = std::make_shared<QString>();
    // The browser runs modally from the Select click; the handler types the folder and clicks the
    // browser's own OK, as a user would.
    AnswerNextModal(
        [chosen, title](QWidget* modal) {
            auto browser = qobject_cast<CFolderBrowser*>(modal);
            ASSERT_NE(browser, nullptr);
            *title = browser->findChild<QLabel*>("browserTitle")->text();
            browser->findChild<QLineEdit*>("folderEdit")
                ->setText(QString::fromStdString(chosen.string()));
            browser->findChild<QPushButton*>("okButton")->click();
        },
        "folderBrowser");
    // The browser opens, is answered and closes inside this click.
    dialog->findChild<QPushButton*>("selectButton")->click();
    EXPECT_EQ(*title, "Choose Temp Folder");
    EXPECT_EQ(dialog->findChild<QLineEdit*>("workingDirEdit")->text().toStdString(),
              chosen.string());
    dialog->reject();
}

TEST_F(PreferencesDialogTest, F1OpensTheSectionAndARightClickTheBoxesNote) {
    COpenedUrls opened;
    auto dialog = Open();
    // F1 goes to the active window, so the dialog has to be active before the key is sent.
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    QTest::keyClick(dialog.get(), Qt::Key_F1);
    // F1 must ask for the preferences section of the help pages.
    EXPECT_EQ(opened.LastPage(), "preferences.html#preferences");
    // The title-bar help button is also required.
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowContextHelpButtonHint);

    auto box = dialog->findChild<QCheckBox*>("strictYencCheck");
    // The signal is emitted directly instead of through a mouse press.
    emit box->customContextMenuRequested(QPoint(4, 4));
    // The note is a popup of Qt's own: a visible top-level window with the
    // box's text.
    bool shown = false;
    // Qt's What's This popup has no public type, so it is found among the top-level windows by its
    // class name.
    for (QWidget* widget : QApplication::topLevelWidgets())
        shown = shown || (widget->isVisible() && widget->inherits("QWhatsThat"));
    EXPECT_TRUE(shown);
    // Hides the popup so that it does not stay open into the next test.
    QWhatsThis::hideText();
    dialog->reject();
}

// The association boxes read and write the desktop's files under folders of
// the test's own, set for the process while the test runs.
class AssociationBoxesTest : public PreferencesDialogTest {
  protected:
    // Both XDG variables point into xdg for the duration of the test; their old values go into
    // saved so that TearDown can put them back.
    void SetUp() override {
        PreferencesDialogTest::SetUp();
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
            saved.emplace_back(name, std::getenv(name) ? std::getenv(name) : "");
            ::setenv(name, (xdg.Path() / name).c_str(), 1);
        }
        // LocateDesktopPaths reads the variables just set, so it has to run after the loop; the
        // dereference assumes that it found the paths.
        paths = *LocateDesktopPaths();
        // An empty settings file, which the dialog writes association preferences into on OK.
        settingsPath = xdg.Write("settings/QDXWin.ini", "");
    }
    void TearDown() override {
        // The environment is restored before the base fixture's clean-up.
        for (const auto& [name, value] : saved) ::setenv(name.c_str(), value.c_str(), 1);
        PreferencesDialogTest::TearDown();
    }

    // Unlike Open, this passes a settings file, which the association boxes need in order to keep
    // the replaced handlers.
    std::unique_ptr<CPreferencesDialog> OpenWithFile() {
        auto dialog =
            std::make_unique<CPreferencesDialog>(nullptr, settings, CSettingsFile(settingsPath));
        dialog->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }
    // Loads the list file again on each call and returns the default handler for the MIME type at
    // that index of kAssociatedExtensions, or nullopt when none is set.
    std::optional<std::string> DefaultOf(std::size_t index) const {
        CMimeAppsEditor list;
        EXPECT_EQ(list.Load(paths.MimeAppsList()), 0);
        return list.Default(kAssociatedExtensions[index].pszMimeType);
    }
    static QCheckBox* Box(QWidget* dialog, const char* name) {
        return dialog->findChild<QCheckBox*>(name);
    }

    TempDir xdg;
    std::vector<std::pair<std::string, std::string>> saved;
    CDesktopPaths paths;
    std::string settingsPath;
};

// The test needs the registration to report 1 before the boxes can show anything.
TEST_F(AssociationBoxesTest, TheBoxesShowTheDesktopsStateAndOkChangesIt) {
    ASSERT_EQ(RegisterFileType(paths, "/usr/bin/qdx32win", ""), 1);
    // The uue type's default is this program, while b64's belongs to another application.
    xdg.Write("XDG_CONFIG_HOME/mimeapps.list",
              "[Default Applications]\napplication/x-qdxwin-uue=qdxwin.desktop\n"
              "application/x-qdxwin-b64=other.desktop\n");
    auto dialog = OpenWithFile();
    auto group = dialog->findChild<QGroupBox*>("associationGroup");
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->isEnabled());
    // The boxes in the dialog's order, with their labels and ticks.
    const QList<QCheckBox*> boxes = group->findChildren<QCheckBox*>();
    QStringList labels;
    // A "+" marks a ticked box, so one list checks order, labels and ticks together: only .UUE
    // starts ticked, the one type whose default is this program's entry.
    for (QCheckBox* box : boxes) labels << box->text() + (box->isChecked() ? "+" : "");
    EXPECT_EQ(labels,
              QStringList({".UU&E+", ".&UU", ".&XXE", ".&B64", ".&MM", ".&HQX", ".&NTX", ".MIM"}));
    for (QCheckBox* box : boxes) EXPECT_FALSE(box->whatsThis().isEmpty());

    // Clearing .UUE removes its default, and ticking .B64 takes it over from other.desktop.
    Box(dialog.get(), "assocUUECheck")->click();
    Box(dialog.get(), "assocB64Check")->click();
    dialog->findChild<QPushButton*>("okButton")->click();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    // The indexes count in kAssociatedExtensions, not in the dialog's order of boxes.
    EXPECT_EQ(DefaultOf(0), std::nullopt);
    EXPECT_EQ(DefaultOf(4), "qdxwin.desktop");
    EXPECT_EQ(DefaultOf(3), std::nullopt);  // .MM, next to it in the table
    CSettings stored;
    dialog->Store(stored);
    // The handler that was replaced is kept at index 4 in the settings and under Pref5 in the
    // file, so the key's number is one above the index.
    EXPECT_EQ(stored.m_strAssociationPref[4], "other.desktop");
    CProfileStore file;
    ASSERT_TRUE(file.Load(settingsPath));
    EXPECT_EQ(file.GetProfileString("Association", "Pref5"), "other.desktop");

    // Open again: the boxes say what the desktop has now; clearing .B64
    // gives it back.
    settings = stored;
    auto again = OpenWithFile();
    EXPECT_FALSE(Box(again.get(), "assocUUECheck")->isChecked());
    ASSERT_TRUE(Box(again.get(), "assocB64Check")->isChecked());
    Box(again.get(), "assocB64Check")->click();
    again->findChild<QPushButton*>("okButton")->click();
    // Unticking hands the default back to the remembered handler, and the stored preference is
    // then cleared.
    EXPECT_EQ(DefaultOf(4), "other.desktop");
    again->Store(stored);
    EXPECT_EQ(stored.m_strAssociationPref[4], "");
}

TEST_F(AssociationBoxesTest, NothingChangesWithoutAnAcceptedOk) {
    ASSERT_EQ(RegisterFileType(paths, "/usr/bin/qdx32win", ""), 1);
    // The list file as registration left it; neither dialog below may change it.
    const std::string before = ReadWholeFile(paths.MimeAppsList());
    {
        auto dialog = OpenWithFile();
        Box(dialog.get(), "assocMMCheck")->click();
        // Cancel must discard the change to .MM.
        dialog->findChild<QPushButton*>("cancelButton")->click();
    }
    {
        // A refused working folder keeps the dialog open and the desktop
        // as it was.
        auto dialog = OpenWithFile();
        Box(dialog.get(), "assocMMCheck")->click();
        // /proc is refused, so the OK below fails at the folder check, before the associations are
        // written.
        dialog->findChild<QLineEdit*>("workingDirEdit")->setText("/proc");
        PressPromptButton(QMessageBox::Ok);
        dialog->findChild<QPushButton*>("okButton")->click();
        EXPECT_TRUE(dialog->isVisible());
        dialog->reject();
    }
    // The file is compared byte for byte with the copy taken before.
    EXPECT_EQ(ReadWholeFile(paths.MimeAppsList()), before);
}

// Without registration the group and its boxes are disabled, and OK writes no list file at all.
TEST_F(AssociationBoxesTest, AnUnregisteredProgramCannotBeAssociated) {
    auto dialog = OpenWithFile();
    auto group = dialog->findChild<QGroupBox*>("associationGroup");
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(group->isEnabled());
    EXPECT_FALSE(Box(dialog.get(), "assocNTXCheck")->isEnabled());
    dialog->findChild<QPushButton*>("okButton")->click();
    EXPECT_FALSE(std::filesystem::exists(paths.MimeAppsList()));
}

TEST_F(AssociationBoxesTest, AFailedWriteIsWarnedAboutAndTheDialogCloses) {
    ASSERT_EQ(RegisterFileType(paths, "/usr/bin/qdx32win", ""), 1);
    auto dialog = OpenWithFile();
    // The configuration becomes a file between opening and OK.
    std::filesystem::remove_all(paths.strConfigHome);
    xdg.Write("XDG_CONFIG_HOME", "not a folder");
    Box(dialog.get(), "assocNTXCheck")->click();
    auto shown = std::make_shared<std::vector<QString>>();
    // One handler is armed for each expected warning.
    for (int i = 0; i < 2; ++i) {
        AnswerNextModal(
            [shown](QWidget* modal) {
                auto box = qobject_cast<QMessageBox*>(modal);
                ASSERT_NE(box, nullptr);
                shown->push_back(box->text());
                box->button(QMessageBox::Ok)->click();
            },
            "prompt");
    }
    // .UUE (ticked at registration) cleared, .NTX ticked: two warnings, in
    // table order, and the dialog still closes.
    Box(dialog.get(), "assocUUECheck")->click();
    dialog->findChild<QPushButton*>("okButton")->click();
    // Failed writes are only warned about; OK still accepts.
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    const QString where = QString::fromStdString(paths.MimeAppsList());
    EXPECT_EQ(
        *shown,
        std::vector<QString>(
            {"Error writing the file association of .UUE in " + where + ".\nNot a directory",
             "Error writing the file association of .NTX in " + where + ".\nNot a directory"}));
}

}  // namespace
