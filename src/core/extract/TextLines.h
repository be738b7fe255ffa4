#pragma once
// The line handling of the text of messages: plain-text parts (encoding
// ENC_TEXT) are copied with CR LF line ends, UTF-7 ones decoded into single
// bytes; quoted-printable parts (ENC_QP) are decoded. The handling finds
// where each body starts and ends; the line decoders are in
// decode/QuotedPrintable.
//
// Lines come as the driver hands them over: at most 511 bytes in a buffer
// with a zero after them, carriage returns in front of the final line feed
// already removed, the line feed still there except on the last line of a
// part. A length below 0 means "up to the zero byte"; otherwise exactly
// length bytes are read, zero bytes included.

#include "core/extract/DecodeState.h"
#include "core/extract/ExtractRequest.h"
#include "core/extract/LineOutcome.h"

class CBufFile;

// One line of a quoted-printable part. SeekingData skips the part's header
// up to the blank line that ends it (m_bDataStarts), InData decodes; the
// part's end or a "Content-" line makes the state Complete (stop, output
// finished, progress 100 %). atPartEnd: the read position has reached the
// part's end with this line. With EnableQP off the line is ignored; so it is
// in the other states.
CLineOutcome HandleQPLine(EDecodeState& state, const char* line, int length, bool atPartEnd,
                          const CExtractOptions& options, CBufFile* output);

// One line of a plain-text part: SeekingData skips "Content-" lines and
// continued header fields, AwaitingBody waits for the blank line that starts
// the body, InData copies lines with CR LF line ends (through DecodeUtf7Line
// when utf7 is set). At the part's end the state becomes Complete and stop
// is set, but the output file is left to the driver's final step (which
// logs a possible short file). With MimeText off the line is ignored.
CLineOutcome HandlePlainTextLine(EDecodeState& state, const char* line, int length, bool atPartEnd,
                                 bool utf7, const CExtractOptions& options, CBufFile* output);
