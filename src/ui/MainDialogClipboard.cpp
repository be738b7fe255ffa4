// The main window's clipboard commands: Paste opens the files a file
// manager copied and collects pasted text in the Clipboard input; Copy
// decodes the selected outputs into the working folder and offers them as
// files, a single one also as its content.

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QListView>
#include <QMimeData>
#include <algorithm>

#include "app/ClipboardInput.h"
#include "app/Settings.h"
#include "app/WholeFile.h"
#include "core/Log.h"
#include "core/MessageIds.h"
#include "core/StringTable.h"
#include "core/catalogue/FInfo.h"
#include "core/catalogue/SortInfo.h"
#include "core/io/BufFile.h"
#include "core/io/TempFiles.h"
#include "ui/ClipboardFormats.h"
#include "ui/MainDialog.h"
#include "ui/Prompt.h"

namespace {

// The whole file, or nothing after reporting why it could not be read.
std::optional<QByteArray> ReadWholeFileBytes(const std::string& path, IHost& host) {
    const std::optional<std::string> bytes = ReadWholeFile(path, host);
    if (!bytes) return std::nullopt;
    return QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size()));
}

// The part that carries the row's name tells its type and encoding.
CCopyContent ContentOfRow(const COutputRow& row) {
    if (!row.m_pPart) return {};
    return ChooseCopyContent(row.m_pPart->m_nDataType, CopyExtension(row.Name()),
                             row.m_pPart->m_nEncoding);
}

}  // namespace

void CMainDialog::OnClipboardChanged() {
    m_bClipboardUsable = IsPasteUsable(QGuiApplication::clipboard()->mimeData());
    UpdateCommandStates();
}

std::string CMainDialog::WorkingFolder() const {
    return m_settings.m_strWorkingDir.empty() ? DefaultWorkingFolder() : m_settings.m_strWorkingDir;
}

// ------------------------------------------------------------------ Paste

void CMainDialog::Paste() {
    m_host.SetAbort(false);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data) return;
    const CClipboardOffer offer = ReadClipboardOffer(*data);
    if (!offer.files.isEmpty()) {
        PasteFiles(offer.files);
    } else if (offer.fileName) {
        PasteFiles({*offer.fileName});
    }
    if (!offer.text) return;
    // A file manager's copy carries its file list also as text.
    if (!offer.files.isEmpty() && TextListsFiles(*offer.text, offer.files)) return;
    AppendClipboardText(offer.text->toStdString());
}

void CMainDialog::PasteFiles(const QStringList& paths) {
    SetBusy(true);
    for (const QString& path : paths) {
        if (!QFileInfo::exists(path)) continue;
        const std::string file = path.toStdString();
        const int result = ProcessInputFile(file, false, m_input);
        ResetInputs();
        if (result < 0) break;
        if (result > 0) AddRecentFile(file);
        SetStatusTextId(MSG_READY);
        if (m_host.IsAborted()) break;
    }
    SetBusy(false);
    if (!m_host.IsAborted() && m_input.m_onStreamExtractPass) m_input.m_onStreamExtractPass();
}

bool CMainDialog::AppendClipboardText(std::string_view text) {
    SetBusy(true);
    const bool appended = ::AppendClipboardText(text, WorkingFolder(), m_input);
    ResetInputs();
    SetBusy(false);
    return appended;
}

// ------------------------------------------------------------------ Copy

void CMainDialog::CopyOutputs() {
    if (IsBusy()) return;
    m_dropInfo.DeleteState(DROP_FOR_COPY);
    const QModelIndex current = m_pOutputView->currentIndex();
    std::vector<int> rows = SelectedOutputRows();
    if (!current.isValid() || rows.empty() || m_outputs.GetAt(current.row()).Name().empty()) return;

    const std::vector<COutputTarget> targets = TargetsOfRows(rows);
    // What the content of a single file is offered as, known before the
    // decoding may list the rows anew.
    CCopyContent content;
    if (targets.size() == 1)
        for (int row : rows)
            if (m_outputs.GetAt(row).m_pNode) content = ContentOfRow(m_outputs.GetAt(row));
    QStringList files;
    const int result = ExtractForDrop(targets, &files);
    if (m_host.IsAborted()) {
        m_host.SetAbort(false);
        return;
    }
    if (result == EXTRACT_FAILED) TellUser(this, QString::fromUtf8(LoadString(MSG_EXTRACT_ERROR)));
    if (result <= 0 || files.isEmpty()) {
        m_dropInfo.DeleteState(DROP_FOR_COPY);
        return;
    }
    PutCopyOnClipboard(files, content);
}

int CMainDialog::ExtractForCopy(CSortInfo* node, const std::string& name, int* decision) {
    if (!m_catalogue.ContainsNode(node)) return EXTRACT_FAILED;
    ExtractRequest request;
    if (!AddressOutputByName(*node, name, request)) return EXTRACT_FAILED;
    bool merge = false;
    request.strDestination = WorkingFolder();
    request.pOverwriteDecision = decision;
    request.pMerge = &merge;
    request.pNode = node;
    return m_extractor.ExtractOutputFile(request);
}

void CMainDialog::PutCopyOnClipboard(const QStringList& files, CCopyContent content) {
    QByteArray bytes;
    if (files.size() == 1 && !content.IsEmpty()) {
        const std::optional<QByteArray> read =
            ReadWholeFileBytes(files.front().toStdString(), m_host);
        if (read)
            bytes = *read;
        else
            content = {};
    }
    QGuiApplication::clipboard()->setMimeData(MakeCopyMimeData(files, content, bytes).release());
}
