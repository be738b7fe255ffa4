#pragma once
// A tree of the folders of the whole file system (hidden ones too, files
// never), read in the background as folders are opened. A folder picked in
// it, with the mouse or the keys, is announced; a folder chosen from code is
// selected, the folders above it opened, and kept in sight while the
// folders above it are still being read and sorted, until the user scrolls
// or clicks in the tree.

#include <QTreeView>

class QFileSystemModel;
class QTimer;

class CFolderTree : public QTreeView {
    Q_OBJECT

  public:
    explicit CFolderTree(QWidget* parent);

    QFileSystemModel* FileSystemModel() const { return m_pModel; }
    // Selects the folder, opens the folders above it (and it too with open)
    // and scrolls to it. False when the tree has no such folder.
    bool ShowFolder(const QString& folder, bool open);
    // The path of the current folder; empty when there is none.
    QString CurrentFolder() const;
    // Scrolls the folder chosen by code into sight again, as its window
    // shows for the first time.
    void FollowCurrent();

  signals:
    void FolderPicked(const QString& path);

  protected:
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QFileSystemModel* m_pModel = nullptr;
    bool m_bSelecting = false;  // the selection is being set from code
    bool m_bFollowCurrent = false;
    QTimer* m_pFollowTimer = nullptr;
};
