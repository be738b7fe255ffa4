/*
 * Turns a file extension into an ordered list of MIME type names with no duplicates: the type
 * matched from the extension alone comes first, then its aliases, then every ancestor type, each
 * name kept at the place where it first appears.
 */
#include "ui/MimeTypeChain.h"

#include <QMimeDatabase>
#include <QMimeType>
#include <algorithm>

namespace {

const QString kByteStream = QStringLiteral("application/octet-stream");

void AddOnce(std::vector<std::string>& types, const QString& type) {
    // Because only the first occurrence is added, an alias or ancestor that repeats an earlier
    // name leaves the order as it was.
    if (type.isEmpty() || type == kByteStream) return;
    const std::string name = type.toStdString();
    if (std::find(types.begin(), types.end(), name) == types.end()) types.push_back(name);
}

}  // namespace

std::vector<std::string> MimeTypesOfExtension(std::string_view extension) {
    if (extension.empty()) return {};
    // Prefixing "file." turns a bare extension into a file name that the database's globs can
    // match.
    const QMimeDatabase database;
    // Only the name is looked at; no file of that name is opened.
    const QMimeType type = database.mimeTypeForFile(
        QStringLiteral("file.") + QString::fromUtf8(extension.data(), extension.size()),
        QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault()) return {};
    std::vector<std::string> types;
    AddOnce(types, type.name());
    for (const QString& alias : type.aliases()) AddOnce(types, alias);
    for (const QString& parent : type.allAncestors()) AddOnce(types, parent);
    return types;
}
