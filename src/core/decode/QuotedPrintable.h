#pragma once
// The text of messages: quoted-printable bodies are decoded line by line,
// plain-text bodies are copied (UTF-7 ones decoded into single bytes). Two
// line decoders and the line handling the extraction driver runs for parts
// of encoding 0x40 (quoted-printable) and 1 (plain text).
//
// Lines come as the driver hands them over: at most 511 bytes in a buffer
// with a zero after them, carriage returns in front of the final line feed
// already removed, the line feed still there except on the last line of a
// part. A length below 0 means "up to the zero byte"; otherwise exactly
// length bytes are read, zero bytes included.

#include "core/decode/LineOutcome.h"

class CBufFile;

// Results of DecodeQPLine.
enum QPLineResult : int {
    QP_LINE_CLEAN = 0,
    QP_LINE_BAD_ESCAPE = 1,  // an "=" that starts no valid escape was met
    QP_LINE_HEADER = 2,      // a "Content-" or "Article " line: the body is over, nothing written
    QP_LINE_MISSING = 8,     // no line or no output file
};

// Results of DecodeUtf7Line.
enum Utf7LineResult : int {
    UTF7_LINE_OK = 0,
    UTF7_LINE_MISSING = 8,  // no line or no output file
};

// The settings that shape text extraction ("Preferences" section).
struct CTextOptions {
    bool m_bEnableQP = true;        // "EnableQP": quoted-printable parts are decoded
    bool m_bMimeText = false;       // "MimeText": plain-text parts are extracted
    bool m_bEOLConversion = false;  // "EOLConversion": decoded line ends become CR LF
};

// White space as text extraction knows it: space, tab, LF, VT, FF, CR.
constexpr bool IsTextWhiteSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Decodes one quoted-printable line into output. Escapes "=XX" (either case)
// give their byte; a line whose last non-blank character is a single "=" is
// joined to the next one (no line end written); trailing white space is
// dropped; a line feed is written as CR LF when eolConversion is set. An "="
// that starts no escape is written as it stands on lines of up to 79 bytes;
// on longer lines (broken encoders) the "=" is dropped, and "= " writes
// nothing. *written (when given) receives the number of bytes written.
int DecodeQPLine(const char* line, int length, CBufFile* output, bool eolConversion,
                 int* written = nullptr);

// Decodes one UTF-7 line (RFC 2152) into single bytes: "+-" is "+", a run
// after "+" carries 16-bit units in groups of eight characters, written as
// their low byte when below 256 and as "." otherwise; a "-" that ends a run
// is absorbed, any other character that ends it is text. A run ends with its
// line: nothing is carried over to the next one, since a line end is never
// part of a run. *written (when
// given) receives the number of bytes written.
int DecodeUtf7Line(const char* line, int length, CBufFile* output, int* written = nullptr);

// The driver's handling of one line of a quoted-printable part. decodeState
// is the driver's: 0 skips the part's header up to the blank line that ends
// it (m_bDataStarts: message 330 with "Quoted-Printable data"), 1 decodes,
// 3 when the part's end or a "Content-" line is met (stop, output finished,
// progress 100 %). atPartEnd: the read position has reached the part's end
// with this line. With EnableQP off the line is ignored.
CLineOutcome HandleQPLine(int& decodeState, const char* line, int length, bool atPartEnd,
                          const CTextOptions& options, CBufFile* output);

// The driver's handling of one line of a plain-text part: 0 skips "Content-"
// lines and continued header fields, 2 waits for the blank line that starts
// the body, 1 copies lines with CR LF line ends (through DecodeUtf7Line when
// utf7 is set). At the part's end decodeState becomes 3 and stop is set, but
// the output file is left to the driver's final step (message 307). With
// MimeText off the line is ignored.
CLineOutcome HandlePlainTextLine(int& decodeState, const char* line, int length, bool atPartEnd,
                                 bool utf7, const CTextOptions& options, CBufFile* output);
