// The main window's drags of output rows out of the window: the rows become
// files where they are dropped. The outputs are decoded into the working
// folder when the drop target asks for the data (with "OldDragDrop" before
// the drag starts, for targets that read the data only while the pointer
// hovers over them) and listed in DropInfo like the files of a copy.

#include <QDrag>
#include <QGuiApplication>
#include <QListView>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <memory>

#include "app/Settings.h"
#include "core/MessageIds.h"
#include "core/catalogue/SortInfo.h"
#include "ui/ClipboardFormats.h"
#include "ui/MainDialog.h"
#include "ui/OutputDragData.h"

namespace {

// What a drag's decoding result is before the target asked for the data.
constexpr int kNotDecoded = -100;

std::string FileInFolder(const std::string& folder, const std::string& name) {
    if (!folder.empty() && folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// One drag from its start until its files are written: the decoding may
// come only after the drag itself is over, when the target of another
// program reads the data.
struct CDragSession {
    std::vector<COutputTarget> targets;
    int nResult = kNotDecoded;
    // Moved with Shift: the rows leave the list once the decoding succeeded.
    bool bRemoveWhenDecoded = false;
};

}  // namespace

std::vector<COutputTarget> CMainDialog::TargetsOfRows(const std::vector<int>& rows) const {
    std::vector<COutputTarget> targets;
    for (int row : rows) {
        const COutputRow& output = m_outputs.GetAt(row);
        if (output.m_pNode) targets.push_back({output.m_pNode, std::string(output.Name())});
    }
    return targets;
}

int CMainDialog::ExtractForDrop(const std::vector<COutputTarget>& targets, QStringList* written) {
    m_dropInfo.DeleteState(DROP_FOR_COPY);
    SetBusy(true);
    m_host.SetAbort(false);
    const std::string folder = WorkingFolder();
    int decision = OVERWRITE_ASK;
    int result = EXTRACT_WRITTEN;
    for (const COutputTarget& output : targets) {
        if (m_host.IsAborted()) break;
        std::string target = FileInFolder(folder, output.strName);
        if (m_dropInfo.Find(target) < 0) {
            result = ExtractForCopy(output.pNode, output.strName, &decision);
            if (result < 0) break;
            // The name of an output without its start is asked for.
            if (result > 0) target = m_extractor.OutputPath();
        } else {
            // Still listed (kept for a program started on it, or not
            // deletable at the last clean-up): the old file goes and the
            // output is decoded again in its place.
            if (m_dropInfo.GetState(target) == DROP_FOR_LAUNCH)
                m_dropInfo.SetState(target, DROP_FOR_COPY);
            if (m_dropInfo.RemoveFile(target)) {
                int again = OVERWRITE_ALL;
                result = ExtractForCopy(output.pNode, output.strName, &again);
                if (result < 0) break;
            }
        }
        m_dropInfo.Add(target, DROP_FOR_COPY);
        if (written) *written << QString::fromStdString(target);
    }
    SetProgress(-1);
    SetBusy(false);
    SetStatusTextId(MSG_READY);
    return m_host.IsAborted() ? -1 : result;
}

void CMainDialog::DragOutputs(int pressedRow) {
    if (IsBusy() || pressedRow < 0 || pressedRow >= m_outputs.GetSize()) return;
    std::vector<int> rows = SelectedOutputRows();
    if (rows.empty()) rows.push_back(pressedRow);
    auto session = std::make_shared<CDragSession>();
    session->targets = TargetsOfRows(rows);
    if (session->targets.empty()) return;
    const std::string folder = WorkingFolder();
    QStringList files;
    for (const COutputTarget& target : session->targets)
        files << QString::fromStdString(FileInFolder(folder, target.strName));

    QMimeData* data = nullptr;
    QPointer<COutputDragData> delayed;
    if (m_settings.m_bOldDragDrop) {
        session->nResult = ExtractForDrop(session->targets);
        m_host.SetAbort(false);
        if (session->nResult <= 0) return;
        data = MakeCopyMimeData(files, {}, {}).release();
    } else {
        const QPointer<CMainDialog> window(this);
        delayed = new COutputDragData(files, [window, session] {
            // A late request must not decode in the middle of a scan.
            if (!window || window->IsBusy()) return false;
            session->nResult = window->ExtractForDrop(session->targets);
            window->m_host.SetAbort(false);
            const bool decoded = session->nResult > 0;
            // The target is still reading the data: the rows go after it.
            if (decoded && session->bRemoveWhenDecoded)
                QTimer::singleShot(
                    0, window, [window, session] { window->RemoveDraggedRows(session->targets); });
            return decoded;
        });
        data = delayed;
    }
    auto* drag = new QDrag(m_pOutputView);
    drag->setMimeData(data);
    m_bDraggingOut = true;
    const Qt::DropAction action = RunDrag(drag);
    m_bDraggingOut = false;
    if (action == Qt::IgnoreAction && delayed) delayed->Withdraw();
    ScrollAfterDrag(pressedRow);
    if (action != Qt::MoveAction ||
        !(QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier))
        return;
    if (session->nResult > 0)
        RemoveDraggedRows(session->targets);
    else if (session->nResult == kNotDecoded)
        session->bRemoveWhenDecoded = true;
}

Qt::DropAction CMainDialog::RunDrag(QDrag* drag) {
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    if (m_dragRunner) return m_dragRunner(drag, actions);
    return drag->exec(actions, Qt::CopyAction);
}

void CMainDialog::RemoveDraggedRows(const std::vector<COutputTarget>& targets) {
    if (IsBusy()) return;
    QItemSelection selection;
    for (int i = 0; i < m_outputs.GetSize(); ++i) {
        const COutputRow& row = m_outputs.GetAt(i);
        for (const COutputTarget& target : targets)
            if (row.m_pNode == target.pNode && row.Name() == target.strName) {
                const QModelIndex index = m_pOutputView->model()->index(i, 0);
                selection.select(index, index);
                break;
            }
    }
    if (selection.isEmpty()) return;
    m_pOutputView->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    OnRemoveOutputs();
}

// The list moves by a row when the pressed row was on its last or its top
// line, so that the rows beyond it come into reach for the next drag. A
// row is on the last line when no whole row fits below it, on the top line
// when none fits above it.
void CMainDialog::ScrollAfterDrag(int pressedRow) {
    if (pressedRow < 0 || pressedRow >= m_outputs.GetSize()) return;
    const QRect area = m_pOutputView->viewport()->rect();
    const QRect row = m_pOutputView->visualRect(m_pOutputView->model()->index(pressedRow, 0));
    if (!row.isValid()) return;
    QScrollBar* bar = m_pOutputView->verticalScrollBar();
    if (row.bottom() + row.height() > area.bottom())
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    else if (row.top() - row.height() < area.top() && pressedRow > 0)
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
}
