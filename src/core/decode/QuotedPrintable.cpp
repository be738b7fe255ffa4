#include "core/decode/QuotedPrintable.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/decode/SixBitTables.h"
#include "core/io/BufFile.h"
#include "core/io/TextChars.h"

namespace {

// Lines longer than this come from encoders that break the 76-character
// rule; on them a stray "=" is taken as noise and dropped.
constexpr int kLongQPLine = 79;

int LineLength(const char* line, int length) {
    return length >= 0 ? length : static_cast<int>(std::strlen(line));
}

// The length of the line without its trailing white space.
int TrimmedLength(const char* line, int n) {
    while (n > 0 && IsWhiteSpace(line[n - 1])) --n;
    return n;
}

// A header line after the body: "Content-" in any case, "Article " as it stands.
bool IsBodyEndLine(const char* line, int n) {
    const std::string_view text(line, static_cast<size_t>(n));
    return StartsWithNoCase(text, "Content-") || text.starts_with("Article ");
}

// Gathers the decoded bytes of a line and writes them in blocks. Decoded
// text never goes to recursive decoding, so the output's byte counters need
// not see these bytes one at a time.
class CLineWriter {
  public:
    // Flush must be called at the end: a write can throw, which a
    // destructor must not.
    explicit CLineWriter(CBufFile* output) : m_pOutput(output) {}
    void Put(char c) {
        if (m_nUsed == sizeof(m_buffer)) Flush();
        m_buffer[m_nUsed++] = c;
    }
    void PutRun(const char* p, int n) {
        if (m_nUsed + static_cast<unsigned>(n) > sizeof(m_buffer)) {
            Flush();
            if (static_cast<unsigned>(n) > sizeof(m_buffer)) {
                m_pOutput->Write(p, static_cast<unsigned>(n));
                m_nWritten += n;
                return;
            }
        }
        std::memcpy(m_buffer + m_nUsed, p, static_cast<size_t>(n));
        m_nUsed += static_cast<unsigned>(n);
    }
    void LineEnd(bool crlf) {
        if (crlf) Put('\r');
        Put('\n');
    }
    void Flush() {
        if (m_nUsed == 0) return;
        m_pOutput->Write(m_buffer, m_nUsed);
        m_nWritten += static_cast<int>(m_nUsed);
        m_nUsed = 0;
    }
    int Written() const { return m_nWritten; }

  private:
    CBufFile* m_pOutput;
    char m_buffer[1024];
    unsigned m_nUsed = 0;
    int m_nWritten = 0;
};

// Writes one UTF-7 unit: its low byte when it fits in one, "." otherwise.
void PutUtf7Unit(CLineWriter& out, int high, int low) {
    out.Put(high == 0 ? static_cast<char>(low) : '.');
}

// Decodes the run that starts at line[i] (just after the "+") and returns the
// index after it. Three units come from every eight characters q0..q7; a run
// may end after the third, sixth or eighth character, where the character
// that follows, when outside the alphabet, ends it. That character is
// absorbed only when it is "-": encoders leave the "-" out before blanks and
// punctuation, which are text. A unit whose characters are not all on the
// line is not written.
int DecodeUtf7Run(const char* line, int n, int i, CLineWriter& out) {
    auto v = [&](int k) { return static_cast<int>(kBase64Table[static_cast<uint8_t>(line[k])]); };
    auto outside = [&](int k) {
        return kBase64Table[static_cast<uint8_t>(line[k])] == kInvalidSixBit;
    };
    auto after = [&](int k) { return line[k] == '-' ? k + 1 : k; };
    for (;;) {
        if (i + 3 > n) return n;
        const int v0 = v(i), v1 = v(i + 1), v2 = v(i + 2);
        PutUtf7Unit(out, ((v0 << 2) | (v1 >> 4)) & 0xFF, ((v1 << 4) | (v2 >> 2)) & 0xFF);
        if (i + 3 >= n) return n;
        if (outside(i + 3)) return after(i + 3);

        if (i + 6 > n) return n;
        const int v3 = v(i + 3), v4 = v(i + 4), v5 = v(i + 5);
        PutUtf7Unit(out, ((v2 << 6) | v3) & 0xFF, ((v4 << 2) | (v5 >> 4)) & 0xFF);
        if (i + 6 >= n) return n;
        if (outside(i + 6)) return after(i + 6);

        if (i + 8 > n) return n;
        const int v6 = v(i + 6), v7 = v(i + 7);
        PutUtf7Unit(out, ((v5 << 4) | (v6 >> 2)) & 0xFF, ((v6 << 6) | v7) & 0xFF);
        if (i + 8 >= n) return n;
        if (outside(i + 8)) return after(i + 8);
        i += 8;
    }
}

}  // namespace

int DecodeQPLine(const char* line, int length, CBufFile* output, bool eolConversion, int* written) {
    if (written) *written = 0;
    if (!line || !output) return QP_LINE_MISSING;
    const int n = LineLength(line, length);
    const bool isLong = n > kLongQPLine;

    // What is decoded: the line up to a soft line break, or without its
    // trailing white space; only in the second case does it end the line.
    const int trimmed = TrimmedLength(line, n);
    int stop = trimmed;
    bool endsLine = n > 0 && line[n - 1] == '\n';
    const bool softBreak =
        trimmed > 0 && line[trimmed - 1] == '=' && !(trimmed > 1 && line[trimmed - 2] == '=');
    if (softBreak) {
        stop = trimmed - 1;
        endsLine = false;
    }

    if (IsBodyEndLine(line, n)) return QP_LINE_HEADER;

    CLineWriter out(output);
    int result = QP_LINE_CLEAN;
    for (int i = 0; i < stop; ++i) {
        const char c = line[i];
        if (c == '\n') {
            out.LineEnd(eolConversion);
            continue;
        }
        if (c != '=') {
            // Copy the run of literal characters up to the next "=" or line
            // feed in one piece.
            int end = i + 1;
            while (end < stop && line[end] != '=' && line[end] != '\n') ++end;
            out.PutRun(line + i, end - i);
            i = end - 1;
            continue;
        }
        const int high = i + 1 < stop ? HexValue(line[i + 1]) : -1;
        const int low = i + 2 < stop ? HexValue(line[i + 2]) : -1;
        if (high >= 0 && low >= 0) {
            out.Put(static_cast<char>((high << 4) | low));
            i += 2;
            continue;
        }
        result = QP_LINE_BAD_ESCAPE;
        if (!isLong) {
            out.Put('=');
        } else if (i + 1 < stop && line[i + 1] != '\n') {
            // The "=" is dropped; the character after it stands for itself,
            // except a blank, which goes with it. A line feed after it is
            // left to end the line as every line feed does.
            if (line[i + 1] != ' ') out.Put(line[i + 1]);
            ++i;
        }
    }
    if (endsLine) out.LineEnd(eolConversion);
    out.Flush();
    if (written) *written = out.Written();
    return result;
}

int DecodeUtf7Line(const char* line, int length, CBufFile* output, int* written) {
    if (written) *written = 0;
    if (!line || !output) return UTF7_LINE_MISSING;
    const int n = LineLength(line, length);
    CLineWriter out(output);
    for (int i = 0; i < n;) {
        if (line[i] != '+') {
            out.Put(line[i++]);
        } else if (i + 1 < n && line[i + 1] == '-') {
            out.Put('+');
            i += 2;
        } else {
            i = DecodeUtf7Run(line, n, i + 1, out);
        }
    }
    out.Flush();
    if (written) *written = out.Written();
    return UTF7_LINE_OK;
}
