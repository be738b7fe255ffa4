// Opening an output with the program the desktop associates with it: a
// double click (or Shift+Enter) on an output row decodes the output into
// the working folder and starts that program on it, watched so that the
// decoded file goes once the program has ended. A file that would start a
// program is only handed on after a warning, never run itself. An output
// that this program opens (encoded text again) joins the Clipboard input;
// one that no program opens is extracted through the Extract dialog.

#include <QAction>
#include <QApplication>
#include <QListView>
#include <QProcess>
#include <optional>

#include "app/ClipboardInput.h"
#include "app/OpenCommand.h"
#include "app/XdgFolders.h"
#include "core/MessageIds.h"
#include "core/StringTable.h"
#include "core/catalogue/FInfo.h"
#include "core/catalogue/SortInfo.h"
#include "core/scan/RecordProbe.h"
#include "ui/ExtractDialog.h"
#include "ui/LaunchWatch.h"
#include "ui/MainDialog.h"
#include "ui/MimeTypeChain.h"
#include "ui/Prompt.h"

namespace {

// This program's executable, which an application's program is compared
// with.
constexpr char kOwnProgram[] = "/proc/self/exe";

// A text of the string table as a box shows it: "\r\n" breaks the line.
QString BoxText(const std::string& text) {
    QString box = QString::fromStdString(text);
    box.replace("\r\n", "\n");
    return box;
}

QString BoxText(int id) {
    return BoxText(std::string(LoadString(id)));
}

}  // namespace

void CMainDialog::CreateLaunchCommand() {
    QAction* open = AddCommand(ID_OPEN_OUTPUT, "&Open Output", QKeySequence("Shift+Return"),
                               "Open the current output file with its program");
    open->setShortcuts({QKeySequence("Shift+Return"), QKeySequence("Shift+Enter")});
    connect(open, &QAction::triggered, this, &CMainDialog::OpenOutputFile);
    connect(m_pOutputView, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex&) { OpenOutputFile(); });
}

bool CMainDialog::IsWatchingLaunch() const {
    return m_pLaunchWatch && m_pLaunchWatch->IsWatching();
}

void CMainDialog::OpenOutputFile() {
    m_host.SetAbort(false);
    if (IsBusy()) return;
    if (!m_pOutputView->currentIndex().isValid()) {
        QApplication::beep();
        return;
    }
    if (!EndLaunchWatchOnRequest()) return;
    // The question let events through: the row is read now.
    const QModelIndex current = m_pOutputView->currentIndex();
    if (!current.isValid() || current.row() >= m_outputs.GetSize()) return;
    const COutputRow& row = m_outputs.GetAt(current.row());
    if (!row.m_pNode || !m_catalogue.ContainsNode(row.m_pNode)) {
        QApplication::beep();
        return;
    }
    // The rows may be listed anew while the output is written (a decoded
    // file that holds encoded files adds outputs): hold on to node and name.
    CSortInfo* node = row.m_pNode;
    const std::string name(row.Name());
    const int detectedType = row.m_pPart ? row.m_pPart->m_nDataType : 0;

    const bool startsProgram = IsDirectlyStarted(OutputExtension(name));
    if (startsProgram &&
        AskUser(this, BoxText(MSG_UNKNOWN_APPLICATION), QMessageBox::Yes | QMessageBox::No,
                QMessageBox::Warning, QMessageBox::No, true) != QMessageBox::Yes)
        return;
    const std::optional<COpenCommand> command = FindOpenCommand(
        name, detectedType, XdgFoldersOfProcess(), MimeTypesOfExtension, kOwnProgram);
    if (!command) {
        // A program file is never run itself: without a program to take it,
        // it is not even decoded.
        if (startsProgram)
            TellUser(this, BoxText(MSG_LAUNCH_FAILED));
        else
            ExtractWithDialog(false, false, {current.row()}, EXTRACT_ONLY_SELECTED);
    } else if (const std::string file = DecodeForLaunch(node, name); !file.empty()) {
        if (command->bThisProgram)
            OpenInThisProgram(file, name);
        else
            StartLaunch(*command, file);
    }
    SetStatusTextId(MSG_READY);
    m_host.SetAbort(false);
}

// Asks whether to go on waiting for the program started last; true when
// the user let it go (its file is deleted then; the program runs on).
bool CMainDialog::EndLaunchWatchOnRequest() {
    if (!IsWatchingLaunch()) return true;
    const QString question = BoxText(FormatString(MSG_CONTINUE_WAITING, m_pLaunchWatch->Program()));
    // Closing the box decides nothing: the watch goes on.
    if (AskUser(this, question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::No)
        return false;
    const std::string file = m_pLaunchWatch->File();
    m_pLaunchWatch->Stop();
    m_dropInfo.RemoveFile(file);
    return true;
}

// Decodes the output into the working folder; its path, or empty when
// nothing was written (after saying why, unless the user stopped it).
std::string CMainDialog::DecodeForLaunch(CSortInfo* node, const std::string& name) {
    m_dropInfo.DeleteState(DROP_FOR_LAUNCH);
    // A file of ours still listed there (one that could not be deleted) is
    // replaced without asking; anything else there is the user's to decide.
    const std::string target = WorkingFolder() + "/" + name;
    int decision = m_dropInfo.Find(target) >= 0 ? OVERWRITE_ALL : OVERWRITE_ASK;
    SetBusy(true);
    const int result = ExtractForCopy(node, name, &decision);
    SetProgress(-1);
    SetBusy(false);
    if (result < EXTRACT_WRITTEN) {
        if (result == EXTRACT_FAILED && !m_host.IsAborted())
            TellUser(this, BoxText(MSG_EXTRACT_ERROR));
        return {};
    }
    // Only a file this call wrote is listed: an existing file the user chose
    // to keep is never deleted as ours.
    const std::string written = m_extractor.OutputPath();
    if (!m_dropInfo.SetState(written, DROP_FOR_LAUNCH)) m_dropInfo.Add(written, DROP_FOR_LAUNCH);
    return written;
}

// The decoded file is encoded text for this program: what it holds joins
// the Clipboard input and is listed.
void CMainDialog::OpenInThisProgram(const std::string& file, const std::string& name) {
    SetBusy(true);
    const bool holdsRecords = FileHoldsRecords(file, m_input.m_scanOptions);
    if (holdsRecords && ::AppendFileToClipboardInput(file, WorkingFolder(), m_input))
        m_dropInfo.RemoveFile(file);
    ResetInputs();
    SetBusy(false);
    if (!holdsRecords)
        TellUser(this, BoxText(FormatString(MSG_NOTHING_FOUND, name)), QMessageBox::Warning, true);
}

// Starts the program on the file, detached (it is the user's and outlives
// the window), and watches it.
void CMainDialog::StartLaunch(const COpenCommand& command, const std::string& file) {
    const std::optional<std::vector<std::string>> line = LaunchCommandLine(command, file);
    qint64 pid = 0;
    bool started = false;
    if (line) {
        QStringList arguments;
        for (size_t i = 1; i < line->size(); ++i) arguments << QString::fromStdString((*line)[i]);
        started =
            QProcess::startDetached(QString::fromStdString(line->front()), arguments, {}, &pid);
    }
    if (!started) {
        TellUser(this, BoxText(MSG_LAUNCH_FAILED));
        m_dropInfo.RemoveFile(file);
        return;
    }
    if (!m_pLaunchWatch) {
        m_pLaunchWatch = new CLaunchWatch(this);
        m_pLaunchWatch->m_onEnded = [this](const std::string& ended) { OnLaunchEnded(ended); };
    }
    m_pLaunchWatch->Start(pid, command.strProgram, file);
}

void CMainDialog::OnLaunchEnded(const std::string& file) {
    // A Copy took the file over meanwhile: it stays for the clipboard.
    if (m_dropInfo.GetState(file) == DROP_FOR_COPY) return;
    ScheduleDelete(file);
}
