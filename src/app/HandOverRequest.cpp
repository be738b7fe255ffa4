/*
 * Turns a command line into one request string of open commands for a copy of the program that is
 * already running, or gives nothing when this process must handle the input itself. Wildcards are
 * expanded and relative paths are made absolute here, against the working folder of this process.
 */
#include "app/HandOverRequest.h"

#include <vector>

#include "app/CommandLine.h"
#include "app/DdeCommand.h"
#include "app/FileSpec.h"

namespace {

// For example, "a.uue" with "/home/u" gives "/home/u/a.uue"; a path that begins with "/" is
// returned as it is.
std::string Absolute(const std::string& path, const std::string& workingFolder) {
    if (path.starts_with('/')) return path;
    if (workingFolder.ends_with('/')) return workingFolder + path;
    return workingFolder + "/" + path;
}

}  // namespace

std::optional<std::string> HandOverRequest(const CCommandLine& commandLine,
                                           const std::string& workingFolder) {
    if (commandLine.m_bReadClipboard || commandLine.m_bUninstall || commandLine.IsBatchRun())
        return std::nullopt;
    std::string request;
    for (const std::string& spec : commandLine.m_fileSpecs) {
        if (spec.empty()) continue;  // names nothing
        // A single "-" anywhere cancels the whole hand-over, even after other files were added.
        if (spec == "-") return std::nullopt;
        const std::vector<std::string> paths = HasWildcard(spec)
                                                   ? ExpandFileSpec(spec, workingFolder)
                                                   : std::vector<std::string>{spec};
        for (const std::string& path : paths) {
            // A double quote would end the quoted argument early, so such a path cancels the
            // hand-over.
            if (path.find('"') != std::string::npos) return std::nullopt;
            request += "[open(\"" + Absolute(path, workingFolder) + "\")]";
        }
    }
    // The length is checked only once the full request is built; an empty request also covers a
    // pattern that matched nothing.
    if (request.empty() || request.size() > kDdeCommandMaxChars) return std::nullopt;
    return request;
}
