/*
 * Reads and changes which of the table's extensions have this program as the default application,
 * by editing the user's mimeapps.list through CMimeAppsEditor. ApplyAssociations makes one
 * CAssociationWalk that shares the caller's prefs array and settings file, and calls Take or
 * GiveBack for each table index whose wanted state differs from the current one. Both steps go
 * through Edit, which loads the list, applies a change and writes the whole text back. Take keeps
 * the default it replaced and then reads the file again to check it; GiveBack restores the kept
 * default and then clears it. In restore mode RemoveFileType runs after the walk.
 */
#include "app/FileAssociations.h"

#include <cstring>
#include <filesystem>
#include <optional>

#include "app/AssociationTable.h"
#include "app/DesktopPaths.h"
#include "app/FileContents.h"
#include "app/FileTypeRegistration.h"
#include "app/MimeAppsEditor.h"
#include "app/SettingsFile.h"

namespace {

// Done means the change was made. Failed means a write failed, and the walk goes on with the next
// index. Stop means the default did not read back as this program, and the walk ends.
enum class EStep { Done, Failed, Stop };

// Holds only references, so it must not outlive the objects ApplyAssociations is given.
class CAssociationWalk {
  public:
    CAssociationWalk(const CDesktopPaths& paths, AssociationPrefs& prefs,
                     const CSettingsFile& settingsFile, const AssociationWarning& warn)
        : m_paths(paths), m_prefs(prefs), m_settingsFile(settingsFile), m_warn(warn) {}

    EStep Take(std::size_t index);
    EStep GiveBack(std::size_t index);

  private:
    // Loads mimeapps.list, changes it and writes it back; warns and returns
    // false when it cannot be read or written.
    bool Edit(std::size_t index, const std::function<void(CMimeAppsEditor&)>& change);
    void WarnWrite(std::size_t index, int error) const;
    void KeepPrevious(std::size_t index, const std::string& value);

    const CDesktopPaths& m_paths;
    AssociationPrefs& m_prefs;
    const CSettingsFile& m_settingsFile;
    const AssociationWarning& m_warn;
};

// error is an errno value, or the value of a filesystem error_code, and strerror turns it into the
// message's last line.
void CAssociationWalk::WarnWrite(std::size_t index, int error) const {
    m_warn(std::string("Error writing the file association of ") +
           kAssociatedExtensions[index].pszExtension + " in " + m_paths.MimeAppsList() + ".\n" +
           std::strerror(error));
}

// The change runs only on a list that loaded, so a file that cannot be read is never overwritten
// with a partial list.
bool CAssociationWalk::Edit(std::size_t index,
                            const std::function<void(CMimeAppsEditor&)>& change) {
    CMimeAppsEditor list;
    int error = list.Load(m_paths.MimeAppsList());
    if (!error) {
        change(list);
        std::error_code made;
        // The config folder may not exist yet on a first write; the error_code overload reports a
        // failure instead of throwing.
        std::filesystem::create_directories(m_paths.strConfigHome, made);
        // When the folder cannot be made, that error is reported and the file is not written at
        // all.
        error = made ? made.value() : ReplaceFileContents(m_paths.MimeAppsList(), list.Text());
    }
    if (error) WarnWrite(index, error);
    return !error;
}

// The in-memory array is updated first, so a later GiveBack in the same run sees the value
// whatever the settings file does.
void CAssociationWalk::KeepPrevious(std::size_t index, const std::string& value) {
    m_prefs[index] = value;
    // No settings file only means the value lives for this run.
    m_settingsFile.WriteString(kAssociationSection, AssociationPrefKey(index), value);
}

// The previous default is read inside the change, from the freshly loaded list and before
// SetDefault overwrites it. It is kept only after the write succeeded, and an absent or empty
// previous default leaves any value already kept untouched.
EStep CAssociationWalk::Take(std::size_t index) {
    const char* type = kAssociatedExtensions[index].pszMimeType;
    std::optional<std::string> previous;
    const bool written = Edit(index, [&](CMimeAppsEditor& list) {
        previous = list.Default(type);
        list.SetDefault(type, kDesktopId);
    });
    if (!written) return EStep::Failed;
    // A default that is QDXWin already is nothing to give back later.
    if (previous && !previous->empty() && !IsQdxWinDefault(*previous))
        KeepPrevious(index, *previous);

    // A separate load of the written file checks the result; when that load fails, now stays empty
    // and the step ends the walk.
    CMimeAppsEditor check;
    std::optional<std::string> now;
    if (check.Load(m_paths.MimeAppsList()) == 0) now = check.Default(type);
    if (now && IsQdxWinDefault(*now)) return EStep::Done;
    m_warn(std::string("Error setting File Association for ") +
           kAssociatedExtensions[index].pszExtension + ": " + m_paths.MimeAppsList() +
           " does not name QDXWin as its default.");
    return EStep::Stop;
}

EStep CAssociationWalk::GiveBack(std::size_t index) {
    const char* type = kAssociatedExtensions[index].pszMimeType;
    // This is a copy, because KeepPrevious changes m_prefs[index] later in this step.
    const std::string previous = m_prefs[index];
    const bool written = Edit(index, [&](CMimeAppsEditor& list) {
        if (previous.empty())
            list.RemoveDefault(type);
        else
            list.SetDefault(type, previous);
    });
    if (!written) return EStep::Failed;
    // The kept value is cleared only when there was one, which spares a settings write.
    if (!previous.empty()) KeepPrevious(index, "");
    return EStep::Done;
}

}  // namespace

AssociationFlags ReadAssociations(const CDesktopPaths& paths) {
    // Value-initialised, so every flag is false when the list cannot be loaded.
    AssociationFlags flags{};
    CMimeAppsEditor list;
    if (list.Load(paths.MimeAppsList()) != 0) return flags;
    for (std::size_t i = 0; i < kAssociationCount; ++i) {
        const std::optional<std::string> value = list.Default(kAssociatedExtensions[i].pszMimeType);
        flags[i] = value && IsQdxWinDefault(*value);
    }
    return flags;
}

bool ApplyAssociations(const CDesktopPaths& paths, const CAssociationChange& change,
                       AssociationPrefs& prefs, const CSettingsFile& settingsFile,
                       const AssociationWarning& warn) {
    CAssociationWalk walk(paths, prefs, settingsFile, warn);
    bool ok = true;
    for (std::size_t i = 0; i < kAssociationCount; ++i) {
        // Restore forces false, so every extension that is currently the program's is given back.
        // For example, current true and ticked false gives GiveBack, current false and ticked true
        // gives Take, and equal states are skipped.
        const bool wanted = !change.bRestore && change.ticked[i];
        if (wanted == change.current[i]) continue;
        const EStep step = wanted ? walk.Take(i) : walk.GiveBack(i);
        // Once any step is not Done, ok stays false, but later indices are still tried unless the
        // step was Stop.
        ok = ok && step == EStep::Done;
        if (step == EStep::Stop) break;
    }
    // The files are removed even after a Stop ended the walk.
    if (change.bRestore) {
        std::string problems;
        if (!RemoveFileType(paths, problems)) {
            while (!problems.empty() && problems.back() == '\n') problems.pop_back();
            warn(problems);
            ok = false;
        }
    }
    return ok;
}
