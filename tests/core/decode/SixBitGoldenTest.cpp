// Golden files made by real encoders (tests/data/decode/make-golden.sh): each
// <case>.<ext> in the folder of its encoding decodes to <case>.<ext>.expected.
// A new case is a new pair of files. On a mismatch the decoded bytes are
// written to <encoding>/<case>.<ext>.actual in a temporary folder that is
// kept, and its path is printed.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/Encoding.h"
#include "core/decode/BNewsDecoder.h"
#include "core/decode/DecodeTestSupport.h"
#include "core/decode/SixBitLineDecoders.h"
#include "core/io/BufFile.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

bool IsCaseFile(const fs::path& path) {
    const std::string ext = path.extension().string();
    return fs::is_regular_file(path) && ext != ".expected" && ext != ".actual" && ext != ".sh";
}

// Hands the lines of one case to a decoder the way the extraction driver
// does for a single part: UU and XX data between the begin and end lines,
// Base64 lines without their line feed after an optional begin-base64 line up
// to the end of the data, BNews lines with the expected byte count. Any
// result that is not a clean line is noted in problems.
std::string DecodeCase(const CSixBitDecoder& decoder, const fs::path& path, int64_t expectedSize,
                       std::vector<std::string>& problems) {
    CBufFile in;
    if (!in.Open(path.string(), CFile::modeRead | CFile::shareDenyNone)) {
        problems.push_back("cannot open");
        return {};
    }
    CCapturedOutput out;
    BNewsState bnews;
    ResetBNewsState(bnews);
    bnews.m_nExpected = static_cast<int32_t>(expectedSize);
    CSixBitLine call;
    call.m_pOutput = out.File();
    call.m_pBNews = &bnews;

    const bool hasBeginLine = decoder.m_nEncoding == ENC_UU || decoder.m_nEncoding == ENC_XX;
    bool inData = !hasBeginLine;
    char buffer[514];
    int length = 0;
    int previousLength = 0;
    for (int lineNumber = 1; in.ReadLine(buffer, 512, &length); ++lineNumber) {
        std::string line(buffer, static_cast<size_t>(length));
        // Carriage returns in front of the line feed go, as in the driver.
        while (line.size() >= 2 && line[line.size() - 2] == '\r' && line.back() == '\n')
            line.erase(line.size() - 2, 1);
        if (!decoder.m_bTakesLineFeed && !line.empty() && line.back() == '\n') line.pop_back();
        const std::string where = "line " + std::to_string(lineNumber) + ": ";

        if (!inData) {
            inData = line.starts_with("begin ");
            previousLength = static_cast<int>(line.size());
            continue;
        }
        if (hasBeginLine && line.starts_with("end") && line.size() <= 5) break;
        if (decoder.m_nEncoding == ENC_BASE64 && line.starts_with("begin-base64 ")) continue;

        call.m_pLine = line.data();
        call.m_nPreviousLength = previousLength;
        const int result = decoder.m_pDecodeLine(call);
        previousLength = static_cast<int>(line.size());

        if (decoder.m_nEncoding == ENC_BASE64) {
            if (result == B64_DATA_END || result == B64_CLOSING_BOUNDARY) break;
            if (result != B64_DECODED) problems.push_back(where + std::to_string(result));
        } else if (decoder.m_nEncoding == ENC_BNEWS) {
            // The last line of a file is short; nothing else may be wrong.
            if (result & ~(LINE_SHORT | LINE_CONTINUES))
                problems.push_back(where + std::to_string(result));
        } else if (result != 0) {
            problems.push_back(where + std::to_string(result));
        }
    }
    return out.Take();
}

TEST(SixBitGoldenTest, EveryCaseDecodesToItsExpectedBytes) {
    const fs::path root = fs::path(QDX_TEST_DATA_DIR) / "decode";
    TempDir actuals;
    for (const CSixBitDecoder& decoder : SixBitDecoders()) {
        const fs::path folder = root / std::string(decoder.m_strName);
        ASSERT_TRUE(fs::is_directory(folder)) << folder;
        int cases = 0;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (!IsCaseFile(entry.path())) continue;
            SCOPED_TRACE(entry.path().string());
            const fs::path expectedPath = entry.path().string() + ".expected";
            ASSERT_TRUE(fs::exists(expectedPath));
            const std::string expected = ReadWholeFile(expectedPath);
            std::vector<std::string> problems;
            const std::string actual =
                DecodeCase(decoder, entry.path(), static_cast<int64_t>(expected.size()), problems);
            if (actual != expected) {
                const std::string actualPath =
                    actuals.Write(std::string(decoder.m_strName) + "/" +
                                      entry.path().filename().string() + ".actual",
                                  actual);
                actuals.Keep();
                ADD_FAILURE() << "decoded bytes differ; written to " << actualPath;
            }
            for (const std::string& problem : problems) ADD_FAILURE() << problem;
            ++cases;
        }
        EXPECT_GE(cases, 4) << folder;
    }
}

}  // namespace
