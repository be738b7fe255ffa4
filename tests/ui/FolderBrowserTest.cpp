// The folder browser: it opens at the folder given, a folder picked in the
// tree fills the edit box, OK takes only an existing folder, Cancel changes
// nothing.

#include "ui/FolderBrowser.h"

#include <gtest/gtest.h>

#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <filesystem>
#include <string>

#include "support/TempDir.h"
#include "ui/FolderTree.h"
#include "ui/support/ModalAnswer.h"
#include "ui/support/QtPrinters.h"

namespace fs = std::filesystem;

namespace {

// Polls done every 10 ms through QTest::qWait, which also runs the event loop so queued and
// background work can go on between checks. It returns true as soon as done holds. After timeoutMs
// it checks one last time, so a condition met during the final wait still counts. With the default
// 5000 ms that is up to 500 polls.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000) {
    for (int waited = 0; waited < timeoutMs; waited += 10) {
        if (done()) return true;
        QTest::qWait(10);
    }
    return done();
}

// The browser is opened at "start" beside a sibling "other". Title, edit box and tree must all
// begin there. One Up key then has to carry the choice to "other", and OK returns it.
TEST(FolderBrowserTest, OpensAtTheFolderGivenAndTakesTheOnePicked) {
    TempDir work;
    fs::create_directories(work.Path() / "start");
    fs::create_directories(work.Path() / "other");
    const QString start = QString::fromStdString((work.Path() / "start").string());
    const QString other = QString::fromStdString((work.Path() / "other").string());
    CFolderBrowser browser(nullptr, "Choose Temp Folder", start);
    // open() shows the dialog without blocking, unlike exec(), so the test can go on driving it
    // and checking its widgets.
    browser.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
    EXPECT_EQ(browser.findChild<QLabel*>("browserTitle")->text(), "Choose Temp Folder");
    auto edit = browser.findChild<QLineEdit*>("folderEdit");
    auto tree = browser.findChild<CFolderTree*>("folderTree");
    EXPECT_EQ(edit->text(), start);
    EXPECT_EQ(tree->CurrentFolder(), start);

    // A folder picked with the keys: the one below the start folder.
    // Once the folder is read and sorted, "other" is the row above "start".
    QFileSystemModel* model = tree->FileSystemModel();
    // QFileSystemModel fills its rows after reading the folder, so they appear later. This waits
    // until start's parent lists exactly the two folders and the sorted first row is "other".
    // Without it, the Up key could land on no row or a different one.
    ASSERT_TRUE(WaitFor([&] {
        const QModelIndex first = model->index(0, 0, model->index(start).parent());
        return model->rowCount(model->index(start).parent()) == 2 &&
               model->filePath(first) == other;
    }));
    // Key clicks act on the tree's current row, which is "start" here, so Up moves to the row just
    // above it.
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Up);
    EXPECT_EQ(tree->CurrentFolder(), other);
    // The edit box follows the row picked in the tree, not only a row picked with the mouse.
    EXPECT_EQ(edit->text(), other);
    browser.findChild<QPushButton*>("okButton")->click();
    EXPECT_EQ(browser.result(), QDialog::Accepted);
    EXPECT_EQ(browser.ChosenFolder(), other);
}

// OK with a missing path, an existing regular file (Write returns its path) or empty text must
// leave the browser open. A real folder typed with a trailing separator and space is then
// accepted.
TEST(FolderBrowserTest, OkTakesOnlyAnExistingFolder) {
    TempDir work;
    CFolderBrowser browser(nullptr, "Choose", QString::fromStdString(work.Path().string()));
    browser.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
    auto edit = browser.findChild<QLineEdit*>("folderEdit");
    for (const std::string& typed :
         {(work.Path() / "missing").string(), work.Write("file.txt", "x"), std::string()}) {
        edit->setText(QString::fromStdString(typed));
        browser.findChild<QPushButton*>("okButton")->click();
        // The typed text is streamed into the failure message so the failing entry is named.
        EXPECT_TRUE(browser.isVisible()) << typed;
    }
    edit->setText(QString::fromStdString(work.Path().string()) + "/ ");
    browser.findChild<QPushButton*>("okButton")->click();
    EXPECT_EQ(browser.result(), QDialog::Accepted);
    // The chosen folder comes back as the bare path, so trailing "/ " is stripped before the check
    // and the result.
    EXPECT_EQ(browser.ChosenFolder().toStdString(), work.Path().string());
}

// BrowseForFolder runs the browser modally and blocks, so the answer is registered beforehand for
// the modal named "folderBrowser". It types "picked" and presses Cancel on the first pass and OK
// on the second.
TEST(FolderBrowserTest, BrowseForFolderChangesTheFolderOnlyOnOk) {
    TempDir work;
    fs::create_directories(work.Path() / "picked");
    for (const bool ok : {false, true}) {
        // folder is reset on every pass so each case starts from the work folder. It is passed by
        // reference and rewritten only on OK.
        std::string folder = work.Path().string();
        AnswerNextModal(
            [&work, ok](QWidget* modal) {
                modal->findChild<QLineEdit*>("folderEdit")
                    ->setText(QString::fromStdString((work.Path() / "picked").string()));
                modal->findChild<QPushButton*>(ok ? "okButton" : "cancelButton")->click();
            },
            "folderBrowser");
        // The return value says whether OK was pressed: false after Cancel, true after OK.
        EXPECT_EQ(BrowseForFolder(nullptr, folder, "Title"), ok);
        EXPECT_EQ(folder, ok ? (work.Path() / "picked").string() : work.Path().string());
    }
}

}  // namespace
