/*
 * Checks CInputList's sorted and appended insertion, its exact-match lookup and removal, and
 * CInputRow's monitoring flag, all through public calls. Each test builds its own list or row, so
 * no state carries between them.
 */
#include "app/InputList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Collects the rows' paths in list order, so that a whole list can be compared in one expectation.
std::vector<std::string> Paths(const CInputList& list) {
    std::vector<std::string> paths;
    for (const CInputRow& row : list.Rows()) paths.push_back(row.m_strPath);
    return paths;
}

TEST(InputListTest, SortedRowsGoByLettersIgnoringCaseThenBytes) {
    CInputList list;
    for (const char* path : {"/m/b", "/m/B", "/m/a.txt", "/m/A", "/m/ab", "Clipboard", "/m/b"})
        list.Add(path, true);
    // Case is ignored first, so "/m/A" sorts before "/m/a.txt", and bytes break ties, so "/m/B"
    // sorts before "/m/b". The duplicate "/m/b" is kept.
    EXPECT_EQ(Paths(list), (std::vector<std::string>{"/m/A", "/m/a.txt", "/m/ab", "/m/B", "/m/b",
                                                     "/m/b", "Clipboard"}));
    // Without sorting a row is appended.
    EXPECT_EQ(list.Add("/a", false), 7);
    EXPECT_EQ(list.GetAt(7).m_strPath, "/a");
}

TEST(InputListTest, FindIsByteExactAndRowsRemove) {
    CInputList list;
    list.Add("/m/News.mbox", false);
    list.Add("/m/news.mbox", false);
    EXPECT_EQ(list.Find("/m/news.mbox"), 1);
    EXPECT_EQ(list.Find("/m/NEWS.mbox"), -1);
    list.RemoveAt(0);
    // Index 5 is past the end of the one-row list, and the list is expected to stay as it was.
    list.RemoveAt(5);
    EXPECT_EQ(Paths(list), std::vector<std::string>{"/m/news.mbox"});
}

TEST(InputListTest, MonitoringOffClearsTheMark) {
    CInputRow row;
    row.SetMonitored(true);
    row.m_nFlags |= INPUT_MARKED;
    EXPECT_TRUE(row.IsMonitored());
    row.SetMonitored(false);
    EXPECT_FALSE(row.IsMonitored());
    // Switching monitoring off also drops the INPUT_MARKED bit set above, so no flag is left.
    EXPECT_EQ(row.m_nFlags, 0u);
}

}  // namespace
