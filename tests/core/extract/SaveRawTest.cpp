// Save Raw through the core: the ".uu" file of every output, read back by
// the scanner and extracted again, gives the same bytes as a direct
// extraction; and the synthetic headers keep the part numbering.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "core/extract/ExtractRun.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

const std::string kFixtures = QDX_FIXTURES_DIR "/";

// Scans the inputs into a catalogue of their own and extracts every output
// file into folder, raw or decoded.
void ExtractEveryOutput(const std::vector<std::string>& inputs, const fs::path& folder, bool raw) {
    CHeadlessHost host;
    host.SetBatch(true);
    CExtractRun run(host);
    run.m_options.strWorkingDir = folder.string();
    run.Scan(inputs);
    run.ExtractAll(folder, raw);
}

std::string Names(const std::map<std::string, std::string>& files) {
    std::string names;
    for (const auto& [name, bytes] : files) names += "[" + name + "]";
    return names;
}

std::vector<std::string> PathsIn(const fs::path& folder) {
    std::vector<std::string> paths;
    for (const auto& entry : fs::directory_iterator(folder)) paths.push_back(entry.path().string());
    return paths;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

struct RoundTripCase {
    const char* name;
    std::vector<std::string> inputs;
};

class SaveRawRoundTrip : public testing::TestWithParam<RoundTripCase> {};

// Every raw file is named after its output with ".uu" added, and the raw
// files read back to the very outputs a direct extraction gives.
TEST_P(SaveRawRoundTrip, RawFilesReadBackToTheSameOutputs) {
    TempDir dir;
    std::vector<std::string> inputs;
    for (const std::string& input : GetParam().inputs) inputs.push_back(kFixtures + input);
    ExtractEveryOutput(inputs, dir.Path() / "direct", false);
    ExtractEveryOutput(inputs, dir.Path() / "raw", true);
    ExtractEveryOutput(PathsIn(dir.Path() / "raw"), dir.Path() / "again", false);

    const auto direct = FilesIn(dir.Path() / "direct");
    const auto raw = FilesIn(dir.Path() / "raw");
    ASSERT_FALSE(direct.empty());
    std::set<std::string> expectedRawNames;
    for (const auto& [name, bytes] : direct) expectedRawNames.insert(name + ".uu");
    std::set<std::string> rawNames;
    for (const auto& [name, bytes] : raw) rawNames.insert(name);
    EXPECT_EQ(rawNames, expectedRawNames);
    const auto again = FilesIn(dir.Path() / "again");
    ASSERT_EQ(again.size(), direct.size()) << Names(direct) << " / " << Names(again);
    for (const auto& [name, bytes] : direct) {
        const auto found = again.find(name);
        ASSERT_NE(found, again.end()) << name;
        EXPECT_EQ(found->second, bytes) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, SaveRawRoundTrip,
    testing::Values(RoundTripCase{"UUTwoArticles", {"scan/uu-two-parts.txt"}},
                    RoundTripCase{"UUThreeArticles", {"scan/uu-three-articles.txt"}},
                    RoundTripCase{"UUPostingsShuffled", {"mail/uu-counters.mbox"}},
                    RoundTripCase{"UUFileAndPartCounter", {"mail/uu-file-and-part-counter.mbox"}},
                    RoundTripCase{"Base64Attachments", {"mail/two-attachments.eml"}},
                    RoundTripCase{"Base64SeveralMails", {"mail/several.mbox"}},
                    RoundTripCase{"Base64MessagePartial", {"mail/mpack-in-order.mbox"}},
                    RoundTripCase{"YencSingle", {"yenc/yenc-single.txt"}},
                    RoundTripCase{"YencMulti", {"yenc/yenc-multi.txt"}},
                    RoundTripCase{"BNews", {"filetypes/pack.zip.bnews"}}),
    [](const testing::TestParamInfo<RoundTripCase>& info) { return info.param.name; });

// The header lines of faces are copied; read back they give the same
// images (named without the sender, whom the raw file does not keep).
TEST(SaveRawTest, FaceHeadersReadBackToTheSameImages) {
    TempDir dir;
    ExtractEveryOutput({kFixtures + "mail/faces.eml"}, dir.Path() / "direct", false);
    ExtractEveryOutput({kFixtures + "mail/faces.eml"}, dir.Path() / "raw", true);
    const auto raw = FilesIn(dir.Path() / "raw");
    ASSERT_EQ(raw.size(), 2u);
    for (const auto& [name, text] : raw) {
        EXPECT_TRUE(name.ends_with(".uu")) << name;
        EXPECT_TRUE(text.starts_with("X-Face: ") || text.starts_with("Face: ")) << name;
        EXPECT_TRUE(text.ends_with("\r\n")) << name;
    }
    ExtractEveryOutput(PathsIn(dir.Path() / "raw"), dir.Path() / "again", false);
    std::map<std::string, std::string> direct;
    for (const auto& [name, bytes] : FilesIn(dir.Path() / "direct"))
        direct[name.substr(name.rfind('.'))] = bytes;
    std::map<std::string, std::string> again;
    for (const auto& [name, bytes] : FilesIn(dir.Path() / "again"))
        again[name.substr(name.rfind('.'))] = bytes;
    ASSERT_EQ(direct.size(), 2u);
    EXPECT_EQ(again, direct);
    EXPECT_EQ(direct[".bmp"].size(), 446u);
}

// A two-part UU file: the first subject, the begin line, part 1, the end of
// part 1, the subject of part 2, part 2 and the end line.
TEST(SaveRawTest, TwoPartUUKeepsItsPartNumbering) {
    TempDir dir;
    ExtractEveryOutput({kFixtures + "scan/uu-two-parts.txt"}, dir.Path(), true);
    const auto files = FilesIn(dir.Path());
    ASSERT_EQ(files.size(), 1u);
    const std::string& name = files.begin()->first;
    ASSERT_TRUE(name.ends_with(".uu"));
    const std::string output = name.substr(0, name.size() - 3);
    const std::string& text = files.begin()->second;

    const std::string first = "Subject: " + output + " (1/2)\r\n\r\nbegin ";
    ASSERT_TRUE(text.starts_with(first)) << text.substr(0, 80);
    const size_t endOfPart1 = text.find("\r\n_{ end part 1}\r\n\r\n");
    const size_t part2 = text.find("\r\nSubject: " + output + " (2/2)\r\n\r\nM");
    ASSERT_NE(endOfPart1, std::string::npos);
    ASSERT_NE(part2, std::string::npos);
    EXPECT_LT(endOfPart1, part2);
    EXPECT_TRUE(text.ends_with("\r\nend")) << text.substr(text.size() - 20);
    EXPECT_EQ(Count(text, "Subject: "), 2u);
    // Every copied line ends in CR LF: no bare line feed is left.
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
        ASSERT_EQ(text[at - 1], '\r') << at;
}

// One message/partial header per part, numbered 1 to 4, with one id.
TEST(SaveRawTest, MultiPartBase64GetsOnePartialHeaderPerPartWithOneId) {
    TempDir dir;
    ExtractEveryOutput({kFixtures + "mail/mpack-in-order.mbox"}, dir.Path(), true);
    const auto files = FilesIn(dir.Path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files.begin()->first, "split.bin.uu");
    const std::string& text = files.begin()->second;

    const std::regex header(
        "Content-Type: message/partial; number=(\\d+); total=4; id=\"([0-9A-F]{8})\\.localhost\"");
    std::vector<int> numbers;
    std::set<std::string> ids;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), header);
         it != std::sregex_iterator(); ++it) {
        numbers.push_back(std::stoi((*it)[1]));
        ids.insert((*it)[2]);
    }
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(ids.size(), 1u);
    EXPECT_TRUE(text.starts_with("Content-Type: message/partial; number=1; total=4; id=\""));
    EXPECT_NE(text.find("\";\r\n name=\"split.bin\"\r\nContent-Transfer-Encoding: base64\r\n\r\n"),
              std::string::npos);
    EXPECT_EQ(Count(text, "Content-Transfer-Encoding: base64\r\n\r\n"), 4u);
    for (int part = 1; part <= 3; ++part)
        EXPECT_EQ(Count(text, "_{ end part " + std::to_string(part) + "}"), 1u) << part;
    EXPECT_EQ(Count(text, "_{ end part 4}"), 0u);
}

// A single-part yEnc file is copied line by line, without any subject.
TEST(SaveRawTest, SinglePartYencIsCopiedWithoutSubject) {
    TempDir dir;
    const std::string input = kFixtures + "yenc/yenc-single.txt";
    ExtractEveryOutput({input}, dir.Path(), true);
    const auto files = FilesIn(dir.Path());
    ASSERT_EQ(files.size(), 1u);
    const std::string& text = files.begin()->second;
    EXPECT_EQ(text.find("Subject"), std::string::npos);
    ASSERT_TRUE(text.starts_with("=ybegin ")) << text.substr(0, 40);

    // The lines from "=ybegin" to "=yend" of the input, each with CR LF.
    const std::string source = ReadWholeFile(input);
    const size_t begin = source.find("=ybegin ");
    const size_t yend = source.find("=yend", begin);
    const size_t end = source.find('\n', yend);
    std::string expected;
    for (size_t at = begin; at < end;) {
        size_t eol = source.find('\n', at);
        if (eol == std::string::npos || eol > end) eol = end;
        std::string line = source.substr(at, eol - at);
        while (!line.empty() && line.back() == '\r') line.pop_back();
        expected += line + "\r\n";
        at = eol + 1;
    }
    EXPECT_EQ(text, expected);
}

// A single Base64 attachment gets the short header with its name.
TEST(SaveRawTest, SinglePartBase64GetsTheNameHeader) {
    TempDir dir;
    ExtractEveryOutput({kFixtures + "mail/two-attachments.eml"}, dir.Path(), true);
    const auto files = FilesIn(dir.Path());
    const auto alpha = files.find("alpha.bin.uu");
    ASSERT_NE(alpha, files.end());
    EXPECT_TRUE(alpha->second.starts_with(
        "Content-Type: name=\"alpha.bin\"\r\nContent-Transfer-Encoding: base64\r\n\r\n"));
    EXPECT_EQ(Count(alpha->second, "_{ end part"), 0u);
}

}  // namespace
