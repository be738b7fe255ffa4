// Round trip through the built program with real encoders: for each encoder,
// tests/roundtrip/roundtrip.py makes a few hundred random files from a fixed
// seed, encodes them, writes the encoded text in LF, CR LF and mbox form,
// extracts everything with `qdx32win --extract` and compares every output
// with its original. Each case it checked is one row of its report; a row
// other than "ok" or "skipped" (with the reason) fails the test and is listed.
// An encoder that is not installed fails the test: scripts/deps.sh installs
// them all, npm yencode into the user's cache folder.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {

constexpr int kFilesPerEncoder = 300;
constexpr int kSeed = 20260101;
constexpr int kForms = 3;  // lf, crlf, mbox
constexpr size_t kMaxListed = 60;

struct CReportRow {
    std::string form;
    std::string index;
    std::string size;
    std::string result;
    std::string detail;
};

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '\t')) fields.push_back(field);
    return fields;
}

// The rows of the driver's report (encoder, form, index, size, seed,
// result, detail), without its heading.
std::vector<CReportRow> ReadReport(const std::filesystem::path& path) {
    std::vector<CReportRow> rows;
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        const auto f = SplitTabs(line);
        if (f.size() < 7) {
            rows.push_back({"?", "?", "?", "malformed", line});
            continue;
        }
        rows.push_back({f[1], f[2], f[3], f[5], f[6]});
    }
    return rows;
}

class RoundTripTest : public testing::TestWithParam<const char*> {};

TEST_P(RoundTripTest, EveryOutputEqualsItsOriginal) {
    const std::string encoder = GetParam();
    TempDir dir;
    const std::filesystem::path report = dir.Path() / "report.tsv";
    CRunOptions options;
    // Inside the suite's limit of 120 s a test, so that a slow run fails
    // with the driver's own report rather than being killed.
    options.m_nTimeoutMs = 110000;
    const std::vector<std::string> arguments = {QDX_ROUNDTRIP_DRIVER,
                                                "--program",
                                                QDX_PROGRAM_PATH,
                                                "--encoders",
                                                encoder,
                                                "--count",
                                                std::to_string(kFilesPerEncoder),
                                                "--seed",
                                                std::to_string(kSeed),
                                                "--work",
                                                (dir.Path() / "work").string(),
                                                "--node-modules",
                                                QDX_NODE_MODULES,
                                                "--timeout",
                                                "100",
                                                "--report",
                                                report.string(),
                                                "--max-listed",
                                                "0"};
    const CRunResult run = RunProgram(QDX_PYTHON3, arguments, options);
    ASSERT_TRUE(run.Exited()) << run.Describe();
    // 2: the harness could not run (an encoder missing, an encoder failing).
    ASSERT_TRUE(run.m_nExitStatus == 0 || run.m_nExitStatus == 1) << run.Describe();

    ASSERT_TRUE(std::filesystem::exists(report)) << run.Describe();

    const auto rows = ReadReport(report);
    std::map<std::string, int> casesPerForm;
    std::vector<std::string> wrong;
    int skipped = 0;
    for (const auto& row : rows) {
        if (row.index != "-1") ++casesPerForm[row.form];
        if (row.result == "skipped") {
            ++skipped;
            continue;
        }
        if (row.result == "ok") continue;
        std::string what = encoder + " / " + row.form + ": ";
        if (row.index == "-1")
            what += row.result + ": " + row.detail;
        else
            what += "#" + row.index + " size " + row.size + " (seed " + std::to_string(kSeed) +
                    "): " + row.result + ": " + row.detail;
        wrong.push_back(what);
    }
    // Every file was checked (or skipped with its reason) in every form.
    EXPECT_EQ(casesPerForm.size(), static_cast<size_t>(kForms)) << run.Describe();
    for (const auto& [form, cases] : casesPerForm)
        EXPECT_EQ(cases, kFilesPerEncoder) << form << "\n" << run.m_strStdout;
    EXPECT_LT(skipped, kFilesPerEncoder) << "hardly anything was checked\n" << run.m_strStdout;

    std::string list;
    for (size_t i = 0; i < wrong.size() && i < kMaxListed; ++i) list += "  " + wrong[i] + "\n";
    if (wrong.size() > kMaxListed)
        list += "  ... and " + std::to_string(wrong.size() - kMaxListed) + " more\n";
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " of the " << rows.size() << " rows are wrong:\n"
                               << list << "to look at them: QDX_ENCODERS=" << encoder
                               << " scripts/roundtrip.sh " << kFilesPerEncoder << " " << kSeed
                               << "\nsummary:\n"
                               << run.m_strStdout;
    // The driver fails only with a wrong row; anything else is its own fault.
    if (wrong.empty()) {
        EXPECT_EQ(run.m_nExitStatus, 0) << run.Describe();
    }
}

INSTANTIATE_TEST_SUITE_P(Encoders, RoundTripTest,
                         testing::Values("uu", "uu-base64", "xx", "base64", "mime", "yenc",
                                         "yenc-multi", "binhex"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name;
                             for (const char* p = info.param; *p; ++p)
                                 if (*p != '-') name += *p;
                             return name;
                         });

}  // namespace
