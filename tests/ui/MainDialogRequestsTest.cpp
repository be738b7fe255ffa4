// The main window carrying out the single-instance channel's requests.

#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <memory>
#include <string>

#include "app/DdeRequest.h"
#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "support/TempDir.h"
#include "ui/MainDialog.h"

namespace {

namespace fs = std::filesystem;

// Fixture paths are joined from the QDX_FIXTURES_DIR literal given at build time.
const std::string kFixtures = QDX_FIXTURES_DIR;
// One UU-encoded file, alpha.bin.
const std::string kSingle = kFixtures + "/e2e/uu-single.txt";
// Outputs complete, incomplete, with a part too many, and without their start.
const std::string kMailbox = kFixtures + "/purge/outputs-in-every-state.mbox";

// Builds one open command, for example [open("/x/a.txt")], in the request syntax the window
// carries out.
std::string Open(const std::string& path) {
    return "[open(\"" + path + "\")]";
}

class MainDialogRequestsTest : public ::testing::Test {
  protected:
    // Each test gets a main window whose settings file sits in a fresh temporary folder. It is
    // restored, shown and exposed before any request runs.
    void SetUp() override {
        window = std::make_unique<CMainDialog>(settings,
                                               CSettingsFile((dir.Path() / "QDXWin.ini").string()));
        window->RestorePlacement();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    std::vector<std::string> OutputNames() const {
        std::vector<std::string> names;
        // Collects the names of the window's outputs in list order, so purge results can be
        // compared as a whole.
        for (int i = 0; i < window->Outputs().GetSize(); ++i)
            names.emplace_back(window->Outputs().GetAt(i).Name());
        return names;
    }

    TempDir dir;
    CSettings settings;
    std::unique_ptr<CMainDialog> window;
};

TEST_F(MainDialogRequestsTest, OpenThenExtractEverything) {
    const std::string original = ReadWholeFile(kFixtures + "/e2e/originals/alpha.bin");
    const fs::path out = dir.Path() / "out";
    fs::create_directories(out);

    // ExecuteRequest hands the request text straight to the window without a socket. Open adds the
    // input and puts it first among the recent files; extract sets the destination and writes
    // alpha.bin there.
    ExecuteRequest(Open(kSingle) + "[extract(\"" + out.string() + "\")]", *window);
    ASSERT_EQ(window->Inputs().GetSize(), 1);
    EXPECT_EQ(settings.m_strRecentFile[0], kSingle);
    EXPECT_EQ(window->Destination(), out.string());
    EXPECT_EQ(ReadWholeFile(out / "alpha.bin"), original);
    EXPECT_FALSE(window->IsBusy());
    // After the request the window is neither busy nor in batch mode, so later commands from the
    // user run as usual.
    EXPECT_FALSE(window->Host().IsBatch());

    // Nobody is asked: an existing file stays, unless "Overwrite" is 1.
    dir.Write("out/alpha.bin", "older");
    // [extract] with no folder uses the destination already set. With Overwrite off, the older
    // file is kept without asking anyone.
    ExecuteRequest("[extract]", *window);
    EXPECT_EQ(ReadWholeFile(out / "alpha.bin"), "older");
    settings.m_bOverwrite = true;
    // The empty-parentheses form also uses the current destination; with Overwrite on, it replaces
    // the file.
    ExecuteRequest("[extract()]", *window);
    EXPECT_EQ(ReadWholeFile(out / "alpha.bin"), original);
}

TEST_F(MainDialogRequestsTest, ExtractBesideEachInput) {
    const std::string input = dir.Write("in/news.txt", ReadWholeFile(kSingle));
    // With *, each output is written into the folder of the input it came from, here the "in"
    // folder.
    ExecuteRequest(Open(input) + "[extract(*)]", *window);
    EXPECT_EQ(ReadWholeFile(dir.Path() / "in" / "alpha.bin"),
              ReadWholeFile(kFixtures + "/e2e/originals/alpha.bin"));
}

TEST_F(MainDialogRequestsTest, AFileOfTheCommandLineIsNotOpenedAgainUntilClear) {
    // A file already named in the command line text is not opened again by an open request.
    window->SetCommandLineText("--outdir=/o " + kSingle);
    ExecuteRequest(Open(kSingle), *window);
    EXPECT_EQ(window->Inputs().GetSize(), 0);

    window->OpenPaths({QString::fromStdString(kMailbox)});
    ASSERT_EQ(window->Inputs().GetSize(), 1);
    // Clear empties inputs, outputs and catalogue, and also forgets the command line text. That is
    // why the same file can be opened afterwards.
    ExecuteRequest("[clear]", *window);
    EXPECT_EQ(window->Inputs().GetSize(), 0);
    EXPECT_EQ(window->Outputs().GetSize(), 0);
    EXPECT_EQ(window->Catalogue().GetSize(), 0);
    EXPECT_EQ(window->CommandLineText(), "");
    ExecuteRequest(Open(kSingle), *window);
    EXPECT_EQ(window->Inputs().GetSize(), 1);
}

TEST_F(MainDialogRequestsTest, PurgeKeepsOnlyUnfinishedOutputs) {
    // The mailbox yields four outputs. Purge keeps only eta.bin, the one output still unfinished.
    ExecuteRequest(Open(kMailbox), *window);
    ASSERT_EQ(OutputNames().size(), 4u);
    ExecuteRequest("[purge]", *window);
    EXPECT_EQ(OutputNames(), std::vector<std::string>{"eta.bin"});
}

TEST_F(MainDialogRequestsTest, ABusyWindowIgnoresTheCommandsThatWouldDisturbIt) {
    window->OpenPaths({QString::fromStdString(kMailbox)});
    const fs::path out = dir.Path() / "out";
    window->SetBusy(true);
    // While the window is busy, open, extract, purge and clear are all skipped. Inputs and outputs
    // stay as they were, no output folder is made, and the destination is not changed.
    ExecuteRequest(Open(kSingle) + "[extract(\"" + out.string() + "\")][purge][clear]", *window);
    window->SetBusy(false);
    EXPECT_EQ(window->Inputs().GetSize(), 1);
    EXPECT_EQ(OutputNames().size(), 4u);
    EXPECT_FALSE(fs::exists(out));
    EXPECT_NE(window->Destination(), out.string());
}

TEST_F(MainDialogRequestsTest, QuitClosesTheWindow) {
    ExecuteRequest("[quit]", *window);
    // Quit may hide the window only once the event loop runs, so the test waits for that, bounded
    // at 10 s.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 10000));
}

}  // namespace
