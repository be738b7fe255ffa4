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

// The declared facts, held apart from the record: a record that declares
// none reads the defaults it always had, and a reading makes nothing.
TEST(PartRecordTest, DeclaredFactsReadTheirDefaultsUntilWritten) {
    CFInfo record;
    const CDeclaredFacts& none = record.Declared();
    EXPECT_EQ(none.llFileSize, 0);
    EXPECT_EQ(none.llPartBegin, -1);
    EXPECT_EQ(none.llPartEnd, -1);
    EXPECT_EQ(none.nYencTotal, -1);
    EXPECT_EQ(none.nYencPart, -1);
    EXPECT_EQ(none.nPartSize, 0);
    EXPECT_EQ(none.nCrc32, 0u);
    EXPECT_EQ(none.nLineLength, 0);
    CFInfo other;
    EXPECT_EQ(&other.Declared(), &none);

    // The first write makes the record's own facts, the rest at their defaults.
    record.EditDeclared().nCrc32 = 0xdeadbeefu;
    EXPECT_NE(&record.Declared(), &none);
    EXPECT_EQ(record.Declared().nCrc32, 0xdeadbeefu);
    EXPECT_EQ(record.Declared().llPartBegin, -1);
    EXPECT_EQ(record.Declared().nYencPart, -1);
    EXPECT_EQ(other.Declared().nCrc32, 0u);
}

// A copy takes the facts of its source, each value, and a source without
// facts leaves the copy at the defaults even over facts of its own.
TEST(PartRecordTest, DeclaredFactsAreCopiedWithTheRecord) {
    CFInfo source;
    CDeclaredFacts& facts = source.EditDeclared();
    facts.llFileSize = int64_t{5} << 32;
    facts.llPartBegin = 1;
    facts.llPartEnd = 384000;
    facts.nYencTotal = 12;
    facts.nYencPart = 3;
    facts.nPartSize = 384000;
    facts.nCrc32 = 0x89abcdefu;
    facts.nLineLength = 128;
    source.m_nPart = 3;

    CFInfo copy;
    copy.CopyFrom(source);
    const CDeclaredFacts& copied = copy.Declared();
    EXPECT_NE(&copied, &source.Declared());
    EXPECT_EQ(copied.llFileSize, int64_t{5} << 32);
    EXPECT_EQ(copied.llPartBegin, 1);
    EXPECT_EQ(copied.llPartEnd, 384000);
    EXPECT_EQ(copied.nYencTotal, 12);
    EXPECT_EQ(copied.nYencPart, 3);
    EXPECT_EQ(copied.nPartSize, 384000);
    EXPECT_EQ(copied.nCrc32, 0x89abcdefu);
    EXPECT_EQ(copied.nLineLength, 128);
    EXPECT_EQ(copy.m_nPart, 3);

    // The copy is its own: changing the source leaves it.
    source.EditDeclared().nCrc32 = 1;
    EXPECT_EQ(copy.Declared().nCrc32, 0x89abcdefu);

    CFInfo plain;
    copy.CopyFrom(plain);
    EXPECT_EQ(copy.Declared().llFileSize, 0);
    EXPECT_EQ(copy.Declared().llPartEnd, -1);
    EXPECT_EQ(copy.Declared().nYencTotal, -1);
    EXPECT_EQ(copy.Declared().nCrc32, 0u);
}
