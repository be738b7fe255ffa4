/*
 * Checks the MIME header readers, one line per call. MimeHeaderKind picks a header by its name,
 * and ParseTransferEncoding maps the encoding word to a TransferEncoding. ParseContentDisposition
 * and ParseContentTypeParameters fill a CMimeInfo and return a struct of flags. The two parameter
 * readers are called line after line on the same CMimeInfo, so the multipart flag, the boundary
 * and the partial counters carry over from a header line to its continuation lines. When a quoted
 * value is still open at the line end, the result asks for the next line, and the caller passes
 * that line as the third argument in a second call with the same first line.
 */
#include "core/scan/MimeTypes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/scan/MimeInfo.h"
#include "core/scan/NameCharset.h"

namespace {

using namespace std::string_literals;

// Header names match in any case, but only when followed by a colon. A name without one, a header
// name that is not listed, or an empty line gives MimeHeader::None.
TEST(MimeTypesTest, HeaderKinds) {
    EXPECT_EQ(MimeHeaderKind("Mime-Version: 1.0\n"), MimeHeader::MimeVersion);
    EXPECT_EQ(MimeHeaderKind("MIME-Version: 1.0\n"), MimeHeader::MimeVersion);
    EXPECT_EQ(MimeHeaderKind("content-type: text/plain\n"), MimeHeader::ContentType);
    EXPECT_EQ(MimeHeaderKind("Content-Disposition: inline\n"), MimeHeader::ContentDisposition);
    EXPECT_EQ(MimeHeaderKind("Content-Location: http://example.org/a\n"),
              MimeHeader::ContentLocation);
    EXPECT_EQ(MimeHeaderKind("CONTENT-TRANSFER-ENCODING: base64\n"),
              MimeHeader::ContentTransferEncoding);
    EXPECT_EQ(MimeHeaderKind("Content-Description: x\n"), MimeHeader::None);
    EXPECT_EQ(MimeHeaderKind("Content-Type\n"), MimeHeader::None);
    EXPECT_EQ(MimeHeaderKind(""), MimeHeader::None);
}

// One header line and the value ParseTransferEncoding must return for it.
struct EncodingRow {
    const char* line;
    TransferEncoding encoding;
};

// Encoding words match in any case. x-uue, uue and x-uuencode share one value, as do 8bit and
// binary. An unknown or empty word gives Other.
const EncodingRow kEncodingRows[] = {
    {"Content-Transfer-Encoding: base64\n", TransferEncoding::Base64},
    {"Content-Transfer-Encoding: BASE64\n", TransferEncoding::Base64},
    {"Content-Transfer-Encoding: x-uuencode\n", TransferEncoding::UUencode},
    {"Content-Transfer-Encoding: x-uue\n", TransferEncoding::UUencode},
    {"Content-Transfer-Encoding: uue\n", TransferEncoding::UUencode},
    {"Content-Transfer-Encoding: x-yenc\n", TransferEncoding::YEnc},
    {"Content-Transfer-Encoding: 7bit\n", TransferEncoding::SevenBit},
    {"Content-Transfer-Encoding: 8bit\n", TransferEncoding::EightBit},
    {"Content-Transfer-Encoding: binary\n", TransferEncoding::EightBit},
    {"Content-Transfer-Encoding: Quoted-Printable\n", TransferEncoding::QuotedPrintable},
    {"Content-Transfer-Encoding: x-bommanews\n", TransferEncoding::BommaNews},
    {"Content-Transfer-Encoding: x-unknown\n", TransferEncoding::Other},
    {"Content-Transfer-Encoding:\n", TransferEncoding::Other},
};

TEST(MimeTypesTest, TransferEncodings) {
    for (const EncodingRow& row : kEncodingRows)
        EXPECT_EQ(ParseTransferEncoding(row.line), row.encoding) << row.line;
}

// Only the last component of a quoted Windows path is kept, so the drive and the directories
// before the last backslash are dropped.
TEST(MimeTypesTest, DispositionFileName) {
    CMimeInfo mime;
    CDispositionResult r = ParseContentDisposition(
        "Content-Disposition: attachment; filename=\"C:\\Temp\\report.pdf\"\n", mime);
    EXPECT_TRUE(r.m_bFileName);
    EXPECT_FALSE(r.m_bWantsNextLine);
    EXPECT_EQ(mime.m_strFileName, "report.pdf");

    // An unquoted name ends at the ';', and the parameter name matches in any case.
    r = ParseContentDisposition("Content-Disposition: inline; Filename=photo.jpg; size=3\n", mime);
    EXPECT_TRUE(r.m_bFileName);
    EXPECT_EQ(mime.m_strFileName, "photo.jpg");

    // The search starts after the header name and ignores case.
    r = ParseContentDisposition("Content-Disposition: inline; FILENAME=x.jpg\n", mime);
    EXPECT_TRUE(r.m_bFileName);
    EXPECT_EQ(mime.m_strFileName, "x.jpg");
    // Cleared first, so the empty name checked below cannot be left over from the earlier calls.
    mime.m_strFileName.clear();
    r = ParseContentDisposition("Content-Disposition: inline\n", mime);
    EXPECT_FALSE(r.m_bFileName);
    r = ParseContentDisposition("Content-Disposition:", mime);
    EXPECT_FALSE(r.m_bFileName);
    EXPECT_EQ(mime.m_strFileName, "");
}

// With an open quote, the first call stores the rest of the line and sets m_bWantsNextLine. The
// second call repeats the same first line and adds the next one.
TEST(MimeTypesTest, UnclosedQuoteJoinsTheNextLine) {
    CMimeInfo mime;
    const std::string line = "Content-Disposition: attachment; filename=\"holiday in\n";
    CDispositionResult r = ParseContentDisposition(line, mime);
    EXPECT_TRUE(r.m_bWantsNextLine);
    EXPECT_EQ(mime.m_strFileName, "holiday in");  // the rest of the line
    // The tab and blank at the start of the next line are skipped, and the text up to the closing
    // quote is appended with no separator.
    r = ParseContentDisposition(line, mime, std::string_view("\t Rome.zip\"\n"));
    EXPECT_FALSE(r.m_bWantsNextLine);
    EXPECT_EQ(mime.m_strFileName, "holiday inRome.zip");
    // A next line that does not close it either: taken as it is, no new request.
    r = ParseContentDisposition(line, mime, std::string_view("  still open\n"));
    EXPECT_FALSE(r.m_bWantsNextLine);
    EXPECT_EQ(mime.m_strFileName, "holiday instill open");
}

// Encoded words in a name are decoded with their own charset into UTF-8. A name carrying a Windows
// path is cut to its last component, as in the disposition reader.
TEST(MimeTypesTest, NamesBecomeUtf8) {
    CMimeInfo mime;
    ParseContentTypeParameters("\tname=\"=?iso-8859-1?Q?r=E9sum=E9.pdf?=\"\n", mime);
    EXPECT_EQ(mime.m_strFileName, "r\xc3\xa9sum\xc3\xa9.pdf");
    ParseContentTypeParameters("\tname=\"=?koi8-r?B?8NLJ18XULnppcA==?=\"\n", mime);
    EXPECT_EQ(mime.m_strFileName, "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82.zip");
    // Without a charset: UTF-8 stays, other bytes are Windows-1252.
    ParseContentTypeParameters("\tname=\"d:\\x\\na\xc3\xafve.txt\"\n", mime);
    EXPECT_EQ(mime.m_strFileName, "na\xc3\xafve.txt");
    ParseContentTypeParameters("\tname=\"na\xefve \x80.txt\"\n", mime);
    EXPECT_EQ(mime.m_strFileName, "na\xc3\xafve \xe2\x82\xac.txt");
}

// The expected result for one line: the type word, the data type number, and whether a ';'
// followed only by blanks ends the line, which promises more parameters.
struct ContentTypeRow {
    const char* line;
    MimeTypeWord type;
    int dataType;
    bool continues;
};

// "media clip" with a blank is a type word of its own. message/rfc822 and a bare parameter line
// give None.
const ContentTypeRow kContentTypeRows[] = {
    {"Content-Type: application/octet-stream; name=\"file.zip\"\n", MimeTypeWord::Application, 31,
     false},
    {"Content-Type: application/pdf;\n", MimeTypeWord::Application, 32, true},
    {"Content-Type: multipart/mixed;\n", MimeTypeWord::Multipart, -1, true},
    {"Content-Type: multipart/appledouble; boundary=x\n", MimeTypeWord::Multipart, 60, false},
    {"Content-Type: text/plain; charset=us-ascii\n", MimeTypeWord::TextPlain, -1, false},
    {"Content-Type: text/html ; \n", MimeTypeWord::TextHtml, 23, true},
    {"Content-Type: text/enriched\n", MimeTypeWord::Text, -1, false},
    {"Content-Type: image/JPEG; name=a.jpg\n", MimeTypeWord::Image, 1, false},
    {"Content-Type: image/png\n", MimeTypeWord::Image, 0, false},
    {"Content-Type: audio/x-wav\n", MimeTypeWord::Audio, 4, false},
    {"Content-Type: video/x-msvideo\n", MimeTypeWord::Video, 5, false},
    {"Content-Type: media clip/x\n", MimeTypeWord::MediaClip, 0, false},
    {"Content-Type: application/mac-binhex40\n", MimeTypeWord::Application, -1, false},
    {"Content-Type: message/rfc822\n", MimeTypeWord::None, -1, false},
    {"\tboundary=\"----=_Part_1\"\n", MimeTypeWord::None, -1, false},
};

// Each row gets a fresh CMimeInfo, so m_bMultipart shows only what that line set. It must be true
// exactly when the line's type word is Multipart.
TEST(MimeTypesTest, ContentTypeWords) {
    for (const ContentTypeRow& row : kContentTypeRows) {
        CMimeInfo mime;
        const CContentTypeResult r = ParseContentTypeParameters(row.line, mime);
        EXPECT_EQ(r.m_nType, row.type) << row.line;
        EXPECT_EQ(r.m_nDataType, row.dataType) << row.line;
        EXPECT_EQ(r.m_bContinues, row.continues) << row.line;
        EXPECT_EQ(mime.m_bMultipart, row.type == MimeTypeWord::Multipart) << row.line;
    }
}

// The boundary arrives on the continuation line, and the CMimeInfo from the header line still
// holds m_bMultipart.
TEST(MimeTypesTest, MultipartWithBoundaryOnTheNextLine) {
    CMimeInfo mime;
    CContentTypeResult r = ParseContentTypeParameters("Content-Type: multipart/mixed;\n", mime);
    EXPECT_TRUE(r.m_bContinues);
    EXPECT_FALSE(r.m_bBoundary);
    r = ParseContentTypeParameters("\tboundary=\"----=_NextPart_000_0001\"\n", mime);
    EXPECT_TRUE(r.m_bBoundary);
    EXPECT_FALSE(r.m_bContinues);
    EXPECT_EQ(mime.m_strBoundary, "----=_NextPart_000_0001");
    EXPECT_TRUE(mime.m_bMultipart);
    // IsBoundaryLine accepts "--" plus the stored boundary, here followed by the closing "--".
    EXPECT_TRUE(mime.IsBoundaryLine("------=_NextPart_000_0001--\n"));
}

// message/partial sets m_bPartial. The quoted id and the number and total fill the partial fields,
// and each one sets its own result flag.
TEST(MimeTypesTest, MessagePartialParameters) {
    CMimeInfo mime;
    CContentTypeResult r = ParseContentTypeParameters(
        "Content-Type: message/partial; id=\"ABC.123@host.example\"; number=2; total=3\n", mime);
    EXPECT_TRUE(mime.m_bPartial);
    EXPECT_TRUE(r.m_bPartialId);
    EXPECT_TRUE(r.m_bNumber);
    EXPECT_TRUE(r.m_bTotal);
    EXPECT_EQ(mime.m_strPartialId, "ABC.123@host.example");
    EXPECT_EQ(mime.m_nPart, 2);
    EXPECT_EQ(mime.m_nTotal, 3);
    // Parameters on lines of their own, any case, blanks and a sign before
    // the digits; a quoted number is not read and leaves the counter as it was.
    CMimeInfo other;
    ParseContentTypeParameters("Content-Type: Message/Partial;\n", other);
    EXPECT_TRUE(other.m_bPartial);
    // Same CMimeInfo as the header line: a blank after '=' and a '+' sign are both accepted.
    r = ParseContentTypeParameters("\tNUMBER= 4; Total=+12;\n", other);
    EXPECT_TRUE(r.m_bNumber);
    EXPECT_EQ(other.m_nPart, 4);
    EXPECT_EQ(other.m_nTotal, 12);
    r = ParseContentTypeParameters("\tnumber=\"5\"; total=x\n", other);
    EXPECT_FALSE(r.m_bNumber);
    EXPECT_FALSE(r.m_bTotal);
    EXPECT_EQ(other.m_nPart, 4);
    EXPECT_EQ(other.m_nTotal, 12);
    // Numbers out of int range saturate. The limit is written as -2147483647 - 1 because the
    // literal 2147483648 does not fit in an int.
    ParseContentTypeParameters("\tnumber=-99999999999\n", other);
    EXPECT_EQ(other.m_nPart, -2147483647 - 1);
    ParseContentTypeParameters("\tnumber=99999999999999999999\n", other);
    EXPECT_EQ(other.m_nPart, 2147483647);
    // A message type other than partial leaves m_bPartial false.
    CMimeInfo plain;
    ParseContentTypeParameters("Content-Type: message/rfc822\n", plain);
    EXPECT_FALSE(plain.m_bPartial);
}

// After text/ the charset is stored without quotes. m_nCharsetOffset points at the value in the
// line, here at its opening quote, as the 12-byte substring shows.
TEST(MimeTypesTest, CharsetAfterTextTypeOrAlone) {
    CMimeInfo mime;
    std::string line = "Content-Type: text/plain; charset=\"iso-8859-1\"\n";
    CContentTypeResult r = ParseContentTypeParameters(line, mime);
    EXPECT_EQ(mime.m_nEncoding, 1);
    EXPECT_EQ(mime.m_strCharset, "iso-8859-1");
    ASSERT_GE(r.m_nCharsetOffset, 0);
    EXPECT_EQ(line.substr(static_cast<size_t>(r.m_nCharsetOffset), 12), "\"iso-8859-1\"");

    CMimeInfo html;
    r = ParseContentTypeParameters("Content-Type: text/html; charset=UTF-8\n", html);
    EXPECT_EQ(html.m_strCharset, "UTF-8");
    EXPECT_EQ(html.m_nDataType, 23);
    EXPECT_EQ(html.m_nEncoding, 1);

    CMimeInfo alone;
    // A continuation line holding only charset= is read too. The offset 9 is the tab (1 byte) plus
    // "charset=" (8 bytes).
    r = ParseContentTypeParameters("\tcharset=koi8-r\n", alone);
    EXPECT_EQ(alone.m_strCharset, "koi8-r");
    EXPECT_EQ(r.m_nCharsetOffset, 9);

    // With another type word the charset is not read.
    CMimeInfo app;
    // Without a text type word, the charset is not stored and the offset is -1.
    r = ParseContentTypeParameters("Content-Type: application/pdf; charset=x\n", app);
    EXPECT_EQ(app.m_strCharset, "");
    EXPECT_EQ(r.m_nCharsetOffset, -1);
}

// For mac-binhex40 only the m_bBinHex flag is set: there is no data type, m_nEncoding stays 0, and
// the name is still read.
TEST(MimeTypesTest, BinHexLeavesTheEncodingToTheScanner) {
    CMimeInfo mime;
    const CContentTypeResult r = ParseContentTypeParameters(
        "Content-Type: application/mac-binhex40; name=\"a.hqx\"\n", mime);
    EXPECT_TRUE(r.m_bBinHex);
    EXPECT_EQ(r.m_nDataType, -1);
    EXPECT_EQ(mime.m_nEncoding, 0);
    EXPECT_EQ(mime.m_strFileName, "a.hqx");
}

// A 1000-byte boundary is kept whole and is still recognised on a closing boundary line.
TEST(MimeTypesTest, LongAndBrokenBoundaries) {
    CMimeInfo mime;
    const std::string boundary(1000, 'b');
    CContentTypeResult r = ParseContentTypeParameters("\tboundary=\"" + boundary + "\"\n", mime);
    EXPECT_EQ(mime.m_strBoundary, boundary);
    EXPECT_TRUE(mime.IsBoundaryLine(("--" + boundary + "--\n").c_str()));

    // Without its closing quote the boundary asks for the next line. In the joined call, that
    // line's leading blanks are dropped and the two halves are concatenated.
    const std::string open = "\tboundary=\"" + boundary + "\n";
    r = ParseContentTypeParameters(open, mime);
    EXPECT_TRUE(r.m_bWantsNextLine);
    r = ParseContentTypeParameters(open, mime, std::string_view("   " + boundary + "\"\n"));
    EXPECT_FALSE(r.m_bWantsNextLine);
    EXPECT_EQ(mime.m_strBoundary, boundary + boundary);
}

// First, 20000 continuation lines on one CMimeInfo check that each call stands on its own. Then
// 3000 lines mixing parameter fragments and raw bytes check the result invariants.
TEST(MimeTypesTest, EndlessContinuationAndRandomLines) {
    CMimeInfo mime;
    // Every line ends in ";": each is read on its own, nothing accumulates.
    for (int i = 0; i < 20000; ++i) {
        const CContentTypeResult r =
            ParseContentTypeParameters("\tx-param" + std::to_string(i) + "=\"v;\n", mime);
        EXPECT_TRUE(r.m_bContinues);
    }
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> byte(0, 255);
    const std::string words[] = {
        "name=",        "id=",        "number=",    "total=", "boundary=",     "\"",
        "text/",        "multipart/", "charset=",   ";",      "message/parti", "image/",
        "application/", "ilename=",   "=?utf-8?Q?", "?="};
    std::uniform_int_distribution<size_t> pick(0, std::size(words) - 1);
    for (int round = 0; round < 3000; ++round) {
        std::string line = round % 2 ? "Content-Disposition: " : "";
        for (int i = 0; i < round % 25; ++i) {
            if (byte(rng) < 100)
                line += words[pick(rng)];
            else
                line += static_cast<char>(byte(rng));
        }
        CMimeInfo m;
        // The line is passed as its own next line, so the reader has its continuation already and
        // must not ask for another.
        const CContentTypeResult r = ParseContentTypeParameters(line, m, std::string_view(line));
        EXPECT_FALSE(r.m_bWantsNextLine);
        // The offset is -1 when no charset was read; otherwise it must index into the line.
        if (r.m_nCharsetOffset >= 0) {
            EXPECT_LE(static_cast<size_t>(r.m_nCharsetOffset), line.size());
        }
        const CDispositionResult d = ParseContentDisposition(line, m);
        // Whatever bytes come in, the stored name must be valid UTF-8.
        EXPECT_TRUE(IsValidUtf8(m.m_strFileName)) << line;
        // A request for the next line may only come together with a found file name.
        if (!d.m_bFileName) {
            EXPECT_FALSE(d.m_bWantsNextLine);
        }
    }
}

}  // namespace

// The readers take a line as the scanner has always read it: type words in
// their order of precedence, the charset wherever "text/" occurs, keywords
// only before a NUL byte, the continuation ";" over the whole line.
struct ScannerReadingRow {
    std::string line;
    MimeTypeWord type;
    // The values expected in CMimeInfo after the call; an empty string means nothing is stored.
    const char* charset;
    const char* fileName;
    bool continues;
};

// The rows with NUL bytes use the s suffix, so the std::string keeps the bytes after the NUL,
// which a const char* would cut off.
const ScannerReadingRow kScannerReadingRows[] = {
    // A "text/" subtype other than plain or html lets a later type word decide.
    {"Content-Type: text/enriched; x=image/gif; charset=koi8-r\n", MimeTypeWord::Image, "koi8-r",
     "", false},
    {"Content-Type: multipart/related; type=\"text/html\"; charset=utf-8\n",
     MimeTypeWord::Multipart, "utf-8", "", false},
    {"Content-Type: text/x-vcard; charset=latin1\n", MimeTypeWord::Text, "latin1", "", false},
    // The charset may come before the type word.
    {"\tcharset=cp1251; type=text/plain\n", MimeTypeWord::TextPlain, "cp1251", "", false},
    {"Content-Type: video/mpeg; charset=x\n", MimeTypeWord::Video, "", "", false},
    {"Content-Type: image/gif;\0 name=hidden.gif;\n"s, MimeTypeWord::Image, "", "", true},
    {"\tname=a.gif\0 charset=x; z\n"s, MimeTypeWord::None, "", "a.gif", false},
    // A line end of its own is no blank: a form feed after the ";" ends the
    // parameters.
    {"Content-Type: image/gif;\f\n", MimeTypeWord::Image, "", "", false},
};

// AppleDouble given as a type= parameter also sets m_bAppleDouble and data type 60, the same data
// type the multipart/appledouble row expects.
TEST(MimeTypesTest, LinesReadAsTheScannerReadsThem) {
    for (const ScannerReadingRow& row : kScannerReadingRows) {
        CMimeInfo mime;
        const CContentTypeResult r = ParseContentTypeParameters(row.line, mime);
        EXPECT_EQ(r.m_nType, row.type) << row.line;
        EXPECT_EQ(mime.m_strCharset, row.charset) << row.line;
        EXPECT_EQ(mime.m_strFileName, row.fileName) << row.line;
        EXPECT_EQ(r.m_bContinues, row.continues) << row.line;
    }
    CMimeInfo mime;
    const CContentTypeResult apple =
        ParseContentTypeParameters("Content-Type: multipart/x; type=AppleDouble\n", mime);
    EXPECT_TRUE(apple.m_bAppleDouble);
    EXPECT_EQ(apple.m_nDataType, 60);
}

// Passing false as the second argument ignores the 7bit word. The reader then takes a later
// encoding word on the line, or gives Other if there is none. A NUL byte before the word hides it.
TEST(MimeTypesTest, SevenBitCountsOnlyWhenAskedFor) {
    const std::string line = "Content-Transfer-Encoding: 7bit; was quoted-printable\n";
    EXPECT_EQ(ParseTransferEncoding(line), TransferEncoding::SevenBit);
    EXPECT_EQ(ParseTransferEncoding(line, false), TransferEncoding::QuotedPrintable);
    EXPECT_EQ(ParseTransferEncoding("Content-Transfer-Encoding: 7bit\n", false),
              TransferEncoding::Other);
    EXPECT_EQ(ParseTransferEncoding("Content-Transfer-Encoding: \0base64\n"s),
              TransferEncoding::Other);
}

// Passing false as the fourth argument stops an open quoted name from asking for the next line,
// and a next line passed in is not appended. A boundary is still joined either way.
TEST(MimeTypesTest, OpenNameInsideBinHexIsNotJoined) {
    CMimeInfo mime;
    const std::string line = "\tname=\"long file\n";
    CContentTypeResult r = ParseContentTypeParameters(line, mime, {}, false);
    EXPECT_FALSE(r.m_bWantsNextLine);
    EXPECT_EQ(mime.m_strFileName, "long file");
    r = ParseContentTypeParameters(line, mime, std::string_view("name.bin\"\n"), false);
    EXPECT_EQ(mime.m_strFileName, "long file");
    // A boundary is still joined.
    r = ParseContentTypeParameters("\tboundary=\"abc\n", mime, {}, false);
    EXPECT_TRUE(r.m_bWantsNextLine);
    r = ParseContentTypeParameters("\tboundary=\"abc\n", mime, std::string_view("\tdef\"\n"),
                                   false);
    EXPECT_EQ(mime.m_strBoundary, "abcdef");
    // Only blanks are skipped at the start of the next line.
    r = ParseContentTypeParameters(line, mime, std::string_view("\vx\"\n"));
    EXPECT_EQ(mime.m_strFileName, "long file\vx");
}
