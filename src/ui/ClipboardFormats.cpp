/*
 * Turns clipboard MIME data into what Paste takes, and builds what Copy offers. For paste,
 * ReadClipboardOffer reads the file list, the "FileName" path and the plain text together, and
 * IsPasteUsable runs the same tests without keeping the results. For copy, CopyExtension and
 * ChooseCopyContent decide from a file's type, extension and encoding which extra forms to offer.
 * MakeCopyMimeData then puts the files and that content into one QMimeData.
 */
#include "ui/ClipboardFormats.h"

#include <algorithm>
#include <climits>

#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QMimeDatabase>
#include <QStringDecoder>
#include <QUrl>

#include "core/Encoding.h"
#include "core/catalogue/FileTypes.h"

namespace {

constexpr char kPlainTextMime[] = "text/plain";
constexpr int kTypeTif = 20;
// ClipboardFileName refuses paths of this many bytes or more.
constexpr qsizetype kLongestPath = PATH_MAX;
// CopyExtension keeps the dot and at most three more characters, so "a.jpeg" gives ".jpe".
constexpr size_t kExtensionLength = 4;

QStringList LocalFiles(const QList<QUrl>& urls) {
    QStringList files;
    for (const QUrl& url : urls)
        if (url.isLocalFile()) files << url.toLocalFile();
    return files;
}

// Index 0 is the operation line and is skipped. Blank lines, such as the one a trailing newline
// leaves, give no URL.
QList<QUrl> GnomeCopiedUrls(const QByteArray& list) {
    QList<QUrl> urls;
    const QList<QByteArray> lines = list.split('\n');
    // The first line is the operation ("copy" or "cut").
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (!line.isEmpty()) urls << QUrl::fromEncoded(line);
    }
    return urls;
}

// Text outputs hold UTF-8 or one of the 8-bit character sets: Latin-1
// stands for the latter.
QString DecodeText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    // One invalid UTF-8 sequence makes the whole text fall back to Latin-1, which maps every byte
    // to a character.
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

QString MimeOfType(int dataType) {
    // The type is looked up through a made-up name by its extension alone, so no file is read.
    const QString name = QStringLiteral("x.") + QString::fromLatin1(TypeExtension(dataType));
    return QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension).name();
}

bool QImageReads(int dataType) {
    const std::string_view extension = TypeExtension(dataType);
    // The extension is compared exactly, case included, with the format names QImageReader lists.
    if (dataType == TYPE_UNKNOWN || extension.empty()) return false;
    return QImageReader::supportedImageFormats().contains(
        QByteArray(extension.data(), static_cast<qsizetype>(extension.size())));
}

CCopyContent Picture(int dataType) {
    CCopyContent content;
    content.strBytesMime = MimeOfType(dataType);
    content.bImage = QImageReads(dataType);
    return content;
}

CCopyContent Text() {
    CCopyContent content;
    content.bText = true;
    return content;
}

}  // namespace

QStringList ClipboardFiles(const QMimeData& data) {
    // The URI list is tried first. When it holds no local file, the GNOME format is still tried.
    if (data.hasFormat(kUriListMime)) {
        const QStringList files = LocalFiles(data.urls());
        if (!files.isEmpty()) return files;
    }
    if (data.hasFormat(kGnomeFilesMime))
        return LocalFiles(GnomeCopiedUrls(data.data(kGnomeFilesMime)));
    return {};
}

std::optional<QString> ClipboardFileName(const QMimeData& data) {
    if (!data.hasFormat(kFileNameMime)) return std::nullopt;
    QByteArray path = data.data(kFileNameMime);
    // Cutting at the first zero byte turns a terminated buffer into just the path. Nothing before
    // the zero, or kLongestPath bytes or more, gives none.
    const qsizetype zero = path.indexOf('\0');
    if (zero >= 0) path.truncate(zero);
    if (path.isEmpty() || path.size() >= kLongestPath) return std::nullopt;
    return QString::fromUtf8(path);
}

CClipboardOffer ReadClipboardOffer(const QMimeData& data) {
    CClipboardOffer offer;
    offer.files = ClipboardFiles(data);
    offer.fileName = ClipboardFileName(data);
    // data.text() is read only when plain text is offered, so a file list alone leaves text unset.
    if (data.hasFormat(kPlainTextMime)) offer.text = data.text();
    return offer;
}

bool IsPasteUsable(const QMimeData* data) {
    if (!data) return false;
    return data->hasFormat(kPlainTextMime) || !ClipboardFiles(*data).isEmpty() ||
           ClipboardFileName(*data).has_value();
}

bool TextListsFiles(const QString& text, const QStringList& files) {
    bool any = false;
    for (const QString& rawLine : text.split('\n')) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty()) continue;
        const bool listed = std::any_of(files.begin(), files.end(), [&line](const QString& file) {
            return line == file || QUrl(line) == QUrl::fromLocalFile(file);
        });
        if (!listed) return false;
        any = true;
    }
    return any;
}

std::string_view CopyExtension(std::string_view name) {
    const size_t dot = name.rfind('.');
    // "archive.tar.gz" gives ".gz", and a name with no dot gives an empty view.
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot, kExtensionLength);
}

CCopyContent ChooseCopyContent(int dataType, std::string_view extension, int encoding) {
    switch (dataType) {
        case TYPE_WAV: {
            CCopyContent content;
            content.strBytesMime = QStringLiteral("audio/x-wav");
            return content;
        }
        case TYPE_BMP:
        case kTypeTif:
            return Picture(dataType);
        case TYPE_TXT:
        case TYPE_HTM:
            return Text();
        // Only ".txt" in any case makes an unknown type text. ".text" has already been cut to
        // ".tex" by CopyExtension and gives nothing.
        case TYPE_UNKNOWN:
            return QString::fromLatin1(extension.data(), static_cast<qsizetype>(extension.size()))
                               .compare(".txt", Qt::CaseInsensitive) == 0
                       ? Text()
                       : CCopyContent();
        default:
            // Any other type becomes a picture when QImage reads it. Otherwise it is text only
            // when its encoding is ENC_QP, else no extra content.
            if (QImageReads(dataType)) return Picture(dataType);
            return encoding == ENC_QP ? Text() : CCopyContent();
    }
}

QByteArray UriListBytes(const QStringList& files) {
    QByteArray list;
    for (const QString& file : files) list += QUrl::fromLocalFile(file).toEncoded() + "\r\n";
    return list;
}

QByteArray GnomeCopiedFilesBytes(const QStringList& files) {
    // Each file adds a newline and then its URL, so unlike UriListBytes there is no trailing line
    // break.
    QByteArray list = "copy";
    for (const QString& file : files) list += '\n' + QUrl::fromLocalFile(file).toEncoded();
    return list;
}

std::unique_ptr<QMimeData> MakeCopyMimeData(const QStringList& files, const CCopyContent& content,
                                            const QByteArray& bytes) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& file : files) urls << QUrl::fromLocalFile(file);
    data->setUrls(urls);
    data->setData(kGnomeFilesMime, GnomeCopiedFilesBytes(files));
    // With no files or several, only the two file lists are set. The "FileName" path and the
    // content need exactly one file, whose content is then bytes.
    if (files.size() != 1) return data;
    data->setData(kFileNameMime, files.front().toUtf8());
    if (!content.strBytesMime.isEmpty()) data->setData(content.strBytesMime, bytes);
    if (content.bImage) {
        // Bytes QImage cannot decode only leave out the image data. The raw bytes set above stay.
        const QImage image = QImage::fromData(bytes);
        if (!image.isNull()) data->setImageData(image);
    }
    if (content.bText) data->setText(DecodeText(bytes));
    return data;
}
