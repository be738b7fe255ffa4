#include "app/InputFile.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>

#include "app/InputList.h"
#include "core/Host.h"
#include "core/MessageIds.h"
#include "core/StringTable.h"
#include "core/catalogue/Catalogue.h"
#include "core/io/FileNames.h"
#include "core/scan/Scanner.h"

namespace {

enum class PathKind { Missing, Folder, File, Special };

// What a path is, symbolic links followed. A link that leads nowhere is a
// file of its own (it scans as empty). Devices, pipes and sockets are never
// read: a pipe would block the program and a device may never end.
PathKind KindOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return PathKind::Folder;
        if (S_ISREG(st.st_mode)) return PathKind::File;
        return PathKind::Special;
    }
    if (::lstat(path.c_str(), &st) == 0) return PathKind::File;
    return PathKind::Missing;
}

struct CloseFolder {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A symbolic link stands for its target, as a shortcut does; a link that
// cannot be resolved stays itself.
std::string ResolveLink(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::unique_ptr<char, decltype(&std::free)> target(::realpath(path.c_str(), nullptr),
                                                       &std::free);
    return target ? std::string(target.get()) : path;
}

// The files directly inside a folder, in the order the system lists them,
// each processed as coming from a folder: without boxes, a duplicate passed
// over. Subfolders are not entered. Ends at a -1 or when the abort flag is
// set; returns the sum of the positive results.
int ProcessFolder(const std::string& folder, CInputContext& context) {
    std::unique_ptr<DIR, CloseFolder> dir(::opendir(folder.c_str()));
    if (!dir) return 0;
    const std::string prefix = folder.back() == '/' ? folder : folder + '/';
    IHost& host = context.m_host;
    int sum = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = prefix + std::string(name);
        if (!IsRegularFile(path)) continue;

        const bool batch = host.IsBatch();
        host.SetBatch(true);
        const int result = ProcessInputFile(path, true, context);
        host.SetBatch(batch);
        if (result == -1) break;
        if (result > 0) sum += result;
        if (host.IsAborted()) break;
    }
    return sum;
}

// Step of a duplicate input: a box unless it came from a folder or in batch.
int RefuseDuplicate(bool fromFolder, IHost& host) {
    if (fromFolder) return 0;
    host.Beep();
    if (host.IsBatch()) return 0;
    return host.AskOkCancel(LoadString(MSG_DUPLICATE_INPUT)) ? 0 : -1;
}

// Nothing filed: tell the user (unless stopped or inside a folder) and
// forget the path, so the same file can be given again.
int ReportNothingFound(const std::string& path, const std::string& name, bool fromFolder,
                       CInputContext& context) {
    IHost& host = context.m_host;
    bool cancelled = false;
    if (!host.IsAborted() && !fromFolder) {
        host.Beep();
        if (!host.IsBatch()) cancelled = !host.AskOkCancel(FormatString(MSG_NOTHING_FOUND, name));
    }
    context.m_catalogue.RemoveInputFile(path);
    return cancelled ? -1 : 0;
}

// The input's row: the monitor goes on from the file's size, or after a
// stopped scan from the end of the part read last.
void AddInputRow(const std::string& path, CInputContext& context) {
    CInputRow& row = context.m_inputs.GetAt(context.m_inputs.Add(path, context.m_bSortFiles));
    if (context.m_host.IsAborted()) {
        int64_t end = 0;
        if (context.m_catalogue.LastEndOf(path, false, &end, nullptr)) row.m_llScanned = end;
        return;
    }
    const int64_t size = GetFileSize64(path);
    if (size >= 0) row.m_llScanned = row.m_llSizeSeen = size;
    if (context.m_bAutoMonitor) row.SetMonitored(true);
}

}  // namespace

int ProcessInputFile(const std::string& given, bool fromFolder, CInputContext& context) {
    struct stat st {};
    if (given.empty() || ::lstat(given.c_str(), &st) != 0) return 0;
    const std::string path = ResolveLink(given);
    const PathKind kind = KindOf(path);
    if (kind == PathKind::Missing) return 0;
    // A folder met inside a folder (replaced since it was listed) is not
    // entered: folders are searched one level deep.
    if (kind == PathKind::Folder) return fromFolder ? 0 : ProcessFolder(path, context);

    IHost& host = context.m_host;
    MyCObArray& catalogue = context.m_catalogue;
    host.SetAbort(false);
    if (catalogue.AddInputFile(path) < 0) return RefuseDuplicate(fromFolder, host);

    std::string folder;
    std::string name;
    SplitPath(path, folder, name);
    host.SetStatusText(FormatString(MSG_PROCESSING_STATUS, name));
    int result = 0;
    if (kind == PathKind::File)
        result = ScanInputFile(path, catalogue, &host, context.m_scanOptions);
    host.SetStatusText(LoadString(MSG_READY));

    if (result == 0) return ReportNothingFound(path, name, fromFolder, context);

    if (result > 0) AddInputRow(path, context);
    if (context.m_onRefreshOutputList)
        context.m_onRefreshOutputList();
    else
        catalogue.FinalPass();
    if (!host.IsAborted() && context.m_onStreamExtractPass) context.m_onStreamExtractPass();
    return result;
}

int RescanFromLastPart(const std::string& path, CInputContext& context, int64_t stopOffset,
                       CScanRange* range) {
    CScanRange local;
    CScanRange& scan = range ? *range : local;
    scan = CScanRange{};
    int64_t restart = 0;
    int restartLine = 0;
    if (context.m_catalogue.LastEndOf(path, true, &restart, &restartLine)) {
        scan.llResumeOffset = restart;
        scan.nResumeLine = restartLine;
    }
    scan.llStopOffset = stopOffset;
    return ScanInputFile(path, context.m_catalogue, &context.m_host, context.m_scanOptions, &scan);
}
