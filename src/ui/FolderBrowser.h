#pragma once
// The folder browser: a small modal dialog with a title line, the folder
// tree of the file system and an edit box that shows the path of the folder
// selected (a path can be typed there too). It opens at the folder given;
// OK hands back the folder chosen.

#include <QDialog>
#include <string>

class CFolderTree;
class QLabel;
class QLineEdit;

class CFolderBrowser : public QDialog {
    Q_OBJECT

  public:
    CFolderBrowser(QWidget* owner, const QString& title, const QString& startFolder);

    // The folder of the edit box, trailing "/" removed (the root stays).
    QString ChosenFolder() const;

    // OK: only an existing folder closes the dialog; anything else beeps.
    void accept() override;

  private:
    CFolderTree* m_pTree = nullptr;
    QLineEdit* m_pPath = nullptr;
};

// Opens the browser at folder; on OK folder becomes the folder chosen and
// the result is true, on Cancel it stays and the result is false.
bool BrowseForFolder(QWidget* owner, std::string& folder, const QString& title);
