// The scanner on mails made by real tools: Python's email and mailbox
// modules and mpack.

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

const std::string kMail = QDX_FIXTURES_DIR "/mail/";

// The number of the line that starts with text, from line 1.
int LineStarting(const std::string& file, const std::string& text) {
    int line = 1;
    size_t at = 0;
    while (at < file.size()) {
        if (file.compare(at, text.size(), text) == 0) return line;
        at = file.find('\n', at);
        if (at == std::string::npos) break;
        ++at;
        ++line;
    }
    return -1;
}

// A Base64 body that ends without a pad, followed by another attachment
// named in its Content-Type: the second record starts at that line and
// keeps all of its data, whatever the boundary ends in.
TEST(ScanMailFixturesTest, AttachmentAfterUnpaddedBase64KeepsItsWholeRecord) {
    const std::string path = kMail + "several.mbox";
    const std::string text = ReadWholeFile(path);
    CollectingSink sink;
    CHeadlessHost host;
    CScanOptions options;
    ASSERT_EQ(ScanInputFile(path, sink, &host, options), 4);

    std::vector<std::string> names;
    for (const auto& part : sink.parts) {
        EXPECT_EQ(part->m_nEncoding, ENC_BASE64) << part->m_strFileName;
        names.push_back(part->m_strFileName);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"one.bin", "two.bin", "three.bin", "four.bin"}));
    const CFInfo& three = *sink.parts[2];
    EXPECT_EQ(three.m_nStartLine,
              LineStarting(text, "Content-Type: application/octet-stream; name=\"three.bin\""));
    // The last data line of three.bin ends with its pad.
    const int blankAfterData = LineStarting(text, "i9kVs2HqzFHhadzJHcjOcWHYaBMSCOTJzUPoLPz65SkG");
    EXPECT_EQ(three.m_nEndLine, blankAfterData);
}

// Base64 lines without "/" pass the XX test as well; in the later parts of
// a message/partial they are still Base64.
TEST(ScanMailFixturesTest, PartialMessageLinesThatPassTheXXTestStayBase64) {
    for (const char* name : {"mpack-in-order.mbox", "mpack-shuffled.mbox"}) {
        CollectingSink sink;
        CHeadlessHost host;
        CScanOptions options;
        ASSERT_EQ(ScanInputFile(kMail + name, sink, &host, options), 4) << name;
        for (const auto& part : sink.parts)
            EXPECT_EQ(part->m_nEncoding, ENC_BASE64) << name << " part " << part->m_nPart;
    }
}

// A quoted-printable part ends at the message's boundary even when the
// boundary ends in "=" (as Python's email package makes them); the next
// attachment's headers do not take it over.
TEST(ScanMailFixturesTest, QuotedPrintablePartEndsAtABoundaryEndingInEquals) {
    const std::string path = kMail + "qp-with-attachment.eml";
    const std::string text = ReadWholeFile(path);
    CollectingSink sink;
    CHeadlessHost host;
    CScanOptions options;
    ASSERT_EQ(ScanInputFile(path, sink, &host, options), 2);
    const CFInfo& qp = *sink.parts[0];
    const CFInfo& attachment = *sink.parts[1];
    EXPECT_EQ(qp.m_nEncoding, ENC_QP);
    EXPECT_EQ(qp.m_nStartLine, LineStarting(text, "Content-Transfer-Encoding: quoted-printable"));
    // Up to the blank line before the second boundary.
    const int second = LineStarting(text, "--==qp-mixed==\nContent-Type: application");
    EXPECT_EQ(qp.m_nEndLine, second - 1);
    EXPECT_EQ(attachment.m_nEncoding, ENC_BASE64);
    EXPECT_EQ(attachment.m_strFileName, "extra.bin");
}

// With plain-text parts on, the quoted-printable part is taken "in data";
// its end at the boundary ends that too, so the next attachment's Base64
// transfer encoding does not cut off the record its Content-Type opened.
TEST(ScanMailFixturesTest, AttachmentAfterQuotedPrintablePartIsOneRecord) {
    CollectingSink sink;
    CHeadlessHost host;
    CScanOptions options;
    options.bMimeText = true;
    ScanInputFile(kMail + "qp-with-attachment.eml", sink, &host, options);
    int qp = 0;
    std::vector<const CFInfo*> attachment;
    for (const auto& part : sink.parts) {
        if (part->m_nEncoding == ENC_QP) ++qp;
        if (part->m_strFileName == "extra.bin") attachment.push_back(part.get());
    }
    EXPECT_EQ(qp, 1);
    ASSERT_EQ(attachment.size(), 1u);
    EXPECT_EQ(attachment[0]->m_nEncoding, ENC_BASE64);
    EXPECT_EQ(attachment[0]->m_nEnds, 1);
}

}  // namespace
