/*
 * Finds the desktop application for MIME types from the XDG folders. CAssociationSearch reads
 * every mimeapps list file once at construction. For each type it then tries Default Applications
 * across all list files, then Added Associations, then desktop entries that list the type,
 * applying Removed Associations by list-file position. Loaded applications are cached by id for
 * the whole search. AppOfFile turns a desktop file into a CDesktopApp only when its program, and
 * for terminal entries the terminal, can be resolved.
 */
#include "app/DefaultApplication.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "app/DesktopFiles.h"
#include "app/ExecLine.h"
#include "app/MimeAppsList.h"
#include "app/ProgramPath.h"
#include "app/XdgFolders.h"

namespace {

using IdList = std::map<std::string, std::vector<std::string>>;

// The terminal every Debian desktop offers, whichever it is; it takes the
// command after "-e".
constexpr char kTerminal[] = "x-terminal-emulator";

// The entry's program, when the entry is an installed application.
std::string ProgramOfEntry(const CDesktopEntry& entry, const CXdgFolders& folders) {
    // Only non-hidden entries of Type Application qualify; an empty result means not installed.
    if (entry.strType != "Application" || entry.bHidden) return {};
    if (!entry.strTryExec.empty() &&
        ResolveProgram(entry.strTryExec, folders.strSearchPath).empty())
        return {};
    // Any file will do to see whether the line is well formed.
    const auto words = ExpandExecLine(entry.strExec, "/dev/null");
    // The first expanded word is the program; a line that does not expand gives an empty string,
    // meaning not installed.
    return words ? ResolveProgram(words->front(), folders.strSearchPath) : std::string();
}

std::optional<CDesktopApp> AppOfFile(std::string id, std::string file, const CXdgFolders& folders) {
    std::optional<CDesktopEntry> entry = ReadDesktopEntry(file);
    if (!entry) return std::nullopt;
    std::string program = ProgramOfEntry(*entry, folders);
    if (program.empty()) return std::nullopt;
    std::string terminal;
    if (entry->bTerminal) {
        terminal = ResolveProgram(kTerminal, folders.strSearchPath);
        // A terminal entry whose terminal cannot be resolved counts as not installed.
        if (terminal.empty()) return std::nullopt;
    }
    return CDesktopApp{std::move(id), std::move(file), std::move(*entry), std::move(program),
                       std::move(terminal)};
}

bool ListsType(const CDesktopEntry& entry, const std::string& type) {
    // Listed types are lowered before comparing, so type must already be lowered, as
    // FindDefaultApplication does before calling ForType.
    return std::any_of(
        entry.aMimeTypes.begin(), entry.aMimeTypes.end(),
        [&type](const std::string& listed) { return LowerMimeType(listed) == type; });
}

const std::vector<std::string>& IdsOf(const IdList& list, const std::string& type) {
    // A static empty list lets callers hold a reference when the type has no entry.
    static const std::vector<std::string> kNone;
    const auto found = list.find(type);
    return found == list.end() ? kNone : found->second;
}

// One search over every list file and applications folder.
class CAssociationSearch {
  public:
    explicit CAssociationSearch(const CXdgFolders& folders)
        : m_folders(folders),
          m_applications(folders.ApplicationFolders()),
          m_files(MimeAppsListFiles(folders)) {
        // m_lists[i] belongs to m_files[i]; IsRemoved and LastFileUpTo both rely on this index
        // order.
        for (const CMimeAppsFile& file : m_files) m_lists.push_back(ReadMimeAppsList(file.strPath));
    }

    std::optional<CDesktopApp> ForType(const std::string& type) {
        // Defaults are searched through every list file before any Added Associations are looked
        // at.
        if (auto app = FromListGroup(type, &CMimeAppsList::defaults)) return app;
        if (auto app = FromListGroup(type, &CMimeAppsList::added)) return app;
        return FromEntries(type);
    }

  private:
    // Whether a list file up to index last removes the id for the type.
    bool IsRemoved(const std::string& type, const std::string& id, size_t last) const {
        // Removals in list files 0 through last apply; the size check covers a last beyond the
        // end.
        for (size_t i = 0; i <= last && i < m_lists.size(); ++i) {
            const std::vector<std::string>& removed = IdsOf(m_lists[i].removed, type);
            if (std::find(removed.begin(), removed.end(), id) != removed.end()) return true;
        }
        return false;
    }

    // The last list file that belongs to the folder or comes before it.
    size_t LastFileUpTo(size_t folder) const {
        // Starts at 0, so when no file belongs to the folder or an earlier one, the first list
        // file's removals still apply.
        size_t last = 0;
        for (size_t i = 0; i < m_files.size(); ++i)
            if (m_files[i].nApplicationFolder <= static_cast<int>(folder)) last = i;
        return last;
    }

    std::optional<CDesktopApp> Load(const std::string& id) {
        const auto known = m_loaded.find(id);
        // The cached result is returned even when it is a failure, so each id is read at most once
        // per search.
        if (known != m_loaded.end()) return known->second;
        std::optional<CDesktopApp> app;
        const std::string file = FindDesktopFile(id, m_applications);
        if (!file.empty()) app = AppOfFile(id, file, m_folders);
        // nullopt is stored too, so an id that is missing or not installed is not looked up again.
        m_loaded.emplace(id, app);
        return app;
    }

    std::optional<CDesktopApp> FromListGroup(const std::string& type,
                                             IdList CMimeAppsList::*group) {
        for (size_t i = 0; i < m_lists.size(); ++i)
            for (const std::string& id : IdsOf(m_lists[i].*group, type)) {
                // A removal in this list file or an earlier one hides the id; a removal in a later
                // file does not.
                if (IsRemoved(type, id, i)) continue;
                if (auto app = Load(id)) return app;
            }
        return std::nullopt;
    }

    std::optional<CDesktopApp> FromEntries(const std::string& type) {
        // An id found in a folder hides the files of that id further on.
        std::set<std::string> seen;
        for (size_t folder = 0; folder < m_applications.size(); ++folder) {
            const size_t last = LastFileUpTo(folder);
            for (auto& [id, file] : ListDesktopFiles(m_applications[folder])) {
                // The id is marked as seen before the removal check, so an id that was removed or
                // unusable in an earlier folder still hides same-named files further on.
                if (!seen.insert(id).second || IsRemoved(type, id, last)) continue;
                const std::optional<CDesktopEntry> entry = ReadDesktopEntry(file);
                // The entry read here only checks MimeType; Load then locates the id's file by
                // itself or returns its cached result.
                if (!entry || !ListsType(*entry, type)) continue;
                if (auto app = Load(id)) return app;
            }
        }
        return std::nullopt;
    }

    const CXdgFolders& m_folders;
    std::vector<std::string> m_applications;
    std::vector<CMimeAppsFile> m_files;
    std::vector<CMimeAppsList> m_lists;
    std::map<std::string, std::optional<CDesktopApp>> m_loaded;
};

}  // namespace

std::optional<CDesktopApp> LoadDesktopApp(std::string_view id, const CXdgFolders& folders) {
    // No search object is built here: the id is located directly, no list files are read and
    // nothing is cached.
    const std::string file = FindDesktopFile(id, folders.ApplicationFolders());
    if (file.empty()) return std::nullopt;
    return AppOfFile(std::string(id), file, folders);
}

std::optional<CDesktopApp> FindDefaultApplication(const std::vector<std::string>& types,
                                                  const CXdgFolders& folders) {
    CAssociationSearch search(folders);
    // Types are tried in the given order and the first one that yields an application wins; the
    // one search shares its cache across all of them.
    for (const std::string& type : types)
        if (auto app = search.ForType(LowerMimeType(type))) return app;
    return std::nullopt;
}
