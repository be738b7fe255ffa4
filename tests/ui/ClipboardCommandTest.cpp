// Paste and Copy in the window as a person uses them: text and file lists
// put on the clipboard and pasted with the keys, outputs copied and the
// clipboard read back; every decoded file compared byte for byte.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <memory>

#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "support/TempDir.h"
#include "ui/ClipboardFormats.h"
#include "ui/ExtractDialog.h"
#include "ui/LogDialog.h"
#include "ui/MainDialog.h"
#include "ui/support/ModalAnswer.h"

namespace {

// QDX_FIXTURES_DIR must expand to a string literal, joined to each suffix at compile time;
// kClipboard ends in a slash so names can be appended directly.
const std::string kClipboard = QDX_FIXTURES_DIR "/clipboard/";
const QString kThreeParts = QDX_FIXTURES_DIR "/e2e/uu-three-parts.txt";
const QString kMailbox = QDX_FIXTURES_DIR "/purge/outputs-in-every-state.mbox";
// The exact bytes the notes.txt output must decode to.
const char kNotes[] = "Notes of the test.\nA second line.\n";

// Fails the test when any modal box opens while it lives, and closes it:
// the commands under test ask nothing.
class CNoModalGuard {
  public:
    // The timer fires every 10 ms while the event loop runs, so a box opened by the keys or the
    // command inside the guard's scope is reported as a failure and closed rather than left
    // waiting.
    CNoModalGuard() {
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            if (QWidget* modal = FindOpenModal({})) {
                ADD_FAILURE() << "unexpected box: " << modal->objectName().toStdString();
                modal->close();
            }
        });
        m_timer.start(10);
    }

  private:
    QTimer m_timer;
};

class ClipboardCommandTest : public ::testing::Test {
  protected:
    // The working folder is made and named in the settings before the window is built, and the
    // clipboard is cleared so nothing left from before enables Paste; the window is then shown and
    // made active, since the tests type keys into it.
    void SetUp() override {
        std::filesystem::create_directories(Work());
        settings.m_strWorkingDir = Work();
        QGuiApplication::clipboard()->clear();
        window = std::make_unique<CMainDialog>(settings,
                                               CSettingsFile((dir.Path() / "QDXWin.ini").string()));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override {
        window.reset();
        CancelPendingAnswers();
    }

    std::string Work() const { return (dir.Path() / "work").string(); }
    std::string Out() const { return (dir.Path() / "out").string(); }
    QClipboard* Clipboard() const { return QGuiApplication::clipboard(); }
    // Index of the output with exactly this name, or -1 when there is none.
    int RowNamed(const std::string& name) const {
        for (int i = 0; i < window->Outputs().GetSize(); ++i)
            if (window->Outputs().GetAt(i).Name() == name) return i;
        return -1;
    }
    void SelectOutput(const std::string& name) {
        const int row = RowNamed(name);
        ASSERT_GE(row, 0) << name;
        window->OutputView()->setCurrentIndex(window->OutputView()->model()->index(row, 0));
    }
    // The keys typed into the output list, as a person presses them.
    void Press(int key, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(window->OutputView(), static_cast<Qt::Key>(key), modifiers);
    }
    // Arms an answer for the next modal, which must be the extract dialog: it sets the
    // destination, chooses all outputs, turns overwrite off and extracts; OK is pressed on a
    // prompt only when the destination does not exist yet.
    void AnswerExtractDialog(const std::string& out) {
        AnswerNextModal([out](QWidget* modal) {
            auto dialog = qobject_cast<CExtractDialogBase*>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->findChild<QComboBox*>("destinationCombo")
                ->setCurrentText(QString::fromStdString(out));
            dialog->findChild<QRadioButton*>("allRadio")->click();
            dialog->findChild<QCheckBox*>("overwriteCheck")->setChecked(false);
            if (!std::filesystem::exists(out)) PressPromptButton(QMessageBox::Ok);
            dialog->findChild<QPushButton*>("extractButton")->click();
        });
    }
    // Counts the input rows whose path is the word "Clipboard", the row that pasted text makes.
    int ClipboardRows() const {
        int rows = 0;
        for (const CInputRow& row : window->Inputs().Rows()) rows += row.m_strPath == "Clipboard";
        return rows;
    }

    TempDir dir;
    CSettings settings;
    std::unique_ptr<CMainDialog> window;
};

// Paste is off while the clipboard is empty, on for text, off for data in another format only, on
// for a list of file URLs, and off while the window is busy whatever the clipboard holds; after
// the first explicit update it follows clipboard changes on its own.
TEST_F(ClipboardCommandTest, PasteIsEnabledWhileTheClipboardOffersTextOrFiles) {
    QAction* paste = window->Command(ID_EDIT_PASTE);
    window->UpdateCommandStates();
    EXPECT_FALSE(paste->isEnabled());
    Clipboard()->setText("some text");
    EXPECT_TRUE(paste->isEnabled());
    // setMimeData takes ownership of the QMimeData, so each one is made with new and never deleted
    // here.
    auto other = new QMimeData;
    other->setData("application/octet-stream", "x");
    Clipboard()->setMimeData(other);
    EXPECT_FALSE(paste->isEnabled());
    auto files = new QMimeData;
    files->setUrls({QUrl::fromLocalFile(kThreeParts)});
    Clipboard()->setMimeData(files);
    EXPECT_TRUE(paste->isEnabled());
    window->SetBusy(true);
    EXPECT_FALSE(paste->isEnabled());
    window->SetBusy(false);
    EXPECT_TRUE(paste->isEnabled());
}

// The encoded text on the clipboard has its line ends joined, so the paste must restore them, and
// the decoded output must equal the original file byte for byte.
TEST_F(ClipboardCommandTest, PastedJoinedTextIsRestoredAndItsOutputExtractsExactly) {
    Clipboard()->setText(
        QString::fromStdString(ReadWholeFile(kClipboard + "random-b64-joined.txt")));
    {
        CNoModalGuard guard;
        // Shift+Insert pastes here, as Ctrl+V does in the file-list test; no box may come from the
        // paste itself.
        Press(Qt::Key_Insert, Qt::ShiftModifier);
    }
    ASSERT_EQ(ClipboardRows(), 1);
    EXPECT_TRUE(window->LogDialog()->PlainText().contains(
        "Unusually long lines detected. Attemping to restore missing End Of Lines."));
    ASSERT_EQ(window->Outputs().GetSize(), 1);

    AnswerExtractDialog(Out());
    window->ExtractCommand(false, false);
    std::string written;
    // The destination holds one file; the loop keeps the last entry it sees.
    for (const auto& entry : std::filesystem::directory_iterator(Out())) written = entry.path();
    ASSERT_FALSE(written.empty());
    // EXPECT_TRUE on == rather than EXPECT_EQ, so a failure does not print binary contents.
    EXPECT_TRUE(ReadWholeFile(written) ==
                ReadWholeFile(kClipboard + "originals/random-data-file.bin"))
        << "the bytes differ";
}

// Each clipboard shape must open its files as inputs and make no Clipboard row; the two-file
// shapes also give beta.bin from the three-part file, while FileName holds the mailbox only, which
// in every case is opened last and so heads the recent list.
TEST_F(ClipboardCommandTest, PastedFileListsOpenTheirFiles) {
    const QString two = kThreeParts + "\n" + kMailbox;
    const struct {
        const char* name;
        std::function<QMimeData*()> make;
        int rows;
    } cases[] = {
        {"uri list, with the paths as text",
         [two] {
             auto data = new QMimeData;
             data->setUrls({QUrl::fromLocalFile(kThreeParts), QUrl::fromLocalFile(kMailbox)});
             data->setText(two);
             return data;
         },
         2},
        {"GNOME's copied files",
         [] {
             auto data = new QMimeData;
             // The word copy on its own line, then one encoded file URL per line.
             data->setData(kGnomeFilesMime, "copy\n" +
                                                QUrl::fromLocalFile(kThreeParts).toEncoded() +
                                                "\n" + QUrl::fromLocalFile(kMailbox).toEncoded());
             return data;
         },
         2},
        {"FileName",
         [] {
             auto data = new QMimeData;
             data->setData(kFileNameMime, kMailbox.toUtf8());
             return data;
         },
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before each case so the row counts start at zero.
        window->findChild<QPushButton*>("clearButton")->click();
        Clipboard()->setMimeData(c.make());
        {
            CNoModalGuard guard;
            Press(Qt::Key_V, Qt::ControlModifier);
        }
        ASSERT_EQ(window->Inputs().GetSize(), c.rows);
        EXPECT_EQ(ClipboardRows(), 0);
        EXPECT_GE(RowNamed("delta.bin"), 0);
        EXPECT_EQ(settings.m_strRecentFile[0], kMailbox.toStdString());
        EXPECT_EQ(RowNamed("beta.bin") >= 0, c.rows == 2);
    }
}

TEST_F(ClipboardCommandTest, PastingTheSameTextTwiceKeepsOneClipboardRow) {
    const QString article =
        QString::fromStdString(ReadWholeFile(QDX_FIXTURES_DIR "/e2e/uu-single.txt"));
    Clipboard()->setText(article);
    window->Command(ID_EDIT_PASTE)->trigger();
    window->Command(ID_EDIT_PASTE)->trigger();
    ASSERT_EQ(window->Inputs().GetSize(), 1);
    EXPECT_EQ(ClipboardRows(), 1);
    // The host's file of pasted text, which Clear must delete.
    const std::string file = window->Host().ClipboardFile();
    ASSERT_FALSE(file.empty());
    // Both pastes go into the one Clipboard input, each adding the article plus two bytes: a
    // 100-byte article would give 2 * 102 = 204.
    EXPECT_EQ(static_cast<size_t>(window->Inputs().GetAt(0).m_llScanned),
              2 * (article.toStdString().size() + 2));
    // The second copy of the file is an output of its own.
    EXPECT_EQ(window->Outputs().GetSize(), 2);

    // Clear takes the Clipboard file with it; the next paste of text that
    // holds nothing warns and leaves no row.
    window->findChild<QPushButton*>("clearButton")->click();
    EXPECT_FALSE(std::filesystem::exists(file));
    // Text with no encoded data or message brings the warning, answered with OK, and leaves no
    // input, no clipboard file and an empty working folder.
    Clipboard()->setText("See you on Tuesday.");
    QString warning;
    AnswerNextModal(
        [&warning](QWidget* modal) {
            auto box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            warning = box->text();
            box->button(QMessageBox::Ok)->click();
        },
        "prompt");
    window->Command(ID_EDIT_PASTE)->trigger();
    EXPECT_EQ(warning, "No recognized encoded data or messages found in Clipboard");
    EXPECT_EQ(window->Inputs().GetSize(), 0);
    EXPECT_TRUE(window->Host().ClipboardFile().empty());
    EXPECT_TRUE(std::filesystem::is_empty(Work()));
}

// Copying one output decodes it into the working folder and offers it as a file URL, as a FileName
// path and as content: an image for the picture, plain text for the notes; the window marks the
// path DROP_FOR_COPY.
TEST_F(ClipboardCommandTest, CopyOfOneOutputOffersTheFileItsPathAndItsContent) {
    const struct {
        const char* input;
        const char* name;
        std::string original;
        bool image;
    } cases[] = {
        {"picture-article.txt", "picture.jpg", ReadWholeFile(kClipboard + "picture.jpg"), true},
        {"three-outputs.txt", "notes.txt", kNotes, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window->findChild<QPushButton*>("clearButton")->click();
        window->OpenPaths({QString::fromStdString(kClipboard + c.input)});
        SelectOutput(c.name);
        {
            CNoModalGuard guard;
            Press(Qt::Key_C, Qt::ControlModifier);
        }
        const std::string path = Work() + "/" + c.name;
        EXPECT_TRUE(ReadWholeFile(path) == c.original) << "the bytes differ";
        const QMimeData* data = Clipboard()->mimeData();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->urls(), QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(path))});
        EXPECT_EQ(data->data(kFileNameMime), QByteArray::fromStdString(path));
        EXPECT_EQ(data->hasImage(), c.image);
        EXPECT_EQ(data->hasFormat("text/plain"), !c.image);
        if (c.image) {
            // The decoded picture is 16 by 16 pixels, and its JPEG bytes are offered unchanged.
            EXPECT_EQ(qvariant_cast<QImage>(data->imageData()).size(), QSize(16, 16));
            EXPECT_EQ(data->data("image/jpeg"), QByteArray::fromStdString(c.original));
        } else {
            EXPECT_EQ(data->text(), QString::fromStdString(c.original));
        }
        EXPECT_EQ(window->DropInfo().GetState(path), DROP_FOR_COPY);
        EXPECT_EQ(window->StatusText(), "Ready");
    }
    // The window takes its temporary files with it.
    const std::string notes = Work() + "/notes.txt";
    ASSERT_TRUE(std::filesystem::exists(notes));
    window.reset();
    EXPECT_FALSE(std::filesystem::exists(notes));
}

// Select All after one chosen output selects all three; a copy of several offers the file list
// only, with no FileName path, image or text.
TEST_F(ClipboardCommandTest, CopyOfThreeOutputsOffersTheThreeFilesOnly) {
    window->OpenPaths({QString::fromStdString(kClipboard + "three-outputs.txt")});
    ASSERT_EQ(window->Outputs().GetSize(), 3);
    SelectOutput("picture.jpg");
    window->Command(ID_SELECT_ALL)->trigger();
    {
        CNoModalGuard guard;
        window->Command(ID_EDIT_COPY)->trigger();
    }
    const QMimeData* data = Clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    const QStringList files = ClipboardFiles(*data);
    EXPECT_EQ(files.size(), 3);
    const struct {
        const char* name;
        std::string original;
    } expected[] = {
        {"picture.jpg", ReadWholeFile(kClipboard + "picture.jpg")},
        {"random-data-file.bin", ReadWholeFile(kClipboard + "originals/random-data-file.bin")},
        {"notes.txt", kNotes},
    };
    for (const auto& e : expected) {
        const QString path = QString::fromStdString(Work() + "/" + e.name);
        EXPECT_TRUE(files.contains(path)) << e.name;
        EXPECT_TRUE(ReadWholeFile(path.toStdString()) == e.original) << e.name;
    }
    EXPECT_FALSE(data->hasFormat(kFileNameMime));
    EXPECT_FALSE(data->hasImage());
    EXPECT_FALSE(data->hasFormat("text/plain"));
}

TEST_F(ClipboardCommandTest, CopyingTheSameOutputTwiceDecodesItAgain) {
    window->OpenPaths({QString::fromStdString(kClipboard + "picture-article.txt")});
    SelectOutput("picture.jpg");
    const std::string path = Work() + "/picture.jpg";
    const std::string original = ReadWholeFile(kClipboard + "picture.jpg");
    // The guard covers the whole test, so none of the three copies may ask anything.
    CNoModalGuard guard;
    window->Command(ID_EDIT_COPY)->trigger();
    ASSERT_TRUE(ReadWholeFile(path) == original);

    // Copied before: the earlier copy goes and the output is decoded again
    // into the same file, without asking.
    dir.Write("work/picture.jpg", "changed");
    window->Command(ID_EDIT_COPY)->trigger();
    EXPECT_TRUE(ReadWholeFile(path) == original) << "the bytes differ";
    EXPECT_EQ(window->DropInfo().Entries().size(), 1u);

    // Kept for a program started on it: decoded again over it all the same.
    ASSERT_TRUE(window->DropInfo().SetState(path, DROP_FOR_LAUNCH));
    dir.Write("work/picture.jpg", "changed");
    window->Command(ID_EDIT_COPY)->trigger();
    EXPECT_TRUE(ReadWholeFile(path) == original) << "the bytes differ";
    // The launch mark is replaced by the copy mark, not added beside it.
    EXPECT_EQ(window->DropInfo().GetState(path), DROP_FOR_COPY);
    EXPECT_EQ(window->DropInfo().Entries().size(), 1u);
    EXPECT_EQ(Clipboard()->mimeData()->data(kFileNameMime), QByteArray::fromStdString(path));
}

}  // namespace
