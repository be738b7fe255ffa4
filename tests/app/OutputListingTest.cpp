/*
 * Tests the text and JSON listings of a catalogue's outputs. A scanned fixture mailbox is compared
 * with golden files, an empty catalogue gives exact empty output, JSON streamed to an ostream is
 * checked against the whole string, and JsonString escaping is covered. The catalogue is listed
 * only after FinalPass. The JSON forms take a function that turns each input path into the text
 * shown.
 */
#include "app/OutputListing.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/HeadlessHost.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/PartBuilder.h"
#include "core/scan/ScanOptions.h"
#include "core/scan/Scanner.h"
#include "support/TempDir.h"

namespace {

// QDX_FIXTURES_DIR comes from the build. The added slash makes fromFixtures strip the folder and
// its separator together.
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
    // The scan must find parts, and FinalPass must run before the catalogue is listed.
    ASSERT_GT(ScanInputFile(input, catalogue, &host, options), 0);
    catalogue.FinalPass();

    EXPECT_EQ(OutputListingText(catalogue),
              ReadWholeFile(kFixtures + "listing/outputs-in-every-state.txt"));
    // Paths under the fixture folder become relative, so the golden JSON holds no build-specific
    // absolute path.
    const auto fromFixtures = [](const std::string& path) {
        return path.starts_with(kFixtures) ? path.substr(kFixtures.size()) : path;
    };
    EXPECT_EQ(OutputListingJson(catalogue, fromFixtures),
              ReadWholeFile(kFixtures + "listing/outputs-in-every-state.json"));
}

TEST(OutputListingTest, EmptyCatalogueIsAnEmptyListing) {
    MyCObArray catalogue;
    EXPECT_EQ(OutputListingText(catalogue), "");
    // Even with no inputs, both arrays and the closing newline are written.
    EXPECT_EQ(OutputListingJson(catalogue, [](const std::string& p) { return p; }),
              "{\n  \"inputs\": [],\n  \"outputs\": []\n}\n");
}

// The listing written piece by piece is the whole listing byte for byte,
// for one piece and for a listing many pieces long (some parts from a
// second input, so the shown input changes within the run of parts).
TEST(OutputListingTest, JsonWrittenInPiecesIsTheWholeListing) {
    const auto shown = [](const std::string& path) { return "shown:" + path; };
    for (const int outputs : {1, 3000}) {
        MyCObArray catalogue;
        catalogue.AddInputFile("/in/a.mbox");
        catalogue.AddInputFile("/in/b.mbox");
        for (int i = 0; i < outputs; ++i) {
            for (int number = 1; number <= 2; ++number) {
                const std::string name = "file" + std::to_string(i) + ".bin";
                // Part lines never overlap. Output 0 uses 101–150 and 201–250, output 1 uses
                // 301–350 and 401–450, and so on.
                const int line = (i * 2 + number) * 100;
                PartBuilder part;
                part.Subject(name)
                    .Full(name + " (" + std::to_string(number) + "/2)")
                    .Name(number == 1 ? name : "")
                    .Number(number, 2)
                    .Markers(number == 1 ? 1 : 0, number == 2 ? 1 : 0)
                    .Input(i % 7 == 0 && number == 2 ? "/in/b.mbox" : "/in/a.mbox")
                    .Lines(line + 1, line + 50);
                ASSERT_TRUE(catalogue.AddPart(part.Take()));
            }
        }
        catalogue.FinalPass();
        ASSERT_GE(catalogue.GetSize(), outputs);

        const std::string whole = OutputListingJson(catalogue, shown);
        std::ostringstream written;
        WriteOutputListingJson(written, catalogue, shown);
        EXPECT_EQ(written.str(), whole) << outputs << " outputs";
        EXPECT_NE(whole.find("\"input\": \"shown:/in/b.mbox\""), std::string::npos);
        if (outputs > 1) {
            // 4 * 64 * 1024 is 262144 bytes; the 3000-output listing must be longer than that.
            EXPECT_GT(whole.size(), 4u * 64 * 1024);
        }
    }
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
