#pragma once
// The Extract dialog in the old style (setting m_bOldExtract): the folder is
// picked in an embedded file dialog instead of the folder tree. Options,
// recent folders and the checks on Extract are those of CExtractDialog.

#include "ui/ExtractDialog.h"

class QFileDialog;

class COldExtractDialog : public CExtractDialogBase {
    Q_OBJECT

  public:
    COldExtractDialog(QWidget* parent, CSettings& settings, const CSettingsFile& file, bool raw,
                      int rowMode, const CExtractChoice& initial);

  private:
    // The folder the file dialog shows goes to the top of the folder box's
    // list, in place of the one it put there before.
    void FolderEntered(const QString& folder);

    QFileDialog* m_pFiles = nullptr;
};
