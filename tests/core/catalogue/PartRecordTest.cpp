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
