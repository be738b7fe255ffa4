/*
 * Checks that CInputPath keeps one stored copy per byte-exact path text, however the text was
 * built, and that CFInfo records share that copy after CopyFrom until one of them is given a new
 * path.
 */
#include "core/catalogue/InputPath.h"

#include <gtest/gtest.h>

#include <string>

#include "core/catalogue/FInfo.h"

namespace {

TEST(InputPathTest, EqualTextsShareOneCopy) {
    const std::string built = std::string("/in/") + "shared.mbox";
    const CInputPath first("/in/shared.mbox");
    const CInputPath second(built);
    EXPECT_EQ(first, second);
    // Comparing the addresses of Str() results, not the texts, shows that a literal and a text
    // built at run time share one stored copy.
    EXPECT_EQ(&first.Str(), &second.Str());
    EXPECT_EQ(first.Str(), "/in/shared.mbox");

    const CInputPath other("/in/Shared.mbox");  // paths are byte-exact
    EXPECT_FALSE(other == first);
    EXPECT_EQ(other.Str(), "/in/Shared.mbox");

    EXPECT_EQ(CInputPath().Str(), "");
    EXPECT_EQ(CInputPath(""), CInputPath());
}

TEST(InputPathTest, RecordsKeepTheirPathThroughCopiesAndChanges) {
    CFInfo record;
    EXPECT_EQ(record.InputFile(), "");
    record.SetInputFile("/in/a.mbox");
    CFInfo copy;
    copy.CopyFrom(record);
    // After CopyFrom both records point at the same stored path, so setting a new path on the copy
    // must rebind only the copy and leave the source's path as it was.
    EXPECT_EQ(&copy.InputFile(), &record.InputFile());
    copy.SetInputFile("/in/b.mbox");
    EXPECT_EQ(record.InputFile(), "/in/a.mbox");
    EXPECT_EQ(copy.InputFile(), "/in/b.mbox");
}

}  // namespace
