/*
 * Drives the main dialog the way a user would, through its commands, drag and drop, popups,
 * divider and settings, and checks the input and output lists, the catalogue, command states and
 * the stored settings. Each test gets a fresh temporary folder and a window built over the
 * fixture's CSettings, which the window writes into, so the tests read its effects straight from
 * that object. Modal dialogs and popups are answered by callbacks armed with AnswerNextModal or
 * AnswerNextPopup before the command that opens them, because the command returns only after the
 * box closes.
 */
#include "ui/MainDialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <algorithm>
#include <fstream>
#include <memory>

#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "app/SettingsPath.h"
#include "core/catalogue/SortInfo.h"
#include "support/TempDir.h"
#include "ui/OutputListView.h"
#include "ui/ProgressStatusBar.h"
#include "ui/support/ModalAnswer.h"

namespace {

// Outputs complete (delta.bin), incomplete (epsilon.bin), with a part too
// many (zeta.bin) and without their start (eta.bin).
const QString kMailbox = QDX_FIXTURES_DIR "/purge/outputs-in-every-state.mbox";
const QString kThreeParts = QDX_FIXTURES_DIR "/e2e/uu-three-parts.txt";

class MainDialogTest : public ::testing::Test {
  protected:
    void SetUp() override { MakeWindow(); }

    // Resets first so the old window is gone before a new one reads the same settings and file.
    // Placement is restored before show, and the wait for exposure gives geometry and focus checks
    // a mapped window. The placement test calls this again after changing ini.
    void MakeWindow() {
        window.reset();
        window = std::make_unique<CMainDialog>(settings, CSettingsFile(SettingsPath()));
        window->RestorePlacement();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // ini stays empty except in the placement test, which points it at the file found under
    // XDG_CONFIG_HOME.
    std::string SettingsPath() const {
        return ini.empty() ? (dir.Path() / "QDXWin.ini").string() : ini;
    }

    // Linear search over the listed outputs, returning -1 when the name is absent; the tests use
    // -1 both for "not found yet" and for "removed".
    int RowNamed(const std::string& name) const {
        const COutputRows& rows = window->Outputs();
        for (int i = 0; i < rows.GetSize(); ++i)
            if (rows.GetAt(i).Name() == name) return i;
        return -1;
    }
    // The model hands out the status colour as a packed integer under StatusColourRole;
    // StatusQColour resolves it against the view's palette, so tests compare the colour as drawn.
    QColor RowColour(int row) const {
        const QModelIndex index = window->OutputView()->model()->index(row, 0);
        const qlonglong rgb = index.data(COutputListModel::StatusColourRole).toLongLong();
        return StatusQColour(static_cast<unsigned>(rgb), window->OutputView()->palette());
    }

    // Members are destroyed in reverse order: window first, then settings, then the folder, so the
    // dialog never outlives the settings it writes to or the folder holding its file.
    TempDir dir;
    std::string ini;  // the settings file; one in dir when empty
    CSettings settings;
    std::unique_ptr<CMainDialog> window;
};

TEST_F(MainDialogTest, OpenCommandListsOutputsInTheirStatusColours) {
    // Armed before the trigger below, which runs the file dialog modally and returns only once
    // this callback has accepted it.
    AnswerNextModal(
        [](QWidget* modal) {
            auto dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->setDirectory(QDX_FIXTURES_DIR "/purge");
            dialog->selectNameFilter("All Files (*)");
            // Typed into the name box, as a person would: selectFile needs the
            // folder listed first, which the dialog does in the background.
            auto name = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            name->setText("outputs-in-every-state.mbox");
            QMetaObject::invokeMethod(dialog, "accept");
        },
        "openDialog");
    window->Command(ID_FILE_OPEN)->trigger();

    ASSERT_EQ(window->Inputs().GetSize(), 1);
    EXPECT_EQ(window->Inputs().GetAt(0).m_strPath, kMailbox.toStdString());
    // One colour per state from the fixture: complete green (0,128,0), incomplete navy (0,0,128),
    // a part too many maroon (128,0,0), no start grey (128,128,128).
    const struct {
        const char* name;
        QColor colour;
    } expected[] = {
        {"delta.bin", QColor(0, 128, 0)},
        {"epsilon.bin", QColor(0, 0, 128)},
        {"zeta.bin", QColor(128, 0, 0)},
        {"eta.bin", QColor(128, 128, 128)},
    };
    for (const auto& e : expected) {
        const int row = RowNamed(e.name);
        ASSERT_GE(row, 0) << e.name;
        EXPECT_EQ(RowColour(row), e.colour) << e.name;
        // Every output row carries a tooltip, whatever its state.
        const QString tip =
            window->OutputView()->model()->index(row, 0).data(Qt::ToolTipRole).toString();
        EXPECT_FALSE(tip.isEmpty()) << e.name;
    }
    // The folder and the filter of this Open come back in the next one.
    EXPECT_EQ(settings.m_strOpenDir, QDX_FIXTURES_DIR "/purge");
    EXPECT_EQ(settings.m_nFileMask, 7);
    // The opened file becomes the first recent entry, and the scan leaves the status text back at
    // "Ready".
    EXPECT_EQ(settings.m_strRecentFile[0], kMailbox.toStdString());
    EXPECT_EQ(window->StatusText(), "Ready");
}

TEST_F(MainDialogTest, DroppedFilesAreScannedLikeOpenedOnes) {
    // Held here because the drag events only borrow the data; it must outlive both sendEvent
    // calls.
    auto data = std::make_unique<QMimeData>();
    data->setUrls({QUrl::fromLocalFile(kThreeParts), QUrl::fromLocalFile(kMailbox)});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, data.get(), Qt::LeftButton,
                          Qt::NoModifier);
    // The enter event is checked on its own, since a real drag delivers the drop only after it is
    // accepted.
    QApplication::sendEvent(window.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &drop);

    // Both dropped files become inputs in URL order: beta.bin comes from the three-part text,
    // delta.bin from the mailbox, and the input row shows the file name without its folder.
    ASSERT_EQ(window->Inputs().GetSize(), 2);
    EXPECT_GE(RowNamed("beta.bin"), 0);
    EXPECT_GE(RowNamed("delta.bin"), 0);
    const QModelIndex first = window->InputView()->model()->index(0, 0);
    EXPECT_EQ(first.data(Qt::DisplayRole).toString(), "uu-three-parts.txt");
}

TEST_F(MainDialogTest, CommandsFollowTheirRulesWhenIdleAndBusy) {
    // With nothing loaded, Open is enabled while Extract and Clear are not.
    window->UpdateCommandStates();
    EXPECT_TRUE(window->Command(ID_FILE_OPEN)->isEnabled());
    EXPECT_FALSE(window->Command(ID_EXTRACT)->isEnabled());
    EXPECT_FALSE(window->Command(ID_EDIT_CLEAR)->isEnabled());

    window->OpenPaths({kMailbox});
    window->OutputView()->setCurrentIndex(
        window->OutputView()->model()->index(RowNamed("delta.bin"), 0));
    window->UpdateCommandStates();
    // Each command with its state after a load with a current row (idle) and while busy; only the
    // log window, toolbar, always-on-top and abort stay usable when busy.
    const struct {
        int id;
        bool idle;
        bool busy;
    } cases[] = {
        {ID_FILE_OPEN, true, false},     {ID_EXTRACT, true, false},
        {ID_SAVE_RAW, true, false},      {ID_EDIT_CLEAR, true, false},
        {ID_REMOVE_OUTPUT, true, false}, {ID_SELECT_ALL, true, false},
        {ID_SORT_FILES, true, false},    {ID_LOG_WINDOW, true, true},
        {ID_VIEW_TOOLBAR, true, true},   {ID_ALWAYS_ON_TOP, true, true},
        {ID_ABORT, true, true},
    };
    for (const auto& c : cases) EXPECT_EQ(window->Command(c.id)->isEnabled(), c.idle) << c.id;
    // Busy also disables the dialog's buttons, refuses drops and adds a busyShield child; leaving
    // busy removes the shield, so findChild then returns null.
    window->SetBusy(true);
    for (const auto& c : cases) EXPECT_EQ(window->Command(c.id)->isEnabled(), c.busy) << c.id;
    EXPECT_FALSE(window->findChild<QPushButton*>("extractButton")->isEnabled());
    EXPECT_FALSE(window->findChild<QPushButton*>("clearButton")->isEnabled());
    EXPECT_FALSE(window->acceptDrops());
    EXPECT_NE(window->findChild<QWidget*>("busyShield"), nullptr);
    window->SetBusy(false);
    EXPECT_TRUE(window->findChild<QPushButton*>("extractButton")->isEnabled());
    EXPECT_TRUE(window->acceptDrops());
    EXPECT_EQ(window->findChild<QWidget*>("busyShield"), nullptr);
    EXPECT_TRUE(window->Command(ID_FILE_OPEN)->isEnabled());
}

TEST_F(MainDialogTest, ListCommandsChangeTheCatalogue) {
    window->OpenPaths({kThreeParts, kMailbox});
    QListView* outputs = window->OutputView();

    // Select All leaves out the output whose start is missing.
    window->Command(ID_SELECT_ALL)->trigger();
    const QModelIndexList selected = outputs->selectionModel()->selectedRows();
    // All rows but one are selected, and the one left out is eta.bin.
    EXPECT_EQ(selected.size(), window->Outputs().GetSize() - 1);
    for (const QModelIndex& index : selected)
        EXPECT_NE(window->Outputs().GetAt(index.row()).Name(), "eta.bin");

    // Remove takes the selected output out of the catalogue.
    outputs->selectionModel()->select(outputs->model()->index(RowNamed("zeta.bin"), 0),
                                      QItemSelectionModel::ClearAndSelect);
    window->Command(ID_REMOVE_OUTPUT)->trigger();
    EXPECT_EQ(RowNamed("zeta.bin"), -1);
    // Removing the row also takes it out of every catalogue entry, not just out of the list.
    for (int n = 0; n < window->Catalogue().GetSize(); ++n)
        EXPECT_EQ(window->Catalogue().GetAt(n)->FindByName("zeta.bin"), -1);

    // Delete takes an input with all its outputs.
    window->InputView()->selectionModel()->select(window->InputView()->model()->index(1, 0),
                                                  QItemSelectionModel::ClearAndSelect);
    window->Command(ID_DELETE_INPUT)->trigger();
    ASSERT_EQ(window->Inputs().GetSize(), 1);
    EXPECT_EQ(RowNamed("delta.bin"), -1);
    EXPECT_GE(RowNamed("beta.bin"), 0);

    // The Clear button empties inputs, outputs and catalogue together.
    window->findChild<QPushButton*>("clearButton")->click();
    EXPECT_EQ(window->Inputs().GetSize(), 0);
    EXPECT_EQ(window->Outputs().GetSize(), 0);
    EXPECT_EQ(window->Catalogue().GetSize(), 0);
}

TEST_F(MainDialogTest, PropertiesPopupTellsAboutTheRowAndCopiesItsSubject) {
    window->OpenPaths({kMailbox});
    const int row = RowNamed("epsilon.bin");
    ASSERT_GE(row, 0);
    window->OutputView()->setCurrentIndex(window->OutputView()->model()->index(row, 0));
    QStringList items;
    // The popup's callback records every entry's text and then triggers the subject entry, which
    // puts the subject on the clipboard.
    AnswerNextPopup([&items](QWidget* popup) {
        auto menu = qobject_cast<QMenu*>(popup);
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) items << action->text();
        QAction* subject = menu->findChild<QAction*>("property40021");
        ASSERT_NE(subject, nullptr);
        menu->hide();
        subject->trigger();
    });
    window->Command(ID_PROPERTIES)->trigger();
    EXPECT_TRUE(items.contains("Filename: epsilon.bin")) << items.join("|").toStdString();
    EXPECT_TRUE(items.contains("Encoding: UUencoded data"));
    EXPECT_TRUE(items.contains("R&emove"));
    const QString subject = QApplication::clipboard()->text();
    EXPECT_TRUE(subject.contains("epsilon.bin")) << subject.toStdString();
    // The subject entry shows exactly the copied text after "Subject: ".
    EXPECT_TRUE(items.contains("Subject: " + subject));
}

TEST_F(MainDialogTest, SortFilesAndReevaluateListTheSameOutputs) {
    window->OpenPaths({kMailbox, kThreeParts});
    auto names = [this] {
        QStringList list;
        for (const COutputRow& row : window->Outputs().Rows())
            list << QString::fromUtf8(row.Name());
        return list;
    };
    const QStringList listed = names();
    // Before sorting, outputs are appended in scan order, so the three-part file's beta.bin,
    // opened second, ends the list.
    ASSERT_EQ(listed.indexOf("beta.bin"), listed.size() - 1) << "appended in the order found";

    // Sorting turns the setting on and reorders the same names case-insensitively; the expectation
    // is built by sorting the names listed before.
    window->Command(ID_SORT_FILES)->trigger();
    EXPECT_TRUE(settings.m_bSortFiles);
    QStringList sorted = listed;
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    EXPECT_EQ(names(), sorted);

    // F5 evaluates every output again and lists the same rows.
    window->Command(ID_RESCAN)->trigger();
    EXPECT_EQ(names(), sorted);
    // After the rescan no catalogue entry is left in STATUS_CHANGED.
    for (int n = 0; n < window->Catalogue().GetSize(); ++n)
        EXPECT_NE(window->Catalogue().GetAt(n)->m_nStatus, STATUS_CHANGED);
}

// Changing window flags can hide and re-show a top-level window, so the test also checks that two
// toggles leave the flag, the check mark and the geometry as they were.
TEST_F(MainDialogTest, AlwaysOnTopTwiceLeavesTheNormalBand) {
    const QRect before = window->geometry();
    window->Command(ID_ALWAYS_ON_TOP)->trigger();
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window->IsAlwaysOnTop());
    window->Command(ID_ALWAYS_ON_TOP)->trigger();
    EXPECT_FALSE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(window->Command(ID_ALWAYS_ON_TOP)->isChecked());
    EXPECT_EQ(window->geometry(), before);
}

TEST_F(MainDialogTest, EscAbortsALongScan) {
    // Many postings: the scan pumps messages long before it is through.
    const std::string path = (dir.Path() / "long.txt").string();
    {
        std::ofstream out(path);
        // 4000 postings of 20 encoded lines each, so the scan is far from done when it first pumps
        // events.
        for (int i = 0; i < 4000; ++i) {
            out << "Subject: file" << i << ".bin\n\nbegin 644 file" << i << ".bin\n";
            for (int k = 0; k < 20; ++k)
                out << "M86)C9&5F9VAI:FML;6YO<'%R<W1U=G=X>7I!0D-$149'2$E*2TQ-3D]0\n";
            out << "`\nend\n\n";
        }
    }
    window->activateWindow();
    // Queued with a zero delay so the Escape is delivered from inside OpenPaths once the scan
    // pumps events; OpenPaths then returns with the scan aborted, fewer than 4000 entries and the
    // window no longer busy.
    QTimer::singleShot(0, window.get(), [this] { QTest::keyClick(window.get(), Qt::Key_Escape); });
    window->OpenPaths({QString::fromStdString(path)});
    EXPECT_EQ(window->StatusText(), "Operation Aborted!");
    EXPECT_LT(window->Catalogue().GetSize(), 4000);
    EXPECT_FALSE(window->IsBusy());
}

TEST_F(MainDialogTest, DraggingTheDividerToTheMiddleStoresHalf) {
    QWidget* panel = window->findChild<QWidget*>("listsPanel");
    ASSERT_NE(panel, nullptr);
    const int y = window->InputView()->y() + 20;
    const QPoint start(window->DividerX(), y);
    QTest::mousePress(panel, Qt::LeftButton, Qt::NoModifier, start);
    // Built by hand so the move carries the held left button in its buttons mask between the press
    // and the release.
    QMouseEvent move(QEvent::MouseMove, QPointF(panel->width() / 2 + 1, y),
                     panel->mapToGlobal(QPointF(panel->width() / 2 + 1, y)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &move);
    QTest::mouseRelease(panel, Qt::LeftButton, Qt::NoModifier, QPoint(panel->width() / 2 + 1, y));
    EXPECT_EQ(settings.m_nCenter, 0);
    // For a panel 600 wide the drag ends at x 301, the divider lands at 300 and the output view
    // gets 600 - 300 - 12 = 288; m_nCenter stays 0.
    EXPECT_EQ(window->DividerX(), panel->width() / 2);
    EXPECT_EQ(window->OutputView()->width(), panel->width() - panel->width() / 2 - 12);
}

TEST_F(MainDialogTest, PlacementBarsAndFoldersComeBackOnTheNextStart) {
    // The settings file where a normal start puts it: under XDG_CONFIG_HOME.
    const std::string config = (dir.Path() / "config").string();
    // Located from a program path, a config home and a fallback folder; the result lies in a
    // QDXWin folder under the config home.
    ini = LocateSettingsFile("/usr/bin/qdx32win", config.c_str(), dir.Path().c_str()).strPath;
    ASSERT_EQ(ini, config + "/QDXWin/QDXWin.ini");
    // Rebuilt so the window uses the located file instead of the default one in dir.
    MakeWindow();
    window->OpenPaths({kThreeParts});
    window->SetToolBarShown(false);
    window->SetStatusBarShown(false);
    window->setGeometry(20, 30, 770, 500);
    settings.m_nCenter = 40;
    window->SetDestination((dir.Path() / "out").string());
    // Closed before saving so the close writes placement, bars, divider and destination into
    // settings.
    window->close();
    ASSERT_TRUE(settings.Save(SettingsPath()));

    CSettings loaded;
    ASSERT_TRUE(loaded.Load(SettingsPath()));
    // Geometry 20,30 with size 770x500 is stored as left, top, right, bottom: 20, 30, 20+770 =
    // 790, 30+500 = 530.
    EXPECT_EQ(loaded.m_strWindowCoordinates, "20,30,790,530");
    EXPECT_FALSE(loaded.m_bToolBar);
    EXPECT_FALSE(loaded.m_bStatusBar);
    EXPECT_EQ(loaded.m_nCenter, 40);
    EXPECT_EQ(loaded.m_strDir[0], (dir.Path() / "out").string());
    EXPECT_EQ(loaded.m_strRecentFile[0], kThreeParts.toStdString());

    // The new window starts from what was loaded, so everything checked below came through the
    // file.
    settings = loaded;
    MakeWindow();
    EXPECT_FALSE(window->ToolBar()->isVisible());
    EXPECT_FALSE(window->statusBar()->isVisible());
    EXPECT_EQ(window->geometry(), QRect(20, 30, 770, 500));
    EXPECT_EQ(window->Destination(), (dir.Path() / "out").string());
    const QAction* recent = window->findChild<QAction*>("recentFile1");
    ASSERT_NE(recent, nullptr);
    // The recent entry's text may carry a prefix; only its ending must be the path.
    EXPECT_TRUE(recent->text().endsWith(kThreeParts));
}

TEST_F(MainDialogTest, TheWindowCarriesTheProgramIcon) {
    const QIcon icon = window->windowIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_TRUE(icon.availableSizes().contains(QSize(16, 16)));
    EXPECT_TRUE(icon.availableSizes().contains(QSize(48, 48)));
    // Drawn: the page in the middle is opaque, the corner around it clear.
    const QImage image = icon.pixmap(QSize(32, 32)).toImage();
    ASSERT_EQ(image.size(), QSize(32, 32));
    // A point in the middle of the 32x32 image is fully opaque and the top-left corner fully
    // transparent.
    EXPECT_EQ(qAlpha(image.pixel(16, 20)), 255);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
}

TEST_F(MainDialogTest, RecentFileEntries) {
    const std::string gone = (dir.Path() / "gone.mbox").string();
    window->OpenPaths({kThreeParts});
    settings.m_strRecentFile[1] = gone;
    // A gone file beeps and keeps its entry; nothing is opened.
    window->OpenRecentFile(gone);
    EXPECT_EQ(window->Inputs().GetSize(), 1);
    EXPECT_EQ(settings.m_strRecentFile[1], gone);
    // While busy an entry does nothing.
    window->Command(ID_EDIT_CLEAR)->trigger();
    window->SetBusy(true);
    window->OpenRecentFile(kThreeParts.toStdString());
    EXPECT_EQ(window->Inputs().GetSize(), 0);
    window->SetBusy(false);
    window->OpenRecentFile(kThreeParts.toStdString());
    EXPECT_EQ(window->Inputs().GetSize(), 1);
}

TEST_F(MainDialogTest, ErrorBlinkFlashesThenShowsTheStatusAgain) {
    CProgressStatusBar* bar = window->ProgressBar();
    window->SetStatusText("Ready");
    window->SetErrorBlink(4, 20);
    EXPECT_TRUE(bar->Pane()->isVisible());
    EXPECT_EQ(bar->Pane()->Text(), kErrorsDetectedText);
    EXPECT_TRUE(bar->Pane()->IsBlinkOn());
    // Waits up to five seconds for the blinking to stop; the pane is then hidden and shows the
    // status text set before the blink.
    EXPECT_TRUE(QTest::qWaitFor([bar] { return !bar->Pane()->IsBlinking(); }, 5000));
    EXPECT_FALSE(bar->Pane()->isVisible());
    EXPECT_EQ(bar->Pane()->Text(), "Ready");
}

}  // namespace
