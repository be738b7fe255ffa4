/*
 * Keeps the drop list as a vector searched linearly by exact path; every removal goes through
 * DeleteEntryFile, which marks a file it could not delete DROP_DELETE_LATER, so a later
 * DeleteState of that state can try it again.
 */
#include "app/DropInfo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace {

bool FileExists(const std::string& path) {
    struct stat st {};
    // lstat does not follow links, so a dangling link still counts as an existing file.
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

void CDropInfo::Add(const std::string& path, int state) {
    const int index = Find(path);
    if (index < 0) {
        m_aEntries.push_back({path, state});
        return;
    }
    if (!FileExists(path)) m_aEntries[static_cast<size_t>(index)].nState = state;
}

int CDropInfo::Find(const std::string& path) const {
    for (size_t i = 0; i < m_aEntries.size(); ++i)
        if (m_aEntries[i].strPath == path) return static_cast<int>(i);
    return -1;
}

int CDropInfo::GetState(const std::string& path) const {
    const int index = Find(path);
    return index < 0 ? DROP_NOT_LISTED : m_aEntries[static_cast<size_t>(index)].nState;
}

bool CDropInfo::SetState(const std::string& path, int state) {
    const int index = Find(path);
    if (index < 0) return false;
    m_aEntries[static_cast<size_t>(index)].nState = state;
    return true;
}

bool CDropInfo::DeleteEntryFile(CDropObj& entry) {
    // A file already gone counts as deleted, so removing one path twice succeeds both times.
    if (::unlink(entry.strPath.c_str()) == 0 || errno == ENOENT) return true;
    entry.nState = DROP_DELETE_LATER;
    return false;
}

bool CDropInfo::RemoveFile(const std::string& path) {
    const int index = Find(path);
    if (index < 0) return true;
    if (!DeleteEntryFile(m_aEntries[static_cast<size_t>(index)])) return false;
    // The entry goes only after its file did, so a failed delete leaves it listed.
    m_aEntries.erase(m_aEntries.begin() + index);
    return true;
}

void CDropInfo::DeleteState(int state) {
    DeleteWhere([state](const CDropObj& entry) { return entry.nState == state; });
}

void CDropInfo::DeleteAll() {
    DeleteWhere([](const CDropObj&) { return true; });
}

void CDropInfo::DeleteWhere(const std::function<bool(const CDropObj&)>& chosen) {
    // A chosen entry whose delete fails is kept, already switched to DROP_DELETE_LATER; the kept
    // entries stay in their order.
    std::vector<CDropObj> kept;
    for (CDropObj& entry : m_aEntries)
        if (!chosen(entry) || !DeleteEntryFile(entry)) kept.push_back(std::move(entry));
    m_aEntries = std::move(kept);
}
