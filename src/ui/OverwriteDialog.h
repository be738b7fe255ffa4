#pragma once
// The question an extraction asks when an output file exists: overwrite it
// (or, for yEnc parts, merge into it, replace it or skip it), for this file
// or for all that follow.

#include <QDialog>
#include <string>

class QLabel;
class QPushButton;

class COverwriteDialog : public QDialog {
    Q_OBJECT

  public:
    // The ids exec() returns, one per button.
    enum ButtonId : int {
        ID_CANCEL = 2,  // also closing the window and Escape
        ID_YES = 6,     // Yes, or Merge
        ID_NO = 7,      // No, or Skip
        ID_YES_ALL = 802,
        ID_NO_ALL = 803,
        ID_REPLACE = 806,
        ID_REPLACE_ALL = 807,
    };

    // merge picks the yEnc form (Merge, Replace, Skip) instead of the
    // overwrite form (Yes, No).
    COverwriteDialog(QWidget* parent, bool merge);

    // The file the question is about; the label shows a long path shortened.
    void SetFileName(const std::string& path);

    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QPushButton* AddButton(const QString& text, const char* name, int id);

    QLabel* m_pName = nullptr;
    QPushButton* m_pDefault = nullptr;  // No or Skip
};

// Asks about path with the dialog and returns the IHost::Answer of the
// button pressed.
int AskOverwriteInDialog(QWidget* parent, const std::string& path, bool merge);
