/*
 * Checks the log-writing functions against a CHeadlessHost by reading back its kept log text, beep
 * count, prompts and abort flag. Messages are string-table texts filled with arguments. The
 * arguments are escaped, so a marker byte in them is shown as text instead of starting a colour
 * mark. Decode errors beep at most once in any ten seconds of the host's clock and never in batch
 * mode. File errors are logged, counted and, outside batch mode, prompted for, and a cancel aborts
 * the run. Trimming picks a length of whole lines to drop from the front of the kept log.
 */
#include "core/Log.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "core/HeadlessHost.h"
#include "platform/FileException.h"

namespace {

// kRed and kBlack are complete marks, used to build the expected log text.
const std::string M = "\xFD";
const std::string kRed = M + "800000";
const std::string kBlack = M + "000000";

// A host whose log window does not exist.
class CNoLogHost : public CHeadlessHost {
  public:
    // With no log window every log function writes nothing, yet the tests below expect beeps and
    // file-error prompts to happen all the same.
    bool HasLog() const override { return false; }
};

// A host with a clock the test moves.
struct ClockedHost {
    CHeadlessHost host;
    int64_t now = 1000;
    // The lambda captures this, so the host reads `now` as the test changes it. A copy of
    // ClockedHost would still read the original object's `now`.
    ClockedHost() {
        host.m_clock = [this] { return now; };
    }
};

// --------------------------------------------------------- log messages

TEST(Log, MessagesAreTheStringTableTexts) {
    CHeadlessHost host;
    // Consecutive messages are joined with no separator. Text 344 has no line end, so 305's "(1
    // more errors.)" follows it on the same line, and 330 brings its own green mark.
    LogMessage(&host, 344);
    LogMessage1(&host, 305, "1");
    LogMessage2(&host, 330, "UUencoded data", "a.jpg");
    EXPECT_EQ(host.LogText(),
              "Trying next duplicate part to correct errors...(1 more errors.)" + kBlack + "\r\n" +
                  M + "008000Extracting UUencoded data as file a.jpg" + kBlack + "\r\n");
}

TEST(Log, AppendKeepsMarks) {
    CHeadlessHost host;
    // AppendLog takes text as it is: unlike message arguments, its marks stay marks.
    AppendLog(&host, "a" + kRed + "b");
    EXPECT_EQ(host.LogText(), "a" + kRed + "b");
}

TEST(Log, NothingWithoutHostOrLog) {
    // With a null host every call does nothing, and ReportLineRepairs returns false.
    AppendLog(nullptr, "x");
    LogMessage(nullptr, 344);
    LogMessage1(nullptr, 305, "1");
    LogMessage2(nullptr, 330, "a", "b");
    ReportDecodeError(nullptr, 301, 1, 1, 1, "p", "s");
    EXPECT_FALSE(ReportLineRepairs(nullptr, 0, 1, "p"));
    ReportFileError(nullptr, CFileException(CFileException::diskFull, ENOSPC, "f"));

    // Without a log window, ReportLineRepairs still returns true for bit 0x10: its result follows
    // the bits, not whether anything was written. The decode error still beeps once.
    CNoLogHost host;
    AppendLog(&host, "x");
    LogMessage(&host, 344);
    LogMessage1(&host, 305, "1");
    LogMessage2(&host, 330, "a", "b");
    ReportDecodeError(&host, 301, 1, 1, 1, "p", "s");
    EXPECT_TRUE(ReportLineRepairs(&host, 0x10, 1, "p"));
    EXPECT_EQ(host.LogText(), "");
    // The beep is the main window's, not the log's.
    EXPECT_EQ(host.BeepCount(), 1);
}

TEST(Log, MarkerBytesInArgumentsAreNotMarks) {
    // A path may hold any byte; its 0xFD must not colour the log or eat
    // the six characters after it.
    CHeadlessHost host;
    // Format 331 is "Processing file %1...\r\n". The marker inside the path is shown as two text
    // bytes, and the six digits after it stay visible instead of being taken as a colour.
    LogMessage1(&host, 331, "/in/a" + M + "800000b");
    EXPECT_EQ(host.LogText(),
              "Processing file /in/a\xC3\xBD"
              "800000b...\r\n");
    CHeadlessHost other;
    // An argument made only of the marker byte is shown too, even with no digits after it.
    LogMessage2(&other, 309, "7", M);
    EXPECT_EQ(other.LogText(),
              "\tPossible missing End Of Line @ 7 of \xC3\xBD, correcting..." + kBlack + "\r\n");
}

// ------------------------------------------------------ decoding errors

TEST(LogDecodeError, FullLineWithPartOfTotal) {
    CHeadlessHost host;
    ReportDecodeError(&host, 301, 12, 3, 10, "/in/news.txt", "holiday.jpg");
    EXPECT_EQ(host.LogText(), kRed + "*Error decoding line 12 of " + kBlack + "/in/news.txt," +
                                  kRed + " long line" + kBlack + kRed +
                                  " (Part 3 of 10  in holiday.jpg)" + kBlack + "\r\n");
}

// A part below zero adds no part text. A total of zero or less uses 317, " (Part %1", which has no
// "of". An empty subject leaves out " in ...".
struct PartCase {
    const char* name;
    int messageId;
    int part;
    int total;
    std::string subject;
    std::string tail;  // what follows "..., " after the path
};

class LogDecodeErrorParts : public testing::TestWithParam<PartCase> {};

TEST_P(LogDecodeErrorParts, BuildsThePartText) {
    const PartCase& c = GetParam();
    CHeadlessHost host;
    // The line number 5 and the path "f" stay fixed; only the message, part, total and subject
    // change from case to case.
    ReportDecodeError(&host, c.messageId, 5, c.part, c.total, "f", c.subject);
    EXPECT_EQ(host.LogText(), kRed + "*Error decoding line 5 of " + kBlack + "f," + kRed + c.tail);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogDecodeErrorParts,
    testing::Values(
        PartCase{"noPart", 302, -1, 10, "s", " short line" + kBlack + kBlack + "\r\n"},
        PartCase{"partWithoutTotal", 304, 3, 0, "",
                 " invalid characters " + kBlack + kRed + " (Part 3)" + kBlack + "\r\n"},
        PartCase{"partWithNegativeTotal", 304, 3, -1, "s",
                 " invalid characters " + kBlack + kRed + " (Part 3 in s)" + kBlack + "\r\n"},
        PartCase{"partZero", 302, 0, 2, "",
                 " short line" + kBlack + kRed + " (Part 0 of 2 )" + kBlack + "\r\n"},
        PartCase{"noMessage", 0, 1, 1, "x", kRed + " (Part 1 of 1  in x)" + kBlack + "\r\n"},
        PartCase{"yEncCrc", 319, 2, 4, "",
                 " part fails CRC check. Data corrupted." + kBlack + kRed + " (Part 2 of 4 )" +
                     kBlack + "\r\n"}),
    [](const testing::TestParamInfo<PartCase>& info) { return std::string(info.param.name); });

// DecodeErrorMessage reads only the low three bits, with 4 ahead of 2 ahead of 1, and returns 0
// when none is set. With id 0 the line holds kRed then kBlack and no message text.
TEST(LogDecodeError, MessageOfEveryResultBitCombination) {
    // Long (4) before short (2) before invalid (1); bits 8, 0x10 and 0x20
    // make no error message of their own, so every row holds with any of
    // them added.
    struct Case {
        int bits;
        int id;
        const char* text;  // the message in the log line
    };
    const Case cases[] = {
        {0, 0, ""},
        {1, 304, " invalid characters "},
        {2, 302, " short line"},
        {3, 302, " short line"},
        {4, 301, " long line"},
        {5, 301, " long line"},
        {6, 301, " long line"},
        {7, 301, " long line"},
    };
    for (const Case& c : cases) {
        // Each high-bit combination is added to each low-bit row; none of them may change the
        // chosen message.
        for (const int high : {0, 8, 0x10, 0x18, 0x20, 0x28, 0x30, 0x38}) {
            const int bits = c.bits | high;
            EXPECT_EQ(DecodeErrorMessage(bits), c.id) << "bits " << bits;

            CHeadlessHost host;
            ReportDecodeError(&host, DecodeErrorMessage(bits), 9, -1, 0, "in", "");
            const std::string message = c.id ? c.text + kBlack : "";
            EXPECT_EQ(host.LogText(), kRed + "*Error decoding line 9 of " + kBlack + "in," + kRed +
                                          message + kBlack + "\r\n")
                << "bits " << bits;
        }
    }
}

// Bit 0x10 adds note 309 and bit 0x20 adds note 313, in that order when both are set. Bits 1 to 8
// add nothing. The result is true exactly when a note was written.
TEST(LogDecodeError, LineRepairNotes) {
    struct Case {
        int bits;
        std::string log;
    };
    const std::string joined =
        "\tPossible missing End Of Line @ 40 of /in/a, correcting..." + kBlack + "\r\n";
    const std::string dot =
        "\tDuplicate \".\" detect on line 40 of /in/a, corrected?" + kBlack + "\r\n";
    for (const Case& c : {Case{0, ""}, Case{1 | 2 | 4 | 8, ""}, Case{0x10, joined}, Case{0x20, dot},
                          Case{0x10 | 0x20, joined + dot}, Case{0x10 | 4, joined}}) {
        CHeadlessHost host;
        EXPECT_EQ(ReportLineRepairs(&host, c.bits, 40, "/in/a"), !c.log.empty()) << c.bits;
        EXPECT_EQ(host.LogText(), c.log) << c.bits;
    }
}

// Traced with the clock starting at 1000: the first error beeps. Errors at 1005 and 1010 (exactly
// ten seconds later) do not. The error at 1011 beeps, and the window starts again from there, so
// 1014 stays silent.
TEST(LogDecodeError, BeepsAtMostOnceInTenSeconds) {
    ClockedHost h;
    ReportDecodeError(&h.host, 301, 1, -1, 0, "f", "");
    EXPECT_EQ(h.host.BeepCount(), 1);
    h.now += 5;
    ReportDecodeError(&h.host, 301, 2, -1, 0, "f", "");
    EXPECT_EQ(h.host.BeepCount(), 1);
    h.now += 5;  // ten seconds after the beep: not more than ten
    ReportDecodeError(&h.host, 301, 3, -1, 0, "f", "");
    EXPECT_EQ(h.host.BeepCount(), 1);
    h.now += 1;
    ReportDecodeError(&h.host, 301, 4, -1, 0, "f", "");
    EXPECT_EQ(h.host.BeepCount(), 2);
    h.now += 3;
    ReportDecodeError(&h.host, 301, 5, -1, 0, "f", "");
    EXPECT_EQ(h.host.BeepCount(), 2);
    // Every error is logged all the same.
    EXPECT_NE(h.host.LogText().find("line 5 of"), std::string::npos);
}

TEST(LogDecodeError, FirstErrorBeepsWhateverTheClock) {
    // The first error must beep wherever the clock starts, including both ends of int64_t. So the
    // ten-second check cannot rest on a default time for the last beep.
    for (int64_t start : {int64_t{0}, int64_t{-5}, INT64_MIN + 1, INT64_MAX}) {
        ClockedHost h;
        h.now = start;
        ReportDecodeError(&h.host, 301, 1, -1, 0, "f", "");
        EXPECT_EQ(h.host.BeepCount(), 1) << start;
    }
}

// Batch mode silences beeps however much time passes. On leaving it, the next error beeps at once.
TEST(LogDecodeError, BatchRunsDoNotBeep) {
    ClockedHost h;
    h.host.SetBatch(true);
    ReportDecodeError(&h.host, 301, 1, -1, 0, "f", "");
    h.now += 60;
    ReportDecodeError(&h.host, 301, 2, -1, 0, "f", "");
    EXPECT_EQ(h.host.BeepCount(), 0);
    // Leaving batch mode: the first error beeps.
    h.host.SetBatch(false);
    ReportDecodeError(&h.host, 301, 3, -1, 0, "f", "");
    EXPECT_EQ(h.host.BeepCount(), 1);
}

// Id 0 adds no message, so two kRed marks meet. Part 1 with total 0 uses 317 plus " in " and the
// subject. The markers in both the path and the subject are shown as text.
TEST(LogDecodeError, SubjectAndPathCannotColourTheLine) {
    CHeadlessHost host;
    ReportDecodeError(&host, 0, 1, 1, 0, "a" + M + "008000", M + "FF0000s");
    EXPECT_EQ(host.LogText(), kRed + "*Error decoding line 1 of " + kBlack +
                                  "a\xC3\xBD"
                                  "008000," +
                                  kRed + kRed +
                                  " (Part 1 in \xC3\xBD"
                                  "FF0000s)" +
                                  kBlack + "\r\n");
}

// ---------------------------------------------------------- file errors

TEST(LogFileError, TextNamesThePathAndTheSystemsReason) {
    // The text is the path, then ": ", then the system's message for the error number. An empty
    // path leaves only the message. With error number 0 the cause text is used, and an unknown
    // cause with no number gives "file error".
    EXPECT_EQ(FileErrorText(CFileException(CFileException::diskFull, ENOSPC, "/out/a.bin")),
              "/out/a.bin: No space left on device");
    EXPECT_EQ(FileErrorText(CFileException(CFileException::fileNotFound, ENOENT, "")),
              "No such file or directory");
    // Without an error number the cause speaks.
    EXPECT_EQ(FileErrorText(CFileException(CFileException::endOfFile, 0, "/in/x")),
              "/in/x: End of file reached.");
    EXPECT_EQ(FileErrorText(CFileException(99, 0, "")), "file error");
}

TEST(LogFileError, CauseTexts) {
    // Causes outside the table, such as -1 and 15, give an empty string.
    EXPECT_EQ(FileCauseText(CFileException::none), "No error occurred");
    EXPECT_EQ(FileCauseText(CFileException::accessDenied), "Access denied.");
    EXPECT_EQ(FileCauseText(CFileException::endOfFile), "End of file reached.");
    EXPECT_EQ(FileCauseText(-1), "");
    EXPECT_EQ(FileCauseText(15), "");
}

TEST(LogFileError, TextIsCutAtTheLimitOnACharacterBoundary) {
    // "é" is two bytes; a path of them crosses the limit inside one.
    std::string path = "/";
    while (path.size() < 2000) path += "\xC3\xA9";
    // The path of two-byte characters grows past 2000 bytes. The text is cut to at most
    // kFileErrorTextLimit bytes and at most one byte less, ending on a character's second byte, so
    // no character is split.
    const std::string text = FileErrorText(CFileException(CFileException::generic, EIO, path));
    EXPECT_LE(text.size(), kFileErrorTextLimit);
    EXPECT_GE(text.size(), kFileErrorTextLimit - 1);
    EXPECT_EQ(text.back(), '\xA9');
    EXPECT_EQ(text, path.substr(0, text.size()));
}

// A batch run means no prompt. answerOk is the host's answer to the prompt. aborts and asks hold
// the expected results.
struct FileErrorCase {
    const char* name;
    bool batch;
    bool answerOk;
    bool aborts;
    bool asks;
};

class LogFileErrorReport : public testing::TestWithParam<FileErrorCase> {};

TEST_P(LogFileErrorReport, LogsAndAsks) {
    const FileErrorCase& c = GetParam();
    CHeadlessHost host;
    host.SetBatch(c.batch);
    host.m_bFileErrorOk = c.answerOk;
    // The log line is "\t***" plus the text plus CRLF, with no colour marks. The prompt gets the
    // same text without that prefix and without the line end.
    ReportFileError(&host, CFileException(CFileException::accessDenied, EACCES, "/out/a.jpg"));
    const std::string text = "File Error: /out/a.jpg: Permission denied";
    EXPECT_EQ(host.LogText(), "\t***" + text + "\r\n");
    EXPECT_EQ(host.FileErrorCount(), 1);
    EXPECT_EQ(host.IsAborted(), c.aborts);
    if (c.asks) {
        ASSERT_EQ(host.FileErrorPrompts().size(), 1u);
        EXPECT_EQ(host.FileErrorPrompts()[0], text);
    } else {
        EXPECT_TRUE(host.FileErrorPrompts().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LogFileErrorReport,
                         testing::Values(FileErrorCase{"batchOnlyLogs", true, false, false, false},
                                         FileErrorCase{"okGoesOn", false, true, false, true},
                                         FileErrorCase{"cancelAborts", false, false, true, true}),
                         [](const testing::TestParamInfo<FileErrorCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(LogFileError, ExtraTextStandsBeforeTheError) {
    CHeadlessHost host;
    host.SetBatch(true);
    // The extra text goes between "File Error: " and the reason. The empty path adds no "path: ".
    ReportFileError(&host, CFileException(CFileException::badSeek, 0, ""), "Clipboard: ");
    EXPECT_EQ(host.LogText(),
              "\t***File Error: Clipboard: There was an error trying to set the file pointer.\r\n");
}

TEST(LogFileError, PromptWithoutLogWindow) {
    // The prompt is still shown without a log window, and cancel still aborts.
    CNoLogHost host;
    host.m_bFileErrorOk = false;
    ReportFileError(&host, CFileException(CFileException::diskFull, ENOSPC, "f"));
    EXPECT_EQ(host.LogText(), "");
    EXPECT_EQ(host.FileErrorPrompts().size(), 1u);
    EXPECT_TRUE(host.IsAborted());
}

TEST(LogFileError, MarkerInPathIsShownNotRead) {
    CHeadlessHost host;
    host.SetBatch(true);
    // The marker in the path is shown as two text bytes; the digits after it stay text and colour
    // nothing.
    ReportFileError(&host, CFileException(CFileException::fileNotFound, 0, "/a" + M + "800000"));
    EXPECT_EQ(host.LogText(),
              "\t***File Error: /a\xC3\xBD"
              "800000: The file could not be located.\r\n");
}

// ------------------------------------------------------------- trimming

TEST(LogTrim, NothingWhileTheTextFits) {
    // The second argument is the number of bytes about to be added. Trimming starts only when the
    // text's size plus that number goes over the limit. 29990 + 10 is exactly 30000, so it fits.
    // Empty text gives 0 even far over the limit, since there is nothing to remove.
    const std::string text(29990, 'x');
    EXPECT_EQ(LogTrimLength(text, 10, 0), 0u);  // 0 counts as 30000
    EXPECT_EQ(LogTrimLength(text, 10, 29999 + 1), 0u);
    EXPECT_EQ(LogTrimLength(std::string(59990, 'x'), 10, -1), 0u);  // -1 counts as 60000
    EXPECT_EQ(LogTrimLength("", 100000, 10), 0u);
}

TEST(LogTrim, RemovesAbout1024BytesOfWholeLines) {
    // 1000 lines of 50 bytes (49 and a line feed): average 50, so the first
    // 1024 / 50 = 20 lines go.
    std::string text;
    for (int i = 0; i < 1000; ++i) text += std::string(49, 'a' + i % 26) + "\n";
    // Traced: 50000 + 1 exceeds the limit of 50000. The average line is 50 bytes, 1024 / 50 is 20
    // lines, and 20 lines make 1000 bytes. Adding nothing leaves 50000, which fits.
    EXPECT_EQ(LogTrimLength(text, 1, 50000), 20u * 50u);
    EXPECT_EQ(LogTrimLength(text, 0, 50000), 0u);
}

TEST(LogTrim, LongLinesOnAverageRemoveNothing) {
    // The average line is about 3000 bytes, more than 1024, so no whole line fits the budget and
    // nothing is removed.
    const std::string text = std::string(3000, 'x') + "\n" + std::string(3000, 'y');
    EXPECT_EQ(LogTrimLength(text, 100, 5000), 0u);
}

TEST(LogTrim, FewerLinesThanToRemoveTakesAll) {
    // Average 4: 256 lines would go, but there are only three.
    EXPECT_EQ(LogTrimLength("abcd\nefgh\nijk", 40000, 30000), 13u);
}

TEST(LogTrim, KeptLogStaysBounded) {
    CHeadlessHost host;
    const std::string line = std::string(98, 'z') + "\r\n";
    // 20000 lines of 100 bytes make 2,000,000 bytes appended. The kept log ends within 2048 bytes
    // below 1,000,000, so trimming takes small steps and runs again and again. Its first 100 bytes
    // form one whole line, so every cut fell on a line end.
    for (int i = 0; i < 20000; ++i) host.AppendLog(line);
    EXPECT_LE(host.LogText().size(), 1000000u);
    EXPECT_GT(host.LogText().size(), 1000000u - 2048u);
    // Whole lines went.
    EXPECT_EQ(host.LogText().substr(0, 100), line);
}

}  // namespace
