#include "ui/GuiMain.h"

#include <QApplication>
#include <QTimer>

#include "app/CommandLine.h"
#include "app/FileSpec.h"
#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "app/SettingsPath.h"
#include "core/io/TempFiles.h"
#include "ui/MainDialog.h"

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

}  // namespace

int RunGui(int argc, char** argv, const CCommandLine& commandLine, CSettings& settings,
           const CSettingsLocation& location) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("qdx32win");
    QApplication::setApplicationDisplayName("QDX32Win");
    settings.ApplyLoadChecks([](const std::string& folder) { return TestFolder(folder); },
                             DefaultWorkingFolder(), true);
    const CSettingsFile file(location.strPath);

    int status = 0;
    {
        CMainDialog window(settings, file);
        window.RestorePlacement();
        window.show();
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
