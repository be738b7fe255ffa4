/*
 * Builds the main preferences dialog from two tables of flag boxes, the association boxes and a
 * working-folder edit; Store writes the choices back into the settings. OK runs the typed folder
 * through ConfirmWorkingFolder, which can ask or warn the user through the prompts it is given. A
 * refused folder keeps the dialog open with focus in the edit. An accepted one is kept and shown
 * in the edit, then the associations are applied and the dialog closes. The old-extract setting
 * decides whether Select uses the Qt file dialog or the folder browser.
 */
#include "ui/PreferencesDialog.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/HelpTopics.h"
#include "app/Settings.h"
#include "app/WorkingFolder.h"
#include "core/StringTable.h"
#include "core/io/TempFiles.h"
#include "ui/AssociationBoxes.h"
#include "ui/ControlHelp.h"
#include "ui/FolderBrowser.h"
#include "ui/Prompt.h"

namespace {

using S = CSettings;

// Each entry becomes one box in the left group, in this order; "&&" in a label shows a literal
// ampersand, while a single "&" marks the mnemonic letter.
const CFlagBox kScanBoxes[] = {
    {"indentCheck", "Enable &Indented Message Detection ( > )", &S::m_bAutoIndentDetect,
     "Finds encoded data in quoted messages, whose lines all start with the same "
     "quotation prefix such as \"> \"."},
    {"plainTextCheck", "Find && Decode Plain &Text Encoding", &S::m_bMimeText,
     "Lists plain-text messages and the text parts of MIME mail as output files of their own."},
    {"quotedPrintableCheck", "Find && Decode &Quoted-Printable Encoding", &S::m_bEnableQP,
     "Keeps quoted-printable sections and decodes them. When off, every quoted-printable part "
     "is left out."},
    {"faceCheck", "Decode &X-Face: && Face: images", &S::m_bEnableXFace,
     "Turns the pictures of the \"X-Face:\" and \"Face:\" header lines into image files."},
    {"strictYencCheck", "Use strict decoding rules for &yEnc messages", &S::m_bStrictYenc,
     "Checks every yEnc part against its announced size and checksum strictly, and writes each "
     "part at the offset it announces."},
    {"noRenameCheck", "Disable duplicate &filename renaming", &S::m_bNoAutoRename,
     "Output files that carry the same name are not given different names."},
};

// The right group's boxes, laid out in table order above the hidden short-names box.
const CFlagBox kJoinBoxes[] = {
    {"singleDuplicatesCheck", "&Remove Duplicate single parts", &S::m_bAutoDuplicateRemoval,
     "A single-part file found twice is listed once; the other copy is kept as an inactive "
     "duplicate."},
    {"multiDuplicatesCheck", "&Remove Duplicates in multi-part files",
     &S::m_bAutoMultipartDupeRemoval,
     "A part of a multi-part file found twice is used once; the other copy is kept as an "
     "inactive duplicate."},
    {"extendedMatchingCheck", "Enable Extended &Part Matching", &S::m_bExtendedMatching,
     "Joins parts whose subjects differ when their full subjects and group counters show that "
     "they belong to one posting."},
    {"sortedOrderCheck", "Assume &Sorted Message Order (last chance)", &S::m_bAssumeSortedOrder,
     "For postings that only join when read in order: \"Subject:\" lines no longer start new "
     "parts. Off again at the next start."},
};

}  // namespace

// The picker style and the working folder are read once here; the kept folder stays the settings'
// value until OK confirms another.
CPreferencesDialog::CPreferencesDialog(QWidget* parent, const CSettings& settings,
                                       CSettingsFile file)
    : CPreferencesBase(parent, HELP_CONTEXT_PREFERENCES),
      m_bOldFolderDialog(settings.m_bOldExtract),
      m_strWorkingFolder(settings.m_strWorkingDir) {
    setObjectName("preferencesDialog");
    setWindowTitle("Preferences");

    auto scanning = new QGroupBox("Finding and decoding", this);
    scanning->setObjectName("scanGroup");
    auto scanLayout = new QVBoxLayout(scanning);
    for (const CFlagBox& box : kScanBoxes) scanLayout->addWidget(AddFlagBox(box, settings));

    auto joining = new QGroupBox("Joining parts", this);
    joining->setObjectName("joinGroup");
    auto joinLayout = new QVBoxLayout(joining);
    for (const CFlagBox& box : kJoinBoxes) joinLayout->addWidget(AddFlagBox(box, settings));
    // Short names have no use here: the box stays, hidden and cleared.
    auto shortNames = new QCheckBox("Force Short (&8.3) Filenames", joining);
    shortNames->setObjectName("shortNamesCheck");
    shortNames->setChecked(false);
    shortNames->setEnabled(false);
    shortNames->hide();
    joinLayout->addWidget(shortNames);
    joinLayout->addStretch(1);

    m_pAssociations = new CAssociationBoxes(this, settings.m_strAssociationPref, std::move(file));

    m_pWorkingDir = new QLineEdit(QString::fromStdString(settings.m_strWorkingDir), this);
    m_pWorkingDir->setObjectName("workingDirEdit");
    // Wide enough for about 40 average characters of the dialog's font.
    m_pWorkingDir->setMinimumWidth(fontMetrics().averageCharWidth() * 40);
    SetControlHelp(m_pWorkingDir,
                   "The folder for temporary files. Empty means the system's temporary folder. "
                   "A folder that does not exist is made once you confirm it.");
    auto folderLabel = new QLabel("&Working Directory for Temporary Files:", this);
    folderLabel->setObjectName("workingDirLabel");
    folderLabel->setBuddy(m_pWorkingDir);
    auto select = new QPushButton("Se&lect...", this);
    select->setObjectName("selectButton");
    // Select and Cancel are not auto-default, so Enter in the edit presses OK, the default button.
    select->setAutoDefault(false);
    connect(select, &QPushButton::clicked, this, &CPreferencesDialog::SelectFolder);

    auto ok = new QPushButton("OK", this);
    ok->setObjectName("okButton");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CPreferencesDialog::accept);
    auto cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("cancelButton");
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &CPreferencesDialog::reject);

    auto groups = new QHBoxLayout;
    groups->addWidget(scanning, 1);
    groups->addWidget(joining, 1);
    auto folderRow = new QHBoxLayout;
    folderRow->addWidget(m_pWorkingDir, 1);
    folderRow->addWidget(select);
    auto buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addWidget(m_pAssociations);
    layout->addSpacing(6);
    layout->addWidget(folderLabel);
    layout->addLayout(folderRow);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    // The dialog takes its contents' size and cannot be resized; the hidden box takes no room in
    // the layout.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CPreferencesDialog::Store(CSettings& settings) const {
    StoreFlags(settings);
    // The kept folder is copied, not the edit's text, so a folder typed but never confirmed by OK
    // does not reach the settings.
    settings.m_strWorkingDir = m_strWorkingFolder;
    settings.m_strAssociationPref = m_pAssociations->Prefs();
}

void CPreferencesDialog::SelectFolder() {
    // The current text is the picker's starting point and stays in the edit when the picker is
    // cancelled.
    std::string folder = m_pWorkingDir->text().toStdString();
    if (m_bOldFolderDialog) {
        QFileDialog chooser(this, "Working Directory", QString::fromStdString(folder));
        chooser.setObjectName("workingDirFileDialog");
        chooser.setFileMode(QFileDialog::Directory);
        chooser.setOption(QFileDialog::ShowDirsOnly);
        chooser.setOption(QFileDialog::DontUseNativeDialog);
        // A cancelled dialog, or one that returns no selection, leaves the edit unchanged.
        if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return;
        folder = chooser.selectedFiles().front().toStdString();
    } else if (!BrowseForFolder(this, folder, "Choose Temp Folder")) {
        return;
    }
    m_pWorkingDir->setText(QString::fromStdString(folder));
}

void CPreferencesDialog::accept() {
    const auto message = [](int id, const std::string& folder) {
        // Any CRLF line break in a formatted message becomes a single LF before it reaches a
        // message box.
        return QString::fromStdString(FormatString(id, folder)).replace("\r\n", "\n");
    };
    CWorkingFolderPrompts prompts;
    // Both prompts refer to message, which is local to accept, so they serve only within this
    // call.
    prompts.confirm = [this, &message](int id, const std::string& folder) {
        // Only OK confirms; any other answer counts as a refusal.
        return AskUser(this, message(id, folder), QMessageBox::Ok | QMessageBox::Cancel,
                       QMessageBox::Warning, QMessageBox::Ok, true) == QMessageBox::Ok;
    };
    prompts.tell = [this, &message](int id, const std::string& folder) {
        TellUser(this, message(id, folder), QMessageBox::Warning, id == MSG_READ_ONLY_FOLDER);
    };
    const auto folder =
        ConfirmWorkingFolder(m_pWorkingDir->text().toStdString(), DefaultWorkingFolder(), prompts);
    if (!folder) {
        m_pWorkingDir->setFocus();
        return;
    }
    m_strWorkingFolder = *folder;
    // The edit shows the folder exactly as ConfirmWorkingFolder returned it.
    m_pWorkingDir->setText(QString::fromStdString(*folder));
    // The associations are applied only after the folder is settled, so a refused folder leaves
    // them unapplied.
    m_pAssociations->Apply();
    QDialog::accept();
}
