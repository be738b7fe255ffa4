#pragma once
// The input list: a model over the window's input rows, and the delegate
// that draws a row's name on the left (green while monitored) and the bytes
// scanned on the right.

#include <QAbstractListModel>
#include <QStyledItemDelegate>

class CInputList;

class CInputListModel : public QAbstractListModel {
    Q_OBJECT
  public:
    static constexpr int SizeTextRole = Qt::UserRole + 1;
    static constexpr int MonitoredRole = Qt::UserRole + 2;

    explicit CInputListModel(CInputList& inputs, QObject* parent = nullptr)
        : QAbstractListModel(parent), m_inputs(inputs) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void BeginReset() { beginResetModel(); }
    void EndReset() {
        endResetModel();
        m_nShownRows = rowCount();
    }
    // The rows the views were told of at the last reset.
    int ShownRows() const { return m_nShownRows; }
    // Redraws every row: sizes or monitoring changed, the rows stayed.
    void AllRowsChanged() {
        if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1));
    }

  private:
    int m_nShownRows = 0;
    CInputList& m_inputs;
};

class CInputRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
