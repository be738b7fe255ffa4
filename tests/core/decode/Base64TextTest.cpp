/*
 * Tests DecodeBase64Text, which decodes a string into a buffer and returns the byte count, or -1
 * when the text or destination is null. length caps the characters read and maximum caps the bytes
 * written. stopAtInvalid chooses between stopping and skipping at a character outside the
 * alphabet.
 */
#include "core/decode/Base64Text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Row {
    const char* name;
    std::string text;
    int length;
    int maximum;
    bool stopAtInvalid;
    int result;
    std::string bytes;
};

// A length or maximum of zero means no limit. Length 4 reads one whole group, giving 3 bytes;
// length 6 adds two places, which yield one more byte. A leading pad writes nothing.
TEST(Base64TextTest, Rows) {
    const Row rows[] = {
        {"three bytes", "QUJD", 0, 0, true, 3, "ABC"},
        {"stops at a blank", "QUJ D", 0, 0, true, 2, "AB"},
        {"skips a blank", "QUJ D", 0, 0, false, 3, "ABC"},
        {"pad ends the text", "QQ==QUJD", 0, 0, false, 1, "A"},
        {"pad in the third place", "QUI=QUJD", 0, 0, false, 2, "AB"},
        {"pad first writes nothing", "=QUJ", 0, 0, false, 0, ""},
        {"maximum", "QUJDREVG", 0, 4, false, 4, "ABCD"},
        {"length limits the text", "QUJDREVG", 4, 0, false, 3, "ABC"},
        {"length inside a group", "QUJDREVG", 6, 0, false, 4, "ABCD"},
        {"empty", "", 0, 0, true, 0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        uint8_t dest[64] = {};
        const int n =
            DecodeBase64Text(row.text.c_str(), dest, row.length, row.maximum, row.stopAtInvalid);
        ASSERT_EQ(n, row.result);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(dest), static_cast<size_t>(n)), row.bytes);
    }
}

TEST(Base64TextTest, AbsentTextOrDestination) {
    uint8_t dest[4];
    EXPECT_EQ(DecodeBase64Text(nullptr, dest, 0, 0, true), -1);
    EXPECT_EQ(DecodeBase64Text("QUJD", nullptr, 0, 0, true), -1);
}

}  // namespace
