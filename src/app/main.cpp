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

#ifdef QDX_WITH_MIMALLOC
#include <mimalloc.h>
#include <sys/mman.h>

#include <cstdint>
#endif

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

#ifdef QDX_WITH_MIMALLOC
// The catalogue of a large scan is millions of small blocks; taken from
// 2 MiB pages, they cost a small part of the page faults (a listing of
// 100,000 parts: 23,000 faults, 800 with large pages). The allocator's own
// segments from now on use them; the one it made before main (the C++
// library allocates at load) is only marked for them. Its segments are
// aligned to their size of 32 MiB, so the segment holding a fresh block
// starts at that block's address rounded down; the mark is a hint, which
// the kernel ignores where it does not apply.
void UseLargePagesForSmallBlocks() {
    mi_option_enable(mi_option_large_os_pages);
    constexpr uintptr_t kSegmentSize = uintptr_t{1} << 25;
    void* probe = mi_malloc(16);
    const uintptr_t segment = reinterpret_cast<uintptr_t>(probe) & ~(kSegmentSize - 1);
    ::madvise(reinterpret_cast<void*>(segment), kSegmentSize, MADV_HUGEPAGE);
    mi_free(probe);
}
#endif

}  // namespace

int main(int argc, char** argv) {
#ifdef QDX_WITH_MIMALLOC
    UseLargePagesForSmallBlocks();
#endif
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
