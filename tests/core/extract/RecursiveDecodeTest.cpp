// Recursive decoding: a decoded file that holds encoded text again is
// decoded at once (same name) or added to the Clipboard file (other names),
// at most four levels deep; binary files and text documents are left alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/StringTable.h"
#include "core/catalogue/SortInfo.h"
#include "core/extract/ExtractRun.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

const std::string kMail = QDX_FIXTURES_DIR "/mail/";

// A window that answers the question with a fixed answer and keeps what it
// was asked and shown.
class CAskingHost : public CHeadlessHost {
  public:
    bool AskYesNo(std::string_view question) override {
        m_aQuestions.emplace_back(question);
        return m_bAnswer;
    }
    void ShowMessage(std::string_view text) override { m_aMessages.emplace_back(text); }
    void RefreshOutputList() override { ++m_nRefreshes; }
    void ShowClipboardInput(int64_t size) override { m_aClipboardSizes.push_back(size); }

    bool m_bAnswer = true;
    std::vector<std::string> m_aQuestions;
    std::vector<std::string> m_aMessages;
    std::vector<int64_t> m_aClipboardSizes;
    int m_nRefreshes = 0;
};

std::string Expected(const std::string& name) {
    return ReadWholeFile(kMail + "expected/" + name);
}

// The run of one fixture: the work folder for the Clipboard file beside
// the output folder.
struct CRecursiveRun {
    explicit CRecursiveRun(CAskingHost& host) : run(host) {
        fs::create_directories(dir.Path() / "work");
        run.m_options.strWorkingDir = (dir.Path() / "work").string();
    }
    // Scans the fixture and extracts the output files it adds.
    std::vector<int> Extract(const std::string& fixture, bool raw = false) {
        const int known = run.m_catalogue.GetSize();
        run.Scan({kMail + fixture});
        return run.ExtractAll(dir.Path() / "out", raw, known);
    }
    bool Lists(const std::string& name) const { return run.m_catalogue.IsNameListed(name); }
    std::map<std::string, std::string> Out() const { return FilesIn(dir.Path() / "out"); }

    TempDir dir;
    CExtractRun run;
};

// A decoded file that holds one encoded file of its own name is replaced by
// it after one Yes per level: Base64 around three levels of UU gives the
// file itself.
TEST(RecursiveDecodeTest, SameNameIsDecodedAgainAfterEachYes) {
    CAskingHost host;
    CRecursiveRun r(host);
    EXPECT_EQ(r.Extract("nested-four.eml"), (std::vector<int>{EXTRACT_WRITTEN}));
    const auto out = r.Out();
    ASSERT_EQ(out.size(), 1u);  // no temporary file is left behind
    EXPECT_EQ(out.at("deep.bin"), Expected("deep-level0.bin"));
    EXPECT_EQ(host.m_aQuestions, std::vector<std::string>(3, std::string(LoadString(141))));
    EXPECT_TRUE(host.m_aMessages.empty());
    EXPECT_TRUE(host.ClipboardFile().empty());
}

TEST(RecursiveDecodeTest, NoKeepsTheDecodedText) {
    CAskingHost host;
    host.m_bAnswer = false;
    CRecursiveRun r(host);
    EXPECT_EQ(r.Extract("nested-four.eml"), (std::vector<int>{EXTRACT_WRITTEN}));
    const auto out = r.Out();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out.at("deep.bin"), Expected("deep-level3.bin"));
    EXPECT_EQ(host.m_aQuestions.size(), 1u);
}

// At the fourth level a further nested file is not decoded; the window says
// so, a batch run logs it.
TEST(RecursiveDecodeTest, FourLevelsAtMost) {
    for (const bool batch : {false, true}) {
        CAskingHost host;
        host.SetBatch(batch);
        CRecursiveRun r(host);
        EXPECT_EQ(r.Extract("nested-six.eml"), (std::vector<int>{EXTRACT_WRITTEN}));
        const auto out = r.Out();
        ASSERT_EQ(out.size(), 1u) << batch;
        EXPECT_EQ(out.at("deep.bin"), Expected("deep-level2.bin")) << batch;
        const std::string limit(LoadString(144));
        if (batch) {
            EXPECT_TRUE(host.m_aQuestions.empty());
            EXPECT_TRUE(host.m_aMessages.empty());
            EXPECT_NE(host.LogText().find(limit + "\r\n"), std::string::npos);
        } else {
            EXPECT_EQ(host.m_aQuestions.size(), 3u);
            EXPECT_EQ(host.m_aMessages, std::vector<std::string>{limit});
        }
    }
}

// A decoded text with two encoded files goes to the Clipboard file: the
// decoded file is gone, the Clipboard file holds its text after two line
// feeds, and the two files join the catalogue (and are extracted in turn).
TEST(RecursiveDecodeTest, TwoFilesGoToTheClipboardFile) {
    for (const bool batch : {false, true}) {
        CAskingHost host;
        host.SetBatch(batch);
        CRecursiveRun r(host);
        const std::string bundle = ReadWholeFile(kMail + "nested-two-files.eml");
        const auto results = r.Extract("nested-two-files.eml");
        EXPECT_EQ(results, (std::vector<int>{EXTRACT_SKIPPED, EXTRACT_WRITTEN, EXTRACT_WRITTEN}))
            << batch;
        const auto out = r.Out();
        EXPECT_EQ(out.count("bundle.txt"), 0u);
        ASSERT_EQ(out.count("first.bin"), 1u);
        ASSERT_EQ(out.count("second.bin"), 1u);
        EXPECT_EQ(out.at("first.bin"), Expected("first.bin"));
        EXPECT_EQ(out.at("second.bin"), Expected("second.bin"));

        const std::string clipboard = host.ClipboardFile();
        ASSERT_FALSE(clipboard.empty());
        EXPECT_EQ(fs::path(clipboard).parent_path(), r.dir.Path() / "work");
        const std::string text = ReadWholeFile(clipboard);
        EXPECT_TRUE(text.starts_with("\n\nTwo files follow.\n\nbegin ")) << text.substr(0, 40);
        EXPECT_EQ(host.m_aClipboardSizes, std::vector<int64_t>{static_cast<int64_t>(text.size())});
        EXPECT_EQ(r.run.m_catalogue.InputFiles().back(), clipboard);
        if (batch) {
            EXPECT_TRUE(host.m_aMessages.empty());
            EXPECT_TRUE(host.m_aQuestions.empty());
        } else {
            EXPECT_EQ(host.m_aMessages, std::vector<std::string>{std::string(LoadString(143))});
            EXPECT_EQ(host.m_aQuestions.size(), 1u);
        }
    }
}

// One file of another name: message 142, and the Clipboard file grows with
// every such file.
TEST(RecursiveDecodeTest, OtherNameIsAddedToTheClipboardFile) {
    CAskingHost host;
    CRecursiveRun r(host);
    r.Extract("nested-forwarded.eml");
    const size_t afterFirst = ReadWholeFile(host.ClipboardFile()).size();
    EXPECT_EQ(r.Out().count("forwarded.eml"), 0u);
    EXPECT_EQ(r.Out().at("inner.bin"), Expected("inner.bin"));
    ASSERT_EQ(host.m_aMessages.size(), 1u);
    const std::string& message = host.m_aMessages[0];
    EXPECT_TRUE(message.starts_with("Output filenames differ, file ")) << message;
    EXPECT_TRUE(message.ends_with(" added to Clipboard file.")) << message;

    // The next one is appended to the same file, and its files are listed.
    r.Extract("nested-two-files.eml");
    const std::string text = ReadWholeFile(host.ClipboardFile());
    EXPECT_EQ(text.find("\n\nTwo files follow.\n"), afterFirst);
    EXPECT_TRUE(r.Lists("first.bin"));
    EXPECT_TRUE(r.Lists("second.bin"));
    const auto& inputs = r.run.m_catalogue.InputFiles();
    EXPECT_EQ(std::count(inputs.begin(), inputs.end(), host.ClipboardFile()), 1);
    EXPECT_EQ(host.m_aClipboardSizes.back(), static_cast<int64_t>(text.size()));
}

// Files that are not mostly text, or are text documents, are never scanned.
TEST(RecursiveDecodeTest, BinaryFilesAndDocumentsAreNotScanned) {
    for (const auto& [fixture, name] :
         {std::pair{"nested-mostly-binary.eml", "mixed.dat"}, {"nested-rtf.eml", "quoted.rtf"}}) {
        CAskingHost host;
        CRecursiveRun r(host);
        EXPECT_EQ(r.Extract(fixture), (std::vector<int>{EXTRACT_WRITTEN})) << fixture;
        const auto out = r.Out();
        ASSERT_EQ(out.size(), 1u) << fixture;
        EXPECT_EQ(out.at(name), Expected(name)) << fixture;
        EXPECT_TRUE(host.m_aQuestions.empty()) << fixture;
        EXPECT_EQ(host.LogText().find("quoted.bin"), std::string::npos) << fixture;
        EXPECT_EQ(host.LogText().find("mixed.bin"), std::string::npos) << fixture;
    }
}

// Raw copies are not counted as decoded bytes: a raw file never leads to
// recursive decoding.
TEST(RecursiveDecodeTest, SaveRawIsNeverScanned) {
    CAskingHost host;
    CRecursiveRun r(host);
    EXPECT_EQ(r.Extract("nested-four.eml", true), (std::vector<int>{EXTRACT_WRITTEN}));
    const auto out = r.Out();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(out.at("deep.bin.uu").starts_with("Content-Type: name=\"deep.bin\"\r\n"));
    EXPECT_TRUE(host.m_aQuestions.empty());
}

}  // namespace
