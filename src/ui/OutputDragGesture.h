#pragma once
// The start of a drag in the output list. A left press on a selected row
// arms it; a move of more than 8 pixels from the press, either way, with the
// button held starts it. The press on a selected row is held back from the
// list, which would otherwise collapse a multiple selection before it could
// be dragged, and handed to the list on release: a click stays a click.

#include <QObject>
#include <QPoint>
#include <functional>
#include <memory>

class QAbstractItemView;
class QMouseEvent;

class COutputDragGesture : public QObject {
  public:
    // The press and the move more than this many pixels apart, horizontally
    // or vertically, start a drag.
    static constexpr int kStartDistance = 8;

    // Watches the view's viewport; startDrag runs the drag of the row
    // pressed and returns when it is over.
    COutputDragGesture(QAbstractItemView* view, std::function<void(int pressedRow)> startDrag);
    ~COutputDragGesture() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool OnPress(const QMouseEvent& event);
    bool OnMove(const QMouseEvent& event);
    bool OnRelease();
    void Disarm();

    QAbstractItemView* m_pView;
    std::function<void(int)> m_startDrag;
    // The press held back from the list while armed.
    std::unique_ptr<QMouseEvent> m_pHeldPress;
    QPoint m_pressAt;
    int m_nPressedRow = -1;
    // A drag was started by the press last seen: the moves and the release
    // of that press go to nobody.
    bool m_bDragged = false;
    bool m_bReplaying = false;
};
