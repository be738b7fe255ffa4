/*
 * Chooses what opens a decoded output and builds the command that starts it. ExtensionsToTry gives
 * the name's extension and, in some cases, the detected type's short name. FindOpenCommand maps
 * these in order to MIME types through the caller's lookup and asks FindDefaultApplication for an
 * application. It stops at the first hit and records whether that hit is this program.
 * LaunchCommandLine expands the entry's Exec line for one file, puts the found program path first
 * and puts the terminal in front when there is one. IsDirectlyStarted is a separate
 * case-insensitive check against a fixed list.
 */
#include "app/OpenCommand.h"

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "app/DefaultApplication.h"
#include "app/ExecLine.h"
#include "app/XdgFolders.h"
#include "core/catalogue/FileTypes.h"

namespace {

// The id this program's own desktop entry has.
constexpr std::string_view kOwnDesktopId = "qdxwin.desktop";

// Listed in upper case; the lookup compares through EqualNoCase, so "exe" and "Exe" match as well.
constexpr std::array<std::string_view, 22> kDirectlyStarted = {
    // Windows programs, screen savers and what its script hosts and the
    // registry editor run.
    "EXE", "COM", "BAT", "CMD", "SCR", "PIF", "MSI", "VBS", "HTA", "REG",
    // Unix shell scripts, self-extracting installers and bundles, desktop
    // entries (which name a command), and the interpreters' scripts and
    // archives a desktop may run on a double click.
    "SH", "BASH", "CSH", "KSH", "ZSH", "RUN", "APPIMAGE", "DESKTOP", "JAR", "PY", "PL", "RB"};

// Sizes are compared first; bytes are cast to unsigned char before tolower.
bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// "001" passes; "01", "0001" and "0a1" do not.
bool IsThreeDigits(std::string_view extension) {
    return extension.size() == 3 &&
           std::all_of(extension.begin(), extension.end(),
                       [](unsigned char c) { return std::isdigit(c) != 0; });
}

// realpath with a null buffer allocates the result, which is freed here. A path that cannot be
// resolved, such as a missing file, gives an empty string.
std::string RealPath(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return {};
    std::string result(real);
    ::free(real);
    return result;
}

bool IsThisProgram(const CDesktopApp& app, const std::string& ownProgram) {
    if (EqualNoCase(app.strId, kOwnDesktopId)) return true;
    const std::string own = RealPath(ownProgram);
    // The non-empty check stops two unresolvable paths, both empty, from counting as a match.
    return !own.empty() && RealPath(app.strProgram) == own;
}

}  // namespace

std::string_view OutputExtension(std::string_view name) {
    // Uses the last dot: "a.tar.gz" gives "gz", ".bashrc" gives "bashrc", and "name." gives an
    // empty view.
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

bool IsDirectlyStarted(std::string_view extension) {
    return std::any_of(
        kDirectlyStarted.begin(), kDirectlyStarted.end(),
        [extension](std::string_view listed) { return EqualNoCase(listed, extension); });
}

std::vector<std::string> ExtensionsToTry(std::string_view name, int detectedType) {
    const std::string_view extension = OutputExtension(name);
    std::vector<std::string> extensions;
    if (!extension.empty()) extensions.emplace_back(extension);
    // "photo.001" detected as a picture yields only "001". "photo.dat" yields "dat" and then the
    // type's short name. A name without an extension yields only the type name, or nothing when
    // the type is unknown.
    if (IsThreeDigits(extension) || detectedType <= TYPE_UNKNOWN) return extensions;
    const std::string_view detected = TypeShortName(detectedType);
    // Skips a type name that equals the extension ignoring case, so "pic.JPG" is not looked up
    // twice.
    if (!detected.empty() && !EqualNoCase(detected, extension)) extensions.emplace_back(detected);
    return extensions;
}

std::optional<COpenCommand> FindOpenCommand(std::string_view name, int detectedType,
                                            const CXdgFolders& folders,
                                            const MimeTypeLookup& typesOf,
                                            const std::string& ownProgram) {
    for (const std::string& extension : ExtensionsToTry(name, detectedType)) {
        const std::vector<std::string> types = typesOf(extension);
        // An extension without MIME types, or whose types have no default application, falls
        // through to the next extension.
        if (types.empty()) continue;
        const std::optional<CDesktopApp> app = FindDefaultApplication(types, folders);
        if (!app) continue;
        return COpenCommand{app->strId, app->strProgram, app->entry.strExec, app->strTerminal,
                            IsThisProgram(*app, ownProgram)};
    }
    return std::nullopt;
}

std::optional<std::vector<std::string>> LaunchCommandLine(const COpenCommand& command,
                                                          const std::string& file) {
    std::optional<std::vector<std::string>> words = ExpandExecLine(command.strExec, file);
    if (!words) return std::nullopt;
    // The program as it was found, not searched for again.
    words->front() = command.strProgram;
    // With terminal "xterm" and words {"/usr/bin/vim", "f"}, the result is {"xterm", "-e",
    // "/usr/bin/vim", "f"}.
    if (!command.strTerminal.empty()) words->insert(words->begin(), {command.strTerminal, "-e"});
    return words;
}
