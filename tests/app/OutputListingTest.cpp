#include "app/OutputListing.h"

#include <gtest/gtest.h>

#include <string>

#include "core/HeadlessHost.h"
#include "core/catalogue/Catalogue.h"
#include "core/scan/ScanOptions.h"
#include "core/scan/Scanner.h"
#include "support/TempDir.h"

namespace {

const std::string kFixtures = QDX_FIXTURES_DIR "/";

// The listing of the mixed mbox (outputs complete, incomplete, with a part
// too many and without their start) in both forms, against the reviewed
// golden files of tests/fixtures/listing.
TEST(OutputListingTest, MixedMailboxMatchesTheGoldenListings) {
    const std::string input = kFixtures + "purge/outputs-in-every-state.mbox";
    CHeadlessHost host;
    MyCObArray catalogue(&host);
    CScanOptions options;
    catalogue.AddInputFile(input);
    ASSERT_GT(ScanInputFile(input, catalogue, &host, options), 0);
    catalogue.FinalPass();

    EXPECT_EQ(OutputListingText(catalogue),
              ReadWholeFile(kFixtures + "listing/outputs-in-every-state.txt"));
    const auto fromFixtures = [](const std::string& path) {
        return path.starts_with(kFixtures) ? path.substr(kFixtures.size()) : path;
    };
    EXPECT_EQ(OutputListingJson(catalogue, fromFixtures),
              ReadWholeFile(kFixtures + "listing/outputs-in-every-state.json"));
}

TEST(OutputListingTest, EmptyCatalogueIsAnEmptyListing) {
    MyCObArray catalogue;
    EXPECT_EQ(OutputListingText(catalogue), "");
    EXPECT_EQ(OutputListingJson(catalogue, [](const std::string& p) { return p; }),
              "{\n  \"inputs\": [],\n  \"outputs\": []\n}\n");
}

TEST(OutputListingTest, JsonStringsAreAlwaysValid) {
    const struct {
        std::string_view text;
        std::string_view json;
    } cases[] = {
        {"plain.bin", "\"plain.bin\""},
        {"say \"hi\"\\", "\"say \\\"hi\\\"\\\\\""},
        {"tab\tnl\n\x7F", "\"tab\\u0009nl\\u000a\\u007f\""},
        {"caf\xC3\xA9 \xE2\x82\xAC", "\"caf\xC3\xA9 \xE2\x82\xAC\""},
        {"bad \xE9 end", "\"bad \xEF\xBF\xBD end\""},
        {"cut \xE2\x82", "\"cut \xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"overlong \xC0\xAF", "\"overlong \xEF\xBF\xBD\xEF\xBF\xBD\""},
    };
    for (const auto& c : cases) EXPECT_EQ(JsonString(c.text), c.json) << c.text;
}

}  // namespace
