/*
 * Builds the folder browser dialog and its one-call wrapper. The tree's FolderPicked signal writes
 * each folder the user picks into the edit box, so the box is the one place the result is read
 * from, whether a folder was picked or a path was typed. ChosenFolder trims that text with
 * TrimExtractFolder, accept lets the dialog close only on an existing folder, and BrowseForFolder
 * copies the result back to the caller only after OK.
 */
#include "ui/FolderBrowser.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/ExtractChoice.h"
#include "ui/FolderTree.h"

CFolderBrowser::CFolderBrowser(QWidget* owner, const QString& title, const QString& startFolder)
    : QDialog(owner) {
    setObjectName("folderBrowser");
    setWindowTitle("Browse for Folder");
    setSizeGripEnabled(true);

    auto heading = new QLabel(title, this);
    heading->setObjectName("browserTitle");
    heading->setWordWrap(true);
    m_pTree = new CFolderTree(this);
    m_pTree->setObjectName("folderTree");
    m_pTree->setMinimumSize(320, 260);
    m_pPath = new QLineEdit(this);
    m_pPath->setObjectName("folderEdit");
    // Only picks made by the user reach the box: ShowFolder sets the tree's selecting flag while
    // it selects from code, so the start selection below does not overwrite the start text.
    connect(m_pTree, &CFolderTree::FolderPicked, m_pPath, &QLineEdit::setText);

    auto buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName("browserButtons");
    buttons->button(QDialogButtonBox::Ok)->setObjectName("okButton");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("cancelButton");
    connect(buttons, &QDialogButtonBox::accepted, this, &CFolderBrowser::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CFolderBrowser::reject);

    auto layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(m_pTree, 1);
    layout->addWidget(m_pPath);
    layout->addWidget(buttons);

    // The start text goes into the box even when the tree has no such folder; ShowFolder then
    // returns false and nothing in the tree is selected. An empty start skips the tree lookup.
    m_pPath->setText(startFolder);
    if (!startFolder.isEmpty()) m_pTree->ShowFolder(startFolder, false);
    // The tree keeps the start folder in sight while the folders above it
    // are read.
    QTimer::singleShot(0, m_pTree, &CFolderTree::FollowCurrent);
    m_pTree->setFocus();
}

QString CFolderBrowser::ChosenFolder() const {
    return QString::fromStdString(TrimExtractFolder(m_pPath->text().toStdString()));
}

void CFolderBrowser::accept() {
    // The trimmed text is checked, so a typed "/tmp/" is tested as "/tmp"; on refusal the beep and
    // the focus on the box leave the dialog open for a correction.
    if (!QFileInfo(ChosenFolder()).isDir()) {
        QApplication::beep();
        m_pPath->setFocus();
        return;
    }
    QDialog::accept();
}

bool BrowseForFolder(QWidget* owner, std::string& folder, const QString& title) {
    // The browser lives on the stack, so it is gone when this returns; folder is left untouched on
    // Cancel and on OK gets the trimmed path, not the raw box text.
    CFolderBrowser browser(owner, title, QString::fromStdString(folder));
    if (browser.exec() != QDialog::Accepted) return false;
    folder = browser.ChosenFolder().toStdString();
    return true;
}
