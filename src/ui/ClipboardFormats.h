#pragma once
// What the clipboard carries for this program, both ways. Paste reads the
// files of a file manager's copy ("text/uri-list", or GNOME's
// "x-special/gnome-copied-files"), the single path of the "FileName" format
// and plain text. Copy offers its decoded files the same two ways, a single
// file also as "FileName", and for a single file of a suitable type its
// content: a picture as image data and as its own bytes, a wave file as
// audio, a text as text.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <string_view>

class QMimeData;

// The MIME name of the "FileName" format: one path in UTF-8.
inline constexpr char kFileNameMime[] = "application/x-qdxwin-filename";
inline constexpr char kUriListMime[] = "text/uri-list";
inline constexpr char kGnomeFilesMime[] = "x-special/gnome-copied-files";

// Everything Paste takes, read at once: processing files runs the message
// loop, during which the clipboard may change.
struct CClipboardOffer {
    QStringList files;                // local files of the file list
    std::optional<QString> fileName;  // the "FileName" path
    std::optional<QString> text;      // plain text (not the URLs of the file list)
};

// The local files of "text/uri-list", else of "x-special/gnome-copied-files"
// (its first line says "copy" or "cut"; both are only read here). URLs of
// other schemes are left out.
QStringList ClipboardFiles(const QMimeData& data);
// The "FileName" path up to its first zero byte; none when the format is
// missing, empty or longer than a path can be (a cut path could name
// another file).
std::optional<QString> ClipboardFileName(const QMimeData& data);
CClipboardOffer ReadClipboardOffer(const QMimeData& data);
// Whether Paste finds anything to take: text, files or a "FileName" path.
bool IsPasteUsable(const QMimeData* data);
// Whether every line of the text is one of the files, as a path or a URL:
// file managers put the list of copied files also as text, which is no
// article to scan.
bool TextListsFiles(const QString& text, const QStringList& files);

// The content Copy offers for a single output file beside the file itself.
struct CCopyContent {
    QString strBytesMime;  // the file's bytes under this type ("image/jpeg", "audio/x-wav")
    bool bImage = false;   // also as image data
    bool bText = false;    // also as plain text
    bool IsEmpty() const { return strBytesMime.isEmpty() && !bImage && !bText; }
};
// The choice by the output's file type (the type table's index), its name's
// extension (from the last "." on, at most four characters) and its
// encoding: wave audio; bitmaps, TIFF and every picture type that QImage
// reads as pictures; text and HTML as text, an unknown type only with the
// extension ".txt"; any other type as text only when it was
// quoted-printable.
CCopyContent ChooseCopyContent(int dataType, std::string_view extension, int encoding);
// The extension as ChooseCopyContent takes it.
std::string_view CopyExtension(std::string_view name);

// The files as "text/uri-list" bytes: one URL a line, each ended by CR LF.
QByteArray UriListBytes(const QStringList& files);
// The files as "x-special/gnome-copied-files" bytes: "copy", then one URL a
// line.
QByteArray GnomeCopiedFilesBytes(const QStringList& files);

// The clipboard data of a Copy: the files as URLs both ways, for a single
// file its "FileName" path and the content chosen, made from its bytes.
std::unique_ptr<QMimeData> MakeCopyMimeData(const QStringList& files, const CCopyContent& content,
                                            const QByteArray& bytes);
