#include "ui/GuiMain.h"

#include <QApplication>
#include <QTimer>
#include <filesystem>
#include <iostream>
#include <optional>
#include <system_error>

#include "app/ChannelPath.h"
#include "app/ChannelProtocol.h"
#include "app/CommandLine.h"
#include "app/DesktopPaths.h"
#include "app/FileSpec.h"
#include "app/FileTypeRegistration.h"
#include "app/HandOverRequest.h"
#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "app/SettingsPath.h"
#include "core/io/TempFiles.h"
#include "ui/InstanceChannel.h"
#include "ui/MainDialog.h"
#include "ui/ProgramIcon.h"

namespace {

// The inputs named on the command line are scanned into the window once it
// shows; "--outdir" sets the folder the Extract dialog proposes;
// "--readclipboard" pastes.
void OpenCommandLine(CMainDialog& window, const CCommandLine& commandLine) {
    QStringList paths;
    for (const CCommandStepItem& step : commandLine.m_steps) {
        switch (step.m_eStep) {
            case ECommandStep::OutDir:
                window.SetDestination(step.m_strValue);
                window.SetStreamFolder(step.m_strValue);
                break;
            case ECommandStep::FileSpec:
                if (HasWildcard(step.m_strValue)) {
                    for (const std::string& path : ExpandFileSpec(step.m_strValue))
                        paths << QString::fromStdString(path);
                } else {
                    paths << QString::fromStdString(step.m_strValue);
                }
                break;
            case ECommandStep::ReadClipboard:
                // The steps run in command-line order.
                if (!paths.isEmpty()) window.OpenPaths(paths);
                paths.clear();
                window.SetBusy(true);
                window.Paste();
                window.SetBusy(false);
                break;
        }
    }
    if (!paths.isEmpty()) window.OpenPaths(paths);
    // The monitor watches from now on.
    window.StartMonitor();
}

std::string WorkingFolder() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? std::string("/") : folder.string();
}

void SayChannelOff(const std::string& problem) {
    std::cerr << "qdx32win: no single-instance channel: " << problem
              << "; this copy runs on its own\n";
}

// Offers the files of the command line to a copy that runs already. The
// exit status when that copy answered, nothing when none did and this start
// opens its own window.
std::optional<int> HandOver(const CCommandLine& commandLine, const CChannelLocation& channel) {
    if (!channel.IsOn()) return std::nullopt;
    const std::optional<std::string> request = HandOverRequest(commandLine, WorkingFolder());
    if (!request) return std::nullopt;
    const CChannelReply reply = SendToRunningCopy(channel.m_strSocket, *request);
    if (reply.m_eAnswer == EChannelAnswer::NoCopy) return std::nullopt;
    const CSenderReport report = ReportForSender(reply);
    std::cerr << report.m_strError;
    return report.m_nExitStatus;
}

}  // namespace

int SendToRunningWindow(int argc, char** argv, const std::string& commands) {
    // The socket's event machinery needs an application object, not a display.
    QCoreApplication app(argc, argv);
    const CChannelLocation channel = LocateChannel();
    CChannelReply reply;
    if (channel.IsOn())
        reply = SendToRunningCopy(channel.m_strSocket, commands);
    else
        std::cerr << "qdx32win: no single-instance channel: " << channel.m_strProblem << "\n";
    const CSenderReport report = ReportForSender(reply);
    std::cerr << report.m_strError;
    return report.m_nExitStatus;
}

int RunGui(int argc, char** argv, const CCommandLine& commandLine, CSettings& settings,
           const CSettingsLocation& location) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("qdx32win");
    QApplication::setApplicationDisplayName("QDX32Win");
    settings.ApplyLoadChecks([](const std::string& folder) { return TestFolder(folder); },
                             DefaultWorkingFolder(), true);
    const CSettingsFile file(location.strPath);

    const CChannelLocation channel = LocateChannel();
    if (const std::optional<int> handedOver = HandOver(commandLine, channel)) return *handedOver;
    if (!channel.IsOn()) SayChannelOff(channel.m_strProblem);
    // This start opens the window: the desktop learns where the program is.
    // A portable copy leaves the desktop alone; a failure is silent.
    if (!location.bPortable) {
        if (const std::optional<CDesktopPaths> paths = LocateDesktopPaths())
            RegisterFileType(*paths, RunningProgramPath(), settings.m_strAssociationPref[0]);
    }
    QApplication::setWindowIcon(ProgramIcon());

    int status = 0;
    {
        CMainDialog window(settings, file);
        window.SetCommandLineText(commandLine.m_strText);
        window.RestorePlacement();
        window.show();
        // Requests of later starts come in from now on; the server goes
        // before the window does.
        CInstanceServer server(window);
        std::string problem;
        if (channel.IsOn() && server.Start(channel, &problem) == CInstanceServer::EStart::Failed)
            SayChannelOff(problem);
        QTimer::singleShot(0, &window,
                           [&window, &commandLine] { OpenCommandLine(window, commandLine); });
        status = QApplication::exec();
        // Also when the program ended without a close of the window.
        window.StoreSettings();
    }
    // Settings are written once, when the window has closed.
    if (!location.strPath.empty()) settings.Save(location.strPath);
    return status;
}
