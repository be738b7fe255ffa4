#pragma once
// The Preferences dialog: what the scanner looks for, how parts are joined
// and duplicates dropped, the working folder for temporary files, and the
// extensions QDXWin opens. OK checks the folder (creating a missing one
// after a question, refusing one that takes no files), then changes the file
// associations, before it closes; the caller then takes the values with
// Store.

#include <string>

#include "app/SettingsFile.h"
#include "ui/PreferencesBase.h"

class CAssociationBoxes;
class QCheckBox;
class QLineEdit;

class CPreferencesDialog : public CPreferencesBase {
    Q_OBJECT

  public:
    // file: where the defaults kept from before the associations are written.
    CPreferencesDialog(QWidget* parent, const CSettings& settings,
                       CSettingsFile file = CSettingsFile());

    // The values of the dialog into the settings (after OK), with the
    // defaults kept from before the associations.
    void Store(CSettings& settings) const;
    // The working folder OK accepted.
    const std::string& WorkingFolder() const { return m_strWorkingFolder; }

    void accept() override;

  private:
    void SelectFolder();

    bool m_bOldFolderDialog = false;
    std::string m_strWorkingFolder;
    QLineEdit* m_pWorkingDir = nullptr;
    CAssociationBoxes* m_pAssociations = nullptr;
};
