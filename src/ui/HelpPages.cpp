/*
 * Finds the installed help folder and opens help pages in the desktop's browser. HelpFolder
 * searches again on every call, HelpUrl turns a page and anchor into a local file address, and
 * Show tells the user when there is no help folder before handing the address to QDesktopServices.
 */
#include "ui/HelpPages.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

#include "ui/Prompt.h"

namespace {

bool Show(QWidget* parent, const CHelpLocation& location) {
    const QUrl url = HelpUrl(location);
    if (!url.isValid()) {
        TellUser(parent, "The help pages are not installed.", QMessageBox::Information);
        return false;
    }
    return QDesktopServices::openUrl(url);
}

}  // namespace

QString HelpFolder() {
    const std::string program = QCoreApplication::applicationDirPath().toStdString();
    // Candidates are tried in the order HelpFolderCandidates gives; the first folder that holds
    // the contents page wins, and its canonical path is returned, so the page paths built from it
    // have no links or "..".
    for (const std::string& candidate : HelpFolderCandidates(program, QDX_SOURCE_HELP_DIR)) {
        const QFileInfo folder(QString::fromStdString(candidate));
        if (folder.isDir() && QFileInfo::exists(folder.filePath() + "/" + kHelpContentsPage))
            return folder.canonicalFilePath();
    }
    return {};
}

QUrl HelpUrl(const CHelpLocation& location) {
    const QString folder = HelpFolder();
    // A default QUrl is invalid, which Show takes as "not installed".
    if (folder.isEmpty()) return {};
    const QString page = folder + "/" + QString::fromStdString(location.strPage);
    // A topic whose page is missing falls back to the table of contents.
    if (!QFileInfo::exists(page)) return QUrl::fromLocalFile(folder + "/" + kHelpContentsPage);
    QUrl url = QUrl::fromLocalFile(page);
    // Only a page that exists gets the anchor; the contents fallback above drops it.
    if (!location.strAnchor.empty()) url.setFragment(QString::fromStdString(location.strAnchor));
    return url;
}

void ShowHelpContext(QWidget* parent, int context) {
    Show(parent, HelpLocationOf(context));
}

void ShowHelpContents(QWidget* parent) {
    Show(parent, {kHelpContentsPage, {}});
}

void ShowHelpSearch(QWidget* parent) {
    Show(parent, {kHelpSearchPage, {}});
}

void ShowHelpUsing(QWidget* parent) {
    Show(parent, {kHelpUsingPage, {}});
}
