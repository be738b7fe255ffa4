// The merge prompt of strict yEnc: an existing file of the full size that a
// multi-part posting announces may be merged into (its parts written at
// their offsets), replaced or skipped, as the answer of the prompt says.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/catalogue/SortInfo.h"
#include "core/extract/ExtractRun.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

const std::string kYenc = QDX_FIXTURES_DIR "/yenc/";

// Answers the overwrite and merge prompts from a script and notes every
// question asked.
class CScriptedHost : public CHeadlessHost {
  public:
    int AskOverwrite(const std::string& path, bool offerMerge) override {
        m_aAsked.emplace_back(path, offerMerge);
        return m_nAnswer;
    }
    int m_nAnswer = ANSWER_SKIP;
    std::vector<std::pair<std::string, bool>> m_aAsked;
};

// The three articles of the real encoder's three-part posting, one string
// each (the posting's 7000 bytes: part 2 holds bytes 2334 to 4667).
std::vector<std::string> Articles() {
    const std::string text = ReadWholeFile(kYenc + "yenc-multi.txt");
    std::vector<std::string> articles;
    size_t at = text.find("Subject: ");
    while (at != std::string::npos) {
        const size_t next = text.find("Subject: ", at + 1);
        articles.push_back(text.substr(at, next == std::string::npos ? next : next - at));
        at = next;
    }
    return articles;
}

constexpr size_t kPart2Begin = 2334;
constexpr size_t kPart2End = 4668;

// What a strict run that lacks part 2 leaves: the full size, zeros where
// part 2 belongs.
std::string WithoutPart2(const std::string& whole) {
    std::string gap = whole;
    std::fill(gap.begin() + kPart2Begin, gap.begin() + kPart2End, '\0');
    return gap;
}

std::string OnlyPart2(const std::string& whole) {
    std::string only(whole.size(), '\0');
    std::copy(whole.begin() + kPart2Begin, whole.begin() + kPart2End, only.begin() + kPart2Begin);
    return only;
}

struct CCommand {
    int decision = OVERWRITE_ASK;
    bool merge = false;
};

// Scans inputs and extracts every output into folder with the command's
// shared decision and merge flag; returns the driver's results.
std::vector<int> Extract(CHeadlessHost& host, const std::vector<std::string>& inputs,
                         const fs::path& folder, bool strict, CCommand& command) {
    CExtractRun run(host);
    run.m_options.bStrictYenc = strict;
    run.m_options.strWorkingDir = folder.string();
    run.Scan(inputs);
    std::vector<int> results;
    for (int n = 0; n < run.m_catalogue.GetSize(); ++n) {
        CSortInfo* node = run.m_catalogue.GetAt(n);
        for (int k = 0; k < node->NameCount(); ++k) {
            ExtractRequest request;
            request.nRow = k;
            request.strDestination = folder.string();
            request.pOverwriteDecision = &command.decision;
            request.pMerge = &command.merge;
            request.pNode = node;
            results.push_back(run.m_extractor.ExtractOutputFile(request));
        }
    }
    return results;
}

// A folder holding the output of a strict run over parts 1 and 3, and an
// input with part 2 alone.
class YencMergeTest : public testing::Test {
  protected:
    void SetUp() override {
        const std::vector<std::string> articles = Articles();
        ASSERT_EQ(articles.size(), 3u);
        m_whole = ReadWholeFile(kYenc + "yenc-multi.txt.expected");
        ASSERT_EQ(m_whole.size(), 7000u);
        m_out = m_dir.Path() / "out";
        fs::create_directories(m_out);
        const std::string firstAndLast = m_dir.Write("parts-1-3.txt", articles[0] + articles[2]);
        m_part2 = m_dir.Write("part-2.txt", articles[1]);
        CHeadlessHost host;
        host.SetBatch(true);
        CCommand command;
        Extract(host, {firstAndLast}, m_out, true, command);
        ASSERT_EQ(ReadWholeFile(Output()), WithoutPart2(m_whole));
    }

    fs::path Output() const { return m_out / "multi.bin"; }

    TempDir m_dir;
    fs::path m_out;
    std::string m_part2;
    std::string m_whole;
};

struct CAnswerCase {
    const char* label;
    int answer;
    int result;           // of the driver
    int decisionAfter;    // the shared decision after the call
    bool mergeAfter;      // the merge flag after the call
    bool aborted;         // the abort flag after the call
    const char* outcome;  // "whole", "gap" (unchanged), "only2" (replaced)
};

void PrintTo(const CAnswerCase& c, std::ostream* os) {
    *os << c.label;
}

class YencMergeAnswerTest : public YencMergeTest,
                            public testing::WithParamInterface<CAnswerCase> {};

TEST_P(YencMergeAnswerTest, AnswerDecidesWhatBecomesOfTheExistingFile) {
    const CAnswerCase& c = GetParam();
    CScriptedHost host;
    host.m_nAnswer = c.answer;
    CCommand command;
    const std::vector<int> results = Extract(host, {m_part2}, m_out, true, command);

    ASSERT_EQ(host.m_aAsked.size(), 1u);
    EXPECT_EQ(host.m_aAsked[0].first, Output().string());
    EXPECT_TRUE(host.m_aAsked[0].second) << "the merge prompt is offered";
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], c.result);
    EXPECT_EQ(command.decision, c.decisionAfter);
    EXPECT_EQ(command.merge, c.mergeAfter);
    EXPECT_EQ(host.IsAborted(), c.aborted);

    const std::string outcome = c.outcome;
    const std::string expected = outcome == "whole" ? m_whole
                                 : outcome == "gap" ? WithoutPart2(m_whole)
                                                    : OnlyPart2(m_whole);
    EXPECT_TRUE(ReadWholeFile(Output()) == expected) << outcome;
}

INSTANTIATE_TEST_SUITE_P(Answers, YencMergeAnswerTest,
                         testing::Values(
                             // Merging fills the gap: the earlier run's parts stay.
                             CAnswerCase{"Merge", IHost::ANSWER_MERGE, EXTRACT_WRITTEN,
                                         OVERWRITE_ASK, true, false, "whole"},
                             CAnswerCase{"MergeAll", IHost::ANSWER_MERGE_ALL, EXTRACT_WRITTEN,
                                         OVERWRITE_ALL, true, false, "whole"},
                             // Replacing starts a new file of the full size: only part 2 in it.
                             CAnswerCase{"Replace", IHost::ANSWER_REPLACE, EXTRACT_WRITTEN,
                                         OVERWRITE_ASK, false, false, "only2"},
                             CAnswerCase{"ReplaceAll", IHost::ANSWER_REPLACE_ALL, EXTRACT_WRITTEN,
                                         OVERWRITE_ALL, false, false, "only2"},
                             CAnswerCase{"Skip", IHost::ANSWER_SKIP, EXTRACT_SKIPPED, OVERWRITE_ASK,
                                         false, false, "gap"},
                             CAnswerCase{"SkipAll", IHost::ANSWER_SKIP_ALL, EXTRACT_SKIPPED,
                                         OVERWRITE_NONE, false, false, "gap"},
                             CAnswerCase{"Cancel", IHost::ANSWER_CANCEL, EXTRACT_SKIPPED,
                                         OVERWRITE_ASK, false, true, "gap"}),
                         [](const testing::TestParamInfo<CAnswerCase>& info) {
                             return std::string(info.param.label);
                         });

// The merge prompt is offered only where merging makes sense; elsewhere the
// plain overwrite prompt asks.
TEST_F(YencMergeTest, MergeIsOfferedOnlyForAStrictFileOfTheFullSize) {
    struct Case {
        const char* label;
        bool strict;
        long long resizeTo;  // -1: the file as the strict run left it
        bool offered;
    } cases[] = {
        {"strict, full size", true, -1, true},
        {"tolerant", false, -1, false},
        {"strict, one byte short", true, 6999, false},
        {"strict, one byte more", true, 7001, false},
    };
    const std::string gap = ReadWholeFile(Output());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        {
            std::string bytes = gap;
            if (c.resizeTo >= 0) bytes.resize(static_cast<size_t>(c.resizeTo), 'x');
            fs::remove(Output());
            m_dir.Write("out/multi.bin", bytes);
        }
        CScriptedHost host;
        host.m_nAnswer = IHost::ANSWER_NO;
        CCommand command;
        Extract(host, {m_part2}, m_out, c.strict, command);
        ASSERT_EQ(host.m_aAsked.size(), 1u);
        EXPECT_EQ(host.m_aAsked[0].second, c.offered);
    }
}

// Neither the single-part posting nor a multi-part one in tolerant mode is
// merged into, whatever the merge flag says: with Merge All given before, an
// existing file that is not mergeable is replaced, so none of its old bytes
// survive behind the new ones.
TEST(YencMergeFlagTest, MergeAllReplacesFilesThatCannotBeMerged) {
    struct Case {
        const char* label;
        const char* input;
        const char* output;
        bool strict;
    } cases[] = {
        {"single part, strict", "yenc-single.txt", "single.bin", true},
        {"three parts, tolerant", "yenc-multi.txt", "multi.bin", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        const std::string expected = ReadWholeFile(kYenc + c.input + ".expected");
        // An older, longer file of the same name: same size plus one, so that
        // leftover bytes would show.
        dir.Write(c.output, std::string(expected.size() + 1, 'x'));
        CScriptedHost host;
        CCommand command;
        command.decision = OVERWRITE_ALL;
        command.merge = true;
        const std::vector<int> results =
            Extract(host, {kYenc + c.input}, dir.Path(), c.strict, command);
        EXPECT_TRUE(host.m_aAsked.empty());
        ASSERT_EQ(results, std::vector<int>{EXTRACT_WRITTEN});
        EXPECT_TRUE(ReadWholeFile(dir.Path() / c.output) == expected);
    }
}

// A merge that decodes nothing still leaves the file it merged into: the
// file held the earlier run's parts.
TEST_F(YencMergeTest, MergeThatWritesNothingKeepsTheFile) {
    // Part 2 with its data lines gone: the part starts and ends, no byte
    // is decoded.
    std::string part2 = ReadWholeFile(m_part2);
    const size_t begin = part2.find("=ypart");
    const size_t dataStart = part2.find('\n', begin) + 1;
    const size_t end = part2.find("=yend");
    ASSERT_NE(begin, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    part2.erase(dataStart, end - dataStart);
    const std::string empty = m_dir.Write("part-2-empty.txt", part2);

    CScriptedHost host;
    host.m_nAnswer = IHost::ANSWER_MERGE;
    CCommand command;
    Extract(host, {empty}, m_out, true, command);
    ASSERT_EQ(host.m_aAsked.size(), 1u);
    ASSERT_TRUE(fs::exists(Output()));
    EXPECT_TRUE(ReadWholeFile(Output()) == WithoutPart2(m_whole));
}

}  // namespace
