// The delayed deletion of decoded files: a program that has just ended (or
// a helper it started) may still hold its file for a moment, so the file
// is listed for deletion and goes when the clean-up timer fires. Every file
// that could not be deleted before is tried again then.

#include <QTimer>

#include "ui/MainDialog.h"

namespace {

constexpr int kCleanupDelayMs = 3000;

}  // namespace

void CMainDialog::ScheduleDelete(const std::string& path) {
    if (!m_pCleanupTimer) {
        m_pCleanupTimer = new QTimer(this);
        m_pCleanupTimer->setObjectName("cleanupTimer");
        connect(m_pCleanupTimer, &QTimer::timeout, this, &CMainDialog::OnCleanupTimer);
    }
    m_pCleanupTimer->stop();
    m_dropInfo.DeleteState(DROP_DELETE_LATER);
    // A listed file keeps its entry whatever its state: it changes here.
    if (!m_dropInfo.SetState(path, DROP_DELETE_LATER)) m_dropInfo.Add(path, DROP_DELETE_LATER);
    m_pCleanupTimer->start(kCleanupDelayMs);
}

void CMainDialog::OnCleanupTimer() {
    m_pCleanupTimer->stop();
    m_dropInfo.DeleteState(DROP_DELETE_LATER);
}
