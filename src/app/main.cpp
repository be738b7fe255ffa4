// The program: a window for people, a batch mode for scripts. Built twice
// when the window is built: qdx32win, without the window's libraries, runs
// batch commands and hands the rest to qdx32win-window, which has both.

#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "app/BatchRun.h"
#include "app/CommandLine.h"
#include "app/Settings.h"
#include "app/SettingsPath.h"
#include "app/Uninstall.h"

#ifdef QDX_WITH_GUI
#include "ui/GuiMain.h"
#elif defined(QDX_WINDOW_BESIDE)
#include "app/WindowProgram.h"
#endif

namespace {

#if defined(QDX_WITH_GUI) || defined(QDX_WINDOW_BESIDE)
bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}
#endif

}  // namespace

int main(int argc, char** argv) {
    const CCommandLine commandLine = ParseCommandArguments(argc, argv);
    if (commandLine.HasUsageError()) {
        std::cerr << UsageErrorText(commandLine);
        return kUsageExitStatus;
    }
    if (commandLine.m_bHelp) {
        std::cout << CommandLineUsage();
        return 0;
    }
    if (commandLine.m_bVersion) {
        std::cout << "qdx32win 0.1.0\n";
        return 0;
    }
    // Handing commands to the running copy needs no display and no settings.
    if (commandLine.m_oSend) {
#ifdef QDX_WITH_GUI
        return SendToRunningWindow(argc, argv, *commandLine.m_oSend);
#elif defined(QDX_WINDOW_BESIDE)
        return RunWindowProgram(argv, std::cerr);
#else
        std::cerr << "qdx32win: --send needs the window, which this build does not have\n";
        return 1;
#endif
    }

    CSettings settings;
    const CSettingsLocation location = LocateSettingsFile();
    if (!location.strPath.empty()) settings.Load(location.strPath);
    // Headless, with no window: nothing saves placements or settings.
    if (commandLine.m_bUninstall)
        return RunUninstall(commandLine, settings, location, std::cout, std::cerr);

#ifdef QDX_WITH_GUI
    if (!commandLine.IsBatchRun() && HasDisplay())
        return RunGui(argc, argv, commandLine, settings, location);
#elif defined(QDX_WINDOW_BESIDE)
    if (!commandLine.IsBatchRun() && HasDisplay()) return RunWindowProgram(argv, std::cerr);
#endif
    if (commandLine.m_steps.empty() && !commandLine.IsBatchRun()) {
        std::cerr << CommandLineUsage();
        return kUsageExitStatus;
    }
    const char* noColor = std::getenv("NO_COLOR");
    const char* term = std::getenv("TERM");
    CBatchColours colours;
    colours.m_bLog = ColoursWanted(::isatty(STDOUT_FILENO) != 0, noColor, term);
    colours.m_bErrors = ColoursWanted(::isatty(STDERR_FILENO) != 0, noColor, term);
    return RunBatch(commandLine, settings, std::cout, std::cerr, colours);
}
