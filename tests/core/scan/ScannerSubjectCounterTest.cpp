// The part counter of a subject belongs to its own message: a MIME message
// that follows a numbered posting, whatever the order of its headers, is a
// file of its own; message/partial numbers still number their parts.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Encoding.h"
#include "core/HeadlessHost.h"
#include "core/catalogue/FInfo.h"
#include "core/catalogue/PartSink.h"
#include "core/scan/Scanner.h"
#include "support/CollectingSink.h"
#include "support/TempDir.h"

namespace {

// The last part of a UU posting in three articles, closed by its end line.
const std::string kNumberedPosting =
    "From: poster@example.com\n"
    "Subject: beta.bin (3/3)\n"
    "\n"
    "MDDB`Q:8```````````````````````````````````````!4:&4@<75I8VL@\n"
    "`\n"
    "end\n"
    "\n";

const std::string kAttachmentBody =
    "Content-Type: multipart/mixed; boundary=\"-\"\n"
    "\n"
    "---\n"
    "Content-Type: application/octet-stream; name=\"eta.bin\"\n"
    "Content-Transfer-Encoding: base64\n"
    "\n"
    "TnSSEyUiMaHNE74S7UJpziT8I9fajSCXYQaVbsKK1AMTaCjUHjxd7m5ewEqREV9dUT7CU6QW\n"
    "rW7lOJQR0JqjTPXANHxZyvCElfNhAAAAAAAAAAAAAAAAAAAAAAAAUGjVmAT5tymZVVd5mXjA\n"
    "EGaHApnlf2zSNbz7j1RoZSBxdWljayBicm93biBmb3gganVtcHMgb3ZlciB07uI74ezMjL==\n"
    "\n"
    "-----\n";

struct CHeaderOrder {
    const char* label;
    const char* headers;
};

void PrintTo(const CHeaderOrder& order, std::ostream* os) {
    *os << order.label;
}

class ScannerSubjectCounter : public testing::TestWithParam<CHeaderOrder> {};

TEST_P(ScannerSubjectCounter, MimeMessageAfterANumberedPostingIsAFileOfItsOwn) {
    TempDir dir;
    const std::string path =
        dir.Write("mailbox.txt", kNumberedPosting + GetParam().headers + kAttachmentBody);
    CollectingSink sink;
    CHeadlessHost host;
    CScanOptions options;
    ASSERT_EQ(ScanInputFile(path, sink, &host, options), 2);

    const CFInfo& uu = *sink.parts[0];
    EXPECT_EQ(uu.m_nEncoding, ENC_UU);
    EXPECT_EQ(uu.m_nPart, 3);
    EXPECT_EQ(uu.m_nTotal, 3);

    const CFInfo& mime = *sink.parts[1];
    EXPECT_EQ(mime.m_nEncoding, ENC_BASE64);
    EXPECT_EQ(mime.m_strFileName, "eta.bin");
    // No counter of its own: not a numbered part (the catalogue makes it 1).
    EXPECT_LE(mime.m_nPart, 1);
    EXPECT_EQ(mime.m_nTotal, -1);
}

INSTANTIATE_TEST_SUITE_P(
    HeaderOrders, ScannerSubjectCounter,
    testing::Values(CHeaderOrder{"SubjectFirst",
                                 "From: other@example.com\n"
                                 "Subject: eta attached\n"
                                 "MIME-Version: 1.0\n"},
                    // The order mpack writes: the MIME body starts before the subject.
                    CHeaderOrder{"MimeVersionFirst",
                                 "Message-ID: <1@example.com>\n"
                                 "MIME-Version: 1.0\n"
                                 "Subject: eta attached\n"}),
    [](const testing::TestParamInfo<CHeaderOrder>& info) { return std::string(info.param.label); });

TEST(ScannerSubjectCounterTest, PartialNumbersSurviveTheEnclosedSubject) {
    // message/partial numbers come from the Content-Type header, not from a
    // subject: a subject line of the enclosed message leaves them alone.
    TempDir dir;
    const std::string path =
        dir.Write("partial.txt",
                  kNumberedPosting +
                      "MIME-Version: 1.0\n"
                      "Subject: big file\n"
                      "Content-Type: message/partial; number=1; total=2; id=\"abc@example.com\"\n"
                      "\n"
                      "Message-ID: <abc@example.com>\n"
                      "MIME-Version: 1.0\n"
                      "Subject: big file\n"
                      "Content-Type: application/octet-stream; name=\"big.bin\"\n"
                      "Content-Transfer-Encoding: base64\n"
                      "\n"
                      "TnSSEyUiMaHNE74S7UJpziT8I9fajSCXYQaVbsKK1AMTaCjUHjxd7m5ewEqREV9dUT7CU6QW\n"
                      "rW7lOJQR0JqjTPXANHxZyvCElfNhAAAAAAAAAAAAAAAAAAAAAAAAUGjVmAT5tymZVVd5mXjA\n");
    CollectingSink sink;
    CHeadlessHost host;
    CScanOptions options;
    ASSERT_EQ(ScanInputFile(path, sink, &host, options), 2);
    const CFInfo& partial = *sink.parts[1];
    EXPECT_EQ(partial.m_nEncoding, ENC_BASE64);
    EXPECT_EQ(partial.m_nPart, 1);
    EXPECT_EQ(partial.m_nTotal, 2);
}

}  // namespace
