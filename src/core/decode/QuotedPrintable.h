#pragma once
// The line decoders of the text of messages: quoted-printable lines, and
// UTF-7 lines decoded into single bytes. Where a body starts and ends is the
// extraction's (extract/TextLines).
//
// Lines come as the extraction driver hands them over: at most 511 bytes in
// a buffer with a zero after them, carriage returns in front of the final
// line feed already removed, the line feed still there except on the last
// line of a part. A length below 0 means "up to the zero byte"; otherwise exactly
// length bytes are read, zero bytes included.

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
// part of a run. *written (when given) receives the number of bytes written.
int DecodeUtf7Line(const char* line, int length, CBufFile* output, int* written = nullptr);
