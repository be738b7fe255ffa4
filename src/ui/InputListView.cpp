/*
 * Shows the input list as one line per input. The model reads CInputList rows and gives the shown
 * name, the full path, a size text and the monitored flag under separate roles; the delegate
 * paints the name at the left and the size at the right, in green for monitored inputs. The
 * delegate reads only through index.data, so these roles are all the two classes share.
 */
#include "ui/InputListView.h"

#include <QPainter>

#include "app/InputList.h"
#include "app/InputRowText.h"

int CInputListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: only the invisible root has children, one per input.
    return parent.isValid() ? 0 : m_inputs.GetSize();
}

QVariant CInputListModel::data(const QModelIndex& index, int role) const {
    // An index past the end of the list gets an empty QVariant instead of reaching GetAt.
    if (!index.isValid() || index.row() >= m_inputs.GetSize()) return {};
    const CInputRow& row = m_inputs.GetAt(index.row());
    switch (role) {
        case Qt::DisplayRole:
            return QString::fromUtf8(InputShownName(row.m_strPath, row.IsMonitored()));
        case Qt::ToolTipRole:
        // Tooltip and accessibility both get the full path, while the display role gets the name
        // from InputShownName.
        case Qt::AccessibleTextRole:
            return QString::fromUtf8(row.m_strPath);
        case SizeTextRole:
            return QString::fromUtf8(InputSizeText(row.m_llScanned));
        case MonitoredRole:
            return row.IsMonitored();
        default:
            return {};
    }
}

void CInputRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const QPalette& pal = option.palette;
    const bool selected = option.state & QStyle::State_Selected;
    const bool monitored = index.data(CInputListModel::MonitoredRole).toBool();
    painter->save();
    painter->fillRect(option.rect,
                      selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
    QColor fore = monitored ? QColor(0, 128, 0) : pal.color(QPalette::Text);
    // Selection takes precedence over the monitored green.
    if (selected) fore = pal.color(QPalette::HighlightedText);
    painter->setPen(fore);
    // Keeps 3 pixels free at each side for the text.
    const QRect textRect = option.rect.adjusted(3, 0, -3, 0);
    const int flags = Qt::AlignVCenter | Qt::TextSingleLine;
    const QString name = index.data(Qt::DisplayRole).toString();
    const QString size = index.data(CInputListModel::SizeTextRole).toString();
    const QFontMetrics metrics(option.font);
    const int sizeWidth = metrics.horizontalAdvance(size);
    const int nameWidth = metrics.horizontalAdvance(name);
    // The name is always drawn and may be clipped. For example, with a 200-pixel text area, a
    // 7-pixel average character and a 40-pixel size, a 150-pixel name sums to 197 and the size
    // shows; a 160-pixel name sums to 207 and the size is left out.
    painter->drawText(textRect, flags | Qt::AlignLeft, name);
    // The size shows when a character's width remains between the two.
    if (nameWidth + metrics.averageCharWidth() + sizeWidth <= textRect.width())
        painter->drawText(textRect, flags | Qt::AlignRight, size);
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(fore, 1, Qt::DotLine));
        // The rectangle is shrunk by one pixel at the right and bottom so that its edges fall
        // inside option.rect.
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

QSize CInputRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    const QFontMetrics metrics(option.font);
    const QString name = index.data(Qt::DisplayRole).toString();
    const QString size = index.data(CInputListModel::SizeTextRole).toString();
    // The width is the same name, character and size sum that paint tests against, plus 4; the
    // height is one font line plus 2.
    return QSize(metrics.horizontalAdvance(name) + metrics.horizontalAdvance(size) +
                     metrics.averageCharWidth() + 4,
                 metrics.height() + 2);
}
