// The catalogue dump window: the text of the catalogue it was given, the
// window's rectangle kept in "DumpWindow" (and ignored when it lies on no
// screen), F1, and Shift+F12 in the main window.

#include "ui/ListDumpDialog.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <memory>

#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "core/HeadlessHost.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/CatalogueDump.h"
#include "core/scan/ScanOptions.h"
#include "core/scan/Scanner.h"
#include "platform/ProfileStore.h"
#include "support/TempDir.h"
#include "ui/MainDialog.h"
#include "ui/support/ModalAnswer.h"
#include "ui/support/OpenedUrls.h"
#include "ui/support/QtPrinters.h"

namespace {

// The fixture path is joined at compile time from the QDX_FIXTURES_DIR literal.
const std::string kDuplicates = QDX_FIXTURES_DIR "/dump/duplicates.mbox";

// Each test gets an empty ini file in a fresh temporary folder and a catalogue scanned from the
// duplicates fixture. TearDown drops any modal answer left unused so it cannot answer a dialog in
// a later test.
class ListDumpDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ini = dir.Write("QDXWin.ini", "");
        catalogue.AddInputFile(kDuplicates);
        CScanOptions options;
        // The scan must find something, or the dump checks below would compare near-empty text.
        // FinalPass runs once scanning is done, before any dump is taken.
        ASSERT_GT(ScanInputFile(kDuplicates, catalogue, &host, options), 0);
        catalogue.FinalPass();
    }
    void TearDown() override { CancelPendingAnswers(); }

    TempDir dir;
    std::string ini;
    CSettings settings;
    CHeadlessHost host;
    MyCObArray catalogue{&host};
};

TEST_F(ListDumpDialogTest, ShowsTheDumpOfTheCatalogueWithItsDuplicates) {
    CListDumpDialog dialog(nullptr, catalogue, settings, CSettingsFile(ini));
    // The dialog shows line-feed-only text, so the expected dump has its CRLF pairs turned into LF
    // before comparing.
    QString expected = QString::fromStdString(CatalogueDumpText(catalogue));
    expected.replace("\r\n", "\n");
    EXPECT_EQ(dialog.Text(), expected);
    EXPECT_TRUE(dialog.Text().startsWith("There are 3 total sortnodes.\n"));
    EXPECT_TRUE(dialog.Text().contains("    \t(Inactive duplicate parts)\n"));
    auto text = dialog.findChild<QPlainTextEdit*>("dumpText");
    EXPECT_TRUE(text->isReadOnly());
    dialog.open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // Once active, the read-only text has focus with no selection, so nothing is highlighted on
    // opening.
    EXPECT_TRUE(text->hasFocus());
    EXPECT_FALSE(text->textCursor().hasSelection());
    dialog.findChild<QPushButton*>("okButton")->click();
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(ListDumpDialogTest, AnEmptyCatalogueShowsTheCountAlone) {
    // A catalogue built without a host still dumps, giving only the count line.
    const MyCObArray empty;
    CListDumpDialog dialog(nullptr, empty, settings, CSettingsFile(ini));
    EXPECT_EQ(dialog.Text(), "There are 0 total sortnodes.\n");
}

// Closing stores the geometry under "DumpWindow"/"Coordinates" as left,top,right+1,bottom+1.
// QRect::right() is left+width-1, so for left 30 and width 450 right() is 479 and 480 is stored.
// Reopening restores the same rectangle. Saved values off every screen or unreadable are ignored.
TEST_F(ListDumpDialogTest, TheRectangleIsKeptAndOneOffEveryScreenIgnored) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QRect kept;
    {
        CListDumpDialog dialog(nullptr, catalogue, settings, CSettingsFile(ini));
        dialog.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        const QSize least = dialog.minimumSize();
        // A dialog with no saved rectangle opens at its minimum size.
        EXPECT_EQ(least, dialog.size());  // the first size is the least
        // The dialog is made 50 wider and 20 taller than the minimum so the saved size can be told
        // apart from the default.
        dialog.setGeometry(screen.left() + 30, screen.top() + 40, least.width() + 50,
                           least.height() + 20);
        kept = dialog.geometry();
        // accept() closes the dialog, and leaving the block destroys it. The rectangle is in both
        // the file and settings by the time they are read below.
        dialog.accept();
    }
    CProfileStore store;
    store.Load(ini);
    const std::string coordinates = std::to_string(kept.left()) + "," + std::to_string(kept.top()) +
                                    "," + std::to_string(kept.right() + 1) + "," +
                                    std::to_string(kept.bottom() + 1);
    EXPECT_EQ(store.GetProfileString("DumpWindow", "Coordinates"), coordinates);
    EXPECT_EQ(settings.m_strDumpWindowCoordinates, coordinates);
    {
        CListDumpDialog dialog(nullptr, catalogue, settings, CSettingsFile(ini));
        dialog.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(dialog.geometry(), kept);
        dialog.reject();
    }
    // The cases are a rectangle far off the left and top, only three numbers, and non-numbers.
    // Each must leave the dialog on the primary screen at its minimum size.
    for (const char* placement : {"-9000,-9000,-8400,-8600", "1,2,3", "a,b,c,d"}) {
        SCOPED_TRACE(placement);
        settings.m_strDumpWindowCoordinates = placement;
        CListDumpDialog dialog(nullptr, catalogue, settings, CSettingsFile(ini));
        dialog.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_TRUE(screen.intersects(dialog.geometry()));
        EXPECT_EQ(dialog.size(), dialog.minimumSize());
        dialog.reject();
    }
}

// COpenedUrls records the pages opened, so F1 can be checked against the help page and its anchor
// without a browser.
TEST_F(ListDumpDialogTest, F1OpensItsSection) {
    COpenedUrls opened;
    CListDumpDialog dialog(nullptr, catalogue, settings, CSettingsFile(ini));
    dialog.open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClick(&dialog, Qt::Key_F1);
    EXPECT_EQ(opened.LastPage(), "catalogue-dump.html#list-dump");
    dialog.reject();
}

TEST_F(ListDumpDialogTest, ShiftF12InTheMainWindowShowsTheWindowsCatalogue) {
    CMainDialog window(settings, CSettingsFile(ini));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.OpenPaths({QString::fromStdString(kDuplicates)});
    window.UpdateCommandStates();
    auto shown = std::make_shared<QString>();
    // The dump dialog is modal and blocks the key click, so the answer runs inside it. It copies
    // the text into a shared_ptr that outlives the callback, then accepts.
    AnswerNextModal(
        [shown](QWidget* modal) {
            auto dialog = qobject_cast<CListDumpDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            *shown = dialog->Text();
            dialog->accept();
        },
        "listDumpDialog");
    QTest::keyClick(&window, Qt::Key_F12, Qt::ShiftModifier);
    // The dump compared is the main window's own catalogue, the one filled by OpenPaths, not the
    // fixture's.
    QString expected = QString::fromStdString(CatalogueDumpText(window.Catalogue()));
    expected.replace("\r\n", "\n");
    EXPECT_EQ(*shown, expected);
    EXPECT_TRUE(shown->contains("DestFile:report.bin ---> report01.bin"));
}

}  // namespace
