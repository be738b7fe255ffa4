// Dragging output rows out of the window, with the mouse as a person moves
// it: the events go through the window system layer, so the button and
// modifier state the program reads is the real one. The drop target is
// played by a stand-in for QDrag::exec (the offscreen platform delivers no
// drop), which reads the data as a target does, before and after the
// button is released. Every decoded file is compared byte for byte.

#include <gtest/gtest.h>

#include <QAction>
#include <QDrag>
#include <QDragEnterEvent>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <memory>

#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "support/TempDir.h"
#include "ui/ClipboardFormats.h"
#include "ui/MainDialog.h"
#include "ui/support/ModalAnswer.h"

namespace {

const std::string kClipboard = QDX_FIXTURES_DIR "/clipboard/";
const char kNotes[] = "Notes of the test.\nA second line.\n";

struct CExpectedFile {
    const char* name;
    std::string original;
};

std::vector<CExpectedFile> ThreeOutputs() {
    return {{"picture.jpg", ReadWholeFile(kClipboard + "picture.jpg")},
            {"random-data-file.bin", ReadWholeFile(kClipboard + "originals/random-data-file.bin")},
            {"notes.txt", kNotes}};
}

class OutputDragTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(Work());
        settings.m_strWorkingDir = Work();
        window = std::make_unique<CMainDialog>(settings,
                                               CSettingsFile((dir.Path() / "QDXWin.ini").string()));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->OpenPaths({QString::fromStdString(kClipboard + "three-outputs.txt")});
        ASSERT_EQ(window->Outputs().GetSize(), 3);
    }
    void TearDown() override {
        // The modifiers the last event carried are the application's state.
        if (window) QTest::mouseMove(Handle(), QPoint(1, 1));
        window.reset();
        CancelPendingAnswers();
    }

    std::string Work() const { return (dir.Path() / "work").string(); }
    QString WorkFile(const std::string& name) const {
        return QString::fromStdString(Work() + "/" + name);
    }
    QWindow* Handle() const { return window->windowHandle(); }
    QListView* List() const { return qobject_cast<QListView*>(window->OutputView()); }
    int RowNamed(const std::string& name) const {
        for (int i = 0; i < window->Outputs().GetSize(); ++i)
            if (window->Outputs().GetAt(i).Name() == name) return i;
        return -1;
    }
    // The middle of a row, in the window's coordinates.
    QPoint RowPoint(int row) const {
        const QRect rect = List()->visualRect(List()->model()->index(row, 0));
        return List()->viewport()->mapTo(window.get(), rect.center());
    }
    void SelectRows(const std::vector<int>& rows) {
        QItemSelection selection;
        for (int row : rows) {
            const QModelIndex index = List()->model()->index(row, 0);
            selection.select(index, index);
        }
        List()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    }
    void SelectAll() { SelectRows({0, 1, 2}); }
    std::vector<int> SelectedRows() const {
        std::vector<int> rows;
        for (const QModelIndex& index : List()->selectionModel()->selectedRows())
            rows.push_back(index.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // Presses on the row and moves the mouse by offset with the button held.
    void PressAndMove(int row, QPoint offset) {
        const QPoint at = RowPoint(row);
        QTest::mousePress(Handle(), Qt::LeftButton, {}, at);
        QTest::mouseMove(Handle(), at + offset);
    }
    void Release(int row, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseRelease(Handle(), Qt::LeftButton, modifiers, RowPoint(row));
    }
    bool WorkIsEmpty() const { return std::filesystem::is_empty(Work()); }
    // Whether the window takes a drop of a file list right now.
    bool WindowTakesDrop() {
        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(WorkFile("x.uu"))});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &files, Qt::LeftButton,
                              Qt::NoModifier);
        enter.ignore();
        QCoreApplication::sendEvent(window.get(), &enter);
        return enter.isAccepted();
    }
    void ExpectDecoded(const std::vector<CExpectedFile>& expected) {
        for (const auto& e : expected) {
            EXPECT_TRUE(ReadWholeFile(Work() + "/" + e.name) == e.original)
                << e.name << ": the bytes differ";
            EXPECT_EQ(window->DropInfo().GetState(Work() + "/" + e.name), DROP_FOR_COPY) << e.name;
        }
    }

    TempDir dir;
    CSettings settings;
    std::unique_ptr<CMainDialog> window;
};

TEST_F(OutputDragTest, TheFilesAreDecodedWhenTheTargetReadsThemAfterTheRelease) {
    SelectAll();
    const QStringList expected = {WorkFile("picture.jpg"), WorkFile("random-data-file.bin"),
                                  WorkFile("notes.txt")};
    int drags = 0;
    QStringList hovered;
    QStringList dropped;
    QByteArray gnome;
    bool tookOwnDrop = true;
    window->SetDragRunner([&](QDrag* drag, Qt::DropActions actions) {
        std::unique_ptr<QDrag> owned(drag);
        ++drags;
        const QMimeData& data = *drag->mimeData();
        EXPECT_TRUE(data.hasFormat(kUriListMime));
        EXPECT_TRUE(data.hasFormat(kGnomeFilesMime));
        EXPECT_EQ(actions, Qt::CopyAction | Qt::MoveAction);
        // A target under the pointer looks while the button is held.
        hovered = ClipboardFiles(data);
        EXPECT_TRUE(WorkIsEmpty()) << "decoded while the drag went on";
        tookOwnDrop = WindowTakesDrop();
        Release(1);
        dropped = ClipboardFiles(data);
        // A second read takes the same files without decoding them again.
        std::filesystem::remove(Work() + "/notes.txt");
        gnome = data.data(kGnomeFilesMime);
        EXPECT_FALSE(std::filesystem::exists(Work() + "/notes.txt")) << "decoded twice";
        return Qt::CopyAction;
    });
    PressAndMove(1, QPoint(0, 9));
    ASSERT_EQ(drags, 1);
    EXPECT_EQ(hovered, expected);
    EXPECT_EQ(dropped, expected);
    EXPECT_TRUE(gnome.startsWith("copy\n"));
    EXPECT_FALSE(tookOwnDrop) << "the window takes its own drag";
    EXPECT_TRUE(WindowTakesDrop()) << "the window refuses drops after the drag";
    std::vector<CExpectedFile> files = ThreeOutputs();
    files.pop_back();
    ExpectDecoded(files);
    EXPECT_EQ(window->Outputs().GetSize(), 3);
    EXPECT_EQ(SelectedRows(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(window->StatusText(), "Ready");
}

TEST_F(OutputDragTest, TheNextDragOrCopyDeletesTheFilesOfTheLastDrag) {
    const auto dragAndDrop = [this](int row) {
        window->SetDragRunner([this, row](QDrag* drag, Qt::DropActions) {
            std::unique_ptr<QDrag> owned(drag);
            Release(row);
            EXPECT_FALSE(ClipboardFiles(*drag->mimeData()).isEmpty());
            return Qt::CopyAction;
        });
        PressAndMove(row, QPoint(9, 0));
    };
    SelectAll();
    dragAndDrop(0);
    ExpectDecoded(ThreeOutputs());

    const int notes = RowNamed("notes.txt");
    SelectRows({notes});
    dragAndDrop(notes);
    EXPECT_FALSE(std::filesystem::exists(Work() + "/picture.jpg"));
    EXPECT_FALSE(std::filesystem::exists(Work() + "/random-data-file.bin"));
    ExpectDecoded({{"notes.txt", kNotes}});
    EXPECT_EQ(window->DropInfo().Entries().size(), 1u);

    // A copy clears them the same way; its own file is listed alike.
    const int picture = RowNamed("picture.jpg");
    SelectRows({picture});
    List()->setCurrentIndex(List()->model()->index(picture, 0));
    window->Command(ID_EDIT_COPY)->trigger();
    EXPECT_FALSE(std::filesystem::exists(Work() + "/notes.txt"));
    ExpectDecoded({ThreeOutputs().front()});
    EXPECT_EQ(window->DropInfo().Entries().size(), 1u);
}

TEST_F(OutputDragTest, AMoveWithShiftRemovesTheRowsOtherEndsKeepThem) {
    const struct {
        const char* name;
        Qt::DropAction action;
        Qt::KeyboardModifiers modifiers;
        bool readAfterDrag;  // the target reads once the drag is over (X11)
        bool decoded;
        int rowsLeft;
    } cases[] = {
        {"copy", Qt::CopyAction, Qt::NoModifier, false, true, 3},
        {"copy with Shift", Qt::CopyAction, Qt::ShiftModifier, false, true, 3},
        {"move", Qt::MoveAction, Qt::NoModifier, false, true, 3},
        {"move with Shift", Qt::MoveAction, Qt::ShiftModifier, false, true, 1},
        {"move with Shift, read after the drag", Qt::MoveAction, Qt::ShiftModifier, true, true, 1},
        {"Esc", Qt::IgnoreAction, Qt::NoModifier, false, false, 3},
        {"Esc, read after the drag", Qt::IgnoreAction, Qt::NoModifier, true, false, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window->findChild<QPushButton*>("clearButton")->click();
        window->OpenPaths({QString::fromStdString(kClipboard + "three-outputs.txt")});
        window->DropInfo().DeleteAll();
        const int notes = RowNamed("notes.txt");
        SelectRows({RowNamed("picture.jpg"), notes});
        std::unique_ptr<QDrag> kept;
        // Esc ends the drag with the button still held; a target of another
        // program reads the data once the drag is over.
        const bool releasedInDrag = c.action != Qt::IgnoreAction && !c.readAfterDrag;
        window->SetDragRunner([&](QDrag* drag, Qt::DropActions) {
            kept.reset(drag);
            if (c.modifiers & Qt::ShiftModifier)
                QTest::keyPress(Handle(), Qt::Key_Shift, Qt::ShiftModifier);
            EXPECT_EQ(ClipboardFiles(*drag->mimeData()).size(), 2);
            if (releasedInDrag) {
                Release(notes, c.modifiers);
                EXPECT_EQ(ClipboardFiles(*drag->mimeData()).size(), 2);
            }
            return c.action;
        });
        PressAndMove(notes, QPoint(-9, 0));
        ASSERT_NE(kept, nullptr);
        if (!releasedInDrag) {
            Release(notes, c.modifiers);
            if (c.readAfterDrag) {
                EXPECT_EQ(ClipboardFiles(*kept->mimeData()).size(), c.decoded ? 2 : 0);
            }
            QCoreApplication::processEvents();
        }
        if (c.decoded)
            ExpectDecoded({ThreeOutputs().front(), ThreeOutputs().back()});
        else
            EXPECT_TRUE(WorkIsEmpty());
        EXPECT_EQ(window->Outputs().GetSize(), c.rowsLeft);
        if (c.rowsLeft == 1) {
            EXPECT_EQ(window->Outputs().GetAt(0).Name(), "random-data-file.bin");
        }
        if (c.modifiers & Qt::ShiftModifier) QTest::keyRelease(Handle(), Qt::Key_Shift);
    }
}

TEST_F(OutputDragTest, ATargetReadingWhileTheWindowIsBusyGetsNothing) {
    SelectAll();
    std::unique_ptr<QDrag> kept;
    window->SetDragRunner([&kept](QDrag* drag, Qt::DropActions) {
        kept.reset(drag);
        return Qt::CopyAction;
    });
    PressAndMove(0, QPoint(9, 0));
    ASSERT_NE(kept, nullptr);
    Release(0);
    // Read once the drag is over, while a scan runs.
    window->SetBusy(true);
    EXPECT_TRUE(ClipboardFiles(*kept->mimeData()).isEmpty());
    window->SetBusy(false);
    EXPECT_TRUE(WorkIsEmpty());
    EXPECT_TRUE(ClipboardFiles(*kept->mimeData()).isEmpty()) << "a failed drop is no drop later";
}

TEST_F(OutputDragTest, TheDragStartsOnlyPastEightPixels) {
    const struct {
        QPoint offset;
        bool drags;
    } cases[] = {
        {{7, 0}, false}, {{0, -7}, false}, {{-7, 7}, false}, {{8, 8}, false},
        {{9, 0}, true},  {{0, 9}, true},   {{-9, 0}, true},  {{0, -9}, true},
    };
    int drags = 0;
    window->SetDragRunner([&drags](QDrag* drag, Qt::DropActions) {
        delete drag;
        ++drags;
        return Qt::IgnoreAction;
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset.x() << "," << c.offset.y());
        SelectAll();
        drags = 0;
        PressAndMove(1, c.offset);
        EXPECT_EQ(drags, c.drags ? 1 : 0);
        if (c.drags) {
            // Moving on with the button held starts nothing more and
            // selects nothing.
            QTest::mouseMove(Handle(), RowPoint(1) + 3 * c.offset);
            EXPECT_EQ(drags, 1);
        }
        Release(1);
        // Released without a drag: the press was a click on the row.
        EXPECT_EQ(SelectedRows(), c.drags ? (std::vector<int>{0, 1, 2}) : std::vector<int>{1});
        EXPECT_TRUE(WorkIsEmpty());
    }
}

TEST_F(OutputDragTest, ClicksKeepTheirSelectionBehaviour) {
    int drags = 0;
    window->SetDragRunner([&drags](QDrag* drag, Qt::DropActions) {
        delete drag;
        ++drags;
        return Qt::IgnoreAction;
    });
    // Ctrl+click on a selected row takes it out of the selection.
    SelectAll();
    QTest::mouseClick(Handle(), Qt::LeftButton, Qt::ControlModifier, RowPoint(1));
    EXPECT_EQ(SelectedRows(), (std::vector<int>{0, 2}));
    // Shift+click selects the range from the current row.
    List()->setCurrentIndex(List()->model()->index(0, 0));
    SelectAll();
    QTest::mouseClick(Handle(), Qt::LeftButton, Qt::ShiftModifier, RowPoint(1));
    EXPECT_EQ(SelectedRows(), (std::vector<int>{0, 1}));
    // A press on a row not selected selects it, and moving on with the
    // button held drags a selection over the rows instead of the row.
    SelectRows({0});
    PressAndMove(1, RowPoint(2) - RowPoint(1));
    Release(2);
    EXPECT_EQ(drags, 0);
    EXPECT_EQ(SelectedRows(), (std::vector<int>{1, 2}));
    // A double click on a selected row reaches the list, which opens the
    // output: no program opens its type here, so the extraction dialog
    // comes, and is closed.
    SelectAll();
    QSignalSpy doubleClicked(List(), &QAbstractItemView::doubleClicked);
    AnswerNextModal([](QWidget* modal) { modal->close(); });
    QTest::mouseDClick(Handle(), Qt::LeftButton, {}, RowPoint(2));
    ASSERT_EQ(doubleClicked.count(), 1);
    EXPECT_EQ(doubleClicked.front().front().toModelIndex().row(), 2);
    EXPECT_EQ(drags, 0);
}

TEST_F(OutputDragTest, OldDragDropDecodesBeforeTheDragStarts) {
    settings.m_bOldDragDrop = true;
    SelectAll();
    bool decodedBefore = false;
    QStringList files;
    window->SetDragRunner([&](QDrag* drag, Qt::DropActions) {
        std::unique_ptr<QDrag> owned(drag);
        decodedBefore = std::filesystem::exists(Work() + "/notes.txt");
        files = ClipboardFiles(*drag->mimeData());
        return Qt::IgnoreAction;
    });
    PressAndMove(0, QPoint(0, 9));
    Release(0);
    EXPECT_TRUE(decodedBefore);
    EXPECT_EQ(files.size(), 3);
    // Dropped on nothing: the files stay until the next drag or copy, or
    // until the window closes.
    ExpectDecoded(ThreeOutputs());
    const std::string notes = Work() + "/notes.txt";
    window.reset();
    EXPECT_FALSE(std::filesystem::exists(notes));
}

TEST_F(OutputDragTest, AfterTheDragTheListScrollsByARowAtItsEdges) {
    // Enough outputs that the list scrolls: the same article opened from
    // copies under other names adds its outputs again.
    for (int i = 0; i < 12; ++i) {
        const std::string copy = dir.Write("more" + std::to_string(i) + ".txt",
                                           ReadWholeFile(kClipboard + "three-outputs.txt"));
        window->OpenPaths({QString::fromStdString(copy)});
    }
    ASSERT_GT(window->Outputs().GetSize(), 20);
    window->SetDragRunner([](QDrag* drag, Qt::DropActions) {
        delete drag;
        return Qt::IgnoreAction;
    });
    QScrollBar* bar = List()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 2);
    const auto topRow = [this] { return List()->indexAt(QPoint(1, 1)).row(); };
    // The last row shown whole.
    const auto lastVisibleRow = [this] {
        const int bottom = List()->viewport()->rect().bottom();
        int row = List()->indexAt(QPoint(1, bottom)).row();
        if (List()->visualRect(List()->model()->index(row, 0)).bottom() > bottom) --row;
        return row;
    };
    const auto dragRow = [this](int row) {
        SelectRows({row});
        PressAndMove(row, QPoint(9, 0));
        Release(row);
    };
    bar->setValue(bar->minimum() + 2);
    int top = topRow();
    ASSERT_GT(top, 0);
    dragRow(lastVisibleRow());
    EXPECT_EQ(topRow(), top + 1);
    top = topRow();
    dragRow(top);
    EXPECT_EQ(topRow(), top - 1);
    // Rows between the edges leave the list where it is.
    top = topRow();
    dragRow(top + 1);
    EXPECT_EQ(topRow(), top);
    dragRow(lastVisibleRow() - 1);
    EXPECT_EQ(topRow(), top);
    bar->setValue(bar->minimum());
    dragRow(0);
    EXPECT_EQ(topRow(), 0);
}

}  // namespace
