/*
 * Checks the clipboard helpers in both directions: what a paste offer in QMimeData yields (local
 * file URLs, the GNOME copied-files list, a bare file name or text), and what a copy offer holds.
 * ChooseCopyContent picks the forms from a file's type, extension and encoding. MakeCopyMimeData
 * fills QMimeData from that choice and the file bytes, and ClipboardFiles reads the result back.
 */
#include "ui/ClipboardFormats.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QUrl>
#include <string>

#include "core/Encoding.h"
#include "core/catalogue/FileTypes.h"
#include "support/TempDir.h"

namespace {

// Adjacent literals join at compile time, so QDX_FIXTURES_DIR must expand to a string literal.
const QString kPicture = QDX_FIXTURES_DIR "/clipboard/picture.jpg";

TEST(ClipboardFormatsTest, PasteReadsLocalFilesFileNameAndText) {
    QMimeData uriList;
    uriList.setUrls({QUrl::fromLocalFile("/data/a.txt"), QUrl("https://example.com/b.txt"),
                     QUrl::fromLocalFile("/data/c d.txt")});
    // The https URL is dropped; only local paths remain, and the space in the third comes back
    // unescaped.
    EXPECT_EQ(ClipboardFiles(uriList), QStringList({"/data/a.txt", "/data/c d.txt"}));
    EXPECT_TRUE(IsPasteUsable(&uriList));
    // The URLs are no text to scan.
    EXPECT_FALSE(ReadClipboardOffer(uriList).text.has_value());

    // The first line names the operation; copy and cut give the same list, with %20 decoded to a
    // space.
    for (const char* operation : {"copy", "cut"}) {
        QMimeData gnome;
        gnome.setData(kGnomeFilesMime,
                      QByteArray(operation) + "\nfile:///data/a.txt\nfile:///data/c%20d.txt\n");
        EXPECT_EQ(ClipboardFiles(gnome), QStringList({"/data/a.txt", "/data/c d.txt"}))
            << operation;
        EXPECT_TRUE(IsPasteUsable(&gnome));
    }

    QMimeData fileName;
    // Length 17 keeps the NUL: 6 folder bytes, 2 for the letter, 4 for .txt, the NUL and 4 for
    // rest. The name stops at the NUL and is read as UTF-8.
    fileName.setData(kFileNameMime, QByteArray("/data/\xc3\xa4.txt\0rest", 17));
    EXPECT_EQ(ClipboardFileName(fileName), QString::fromUtf8("/data/\xc3\xa4.txt"));
    // A bare file name gives no file list, yet it still makes a paste usable.
    EXPECT_TRUE(ClipboardFiles(fileName).isEmpty());
    EXPECT_TRUE(IsPasteUsable(&fileName));
    // A path longer than any path is refused, not cut to another one.
    QMimeData tooLong;
    // One slash and 5000 letters make 5001 bytes.
    tooLong.setData(kFileNameMime, "/" + QByteArray(5000, 'a'));
    EXPECT_FALSE(ClipboardFileName(tooLong).has_value());

    QMimeData text;
    text.setText("begin 644 a.bin");
    const CClipboardOffer offer = ReadClipboardOffer(text);
    EXPECT_TRUE(offer.files.isEmpty());
    EXPECT_FALSE(offer.fileName.has_value());
    EXPECT_EQ(offer.text, "begin 644 a.bin");

    QMimeData nothing;
    nothing.setData("application/octet-stream", "x");
    EXPECT_FALSE(IsPasteUsable(&nothing));
    EXPECT_FALSE(IsPasteUsable(nullptr));
}

// Text matches only when its non-empty lines are the copied files, as paths or as file URLs with
// LF or CRLF ends; an extra uuencode header line, or blank lines alone, do not match.
TEST(ClipboardFormatsTest, TextThatOnlyListsTheCopiedFilesIsKnown) {
    const QStringList files = {"/data/a.txt", "/data/c d.txt"};
    EXPECT_TRUE(TextListsFiles("/data/a.txt\n/data/c d.txt\n", files));
    EXPECT_TRUE(TextListsFiles("file:///data/a.txt\r\nfile:///data/c%20d.txt", files));
    EXPECT_FALSE(TextListsFiles("/data/a.txt\nbegin 644 x.bin\n", files));
    EXPECT_FALSE(TextListsFiles("\n\n", files));
}

TEST(ClipboardFormatsTest, CopyContentFollowsTypeExtensionAndEncoding) {
    // Whether TIFF decodes depends on the installed Qt image plugins, so that expectation is read
    // at run time.
    const bool tiffRead = QImageReader::supportedImageFormats().contains("tif");
    const struct {
        const char* name;
        int type;
        const char* extension;
        int encoding;
        const char* bytesMime;
        bool image;
        bool text;
    } cases[] = {
        {"jpg", TYPE_JPG, ".jpg", ENC_UU, "image/jpeg", true, false},
        {"png", TYPE_PNG, ".png", ENC_BASE64, "image/png", true, false},
        {"bmp whole", TYPE_BMP, ".bmp", ENC_UU, "image/bmp", true, false},
        {"tif", 20, ".tif", ENC_UU, "image/tiff", tiffRead, false},
        {"wav", TYPE_WAV, ".wav", ENC_BASE64, "audio/x-wav", false, false},
        {"txt", TYPE_TXT, ".txt", ENC_UU, "", false, true},
        {"htm", TYPE_HTM, ".htm", ENC_BASE64, "", false, true},
        {"unknown type named .TXT", TYPE_UNKNOWN, ".TXT", ENC_UU, "", false, true},
        {"unknown type otherwise", TYPE_UNKNOWN, ".dat", ENC_UU, "", false, false},
        {"zip", TYPE_ZIP, ".zip", ENC_BASE64, "", false, false},
        {"quoted-printable of another type", TYPE_ZIP, ".zip", ENC_QP, "", false, true},
    };
    // An empty bytesMime means no raw-bytes format is offered. Text is offered for txt, htm, an
    // unknown type ending in capital .TXT and a quoted-printable zip; the base64 zip gets neither
    // image nor text.
    for (const auto& c : cases) {
        const CCopyContent content = ChooseCopyContent(c.type, c.extension, c.encoding);
        EXPECT_EQ(content.strBytesMime, c.bytesMime) << c.name;
        EXPECT_EQ(content.bImage, c.image) << c.name;
        EXPECT_EQ(content.bText, c.text) << c.name;
    }
    // The extension runs from the last dot and is cut to four characters: .text becomes .tex,
    // .tar.gz gives .gz, and a name with no dot gives an empty string.
    EXPECT_EQ(CopyExtension("notes.text"), ".tex");
    EXPECT_EQ(CopyExtension("archive.tar.gz"), ".gz");
    EXPECT_EQ(CopyExtension("README"), "");
}

TEST(ClipboardFormatsTest, CopyDataOffersFilesAndTheContentOfASingleOne) {
    const QByteArray jpeg = QByteArray::fromStdString(ReadWholeFile(kPicture.toStdString()));
    ASSERT_FALSE(jpeg.isEmpty());
    const CCopyContent picture = ChooseCopyContent(TYPE_JPG, ".jpg", ENC_UU);

    // A single file offers its URL, the GNOME list without a trailing newline, the plain name, the
    // JPEG bytes and the decoded 16 by 16 image, but no text.
    const auto one = MakeCopyMimeData({"/work/picture.jpg"}, picture, jpeg);
    EXPECT_EQ(one->urls(), QList<QUrl>{QUrl::fromLocalFile("/work/picture.jpg")});
    EXPECT_EQ(one->data(kGnomeFilesMime), "copy\nfile:///work/picture.jpg");
    EXPECT_EQ(one->data(kFileNameMime), "/work/picture.jpg");
    EXPECT_EQ(one->data("image/jpeg"), jpeg);
    ASSERT_TRUE(one->hasImage());
    EXPECT_EQ(qvariant_cast<QImage>(one->imageData()).size(), QSize(16, 16));
    EXPECT_FALSE(one->hasFormat("text/plain"));

    const auto text = MakeCopyMimeData({"/work/notes.txt"}, ChooseCopyContent(TYPE_TXT, ".txt", 0),
                                       "caf\xc3\xa9\n");
    EXPECT_EQ(text->text(), QString::fromUtf8("caf\xc3\xa9\n"));
    // These bytes are not valid UTF-8, yet the text equals the UTF-8 case above.
    const auto latin1 =
        MakeCopyMimeData({"/work/notes.txt"}, ChooseCopyContent(TYPE_TXT, ".txt", 0), "caf\xe9\n");
    EXPECT_EQ(latin1->text(), QString::fromUtf8("caf\xc3\xa9\n"));

    const QStringList three = {"/work/a.jpg", "/work/b.bin", "/work/c.txt"};
    // Three files keep only the lists; the name, image and text are left out even though content
    // and bytes are given.
    const auto many = MakeCopyMimeData(three, picture, jpeg);
    EXPECT_EQ(many->urls().size(), 3);
    EXPECT_EQ(ClipboardFiles(*many), three);
    EXPECT_FALSE(many->hasFormat(kFileNameMime));
    EXPECT_FALSE(many->hasImage());
    EXPECT_FALSE(many->hasFormat("image/jpeg"));
    EXPECT_FALSE(many->hasFormat("text/plain"));
}

}  // namespace
