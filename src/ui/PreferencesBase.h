#pragma once
// What the two preferences dialogs share: check boxes bound to flags of the
// settings, each with its help text, given the current values when the
// dialog opens and copied back on OK; the context-help button; and F1,
// which opens the dialog's help section.

#include <QDialog>
#include <vector>

class CSettings;
class QCheckBox;

// One check box: its label as the dialog shows it, the flag it edits and
// what it does.
struct CFlagBox {
    const char* pszObjectName;
    const char* pszLabel;
    bool CSettings::*pFlag;
    const char* pszHelp;
};

class CPreferencesBase : public QDialog {
    Q_OBJECT

  public:
    // Copies the ticks of the boxes into the settings.
    void StoreFlags(CSettings& settings) const;

  protected:
    CPreferencesBase(QWidget* parent, int helpContext);

    // A box ticked as settings says.
    QCheckBox* AddFlagBox(const CFlagBox& box, const CSettings& settings);

    void keyPressEvent(QKeyEvent* event) override;

  private:
    int m_nHelpContext;
    std::vector<std::pair<QCheckBox*, bool CSettings::*>> m_aBoxes;
};
