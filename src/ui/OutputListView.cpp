/*
 * Presents the output rows as a flat Qt list and paints them. The model takes each row's text from
 * the row itself and reads the status only after the catalogue confirms the row's node still
 * exists. A row without a live node gets the palette's text colour and a scanning tooltip. The
 * delegate splits the display text at its first tab into a name, elided in the middle, and a size
 * drawn at a computed tab stop. A selected row swaps its foreground and background colours.
 */
#include "ui/OutputListView.h"

#include <QApplication>
#include <QPainter>

#include "core/catalogue/Catalogue.h"
#include "core/catalogue/FInfo.h"
#include "core/catalogue/SortInfo.h"

// A flat list: only the invisible root has children.
int COutputListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows.GetSize();
}

const CSortInfo* COutputListModel::LiveNode(const COutputRow& row) const {
    // The catalogue's membership check comes before anything reads through the row's pointer.
    return m_catalogue.ContainsNode(row.m_pNode) ? row.m_pNode : nullptr;
}

QVariant COutputListModel::data(const QModelIndex& index, int role) const {
    // Rows past the end give an empty value instead of reaching GetAt.
    if (!index.isValid() || index.row() >= m_rows.GetSize()) return {};
    const COutputRow& row = m_rows.GetAt(index.row());
    const CSortInfo* node = LiveNode(row);
    switch (role) {
        case Qt::DisplayRole:
            return QString::fromUtf8(row.m_strText);
        case Qt::AccessibleTextRole: {
            const std::string_view name = row.Name();
            return QString::fromUtf8(name);
        }
        case StatusColourRole:
            // -1 is the delegate's cue to fall back to the palette's text colour, so a node's
            // colour must never be read as that value.
            return node ? static_cast<qlonglong>(node->StatusColour()) : -1;
        case Qt::ToolTipRole: {
            if (!node) return QString("Found while scanning");
            return StatusLegend(node->m_nStatus, node->AnyPartFlagged(FLAG_INSTREAM));
        }
        default:
            return {};
    }
}

void COutputListModel::AddLiveRow(const std::string& name) {
    // A name already in the list, with or without a node, is not added a second time; the check
    // scans every row.
    for (const COutputRow& row : m_rows.Rows())
        if (row.Name() == name) return;
    const int at = m_rows.GetSize();
    // The append is bracketed by the insert notifications so that views add just the new last row.
    beginInsertRows({}, at, at);
    COutputRow row;
    row.m_strText = name;
    m_rows.Append(std::move(row));
    endInsertRows();
}

QColor StatusQColour(unsigned rgb, const QPalette& palette) {
    if (rgb == 0) return palette.color(QPalette::Text);
    // Example: 0x800000 splits into red 128, green 0, blue 0; any bits above the low 24 are
    // dropped by the masks.
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

QString StatusLegend(int status, bool inStream) {
    // The stream flag wins over every status value.
    if (inStream) return "Teal: being written by stream extraction (purple: waiting)";
    switch (status) {
        case STATUS_INCOMPLETE:
            return "Navy: incomplete, parts or the end are missing";
        case STATUS_COMPLETE:
            return "Green: complete, every part found";
        case STATUS_TOO_MANY:
            return "Maroon: more parts than expected";
        case STATUS_NO_START:
            return "Grey: the start of the file is missing";
        default:
            // Any status without a case of its own reads as not evaluated.
            return "Not evaluated yet";
    }
}

void COutputRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const QPalette& pal = option.palette;
    const qlonglong rgb = index.data(COutputListModel::StatusColourRole).toLongLong();
    const QColor nodeColour =
        rgb < 0 ? pal.color(QPalette::Text) : StatusQColour(static_cast<unsigned>(rgb), pal);
    const bool selected = option.state & QStyle::State_Selected;
    // A selected row is drawn inverted, filled with the node colour and written in the base
    // colour, so the status still shows inside the selection.
    const QColor back = selected ? nodeColour : pal.color(QPalette::Base);
    const QColor fore = selected ? pal.color(QPalette::Base) : nodeColour;
    painter->save();
    painter->fillRect(option.rect, back);
    painter->setPen(fore);
    painter->setFont(option.font);

    const QString text = index.data(Qt::DisplayRole).toString();
    const qsizetype tab = text.indexOf('\t');
    // Only the first tab splits the text; text without a tab is all name and is drawn across the
    // whole row, not elided.
    const QString name = tab < 0 ? text : text.left(tab);
    const QString size = tab < 0 ? QString() : text.mid(tab + 1);
    const QFontMetrics metrics(option.font);
    // The average width is clamped to 1 so the division in the tab stop cannot be by zero.
    const int average = std::max(1, metrics.averageCharWidth());
    // The size starts at a tab stop nine characters before the right edge.
    const int tabStop = std::max(average, (option.rect.width() / average - 9) * average);
    const QRect textRect = option.rect.adjusted(3, 0, -3, 0);
    const int flags = Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine;
    if (size.isEmpty()) {
        painter->drawText(textRect, flags, name);
    } else {
        // Example: a row 300 wide with an average width of 7 gives 300 / 7 = 42 characters, a tab
        // stop of (42 - 9) * 7 = 231 and a name box 225 wide; the max keeps the stop at one
        // character or more on very narrow rows.
        const QRect nameRect(textRect.left(), textRect.top(), tabStop - 6, textRect.height());
        painter->drawText(nameRect, flags,
                          metrics.elidedText(name, Qt::ElideMiddle, nameRect.width()));
        // The size starts tabStop pixels past textRect's left edge, which already sits 3 pixels
        // into the row, and is not elided.
        painter->drawText(textRect.adjusted(tabStop, 0, 0, 0), flags, size);
    }
    if (option.state & QStyle::State_HasFocus) {
        // The focus frame uses the same inverted colour as the text and is drawn one pixel in, so
        // its right and bottom edges stay inside the row.
        painter->setPen(QPen(selected ? pal.color(QPalette::Base) : nodeColour, 1, Qt::DotLine));
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

QSize COutputRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    const QFontMetrics metrics(option.font);
    const QString text = index.data(Qt::DisplayRole).toString();
    // The width covers the whole display text, tab included, plus 18 pixels; the height is one
    // font line plus 2.
    return QSize(metrics.horizontalAdvance(text) + 18, metrics.height() + 2);
}
