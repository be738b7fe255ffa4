/*
 * Unit tests for the line recognisers: the UU, XX, Base64 and BinHex line predicates,
 * ClassifyDataLine, IndentPrefixLength, LastNonSpace and BinHexHeaderName. Small wrappers copy
 * each test string into an ExactLine before the call, so no recogniser has bytes past the line to
 * read. Table tests pin down the forms each recogniser takes and refuses at their edges.
 * BinHexText and HeaderBytes build encoded headers for the name tests. The last two tests sweep
 * every length up to 512 and random buffers, checking result ranges and name termination.
 */
#include "core/scan/LineRecognisers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/Encoding.h"
#include "core/scan/ExactLine.h"

namespace {

using std::string;

// Every call goes through a block of exactly the line's length.
bool UU(const string& s, bool strict) {
    ExactLine l(s);
    return IsUULine(l.Data(), l.Length(), strict);
}
bool XX(const string& s) {
    ExactLine l(s);
    return IsXXLine(l.Data(), l.Length());
}
bool B64(const string& s) {
    ExactLine l(s);
    return IsBase64Line(l.Data(), l.Length());
}
bool HQX(const string& s) {
    ExactLine l(s);
    return IsBinHexLine(l.Data(), l.Length());
}
int Classify(const string& s) {
    ExactLine l(s);
    return ClassifyDataLine(l.Data(), l.Length());
}
int Indent(const string& s) {
    ExactLine l(s);
    return IndentPrefixLength(l.Data(), l.Length());
}
unsigned char Last(const string& s) {
    ExactLine l(s);
    return LastNonSpace(l.Data(), l.Length());
}

// What BinHexHeaderName leaves in a buffer of the given capacity.
struct NameResult {
    // The value BinHexHeaderName returned.
    bool ok;
    // The buffer's bytes up to the first zero found within the capacity; whatever follows that
    // zero is ignored.
    string name;
};
// The buffer is prefilled with 'X' so a missing terminator cannot be hidden by a zero left over
// from allocation. It is sized to the larger of capacity and text so the memcpy fits even when the
// capacity is smaller than the text.
NameResult HeaderName(const string& text, int capacity = 512) {
    std::vector<char> buf(std::max(static_cast<size_t>(capacity), text.size()), 'X');
    std::memcpy(buf.data(), text.data(), text.size());
    const bool ok = BinHexHeaderName(buf.data(), static_cast<int>(text.size()), capacity);
    // The search stops at the capacity, so a zero written beyond the capacity counts as no
    // terminator and trips the expectation below.
    const auto end = std::find(buf.begin(), buf.begin() + capacity, '\0');
    EXPECT_NE(end, buf.begin() + capacity) << "name not terminated within capacity";
    return {ok, string(buf.begin(), end)};
}

// BinHex six-bit text of some bytes, as an encoder writes it (the last group
// cut to the characters its bytes need).
string BinHexText(const std::vector<uint8_t>& bytes) {
    // Each group of up to three bytes is packed big-endian into 24 bits, with missing bytes read
    // as zero. It emits n + 1 six-bit characters: three bytes give four, two give three and one
    // gives two. For the single byte 0x41, v is 0x410000 and both emitted indices are 16.
    string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t v = 0;
        size_t n = std::min<size_t>(3, bytes.size() - i);
        for (size_t k = 0; k < 3; ++k) v = (v << 8) | (k < n ? bytes[i + k] : 0);
        for (size_t k = 0; k <= n; ++k) out += kBinHexAlphabet[(v >> (18 - 6 * k)) & 63];
    }
    return out;
}

std::vector<uint8_t> HeaderBytes(const string& name) {
    // Length, name, version, type, creator, flags, data and resource lengths.
    string header = static_cast<char>(name.size()) + name;
    // The explicit size of 15 is needed because the literal holds zero bytes that would otherwise
    // end the string early.
    header += string("\0TEXTttxt\0\0\0\0\x02\xBC", 15);
    return {header.begin(), header.end()};
}

// Only capital letters and digits, so the text is valid in the strict UU range and is also valid
// Base64 and XX.
const string kUpper60 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHIJKLMNOPQRSTUVWX";
// 'M' is 77, which less 32 announces 45 bytes; at four characters per three bytes that is 60
// characters.
const string kFullUU = "M" + kUpper60;  // 45 bytes announced, 60 characters

// 'k' passes loose UU but not strict, and it is a Base64 letter, so a full UU line changed this
// way classifies as Base64.
string WithLower(string s, size_t at) {
    s[at] = 'k';
    return s;
}

}  // namespace

TEST(LineRecognisersTest, UULine) {
    struct Case {
        const char* name;
        string line;
        bool loose;
        bool strict;
    } cases[] = {
        {"full line", kFullUU + "\n", true, true},
        {"full line, CR LF", kFullUU + "\r\n", true, true},
        {"full line, no line end", kFullUU, true, true},
        {"lower-case letter", WithLower(kFullUU, 20) + "\n", true, false},
        {"three extra (checksum and more)", kFullUU + "ABC\n", true, true},
        {"four extra is too long for strict", kFullUU + "ABCD\n", true, false},
        {"one short", "M" + kUpper60.substr(1) + "\n", false, false},
        {"invalid byte", "M" + kUpper60.substr(0, 30) + "\x80" + kUpper60.substr(31) + "\n", false,
         false},
        {"a line end inside ends the check", "#ABCD\n\x80\x80", true, true},
        {"back-quote line (zero bytes)", "`\n", true, true},
        {"space as zero", " \n", true, true},
        {"invalid length character",
         "\x01"
         "ABCD\n",
         false, false},
        {"end line", "end\n", false, false},
        {"begin line passes only loose", "begin 644 a.bin\n", true, false},
        {"short line of its announced length", "&ABCDEFGH\n", true, true},
        {"empty", "", false, false},
        {"line end only", "\r\n", false, false},
    };
    // Every case is judged twice, loose then strict; the table tests below rely on strict
    // acceptance implying loose acceptance.
    for (const auto& c : cases) {
        EXPECT_EQ(UU(c.line, false), c.loose) << c.name;
        EXPECT_EQ(UU(c.line, true), c.strict) << c.name << " (strict)";
    }
}

// One byte of a full line replaced, at every place: the alphabet test goes
// sixteen bytes at a time and then byte by byte, and the first byte outside
// the alphabet decides wherever it falls.
TEST(LineRecognisersTest, UULineJudgesTheFirstOddByteAtEveryPlace) {
    struct Replacement {
        char byte;
        bool loose;
        bool strict;
    };
    const Replacement replacements[] = {
        {' ', true, true},      {'`', true, true},      {'{', true, true},
        {'\x7F', true, true},   {'a', true, false},     {'z', true, false},
        {'\x80', false, false}, {'\xFF', false, false}, {'\x1F', false, false},
        {'\0', false, false},   {'\n', true, true},     {'\r', true, true},
    };
    // Position 0 holds the length character and is left alone; each of the 60 data positions takes
    // each replacement byte in turn.
    for (size_t at = 1; at < kFullUU.size(); ++at) {
        for (const Replacement& r : replacements) {
            string line = kFullUU + "\n";
            line[at] = r.byte;
            // A line end in the last place leaves the line one short.
            const bool oneShort = (r.byte == '\n' || r.byte == '\r') && at + 1 == kFullUU.size();
            // The replacement table shows that space, back-quote, '{' and 0x7F pass both tests,
            // lower-case letters pass only loose, and bytes below space or above 0x7F fail both.
            EXPECT_EQ(UU(line, false), r.loose && !oneShort) << int(r.byte) << " at " << at;
            EXPECT_EQ(UU(line, true), r.strict && !oneShort) << int(r.byte) << " at " << at;
        }
    }
}

TEST(LineRecognisersTest, UULineReadsOnlyTheGivenLength) {
    const string line = kFullUU + "\n";
    EXPECT_FALSE(IsUULine(line.data(), 10, false));  // 10 bytes cannot hold 45 announced
    // 61 bytes is 'M' and its 60 characters, without the line end, which is enough for strict
    // acceptance.
    EXPECT_TRUE(IsUULine(line.data(), 61, true));
    // A negative length and a null pointer are refused rather than read.
    EXPECT_FALSE(IsUULine(line.data(), -5, false));
    EXPECT_FALSE(IsUULine(nullptr, 10, false));
}

TEST(LineRecognisersTest, XXLine) {
    // 64 XX characters; the first 60 make a full data line after the 'h' length character.
    const string xx60 = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwx+-";
    struct Case {
        const char* name;
        string line;
        bool expected;
    } cases[] = {
        {"full line", "h" + xx60.substr(0, 60) + "\n", true},
        {"full line, CR LF", "h" + xx60.substr(0, 60) + "\r\n", true},
        {"one short is enough", "h" + xx60.substr(0, 59) + "\n", true},
        {"two short is not", "h" + xx60.substr(0, 58) + "\n", false},
        {"longer is fine", "h" + xx60 + "\n", true},
        {"pad character", "h" + xx60.substr(0, 30) + "=" + xx60.substr(0, 29) + "\n", false},
        {"slash is Base64 only", "h" + xx60.substr(0, 30) + "/" + xx60.substr(0, 29) + "\n", false},
        {"terminator line", "+\n", true},
        {"invalid length character", "*abcd\n", false},
        {"a line end inside ends the check", "+\n\x80", true},
        {"empty", "", false},
        {"line end only", "\n", false},
    };
    // The cases show the accepted range: 59 or more data characters after 'h' pass, and 58 do not.
    // '=' and '/' are refused anywhere.
    for (const auto& c : cases) EXPECT_EQ(XX(c.line), c.expected) << c.name;
}

TEST(LineRecognisersTest, Base64Line) {
    // 76 characters, the line width the coreutils fixture also shows.
    const string b76 =
        "TWFuIGlzIGRpc3Rpbmd1aXNoZWQsIG5vdCBvbmx5IGJ5IGhpcyByZWFzb24sIGJ1dCBieSB0aGlz";
    struct Case {
        const char* name;
        string line;
        bool expected;
    } cases[] = {
        {"76 characters", b76 + "\n", true},
        {"no line end", b76, true},
        {"CR LF", b76 + "\r\n", true},
        {"trailing blanks", b76 + " \t \r\n", true},
        {"two pads", "QUJDRA==\n", true},
        {"four pads (closing line of begin-base64)", "====\n", true},
        {"pad in the middle", "QUJDRA==" + b76 + "\n", false},
        {"pad five from the end", "QUJDRA=QUJDR\n", false},
        {"pad four from the end", "QUJDRAQ=QUJD\n", true},
        {"space inside", "QUJD RA==\n", false},
        {"dash (XX only)", "QUJD-RA\n", false},
        {"stray CR near the end", "QUJDRA\rQU\n", true},
        {"stray CR earlier", "QU\rJDRAQUJD\n", false},
        {"single character", "Q\n", true},
        {"line end only", "\n", false},
        {"blanks only", "   \n", false},
        {"empty", "", false},
    };
    // In these cases a pad passes with at most four characters after it. A CR two characters from
    // the end is tolerated, one eight from the end is not. Trailing blanks and line ends are
    // dropped before judging.
    for (const auto& c : cases) EXPECT_EQ(B64(c.line), c.expected) << c.name;
}

TEST(LineRecognisersTest, BinHexLine) {
    // 64 characters of the BinHex alphabet; '7', 'z' and other letters outside it make a line
    // fail.
    const string h64 = "!\"#$%&'()*+,-012345689@ABCDEFGHIJKLMNPQRSTUVXYZ[`abcdefhijklmpqr";
    struct Case {
        const char* name;
        string content;  // without line end: callers pass the content length
        bool expected;
    } cases[] = {
        {"64 data characters", h64, true},
        {"first line", ":" + h64.substr(0, 63), true},
        {"closing line", "J!!!:", true},
        {"colon inside", h64.substr(0, 20) + ":" + h64.substr(0, 20), false},
        {"last byte is not examined", h64.substr(0, 63) + "\x80", true},
        {"7 is not BinHex", h64.substr(0, 30) + "7" + h64.substr(0, 33), false},
        {"lower-case z is not BinHex", "ABCzABC", false},
        {"space in a 65-byte line", h64.substr(0, 30) + " " + h64.substr(0, 34), true},
        {"space in a 64-byte line", h64.substr(0, 30) + " " + h64.substr(0, 33), false},
        {"66 bytes need no colon", h64 + "!!", true},
        {"67 bytes without colon", h64 + "!!!", false},
        {"70 bytes without colon", h64 + "!!!!!!", false},
        {"70 bytes with colon", ":" + h64 + "!!!!!", true},
        {"a zero byte ends the walk",
         string("AB\0\x80\x80"
                "C",
                6),
         true},
        {"two bytes", "AB", true},
        {"one byte", "A", false},
        {"empty", "", false},
    };
    // Contents are passed without line ends. Up to 66 bytes pass without a colon, and longer lines
    // need a leading one. A colon inside the line fails, while a zero byte ends the walk with
    // success.
    for (const auto& c : cases) EXPECT_EQ(HQX(c.content), c.expected) << c.name;
}

TEST(LineRecognisersTest, ClassifyDataLine) {
    const string binhex64 = "!\"#$%&'()*+,-012345689@ABCDEFGHIJKLMNPQRSTUVXYZ[`abcdefhijklmpqr";
    // 0xE9 belongs to no alphabet here, so only the BNews test can claim these bytes.
    const string latin41(41, '\xE9');
    struct Case {
        const char* name;
        string line;
        int expected;
    } cases[] = {
        {"full UU line", kFullUU + "\n", ENC_UU},
        {"full UU line, CR LF", kFullUU + "\r\n", ENC_UU},
        {"full UU line with a lower-case letter goes to Base64", WithLower(kFullUU, 7) + "\n",
         ENC_BASE64},
        {"UU line with a checksum character", kFullUU + "`\n", ENC_UU},
        {"UU line missing two characters", kFullUU.substr(0, 59) + "\n", ENC_UU},
        {"UU line missing four: no expectation", kFullUU.substr(0, 57) + "\n", ENC_BASE64},
        {"UU line 3 long: no expectation", kFullUU + "```\n", ENC_NONE},
        {"UU terminator line", "`\n", ENC_UU},
        {"full XX line", "h" + string(60, '-') + "\n", ENC_XX},
        {"XX line that is also Base64", "h" + kUpper60 + "\n", ENC_XX | ENC_BASE64},
        {"Base64 line ending with pads", "QUJD" + kUpper60 + "QQ==\n", ENC_BASE64},
        {"Base64 line without line end", "QUJD" + kUpper60 + "QQ==", ENC_BASE64},
        {"BinHex line of 64", binhex64 + "\n", ENC_BINHEX},
        {"BinHex first line", ":" + binhex64.substr(1) + "\n", ENC_BINHEX},
        {"BinHex closing line", "!!J!" + binhex64.substr(0, 20) + ":\n", ENC_BINHEX},
        {"BinHex closing line, CR LF", "!!J!" + binhex64.substr(0, 20) + ":\r\n", ENC_BINHEX},
        {"BinHex-like 70 without leading colon", binhex64 + "!!!!!:\n", ENC_NONE},
        {"BinHex 70 with leading colon", ":" + binhex64 + "!!!!:\n", ENC_BINHEX},
        {"63 BinHex characters are not enough", binhex64.substr(1) + "\n", ENC_NONE},
        {"41 other bytes: BNews", latin41 + "\n", ENC_BNEWS},
        {"82 other bytes: BNews", latin41 + latin41 + "\n", ENC_BNEWS},
        {"41 letters: Base64 and BNews", string(41, 'A') + "\n", ENC_BASE64 | ENC_BNEWS},
        {"41 with a tab is not BNews", latin41.substr(1) + "\t\n", ENC_NONE},
        {"42 bytes", latin41 + "\xE9\n", ENC_NONE},
        {"trailing spaces dropped above 64", latin41 + latin41 + "   \n", ENC_BNEWS},
        {"trailing space kept at or below 64", latin41 + " \n", ENC_NONE},
        {"plain text", "This is an ordinary line of text, nothing encoded.\n", ENC_NONE},
        {"begin line", "begin 644 payload.bin\n", ENC_NONE},
        {"line end only", "\n", ENC_NONE},
        {"CR LF only", "\r\n", ENC_NONE},
        {"empty", "", ENC_NONE},
    };
    // Lines in no alphabet are BNews only at multiples of 41 bytes. Trailing spaces are dropped
    // only when the line is over 64 bytes, which is why a single trailing space after 41 bytes
    // gives no result.
    for (const auto& c : cases) EXPECT_EQ(Classify(c.line), c.expected) << c.name;
}

// The UU expectation after "M" is 60 characters; lines whose content is
// within 2 of it are tested as if 61 bytes long. Bytes beyond the line read
// as zero, which is no UU character, and a line end inside the tested range
// ends the test with success. So a line one short of full (60 bytes and its
// line end) fails, having lost its last data character to the dropped line
// end, while lines two and three short still pass; without a line end only
// lines reaching the 61st byte do.
TEST(LineRecognisersTest, ClassifyUUAroundTheExpectedLength) {
    const string longer = kFullUU + "`!";
    for (int content = 55; content <= 63; ++content) {
        const string body = longer.substr(0, static_cast<size_t>(content));
        // Content lengths 55 to 57, 60 and 63 never classify as UU, with or without a line end.
        const bool withLineEnd = content == 58 || content == 59 || content == 61 || content == 62;
        const bool withoutLineEnd = content == 61 || content == 62;
        EXPECT_EQ(Classify(body + "\n") == ENC_UU, withLineEnd) << content;
        EXPECT_EQ(Classify(body) == ENC_UU, withoutLineEnd) << content << " no line end";
    }
}

TEST(LineRecognisersTest, IndentPrefixLength) {
    struct Case {
        const char* name;
        string line;
        int expected;
    } cases[] = {
        {"quote and space", "> quoted text\n", 2},
        {"doubled", "> > quoted text\n", 4},
        {"quotes without spaces", ">>text\n", 2},
        {"three spaces before text", "   some text\n", 3},
        {"spaces before too little text", "   a\n", 0},
        {"spaces before just enough text", "   ab\n", 3},
        {"tab indentation", "\tsome text\n", 0},
        {"spaces then tab", "  \tsome text\n", 0},
        {"tab then quote", "\t> text\n", 3},
        {"spaces only", "      \n", 0},
        {"dashes", "-- signature\n", 3},
        {"colon", ": text\n", 2},
        {"quote to the end", ">>>", 3},
        {"no prefix", "text\n", 0},
        {"empty", "", 0},
    };
    // At least two characters must follow leading spaces for them to count. Tabs do not count as
    // spaces, yet a tab before a quote is taken into the prefix.
    for (const auto& c : cases) EXPECT_EQ(Indent(c.line), c.expected) << c.name;
    // A zero or negative length gives 0, and a short length stops the walk inside "> > x" at 2.
    EXPECT_EQ(IndentPrefixLength("> x", 0), 0);
    EXPECT_EQ(IndentPrefixLength("> x", -1), 0);
    EXPECT_EQ(IndentPrefixLength("> > x", 2), 2);  // the walk stops at the given length
}

TEST(LineRecognisersTest, LastNonSpace) {
    struct Case {
        const char* name;
        string line;
        int expected;
    } cases[] = {
        {"text and line end", "abc  \r\n", 'c'},
        {"colon closes BinHex", "!!!:\n", ':'},
        {"blank", " \t \r\n", 0},
        {"empty", "", 0},
        {"no line end", "x", 'x'},
        {"zero bytes are blank", string("ab\0\0\n", 5), 'b'},
        {"only zero bytes", string("\0\0\n", 3), 0},
        {"high byte", "\xE9 \n", 0xE9},
        {"form feed and vertical tab", "=\f\v\n", '='},
    };
    // Spaces, tabs, CR, LF, form feed, vertical tab and zero bytes all count as blank. A blank or
    // empty line gives 0, and the result is unsigned, so 0xE9 comes back as 233.
    for (const auto& c : cases) EXPECT_EQ(Last(c.line), c.expected) << c.name;
}

TEST(LineRecognisersTest, BinHexHeaderName) {
    const string plain = BinHexText(HeaderBytes("Read Me"));
    // "Zzzzzz" written as Z, z, marker, run of 5.
    std::vector<uint8_t> runHeader{8, 'Z', 'z', 0x90, 5, '.', 'x', 0};
    // 0x90 followed by a zero count stands for a literal 0x90 byte.
    std::vector<uint8_t> literalMarker{4, 'a', 0x90, 0, 'b', 0};
    std::vector<uint8_t> spaces{6, 'n', 'a', 'm', 'e', ' ', ' ', 0};
    std::vector<uint8_t> zeroInside{6, 'a', 'b', 0, 'c', 'd', 'e', 0};
    // The run expands to 255 copies of 'A' even though the length byte says 3.
    std::vector<uint8_t> longRun{3, 'A', 0x90, 0xFF, 0};
    // The length byte claims 60 bytes but only three follow; the name is the three that decode.
    std::vector<uint8_t> lengthBeyondData{60, 'a', 'b', 'c'};
    struct Case {
        const char* label;
        string text;
        bool ok;
        string expected;
    } cases[] = {
        {"leading colon", ":" + plain, true, "Read Me"},
        {"no colon", plain, true, "Read Me"},
        {"line end after the header", ":" + plain + "\n", true, "Read Me"},
        {"run-length expansion", ":" + BinHexText(runHeader), true, "Zzzzzz.x"},
        {"literal marker byte", ":" + BinHexText(literalMarker), true,
         "a\x90"
         "b"},
        {"trailing blanks removed", ":" + BinHexText(spaces), true, "name"},
        {"name ends at a zero byte", ":" + BinHexText(zeroInside), true, "ab"},
        {"long run", ":" + BinHexText(longRun), true, string(255, 'A')},
        {"length beyond the decoded data", ":" + BinHexText(lengthBeyondData), true, "abc"},
        {"zero name length", ":" + BinHexText({0, 'a', 'b'}), false, ""},
        {"hash opens other formats", "#" + plain, false, ""},
        {"nothing decodable", ":7777", false, ""},
        {"empty", "", false, ""},
        {"colon only", ":", false, ""},
        {"one character", ":!", false, ""},
    };
    // On failure the expected name is empty, so the buffer must still begin with a terminator.
    for (const auto& c : cases) {
        const NameResult r = HeaderName(c.text);
        EXPECT_EQ(r.ok, c.ok) << c.label;
        EXPECT_EQ(r.name, c.expected) << c.label;
    }
}

TEST(LineRecognisersTest, BinHexHeaderNameStopsAtInvalidCharacters) {
    const string text = BinHexText(HeaderBytes("abcdefghij"));
    // "7" is outside the alphabet: a group cut after two characters keeps one
    // byte, after three two bytes; the length byte and "ab" take 3 bytes.
    EXPECT_EQ(HeaderName(":" + text.substr(0, 4) + "7").name, "ab");
    EXPECT_EQ(HeaderName(":" + text.substr(0, 6) + "7").name, "abc");
    EXPECT_EQ(HeaderName(":" + text.substr(0, 7) + "7").name, "abcd");
    // A line end stops decoding as the invalid '7' does, even with more encoded text after it.
    EXPECT_EQ(HeaderName(":" + text.substr(0, 7) + "\n" + text.substr(7)).name, "abcd");
    // Eight characters decode to six bytes: the length and "abcde".
    EXPECT_EQ(HeaderName(":" + text.substr(0, 8) + "\n" + text.substr(8)).name, "abcde");
    EXPECT_EQ(HeaderName(":" + text).name, "abcdefghij");
}

TEST(LineRecognisersTest, BinHexHeaderNameKeepsToCapacityAndLength) {
    const string text = ":" + BinHexText(HeaderBytes("Longer Name"));
    // A capacity of 5 holds four name bytes and the terminator.
    EXPECT_EQ(HeaderName(text, 5).name, "Long");
    // A capacity of 1 leaves room for the terminator only, so no name can be given and the call
    // fails.
    const NameResult one = HeaderName(text, 1);
    EXPECT_FALSE(one.ok);
    EXPECT_EQ(one.name, "");

    // A zero byte ends the text as much as the length does.
    string withZero = text;
    // Index 9 counts the leading colon, so this zero sits where the nine-byte cut ends.
    withZero[9] = '\0';
    EXPECT_EQ(HeaderName(withZero).name, HeaderName(text.substr(0, 9)).name);

    // 252 decoded bytes at most: a name of 251 bytes fits, its end is cut.
    const string name255(255, 'n');
    const string big = ":" + BinHexText(HeaderBytes(name255));
    // A capacity of 600 keeps the buffer from being the limit, so only the decoded-byte bound cuts
    // the name.
    EXPECT_EQ(HeaderName(big, 600).name, string(251, 'n'));
}

// Every recogniser on every line length the reader can deliver (and one
// more), in blocks of exactly that size.
TEST(LineRecognisersTest, EveryLengthUpTo512) {
    for (int length = 0; length <= 512; ++length) {
        const size_t n = static_cast<size_t>(length);
        const string letters(n, 'A');
        EXPECT_EQ(B64(letters), length >= 1) << length;
        // Runs of 'A' are BinHex from 2 bytes up to 66, the longest line taken without a leading
        // colon.
        EXPECT_EQ(HQX(letters), length >= 2 && length <= 66) << length;
        EXPECT_EQ(Last(letters), length ? 'A' : 0) << length;
        // Spaces alone never make an indent, while each '>' counts, up to the whole line.
        EXPECT_EQ(Indent(string(n, ' ')), 0) << length;
        EXPECT_EQ(Indent(string(n, '>')), length) << length;
        EXPECT_EQ(Last(string(n, ' ')), 0) << length;

        // "M" with letters: UU from 61 bytes (strict up to 65), XX from 45 bytes.
        const string m = length ? "M" + letters.substr(1) : "";
        EXPECT_EQ(UU(m, false), length > 60) << length;
        EXPECT_EQ(UU(m, true), length > 60 && length <= 64) << length;
        EXPECT_EQ(UU(m + "\n", false), length > 60) << length;
        const string h = length ? "h" + letters.substr(1) : "";
        EXPECT_EQ(XX(h), length >= 60) << length;
        EXPECT_EQ(XX(h + "\r\n"), length >= 60) << length;

        // Bytes of no alphabet: BNews at every multiple of 41 and nothing else.
        const string other(n, '\xE9');
        // Bytes of no alphabet classify as BNews exactly when the length is a nonzero multiple of
        // 41, with or without a line end.
        const int bnews = length > 0 && length % 41 == 0 ? ENC_BNEWS : ENC_NONE;
        EXPECT_EQ(Classify(other), bnews) << length;
        EXPECT_EQ(Classify(other + "\n"), bnews) << length;
        EXPECT_EQ(Classify(string(n, '\n')), ENC_NONE) << length;
    }
}

// Random bytes, random lengths, exact blocks: no recogniser reads outside the
// line or gives a result outside its range.
TEST(LineRecognisersTest, RandomBuffersStayInRange) {
    // A fixed seed makes any failing buffer reproducible.
    std::mt19937 rng(20240611);
    // Each pool leans toward one recogniser's alphabet plus its separators, so its paths are
    // reached often; the empty pool draws bytes of every value instead.
    const string pools[] = {
        string(kBase64Alphabet) + "=\r\n",
        string(kBinHexAlphabet) + ": \n",
        string(kXXAlphabet) + "`\n",
        "> \t-:abc\n",
        "",  // every byte value
    };
    const int allowed = ENC_UU | ENC_XX | ENC_BASE64 | ENC_BINHEX | ENC_BNEWS;
    for (int round = 0; round < 20000; ++round) {
        const string& pool = pools[round % 5];
        const int length = static_cast<int>(rng() % 600);
        string s(static_cast<size_t>(length), '\0');
        for (char& c : s)
            c = pool.empty() ? static_cast<char>(rng() & 0xFF) : pool[rng() % pool.size()];

        ExactLine l(s);
        (void)IsUULine(l.Data(), l.Length(), false);
        (void)IsUULine(l.Data(), l.Length(), true);
        (void)IsXXLine(l.Data(), l.Length());
        (void)IsBase64Line(l.Data(), l.Length());
        (void)IsBinHexLine(l.Data(), l.Length());
        // Whatever strict UU accepts, loose UU must accept too.
        if (IsUULine(l.Data(), l.Length(), true)) {
            EXPECT_TRUE(IsUULine(l.Data(), l.Length(), false));
        }

        const int bits = ClassifyDataLine(l.Data(), l.Length());
        EXPECT_EQ(bits & ~allowed, 0) << s;
        // The classifier never reports UU together with Base64, and BinHex always stands alone.
        EXPECT_FALSE((bits & ENC_UU) && (bits & ENC_BASE64)) << s;
        if (bits & ENC_BINHEX) {
            EXPECT_EQ(bits, ENC_BINHEX) << s;
        }

        const int indent = IndentPrefixLength(l.Data(), l.Length());
        EXPECT_GE(indent, 0);
        EXPECT_LE(indent, length);

        const unsigned char last = LastNonSpace(l.Data(), l.Length());
        if (last) {
            // A nonzero result must be a byte that occurs in the line, and it is never a space,
            // tab or line end.
            EXPECT_NE(s.find(static_cast<char>(last)), string::npos);
        }
        EXPECT_FALSE(last == ' ' || last == '\t' || last == '\n' || last == '\r');

        // An empty input becomes a single zero byte, so the buffer length is at least 1 and the
        // modulo below never divides by zero.
        ExactLine buffer(s.empty() ? string(1, '\0') : s);
        // The capacity ranges from 1 to the buffer length and is never larger than the buffer.
        const int capacity = 1 + static_cast<int>(rng() % static_cast<unsigned>(buffer.Length()));
        const bool named = BinHexHeaderName(buffer.MutableData(), length, capacity);
        const char* end = static_cast<const char*>(std::memchr(buffer.Data(), 0, capacity));
        ASSERT_NE(end, nullptr) << "name not terminated within capacity";
        // Success must match exactly a non-empty name having been written before the terminator.
        EXPECT_EQ(named, end != buffer.Data()) << s;
    }
}
