// A read error during a scan goes through the file-error report.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/HeadlessHost.h"
#include "core/catalogue/FInfo.h"
#include "core/catalogue/PartSink.h"
#include "core/scan/Scanner.h"

namespace {

class DiscardingSink : public IPartSink {
  public:
    bool AddPart(CFInfo* part) override {
        delete part;
        return true;
    }
};

// Opening this file works, reading its first byte fails with EIO.
const char kUnreadable[] = "/proc/self/mem";

struct Case {
    const char* name;
    bool batch;
    bool answerOk;
};

class ScannerFileError : public testing::TestWithParam<Case> {};

TEST_P(ScannerFileError, IsReportedAndEndsTheScan) {
    if (!std::filesystem::exists(kUnreadable)) GTEST_SKIP() << "no " << kUnreadable;
    const Case& c = GetParam();
    DiscardingSink sink;
    CHeadlessHost host;
    host.SetBatch(c.batch);
    host.m_bFileErrorOk = c.answerOk;
    CScanOptions options;
    EXPECT_EQ(ScanInputFile(kUnreadable, sink, &host, options, nullptr), 0);

    const std::string report = std::string("File Error: ") + kUnreadable + ": Input/output error";
    EXPECT_EQ(host.LogText(),
              std::string("Processing file ") + kUnreadable + "...\r\n\t***" + report + "\r\n");
    if (c.batch) {
        EXPECT_TRUE(host.FileErrorPrompts().empty());
    } else {
        ASSERT_EQ(host.FileErrorPrompts().size(), 1u);
        EXPECT_EQ(host.FileErrorPrompts()[0], report);
    }
    EXPECT_EQ(host.IsAborted(), !c.batch && !c.answerOk);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScannerFileError,
                         testing::Values(Case{"batch", true, false}, Case{"ok", false, true},
                                         Case{"cancel", false, false}),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
