#pragma once
// The Preferences dialog: what the scanner looks for, how parts are joined
// and duplicates dropped, and the working folder for temporary files. OK
// checks the folder (creating a missing one after a question, refusing one
// that takes no files) before it closes; the caller then takes the values
// with Store.

#include <string>

#include "ui/PreferencesBase.h"

class QCheckBox;
class QLineEdit;

class CPreferencesDialog : public CPreferencesBase {
    Q_OBJECT

  public:
    CPreferencesDialog(QWidget* parent, const CSettings& settings);

    // The values of the dialog into the settings (after OK).
    void Store(CSettings& settings) const;
    // The working folder OK accepted.
    const std::string& WorkingFolder() const { return m_strWorkingFolder; }

    void accept() override;

  private:
    void SelectFolder();

    bool m_bOldFolderDialog = false;
    std::string m_strWorkingFolder;
    QLineEdit* m_pWorkingDir = nullptr;
};
