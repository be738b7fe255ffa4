/*
 * Draws a yes-or-no sign in a square that fits the widget and is centred in it, with a fifth of
 * the side as margin. SetChecked stores the state, sets the tooltip and accessible name to "Yes"
 * or "No", and asks for a repaint.
 */
#include "ui/CheckIndicator.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>

CCheckIndicator::CCheckIndicator(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Called here so the tooltip and accessible name say "No" from the start, not only after a
    // first change.
    SetChecked(false);
}

void CCheckIndicator::SetChecked(bool checked) {
    m_bChecked = checked;
    setToolTip(checked ? tr("Yes") : tr("No"));
    setAccessibleName(checked ? tr("Yes") : tr("No"));
    update();
}

QSize CCheckIndicator::sizeHint() const {
    const int side = fontMetrics().height();
    return {side, side};
}

void CCheckIndicator::paintEvent(QPaintEvent* event) {
    (void)event;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // For a 20 by 30 widget the side is 20 and the margin 4, so the sign fills a 12-pixel square
    // at (4, 9) and the pen is max(1.5, 2.5) = 2.5 wide.
    const qreal side = std::min(width(), height());
    const qreal margin = side / 5.0;
    const qreal left = (width() - side) / 2.0 + margin;
    const qreal top = (height() - side) / 2.0 + margin;
    const qreal inner = side - 2 * margin;
    QPen pen(palette().color(QPalette::WindowText), std::max<qreal>(1.5, side / 8.0));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    QPainterPath path;
    if (m_bChecked) {
        path.moveTo(left, top + inner * 0.55);
        path.lineTo(left + inner * 0.38, top + inner);
        path.lineTo(left + inner, top);
    } else {
        path.moveTo(left, top);
        path.lineTo(left + inner, top + inner);
        path.moveTo(left + inner, top);
        path.lineTo(left, top + inner);
    }
    painter.drawPath(path);
}
