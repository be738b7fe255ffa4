#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Encoding.h"
#include "core/catalogue/FInfo.h"
#include "core/catalogue/PartBuilder.h"
#include "core/catalogue/SortInfo.h"

namespace {

// One part of a node built by hand: its numbers, markers, encoding, whether
// it carries an output name (listed in the node's names), and its lines.
struct Piece {
    const char* name;
    int part;
    int total;
    int starts;
    int ends;
    int encoding = ENC_UU;
    bool named = false;
    int lines = 20;
};

// A node holding the pieces in the order given; the next line of each piece
// follows the last of the one before.
std::unique_ptr<CSortInfo> MakeNode(const std::vector<Piece>& pieces, int expected, int found) {
    auto node = std::make_unique<CSortInfo>();
    int line = 1;
    for (const Piece& piece : pieces) {
        PartBuilder builder(piece.encoding);
        builder.Subject("post")
            .Name(piece.name)
            .Number(piece.part, piece.total)
            .Markers(piece.starts, piece.ends)
            .Lines(line, line + piece.lines);
        line += piece.lines + 5;
        CFInfo* part = builder.Take();
        if (node->IsEmpty()) {
            node->InitFromFirstPart(part);
            if (!piece.named) node->ClearNames();
        } else {
            node->Add(part);
            if (piece.named) node->AddName(piece.name, part);
        }
    }
    node->m_nExpected = expected;
    node->m_nFound = found;
    return node;
}

struct StatusCase {
    const char* what;
    std::vector<Piece> pieces;
    int expected;
    int found;
    int status;
    int expectedAfter;
};

TEST(SortInfoStatusTest, EvaluateStatusFollowsTheCounts) {
    const StatusCase cases[] = {
        {"parts 1, 2 and 4 of 5, one start, no end",
         {{"a.zip", 1, 5, 1, 0, ENC_UU, true}, {"", 2, 5, 0, 0}, {"", 4, 5, 0, 0}},
         5,
         3,
         STATUS_INCOMPLETE,
         5},
        {"all parts, the end marker missing",
         {{"a.zip", 1, 3, 1, 0, ENC_UU, true}, {"", 2, 3, 0, 0}, {"", 3, 3, 0, 0}},
         3,
         3,
         STATUS_COMPLETE,
         3},
        {"all parts with both markers",
         {{"a.zip", 1, 2, 1, 0, ENC_UU, true}, {"", 2, 2, 0, 1}},
         2,
         2,
         STATUS_COMPLETE,
         2},
        {"more numbered parts than expected",
         {{"a.zip", 1, 2, 1, 0, ENC_UU, true}, {"", 2, 2, 0, 0}, {"", 3, 2, 0, 1}},
         2,
         3,
         STATUS_TOO_MANY,
         2},
        {"single part without totals",
         {{"a.zip", -1, -1, 1, 1, ENC_UU, true}},
         -1,
         0,
         STATUS_COMPLETE,
         -1},
        {"yEnc without totals, last part numbered beyond the starts",
         {{"a.bin", 1, -1, 1, 1, ENC_YENC, true}, {"a.bin", 3, -1, 0, 0, ENC_YENC}},
         -1,
         2,
         STATUS_INCOMPLETE,
         -1},
        {"yEnc without totals, last part without its end marker yet",
         {{"a.bin", 1, -1, 1, 1, ENC_YENC, true}, {"a.bin", 2, -1, 1, 0, ENC_YENC}},
         -1,
         2,
         STATUS_INCOMPLETE,
         -1},
        {"a year read as the total",
         {{"a.jpg", 1, 2004, 1, 1, ENC_UU, true}},
         2004,
         1,
         STATUS_COMPLETE,
         1},
        {"first year taken as a total",
         {{"a.jpg", 1, 1971, 1, 1, ENC_UU, true}},
         1971,
         1,
         STATUS_COMPLETE,
         1},
        {"last year taken as a total",
         {{"a.jpg", 1, 2035, 1, 1, ENC_UU, true}},
         2035,
         1,
         STATUS_COMPLETE,
         1},
        {"1970 is a count",
         {{"a.jpg", 1, 1970, 1, 1, ENC_UU, true}},
         1970,
         1,
         STATUS_INCOMPLETE,
         1970},
        {"2036 is a count",
         {{"a.jpg", 1, 2036, 1, 1, ENC_UU, true}},
         2036,
         1,
         STATUS_INCOMPLETE,
         2036},
        {"a lone yEnc middle part: the start is missing",
         {{"", 3, 5, 0, 0, ENC_YENC}},
         5,
         1,
         STATUS_NO_START,
         5},
        {"a lone yEnc first part waits for the others",
         {{"a.bin", 1, 5, 1, 1, ENC_YENC, true}},
         5,
         1,
         STATUS_INCOMPLETE,
         5},
        {"a lone UU middle part", {{"", 3, 5, 0, 0}}, 5, 1, STATUS_INCOMPLETE, 5},
        {"middle parts without any name",
         {{"", 2, 5, 0, 0}, {"", 3, 5, 0, 0}},
         5,
         2,
         STATUS_NO_START,
         5},
        {"middle parts of a named output",
         {{"", 2, 5, 0, 0}, {"a.zip", 3, 5, 0, 0, ENC_UU, true}},
         5,
         2,
         STATUS_INCOMPLETE,
         5},
    };
    for (const StatusCase& c : cases) {
        auto node = MakeNode(c.pieces, c.expected, c.found);
        EXPECT_EQ(node->EvaluateStatus(), c.status) << c.what;
        EXPECT_EQ(node->m_nStatus, c.status) << c.what;
        EXPECT_EQ(node->m_nExpected, c.expectedAfter) << c.what;
    }
}

TEST(SortInfoStatusTest, StatusColours) {
    auto node = MakeNode({{"a.zip", 1, 1, 1, 1, ENC_UU, true}, {"", 2, 2, 0, 0}}, 2, 2);
    const uint32_t byStatus[] = {0x000000, 0x000080, 0x008000, 0x800000, 0x808080, 0x800080};
    for (int status = 0; status <= 5; ++status) {
        node->m_nStatus = status;
        EXPECT_EQ(node->StatusColour(), byStatus[status]) << status;
    }
    node->m_nStatus = STATUS_COMPLETE;
    node->GetAt(1)->SetFlag(FLAG_STREAMWAIT);
    EXPECT_EQ(node->StatusColour(), 0x008000u) << "waiting alone does not count";
    node->GetAt(0)->SetFlag(FLAG_INSTREAM);
    EXPECT_EQ(node->StatusColour(), 0x800080u);
    node->GetAt(1)->ClearFlag(FLAG_STREAMWAIT);
    EXPECT_EQ(node->StatusColour(), 0x008080u);
}

TEST(SortInfoStatusTest, MissingPartsTexts) {
    struct Case {
        std::vector<int> numbers;
        int expected;
        const char* text;
    };
    const Case cases[] = {
        {{1, 2, 4}, 5, "3,5"},    {{1, 2, 3, 7}, 9, "4-6,8,9"},
        {{1, 2, 5}, 5, "3,4"},    {{1, 2, 3}, 3, "(None)"},
        {{2, 3}, -1, "1"},        {{1, 3}, -1, "2"},
        {{0, 1, 2}, 2, "(None)"}, {{-1}, -1, "(None)"},
        {{-1, 2}, 2, "1"},        {{4}, 4, "1-3"},
    };
    for (const Case& c : cases) {
        std::vector<Piece> pieces;
        for (int n : c.numbers) pieces.push_back({"", n, c.expected, 0, 0});
        pieces.front().name = "a.zip";
        pieces.front().named = true;
        auto node = MakeNode(pieces, c.expected, static_cast<int>(c.numbers.size()));
        EXPECT_EQ(node->MissingParts(node->GetAt(0)), c.text) << c.text;
        EXPECT_EQ(node->MissingParts(nullptr), c.text) << c.text;
    }
}

TEST(SortInfoStatusTest, MissingPartsEndAtTheNextOutput) {
    auto node = MakeNode({{"a.zip", 1, 3, 1, 0, ENC_UU, true},
                          {"", 3, 3, 0, 1},
                          {"b.zip", 2, 3, 0, 0, ENC_UU, true},
                          {"", 3, 3, 0, 1}},
                         3, 3);
    EXPECT_EQ(node->MissingParts(node->GetAt(0)), "2");
    EXPECT_EQ(node->MissingParts(node->GetAt(2)), "1");
    // A hostile total is listed as one range, not number by number.
    node->m_nExpected = 2000000000;
    EXPECT_EQ(node->MissingParts(node->GetAt(2)), "1,4-2000000000");
}

TEST(SortInfoStatusTest, EstimateKBByEncoding) {
    // One part of 1,000 lines of 50 bytes: 50,000 input bytes.
    struct Case {
        int encoding;
        uint32_t kb;
    };
    const Case cases[] = {
        {ENC_TEXT, 48},    // 50,000 bytes
        {ENC_QP, 48},      // the same
        {ENC_UU, 35},      // (50,000 - 2,000) * 3 / 4 = 36,000
        {ENC_XX, 35},      // the same
        {ENC_BASE64, 35},  // (50,000 - 1,000) * 3 / 4 = 36,750
        {ENC_BINHEX, 35},  // the same
        {ENC_YENC, 97},    // the declared 100,000
        {ENC_BNEWS, 97},   // the same
        {ENC_XFACE, 0},    // always 432 bytes
        {ENC_FACE, 0},     // nothing known
    };
    for (const Case& c : cases) {
        auto node = MakeNode(
            {{"a.bin", c.encoding == ENC_TEXT ? 0 : 1, 1, 1, 1, c.encoding, true, 1000}}, 1, 1);
        node->GetAt(0)->EditDeclared().nPartSize = 100000;
        EXPECT_EQ(node->EstimateKB(0, "A.BIN"), c.kb) << c.encoding;
    }
}

TEST(SortInfoStatusTest, EstimateKBCountsWrittenPartsByTheirLength) {
    auto node = MakeNode(
        {{"a.zip", 1, 2, 1, 0, ENC_UU, true, 1000}, {"", 2, 2, 0, 1, ENC_UU, false, 1000}}, 2, 2);
    EXPECT_EQ(node->EstimateKB(0, "a.zip"), 70u);  // 2 x 36,000
    node->GetAt(0)->m_llByteStart = 0;
    node->GetAt(0)->m_llLength = 10 * 1024;
    EXPECT_EQ(node->EstimateKB(0, "a.zip"), 45u);  // 10,240 + 36,000
    node->GetAt(1)->m_llByteStart = 10 * 1024;
    node->GetAt(1)->m_llLength = 1000;
    EXPECT_EQ(node->EstimateKB(0, "a.zip"), 10u);

    // An X-Face already decoded counts its written bytes.
    auto face = MakeNode({{"X-Face.bmp", 1, 1, 1, 1, ENC_XFACE, true, 1000}}, 1, 1);
    EXPECT_EQ(face->EstimateKB(0, "X-Face.bmp"), 0u);
    face->GetAt(0)->m_llByteStart = 0;
    face->GetAt(0)->m_llLength = 3000;
    EXPECT_EQ(face->EstimateKB(0, "X-Face.bmp"), 2u);
}

TEST(SortInfoStatusTest, EstimateKBNeverGoesNegativeOrOutOfRange) {
    // Lines of a single byte: fewer bytes than line ends.
    auto node = MakeNode({{"a.zip", 1, 1, 1, 1, ENC_UU, true, 1000}}, 1, 1);
    node->GetAt(0)->m_llEndPos = node->GetAt(0)->m_llStartPos + 1000;
    EXPECT_EQ(node->EstimateKB(0, "a.zip"), 0u);
    EXPECT_EQ(node->EstimateKB(1, "a.zip"), 0u);
    EXPECT_EQ(node->EstimateKB(-1, "a.zip"), 0u);
    EXPECT_EQ(node->LinesOf(5), 0);
    EXPECT_EQ(node->LinesOf(-1), 0);
}

// The walk that decides which parts form one output, seen through LinesOf
// (every part 10 lines long) and EstimateKB.
TEST(SortInfoStatusTest, OutputEndsWhereTheNextFileBegins) {
    auto lines = [](const std::vector<Piece>& pieces, int expected, int from) {
        std::vector<Piece> sized = pieces;
        for (Piece& p : sized) p.lines = 10;
        auto node = MakeNode(sized, expected, static_cast<int>(sized.size()));
        return node->LinesOf(from);
    };
    // The last part by its numbers ends the output.
    EXPECT_EQ(lines({{"a.zip", 1, 2, 1, 0}, {"", 2, 2, 0, 1}, {"", 1, 2, 0, 0}}, 2, 0), 20);
    // A start without totals begins another file.
    EXPECT_EQ(lines({{"a.zip", -1, -1, 1, 0}, {"", -1, -1, 0, 0}, {"", -1, -1, 1, 1}}, -1, 0), 20);
    // yEnc posted without totals continues over its starts up to the
    // expected count.
    EXPECT_EQ(lines({{"a.bin", 1, -1, 1, 1, ENC_YENC},
                     {"a.bin", 2, -1, 1, 1, ENC_YENC},
                     {"a.bin", 3, -1, 1, 1, ENC_YENC}},
                    2, 0),
              20);
    // ... and stops at the first such start when no count is known.
    EXPECT_EQ(lines({{"a.bin", 1, -1, 1, 1, ENC_YENC}, {"a.bin", 2, -1, 1, 1, ENC_YENC}}, -1, 0),
              10);
    // A part of another name ends the output once its encoding is known.
    EXPECT_EQ(lines({{"a.zip", 1, 3, 1, 0}, {"", 2, 3, 0, 0}, {"b.zip", 3, 3, 0, 0}}, 3, 0), 20);
    // The same name in other letters does not.
    EXPECT_EQ(lines({{"a.zip", 1, 3, 1, 0}, {"", 2, 3, 0, 0}, {"A.ZIP", 3, 3, 0, 1}}, 3, 0), 30);
    // With two outputs in the node, an end marker on an unnumbered part ends
    // the output.
    EXPECT_EQ(lines({{"a.zip", -1, -1, 1, 0, ENC_UU, true},
                     {"", -1, -1, 0, 1},
                     {"b.zip", -1, -1, 0, 0, ENC_UU, true}},
                    -1, 0),
              20);
    // The given part is always taken, even without a start.
    EXPECT_EQ(lines({{"a.zip", 1, 3, 1, 0}, {"", 2, 3, 0, 0}, {"", 3, 3, 0, 1}}, 3, 1), 20);
}

TEST(SortInfoStatusTest, EstimateKBFollowsYencWithoutTotalsToTheDeclaredSize) {
    std::vector<Piece> pieces;
    for (int i = 1; i <= 3; ++i) pieces.push_back({"a.bin", i, -1, 1, 1, ENC_YENC, i == 1});
    auto node = MakeNode(pieces, -1, 3);
    for (int i = 0; i < 3; ++i) {
        CFInfo* part = node->GetAt(i);
        part->EditDeclared().nPartSize = 10240;
        part->EditDeclared().llFileSize = 2 * 10240;
        part->EditDeclared().llPartBegin = int64_t{i} * 10240 + 1;
        part->EditDeclared().llPartEnd = int64_t{i + 1} * 10240;
    }
    // The second part reaches the declared size: the third is another copy.
    EXPECT_EQ(node->EstimateKB(0, "a.bin"), 20u);
    // A part of another name with a data type ends the output before it.
    node->GetAt(1)->m_strFileName = "b.bin";
    node->GetAt(1)->m_nDataType = 2;
    EXPECT_EQ(node->EstimateKB(0, "a.bin"), 10u);
}

TEST(SortInfoStatusTest, EstimateKBStartsAtTheNamedStart) {
    // A header part of number 0 named like the output is passed over; the
    // output starts at its first part with a start marker.
    auto node = MakeNode({{"a.zip", 0, 2, 0, 0, ENC_NONE, true, 1000},
                          {"a.zip", 1, 2, 1, 0, ENC_UU, false, 1000},
                          {"", 2, 2, 0, 1, ENC_UU, false, 1000}},
                         2, 2);
    EXPECT_EQ(node->EstimateKB(0, "a.zip"), 70u);
    EXPECT_EQ(node->EstimateKB(0, "other.zip"), 0u);
}

}  // namespace
