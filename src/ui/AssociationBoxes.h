#pragma once
// The file-association boxes of the Preferences dialog: one per extension,
// ticked when QDXWin opens that extension as the dialog opens, and applied
// when the dialog is confirmed. Disabled when the program's desktop entry is
// not registered (a portable copy), since a default naming it would lead
// nowhere.

#include <QGroupBox>
#include <array>

#include "app/FileAssociations.h"
#include "app/SettingsFile.h"

class QCheckBox;

class CAssociationBoxes : public QGroupBox {
    Q_OBJECT

  public:
    // prefs: the defaults kept from before ("Pref1" to "Pref8"); file: where
    // they are written as they change.
    CAssociationBoxes(QWidget* parent, const AssociationPrefs& prefs, CSettingsFile file);

    // Changes the associations whose box differs from the state read at
    // start; each warning is shown over the dialog.
    void Apply();
    // The kept defaults after Apply.
    const AssociationPrefs& Prefs() const { return m_prefs; }

  private:
    std::array<QCheckBox*, kAssociationCount> m_aBoxes{};  // by table index
    AssociationFlags m_current{};
    AssociationPrefs m_prefs;
    CSettingsFile m_file;
};
