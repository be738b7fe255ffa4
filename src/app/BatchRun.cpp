#include "app/BatchRun.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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
#include "core/scan/Scanner.h"

namespace {

std::string CurrentFolder() {
    char buf[4096];
    return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string(".");
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Why a file cannot be read at all, or empty when it opens for reading.
// The scanner treats a file that will not open as one without content; a
// batch run must not pass that off as done.
std::string OpenProblem(const std::string& path) {
    // Non-blocking, so that a named pipe without a writer does not hang here.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::strerror(errno);
    ::close(fd);
    return {};
}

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

// One input: scanned into the catalogue unless it was given before. False
// when the input could not be read (a file error was reported).
bool ProcessInput(const std::string& path, bool fromFolder, MyCObArray& catalogue,
                  CHeadlessHost& host, CScanOptions& options, std::ostream& errors) {
    const std::string problem = OpenProblem(path);
    if (!problem.empty()) {
        errors << "qdx32win: " << path << ": " << problem << "\n";
        return false;
    }
    if (catalogue.AddInputFile(path) < 0) return true;
    host.SetAbort(false);
    const int errorsBefore = host.FileErrorCount();
    const int found = ScanInputFile(path, catalogue, &host, options);
    if (found == 0) {
        if (!fromFolder) {
            LogMessage1(&host, 101, path);
            AppendLog(&host, "\r\n");
        }
        catalogue.RemoveInputFile(path);
    }
    return host.FileErrorCount() == errorsBefore;
}

// A folder stands for the files directly in it; folders below are not
// entered. False when any of them could not be read.
bool ProcessFolder(const std::string& folder, MyCObArray& catalogue, CHeadlessHost& host,
                   CScanOptions& options, std::ostream& errors) {
    std::string pattern = folder;
    if (pattern.back() != '/') pattern += '/';
    pattern += '*';
    bool ok = true;
    for (const std::string& path : ExpandFileSpec(pattern)) {
        if (host.IsAborted()) break;
        ok = ProcessInput(path, true, catalogue, host, options, errors) && ok;
    }
    return ok;
}

}  // namespace

int RunBatch(const CCommandLine& commandLine, const CSettings& settings, std::ostream& log,
             std::ostream& errors, bool ansiColours) {
    CHeadlessHost host(&log, ansiColours);
    host.SetBatch(true);
    MyCObArray catalogue(&host, CatalogueSettingsFrom(settings));
    CScanOptions scanOptions = ScanOptionsFrom(settings);
    CExtractOptions extractOptions = ExtractOptionsFrom(settings);
    extractOptions.bCommandLineExtraction = commandLine.m_bExtract;
    CExtractor extractor(catalogue, host, extractOptions);

    std::string destination = CurrentFolder();
    // Every input was read; a missing or unreadable one fails the run, but
    // the others are still extracted.
    bool inputsOk = true;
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
                    for (const std::string& path : ExpandFileSpec(step.m_strValue))
                        inputsOk =
                            ProcessInput(path, false, catalogue, host, scanOptions, errors) &&
                            inputsOk;
                } else if (IsFolder(step.m_strValue)) {
                    inputsOk =
                        ProcessFolder(step.m_strValue, catalogue, host, scanOptions, errors) &&
                        inputsOk;
                } else if (Exists(step.m_strValue)) {
                    inputsOk = ProcessInput(step.m_strValue, false, catalogue, host, scanOptions,
                                            errors) &&
                               inputsOk;
                } else {
                    errors << "qdx32win: " << step.m_strValue << ": no such file\n";
                    inputsOk = false;
                }
                break;
        }
    }
    // FINALPASS

    if (!commandLine.m_bExtract) {
        for (int n = 0; n < catalogue.GetSize(); ++n) {
            const CSortInfo* node = catalogue.GetAt(n);
            for (int k = 0; k < node->NameCount(); ++k)
                log << node->NameAt(k) << "\t" << StatusText(node->m_nStatus) << "\t"
                    << node->m_nFound << "/" << node->m_nExpected << "\n";
        }
        return inputsOk ? 0 : 1;
    }
    const CExtractAllResult result =
        ExtractAll(catalogue, extractor, host, destination, settings.m_bOverwrite);
    return result.nFailed > 0 || !inputsOk ? 1 : 0;
}
