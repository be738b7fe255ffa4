// The main window as the target of the single-instance channel's requests
// (app/DdeRequest.h): what open, quit, extract, clear and purge do here. The
// rules of when they run (busy, the command line, missing files) are the
// request's; these only do the work.

#include <QMetaObject>

#include "app/BatchCommands.h"
#include "app/InputFile.h"
#include "app/Settings.h"
#include "core/MessageIds.h"
#include "core/catalogue/SortInfo.h"
#include "ui/MainDialog.h"
#include "ui/OutputListView.h"

void CMainDialog::ShowWindow() {
    if (isMinimized())
        showNormal();
    else
        show();
    update();
}

void CMainDialog::OpenFile(const std::string& path) {
    raise();
    activateWindow();
    SetBusy(true);
    m_host.SetAbort(false);
    const int result = ProcessInputFile(path, false, m_input);
    ResetInputs();
    // Any result but 0 (nothing filed) adds the file to the recent files;
    // the Open command adds only files that filed something.
    if (result != 0) AddRecentFile(path);
    SetStatusTextId(m_host.IsAborted() ? MSG_ABORTED : MSG_READY);
    SetBusy(false);
}

void CMainDialog::Quit() {
    // Posted, as the Exit command's close would be: the request's other
    // commands still run, and a busy window refuses to close.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void CMainDialog::SetExtractFolder(const std::string& folder) {
    SetDestination(folder);
}

void CMainDialog::ExtractAllOutputs() {
    SetBusy(true);
    // Nobody is asked: existing files stay unless "Overwrite" is 1, and file
    // errors only go to the log (ExtractAll runs with the batch flag set).
    ExtractAll(m_catalogue, m_extractor, m_host, m_strDestination, m_settings.m_bOverwrite);
    SetProgress(-1);
    SetBusy(false);
    RefreshOutputList(false);
    SetStatusTextId(m_host.IsAborted() ? MSG_ABORTED : MSG_READY);
}

void CMainDialog::ClearAll() {
    OnClear();
}

void CMainDialog::PurgeFinishedOutputs() {
    SetBusy(true);
    // The rows of the outputs that go leave the list first: the purge's
    // final pass pumps messages, and the list must not paint a row whose
    // node is gone. PurgeOutputs then refreshes the list through the host.
    m_pOutputModel->BeginReset();
    for (int i = m_outputs.GetSize() - 1; i >= 0; --i) {
        const CSortInfo* node = m_outputs.GetAt(i).m_pNode;
        if (node && IsPurgeableStatus(node->m_nStatus)) m_outputs.RemoveAt(i);
    }
    m_pOutputModel->EndReset();
    PurgeOutputs(m_catalogue, m_host);
    SetBusy(false);
}
