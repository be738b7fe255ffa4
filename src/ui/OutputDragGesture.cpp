#include "ui/OutputDragGesture.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <cstdlib>

COutputDragGesture::COutputDragGesture(QAbstractItemView* view,
                                       std::function<void(int pressedRow)> startDrag)
    : QObject(view), m_pView(view), m_startDrag(std::move(startDrag)) {
    m_pView->viewport()->installEventFilter(this);
}

COutputDragGesture::~COutputDragGesture() = default;

bool COutputDragGesture::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_pView->viewport() || m_bReplaying) return false;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            return OnPress(*static_cast<QMouseEvent*>(event));
        case QEvent::MouseMove:
            return OnMove(*static_cast<QMouseEvent*>(event));
        case QEvent::MouseButtonRelease:
            return OnRelease();
        default:
            return false;
    }
}

bool COutputDragGesture::OnPress(const QMouseEvent& event) {
    Disarm();
    m_bDragged = false;
    if (event.button() != Qt::LeftButton) return false;
    const QModelIndex index = m_pView->indexAt(event.position().toPoint());
    if (!index.isValid() || !m_pView->selectionModel()->isSelected(index)) return false;
    m_pHeldPress.reset(event.clone());
    m_pressAt = event.position().toPoint();
    m_nPressedRow = index.row();
    return true;
}

bool COutputDragGesture::OnMove(const QMouseEvent& event) {
    // After Esc the button may still be held: the list would take the moves
    // for a selection from its last press.
    if (m_bDragged) return event.buttons() & Qt::LeftButton;
    if (!m_pHeldPress) return false;
    if (!(event.buttons() & Qt::LeftButton)) {
        // The release went elsewhere (a popup took it): nothing to hand on.
        Disarm();
        return false;
    }
    const QPoint at = event.position().toPoint();
    if (std::abs(at.x() - m_pressAt.x()) <= kStartDistance &&
        std::abs(at.y() - m_pressAt.y()) <= kStartDistance)
        return true;
    const int row = m_nPressedRow;
    Disarm();
    m_bDragged = true;
    m_startDrag(row);
    return true;
}

bool COutputDragGesture::OnRelease() {
    // The release that ends a drag (or comes after Esc) belongs to the drag.
    if (m_bDragged) {
        m_bDragged = false;
        return true;
    }
    if (!m_pHeldPress) return false;
    // No drag came of the press: the list gets it now, then the release,
    // as a click.
    const std::unique_ptr<QMouseEvent> press = std::move(m_pHeldPress);
    Disarm();
    m_bReplaying = true;
    QCoreApplication::sendEvent(m_pView->viewport(), press.get());
    m_bReplaying = false;
    return false;
}

void COutputDragGesture::Disarm() {
    m_pHeldPress.reset();
    m_nPressedRow = -1;
}
