// The dump of a real scan against its golden listing: a mailbox made by
// uuencode, uuenview and mpack with a part posted three times (two inactive
// duplicates chained behind it) and a file posted twice (two outputs of one
// name). tests/fixtures/dump/make-fixtures.sh made both; the listing comes
// from the mailbox's layout, not from a run of this program. Input paths are
// shown from the fixtures folder and record numbers by their order, as
// they depend on what ran before. On a mismatch the dump is written beside
// a kept temporary folder's copy of the listing.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "core/HeadlessHost.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/CatalogueDump.h"
#include "core/scan/ScanOptions.h"
#include "core/scan/Scanner.h"
#include "support/TempDir.h"

namespace {

const std::string kFixtures = QDX_FIXTURES_DIR "/";

// Paths from the fixtures folder; record numbers 1, 2, 3... in the order of
// their values.
std::string Normalised(std::string text) {
    for (size_t at = text.find(kFixtures); at != std::string::npos; at = text.find(kFixtures, at))
        text.erase(at, kFixtures.size());
    static const std::regex id("ID=([0-9]+)");
    std::vector<long> ids;
    for (auto m = std::sregex_iterator(text.begin(), text.end(), id); m != std::sregex_iterator();
         ++m)
        ids.push_back(std::stol((*m)[1]));
    std::sort(ids.begin(), ids.end());
    std::string out;
    auto last = text.cbegin();
    for (auto m = std::sregex_iterator(text.begin(), text.end(), id); m != std::sregex_iterator();
         ++m) {
        out.append(last, (*m)[0].first);
        const long rank =
            std::lower_bound(ids.begin(), ids.end(), std::stol((*m)[1])) - ids.begin();
        out += "ID=" + std::to_string(rank + 1);
        last = (*m)[0].second;
    }
    out.append(last, text.cend());
    return out;
}

TEST(CatalogueDumpGoldenTest, DuplicatesAndInactiveDuplicatesAsTheListingSays) {
    const std::string input = kFixtures + "dump/duplicates.mbox";
    CHeadlessHost host;
    MyCObArray catalogue(&host);
    catalogue.AddInputFile(input);
    CScanOptions options;
    ASSERT_GT(ScanInputFile(input, catalogue, &host, options), 0);
    // As the window shows it: after the final pass of the output list.
    catalogue.FinalPass();

    const std::string actual = Normalised(CatalogueDumpText(catalogue));
    const std::string expected = ReadWholeFile(kFixtures + "dump/duplicates.dump");
    if (actual != expected) {
        TempDir kept;
        kept.Keep();
        ADD_FAILURE() << "the dump differs from its listing; written to "
                      << kept.Write("duplicates.dump.actual", actual);
    }
    // The listing holds what this test is about.
    EXPECT_NE(expected.find("    \t(Inactive duplicate parts)\r\n"), std::string::npos);
    EXPECT_NE(expected.find("\n\t\t        File:dump/duplicates.mbox\r\n"), std::string::npos);
}

}  // namespace
