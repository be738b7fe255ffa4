// The line handlings of quoted-printable and plain-text parts, on
// hand-made parts and on messages made by Python's email package
// (tests/fixtures/text, make_text.py).

#include "core/extract/TextLines.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "core/decode/QuotedPrintable.h"
#include "support/HandedLines.h"
#include "support/TempDir.h"

namespace {

// The trailing slash lets Fixture append a bare file name to this directory.
const std::string kDir = QDX_FIXTURES_DIR "/text/";

std::string Fixture(const std::string& name) {
    return ReadWholeFile(kDir + name);
}

// Puts a CR before every LF and keeps every other byte, so "a\nb" becomes "a\r\nb". It builds the
// output expected with EOL conversion on. A CR already in the text is not checked, so "\r\n" would
// become "\r\r\n".
std::string WithCrLf(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out.push_back('\r');
        out.push_back(c);
    }
    return out;
}

// Feeds the lines of a part through a line handling; returns the output.
struct Handled {
    std::string bytes;
    // The single state that RunPart passes by reference to every line of the part, as a driver
    // would. A test can read it afterwards to see where the handling ended.
    EDecodeState decodeState = EDecodeState::SeekingData;
    // A count, not a flag, so a test can check that the data started exactly once.
    int dataStarts = 0;
    bool dataWritten = false;
    bool stop = false;
    bool finished = false;
    bool fullProgress = false;
    // Only results of zero or more are kept, so a line whose outcome carries a negative m_nResult
    // leaves no entry.
    std::vector<int> results;
};

// Each line is handed over in order, with atEnd true only for the last. The loop stops after the
// first outcome that sets m_bStop, so later lines are never seen. The flags are ORed over all
// lines, so one line setting a flag is enough.
template <typename Handle>
Handled RunPart(const std::vector<std::string>& lines, Handle handle) {
    COutputFile out;
    Handled h;
    for (size_t i = 0; i < lines.size() && !h.stop; ++i) {
        const bool atEnd = i + 1 == lines.size();
        const CLineOutcome o = handle(h.decodeState, lines[i], atEnd, out.File());
        h.dataStarts += o.m_bDataStarts;
        h.dataWritten |= o.m_bDataWritten;
        h.stop |= o.m_bStop;
        h.finished |= o.m_bFinishOutput;
        h.fullProgress |= o.m_bFullProgress;
        if (o.m_nResult >= 0) h.results.push_back(o.m_nResult);
    }
    // Read once, after the loop, so it holds everything the handling wrote to the one output file.
    h.bytes = out.Contents();
    return h;
}

// The adapter captures options by reference. It passes the std::string as a pointer and an int
// length, the form HandleQPLine takes.
Handled RunQP(const std::vector<std::string>& lines, const CExtractOptions& options) {
    return RunPart(lines,
                   [&](EDecodeState& state, const std::string& line, bool atEnd, CBufFile* out) {
                       return HandleQPLine(state, line.c_str(), static_cast<int>(line.size()),
                                           atEnd, options, out);
                   });
}

Handled RunText(const std::vector<std::string>& lines, bool utf7, const CExtractOptions& options) {
    return RunPart(
        lines, [&](EDecodeState& state, const std::string& line, bool atEnd, CBufFile* out) {
            return HandlePlainTextLine(state, line.c_str(), static_cast<int>(line.size()), atEnd,
                                       utf7, options, out);
        });
}

// Switches on both QP and MIME text handling; eol picks EOL conversion only.
CExtractOptions TextOptions(bool eol) {
    CExtractOptions o;
    o.bEnableQP = true;
    o.bMimeText = true;
    o.bEOLConversion = eol;
    return o;
}

// Python's quopri output decodes to the text it was made from; the part's
// last line loses its line end.
TEST(TextLinesTest, PythonMessageDecodesExactly) {
    const auto lines = HandedLines(Fixture("qp-latin1.eml"));
    std::string body = Fixture("qp-latin1.body");
    // The fixture must end in LF, since the last line of the part loses its line end and the test
    // drops exactly that byte.
    ASSERT_EQ(body.back(), '\n');
    body.pop_back();
    for (bool eol : {true, false}) {
        SCOPED_TRACE(eol ? "EOLConversion on" : "EOLConversion off");
        const Handled h = RunQP(lines, TextOptions(eol));
        EXPECT_EQ(h.bytes, eol ? WithCrLf(body) : body);
        EXPECT_EQ(h.dataStarts, 1);
        EXPECT_TRUE(h.dataWritten);
        EXPECT_EQ(h.decodeState, EDecodeState::Complete);
        EXPECT_TRUE(h.stop && h.finished && h.fullProgress);
        // Every line with a recorded result must have been read as clean QP.
        for (int r : h.results) EXPECT_EQ(r, QP_LINE_CLEAN);
    }
}

TEST(TextLinesTest, ContentLineAfterBodyEndsThePart) {
    const auto lines = HandedLines(
        "Content-Transfer-Encoding: quoted-printable\n\ncaf=E9\nContent-Type: x\nmore\n");
    // "caf=E9" decodes to the byte 0xE9. The Content-Type line then ends the part, so "more" never
    // reaches the output.
    const Handled h = RunQP(lines, TextOptions(false));
    EXPECT_EQ(h.bytes, "caf\xE9\n");
    EXPECT_EQ(h.decodeState, EDecodeState::Complete);
    EXPECT_TRUE(h.stop && h.finished);
    EXPECT_EQ(h.results.back(), QP_LINE_HEADER);
}

TEST(TextLinesTest, PartEndingInsideItsHeaderFinishesAtOnce) {
    const Handled h =
        RunQP(HandedLines("Content-Type: text/plain\nX-Other: y\n"), TextOptions(true));
    // With no blank line the header never ends, so nothing is decoded or written.
    EXPECT_EQ(h.bytes, "");
    EXPECT_FALSE(h.dataWritten);
    EXPECT_EQ(h.dataStarts, 0);
    EXPECT_EQ(h.decodeState, EDecodeState::Complete);
    EXPECT_TRUE(h.stop && h.finished);
}

TEST(TextLinesTest, WhiteSpaceLineEndsTheHeader) {
    // The " \t" line ends the header. "line=" is a soft break that joins with " one". "last" is
    // the part's last line, so it gets no CR LF.
    const Handled h = RunQP(HandedLines("Subject: x\n \t\nline=\n one\nlast\n"), TextOptions(true));
    EXPECT_EQ(h.bytes, "line one\r\nlast");
    EXPECT_EQ(h.dataStarts, 1);
}

TEST(TextLinesTest, SwitchedOffSettingsIgnoreLines) {
    CExtractOptions off = TextOptions(true);
    off.bEnableQP = false;
    off.bMimeText = false;
    const auto lines = HandedLines("Content-Type: text/plain\n\nbody=E9\n");
    // Both handlings get the same lines. With both settings off, neither may leave SeekingData.
    for (const Handled& h : {RunQP(lines, off), RunText(lines, false, off)}) {
        EXPECT_EQ(h.bytes, "");
        EXPECT_EQ(h.decodeState, EDecodeState::SeekingData);
        EXPECT_FALSE(h.stop || h.dataWritten || h.finished);
    }
}

// Python's UTF-7 body, read from the Content-Type line on as the scanner
// records a text part; the charset continues on a folded line.
TEST(TextLinesTest, PythonUtf7MessageGivesSingleBytes) {
    const std::string message = Fixture("utf7.eml");
    // Starts at the Content-Type field, so the folded charset line follows it as in a scanned
    // part.
    const auto lines = HandedLines(message.substr(message.find("Content-Type:")));
    const Handled h = RunText(lines, true, TextOptions(false));
    EXPECT_EQ(h.bytes, WithCrLf(Fixture("utf7.body")));
    EXPECT_TRUE(h.dataWritten);
    EXPECT_EQ(h.decodeState, EDecodeState::Complete);
    EXPECT_TRUE(h.stop);
    EXPECT_FALSE(h.finished);  // the driver's final step closes plain text
    // Plain text never reports a data start, unlike the QP handling in the first test.
    EXPECT_EQ(h.dataStarts, 0);
}

TEST(TextLinesTest, PlainTextTable) {
    struct Case {
        const char* name;
        std::string part;
        std::string expected;
    } cases[] = {
        {"blank right after the Content- fields",
         "Content-Type: text/plain\nContent-Transfer-Encoding: 7bit\n\nHello\n\nBye\n",
         "Hello\r\n\r\nBye\r\n"},
        {"other header lines before the blank",
         "Content-Type: text/plain;\n charset=us-ascii\nMIME-Version: 1.0\n\nbody \n", "body \r\n"},
        {"white-space line starts the body", "Content-Type: text/plain\n \t\nbody\n", "body\r\n"},
        {"last line without line end", "Content-Type: text/plain\n\nend", "end"},
        {"no blank line writes nothing", "Content-Type: text/plain\nbody\nmore\n", ""},
        {"plus kept without UTF-7", "Content-Type: text/plain\n\n1+AOk-\n", "1+AOk-\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Handled h = RunText(HandedLines(c.part), false, TextOptions(true));
        EXPECT_EQ(h.bytes, c.expected);
        // The data-written flag must be set exactly when some output is expected.
        EXPECT_EQ(h.dataWritten, !c.expected.empty());
        EXPECT_EQ(h.decodeState, EDecodeState::Complete);
        EXPECT_TRUE(h.stop);
    }
}

// Each state, so the random test can start a handling in any of them.
constexpr EDecodeState kEveryState[] = {
    EDecodeState::SeekingData,  EDecodeState::InData,   EDecodeState::Paused,
    EDecodeState::AwaitingBody, EDecodeState::Complete, EDecodeState::SwitchToDuplicate,
};

// Bytes from strangers, in any state: every handling ends, stays in its
// buffers (the sanitizer build checks that) and writes no more than the
// line can give.
TEST(TextLinesTest, RandomBytes) {
    // A fixed seed makes every failing line repeat on the next run.
    std::mt19937 rng(33);
    COutputFile out;
    for (int round = 0; round < 3000; ++round) {
        const std::string line = StrangeTextLine(rng);
        const int n = static_cast<int>(line.size());
        // The two handlings draw their states separately, so each mix of states can occur.
        EDecodeState qpState = kEveryState[rng() % std::size(kEveryState)];
        EDecodeState textState = kEveryState[rng() % std::size(kEveryState)];
        // About one line in eight is treated as the part's last.
        const bool atEnd = rng() % 8 == 0;
        const CLineOutcome q =
            HandleQPLine(qpState, line.c_str(), n, atEnd, TextOptions(true), out.File());
        const CLineOutcome t = HandlePlainTextLine(textState, line.c_str(), n, atEnd,
                                                   round % 3 == 0, TextOptions(true), out.File());
        ASSERT_GE(q.m_nBytes, 0);
        // Decoding never makes a line longer, except for the CR of CR LF.
        ASSERT_LE(q.m_nBytes, n + 1);
        // The plain-text handling has the same bounds as QP: zero up to the line length plus one.
        ASSERT_GE(t.m_nBytes, 0);
        ASSERT_LE(t.m_nBytes, n + 1);
    }
}

}  // namespace
