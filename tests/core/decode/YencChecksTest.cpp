/*
 * Tests the yEnc part checks and their messages. StateOf builds a CYencState whose part CRC covers
 * one string and whose file CRC covers both. Each case fills the declared fields of a CFInfo and
 * derives CYencPartFacts from it, the trailer line and the byte count written. It then compares
 * the strict fault flags, the tolerant fault flags and whether the part closes the file. Further
 * tests fix the last-part rule and the mapping from fault flags to string-table ids.
 */
#include "core/decode/YencChecks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/StringTable.h"
#include "core/catalogue/FInfo.h"
#include "core/decode/Crc32.h"
#include "core/decode/YencDecoder.h"
#include "core/extract/YencPartFacts.h"

namespace {

// A state whose part CRC covers "part" and whose file CRC covers "file" +
// "part".
CYencState StateOf(const std::string& file, const std::string& part) {
    CYencState s;
    s.AddDecoded(reinterpret_cast<const uint8_t*>(file.data()), file.size());
    // Resetting between the two additions leaves the part CRC over part alone while the file CRC
    // covers both strings.
    s.ResetPartCrc();
    s.AddDecoded(reinterpret_cast<const uint8_t*>(part.data()), part.size());
    return s;
}

uint32_t Crc(const std::string& bytes) {
    return Crc32Reference(0, bytes.data(), bytes.size());
}

const std::string kFirst = "bytes of the earlier parts";
const std::string kPart = "bytes of this part";

struct CheckCase {
    const char* name;
    int64_t written;
    int partSize;
    int yencPart, yencTotal;
    uint32_t recorded;
    std::string endLine;
    int strict;
    int tolerant;
    bool closes;
};

// Eight lower-case hex digits, the form in which the trailer lines below give pcrc32= and crc32=.
std::string Hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08x", v);
    return buf;
}

TEST(YencChecksTest, StrictAndTolerantRules) {
    const uint32_t part = Crc(kPart);
    const uint32_t file = Crc(kFirst + kPart);
    const int64_t n = static_cast<int64_t>(kPart.size());
    const int size = static_cast<int>(kPart.size());
    // The cases fix the rules. size=18 is kPart's length, so one extra written byte is a size
    // fault only under strict rules. At the last part, strict rules compare the file CRC and
    // tolerant rules the part CRC. A recorded CRC of 0 fails both, and a declared size of 0 fails
    // strict rules.
    const CheckCase cases[] = {
        {"sound middle part", n, size, 2, 3, part, "=yend size=18 part=2 pcrc32=" + Hex(part), 0, 0,
         false},
        {"sound last part", n, size, 3, 3, part,
         "=yend size=18 part=3 pcrc32=" + Hex(part) + " crc32=" + Hex(file), 0, 0, true},
        {"one byte more", n + 1, size, 2, 3, part, "=yend size=18", YENC_FAULT_SIZE, 0, false},
        {"part CRC differs", n, size, 2, 3, part ^ 4, "=yend size=18", YENC_FAULT_PART_CRC,
         YENC_FAULT_PART_CRC, false},
        // At the last part the file CRC is compared instead of the part CRC.
        {"file CRC differs", n, size, 3, 3, part,
         "=yend pcrc32=" + Hex(part) + " crc32=" + Hex(~file), YENC_FAULT_FILE_CRC, 0, true},
        {"last part, its own CRC wrong", n, size, 3, 3, part ^ 1,
         "=yend pcrc32=" + Hex(part ^ 1) + " crc32=" + Hex(file), 0, YENC_FAULT_PART_CRC, true},
        // Without total= the trailer's crc32= is the part's recorded CRC.
        {"single part", n, size, -1, -1, part, "=yend size=18 crc32=" + Hex(part), 0, 0, false},
        {"no CRC at all", n, size, -1, -1, 0, "=yend size=18", YENC_FAULT_PART_CRC,
         YENC_FAULT_PART_CRC, false},
        // A recorded CRC of 1 is never compared by the tolerant rules.
        {"recorded CRC 1", n, size, -1, -1, 1, "=yend size=18 crc32=1", YENC_FAULT_PART_CRC, 0,
         false},
        {"no size given", n, 0, -1, -1, part, "=yend crc32=" + Hex(part), YENC_FAULT_SIZE, 0,
         false},
    };
    const CYencState state = StateOf(kFirst, kPart);
    for (const auto& c : cases) {
        CFInfo info;
        info.EditDeclared().nPartSize = c.partSize;
        info.EditDeclared().nYencPart = c.yencPart;
        info.EditDeclared().nYencTotal = c.yencTotal;
        info.EditDeclared().nCrc32 = c.recorded;
        // Facts come from the declared fields, the trailer line and the bytes written; the one
        // const state serves every case.
        const CYencPartFacts facts = MakeYencPartFacts(info, c.endLine, c.written);
        EXPECT_EQ(CheckYencPartStrict(facts, state), c.strict) << c.name;
        EXPECT_EQ(CheckYencPartTolerant(facts, state), c.tolerant) << c.name;
        EXPECT_EQ(ClosesYencFile(facts), c.closes) << c.name;
    }
}

TEST(YencChecksTest, LastPartRule) {
    struct {
        int part, total, expected;
        bool last;
    } cases[] = {
        {3, 3, 5, true},   {2, 3, 2, false},  {1, 1, -1, true},   {2, -1, 2, true},
        {1, -1, 1, false}, {3, -1, 4, false}, {4, -1, -1, false},
    };
    // With a total, part equal to total is last whatever the expected count (3 of 3 with 5
    // expected). Without one, the table marks 2 of expected 2 last but not 1 of expected 1, 3 of
    // expected 4 or 4 with none expected.
    for (const auto& c : cases)
        EXPECT_EQ(IsLastYencPart(c.part, c.total, c.expected), c.last)
            << c.part << "/" << c.total << " of " << c.expected;
}

TEST(YencChecksTest, MessagesAsTheStringTableHasThem) {
    // Each fault flag maps to its string id, and an unknown flag such as 8 gives 0.
    EXPECT_EQ(YencFaultMessage(YENC_FAULT_SIZE), 320);
    EXPECT_EQ(YencFaultMessage(YENC_FAULT_FILE_CRC), 321);
    EXPECT_EQ(YencFaultMessage(YENC_FAULT_PART_CRC), 319);
    EXPECT_EQ(YencFaultMessage(8), 0);
    EXPECT_EQ(LoadString(319),
              std::string(" part fails CRC check. Data corrupted.") + '\xFD' + "000000");
    EXPECT_EQ(LoadString(320),
              std::string("part does not match specified size.") + '\xFD' + "000000");
    EXPECT_EQ(LoadString(321),
              std::string("File fails CRC check. Data corrupted.") + '\xFD' + "000000");
    EXPECT_EQ(LoadString(117), "yEncoded data");
}

}  // namespace
