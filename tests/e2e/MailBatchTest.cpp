// The built program in batch mode on mails and postings made by real mail
// tools (tests/fixtures/mail, made by make_mail.py): every decoded file is
// compared byte for byte with the file that was sent.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "e2e/BatchRunFixture.h"

namespace {

using namespace e2e;

const fs::path kMail = fs::path(QDX_FIXTURES_DIR) / "mail";

std::string Sent(const std::string& name) {
    return ReadWholeFile(kMail / "expected" / name);
}

// A run whose temporary files (the Clipboard file among them) go to a
// folder of its own.
struct CMailRun {
    explicit CMailRun(const std::string& preferences = {}) {
        fs::create_directories(run.Folder() / "work");
        run.WritePreferences("WorkingDir=" + (run.Folder() / "work").string() + "\n" + preferences);
    }
    CRunResult Extract(const std::vector<std::string>& fixtures) {
        std::vector<std::string> inputs;
        for (const std::string& fixture : fixtures) inputs.push_back((kMail / fixture).string());
        return run.Extract(inputs);
    }
    CBatchRun run;
};

struct CMailCase {
    const char* label;
    std::vector<std::string> inputs;
    std::map<std::string, std::string> outputs;  // output name -> file sent
};

void PrintTo(const CMailCase& c, std::ostream* os) {
    *os << c.label;
}

class MailBatchTest : public testing::TestWithParam<CMailCase> {};

// Exactly the files that were sent, under their names, byte for byte; the
// Clipboard file of recursive decoding is gone when the program ends.
TEST_P(MailBatchTest, DecodesEveryFileThatWasSent) {
    const CMailCase& c = GetParam();
    CMailRun mail;
    const CRunResult result = mail.Extract(c.inputs);
    ASSERT_TRUE(result.Exited()) << result.Describe();
    EXPECT_EQ(result.m_nExitStatus, 0) << result.Describe();
    const auto outputs = mail.run.Outputs();
    std::vector<std::string> names;
    for (const auto& [name, bytes] : outputs) names.push_back(name);
    std::vector<std::string> expected;
    for (const auto& [name, sent] : c.outputs) expected.push_back(name);
    ASSERT_EQ(names, expected) << result.Describe();
    for (const auto& [name, sent] : c.outputs)
        EXPECT_TRUE(outputs.at(name) == Sent(sent)) << name << "\n" << result.Describe();
    EXPECT_TRUE(fs::is_empty(mail.run.Folder() / "work")) << result.Describe();
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, MailBatchTest,
    testing::Values(
        // Names from Content-Type name= and from an RFC 2047 filename= in
        // ISO-8859-1, which becomes UTF-8.
        CMailCase{"TwoBase64Attachments",
                  {"two-attachments.eml"},
                  {{"alpha.bin", "alpha.bin"},
                   {"Gr\xC3\xB6\xC3\x9F"
                    "e.bin",
                    "groesse.bin"}}},
        CMailCase{"MailboxOfSeveralMessages",
                  {"several.mbox"},
                  {{"four.bin", "four.bin"},
                   {"one.bin", "one.bin"},
                   {"three.bin", "three.bin"},
                   {"two.bin", "two.bin"}}},
        CMailCase{"MpackPartialsInOrder", {"mpack-in-order.mbox"}, {{"split.bin", "split.bin"}}},
        CMailCase{"MpackPartialsOutOfOrder", {"mpack-shuffled.mbox"}, {{"split.bin", "split.bin"}}},
        // "(1/3)", "[2/3]", "part 3 of 3", "3of3", shuffled, one article twice.
        CMailCase{"UUPostingsWithEveryCounter",
                  {"uu-counters.mbox"},
                  {{"round.bin", "round.bin"},
                   {"square.bin", "square.bin"},
                   {"tight.bin", "tight.bin"},
                   {"worded.bin", "worded.bin"}}},
        CMailCase{"UUFileCounterAndPartCounter",
                  {"uu-file-and-part-counter.mbox"},
                  {{"beach.bin", "beach.bin"}, {"dunes.bin", "dunes.bin"}}},
        CMailCase{"UUQuotedNameWithCounterLikeNumber",
                  {"uu-quoted-name.mbox"},
                  {{"mix 3of5.bin", "mix-3of5.bin"}}},
        CMailCase{"FaceHeaders",
                  {"faces.eml"},
                  {{"Face-sender@example.org.png", "Face.png"},
                   {"X-Face-sender@example.org.bmp", "X-Face.bmp"}}},
        // A Base64 attachment that is a mail with a UU attachment: the inner
        // file, through the Clipboard file.
        CMailCase{"ForwardedMailGivesTheInnerFile",
                  {"nested-forwarded.eml"},
                  {{"inner.bin", "inner.bin"}}},
        CMailCase{"TwoFilesInsideAnAttachment",
                  {"nested-two-files.eml"},
                  {{"first.bin", "first.bin"}, {"second.bin", "second.bin"}}},
        // Base64 around three levels of UU of the same name: decoded at once.
        CMailCase{"FourLevelsOfEncoding", {"nested-four.eml"}, {{"deep.bin", "deep-level0.bin"}}}),
    [](const testing::TestParamInfo<CMailCase>& info) { return std::string(info.param.label); });

// Six levels: decoding stops after the fourth, and the log says so.
TEST(MailBatchTest, NestingDeeperThanFourLevelsStopsAtFour) {
    CMailRun mail;
    const CRunResult result = mail.Extract({"nested-six.eml"});
    ASSERT_TRUE(result.Exited()) << result.Describe();
    EXPECT_EQ(result.m_nExitStatus, 0) << result.Describe();
    const auto outputs = mail.run.Outputs();
    ASSERT_EQ(outputs.size(), 1u) << result.Describe();
    EXPECT_TRUE(outputs.at("deep.bin") == Sent("deep-level2.bin")) << result.Describe();
    const std::string log = AllOf(result);
    EXPECT_NE(log.find("Too many nested messages. (MAX 4)  You must extract this file again to "
                       "continue recursive decoding.\n"),
              std::string::npos)
        << log;
    size_t levels = 0;
    for (size_t at = log.find("as file deep.bin"); at != std::string::npos;
         at = log.find("as file deep.bin", at + 1))
        ++levels;
    EXPECT_EQ(levels, 4u) << log;
}

struct CQuotedPrintableCase {
    const char* label;
    const char* input;
    const char* preferences;
    const char* sent;
    size_t outputs;
};

void PrintTo(const CQuotedPrintableCase& c, std::ostream* os) {
    *os << c.label;
}

class QuotedPrintableBatchTest : public testing::TestWithParam<CQuotedPrintableCase> {};

// The text part, decoded exactly: CR LF line ends with "EOLConversion", the
// text's own line feeds without; a single-part body loses the line end of
// its last line, a part of a multipart mail keeps it (the line end before
// a boundary belongs to the boundary).
TEST_P(QuotedPrintableBatchTest, TextIsDecodedExactly) {
    const CQuotedPrintableCase& c = GetParam();
    CMailRun mail(c.preferences);
    const CRunResult result = mail.Extract({c.input});
    ASSERT_TRUE(result.Exited()) << result.Describe();
    EXPECT_EQ(result.m_nExitStatus, 0) << result.Describe();
    const auto outputs = mail.run.Outputs();
    ASSERT_EQ(outputs.size(), c.outputs) << result.Describe();
    std::vector<std::string> texts;
    for (const auto& [name, bytes] : outputs)
        if (name.ends_with(".txt")) texts.push_back(bytes);
    ASSERT_EQ(texts.size(), 1u) << result.Describe();
    EXPECT_TRUE(texts[0] == Sent(c.sent)) << texts[0];
    if (c.outputs == 2) {
        EXPECT_TRUE(outputs.at("extra.bin") == Sent("extra.bin"));
    }
    EXPECT_NE(LogOf(result).find("Extracting Quoted-Printable data as file"), std::string::npos)
        << result.Describe();
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, QuotedPrintableBatchTest,
    testing::Values(CQuotedPrintableCase{"SinglePartCrLf", "qp-text.eml", "EOLConversion=1\n",
                                         "qp-text-crlf.txt", 1},
                    CQuotedPrintableCase{"SinglePartLf", "qp-text.eml", "EOLConversion=0\n",
                                         "qp-text-lf.txt", 1},
                    CQuotedPrintableCase{"SinglePartCrLfWithPlainText", "qp-text.eml",
                                         "EOLConversion=1\nMimeText=1\n", "qp-text-crlf.txt", 1},
                    CQuotedPrintableCase{"PartOfMultipartCrLf", "qp-with-attachment.eml",
                                         "EOLConversion=1\n", "qp-part-crlf.txt", 2},
                    CQuotedPrintableCase{"PartOfMultipartLf", "qp-with-attachment.eml",
                                         "EOLConversion=0\n", "qp-part-lf.txt", 2},
                    CQuotedPrintableCase{"PartOfMultipartLfWithPlainText", "qp-with-attachment.eml",
                                         "EOLConversion=0\nMimeText=1\n", "qp-part-lf.txt", 2}),
    [](const testing::TestParamInfo<CQuotedPrintableCase>& info) {
        return std::string(info.param.label);
    });

// The X-Face bitmap is the 446-byte 48 x 48 monochrome file.
TEST(MailBatchTest, XFaceGivesA446ByteBitmap) {
    CMailRun mail;
    const CRunResult result = mail.Extract({"faces.eml"});
    ASSERT_TRUE(result.Exited()) << result.Describe();
    const auto outputs = mail.run.Outputs();
    const auto bmp = outputs.find("X-Face-sender@example.org.bmp");
    ASSERT_NE(bmp, outputs.end()) << result.Describe();
    ASSERT_EQ(bmp->second.size(), 446u);
    EXPECT_EQ(bmp->second.substr(0, 2), "BM");
    const auto png = outputs.find("Face-sender@example.org.png");
    ASSERT_NE(png, outputs.end()) << result.Describe();
    EXPECT_EQ(png->second.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

}  // namespace
