/*
 * Drives the extract-folder dialog through Qt as a user would, then checks what it leaves behind.
 * A fixture opens each dialog window-modal against its own settings file and settings object.
 * Tests type into the destination combo, press Extract, and answer the message-box prompts through
 * AnswerPrompts. AnswerPrompts chains AnswerNextModal callbacks and records each prompt's text in
 * a shared log. The checks cover the returned choice, the recent-folder list in memory and in the
 * ini file, the folders made on disk, and which controls are enabled. They also cover layout, the
 * saved window rectangle, and the old-style variant that embeds a QFileDialog. Answers must be
 * armed before the action that raises a prompt, and TearDown cancels any left unused.
 */
#include "ui/ExtractDialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/RecentFolders.h"
#include "core/StringTable.h"
#include "platform/ProfileStore.h"
#include "support/TempDir.h"
#include "ui/OldExtractDialog.h"
#include "ui/support/ModalAnswer.h"
#include "ui/support/QtPrinters.h"

namespace fs = std::filesystem;

namespace {

// The texts of the prompts seen, in order. Shared with the answering
// timers, so a timer that outlives its test never writes into a dead test.
using PromptLog = std::shared_ptr<std::vector<QString>>;

// Answers the next prompts with the buttons in turn, recording their texts;
// each answer is armed only once the prompt before it has been answered.
void AnswerPrompts(std::vector<QMessageBox::StandardButton> buttons, PromptLog log,
                   int timeoutMs = 5000) {
    // An empty list ends the chain, so no answer is armed after the last button.
    if (buttons.empty()) return;
    // The rest of the list is armed inside the callback and before the click. A second prompt that
    // the click itself opens therefore already has its answer waiting, as in the case where
    // creating the folder fails.
    AnswerNextModal(
        [buttons, log, timeoutMs](QWidget* widget) {
            // A window that is not a QMessageBox logs an empty text and is closed instead of
            // clicked, so the test sees the mismatch in the log.
            auto box = qobject_cast<QMessageBox*>(widget);
            log->push_back(box ? box->text() : QString());
            // All buttons but the first: with {Ok, Ok} the next prompt is armed with {Ok}.
            std::vector<QMessageBox::StandardButton> rest(buttons.begin() + 1, buttons.end());
            AnswerPrompts(rest, log, timeoutMs);
            // If the box lacks the wanted button, closing it still lets the dialog go on rather
            // than hang.
            if (box && box->button(buttons.front()))
                box->button(buttons.front())->click();
            else
                widget->close();
        },
        "prompt", timeoutMs);
}

// The message as a prompt shows it.
QString Message(int id, const std::string& folder = {}) {
    // The formatted string may carry "\r\n" pairs while the prompt texts compared against it break
    // lines with "\n", so each pair is folded before comparison.
    return QString::fromStdString(FormatString(id, folder)).replace("\r\n", "\n");
}

// Waits (handling events) until done() holds, at most timeoutMs.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000) {
    // Polls every 10 ms, so the default 5000 allows at most 500 waits. The check after the loop
    // still counts a condition that became true during the last wait.
    for (int waited = 0; waited < timeoutMs; waited += 10) {
        if (done()) return true;
        QTest::qWait(10);
    }
    return done();
}

// Null when no child of that type and name exists; findChild searches all descendants, not only
// direct children.
template <typename T>
T* Child(QWidget& parent, const char* name) {
    return parent.findChild<T*>(name);
}

// Each test gets a fresh config folder whose ini holds only Overwrite=0, a fresh work folder, and
// default settings, so no recent folders exist unless a test sets them.
class ExtractDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Overwrite=0 is seeded so a test can check that the dialog never writes its own
        // Preferences values.
        m_strIni = m_config.Write("qdx.ini", "[Preferences]\nOverwrite=0\n");
        m_file = CSettingsFile(m_strIni);
    }
    void TearDown() override {
        // Answers armed for a prompt that never came must not answer the
        // next test's prompts.
        CancelPendingAnswers();
    }

    // A fresh store loads the file on every call, so the value is what the dialog has written to
    // disk, not anything held in memory.
    std::string IniValue(const char* section, const std::string& key) const {
        CProfileStore store;
        store.Load(m_strIni);
        return store.GetProfileString(section, key);
    }
    bool IniHas(const char* section, const std::string& key) const {
        CProfileStore store;
        store.Load(m_strIni);
        return store.HasKey(section, key);
    }

    // A dialog opened (window-modal, not exec'd) for the test to drive.
    template <typename Dialog = CExtractDialog>
    std::unique_ptr<Dialog> Open(const CExtractChoice& initial, int rowMode = 0, bool raw = false) {
        // The dialog gets the fixture's settings and file, so whatever it saves lands where the
        // tests look. open() rather than exec() returns at once and lets the test drive the
        // widgets.
        auto dialog = std::make_unique<Dialog>(nullptr, m_settings, m_file, raw, rowMode, initial);
        dialog->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }
    // Only the destination is set; every other field keeps the CExtractChoice default.
    CExtractChoice At(const fs::path& folder) const {
        CExtractChoice choice;
        choice.strDestination = folder.string();
        return choice;
    }
    // Types text into the folder box and presses Extract.
    static void Extract(QDialog& dialog, const QString& text) {
        // setEditText puts the text in the editable line without choosing a list item, as typing
        // would.
        Child<QComboBox>(dialog, "destinationCombo")->setEditText(text);
        Child<QPushButton>(dialog, "extractButton")->click();
    }

    TempDir m_config;  // holds the settings file
    TempDir m_work;    // the folders extracted into
    std::string m_strIni;
    CSettingsFile m_file;
    CSettings m_settings;
};

// The typed text has a leading space and a trailing "/ ", yet the stored destination equals the
// bare path, so the dialog trims both. One Ok creates both missing levels. The new folder then
// goes to index 0 and Dir1, pushing "/older/choice" to index 1 and Dir2.
TEST_F(ExtractDialogTest, NewFolderTwoLevelsDeepIsCreatedOnConfirmationAndRemembered) {
    m_settings.m_strDir[0] = "/older/choice";
    auto dialog = Open(At(m_work.Path()));
    const fs::path folder = m_work.Path() / "level one" / "level2";
    auto log = std::make_shared<std::vector<QString>>();
    // Armed before Extract because the click does not return until its prompts are answered; the
    // checks right after it rely on that.
    AnswerPrompts({QMessageBox::Ok}, log);
    Extract(*dialog, " " + QString::fromStdString(folder.string()) + "/ ");

    ASSERT_EQ(log->size(), 1u);
    EXPECT_EQ(log->front(), Message(103, folder.string()));
    EXPECT_TRUE(log->front().contains("Verify creation of the new directory:\n "));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->Choice().strDestination, folder.string());
    auto combo = Child<QComboBox>(*dialog, "destinationCombo");
    EXPECT_EQ(combo->itemText(0).toStdString(), folder.string());
    EXPECT_EQ(m_settings.m_strDir[0], folder.string());
    EXPECT_EQ(m_settings.m_strDir[1], "/older/choice");
    EXPECT_EQ(IniValue("Recent Dir List", "Dir1"), folder.string());
    EXPECT_EQ(IniValue("Recent Dir List", "Dir2"), "/older/choice");
}

// A refused destination: how to make it, how to answer, which prompts must appear, and what must
// not be created.
struct RefusalCase {
    const char* name;
    // Makes what the case needs under the work folder; returns the text typed.
    std::function<std::string(const TempDir&)> prepare;
    std::vector<QMessageBox::StandardButton> answers;
    // The bool says whether the typed text is formatted into the message; when false, an empty
    // folder is used.
    std::vector<std::pair<int, bool>> messages;  // id, with the folder in it
    // An empty string means there is nothing to check on disk.
    const char* mustNotExist;                    // under the work folder; may be empty
};

// Every case must leave the dialog open, no recent folder in memory or in the ini, and no folder
// made. "blocker" is a regular file, so after the first Ok making blocker/sub fails and a second
// prompt follows.
TEST_F(ExtractDialogTest, RefusedFoldersKeepTheDialogOpenAndChangeNothing) {
    const RefusalCase cases[] = {
        {"creation cancelled",
         [](const TempDir& work) { return (work.Path() / "new" / "deeper").string(); },
         {QMessageBox::Cancel},
         {{103, true}},
         "new"},
        {"a file where the folder should be",
         [](const TempDir& work) { return work.Write("plain.txt", "x"); },
         {QMessageBox::Ok},
         {{126, false}},
         ""},
        {"creation fails under a file",
         [](const TempDir& work) { return work.Write("blocker", "x") + "/sub"; },
         {QMessageBox::Ok, QMessageBox::Ok},
         {{103, true}, {104, true}},
         "blocker/sub"},
        // /proc takes no new files, whoever asks.
        {"a folder nobody can write",
         [](const TempDir&) { return std::string("/proc"); },
         {QMessageBox::Ok},
         {{127, false}},
         ""},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog per case, but the same work folder, so files from earlier cases remain;
        // each case uses its own names.
        auto dialog = Open(At(m_work.Path()));
        const std::string typed = c.prepare(m_work);
        auto log = std::make_shared<std::vector<QString>>();
        AnswerPrompts(c.answers, log);
        Extract(*dialog, QString::fromStdString(typed));

        ASSERT_EQ(log->size(), c.messages.size());
        for (std::size_t i = 0; i < c.messages.size(); ++i)
            EXPECT_EQ((*log)[i],
                      Message(c.messages[i].first, c.messages[i].second ? typed : std::string()));
        EXPECT_TRUE(dialog->isVisible());
        // The fixture starts with no recent folders, so a refusal that recorded one would show
        // here.
        EXPECT_TRUE(m_settings.m_strDir[0].empty());
        EXPECT_FALSE(IniHas("Recent Dir List", "Dir1"));
        if (*c.mustNotExist) {
            EXPECT_FALSE(fs::exists(m_work.Path() / c.mustNotExist));
        }
        // Closing the dialog before the next case keeps its prompts from reaching a stale window.
        dialog->reject();
    }
}

TEST_F(ExtractDialogTest, ReadOnlyFolderIsRefused) {
    // Root ignores permission bits and could write into the folder, which would make the refusal
    // untestable.
    if (geteuid() == 0) GTEST_SKIP() << "root creates files in a folder without write permission";
    const fs::path folder = m_work.Path() / "readonly";
    fs::create_directory(folder);
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    auto dialog = Open(At(m_work.Path()));
    auto log = std::make_shared<std::vector<QString>>();
    AnswerPrompts({QMessageBox::Ok}, log);
    Extract(*dialog, QString::fromStdString(folder.string()));
    // Write permission is restored before any ASSERT can return early, so the temporary folder can
    // still be removed.
    chmod(folder.c_str(), 0755);
    ASSERT_EQ(log->size(), 1u);
    EXPECT_EQ(log->front(), Message(127));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(IniHas("Recent Dir List", "Dir1"));
    dialog->reject();
}

TEST_F(ExtractDialogTest, EmptyTextIsRefusedWithoutAPrompt) {
    // Empty, spaces only and a tab all trim to nothing and must be refused before any prompt.
    for (const char* typed : {"", "   ", "\t"}) {
        auto dialog = Open(At(m_work.Path()));
        auto log = std::make_shared<std::vector<QString>>();
        // The short timeout lets the unused answer expire quickly; TearDown cancels it in any
        // case.
        AnswerPrompts({QMessageBox::Ok}, log, 1000);  // catches a prompt that must not come
        Extract(*dialog, typed);
        EXPECT_TRUE(log->empty()) << "'" << typed << "'";
        EXPECT_TRUE(dialog->isVisible()) << "'" << typed << "'";
        EXPECT_TRUE(m_settings.m_strDir[0].empty());
        dialog->reject();
    }
}

// " * " trims to "*", which is accepted as typed with no prompt and no folder check. The overwrite
// box started checked from the initial choice and the click clears it, so the expected choice
// keeps its default there. With recent {"/one", "/two"}, "*" goes first, "/one" second, and "/two"
// lands in Dir3.
TEST_F(ExtractDialogTest, StarIsAcceptedAsTypedAndTheOptionsAreReadBack) {
    m_settings.m_strDir = {"/one", "/two"};
    CExtractChoice initial = At(m_work.Path());
    initial.bOverwrite = true;
    initial.strMask = "*.jpg";
    auto dialog = Open(initial);
    EXPECT_TRUE(Child<QCheckBox>(*dialog, "overwriteCheck")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(*dialog, "skipIncompleteCheck")->isChecked());
    Child<QCheckBox>(*dialog, "skipIncompleteCheck")->click();
    Child<QCheckBox>(*dialog, "chooseDuplicateCheck")->click();
    Child<QCheckBox>(*dialog, "overwriteCheck")->click();
    Child<QRadioButton>(*dialog, "maskRadio")->click();
    Child<QLineEdit>(*dialog, "maskEdit")->setText("part*.rar");

    auto log = std::make_shared<std::vector<QString>>();
    AnswerPrompts({QMessageBox::Ok}, log, 1000);
    Extract(*dialog, " * ");
    EXPECT_TRUE(log->empty());
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    // Built from defaults, so any field not set below must come back at its default value.
    CExtractChoice expected;
    expected.strDestination = "*";
    expected.nRows = EXTRACT_MATCHING_ROWS;
    expected.strMask = "part*.rar";
    expected.bSkipIncomplete = true;
    expected.bYouChooseDuplicate = true;
    EXPECT_EQ(dialog->Choice(), expected);
    EXPECT_EQ(m_settings.m_strDir[0], "*");
    EXPECT_EQ(m_settings.m_strDir[1], "/one");
    EXPECT_EQ(IniValue("Recent Dir List", "Dir1"), "*");
    EXPECT_EQ(IniValue("Recent Dir List", "Dir3"), "/two");
    // The caller stores these two; the dialog only hands them back.
    EXPECT_EQ(IniValue("Preferences", "Overwrite"), "0");
    EXPECT_FALSE(IniHas("Preferences", "IgnoreIncomplete"));
}

// The enabled and checked state expected for a row mode and an initial row choice.
struct RowModeCase {
    int rowMode;
    int initialRows;
    bool selectedEnabled;
    bool othersEnabled;  // All Files, Files: and the mask
    const char* checked;
};

// With nothing selected, an initial choice of selected rows falls back to All Files. With some
// selected, the initial choice is kept. With only selected rows, every other control is disabled
// and Selected is checked, whatever the initial choice.
TEST_F(ExtractDialogTest, RowModeEnablesAndChecksTheRightControls) {
    const RowModeCase cases[] = {
        {EXTRACT_NONE_SELECTED, EXTRACT_SELECTED_ROWS, false, true, "allRadio"},
        {EXTRACT_NONE_SELECTED, EXTRACT_MATCHING_ROWS, false, true, "maskRadio"},
        {EXTRACT_SOME_SELECTED, EXTRACT_SELECTED_ROWS, true, true, "selectedRadio"},
        {EXTRACT_SOME_SELECTED, EXTRACT_ALL_ROWS, true, true, "allRadio"},
        {EXTRACT_ONLY_SELECTED, EXTRACT_ALL_ROWS, true, false, "selectedRadio"},
        {EXTRACT_ONLY_SELECTED, EXTRACT_MATCHING_ROWS, true, false, "selectedRadio"},
    };
    for (const RowModeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "rowMode " << c.rowMode << ", rows " << c.initialRows);
        CExtractChoice initial = At(m_work.Path());
        initial.nRows = c.initialRows;
        // Never shown: the enabled and checked states must already be right once the constructor
        // returns.
        CExtractDialog dialog(nullptr, m_settings, m_file, false, c.rowMode, initial);
        EXPECT_EQ(Child<QRadioButton>(dialog, "selectedRadio")->isEnabled(), c.selectedEnabled);
        for (const char* name : {"allRadio", "maskRadio"})
            EXPECT_EQ(Child<QRadioButton>(dialog, name)->isEnabled(), c.othersEnabled) << name;
        EXPECT_EQ(Child<QLineEdit>(dialog, "maskEdit")->isEnabled(), c.othersEnabled);
        for (const char* name : {"selectedRadio", "allRadio", "maskRadio"})
            EXPECT_EQ(Child<QRadioButton>(dialog, name)->isChecked(),
                      std::string(name) == c.checked)
                << name;
    }
}

TEST_F(ExtractDialogTest, CaptionTellsARawExtract) {
    for (bool raw : {false, true}) {
        CExtractDialog dialog(nullptr, m_settings, m_file, raw, 0, At(m_work.Path()));
        EXPECT_EQ(dialog.windowTitle(), raw ? "*** RAW Extract ***" : "Extract");
    }
}

// Both styles are built through the factory. Only direct children are checked, and the sync
// button's text and tooltip are pinned.
TEST_F(ExtractDialogTest, EveryWidgetHasAName) {
    for (bool old : {true, false}) {
        m_settings.m_bOldExtract = old;
        auto made = MakeExtractDialog(nullptr, m_settings, m_file, false, 0, At(m_work.Path()));
        for (QWidget* widget : made->findChildren<QWidget*>()) {
            // Qt's own parts inside a widget (scroll bars, viewports) are its business.
            if (widget->parentWidget() != made.get()) continue;
            EXPECT_FALSE(widget->objectName().isEmpty())
                << widget->metaObject()->className() << (old ? " (old style)" : "");
        }
    }
    CExtractDialog dialog(nullptr, m_settings, m_file, false, 0, At(m_work.Path()));
    auto sync = Child<QPushButton>(dialog, "syncButton");
    ASSERT_NE(sync, nullptr);
    EXPECT_EQ(sync->text(), "==");
    EXPECT_EQ(sync->toolTip(), "Sync folder to path");
    EXPECT_EQ(Child<QComboBox>(dialog, "destinationCombo")->lineEdit()->maxLength(), 772);
}

// Of the ten entries only the first nine are considered, and the two empty ones are skipped,
// leaving seven; "/tenth" at index 9 never appears. The drop-down must be wider than the longest
// entry. The edit text stays the initial destination rather than the first recent folder.
TEST_F(ExtractDialogTest, ComboListsTheNineRecentFoldersThatAreSet) {
    m_settings.m_strDir = {
        "/a", "",      "/b/with a much longer name than the others", "/c", "", "/d", "/e", "/f",
        "/g", "/tenth"};
    CExtractDialog dialog(nullptr, m_settings, m_file, false, 0, At(m_work.Path()));
    auto combo = Child<QComboBox>(dialog, "destinationCombo");
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    EXPECT_EQ(items, QStringList({"/a", "/b/with a much longer name than the others", "/c", "/d",
                                  "/e", "/f", "/g"}));
    const QFontMetrics metrics(combo->view()->font());
    EXPECT_GT(combo->view()->minimumWidth(),
              metrics.horizontalAdvance("/b/with a much longer name than the others"));
    EXPECT_EQ(combo->currentText().toStdString(), m_work.Path().string());

    // Choosing an entry makes it the destination.
    combo->setCurrentIndex(2);
    emit combo->activated(2);
    EXPECT_EQ(combo->currentText(), "/c");
}

// A trailing slash is dropped from the shown text, an empty destination shows the current working
// folder, and "/" stays "/". In every case the tree's current row is that folder, selected, with
// all of its parents expanded.
TEST_F(ExtractDialogTest, OpeningFolderIsShownTypedAndSelected) {
    const fs::path inner = m_work.Path() / "inner";
    fs::create_directory(inner);
    // Many siblings, read and sorted after the dialog opened, push the
    // folder out of sight unless the view follows it.
    for (int i = 0; i < 60; ++i) {
        // Eight bytes hold "f00" to "f59" and the terminator.
        char name[8];
        std::snprintf(name, sizeof name, "f%02d", i);
        fs::create_directories(m_work.Path() / "pad" / name);
    }
    // f47 sorts near the end of sixty siblings, below the rows visible at first.
    const fs::path padded = m_work.Path() / "pad" / "f47";
    struct OpeningCase {
        std::string destination;
        QString shown;
    };
    const OpeningCase cases[] = {
        {inner.string() + "/", QString::fromStdString(inner.string())},
        {padded.string(), QString::fromStdString(padded.string())},
        {"", QDir::currentPath()},
        {"/", "/"},
    };
    for (const OpeningCase& c : cases) {
        SCOPED_TRACE(c.destination);
        CExtractChoice initial;
        initial.strDestination = c.destination;
        CExtractDialog dialog(nullptr, m_settings, m_file, false, 0, initial);
        auto tree = Child<QTreeView>(dialog, "folderTree");
        auto model = qobject_cast<QFileSystemModel*>(tree->model());
        ASSERT_NE(model, nullptr);
        // The folders read in the background, from before the first event.
        QStringList loaded;
        // Connected before open() so loads that finish in the first event-loop pass are not
        // missed.
        QObject::connect(model, &QFileSystemModel::directoryLoaded, &dialog,
                         [&loaded](const QString& path) { loaded << path; });
        dialog.open();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));

        auto combo = Child<QComboBox>(dialog, "destinationCombo");
        EXPECT_EQ(combo->currentText(), c.shown);
        QWidget* focus = QApplication::focusWidget();
        // An editable combo may pass focus to its line edit, so either one counts.
        EXPECT_TRUE(focus == combo || focus == combo->lineEdit());
        EXPECT_EQ(model->filePath(tree->currentIndex()), QDir::cleanPath(c.shown));
        EXPECT_TRUE(tree->selectionModel()->isSelected(tree->currentIndex()));
        QStringList above;
        // Walks from the current row's parent up to the root; each folder above it must be
        // expanded.
        for (QModelIndex i = tree->currentIndex().parent(); i.isValid(); i = i.parent()) {
            EXPECT_TRUE(tree->isExpanded(i)) << model->filePath(i).toStdString();
            above << model->filePath(i);
        }
        // In sight once the folders above it are read and sorted.
        EXPECT_TRUE(WaitFor([&]() {
            return std::all_of(above.begin(), above.end(),
                               [&](const QString& path) { return loaded.contains(path); });
        })) << above.join(", ").toStdString();
        QTest::qWait(50);  // the rows are sorted a moment after they are read
        EXPECT_TRUE(tree->viewport()->rect().contains(tree->visualRect(tree->currentIndex())));
        dialog.reject();
    }
}

// Rows are inserted and sorted in the background, so beta may move after it first appears. The
// wait ends only when beta's rectangle is unchanged between two polls and the work folder has
// exactly its two rows, alpha and beta.
TEST_F(ExtractDialogTest, ClickingAFolderInTheTreeFillsTheCombo) {
    fs::create_directories(m_work.Path() / "alpha");
    const fs::path beta = m_work.Path() / "beta";
    fs::create_directories(beta);
    auto dialog = Open(At(m_work.Path() / "alpha"));
    auto tree = Child<QTreeView>(*dialog, "folderTree");
    auto model = qobject_cast<QFileSystemModel*>(tree->model());
    ASSERT_NE(model, nullptr);
    // The folder's siblings are read in the background; wait until beta
    // has its place in the view and keeps it.
    QRect previous;
    const QString betaPath = QString::fromStdString(beta.string());
    ASSERT_TRUE(WaitFor([&]() {
        const QRect now = tree->visualRect(model->index(betaPath));
        const bool settled =
            now.isValid() && now == previous &&
            model->rowCount(model->index(QString::fromStdString(m_work.Path().string()))) == 2;
        previous = now;
        return settled;
    }));
    // Scrolling first puts beta's centre inside the viewport, where the click lands.
    tree->scrollTo(model->index(betaPath));
    const QRect target = tree->visualRect(model->index(betaPath));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, target.center());
    EXPECT_EQ(Child<QComboBox>(*dialog, "destinationCombo")->currentText(), betaPath);
    EXPECT_EQ(model->filePath(tree->currentIndex()), betaPath);
    dialog->reject();
}

// A typed path with a trailing slash makes the tree select and expand that folder and its parent,
// while the combo keeps the text exactly as typed. A path that does not exist leaves the current
// row where it was.
TEST_F(ExtractDialogTest, SyncButtonOpensTheTypedFolderInTheTree) {
    const fs::path deep = m_work.Path() / "x" / "y";
    fs::create_directories(deep / "z");
    auto dialog = Open(At(m_work.Path()));
    auto tree = Child<QTreeView>(*dialog, "folderTree");
    auto model = qobject_cast<QFileSystemModel*>(tree->model());
    auto combo = Child<QComboBox>(*dialog, "destinationCombo");
    const QString typed = QString::fromStdString(deep.string());
    combo->setEditText(typed + "/");
    Child<QPushButton>(*dialog, "syncButton")->click();
    EXPECT_EQ(model->filePath(tree->currentIndex()), typed);
    EXPECT_TRUE(tree->isExpanded(tree->currentIndex()));
    EXPECT_TRUE(tree->isExpanded(tree->currentIndex().parent()));
    EXPECT_EQ(combo->currentText(), typed + "/");  // the text is left as typed

    // A folder that is not there changes nothing.
    combo->setEditText(typed + "/missing");
    Child<QPushButton>(*dialog, "syncButton")->click();
    EXPECT_EQ(model->filePath(tree->currentIndex()), typed);
    dialog->reject();
}

// The model is rooted at "/". The work folder is read only when expanded, and the wait ends once
// two rows exist. The extra pause gives a file the time to appear, were files listed, so the check
// covers both hidden folders and files left out.
TEST_F(ExtractDialogTest, TreeListsFoldersOnlyHiddenOnesToo) {
    fs::create_directories(m_work.Path() / ".hidden");
    fs::create_directories(m_work.Path() / "visible");
    m_work.Write("file.txt", "x");
    auto dialog = Open(At(m_work.Path()));
    auto tree = Child<QTreeView>(*dialog, "folderTree");
    auto model = qobject_cast<QFileSystemModel*>(tree->model());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->filePath(model->index(0, 0)), "/");  // the tree starts at the root
    const QModelIndex work = model->index(QString::fromStdString(m_work.Path().string()));
    tree->expand(work);  // read only now
    ASSERT_TRUE(WaitFor([&]() { return model->rowCount(work) >= 2; }));
    QTest::qWait(100);  // time for a file to turn up, were it listed
    QStringList names;
    for (int row = 0; row < model->rowCount(work); ++row)
        names << model->fileName(model->index(row, 0, work));
    names.sort();
    EXPECT_EQ(names, QStringList({".hidden", "visible"}));
    dialog->reject();
}

// The layout applies a resize through events, so the check waits until the Extract button has
// moved. Buttons must shift right by the added width at the same size. The combo widens only, and
// the tree grows in both directions.
TEST_F(ExtractDialogTest, GrowingTheWindowGrowsTheFolderBoxAndTree) {
    auto dialog = Open(At(m_work.Path()));
    const char* names[] = {"extractButton", "cancelButton", "syncButton", "destinationCombo",
                           "folderTree"};
    std::map<std::string, QRect> before;
    for (const char* name : names) before[name] = Child<QWidget>(*dialog, name)->geometry();
    const QSize grow(120, 90);
    dialog->resize(dialog->size() + grow);
    ASSERT_TRUE(WaitFor([&]() {
        return Child<QWidget>(*dialog, "extractButton")->geometry() != before["extractButton"];
    }));
    for (const char* button : {"extractButton", "cancelButton", "syncButton"}) {
        const QRect now = Child<QWidget>(*dialog, button)->geometry();
        EXPECT_EQ(now.topLeft(), before[button].topLeft() + QPoint(grow.width(), 0)) << button;
        EXPECT_EQ(now.size(), before[button].size()) << button;
    }
    const QRect combo = Child<QWidget>(*dialog, "destinationCombo")->geometry();
    EXPECT_EQ(combo.width(), before["destinationCombo"].width() + grow.width());
    EXPECT_EQ(combo.height(), before["destinationCombo"].height());
    const QRect tree = Child<QWidget>(*dialog, "folderTree")->geometry();
    EXPECT_EQ(tree.size(), before["folderTree"].size() + grow);
    dialog->reject();
}

// Clicking the Files radio focuses the mask and selects its text. Giving the mask focus by Tab
// checks the Files radio again.
TEST_F(ExtractDialogTest, FilesRadioAndMaskFollowEachOther) {
    CExtractChoice initial = At(m_work.Path());
    initial.strMask = "*.mp3";
    initial.nRows = EXTRACT_ALL_ROWS;
    auto dialog = Open(initial);
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    auto mask = Child<QLineEdit>(*dialog, "maskEdit");
    auto maskRadio = Child<QRadioButton>(*dialog, "maskRadio");
    auto all = Child<QRadioButton>(*dialog, "allRadio");

    QTest::mouseClick(maskRadio, Qt::LeftButton);
    EXPECT_TRUE(maskRadio->isChecked());
    EXPECT_TRUE(mask->hasFocus());
    EXPECT_EQ(mask->selectedText(), "*.mp3");

    all->click();
    Child<QComboBox>(*dialog, "destinationCombo")->setFocus();
    // Focus moves through events, so the change is awaited rather than checked at once.
    ASSERT_TRUE(WaitFor([&]() { return !mask->hasFocus(); }));
    EXPECT_TRUE(all->isChecked());
    mask->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(WaitFor([&]() { return mask->hasFocus(); }));
    EXPECT_TRUE(maskRadio->isChecked());
    dialog->reject();
}

// The rectangle is saved as left,top,right,bottom, where right is left plus width. With the first
// shift of 7 it reads "47,37,47+w+7,37+h+7", where w and h are the opened size. Each case shifts
// further, so a value left over from an earlier close cannot match.
TEST_F(ExtractDialogTest, WindowRectangleIsSavedOnEveryClose) {
    struct CloseCase {
        const char* name;
        std::function<void(CExtractDialogBase&)> close;
    };
    const CloseCase cases[] = {
        {"Cancel", [](CExtractDialogBase& d) { Child<QPushButton>(d, "cancelButton")->click(); }},
        {"window closed", [](CExtractDialogBase& d) { d.close(); }},
        {"Extract", [](CExtractDialogBase& d) { Extract(d, "*"); }},
    };
    int shift = 0;
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = Open(At(m_work.Path()));
        shift += 7;
        const QRect wanted(40 + shift, 30 + shift, dialog->width() + shift,
                           dialog->height() + shift);
        dialog->setGeometry(wanted);
        ASSERT_TRUE(WaitFor([&]() { return dialog->geometry() == wanted; }));
        c.close(*dialog);
        EXPECT_FALSE(dialog->isVisible());
        const std::string expected = std::to_string(wanted.left()) + "," +
                                     std::to_string(wanted.top()) + "," +
                                     std::to_string(wanted.left() + wanted.width()) + "," +
                                     std::to_string(wanted.top() + wanted.height());
        EXPECT_EQ(IniValue("ExtractWindow", "Coordinates"), expected);
        EXPECT_EQ(m_settings.m_strExtractWindowCoordinates, expected);
    }
}

// The natural geometry is taken with no saved rectangle, and it is also the minimum size. A saved
// rectangle only sets the size, and only when it parses, fits the screen and is not below the
// minimum. The top stays at the natural top, and the window stays centred horizontally.
TEST_F(ExtractDialogTest, SavedSizeIsTakenWhenItFitsTheScreen) {
    // The size and place the dialog takes without a saved rectangle.
    m_settings.m_strExtractWindowCoordinates.clear();
    QRect natural;
    {
        auto dialog = Open(At(m_work.Path()));
        natural = dialog->geometry();
        EXPECT_EQ(dialog->minimumSize(), natural.size());
        dialog->reject();
    }
    const QSize larger = natural.size() + QSize(60, 40);
    struct SizeCase {
        std::string saved;
        QSize expected;
    };
    const SizeCase cases[] = {
        {"300,200," + std::to_string(300 + larger.width()) + "," +
             std::to_string(200 + larger.height()),
         larger},
        {"0,0,100000,100000", natural.size()},  // larger than the screen
        {"not,a,rectangle", natural.size()},
        {"10,10,10,10", natural.size()},
        {"5,5,15,15", natural.size()},  // smaller than the layout allows
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.saved);
        m_settings.m_strExtractWindowCoordinates = c.saved;
        auto dialog = Open(At(m_work.Path()));
        const QRect now = dialog->geometry();
        EXPECT_EQ(now.size(), c.expected);
        EXPECT_EQ(now.top(), natural.top());
        // Within one pixel, since halving an odd width difference rounds.
        EXPECT_LE(std::abs(now.center().x() - natural.center().x()), 1);
        EXPECT_EQ(dialog->minimumSize(), natural.size());
        dialog->reject();
    }
}

// The flag picks the old style, which embeds a QFileDialog named folderDialog instead of the
// folderTree view.
TEST_F(ExtractDialogTest, SettingPicksTheOldStyle) {
    for (bool old : {false, true}) {
        m_settings.m_bOldExtract = old;
        auto dialog = MakeExtractDialog(nullptr, m_settings, m_file, false, 0, At(m_work.Path()));
        EXPECT_EQ(dynamic_cast<COldExtractDialog*>(dialog.get()) != nullptr, old);
        EXPECT_EQ(dialog->findChild<QFileDialog*>("folderDialog") != nullptr, old);
        EXPECT_EQ(dialog->findChild<QTreeView*>("folderTree") != nullptr, !old);
    }
}

// The file dialog sits inside the window, opened on the initial folder, and the combo holds only
// that folder at first. Going up is followed in the combo: the top entry is replaced by the new
// folder each time and "/recent" stays at index 1.
TEST_F(ExtractDialogTest, OldStylePutsTheFileDialogsFolderAtTheTop) {
    m_settings.m_strDir = {"/recent"};
    const fs::path inner = m_work.Path() / "a" / "b";
    fs::create_directories(inner);
    auto dialog = Open<COldExtractDialog>(At(inner));
    auto combo = Child<QComboBox>(*dialog, "destinationCombo");
    auto files = Child<QFileDialog>(*dialog, "folderDialog");
    ASSERT_NE(files, nullptr);
    EXPECT_TRUE(files->isVisible());
    EXPECT_FALSE(files->isWindow());
    EXPECT_EQ(files->directory().absolutePath().toStdString(), inner.string());
    EXPECT_EQ(combo->count(), 1);
    EXPECT_EQ(combo->currentText().toStdString(), inner.string());

    // Up one level twice in the file dialog: the entry it put at the top is
    // replaced, the recent folder stays behind it.
    auto up = files->findChild<QToolButton*>("toParentButton");
    ASSERT_NE(up, nullptr);
    for (const fs::path& expected : {inner.parent_path(), inner.parent_path().parent_path()}) {
        up->click();
        ASSERT_EQ(combo->count(), 2);
        EXPECT_EQ(combo->itemText(0).toStdString(), expected.string());
        EXPECT_EQ(combo->itemText(1), "/recent");
        EXPECT_EQ(combo->currentText().toStdString(), expected.string());
    }

    // The checks are those of the tree form: a new folder is confirmed first.
    const fs::path created = m_work.Path() / "made" / "here";
    auto log = std::make_shared<std::vector<QString>>();
    AnswerPrompts({QMessageBox::Ok}, log);
    Extract(*dialog, QString::fromStdString(created.string()));
    ASSERT_EQ(log->size(), 1u);
    EXPECT_EQ(log->front(), Message(103, created.string()));
    EXPECT_TRUE(fs::is_directory(created));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(IniValue("Recent Dir List", "Dir1"), created.string());
    EXPECT_EQ(IniValue("Recent Dir List", "Dir2"), "/recent");
}

// Escape in the embedded file dialog's list rejects the whole dialog. The file dialog stays
// visible within it for the next showing, and the rectangle is saved on this close too.
TEST_F(ExtractDialogTest, EscapeInTheEmbeddedFileDialogCancels) {
    auto dialog = Open<COldExtractDialog>(At(m_work.Path()));
    auto files = Child<QFileDialog>(*dialog, "folderDialog");
    auto list = files->findChild<QAbstractItemView*>("listView");
    ASSERT_NE(list, nullptr);
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_TRUE(files->isVisibleTo(dialog.get()));  // ready for the next showing
    EXPECT_FALSE(IniValue("ExtractWindow", "Coordinates").empty());
}

// The "*" mark is shown and returned unchanged. With nothing selected, the Selected radio is
// disabled and the choice comes back as all rows.
TEST_F(ExtractDialogTest, OldStyleKeepsTheSameFolderMark) {
    auto dialog = Open<COldExtractDialog>(At("*"), EXTRACT_NONE_SELECTED);
    // Gives the file dialog time to read its folder, so a late update that would change the combo
    // happens before the checks.
    QTest::qWait(50);  // the file dialog reads its folder in the background
    auto combo = Child<QComboBox>(*dialog, "destinationCombo");
    EXPECT_EQ(combo->currentText(), "*");
    EXPECT_FALSE(Child<QRadioButton>(*dialog, "selectedRadio")->isEnabled());
    Child<QPushButton>(*dialog, "extractButton")->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->Choice().strDestination, "*");
    EXPECT_EQ(dialog->Choice().nRows, EXTRACT_ALL_ROWS);
}

}  // namespace
