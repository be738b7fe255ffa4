#include "core/extract/TextLines.h"

#include <string_view>

#include "core/decode/QuotedPrintable.h"
#include "core/io/BufFile.h"
#include "core/io/LineEnds.h"
#include "core/io/TextChars.h"

namespace {

// The line: length bytes, or those up to its zero byte when length is
// below 0.
std::string_view LineText(const char* line, int length) {
    return length >= 0 ? std::string_view(line, static_cast<size_t>(length))
                       : std::string_view(line);
}

// Space, tab, LF, VT, FF and CR.
constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

bool IsBlankLine(std::string_view text) {
    return text.find_first_not_of(kWhiteSpace) == std::string_view::npos;
}

// A header field that goes on over the next line: its last character other
// than white space is ";".
bool ContinuesOnNextLine(std::string_view text) {
    const size_t last = text.find_last_not_of(kWhiteSpace);
    return last != std::string_view::npos && text[last] == ';';
}

// Plain text is copied as a block: it never goes to recursive decoding, so
// its bytes need not be counted.
int CopyPlainLine(const char* line, int n, bool utf7, CBufFile* output) {
    const bool hadLineEnd = n > 0 && line[n - 1] == '\n';
    const int textLength = hadLineEnd ? n - 1 : n;
    int written = 0;
    if (utf7) {
        DecodeUtf7Line(line, textLength, output, &written);
    } else if (textLength > 0) {
        output->Write(line, static_cast<unsigned>(textLength));
        written = textLength;
    }
    if (hadLineEnd) {
        output->Write("\r\n", 2);
        written += 2;
    }
    return written;
}

void Finish(EDecodeState& state, CLineOutcome& outcome) {
    state = EDecodeState::Complete;
    outcome.m_bStop = true;
}

}  // namespace

CLineOutcome HandleQPLine(EDecodeState& state, const char* line, int length, bool atPartEnd,
                          const CExtractOptions& options, CBufFile* output) {
    CLineOutcome outcome;
    if (!options.bEnableQP || !line) return outcome;
    const std::string_view text = LineText(line, length);
    if (state == EDecodeState::SeekingData) {
        if (atPartEnd) {
            Finish(state, outcome);
            outcome.m_bFinishOutput = true;
        } else if (IsBlankLine(text)) {
            state = EDecodeState::InData;
            outcome.m_bDataStarts = true;
        }
        return outcome;
    }
    if (state != EDecodeState::InData) return outcome;

    // The part's last line gets no line end.
    const int n = atPartEnd ? WithoutLineEnd(line, static_cast<int>(text.size()))
                            : static_cast<int>(text.size());
    outcome.m_nResult = DecodeQPLine(line, n, output, options.bEOLConversion, &outcome.m_nBytes);
    outcome.m_bDataWritten = true;
    if (outcome.m_nResult == QP_LINE_HEADER || atPartEnd) {
        Finish(state, outcome);
        outcome.m_bFinishOutput = true;
        outcome.m_bFullProgress = true;
    }
    return outcome;
}

CLineOutcome HandlePlainTextLine(EDecodeState& state, const char* line, int length, bool atPartEnd,
                                 bool utf7, const CExtractOptions& options, CBufFile* output) {
    CLineOutcome outcome;
    if (!options.bMimeText || !line) return outcome;
    const std::string_view text = LineText(line, length);
    if (state == EDecodeState::SeekingData) {
        const bool headerField = StartsWithNoCase(text, "Content-") || ContinuesOnNextLine(text);
        // The first line past the Content- fields is read as the header's
        // next line at once, so that a blank line right after them starts
        // the body instead of being taken as one more header line.
        if (!headerField) state = EDecodeState::AwaitingBody;
    }
    if (state == EDecodeState::AwaitingBody) {
        if (IsBlankLine(text)) state = EDecodeState::InData;
    } else if (state == EDecodeState::InData && output) {
        outcome.m_nBytes = CopyPlainLine(line, static_cast<int>(text.size()), utf7, output);
        outcome.m_bDataWritten = true;
    }
    if (atPartEnd && state != EDecodeState::Complete) Finish(state, outcome);
    return outcome;
}
