#pragma once
// The choice of the copy of a part that is decoded, when the part of a
// multi-part file was found more than once: the candidates are the part
// the catalogue holds, then the copies chained behind it, each shown with
// its subject, its output name, its input file and what the scan found.

#include <QDialog>
#include <vector>

class CFInfo;
class CCheckIndicator;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CDuplicateDialog : public QDialog {
    Q_OBJECT

  public:
    CDuplicateDialog(QWidget* parent, CFInfo* active);

    // The candidates in the order listed: active, then its chain.
    const std::vector<CFInfo*>& Candidates() const { return m_aCandidates; }
    // The candidate selected when the dialog was accepted; nullptr otherwise.
    CFInfo* Chosen() const;

  private:
    void ShowCandidate(int index);

    std::vector<CFInfo*> m_aCandidates;
    QComboBox* m_pCombo = nullptr;
    QLineEdit* m_pSubject = nullptr;
    QLineEdit* m_pDestination = nullptr;
    QLineEdit* m_pSource = nullptr;
    CCheckIndicator* m_pType = nullptr;
    CCheckIndicator* m_pStart = nullptr;
    CCheckIndicator* m_pEnd = nullptr;
    QLabel* m_pStartLine = nullptr;
    QLabel* m_pLineCount = nullptr;
    QLabel* m_pPart = nullptr;
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pAbort = nullptr;
};

// Asks which copy of active (a part with a chain of duplicates) is decoded;
// the one chosen, or nullptr for Abort.
CFInfo* ChooseDuplicateInDialog(QWidget* parent, CFInfo* active);
