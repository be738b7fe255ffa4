/*
 * Turns engine events into log text for an IHost: string-table messages whose outside arguments
 * are defused, decoding-error lines assembled from several table entries, and file-error reports
 * that also count the error and may prompt. It also computes how much a bounded log must drop from
 * its front. Every writer checks the host first. The decoding-error beep is spaced through the
 * host's LastDecodeErrorBeep, so the spacing holds across all callers in a run.
 */
#include "core/Log.h"

#include <algorithm>
#include <limits>
#include <system_error>

#include "core/ColourMarks.h"
#include "core/Host.h"
#include "core/LineResults.h"
#include "core/MessageIds.h"
#include "core/StringTable.h"
#include "platform/FileException.h"

namespace {

// Decoding errors beep again only after more than this many seconds.
constexpr int64_t kDecodeBeepSpacing = 10;

// The log's text limits.
constexpr long kUnlimitedTextLimit = 60000;
// Used when the limit is 0. A negative limit uses kUnlimitedTextLimit instead.
constexpr long kDefaultTextLimit = 30000;
// A trim drops whole lines adding up to roughly this many bytes.
constexpr size_t kTrimTarget = 1024;

// Every log write checks this, so a null host or a host without a log gets nothing.
bool CanLog(IHost* host) {
    return host && host->HasLog();
}

// Batch runs neither beep nor record a time. Example: last beep at 100; at 110 the difference is
// 10, which is not above the spacing, so there is no beep; at 111 it beeps and records 111. The
// check for the min sentinel avoids computing now minus min, which would overflow.
void BeepForDecodeError(IHost& host) {
    if (host.IsBatch()) return;
    const int64_t now = host.NowSeconds();
    const int64_t last = host.LastDecodeErrorBeep();
    const bool never = last == std::numeric_limits<int64_t>::min();
    if (!never && now - last <= kDecodeBeepSpacing) return;
    host.Beep();
    host.SetLastDecodeErrorBeep(now);
}

// The end of the last whole UTF-8 character within the first limit bytes.
size_t Utf8CutPoint(std::string_view text, size_t limit) {
    if (text.size() <= limit) return text.size();
    size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return cut;
}

}  // namespace

void AppendLog(IHost* host, std::string_view text) {
    if (CanLog(host)) host->AppendLog(text);
}

void LogMessage(IHost* host, int id) {
    AppendLog(host, LoadString(id));
}

// Only the arguments are defused; the marks in the table text itself stay active.
void LogMessage1(IHost* host, int id, std::string_view arg1) {
    if (CanLog(host)) host->AppendLog(FormatString(id, DefuseColourMarks(arg1)));
}

void LogMessage2(IHost* host, int id, std::string_view arg1, std::string_view arg2) {
    if (CanLog(host))
        host->AppendLog(FormatString(id, DefuseColourMarks(arg1), DefuseColourMarks(arg2)));
}

// The order of the tests sets the precedence: bits 0x06 (long and short) give the long-line
// message.
int DecodeErrorMessage(int resultBits) {
    if (resultBits & LINE_LONG) return MSG_LONG_LINE;
    if (resultBits & LINE_SHORT) return MSG_SHORT_LINE;
    if (resultBits & LINE_INVALID) return MSG_INVALID_CHARACTERS;
    return 0;
}

void ReportDecodeError(IHost* host, int messageId, int64_t lineNumber, int partNumber,
                       int partTotal, std::string_view inputPath, std::string_view subject) {
    if (!host) return;
    // The beep comes before the HasLog check, so a host without a log still beeps.
    BeepForDecodeError(*host);
    if (!host->HasLog()) return;

    std::string line = FormatString(MSG_DECODE_ERROR_LINE, std::to_string(lineNumber),
                                    DefuseColourMarks(inputPath));
    if (messageId != 0) line.append(LoadString(messageId));
    // Example: partNumber 3, partTotal 5 and subject "x" append string 316 with 3 and 5, then " in
    // x" and ")". A partTotal of 0 uses string 317; a partNumber of -1 adds no part at all.
    if (partNumber >= 0) {
        const std::string part = std::to_string(partNumber);
        line.append(partTotal > 0 ? FormatString(MSG_PART_OF_TOTAL, part, std::to_string(partTotal))
                                  : FormatString(MSG_PART, part));
        if (!subject.empty()) {
            line.append(" in ");
            line.append(DefuseColourMarks(subject));
        }
        line.push_back(')');
    }
    line.append(ColourMark(kColourBlack));
    line.append("\r\n");
    host->AppendLog(line);
}

bool ReportLineRepairs(IHost* host, int resultBits, int64_t lineNumber,
                       std::string_view inputPath) {
    // Both bits can be set; each then gets its own line. The result is true even when there is no
    // log to write to.
    const bool joined = resultBits & LINE_JOINED;
    const bool doubledDot = resultBits & LINE_DOT_REPAIRED;
    const std::string line = std::to_string(lineNumber);
    if (joined) LogMessage2(host, MSG_MISSING_LINE_END, line, inputPath);
    if (doubledDot) LogMessage2(host, MSG_DOUBLED_DOT, line, inputPath);
    return joined || doubledDot;
}

std::string_view FileCauseText(int cause) {
    // Causes 0 to 14 map onto strings 400 to 414; any other cause gives an empty view.
    if (cause < 0 || cause > MSG_LAST_FILE_CAUSE - MSG_FIRST_FILE_CAUSE) return {};
    return LoadString(MSG_FIRST_FILE_CAUSE + cause);
}

std::string FileErrorText(const CFileException& e) {
    std::string text = e.m_strFileName;
    if (!text.empty()) text.append(": ");
    // A system error number wins over the cause. A cause without text falls back to what(), and a
    // missing file name drops the ": " prefix.
    if (e.m_lOsError != 0) {
        text.append(std::generic_category().message(static_cast<int>(e.m_lOsError)));
    } else {
        const std::string_view cause = FileCauseText(e.m_cause);
        text.append(cause.empty() ? std::string_view(e.what()) : cause);
    }
    text.resize(Utf8CutPoint(text, kFileErrorTextLimit));
    return text;
}

void ReportFileError(IHost* host, const CFileException& e, std::string_view extraText) {
    if (!host) return;
    // The count goes up before any log check, so hosts without a log still count file errors.
    host->CountFileError(FileErrorText(e));
    std::string raw(LoadString(MSG_FILE_ERROR));
    raw.append(extraText);
    raw.append(FileErrorText(e));
    const std::string text = DefuseColourMarks(raw);
    // The system's text on Linux ends without the line break that the
    // Windows texts carry; the log line gets it here, so that the next text
    // starts a line of its own.
    if (host->HasLog()) host->AppendLog("\t***" + text + "\r\n");
    // Batch runs never prompt. The prompt gets the text without "\t***" and without the line end.
    if (!host->IsBatch() && !host->AskFileErrorOkCancel(text)) host->SetAbort(true);
}

size_t LogTrimLength(std::string_view currentText, size_t addLength, long limit) {
    // Counts the line feeds in one pass, then uses the counting overload.
    return LogTrimLength(
        currentText, static_cast<size_t>(std::count(currentText.begin(), currentText.end(), '\n')),
        addLength, limit);
}

size_t LogTrimLength(std::string_view currentText, size_t lineFeeds, size_t addLength, long limit) {
    // The control's limit is unsigned: all bits set reads as -1.
    if (limit < 0) limit = kUnlimitedTextLimit;
    if (limit == 0) limit = kDefaultTextLimit;
    if (currentText.size() + addLength <= static_cast<size_t>(limit)) return 0;
    if (currentText.empty()) return 0;

    // Example: 3000 bytes with 59 line feeds is 60 lines, averaging 50 bytes; 1024 / 50 gives 20
    // lines to drop. An average above 1024 makes that 0, so nothing is dropped.
    const size_t lineCount = lineFeeds + 1;
    const size_t average = std::max<size_t>(currentText.size() / lineCount, 1);
    size_t linesToDrop = kTrimTarget / average;
    size_t pos = 0;
    while (linesToDrop > 0) {
        const size_t lineEnd = currentText.find('\n', pos);
        // Fewer lines than that: the old text goes as a whole.
        if (lineEnd == std::string_view::npos) return currentText.size();
        pos = lineEnd + 1;
        --linesToDrop;
    }
    // The offset just after the last line feed dropped, so the kept text starts on a whole line.
    return pos;
}
