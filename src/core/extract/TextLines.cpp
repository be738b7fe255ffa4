#include "core/extract/TextLines.h"

#include <cstring>
#include <string_view>

#include "core/decode/QuotedPrintable.h"
#include "core/io/BufFile.h"
#include "core/io/LineEnds.h"
#include "core/io/TextChars.h"

namespace {

int LineLength(const char* line, int length) {
    return length >= 0 ? length : static_cast<int>(std::strlen(line));
}

// The length of the line without its trailing white space.
int TrimmedLength(const char* line, int n) {
    while (n > 0 && IsWhiteSpace(line[n - 1])) --n;
    return n;
}

bool IsBlankLine(const char* line, int n) {
    return TrimmedLength(line, n) == 0;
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
    int n = LineLength(line, length);
    if (state == EDecodeState::SeekingData) {
        if (atPartEnd) {
            Finish(state, outcome);
            outcome.m_bFinishOutput = true;
        } else if (IsBlankLine(line, n)) {
            state = EDecodeState::InData;
            outcome.m_bDataStarts = true;
        }
        return outcome;
    }
    if (state != EDecodeState::InData) return outcome;

    // The part's last line gets no line end.
    if (atPartEnd) n = WithoutLineEnd(line, n);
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
    const int n = LineLength(line, length);
    if (state == EDecodeState::SeekingData) {
        const int trimmed = TrimmedLength(line, n);
        const bool headerField = StartsWithNoCase(std::string_view(line, n), "Content-") ||
                                 (trimmed > 0 && line[trimmed - 1] == ';');
        // The first line past the Content- fields is read as the header's
        // next line at once, so that a blank line right after them starts
        // the body instead of being taken as one more header line.
        if (!headerField) state = EDecodeState::AwaitingBody;
    }
    if (state == EDecodeState::AwaitingBody) {
        if (IsBlankLine(line, n)) state = EDecodeState::InData;
    } else if (state == EDecodeState::InData && output) {
        outcome.m_nBytes = CopyPlainLine(line, n, utf7, output);
        outcome.m_bDataWritten = true;
    }
    if (atPartEnd && state != EDecodeState::Complete) Finish(state, outcome);
    return outcome;
}
