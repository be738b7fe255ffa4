// The section handlers on the small inputs that decide their rules: begin
// line names, wrapped names, the begin check, "end" inside Base64, yEnc part
// counts from sizes, and headerless runs of UU lines. Line numbers in the
// table count from 1 in each text.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Encoding.h"
#include "core/HeadlessHost.h"
#include "core/catalogue/FInfo.h"
#include "core/catalogue/PartSink.h"
#include "core/decode/DecodeTestSupport.h"
#include "core/scan/Scanner.h"
#include "support/CollectingSink.h"
#include "support/TempDir.h"

namespace {

// n full UU lines ("M" and 60 characters) of distinct data, then a closing
// "`" line when closed.
std::string UULines(int n, uint32_t seed, bool closed = false) {
    std::string text;
    for (int i = 0; i < n; ++i) text += EncodeUULine(RandomBytes(45, seed + i)) + "\n";
    if (closed) text += "`\n";
    return text;
}

// Base64 of 57 random bytes a line (76 characters), with "/" and lower case.
std::string Base64Lines(int n, uint32_t seed) {
    std::string text;
    for (int i = 0; i < n; ++i) text += EncodeBase64(RandomBytes(57, seed + i)) + "\n";
    return text;
}

struct EdgeCase {
    const char* label;
    std::string text;
    size_t records;    // records filed
    int nEncoding;     // of the first record
    const char* name;  // of the first record
    int nPart;
    int nTotal;
    int nStartLine;
    int nEndLine;
    bool mimeTextAfter;  // "MimeText" after the scan (on before it)
};

std::vector<EdgeCase> Cases() {
    const std::string data = UULines(3, 40, true) + "end\n";
    return {
        // A text line first: a begin line at offset 0 is a case of its own.
        {"a first word without a short extension keeps the rest of the line",
         "Text.\nbegin 644 my holiday photos.zip\n" + data, 1, ENC_UU, "my holiday photos.zip", -1,
         -1, 2, 7, true},
        {"an eight-plus-three name is one word",
         "Text.\nbegin 644 PICTURE1.JPG trailing words\n" + data, 1, ENC_UU, "PICTURE1.JPG", -1, -1,
         2, 7, true},
        {"a short begin line takes its name from the next line",
         "Text.\nbegin 644 \nname.zip\n" + data, 1, ENC_UU, "name.zip", -1, -1, 2, 8, true},
        {"a long begin line is joined with its wrapped rest",
         "Text.\nbegin 644 holiday pictures from the summer of nineteen ninety\nnine.zip\n" + data,
         1, ENC_UU, "holiday pictures from the summer of nineteen ninetynine.zip", -1, -1, 2, 8,
         true},
        // A begin line at offset 0 is a start like any other: the record
        // starts there, not at its first data line.
        {"a begin line at offset 0 is the record's start", "begin 644 x.bin\n" + data, 1, ENC_UU,
         "x.bin", -1, -1, 1, 6, true},
        {"the part number of a counted subject goes to the begin line's record",
         "Subject: x.bin (2/4)\n\nbegin 644 x.bin\n" + data, 1, ENC_UU, "x.bin", 2, 4, 3, 8, true},
        {"a full line starting with h after the begin line makes it XX",
         "Text.\nbegin 644 x.bin\nh" + std::string(60, '+') + "\nh" + std::string(60, '-') +
             "\n+\nend\n",
         1, ENC_XX, "x.bin", -1, -1, 2, 6, true},
        {"a Base64 line after the begin line makes it Base64 and switches MimeText off",
         "Text.\nbegin 644 x.bin\n" + Base64Lines(8, 50) + "QQ==\n\ntext\n", 1, ENC_BASE64, "x.bin",
         -1, -1, 2, 11, false},
        {"end inside a Base64 record is ignored",
         "Text.\nbegin 644 x.bin\n" + Base64Lines(8, 60) + "end\n" + Base64Lines(2, 70) + "QQ==\n",
         1, ENC_BASE64, "x.bin", -1, -1, 2, 14, false},
        {"yEnc part 3 of 5 declared",
         "=ybegin part=3 total=5 line=128 size=500 name=f.bin\n=ypart begin=201 end=300\n"
         "abcdefghijklmnopqrstuvwxyz\n=yend size=100 part=3 pcrc32=00000001\n",
         1, ENC_YENC, "f.bin", 3, 5, 1, 4, true},
        {"yEnc part 3 without a total counts five parts from the sizes",
         "=ybegin part=3 line=128 size=500 name=f.bin\n=ypart begin=201 end=300\n"
         "abcdefghijklmnopqrstuvwxyz\n=yend size=100 part=3 pcrc32=00000001\n",
         1, ENC_YENC, "f.bin", 3, 5, 1, 4, true},
        {"the last yEnc part without a total, its trailer without a part, has no total",
         "=ybegin part=5 line=128 size=500 name=f.bin\n=ypart begin=401 end=500\n"
         "abcdefghijklmnopqrstuvwxyz\n=yend size=100 pcrc32=00000001\n",
         1, ENC_YENC, "f.bin", 5, -1, 1, 4, true},
        {"yEnc without part is one part of one",
         "=ybegin line=128 size=26 name=(null)\nabcdefghijklmnopqrstuvwxyz\n=yend size=26\n", 1,
         ENC_YENC, "", 1, 1, 1, 3, true},
        {"two full UU lines without a begin line open a record at the first",
         "Some text first.\n\n" + UULines(4, 80) + "\nmore text\n", 1, ENC_UU, "", -1, -1, 3, 0,
         true},
        {"a single full UU line opens nothing",
         "Some text first.\n\n" + UULines(1, 90) + "\ntext\n", 0, 0, "", 0, 0, 0, 0, true},
    };
}

TEST(ScannerSectionEdgeTest, SmallInputsGiveTheRecordsTheRulesSay) {
    TempDir dir;
    for (const EdgeCase& c : Cases()) {
        SCOPED_TRACE(c.label);
        const std::string path = dir.Write("edge.txt", c.text);
        CollectingSink sink;
        CHeadlessHost host;
        CScanOptions options;
        options.bMimeText = true;
        ScanInputFile(path, sink, &host, options);
        EXPECT_EQ(options.bMimeText, c.mimeTextAfter);
        ASSERT_EQ(sink.parts.size(), c.records);
        if (c.records == 0) continue;
        const CFInfo& p = *sink.parts[0];
        EXPECT_EQ(p.m_nEncoding, c.nEncoding);
        EXPECT_EQ(p.m_strFileName, c.name);
        EXPECT_EQ(p.m_nPart, c.nPart);
        EXPECT_EQ(p.m_nTotal, c.nTotal);
        EXPECT_EQ(p.m_nStartLine, c.nStartLine);
        if (c.nEndLine > 0) {
            EXPECT_EQ(p.m_nEndLine, c.nEndLine);
        }
    }
}

}  // namespace
