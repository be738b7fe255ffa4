#pragma once
// The Extract dialog: before an extraction (or a Save Raw) it asks where the
// decoded files go, which output rows to extract, and how. The folder can be
// picked from a tree of the file system (CExtractDialog) or, in the old
// style, from an embedded file dialog (COldExtractDialog, in
// OldExtractDialog.h); both share the options, the recent folders and the
// checks made on Extract.

#include <QDialog>
#include <memory>
#include <string>

#include "app/ExtractChoice.h"
#include "app/Settings.h"
#include "app/SettingsFile.h"

class CFolderTree;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The rows modes of the dialog.
enum ExtractRowMode : int {
    EXTRACT_ONLY_SELECTED = -1,  // only the selected rows may be chosen
    EXTRACT_SOME_SELECTED = 0,   // rows are selected: every choice is open
    EXTRACT_NONE_SELECTED = 1,   // no row is selected: "Selected Files" is off
};

class CExtractDialogBase : public QDialog {
    Q_OBJECT

  public:
    // What was chosen; valid after exec() returned Accepted.
    CExtractChoice Choice() const { return m_choice; }

    // Extract: checks the folder (creating it on request), records it in the
    // recent folders and closes; stays open when the folder is refused.
    void accept() override;
    // Every way of closing saves the window rectangle first.
    void done(int result) override;

  protected:
    CExtractDialogBase(QWidget* parent, CSettings& settings, const CSettingsFile& file, bool raw,
                       int rowMode, const CExtractChoice& initial);

    // The derived dialog puts its folder view into the middle and, when it
    // has one, a button beside the folder box.
    void SetFolderView(QWidget* view, QPushButton* besideCombo = nullptr);
    // Called once when the dialog is first shown, after its size is set.
    virtual void FirstShown() {}

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The folder box's text as the checks see it (see TrimExtractFolder).
    std::string TypedFolder() const;
    // Puts text into the folder box without choosing a list entry.
    void SetFolderText(const QString& text);
    // Makes the drop-down list at least as wide as its widest entry.
    void FitDropDownWidth();

    QComboBox* m_pDestination = nullptr;
    std::string m_strOpeningFolder;  // the destination the dialog opened with

  private:
    // The folder checks of Extract; true when the dialog may close with
    // folder as its destination.
    bool CheckFolder(const std::string& folder);
    void RefuseFolder(int messageId);
    void SavePlacement();

    CSettings& m_settings;
    CSettingsFile m_file;
    CExtractChoice m_choice;
    bool m_bShown = false;

    QGridLayout* m_pGrid = nullptr;
    QCheckBox* m_pSkipIncomplete = nullptr;
    QCheckBox* m_pOverwrite = nullptr;
    QCheckBox* m_pAppendAll = nullptr;
    QCheckBox* m_pChooseDuplicate = nullptr;
    QRadioButton* m_pSelected = nullptr;
    QRadioButton* m_pAll = nullptr;
    QRadioButton* m_pMatching = nullptr;
    QButtonGroup* m_pRows = nullptr;
    QLineEdit* m_pMask = nullptr;
};

// The dialog with a folder tree of the whole file system.
class CExtractDialog : public CExtractDialogBase {
    Q_OBJECT

  public:
    // rowMode is one of ExtractRowMode; raw is a Save Raw, which shows in the
    // caption.
    CExtractDialog(QWidget* parent, CSettings& settings, const CSettingsFile& file, bool raw,
                   int rowMode, const CExtractChoice& initial);

  protected:
    void FirstShown() override;

  private:
    void SyncTreeToText();

    CFolderTree* m_pTree = nullptr;
};

// The dialog the settings ask for: the old style with m_bOldExtract.
std::unique_ptr<CExtractDialogBase> MakeExtractDialog(QWidget* parent, CSettings& settings,
                                                      const CSettingsFile& file, bool raw,
                                                      int rowMode, const CExtractChoice& initial);
