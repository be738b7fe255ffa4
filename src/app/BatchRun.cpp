#include "app/BatchRun.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <pthread.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/BatchCommands.h"
#include "app/CommandLine.h"
#include "app/EngineOptions.h"
#include "app/FileSpec.h"
#include "app/InputFile.h"
#include "app/InputList.h"
#include "app/OutputListing.h"
#include "app/Settings.h"
#include "core/HeadlessHost.h"
#include "core/Log.h"
#include "core/MessageIds.h"
#include "core/StringTable.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/FInfo.h"
#include "core/catalogue/SortInfo.h"
#include "core/extract/Extractor.h"
#include "core/io/FileNames.h"
#include "core/io/ReadAhead.h"
#include "core/io/TempFiles.h"
#include "platform/FileException.h"

namespace {

// Makes folder and its parents where missing. False, with the reason, when
// it cannot be made or is there as something other than a folder.
bool MakeFolder(const std::string& folder, std::string* problem) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!error && std::filesystem::is_directory(folder, error)) return true;
    *problem = error ? error.message() : std::string(std::strerror(ENOTDIR));
    return false;
}

// An interrupt (Ctrl+C, a hang-up or a termination request) is the batch
// run's Esc: the next message pump sets the abort flag, so the output being
// written is ended and removed and temporary files go, as when the user
// aborts in the window. A second interrupt ends the program at once.
// g_nInterrupted holds the signal that came, 0 while none did; extraction
// threads read it too, so it is a lock-free atomic (safe in a handler).
// g_nInterruptWake, when not -1, is a pipe the handler writes a byte to,
// for a thread that waits for the interrupt.
std::atomic<int> g_nInterrupted = 0;
std::atomic<int> g_nInterruptWake = -1;
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void NoteInterrupt(int signal) {
    g_nInterrupted = signal;
    const int wake = g_nInterruptWake;
    if (wake >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t put = ::write(wake, &byte, 1);
    }
}

// Extraction threads leave the interrupts to the main thread.
void LeaveInterruptsToMainThread() {
    sigset_t interrupts;
    sigemptyset(&interrupts);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&interrupts, signal);
    ::pthread_sigmask(SIG_BLOCK, &interrupts, nullptr);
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
// interrupt the run at a known point instead of racing it. The wait is on a
// pipe the handler writes to, as the file may be made on an extraction
// thread while the handler runs on the main one.
class CTestPauseAtTempFile {
  public:
    CTestPauseAtTempFile() {
        const char* marker = std::getenv("QDX_TEST_PAUSE_AT_TEMP_FILE");
        if (!marker || !*marker) return;
        if (::pipe2(m_wake.data(), O_CLOEXEC) != 0) return;
        g_nInterruptWake = m_wake[1];
        SetTempFileCreatedHook(
            [marker = std::string(marker), wait = m_wake[0],
             paused = std::make_shared<std::atomic<bool>>(false)](const std::string&) {
                if (paused->exchange(true)) return;
                const int fd = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
                if (fd >= 0) ::close(fd);
                char byte;
                while (!g_nInterrupted)
                    if (::read(wait, &byte, 1) < 0 && errno != EINTR) break;
            });
    }
    ~CTestPauseAtTempFile() {
        if (m_wake[0] < 0) return;
        SetTempFileCreatedHook(nullptr);
        g_nInterruptWake = -1;
        ::close(m_wake[0]);
        ::close(m_wake[1]);
    }
    CTestPauseAtTempFile(const CTestPauseAtTempFile&) = delete;
    CTestPauseAtTempFile& operator=(const CTestPauseAtTempFile&) = delete;

  private:
    std::array<int, 2> m_wake = {-1, -1};
};

std::string SystemText(int error) {
    return std::strerror(error);
}

// Standard input (or a pipe, a FIFO or a terminal given by its path) copied
// into a temporary file of the system's temporary folder: extraction reads
// its parts again from their input file, which a pipe cannot give twice.
// The copy is made exclusively and removed when the run ends, interrupted
// or not.
class CStreamCopies {
  public:
    CStreamCopies() = default;
    ~CStreamCopies() {
        for (const std::string& path : m_paths) ::unlink(path.c_str());
    }
    CStreamCopies(const CStreamCopies&) = delete;
    CStreamCopies& operator=(const CStreamCopies&) = delete;

    // Copies the stream fd into a new temporary file and returns its path;
    // empty, with the reason in problem, when that failed or an interrupt
    // came.
    std::string Copy(int fd, std::string* problem) {
        CFileException error;
        const std::string path = MakeTempFile(DefaultWorkingFolder(), &error);
        if (path.empty()) {
            *problem = "cannot make a temporary copy: " + FileErrorText(error);
            return {};
        }
        m_paths.push_back(path);
        const int out = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
        if (out < 0) {
            *problem = "cannot write a temporary copy: " + SystemText(errno);
            return {};
        }
        char buf[65536];
        bool ok = true;
        while (ok && !g_nInterrupted) {
            const ssize_t got = ::read(fd, buf, sizeof buf);
            if (got == 0) break;
            if (got < 0) {
                if (errno == EINTR) continue;
                *problem = SystemText(errno);
                ok = false;
                break;
            }
            for (ssize_t done = 0; done < got;) {
                const ssize_t put = ::write(out, buf + done, static_cast<size_t>(got - done));
                if (put < 0 && errno == EINTR) continue;
                if (put <= 0) {
                    *problem = "cannot write a temporary copy: " + SystemText(errno);
                    ok = false;
                    break;
                }
                done += put;
            }
        }
        if (::close(out) != 0 && ok) {
            *problem = "cannot write a temporary copy: " + SystemText(errno);
            ok = false;
        }
        if (g_nInterrupted) ok = false;
        return ok ? path : std::string();
    }

  private:
    std::vector<std::string> m_paths;
};

// Reads the inputs of the command line: files, folders (with their
// subfolders when asked), patterns and streams. Every input that cannot be
// read is reported with the system's reason and fails the run; the others
// are still read.
class CInputReader {
  public:
    CInputReader(CInputContext& input, CHeadlessHost& host, std::ostream& log, std::ostream& errors,
                 bool recursive)
        : m_input(input), m_host(host), m_log(log), m_errors(errors), m_bRecursive(recursive) {}

    bool AllRead() const { return m_bAllRead; }
    bool Stopped() const { return m_bStopped || m_host.IsAborted(); }

    void ReadGiven(const std::string& given) {
        if (given == "-") {
            ReadStream(STDIN_FILENO, "-", "(standard input)");
            return;
        }
        if (HasWildcard(given)) {
            const std::vector<std::string> paths = ExpandFileSpec(given);
            if (paths.empty()) {
                Problem(given, PatternProblem(given));
                return;
            }
            for (const std::string& path : paths) {
                if (Stopped()) return;
                ReadPath(path, false);
            }
            return;
        }
        ReadPath(given, false);
    }

  private:
    void Problem(const std::string& path, const std::string& text) {
        m_host.FlushLog();
        m_log.flush();
        m_errors << "qdx32win: " << path << ": " << text << "\n";
        m_bAllRead = false;
    }

    // Why a pattern matched nothing: its folder cannot be read, or no name
    // in it fits.
    static std::string PatternProblem(const std::string& given) {
        const size_t slash = given.rfind('/');
        const std::string folder =
            slash == std::string::npos ? std::string(".") : given.substr(0, slash + 1);
        DIR* dir = ::opendir(folder.c_str());
        if (!dir) return SystemText(errno);
        ::closedir(dir);
        return "no file matches";
    }

    void ReadPath(const std::string& path, bool inFolder) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) {
            if (!inFolder) Problem(path, SystemText(errno));
            return;
        }
        if (S_ISDIR(st.st_mode)) {
            if (!inFolder || m_bRecursive) ReadFolder(path, st);
            return;
        }
        if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)) {
            // Streams are read when named, never as members of a folder.
            if (inFolder) return;
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) {
                Problem(path, SystemText(errno));
                return;
            }
            ReadStream(fd, path, path);
            ::close(fd);
            return;
        }
        if (!S_ISREG(st.st_mode)) {
            if (!inFolder) Problem(path, "not a file, folder or stream");
            return;
        }
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            Problem(path, SystemText(errno));
            return;
        }
        ::close(fd);
        ScanFile(path, path, inFolder);
    }

    // The files of a folder in byte order of their names; subfolders only
    // when recursive, each folder once.
    void ReadFolder(const std::string& folder, const struct stat& st) {
        if (!m_folders.insert({st.st_dev, st.st_ino}).second) return;
        DIR* dir = ::opendir(folder.c_str());
        if (!dir) {
            Problem(folder, SystemText(errno));
            return;
        }
        std::vector<std::string> names;
        errno = 0;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..") names.emplace_back(name);
        }
        const int readError = errno;
        ::closedir(dir);
        if (readError != 0) Problem(folder, SystemText(readError));
        std::sort(names.begin(), names.end());
        const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
        for (const std::string& name : names) {
            if (Stopped()) return;
            ReadPath(prefix + name, true);
        }
    }

    void ReadStream(int fd, const std::string& given, const std::string& shown) {
        std::string problem;
        const std::string copy = m_copies.Copy(fd, &problem);
        if (copy.empty()) {
            if (g_nInterrupted)
                m_bStopped = true;
            else
                Problem(given, problem);
            return;
        }
        m_host.AddPathAlias(copy, shown);
        ScanFile(copy, shown, false);
    }

    void ScanFile(const std::string& path, const std::string& shown, bool inFolder) {
        // The same file twice is read once.
        char* real = ::realpath(path.c_str(), nullptr);
        const std::string key = real ? std::string(real) : path;
        std::free(real);
        if (!m_files.insert(key).second) return;
        const int fileErrorsBefore = m_host.FileErrorCount();
        const int result = ProcessInputFile(path, true, m_input);
        if (m_host.FileErrorCount() != fileErrorsBefore) {
            m_bAllRead = false;
            return;
        }
        if (result < 0) m_bStopped = true;
        if (result == 0 && !inFolder && !Stopped()) {
            m_host.FlushLog();
            m_log.flush();
            m_errors << "qdx32win: " << FormatString(MSG_NOTHING_FOUND, shown) << "\n";
        }
    }

    CInputContext& m_input;
    CHeadlessHost& m_host;
    std::ostream& m_log;
    std::ostream& m_errors;
    bool m_bRecursive;
    bool m_bAllRead = true;
    bool m_bStopped = false;
    CStreamCopies m_copies;
    std::set<std::pair<dev_t, ino_t>> m_folders;
    std::set<std::string> m_files;
};

int InterruptedStatus() {
    return 128 + g_nInterrupted.load();
}

// The catalogue of a run is left to the end of the process, which follows
// the run: freeing a hundred thousand records one by one takes longer than
// the rest of a large listing's end, and a record holds nothing that needs
// closing. The pointer keeps it reachable, so leak checkers stay quiet.
MyCObArray& CatalogueLeftToExit(CHeadlessHost& host, const CSettings& settings) {
    static MyCObArray* s_pCatalogue = nullptr;
    s_pCatalogue = new MyCObArray(&host, CatalogueSettingsFrom(settings));
    return *s_pCatalogue;
}

}  // namespace

bool ColoursWanted(bool terminal, const char* noColor, const char* term) {
    if (!terminal) return false;
    if (noColor && *noColor) return false;
    return !(term && std::string_view(term) == "dumb");
}

int RunBatch(const CCommandLine& commandLine, const CSettings& settings, std::ostream& log,
             std::ostream& errors, const CBatchColours& colours) {
    CHeadlessHost host(&log, colours.m_bLog);
    host.SetErrorStream(&errors, colours.m_bErrors);
    host.SetBatch(true);
    host.SetShowPlainLines(!commandLine.m_bQuiet);
    host.SetShowScanLines(commandLine.m_bVerbose);
    const CInterruptGuard interrupts;
    const CTestPauseAtTempFile testPause;
    // One thread asked for is one core throughout: the scan reads its large
    // inputs without a read-ahead thread too.
    const int threadCount =
        commandLine.m_nThreads > 0
            ? commandLine.m_nThreads
            : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    const CReadAheadScope readAhead(threadCount > 1);
    host.m_onPump = [&host] {
        if (g_nInterrupted) host.SetAbort(true);
        return true;
    };
    MyCObArray& catalogue = CatalogueLeftToExit(host, settings);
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
    // Every input is read; a missing or unreadable one fails the run, but
    // the others are still extracted.
    CInputReader reader(input, host, log, errors, commandLine.m_bRecursive);
    for (const CCommandStepItem& step : commandLine.m_steps) {
        if (reader.Stopped() || g_nInterrupted) break;
        switch (step.m_eStep) {
            case ECommandStep::OutDir:
                destination = step.m_strValue;
                break;
            case ECommandStep::ReadClipboard:
                errors << "qdx32win: no clipboard without a window; --readclipboard ignored\n";
                break;
            case ECommandStep::FileSpec:
                reader.ReadGiven(step.m_strValue);
                break;
        }
    }
    catalogue.FinalPass();
    if (g_nInterrupted) host.SetAbort(true);

    if (!commandLine.m_bExtract) {
        host.FlushLog();
        if (host.IsAborted()) {
            errors << "qdx32win: interrupted\n";
            return InterruptedStatus();
        }
        if (commandLine.m_eList == EListFormat::Json)
            WriteOutputListingJson(
                log, catalogue, [&host](const std::string& path) { return host.ShownPath(path); });
        else
            log << OutputListingText(catalogue);
        return reader.AllRead() ? 0 : 1;
    }
    const bool overwrite = commandLine.m_oOverwrite.value_or(settings.m_bOverwrite);
    CExtractionThreads threads;
    threads.nThreads = threadCount;
    threads.abortRequested = [] { return g_nInterrupted != 0; };
    threads.onThreadStart = LeaveInterruptsToMainThread;
    const CExtractAllResult extracted =
        host.IsAborted() ? CExtractAllResult{}
                         : ExtractAll(catalogue, extractor, host, destination, overwrite, threads);
    // The Clipboard file that recursive decoding filled lives as long as
    // the program.
    if (!host.ClipboardFile().empty()) ::unlink(host.ClipboardFile().c_str());
    host.FlushLog();
    log.flush();
    if (host.IsAborted()) {
        errors << "qdx32win: interrupted\n";
        return g_nInterrupted ? InterruptedStatus() : 1;
    }
    log << extracted.nWritten << " written (" << GroupedNumber(extracted.llBytes) << " bytes), "
        << extracted.nSkipped << " skipped, " << extracted.nFailed << " failed\n";
    log.flush();
    const bool allWritten = extracted.nFailed == 0 && extracted.nSkipped == 0;
    return allWritten && reader.AllRead() ? 0 : 1;
}
