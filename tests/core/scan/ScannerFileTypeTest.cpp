// The file type that a scan finds for real files of common types, carried as
// UU, as Base64 without MIME headers, as yEnc and as a MIME attachment under
// names without an extension: the decoded first bytes of the first data line
// tell it (in the MIME message they win over its Content-Type).
// The inputs and files are made by make-real.sh in fixtures/filetypes.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Encoding.h"
#include "core/HeadlessHost.h"
#include "core/catalogue/FInfo.h"
#include "core/catalogue/FileTypes.h"
#include "core/catalogue/PartSink.h"
#include "core/scan/Scanner.h"
#include "support/CollectingSink.h"
#include "support/TempDir.h"

namespace {

const std::string kFixtures = QDX_FIXTURES_DIR "/filetypes/";

struct RealFile {
    const char* file;    // the file; its articles are file + ".articles"
    const char* bare;    // the name it travels under
    int nType;           // the type the signature table proves
    const char* fitted;  // the output name with the type's extension, when typed
};

const RealFile kFiles[] = {
    {"sample.jpg", "samplejpg", TYPE_JPG, "samplejpg.jpg"},      // ImageMagick, JFIF
    {"sample.gif", "samplegif", TYPE_GIF, "samplegif.gif"},      // ImageMagick, GIF89a
    {"sample.png", "samplepng", TYPE_PNG, "samplepng.png"},      // ImageMagick
    {"sample.zip", "samplezip", TYPE_ZIP, "samplezip.zip"},      // Info-ZIP
    {"sample.mp3", "samplemp3", 46, "samplemp3.mp3"},            // LAME, first frame
    {"sample-id3.mp3", "sampleid3mp3", 46, "sampleid3mp3.mp3"},  // LAME, ID3v2.3 tag
    {"sample-cr.pdf", "samplecrpdf", 44, "samplecrpdf.pdf"},     // "%PDF-1.3" and CR
    // The PDF signature wants a carriage return after "%PDF-1.x": the line
    // feed that Ghostscript writes there proves no type.
    {"sample.pdf", "samplepdf", TYPE_UNKNOWN, "samplepdf"},
    // The 7z signature is that of format version 0.2; 7-Zip now writes 0.4.
    {"sample.7z", "sample7z", TYPE_UNKNOWN, "sample7z"},
};

TEST(ScannerFileTypeTest, RealFilesAreTypedFromTheirFirstDataLine) {
    for (const RealFile& f : kFiles) {
        SCOPED_TRACE(f.file);
        const std::string original = ReadWholeFile(kFixtures + f.file);
        ASSERT_GE(original.size(), 25u);
        // The table agrees with the file's own first bytes.
        EXPECT_EQ(MatchSignature(reinterpret_cast<const uint8_t*>(original.data()),
                                 static_cast<int>(original.size())),
                  f.nType);

        const std::string path = kFixtures + f.file + ".articles";
        CollectingSink sink;
        CHeadlessHost host;
        CScanOptions options;
        ASSERT_EQ(ScanInputFile(path, sink, &host, options), 4);
        const int encodings[] = {ENC_UU, ENC_BASE64, ENC_YENC, ENC_BASE64};
        for (size_t i = 0; i < 4; ++i) {
            const CFInfo& p = *sink.parts[i];
            const bool mime = i == 3;
            SCOPED_TRACE(std::string(EncodingShortName(encodings[i])) + (mime ? " in MIME" : ""));
            EXPECT_EQ(p.m_nEncoding, encodings[i]);
            // mpack says "application/octet-stream" for what it does not
            // know; that type stays when the data proves none.
            EXPECT_EQ(p.m_nDataType, mime && f.nType == TYPE_UNKNOWN ? TYPE_OCT : f.nType);
            // Base64 without headers carries no name at all.
            EXPECT_EQ(p.m_strFileName, i == 1 ? "" : f.bare);
            if (i != 1 && f.nType != TYPE_UNKNOWN) {
                EXPECT_EQ(AddExtension(p.m_strFileName, p.m_nDataType), f.fitted);
            }
        }
    }
}

}  // namespace
