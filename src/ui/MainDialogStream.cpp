// The main window's monitor mode and stream extraction: the timer that
// watches growing inputs, the pass that writes newly listed outputs into
// the stream folder, and the command that switches streaming on and off.

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include "app/Settings.h"
#include "app/StreamExtraction.h"
#include "core/MessageIds.h"
#include "core/StringTable.h"
#include "ui/FolderBrowser.h"
#include "ui/InputListView.h"
#include "ui/MainDialog.h"
#include "ui/OutputListView.h"
#include "ui/Prompt.h"

namespace {

constexpr int kMonitorPeriodMs = 3000;

}  // namespace

void CMainDialog::StartMonitor() {
    if (m_pMonitorTimer) return;
    m_pMonitorTimer = new QTimer(this);
    m_pMonitorTimer->setObjectName("monitorTimer");
    m_pMonitorTimer->setInterval(kMonitorPeriodMs);
    connect(m_pMonitorTimer, &QTimer::timeout, this, &CMainDialog::MonitorTick);
    m_pMonitorTimer->start();
}

void CMainDialog::MonitorTick() {
    // A dialog that is open (the stream folder chooser, the Extract dialog,
    // a prompt) may hold rows of the lists as they were: they change only
    // once it has closed.
    if (IsBusy() || m_monitor.IsTicking() || QApplication::activeModalWidget()) return;
    const CMonitorTick tick = m_monitor.Tick();
    SyncInputs();
    if (tick.bCatalogueChanged) RefreshOutputList(false);
    if (tick.bAborted) {
        SetStatusTextId(MSG_ABORTED);
        return;
    }
    StreamExtractPass();
}

void CMainDialog::StreamExtractPass() {
    if (!m_bStreamOn) return;
    SetBusy(true);
    const CStreamPass pass{
        m_outputs, m_catalogue, m_extractor, m_host, m_settings.m_strStreamDir, [this](int row) {
            m_pOutputModel->RowChanged(row);
        }};
    ::StreamExtractPass(pass);
    SetBusy(false);
    SetStatusTextId(m_host.IsAborted() ? MSG_ABORTED : MSG_READY);
}

void CMainDialog::SetStreamFolder(std::string folder) {
    m_settings.m_strStreamDir = std::move(folder);
}

// The folder browser, or with "OldExtract" the file dialog in folder mode.
bool CMainDialog::ChooseStreamFolder(std::string& folder) {
    const QString title = QString::fromUtf8(LoadString(MSG_CHOOSE_STREAM_FOLDER));
    if (!m_settings.m_bOldExtract) return BrowseForFolder(this, folder, title);
    QFileDialog chooser(this, title, QString::fromStdString(folder));
    chooser.setObjectName("streamFolderDialog");
    chooser.setFileMode(QFileDialog::Directory);
    chooser.setOption(QFileDialog::ShowDirsOnly);
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return false;
    folder = chooser.selectedFiles().front().toStdString();
    return true;
}

void CMainDialog::OnExtractStream() {
    QAction* command = Command(ID_EXTRACT_STREAM);
    if (IsBusy()) {
        command->setChecked(m_bStreamOn);
        return;
    }
    if (m_bStreamOn) {
        // Off: nothing counts as being written any more, and the outputs
        // excluded when it was switched on may be streamed next time.
        m_bStreamOn = false;
        command->setChecked(false);
        EndStreamExtraction(m_outputs, m_catalogue);
        m_pOutputModel->BeginReset();
        m_pOutputModel->EndReset();
        return;
    }

    std::string folder =
        m_settings.m_strStreamDir.empty() ? Destination() : m_settings.m_strStreamDir;
    if (!ChooseStreamFolder(folder)) {
        command->setChecked(false);
        return;
    }
    SetStreamFolder(folder);
    m_bStreamOn = true;
    command->setChecked(true);
    if (m_outputs.IsEmpty()) return;

    SyncSelectionToRows();
    const bool all = AskUser(this, QString::fromUtf8(LoadString(MSG_STREAM_EXISTING)),
                             QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    SetBusy(true);
    if (ScheduleListedOutputs(m_outputs, m_catalogue, all)) {
        RefreshOutputList(false);
        StreamExtractPass();
    }
    SetBusy(false);
}
