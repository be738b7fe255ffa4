/*
 * Checks FileHoldsRecords with default CScanOptions: two fixtures holding encoded records must
 * give true, while a prose file, an empty file and a path that does not exist must give false.
 */
#include "core/scan/RecordProbe.h"

#include <gtest/gtest.h>

#include <string>

#include "core/scan/ScanOptions.h"
#include "support/TempDir.h"

namespace {

TEST(RecordProbeTest, TellsWhetherAScanWouldListAnything) {
    TempDir dir;
    CScanOptions options;
    EXPECT_TRUE(FileHoldsRecords(QDX_FIXTURES_DIR "/e2e/uu-single.txt", options));
    EXPECT_TRUE(FileHoldsRecords(QDX_FIXTURES_DIR "/clipboard/three-outputs.txt", options));
    const std::string prose = dir.Write("prose.txt", "Dear all,\nthe meeting moves to Tuesday.\n");
    EXPECT_FALSE(FileHoldsRecords(prose, options));
    EXPECT_FALSE(FileHoldsRecords(dir.Write("empty.txt", ""), options));
    EXPECT_FALSE(FileHoldsRecords((dir.Path() / "gone.txt").string(), options));
}

}  // namespace
