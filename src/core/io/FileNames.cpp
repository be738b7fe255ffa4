/*
 * Holds path and command-line helpers built on POSIX calls, none of which share state.
 * CreateFolderPath checks every byte against a table built at compile time, then makes the path
 * one level at a time from the root down. ShortenLongPath uses FolderOf to find where the name
 * starts, then shortens that name while keeping its trailing digits and extension. The other
 * functions query size and existence, split paths at the last slash, pad numbers, and take apart
 * or fill in command lines.
 */
#include "core/io/FileNames.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include "core/io/TextChars.h"

namespace {

// The slash is in this set, so separators pass the byte check like any other allowed byte.
constexpr std::string_view kFolderPunctuation = "_^$~!#%&-{}@`'()./: ";

constexpr std::array<bool, 256> MakeFolderChars() {
    std::array<bool, 256> t{};
    for (int c = 'A'; c <= 'Z'; ++c) t[c] = true;
    for (int c = 'a'; c <= 'z'; ++c) t[c] = true;
    for (int c = '0'; c <= '9'; ++c) t[c] = true;
    for (char c : kFolderPunctuation) t[static_cast<uint8_t>(c)] = true;
    // Every byte from 0x80 up is allowed, so UTF-8 names pass without decoding.
    for (int c = 0x80; c < 0x100; ++c) t[c] = true;
    return t;
}
constexpr std::array<bool, 256> kFolderChars = MakeFolderChars();

// This is a plain scan that tries each start position in turn, so it costs text size times needle
// size.
size_t FindNoCase(std::string_view text, std::string_view needle) {
    if (needle.size() > text.size()) return std::string_view::npos;
    for (size_t i = 0; i + needle.size() <= text.size(); ++i)
        if (StartsWithNoCase(text.substr(i), needle)) return i;
    return std::string_view::npos;
}

// The first n bytes of text, shortened further so that no UTF-8 sequence is cut.
std::string_view CutAtCharacter(std::string_view text, size_t n) {
    if (text.size() <= n) return text;
    while (n > 0 && (static_cast<uint8_t>(text[n]) & 0xC0) == 0x80) --n;
    return text.substr(0, n);
}

enum class LevelOutcome { kThere, kIsFile, kParentMissing, kFailed };

// Makes one level of the walk unless it exists.
LevelOutcome MakeLevel(const std::string& level) {
    struct stat st {};
    // Any existing entry that is not a directory, including a plain file, gives kIsFile rather
    // than an attempt to create it.
    if (::stat(level.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode) ? LevelOutcome::kThere : LevelOutcome::kIsFile;
    if (::mkdir(level.c_str(), 0777) == 0) return LevelOutcome::kThere;
    const int failure = errno;
    // EEXIST after a failed stat means something else created the entry in between, so it counts
    // as present only if it is now a directory.
    if (failure == EEXIST && ::stat(level.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return LevelOutcome::kThere;
    return failure == ENOENT ? LevelOutcome::kParentMissing : LevelOutcome::kFailed;
}

}  // namespace

int CreateFolderPath(const std::string& path) {
    if (path.empty()) return FOLDER_BAD_CHARACTERS;
    for (char c : path)
        if (!kFolderChars[static_cast<uint8_t>(c)]) return FOLDER_BAD_CHARACTERS;
    if (path[0] != '/') return FOLDER_NOT_ABSOLUTE;
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    int result = FOLDER_CREATED;
    size_t at = 0;
    // at sits on a slash and next on the following one. For "/a/b" the walk makes "/a" (at 0, next
    // 2), then "/a/b" (at 2, next 4).
    while (at < folder.size()) {
        size_t next = folder.find('/', at + 1);
        if (next == std::string::npos) next = folder.size();
        if (next > at + 1) {  // "//" adds no level
            switch (MakeLevel(folder.substr(0, next))) {
                case LevelOutcome::kThere:
                    break;
                case LevelOutcome::kIsFile:
                    // Reported, and the walk goes on (to fail below it).
                    result = FOLDER_LEVEL_FAILED;
                    break;
                case LevelOutcome::kParentMissing:
                    return FOLDER_PARENT_MISSING;
                case LevelOutcome::kFailed:
                    return FOLDER_LEVEL_FAILED;
            }
        }
        at = next;
    }
    return result;
}

// Returns false when the name after the last slash already fits in kMaxNameBytes. Otherwise it
// keeps the extension from the last dot and the trailing digits, and shortens only the stem.
bool ShortenLongPath(std::string& path) {
    const size_t nameStart = FolderOf(path).size();
    const std::string_view name = std::string_view(path).substr(nameStart);
    if (name.size() <= kMaxNameBytes) return false;

    const size_t dot = name.rfind('.');
    // A leading dot, as in ".profile", makes the whole name the extension, so a long name of that
    // kind takes the branch that cuts the whole name.
    const std::string_view ext =
        dot == std::string_view::npos ? std::string_view() : name.substr(dot);
    std::string_view stem = name.substr(0, name.size() - ext.size());
    size_t digitsStart = stem.size();
    while (digitsStart > 0 && IsDigit(stem[digitsStart - 1])) --digitsStart;
    std::string_view digits = stem.substr(digitsStart);
    stem = stem.substr(0, digitsStart);

    std::string shortened;
    if (ext.size() >= kMaxNameBytes) {
        // An extension beyond any limit cannot be kept: cut the whole name.
        shortened = CutAtCharacter(name, kMaxNameBytes);
    } else {
        if (digits.size() + ext.size() > kMaxNameBytes)
            digits = digits.substr(digits.size() + ext.size() - kMaxNameBytes);
        const size_t room = kMaxNameBytes - digits.size() - ext.size();
        // CutAtCharacter may return fewer than room bytes, so the result can come out below the
        // limit.
        shortened.append(CutAtCharacter(stem, room));
        shortened.append(digits);
        shortened.append(ext);
    }
    path.replace(nameStart, std::string::npos, shortened);
    return true;
}

int64_t GetFileSize64(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, so this is the target's size; -1 means there is no size to
    // report.
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
}

bool PathExists(const std::string& path) {
    struct stat st {};
    // lstat counts a dangling symbolic link as existing.
    return ::lstat(path.c_str(), &st) == 0;
}

std::string CurrentFolder() {
    char buf[4096];
    // Falls back to "." when getcwd fails, for example when the folder's path does not fit in 4096
    // bytes.
    return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string(".");
}

std::string_view FolderOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    // The folder keeps its trailing slash, so folder + name rebuilds the path.
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

std::string_view FileNameOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

void SplitPath(std::string_view path, std::string& folder, std::string& name) {
    folder.assign(FolderOf(path));
    name.assign(FileNameOf(path));
}

std::string NumberText(int64_t value, int width) {
    const bool negative = value < 0;
    // The negation is done in unsigned arithmetic so that INT64_MIN does not overflow.
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    // Only the digits are padded, so (-42, 5) gives "-00042".
    if (width >= 1 && width <= 16 && digits.size() < static_cast<size_t>(width))
        digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
    return negative ? "-" + digits : digits;
}

std::string ProgramOfCommand(std::string_view command, bool plain) {
    size_t start = 0;
    while (start < command.size() && IsWhiteSpace(command[start])) ++start;
    command.remove_prefix(start);
    // A quoted program runs to the closing quote, or to the end of the text when there is none.
    if (!command.empty() && command[0] == '"') {
        const size_t close = command.find('"', 1);
        return std::string(command.substr(
            1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    }
    auto wordEnd = [&command](size_t from) {
        while (from < command.size() && !IsWhiteSpace(command[from])) ++from;
        return from;
    };
    // For rundll32 the program is the first two words, rundll32 itself and its target.
    if (!plain && StartsWithNoCase(command, "rundll32")) {
        size_t next = wordEnd(0);
        while (next < command.size() && IsWhiteSpace(command[next])) ++next;
        return std::string(command.substr(0, wordEnd(next)));
    }
    // The program runs up to and including the first ".exe" in any case, so a path with blanks
    // such as C:\Program Files\x.exe -a is kept whole.
    const size_t exe = FindNoCase(command, ".exe");
    if (exe != std::string_view::npos) return std::string(command.substr(0, exe + 4));
    return std::string(command.substr(0, wordEnd(0)));
}

std::string FillCommand(std::string_view commandTemplate, std::string_view path) {
    // Only the first "%1" is replaced.
    const size_t at = commandTemplate.find("%1");
    if (at == std::string_view::npos) return std::string(commandTemplate);
    const bool quoted = at > 0 && commandTemplate[at - 1] == '"';
    size_t cutFrom = at;
    size_t cutTo = at + 2;
    if (quoted && path.find(' ') == std::string_view::npos) {
        // A path without blanks needs no quotes: drop the pair around "%1".
        cutFrom = at - 1;
        // The closing quote is dropped only when it directly follows "%1", so "%1" in quotes with
        // path /a/b becomes /a/b.
        if (cutTo < commandTemplate.size() && commandTemplate[cutTo] == '"') ++cutTo;
    }
    std::string filled(commandTemplate.substr(0, cutFrom));
    filled.append(path);
    filled.append(commandTemplate.substr(cutTo));
    return filled;
}
