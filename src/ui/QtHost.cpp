/*
 * Forwards the engine's host calls to the main window and the shared prompt helpers. Engine texts
 * for message boxes and the status bar pass through BoxText first, while log text goes on
 * unchanged. Two pieces of state steer running work: the quit flag the pump reports, and the
 * append-all path that BeginCommand and EndCommand reset around one extraction command.
 */
#include "ui/QtHost.h"

#include <QApplication>
#include <QFileDialog>

#include "ui/DuplicateDialog.h"
#include "ui/MainDialog.h"
#include "ui/OverwriteDialog.h"
#include "ui/Prompt.h"

namespace {

// An engine text for a message box: UTF-8 with CR LF line ends.
QString BoxText(std::string_view text) {
    QString shown = QString::fromUtf8(text);
    shown.replace("\r\n", "\n");
    return shown;
}

}  // namespace

void CQtHost::AppendLog(std::string_view text) {
    m_window.AppendLog(text);
}

void CQtHost::SetStatusText(std::string_view text) {
    m_window.SetStatusText(BoxText(text));
}

void CQtHost::SetProgress(int percent) {
    m_window.SetProgress(percent);
}

bool CQtHost::PumpMessages() {
    // Events handled here may call RequestQuit; nothing in this class resets the flag, so every
    // later pump returns false.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return !m_bQuit;
}

void CQtHost::AddLiveOutput(std::string_view name) {
    m_window.AddLiveOutput(std::string(name));
}

void CQtHost::Beep() {
    QApplication::beep();
}

bool CQtHost::AskFileErrorOkCancel(std::string_view text) {
    // Same as AskOkCancel but with the critical icon; closing the box counts as Cancel.
    return AskUser(&m_window, BoxText(text), QMessageBox::Ok | QMessageBox::Cancel,
                   QMessageBox::Critical, QMessageBox::Ok) == QMessageBox::Ok;
}

bool CQtHost::AskOkCancel(std::string_view text) {
    return AskUser(&m_window, BoxText(text), QMessageBox::Ok | QMessageBox::Cancel,
                   QMessageBox::Warning, QMessageBox::Ok) == QMessageBox::Ok;
}

void CQtHost::ErrorBlink() {
    // 10 steps of 500 ms: five red phases over five seconds.
    m_window.SetErrorBlink(10, 500);
}

void CQtHost::ShowMessage(std::string_view text) {
    TellUser(&m_window, BoxText(text), QMessageBox::Information);
}

void CQtHost::ShowWarning(std::string_view text) {
    TellUser(&m_window, BoxText(text), QMessageBox::Warning);
}

int CQtHost::AskOverwrite(const std::string& path, bool offerMerge) {
    return AskOverwriteInDialog(&m_window, path, offerMerge);
}

bool CQtHost::AskSavePath(std::string& path) {
    // Append-all after the first chosen path: every later output of the command goes there without
    // asking.
    if (m_bAppendAll && !m_strOneFilePath.empty()) {
        path = m_strOneFilePath;
        return true;
    }
    QFileDialog dialog(&m_window, "Save As");
    dialog.setObjectName("saveDialog");
    // A Qt-drawn dialog, a widget that can be found by its objectName, instead of a native one.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter("All Files (*)");
    dialog.selectFile(QString::fromStdString(path));
    // Cancel leaves path as it was and keeps no path, so the next output asks again.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    path = dialog.selectedFiles().front().toStdString();
    if (m_bAppendAll) m_strOneFilePath = path;
    return true;
}

bool CQtHost::AskYesNo(std::string_view question) {
    return AskUser(&m_window, BoxText(question), QMessageBox::Yes | QMessageBox::No,
                   QMessageBox::Question, QMessageBox::Yes) == QMessageBox::Yes;
}

void CQtHost::RefreshOutputList() {
    m_window.RefreshOutputList(false);
}

void CQtHost::ShowClipboardInput(int64_t size) {
    m_window.ShowClipboardInput(size);
}

CFInfo* CQtHost::ChooseDuplicate(CFInfo* active) {
    return ChooseDuplicateInDialog(&m_window, active);
}
