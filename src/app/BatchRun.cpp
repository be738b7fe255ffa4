#include "app/BatchRun.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/BatchCommands.h"
#include "app/CommandLine.h"
#include "app/EngineOptions.h"
#include "app/FileSpec.h"
#include "app/Settings.h"
#include "core/HeadlessHost.h"
#include "core/Log.h"
#include "core/StringTable.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/FInfo.h"
#include "core/catalogue/SortInfo.h"
#include "core/extract/Extractor.h"
#include "core/io/TempFiles.h"
#include "core/scan/InputFile.h"
#include "core/scan/InputList.h"

namespace {

std::string CurrentFolder() {
    char buf[4096];
    return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string(".");
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Makes folder and its parents where missing. False, with the reason, when
// it cannot be made or is there as something other than a folder.
bool MakeFolder(const std::string& folder, std::string* problem) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!error && std::filesystem::is_directory(folder, error)) return true;
    *problem = error ? error.message() : std::string(std::strerror(ENOTDIR));
    return false;
}

// Why a path given on the command line cannot be read as an input, or empty
// when it can. Input processing passes over a file that will not open (it
// scans as empty) and over devices and pipes; a batch run must not pass
// that off as done.
std::string InputProblem(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::strerror(errno);
    if (S_ISDIR(st.st_mode)) return {};
    if (!S_ISREG(st.st_mode)) return "not a file or folder";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    ::close(fd);
    return {};
}

// Processes one input. False when it could not be read: it will not open,
// or a file error was reported while it was scanned.
bool ProcessInput(const std::string& path, CInputContext& input, std::ostream& errors,
                  int* result) {
    const std::string problem = InputProblem(path);
    if (!problem.empty()) {
        errors << "qdx32win: " << path << ": " << problem << "\n";
        *result = 0;
        return false;
    }
    const int fileErrorsBefore = input.m_host.FileErrorCount();
    *result = ProcessInputFile(path, false, input);
    return input.m_host.FileErrorCount() == fileErrorsBefore;
}

// An interrupt (Ctrl+C, a hang-up or a termination request) is the batch
// run's Esc: the next message pump sets the abort flag, so the output being
// written is ended and removed and temporary files go, as when the user
// aborts in the window. A second interrupt ends the program at once.
volatile std::sig_atomic_t g_nInterrupted = 0;

extern "C" void NoteInterrupt(int) {
    g_nInterrupted = 1;
}

class CInterruptGuard {
  public:
    CInterruptGuard() {
        g_nInterrupted = 0;
        struct sigaction action {};
        action.sa_handler = NoteInterrupt;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        for (size_t i = 0; i < kSignals.size(); ++i)
            ::sigaction(kSignals[i], &action, &m_previous[i]);
    }
    ~CInterruptGuard() {
        for (size_t i = 0; i < kSignals.size(); ++i)
            ::sigaction(kSignals[i], &m_previous[i], nullptr);
    }
    CInterruptGuard(const CInterruptGuard&) = delete;
    CInterruptGuard& operator=(const CInterruptGuard&) = delete;

  private:
    static constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};
    std::array<struct sigaction, 3> m_previous{};
};

// Test hook, inert unless QDX_TEST_PAUSE_AT_TEMP_FILE names a marker file:
// once the run has made its first temporary file, it creates the marker and
// waits for an interrupt, which then aborts the run as usual. A test can so
// interrupt the run at a known point instead of racing it.
class CTestPauseAtTempFile {
  public:
    CTestPauseAtTempFile() {
        const char* marker = std::getenv("QDX_TEST_PAUSE_AT_TEMP_FILE");
        if (!marker || !*marker) return;
        SetTempFileCreatedHook(
            [marker = std::string(marker), paused = false](const std::string&) mutable {
                if (paused) return;
                paused = true;
                sigset_t interrupts, before;
                sigemptyset(&interrupts);
                for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&interrupts, signal);
                ::sigprocmask(SIG_BLOCK, &interrupts, &before);
                const int fd = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
                if (fd >= 0) ::close(fd);
                sigset_t waiting = before;
                for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigdelset(&waiting, signal);
                while (!g_nInterrupted) ::sigsuspend(&waiting);
                ::sigprocmask(SIG_SETMASK, &before, nullptr);
            });
    }
    ~CTestPauseAtTempFile() { SetTempFileCreatedHook(nullptr); }
    CTestPauseAtTempFile(const CTestPauseAtTempFile&) = delete;
    CTestPauseAtTempFile& operator=(const CTestPauseAtTempFile&) = delete;
};

const char* StatusText(int status) {
    switch (status) {
        case 1:
            return "incomplete";
        case 2:
            return "complete";
        case 3:
            return "extra parts";
        case 4:
            return "start missing";
        default:
            return "not evaluated";
    }
}

}  // namespace

int RunBatch(const CCommandLine& commandLine, const CSettings& settings, std::ostream& log,
             std::ostream& errors, bool ansiColours) {
    CHeadlessHost host(&log, ansiColours);
    host.SetBatch(true);
    const CInterruptGuard interrupts;
    const CTestPauseAtTempFile testPause;
    host.m_onPump = [&host] {
        if (g_nInterrupted) host.SetAbort(true);
        return true;
    };
    MyCObArray catalogue(&host, CatalogueSettingsFrom(settings));
    CInputList inputs;
    CInputContext input(catalogue, host, inputs);
    input.m_scanOptions = ScanOptionsFrom(settings);
    input.m_bSortFiles = settings.m_bSortFiles;
    CExtractOptions extractOptions = ExtractOptionsFrom(settings);
    extractOptions.bCommandLineExtraction = commandLine.m_bExtract;
    CExtractor extractor(catalogue, host, extractOptions);
    extractor.SetScanOptions(&input.m_scanOptions);

    std::string destination = CurrentFolder();
    if (commandLine.m_bExtract) {
        // The output folder is made before the scan, with its parents, as
        // the Extract dialog makes it; one that cannot be made ends the run.
        std::string folder;
        for (const CCommandStepItem& step : commandLine.m_steps)
            if (step.m_eStep == ECommandStep::OutDir) folder = step.m_strValue;
        std::string problem;
        if (!folder.empty() && folder != "*" && !MakeFolder(folder, &problem)) {
            errors << "qdx32win: cannot make the output folder " << folder << ": " << problem
                   << "\n";
            return 1;
        }
    }
    // Every input was read; a missing or unreadable one fails the run, but
    // the others are still extracted.
    bool inputsOk = true;
    int result = 0;
    for (const CCommandStepItem& step : commandLine.m_steps) {
        switch (step.m_eStep) {
            case ECommandStep::OutDir:
                destination = step.m_strValue;
                break;
            case ECommandStep::ReadClipboard:
                errors << "qdx32win: no clipboard without a window; --readclipboard ignored\n";
                break;
            case ECommandStep::FileSpec:
                if (HasWildcard(step.m_strValue)) {
                    for (const std::string& path : ExpandFileSpec(step.m_strValue)) {
                        inputsOk = ProcessInput(path, input, errors, &result) && inputsOk;
                        if (result < 0) break;
                    }
                } else if (Exists(step.m_strValue)) {
                    inputsOk = ProcessInput(step.m_strValue, input, errors, &result) && inputsOk;
                } else {
                    errors << "qdx32win: " << step.m_strValue << ": no such file\n";
                    inputsOk = false;
                }
                break;
        }
    }
    catalogue.FinalPass();

    if (!commandLine.m_bExtract) {
        for (int n = 0; n < catalogue.GetSize(); ++n) {
            const CSortInfo* node = catalogue.GetAt(n);
            for (int k = 0; k < node->NameCount(); ++k)
                log << node->NameAt(k) << "\t" << StatusText(node->m_nStatus) << "\t"
                    << node->m_nFound << "/" << node->m_nExpected << "\n";
        }
        return inputsOk ? 0 : 1;
    }
    const CExtractAllResult extracted =
        host.IsAborted()
            ? CExtractAllResult{}
            : ExtractAll(catalogue, extractor, host, destination, settings.m_bOverwrite);
    // The Clipboard file that recursive decoding filled lives as long as
    // the program.
    if (!host.ClipboardFile().empty()) ::unlink(host.ClipboardFile().c_str());
    if (host.IsAborted()) {
        errors << "qdx32win: interrupted\n";
        return 1;
    }
    return extracted.nFailed > 0 || !inputsOk ? 1 : 0;
}
