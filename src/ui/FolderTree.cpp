#include "ui/FolderTree.h"

#include <QDir>
#include <QEvent>
#include <QFileSystemModel>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTimer>

CFolderTree::CFolderTree(QWidget* parent) : QTreeView(parent) {
    // Folders only, hidden ones too; the model reads a folder when it is
    // first expanded.
    m_pModel = new QFileSystemModel(this);
    m_pModel->setObjectName("folderModel");
    m_pModel->setFilter(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    m_pModel->setRootPath("/");
    setModel(m_pModel);
    setHeaderHidden(true);
    for (int column = 1; column < m_pModel->columnCount(); ++column) setColumnHidden(column, true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);

    // A folder picked with the mouse or the keys is announced; clicking the
    // folder already selected announces it again.
    const auto pick = [this](const QModelIndex& index) {
        if (!m_bSelecting && index.isValid()) emit FolderPicked(m_pModel->filePath(index));
    };
    connect(this, &QTreeView::clicked, this, pick);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, pick](const QModelIndex& current) {
                if (selectionModel()->isSelected(current)) pick(current);
            });

    // Reading a folder in the background inserts and sorts rows, which moves
    // the chosen folder; the view scrolls after it until the user takes over.
    m_pFollowTimer = new QTimer(this);
    m_pFollowTimer->setObjectName("followTimer");
    m_pFollowTimer->setSingleShot(true);
    m_pFollowTimer->setInterval(0);
    connect(m_pFollowTimer, &QTimer::timeout, this, [this]() {
        if (m_bFollowCurrent) scrollTo(currentIndex());
    });
    connect(m_pModel, &QFileSystemModel::layoutChanged, this, &CFolderTree::FollowCurrent);
    connect(m_pModel, &QFileSystemModel::rowsInserted, this, &CFolderTree::FollowCurrent);
    connect(m_pModel, &QFileSystemModel::directoryLoaded, this, &CFolderTree::FollowCurrent);
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this]() { m_bFollowCurrent = false; });
}

bool CFolderTree::ShowFolder(const QString& folder, bool open) {
    const QModelIndex index = m_pModel->index(QDir::cleanPath(folder));
    if (!index.isValid()) return false;
    QScopedValueRollback<bool> selecting(m_bSelecting, true);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    for (QModelIndex above = index.parent(); above.isValid(); above = above.parent()) expand(above);
    if (open) expand(index);
    scrollTo(index);
    m_bFollowCurrent = true;
    return true;
}

QString CFolderTree::CurrentFolder() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? m_pModel->filePath(current) : QString();
}

void CFolderTree::FollowCurrent() {
    if (m_bFollowCurrent) m_pFollowTimer->start();
}

bool CFolderTree::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Wheel)
        m_bFollowCurrent = false;
    return QTreeView::viewportEvent(event);
}

void CFolderTree::keyPressEvent(QKeyEvent* event) {
    m_bFollowCurrent = false;
    QTreeView::keyPressEvent(event);
}
