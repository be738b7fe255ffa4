#include "core/scan/EncodedWords.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/scan/NameCharset.h"

namespace {

std::string Decode(const std::string& source) {
    std::vector<char> dest(source.size() + 1, '\x7f');
    const int n = DecodeEncodedWords(source.data(), dest.data(), static_cast<int>(source.size()));
    EXPECT_GE(n, 0);
    EXPECT_LE(static_cast<size_t>(n), source.size());
    EXPECT_EQ(dest[static_cast<size_t>(n)], '\0');
    return std::string(dest.data(), static_cast<size_t>(n));
}

struct HasRow {
    const char* text;
    bool expected;
};

const HasRow kHasRows[] = {
    {"=?iso-8859-1?B?aGVsbG8=?=", true},
    {"=?utf-8?b?aGVsbG8=?=", true},
    {"=?iso-8859-1?Q?caf=E9?=", true},
    {"=?iso-8859-1?q?=E9t=E9?=", true},  // "?q?=" is not the end marker
    {"Re: =?us-ascii?Q?x?= tail", true},
    {"what?= then =?us-ascii?Q?x?=", true},  // a stray end before the word
    {"=?iso-8859-1?X?abc?=", false},         // neither B nor Q
    {"=?iso-8859-1?B?\?=", false},           // nothing encoded
    {"=?iso-8859-1?B?abc", false},           // never closes
    {"=?iso-8859-1?Babc?=", false},
    {"=?iso-8859-1?B?a?b?=", false},  // a "?" inside the text
    {"no words here", false},
    {"=?", false},
    {"?=", false},
    {"", false},
};

TEST(EncodedWordsTest, HasEncodedWordTable) {
    for (const HasRow& row : kHasRows) {
        const std::string text = row.text;
        EXPECT_EQ(HasEncodedWord(text.data(), static_cast<int>(text.size())), row.expected) << text;
    }
    EXPECT_FALSE(HasEncodedWord(nullptr, 10));
    // The length bounds the search.
    const std::string word = "=?us-ascii?Q?x?=";
    EXPECT_FALSE(HasEncodedWord(word.data(), static_cast<int>(word.size()) - 1));
}

struct DecodeRow {
    std::string source;
    std::string expected;
};

const DecodeRow kDecodeRows[] = {
    // B and Q words.
    {"=?iso-8859-1?B?aGVsbG8=?=", "hello"},
    {"=?iso-8859-1?b?Y2Fmw6k=?=", "caf\xc3\xa9"},
    {"=?iso-8859-1?Q?caf=E9?=", "caf\xe9"},
    {"=?iso-8859-1?q?caf=e9?=", "caf\xe9"},  // lower-case hexadecimal digits
    {"=?us-ascii?Q?a_b__c?=", "a b  c"},     // underscores are spaces
    {"=?us-ascii?Q?50=25_=3D_half?=", "50% = half"},
    {"=?us-ascii?Q?bad=ZZ=4?=", "bad=ZZ=4"},  // "=" without two digits stands
    // Text between words, white space included, stays as it stands.
    {"Re: =?us-ascii?Q?one?= =?us-ascii?Q?two?= end", "Re: one two end"},
    {"=?us-ascii?Q?one?==?us-ascii?Q?two?=", "onetwo"},
    {"=?us-ascii?Q?one?=\t =?us-ascii?B?dHdv?=", "one\t two"},
    // B text stops at the first byte outside the alphabet.
    {"=?us-ascii?B?aGVs bG8=?=", "hel"},
    {"=?us-ascii?B?aGVsbG8=extra?=", "hello"},
    // Words that are not words are copied as they stand.
    {"=?us-ascii?Q?ok?= and =?broken", "ok and =?broken"},
    {"=?us-ascii?Q?ok?= =?us ascii?Q?x?=", "ok =?us ascii?Q?x?="},
    {"=?us-ascii?Q?ok?= =?us-ascii?X?x?=", "ok =?us-ascii?X?x?="},
    {"=?us-ascii?Q?ok?= =?us-ascii?Q?never closes", "ok =?us-ascii?Q?never closes"},
    // Escape sequences of ISO 2022 are dropped: ESC $ ( x, ESC ( x, ESC . x,
    // and ESC with any other byte.
    {"=?iso-2022-jp?Q?a=1B$(Db=1B(Bc=1B.Ad=1BNe?=", "abcde"},
    {"=?iso-2022-jp?B?GyRCRnxLXDhsGyhCLnR4dA==?=", "B\x46\x7c\x4b\x5c\x38\x6c.txt"},
    {"=?iso-2022-jp?Q?end=1B?=", "end"},  // ESC at the very end
    // UTF-7: "+-" is "+", runs of Base64 give 16-bit units, units above 0xFF
    // become ".", a surrogate pair one ".".
    {"=?utf-7?Q?caf+AOk-?=", "caf\xe9"},
    {"=?UTF-7?Q?1+-1?=", "1+1"},
    {"=?utf-7?Q?+ZeVnLIqe-x?=", "...x"},
    {"=?utf-7?Q?+2D3eAA-!?=", ".!"},
    {"=?utf-7?Q?+AOk x?=", "\xe9 x"},  // a run ends at any other byte, kept
    // Once a word declared UTF-7, later words are read as UTF-7 too.
    {"=?utf-7?Q?a?= =?iso-8859-1?Q?1+-1?=", "a 1+1"},
    {"=?iso-8859-1?Q?1+-1?= =?utf-7?Q?a?=", "1+-1 a"},
    // Nothing to decode.
    {"plain subject line", "plain subject line"},
};

TEST(EncodedWordsTest, DecodeTable) {
    for (const DecodeRow& row : kDecodeRows)
        EXPECT_EQ(Decode(row.source), row.expected) << row.source;
}

TEST(EncodedWordsTest, DecodesInPlace) {
    for (const DecodeRow& row : kDecodeRows) {
        std::vector<char> buffer(row.source.begin(), row.source.end());
        buffer.push_back('\0');
        const int n =
            DecodeEncodedWords(buffer.data(), buffer.data(), static_cast<int>(row.source.size()));
        EXPECT_EQ(std::string(buffer.data(), static_cast<size_t>(n)), row.expected) << row.source;
    }
}

TEST(EncodedWordsTest, EmptyAndMissingInput) {
    char dest[4] = "xyz";
    EXPECT_EQ(DecodeEncodedWords("abc", dest, 0), 0);
    EXPECT_EQ(dest[0], '\0');
    EXPECT_EQ(DecodeEncodedWords(nullptr, dest, 5), 0);
    EXPECT_EQ(DecodeEncodedWords("abc", nullptr, 3), 0);
}

TEST(EncodedWordsTest, DecodeParameterWords) {
    std::string value = "=?iso-8859-1?Q?r=E9sum=E9.pdf?=";
    EXPECT_TRUE(DecodeParameterWords(value));
    EXPECT_EQ(value, "r\xe9sum\xe9.pdf");
    std::string plain = "plain.pdf";
    EXPECT_FALSE(DecodeParameterWords(plain));
    EXPECT_EQ(plain, "plain.pdf");
}

struct Utf8Row {
    std::string source;
    std::string expected;
};

const Utf8Row kUtf8Rows[] = {
    {"=?iso-8859-1?Q?caf=E9.txt?=", "caf\xc3\xa9.txt"},
    {"=?utf-8?Q?caf=C3=A9.txt?=", "caf\xc3\xa9.txt"},
    {"=?UTF-8?B?Y2Fmw6kudHh0?=", "caf\xc3\xa9.txt"},
    {"=?utf-7?Q?caf+AOk-.txt?=", "caf\xc3\xa9.txt"},
    {"=?us-ascii*en?Q?plain.txt?=", "plain.txt"},  // RFC 2231 language suffix
    // Unknown charsets and bytes that do not convert are read as ISO-8859-1.
    {"=?x-unknown?Q?caf=E9.txt?=", "caf\xc3\xa9.txt"},
    {"=?utf-8?Q?caf=E9.txt?=", "caf\xc3\xa9.txt"},
    {"=?../../etc?Q?caf=E9?=", "caf\xc3\xa9"},
    {"=?iso-2022-jp?Q?=1B$(Dx=1B(By?=", "xy"},  // escapes dropped on the way
    // Each word in its own charset; the text between as UTF-8 or cp1252.
    {"=?iso-8859-1?Q?=E9?= =?koi8-r?B?8A==?=", "\xc3\xa9 \xd0\x9f"},
    {"\x80 =?utf-8?Q?=E2=82=AC?=", "\xe2\x82\xac \xe2\x82\xac"},
    {"plain caf\xc3\xa9", "plain caf\xc3\xa9"},
    {"plain caf\xe9", "plain caf\xc3\xa9"},
};

TEST(EncodedWordsTest, DecodeToUtf8Table) {
    for (const Utf8Row& row : kUtf8Rows)
        EXPECT_EQ(DecodeEncodedWordsToUtf8(row.source), row.expected) << row.source;
}

// Names encoded by Python's email package (see make_encoded_words.py).
TEST(EncodedWordsTest, NamesFromARealEncoder) {
    std::ifstream in(QDX_FIXTURES_DIR "/headers/encoded-words.txt", std::ios::binary);
    ASSERT_TRUE(in);
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        const size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos);
        const std::string encoded = line.substr(0, tab);
        EXPECT_TRUE(HasEncodedWord(encoded.data(), static_cast<int>(encoded.size()))) << encoded;
        EXPECT_EQ(DecodeEncodedWordsToUtf8(encoded), line.substr(tab + 1)) << encoded;
        ++rows;
    }
    EXPECT_GT(rows, 0);
}

TEST(EncodedWordsTest, HostileInputStaysBounded) {
    // Words that never close, thousands of openers, a long unclosed B word.
    std::vector<std::string> inputs;
    std::string openers;
    for (int i = 0; i < 20000; ++i) openers += "=?";
    inputs.push_back(openers);
    std::string unclosed = "=?utf-8?Q?x?= ";
    for (int i = 0; i < 5000; ++i) unclosed += "=?utf-8?B?QUJD";
    inputs.push_back(unclosed);
    std::string many;
    for (int i = 0; i < 5000; ++i) many += "=?utf-7?B?K0FPay0=?=";
    inputs.push_back(many);
    inputs.push_back("=?utf-8?Q?" + std::string(100000, '=') + "?=");
    for (const std::string& input : inputs) {
        const std::string bytes = Decode(input);
        EXPECT_LE(bytes.size(), input.size());
        EXPECT_TRUE(IsValidUtf8(DecodeEncodedWordsToUtf8(input)));
    }
    EXPECT_EQ(Decode(openers), openers);
}

TEST(EncodedWordsTest, RandomBytesNeverGrow) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> byte(0, 255);
    const std::string pieces[] = {"=?", "?=", "?Q?", "?B?", "utf-7", "=E9", "_", "+AOk-", "\x1b$("};
    std::uniform_int_distribution<size_t> pick(0, std::size(pieces) - 1);
    for (int round = 0; round < 5000; ++round) {
        std::string text;
        const int parts = round % 30;
        for (int i = 0; i < parts; ++i) {
            if (byte(rng) < 128)
                text += pieces[pick(rng)];
            else
                text += static_cast<char>(byte(rng));
        }
        Decode(text);  // its checks: never longer, zero-terminated
        EXPECT_TRUE(IsValidUtf8(DecodeEncodedWordsToUtf8(text))) << text;
    }
}

}  // namespace
