// The window's Extract on several threads against the same command on one:
// the files, the log, the status and the output list come out the same;
// Esc stops the threads as it stops the one-thread run; a run that asks
// about an existing file stays on the window's thread and asks.

#include <gtest/gtest.h>

#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "core/catalogue/SortInfo.h"
#include "support/TempDir.h"
#include "ui/LogDialog.h"
#include "ui/MainDialog.h"
#include "ui/support/ModalAnswer.h"

namespace {

namespace fs = std::filesystem;

const std::string kFixtures = QDX_FIXTURES_DIR;

// Outputs of several encodings, written without a question: single and
// multi-part UU, XX, BNews, yEnc, BinHex in three parts, MIME attachments
// and a mailbox of several posts.
const std::vector<std::string> kMixedInputs = {
    kFixtures + "/e2e/uu-single.txt",
    kFixtures + "/e2e/xx-single.txt",
    kFixtures + "/e2e/uu-three-parts.txt",
    kFixtures + "/e2e/bnews-single.txt",
    kFixtures + "/e2e/mime-base64.txt",
    kFixtures + "/yenc/yenc-multi.txt",
    kFixtures + "/binhex/binhex-three-parts.txt",
    kFixtures + "/mail/two-attachments.eml",
    kFixtures + "/mail/several.mbox",
};

// What one Extract left: the files written, the log after the scans, the
// status and the rows of the output list with their nodes' statuses.
struct CExtractResult {
    std::map<std::string, std::string> files;
    std::string log;
    std::string status;
    std::vector<std::string> rows;
    // The outputs written on the pool's threads.
    int nPooled = 0;
};

std::map<std::string, std::string> FilesIn(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = ReadWholeFile(entry.path());
    return files;
}

// Answers every prompt of the window with its default button (Yes, OK)
// while it lives, and counts them.
class CPromptAnswerer {
  public:
    CPromptAnswerer() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto box = qobject_cast<QMessageBox*>(FindOpenModal("prompt"));
            if (!box || !box->defaultButton()) return;
            ++m_nAnswered;
            box->defaultButton()->click();
        });
        m_timer.start(5);
    }
    int Answered() const { return m_nAnswered; }

  private:
    QTimer m_timer;
    int m_nAnswered = 0;
};

class PooledExtractTest : public ::testing::Test {
  protected:
    void TearDown() override { CancelPendingAnswers(); }

    // A window over the inputs, its Extract command writing into folder
    // on threads threads (Shift: no Extract dialog, every output).
    std::unique_ptr<CMainDialog> OpenWindow(const std::vector<std::string>& inputs, int threads,
                                            const fs::path& folder) {
        fs::create_directories(folder);
        auto window = std::make_unique<CMainDialog>(
            settings, CSettingsFile((dir.Path() / "QDXWin.ini").string()));
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QStringList paths;
        for (const std::string& input : inputs) paths << QString::fromStdString(input);
        window->OpenPaths(paths);
        window->SetDestination(folder.string());
        window->SetExtractionThreads(threads);
        return window;
    }

    CExtractResult Extract(CMainDialog& window, const fs::path& folder) {
        const std::string scanLog = window.LogDialog()->PlainText().toStdString();
        window.ExtractCommand(false, true);
        CExtractResult result;
        result.files = FilesIn(folder);
        result.log = window.LogDialog()->PlainText().toStdString().substr(scanLog.size());
        for (size_t at = result.log.find(folder.string()); at != std::string::npos;
             at = result.log.find(folder.string(), at))
            result.log.replace(at, folder.string().size(), "OUT");
        // The numbers of temporary names differ from run to run.
        result.log = std::regex_replace(result.log, std::regex("~QDX[0-9]+\\.TMP"), "~QDXn.TMP");
        result.status = window.StatusText().toStdString();
        result.nPooled = window.PooledOutputCount();
        for (const COutputRow& row : window.Outputs().Rows())
            result.rows.push_back(row.m_strText + " status " +
                                  std::to_string(row.m_pNode ? row.m_pNode->m_nStatus : -1));
        return result;
    }

    CExtractResult ExtractWithThreads(int threads) {
        const fs::path folder = dir.Path() / ("out" + std::to_string(threads));
        const auto window = OpenWindow(kMixedInputs, threads, folder);
        return Extract(*window, folder);
    }

    void SetUp() override {
        settings.m_strWorkingDir = (dir.Path() / "work").string();
        fs::create_directories(settings.m_strWorkingDir);
    }

    TempDir dir;
    CSettings settings;
};

TEST_F(PooledExtractTest, ThreadsWriteWhatOneThreadWrites) {
    const CExtractResult alone = ExtractWithThreads(1);
    ASSERT_GE(alone.files.size(), 8U) << "the mixed set lost outputs";
    EXPECT_EQ(alone.nPooled, 0);
    EXPECT_EQ(alone.status, "Ready");
    for (const int threads : {2, 3}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        const CExtractResult pooled = ExtractWithThreads(threads);
        EXPECT_EQ(pooled.nPooled, static_cast<int>(pooled.rows.size()));
        ASSERT_EQ(pooled.files.size(), alone.files.size());
        for (const auto& [name, bytes] : alone.files) {
            ASSERT_EQ(pooled.files.count(name), 1U) << name;
            EXPECT_TRUE(pooled.files.at(name) == bytes) << name << ": the bytes differ";
        }
        EXPECT_EQ(pooled.log, alone.log);
        EXPECT_EQ(pooled.status, alone.status);
        EXPECT_EQ(pooled.rows, alone.rows);
    }
}

TEST_F(PooledExtractTest, AnOutputThatWouldAskIsWrittenAgainOnTheWindowsThread) {
    // The forwarded mail decodes to a message that holds a file: the
    // window asks whether to decode it, and tells that it went to the
    // Clipboard input. A thread leaves that output, and all after it, to
    // the window.
    std::vector<std::string> inputs = kMixedInputs;
    inputs.insert(inputs.begin() + 3, kFixtures + "/mail/nested-forwarded.eml");
    std::vector<CExtractResult> results;
    std::vector<int> prompts;
    std::vector<int> pooled;
    for (const int threads : {1, 2}) {
        const fs::path folder = dir.Path() / ("nested" + std::to_string(threads));
        const auto window = OpenWindow(inputs, threads, folder);
        CPromptAnswerer answerer;
        results.push_back(Extract(*window, folder));
        prompts.push_back(answerer.Answered());
        pooled.push_back(window->PooledOutputCount());
    }
    EXPECT_GE(prompts[0], 1);
    EXPECT_EQ(prompts[1], prompts[0]);
    EXPECT_EQ(pooled[0], 0);
    EXPECT_GT(pooled[1], 0);
    EXPECT_EQ(results[1].files, results[0].files);
    EXPECT_EQ(results[1].log, results[0].log);
    EXPECT_EQ(results[1].status, results[0].status);
    EXPECT_EQ(results[1].rows, results[0].rows);
}

TEST_F(PooledExtractTest, EscStopsTheThreadsAndLeavesOnlyWholeFiles) {
    const CExtractResult whole = ExtractWithThreads(1);
    const fs::path folder = dir.Path() / "aborted";
    const auto window = OpenWindow(kMixedInputs, 2, folder);
    // The first thread to pump is held in the middle of its output until
    // Esc was pressed in the window.
    std::mutex mutex;
    std::condition_variable pressed;
    bool escPressed = false;
    std::atomic<bool> first = true;
    window->SetExtractionPumpHook([&] {
        if (!first.exchange(false)) return;
        QMetaObject::invokeMethod(
            window.get(),
            [&] {
                QTest::keyClick(window.get(), Qt::Key_Escape);
                const std::lock_guard<std::mutex> lock(mutex);
                escPressed = true;
                pressed.notify_all();
            },
            Qt::QueuedConnection);
        std::unique_lock<std::mutex> lock(mutex);
        pressed.wait(lock, [&] { return escPressed; });
    });
    const CExtractResult aborted = Extract(*window, folder);
    ASSERT_FALSE(first) << "no thread pumped";
    EXPECT_EQ(aborted.status, "Operation Aborted!");
    // The files left are whole, and are the first outputs of the list: the
    // one-thread run stopped where the first output was stopped.
    EXPECT_LT(aborted.files.size(), whole.files.size());
    for (const auto& [name, bytes] : aborted.files) {
        EXPECT_EQ(name.find("~QDX"), std::string::npos) << name;
        ASSERT_EQ(whole.files.count(name), 1U) << name;
        EXPECT_TRUE(whole.files.at(name) == bytes) << name << ": not whole";
    }
    bool gap = false;
    for (const COutputRow& row : window->Outputs().Rows()) {
        if (whole.files.count(std::string(row.Name())) == 0) continue;
        const bool present = aborted.files.count(std::string(row.Name())) != 0;
        EXPECT_FALSE(gap && present) << row.Name() << " was written after an output stopped";
        if (!present) gap = true;
    }
    window->SetExtractionPumpHook({});
}

TEST_F(PooledExtractTest, AnExistingFileIsStillAskedAbout) {
    const CExtractResult whole = ExtractWithThreads(1);
    ASSERT_EQ(whole.files.count("beta.bin"), 1U);
    const fs::path folder = dir.Path() / "asked";
    const auto window = OpenWindow(kMixedInputs, 2, folder);
    dir.Write("asked/beta.bin", "changed");
    AnswerNextModal(
        [](QWidget* modal) {
            auto no = modal->findChild<QPushButton*>("noButton");
            ASSERT_NE(no, nullptr);
            no->click();
        },
        "overwriteDialog");
    const CExtractResult asked = Extract(*window, folder);
    EXPECT_EQ(asked.status, "Ready");
    EXPECT_EQ(asked.files.at("beta.bin"), "changed");
    EXPECT_EQ(asked.files.size(), whole.files.size());
    for (const auto& [name, bytes] : whole.files) {
        if (name == "beta.bin") continue;
        ASSERT_EQ(asked.files.count(name), 1U) << name;
        EXPECT_TRUE(asked.files.at(name) == bytes) << name << ": the bytes differ";
    }
}

}  // namespace
