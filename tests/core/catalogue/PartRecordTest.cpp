#include <gtest/gtest.h>

#include <string>

#include "core/catalogue/FInfo.h"

TEST(PartRecordTest, ThePostersRecordsShareOneCopyOfTheSender) {
    const std::string address = std::string("poster") + "@example.com";
    CFInfo first;
    CFInfo second;
    EXPECT_EQ(first.Sender(), "");
    first.SetSender("poster@example.com");
    second.SetSender(address);
    EXPECT_EQ(first.Sender(), "poster@example.com");
    EXPECT_EQ(&first.Sender(), &second.Sender());

    // Senders are byte-exact; a copy takes the sender, an empty one clears it.
    CFInfo other;
    other.SetSender("Poster@example.com");
    EXPECT_NE(&other.Sender(), &first.Sender());
    EXPECT_EQ(other.Sender(), "Poster@example.com");
    other.CopyFrom(first);
    EXPECT_EQ(&other.Sender(), &first.Sender());
    first.SetSender("");
    EXPECT_EQ(first.Sender(), "");
    EXPECT_EQ(second.Sender(), "poster@example.com");
}

// The partial id and the charset, held apart from the record: what is set
// is read back, copied with the record and cleared by an empty text.
TEST(PartRecordTest, PartialIdAndCharsetAreKeptCopiedAndCleared) {
    const struct {
        const char* id;
        const char* charset;
    } rows[] = {{"", ""}, {"part.1@host", ""}, {"", "iso-8859-1"}, {"a@b", "UTF-7"}};
    for (const auto& row : rows) {
        CFInfo record;
        EXPECT_EQ(record.PartialId(), "");
        EXPECT_EQ(record.Charset(), "");
        record.SetPartialId(row.id);
        record.SetCharset(row.charset);
        EXPECT_EQ(record.PartialId(), row.id);
        EXPECT_EQ(record.Charset(), row.charset);
        EXPECT_EQ(record.IsUtf7(), std::string(row.charset) == "UTF-7") << row.charset;

        // A copy takes both, also over texts of its own.
        CFInfo copy;
        copy.SetPartialId("old@id");
        copy.SetCharset("koi8-r");
        copy.CopyFrom(record);
        EXPECT_EQ(copy.PartialId(), row.id);
        EXPECT_EQ(copy.Charset(), row.charset);

        record.SetPartialId("");
        record.SetCharset("");
        EXPECT_EQ(record.PartialId(), "");
        EXPECT_EQ(record.Charset(), "");
        EXPECT_EQ(copy.PartialId(), row.id);
    }
}

TEST(PartRecordTest, CharsetFromHeaderText) {
    const struct {
        const char* text;
        const char* charset;
        bool utf7;
    } rows[] = {{"\"utf-7\"; format=flowed", "utf-7", true},
                {"UTF-7\n", "UTF-7", true},
                {"us-ascii; x=1", "us-ascii;", false},
                {"", "", false}};
    for (const auto& row : rows) {
        CFInfo record;
        record.SetCharsetFromText(row.text);
        EXPECT_EQ(record.Charset(), row.charset) << row.text;
        EXPECT_EQ(record.IsUtf7(), row.utf7) << row.text;
    }
    CFInfo record;
    record.SetCharsetFromText(std::string(600, 'x').c_str());
    EXPECT_EQ(record.Charset(), std::string(511, 'x'));
}
