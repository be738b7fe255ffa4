#pragma once
// MIME header values: the readers of Content-Type, Content-Transfer-Encoding
// and Content-Disposition lines. They are pure functions of the line: they
// store what the line says about the message in the message context
// (CMimeInfo) and report the rest, so that the scanner only has to act on
// the open record and its own state. The MIME type table itself (type to
// file-type index) is MimeTypeToDataType in catalogue/FileTypes.
//
// Keywords are looked for before the line's first NUL byte: a value is read
// as a C string, so nothing past that byte could be read anyway.

#include <optional>
#include <string_view>

class CMimeInfo;

// The MIME headers that start a MIME body, recognised ignoring case.
enum class MimeHeader {
    None,
    MimeVersion,              // "Mime-Version:"
    ContentType,              // "Content-Type:"
    ContentDisposition,       // "Content-Disposition:"
    ContentLocation,          // "Content-Location:"
    ContentTransferEncoding,  // "Content-Transfer-Encoding:"
};
MimeHeader MimeHeaderKind(std::string_view line);

// The value of a Content-Transfer-Encoding line, found anywhere in the line
// ignoring case and tested in this order: "Base64"; "x-uue", "x-uuencode"
// or "uue"; "x-yEnc"; "7bit"; "8bit" or "binary"; "quoted-printable";
// "X-Bommanews". Other: none of them. "7bit" is tested only when sevenBit
// is set: it means something only while plain text is kept, and otherwise
// the words after it in the list are tested as if it were not there.
enum class TransferEncoding {
    Other,
    Base64,
    UUencode,
    YEnc,
    SevenBit,  // acted on only with plain-text extraction on
    EightBit,  // "8bit" and "binary": no effect
    QuotedPrintable,
    BommaNews,
};
TransferEncoding ParseTransferEncoding(std::string_view line, bool sevenBit = true);

// Quoted values may be broken over two lines. A reader whose value opened a
// quote that the line does not close reports m_bWantsNextLine; the scanner
// then (with no BinHex state) peeks the next line and calls the reader once
// more with it as nextLine, which joins it (leading white space removed) to
// the value and parses it again. Given a next line, a reader never asks
// again, whether or not the joined value closes its quote. The join skips
// the blanks (spaces and tabs) that start the next line.

struct CDispositionResult {
    bool m_bFileName = false;       // "ilename=" found: the context's file name is set
    bool m_bWantsNextLine = false;  // see above
};
// A "Content-Disposition:" line: the file name after "ilename=" (searched
// from the 21st byte on, ignoring case) goes to the context's file name
// (SetFileName).
CDispositionResult ParseContentDisposition(std::string_view line, CMimeInfo& mime,
                                           std::optional<std::string_view> nextLine = {});

// The type word that decides a Content-Type line, tested in this order:
// "multipart/" anywhere; the first "text/" when "plain" or "html" follows
// it; "image/", "audio/", "video/", "application/", "media clip/" anywhere;
// then "text/" with any other subtype.
enum class MimeTypeWord {
    None,
    Multipart,    // "multipart/"
    TextPlain,    // "text/" "plain"
    TextHtml,     // "text/" "html"
    Image,        // "image/"
    Audio,        // "audio/"
    Video,        // "video/"
    Application,  // "application/"
    MediaClip,    // "media clip/"
    Text,         // "text/" with another subtype
};

struct CContentTypeResult {
    MimeTypeWord m_nType = MimeTypeWord::None;
    // The data type guess the line gives (file-type index), -1 for none:
    // from the MIME type table (MimeTypeToDataType) for image, audio, video
    // and application types, 0 for "media clip/", 23 for text/html, 60 for
    // multipart/appledouble.
    int m_nDataType = -1;
    bool m_bAppleDouble = false;  // "multipart/" and "appledouble" after it
    // application/mac-binhex40: the context's encoding is to become BinHex
    // (16) once the scanner has opened its record for the application type.
    bool m_bBinHex = false;
    bool m_bFileName = false;   // "name=": the context's file name is set
    bool m_bPartialId = false;  // "id=": the context's partial id is set
    bool m_bNumber = false;     // "number=" and a number: the context's m_nPart is set
    bool m_bTotal = false;      // "total=" and a number: the context's m_nTotal is set
    bool m_bBoundary = false;   // "boundary=": the context's boundary is set
    // Where the charset value starts in the line, -1 when the line sets no
    // charset; the open record takes it with SetCharsetFromText.
    int m_nCharsetOffset = -1;
    bool m_bWantsNextLine = false;  // see above
    // The line ends in ";" (blanks and the line end after it aside, looked
    // for over the whole line): the next line may carry further parameters.
    bool m_bContinues = false;
};

// A line of Content-Type parameters: the "Content-Type:" line itself and,
// while parameter continuation lasts, each line after it. Searched ignoring
// case. It sets in the context: the file name ("name="), partial id
// ("id="), part number ("number="), total ("total="), the partial flag
// ("message/" "parti"), the boundary ("boundary="), the multipart flag
// ("multipart/"), the text encoding (1) for text/plain and text/html, the
// data type 23 for text/html, and the charset ("charset=", the first in the
// line, when "text/" occurs anywhere in it or the line has no type word).
// It leaves to the scanner everything that concerns the open record and the
// data type guess.
//
// A number is read as C's strtol reads it: white space, a sign, then at
// least one digit, or the parameter counts as absent (so a quoted number is
// not read); a value beyond the int range stops at its limit.
//
// joinName false: a file name whose quote the line leaves open is kept as
// the line gives it and never asks for the next line (the scanner is inside
// BinHex data then, whose next line is no parameter); an open boundary still
// does.
CContentTypeResult ParseContentTypeParameters(std::string_view line, CMimeInfo& mime,
                                              std::optional<std::string_view> nextLine = {},
                                              bool joinName = true);
