// Monitor mode and stream extraction in the window: a watched spool file
// grows between timer ticks (the test runs the ticks), and "Extract
// Stream..." is switched on through its folder chooser and question.

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/CommandTable.h"
#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "support/TempDir.h"
#include "ui/MainDialog.h"
#include "ui/Prompt.h"
#include "ui/support/ModalAnswer.h"

namespace {

namespace fs = std::filesystem;

// Adjacent string literals join here, so QDX_FIXTURES_DIR must expand to a string literal; every
// fixture path below is built from this folder.
const std::string kE2e = QDX_FIXTURES_DIR "/e2e/";

// Reads one part of the three-part uuencoded fixture; the first test appends parts 1, 2 and 3 in
// that order to the spool file.
std::string Article(int part) {
    return ReadWholeFile(kE2e + "uu-three-parts-" + std::to_string(part) + ".txt");
}

class StreamMonitorTest : public ::testing::Test {
  protected:
    // The stream folder exists before each test, so fs::is_empty on it can be checked before
    // anything has been streamed.
    void SetUp() override { fs::create_directories(Stream()); }
    // Timers armed by AnswerNextModal or PressPromptButton whose dialog never opened are deleted
    // here, before the next test's window exists.
    void TearDown() override { CancelPendingAnswers(); }
    // Tests fill in the settings fields first and only then call this; the first test relies on
    // that to find streaming already on at start.
    void MakeWindow() {
        // The window's settings file lives in the temporary folder, so runs never read or write a
        // real QDXWin.ini.
        window = std::make_unique<CMainDialog>(settings,
                                               CSettingsFile((dir.Path() / "QDXWin.ini").string()));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    std::string Stream() const { return (dir.Path() / "stream").string(); }
    // Each row's column-0 text is cut at the first tab, so only the output's name is compared, not
    // the other tab-separated fields.
    QStringList ShownOutputs() const {
        QStringList names;
        const QAbstractItemModel* model = window->OutputView()->model();
        for (int i = 0; i < model->rowCount(); ++i)
            names << model->index(i, 0).data().toString().section('\t', 0, 0);
        return names;
    }
    // Chooses the stream folder in the chooser that "Extract Stream..." opens:
    // the folder browser, or with "OldExtract" the file dialog.
    void AnswerStreamFolder(const std::string& folder) {
        // The flag is read when the answer is armed, not when the chooser opens, so m_bOldExtract
        // must be set before this is called.
        const bool old = settings.m_bOldExtract;
        AnswerNextModal(
            [folder, old](QWidget* modal) {
                auto path = modal->findChild<QLineEdit*>(old ? "fileNameEdit" : "folderEdit");
                ASSERT_NE(path, nullptr);
                path->setText(QString::fromStdString(folder));
                // Accepting through invokeMethod makes the chooser return as if its OK button were
                // pressed, with the edited path.
                QMetaObject::invokeMethod(modal, "accept");
            },
            old ? "streamFolderDialog" : "folderBrowser");
    }

    // Members are destroyed in reverse order, so the window goes first, then the settings, and the
    // temporary folder last.
    TempDir dir;
    CSettings settings;
    std::unique_ptr<CMainDialog> window;
};

TEST_F(StreamMonitorTest, GrowingSpoolFileShowsNewOutputsAndStreamsThem) {
    settings.m_bAutoMonitor = true;
    settings.m_bStreamStart = true;
    settings.m_strStreamDir = Stream();
    MakeWindow();
    ASSERT_TRUE(window->IsStreamOn());
    EXPECT_TRUE(window->Command(ID_EXTRACT_STREAM)->isChecked());

    // The spool file starts with the single-part fixture, which yields alpha.bin, the only output
    // expected after opening it.
    const std::string spool = dir.Write("spool.mbox", ReadWholeFile(kE2e + "uu-single.txt"));
    window->OpenPaths({QString::fromStdString(spool)});
    ASSERT_EQ(ShownOutputs(), QStringList{"alpha.bin"});
    EXPECT_TRUE(window->Inputs().GetAt(0).IsMonitored());
    EXPECT_EQ(ReadWholeFile(fs::path(Stream()) / "alpha.bin"),
              ReadWholeFile(kE2e + "originals/alpha.bin"));

    {
        // The stream is opened in binary append mode and closed at the end of the block, so the
        // three parts are on disk before the next tick.
        std::ofstream out(spool, std::ios::binary | std::ios::app);
        out << Article(1) << Article(2) << Article(3);
    }
    // The input chosen in the list stays chosen while the monitor works.
    window->InputView()->selectionModel()->select(window->InputView()->model()->index(0, 0),
                                                  QItemSelectionModel::ClearAndSelect);
    ASSERT_TRUE(window->InputView()->selectionModel()->isRowSelected(0));
    // The test drives the monitor itself; after these two ticks the appended parts must have
    // become beta.bin.
    window->MonitorTick();
    window->MonitorTick();
    EXPECT_EQ(ShownOutputs(), (QStringList{"alpha.bin", "beta.bin"}));
    EXPECT_TRUE(window->InputView()->selectionModel()->isRowSelected(0));
    // m_llScanned equal to the file size shows the whole grown file, old and new bytes, has been
    // read.
    EXPECT_EQ(window->Inputs().GetAt(0).m_llScanned, static_cast<int64_t>(fs::file_size(spool)));
    EXPECT_EQ(ReadWholeFile(fs::path(Stream()) / "beta.bin"),
              ReadWholeFile(kE2e + "originals/beta.bin"));

    // Nothing changes under an open dialog.
    fs::remove(spool);
    // Armed before TellUser, which blocks in its "prompt" until closed; the tick inside runs with
    // the dialog open and must keep the removed file's row.
    AnswerNextModal(
        [this](QWidget* modal) {
            window->MonitorTick();
            EXPECT_EQ(window->Inputs().GetSize(), 1);
            modal->close();
        },
        "prompt");
    TellUser(window.get(), "a dialog");

    // The file vanishes: its row and its outputs leave the lists.
    window->MonitorTick();
    EXPECT_EQ(window->Inputs().GetSize(), 0);
    EXPECT_TRUE(ShownOutputs().isEmpty());
}

TEST_F(StreamMonitorTest, SwitchingOnAsksForTheFolderAndTheListedFiles) {
    MakeWindow();
    ASSERT_FALSE(window->IsStreamOn());
    for (const char* name : {"uu-single.txt", "xx-single.txt"})
        window->OpenPaths({QString::fromStdString(kE2e + name)});
    ASSERT_EQ(ShownOutputs().size(), 2);

    // Cancelling the chooser leaves it off.
    AnswerNextModal([](QWidget* modal) { QMetaObject::invokeMethod(modal, "reject"); },
                    "folderBrowser");
    // The reject answer armed above cancels the folder chooser, so triggering leaves streaming off
    // and the action unchecked.
    window->Command(ID_EXTRACT_STREAM)->trigger();
    EXPECT_FALSE(window->IsStreamOn());
    EXPECT_FALSE(window->Command(ID_EXTRACT_STREAM)->isChecked());

    // On, and Yes: the files listed are streamed too.
    AnswerStreamFolder(Stream());
    PressPromptButton(QMessageBox::Yes);
    window->Command(ID_EXTRACT_STREAM)->trigger();
    EXPECT_TRUE(window->IsStreamOn());
    EXPECT_TRUE(window->Command(ID_EXTRACT_STREAM)->isChecked());
    // The chosen folder is written back into the settings object the window was given.
    EXPECT_EQ(settings.m_strStreamDir, Stream());
    // Every listed output must now exist in the stream folder with the same bytes as its original.
    for (const QString& name : ShownOutputs())
        EXPECT_EQ(ReadWholeFile(fs::path(Stream()) / name.toStdString()),
                  ReadWholeFile(kE2e + "originals/" + name.toStdString()))
            << name.toStdString();

    // No answer is armed here, so switching off is expected to open no dialog.
    window->Command(ID_EXTRACT_STREAM)->trigger();
    EXPECT_FALSE(window->IsStreamOn());
}

TEST_F(StreamMonitorTest, SwitchingOnWithNoLeavesTheListedFilesAlone) {
    settings.m_bOldExtract = true;  // the file dialog chooses the folder
    MakeWindow();
    window->OpenPaths({QString::fromStdString(kE2e + "uu-single.txt")});
    AnswerStreamFolder(Stream());
    PressPromptButton(QMessageBox::No);
    window->Command(ID_EXTRACT_STREAM)->trigger();
    ASSERT_TRUE(window->IsStreamOn());
    // Answering No leaves the stream folder empty even though uu-single.txt is listed.
    EXPECT_TRUE(fs::is_empty(Stream()));

    // A file opened now is streamed.
    window->OpenPaths({QString::fromStdString(kE2e + "xx-single.txt")});
    // The newly opened file is streamed, while alpha.bin from the earlier file is still absent.
    EXPECT_FALSE(fs::is_empty(Stream()));
    EXPECT_FALSE(fs::exists(fs::path(Stream()) / "alpha.bin"));
}

}  // namespace
