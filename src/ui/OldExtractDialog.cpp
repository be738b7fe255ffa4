#include "ui/OldExtractDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>

namespace {

// Marks the list entry the file dialog put at the top.
constexpr int kEnteredRole = Qt::UserRole + 1;

}  // namespace

COldExtractDialog::COldExtractDialog(QWidget* parent, CSettings& settings,
                                     const CSettingsFile& file, bool raw, int rowMode,
                                     const CExtractChoice& initial)
    : CExtractDialogBase(parent, settings, file, raw, rowMode, initial) {
    m_pFiles = new QFileDialog(this);
    m_pFiles->setObjectName("folderDialog");
    // A dialog made with a parent is still a window of its own; these flags
    // make it a part of this one.
    m_pFiles->setWindowFlags(Qt::Widget);
    m_pFiles->setOption(QFileDialog::DontUseNativeDialog);
    m_pFiles->setOption(QFileDialog::ShowDirsOnly);
    m_pFiles->setFileMode(QFileDialog::Directory);
    m_pFiles->setFilter(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    m_pFiles->setSizeGripEnabled(false);
    // This dialog's own Extract and Cancel decide; Enter and Escape reach
    // them once the file dialog's buttons are gone.
    for (QDialogButtonBox* box : m_pFiles->findChildren<QDialogButtonBox*>()) box->hide();
    const QString start = m_strOpeningFolder == "*" ? QDir::currentPath()
                                                    : QString::fromStdString(m_strOpeningFolder);
    m_pFiles->setDirectory(start);
    connect(m_pFiles, &QFileDialog::directoryEntered, this, &COldExtractDialog::FolderEntered);
    // Closing the embedded file dialog (Escape in it, a folder accepted in
    // its name box) stands for this dialog's Cancel or Extract.
    connect(m_pFiles, &QDialog::finished, this, [this](int result) {
        m_pFiles->setVisible(true);
        if (result != QDialog::Accepted) {
            reject();
            return;
        }
        const QStringList chosen = m_pFiles->selectedFiles();
        if (!chosen.isEmpty()) FolderEntered(chosen.first());
        accept();
    });
    SetFolderView(m_pFiles);
    // A dialog stays hidden until shown, even inside another window.
    m_pFiles->setVisible(true);
}

void COldExtractDialog::FolderEntered(const QString& folder) {
    for (int i = 0; i < m_pDestination->count(); ++i) {
        if (m_pDestination->itemData(i, kEnteredRole).toBool()) {
            m_pDestination->removeItem(i);
            break;
        }
    }
    m_pDestination->insertItem(0, folder);
    m_pDestination->setItemData(0, true, kEnteredRole);
    m_pDestination->setCurrentIndex(0);
    SetFolderText(folder);
    FitDropDownWidth();
}
