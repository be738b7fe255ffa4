/*
 * Records every entry under a folder, keyed by its path relative to the root, and lists the paths
 * where two such records disagree. SnapshotTree walks with error codes rather than exceptions, so
 * a walking error ends the walk and returns what was read so far. TreeDifference goes through the
 * before map for removed and changed paths, then through the after map for added ones.
 */
#include "support/TreeSnapshot.h"

#include <sys/stat.h>

#include "support/TempDir.h"

namespace fs = std::filesystem;

TreeSnapshot SnapshotTree(const fs::path& root) {
    TreeSnapshot snapshot;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const fs::path& path = it->path();
        struct stat st {};
        // lstat rather than stat, so a link is recorded as itself and never followed.
        if (::lstat(path.c_str(), &st) != 0) continue;
        CTreeEntry entry;
        entry.mtime = st.st_mtim;
        if (S_ISLNK(st.st_mode)) {
            entry.cKind = 'l';
            entry.strData = fs::read_symlink(path, error).string();
        } else if (S_ISDIR(st.st_mode)) {
            entry.cKind = 'd';
        } else {
            entry.cKind = 'f';
            entry.strData = ReadWholeFile(path);
        }
        snapshot[fs::relative(path, root).string()] = entry;
    }
    return snapshot;
}

std::string TreeDifference(const TreeSnapshot& before, const TreeSnapshot& after) {
    std::string lines;
    for (const auto& [path, entry] : before) {
        const auto found = after.find(path);
        if (found == after.end())
            lines += "- " + path + "\n";
        else if (!(found->second == entry))
            lines += "~ " + path + "\n";
    }
    for (const auto& [path, entry] : after)
        if (!before.count(path)) lines += "+ " + path + "\n";
    return lines;
}
