#pragma once
// The "Rename from Subject" dialog: the clean-up rules for names made from
// message subjects, and a list of the selected outputs with their subjects
// and the names the rules make, recomputed at every change. "Rename" keeps
// the rules (section "SubjectRename"); the caller then renames. Sizeable;
// its rectangle is kept with the rules.

#include <QDialog>
#include <string>
#include <vector>

#include "app/SettingsFile.h"
#include "core/catalogue/CatalogueSettings.h"
#include "core/scan/SubjectName.h"

class CSettings;
class QCheckBox;
class QLineEdit;
class QTreeWidget;

struct CSubjectRenameItem {
    std::string strName;     // the output's name now
    std::string strSubject;  // the full subject it is renamed from
};

class CSubjectRenameDialog : public QDialog {
    Q_OBJECT

  public:
    CSubjectRenameDialog(QWidget* parent, std::vector<CSubjectRenameItem> items,
                         CSettings& settings, const CSettingsFile& file,
                         const CCatalogueSettings& naming);

    // The rules as the controls set them now.
    CSubjectNameRules Rules() const;
    // The name the rules make for each item, in order (the third column).
    std::vector<std::string> Results() const;

    // Rename: the rules are stored, then the dialog closes.
    void accept() override;
    // Every way of closing saves the window rectangle first.
    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QCheckBox* AddRuleBox(const char* text, const char* name, bool checked);
    QLineEdit* AddRuleEdit(const std::string& text, const char* name);
    void Recompute();
    void FitColumns();

    std::vector<CSubjectRenameItem> m_aItems;
    CSettings& m_settings;
    CSettingsFile m_file;
    CCatalogueSettings m_naming;
    bool m_bShown = false;

    QCheckBox* m_pAngle = nullptr;
    QCheckBox* m_pSquare = nullptr;
    QCheckBox* m_pCurly = nullptr;
    QCheckBox* m_pRound = nullptr;
    QCheckBox* m_pSpaces = nullptr;
    QCheckBox* m_pFileName = nullptr;
    QCheckBox* m_pDigits = nullptr;
    QCheckBox* m_pAppend = nullptr;
    QLineEdit* m_pRange = nullptr;
    QLineEdit* m_pChars = nullptr;
    QLineEdit* m_pPattern = nullptr;
    QTreeWidget* m_pList = nullptr;
};
