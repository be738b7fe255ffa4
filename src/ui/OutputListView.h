#pragma once
// The output list: a model over the window's output rows and the delegate
// that draws each row in its node's status colour, the name on the left and
// the size estimate at a tab stop.

#include <QAbstractListModel>
#include <QColor>
#include <QStyledItemDelegate>

#include "app/OutputRows.h"

class CSortInfo;
class MyCObArray;

class COutputListModel : public QAbstractListModel {
    Q_OBJECT
  public:
    // The 0xRRGGBB status colour of a row; -1 for a row without node.
    static constexpr int StatusColourRole = Qt::UserRole + 1;

    // The catalogue tells which nodes are alive: a row may still point at a
    // node that a removal deleted, until the list is refreshed, and the
    // list can be painted in between (the work pumps messages).
    COutputListModel(COutputRows& rows, const MyCObArray& catalogue, QObject* parent = nullptr)
        : QAbstractListModel(parent), m_rows(rows), m_catalogue(catalogue) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Around every change of the rows that the model did not make.
    void BeginReset() { beginResetModel(); }
    void EndReset() { endResetModel(); }
    // Redraws one row after its node changed (a stream write, a status).
    void RowChanged(int row) {
        const QModelIndex at = index(row);
        emit dataChanged(at, at);
    }
    // Adds a row without node for a name the scan has just found.
    void AddLiveRow(const std::string& name);

  private:
    // The row's node when it is still in the catalogue.
    const CSortInfo* LiveNode(const COutputRow& row) const;

    COutputRows& m_rows;
    const MyCObArray& m_catalogue;
};

// Status colour 000000 (a node not evaluated yet) is the palette's text, so
// that a dark theme reads well; the others are drawn as given.
QColor StatusQColour(unsigned rgb, const QPalette& palette);
// What a row's colour means, for its tooltip.
QString StatusLegend(int status, bool inStream);

class COutputRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
