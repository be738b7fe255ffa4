#pragma once
// The Advanced Preferences dialog: drag and drop, file names, monitoring,
// text line ends, stream extraction, and the file types whose extensions are
// repaired, with the extensions each type allows. The type list is usable
// only while "Add File Extensions for Recognized Files" is ticked, but its
// ticks are kept and stored either way.

#include <array>

#include "app/Settings.h"
#include "ui/PreferencesBase.h"

class QCheckBox;
class QTreeWidget;

class CAdvancedPreferencesDialog : public CPreferencesBase {
    Q_OBJECT

  public:
    CAdvancedPreferencesDialog(QWidget* parent, const CSettings& settings);

    // The values of the dialog into the settings (after OK).
    void Store(CSettings& settings) const;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void FitColumns();

    QCheckBox* m_pExtensions = nullptr;
    QTreeWidget* m_pTypes = nullptr;
};
