/*
 * Builds file identities from stat results and holds one open, read-only input between outputs.
 * Keep first drops whatever was held, then stores the file, its path and the identity it was
 * given. Take hands the file back only for the same path whose current stat matches that identity
 * in device, inode, size and both times; otherwise it closes the file. DropIfSameFile closes it
 * when an output targets the same device and inode.
 */
#include "core/extract/KeptInput.h"

#include "core/io/BufFile.h"

namespace {

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

CFileIdentity CFileIdentity::Of(const struct stat& st) {
    CFileIdentity identity;
    identity.device = st.st_dev;
    identity.inode = st.st_ino;
    identity.size = st.st_size;
    identity.modified = st.st_mtim;
    identity.changed = st.st_ctim;
    return identity;
}

std::optional<CFileIdentity> CFileIdentity::OfPath(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return Of(st);
}

bool CFileIdentity::Unchanged(const CFileIdentity& other) const {
    return SameFile(other) && size == other.size && SameTime(modified, other.modified) &&
           SameTime(changed, other.changed);
}

bool CFileIdentity::SettledAt(const timespec& now) const {
    constexpr time_t kSettledSeconds = 2;
    // Strictly later by more than two seconds: a file written at second 100 counts as settled only
    // from second 103 on.
    return modified.tv_sec + kSettledSeconds < now.tv_sec;
}

CKeptInput::CKeptInput() = default;
CKeptInput::~CKeptInput() = default;

void CKeptInput::Keep(std::unique_ptr<CBufFile> file, const std::string& path,
                      const CFileIdentity& identity) {
    Drop();
    // A null or unopened file leaves nothing kept, since Drop already ran.
    if (!file || !file->IsOpen()) return;
    m_pFile = std::move(file);
    m_strPath = path;
    m_identity = identity;
}

std::unique_ptr<CBufFile> CKeptInput::Take(const std::string& path, CFileIdentity& identity) {
    if (!m_pFile) return nullptr;
    if (path != m_strPath) {
        Drop();
        return nullptr;
    }
    const std::optional<CFileIdentity> now = CFileIdentity::OfPath(path);
    // A failed stat, such as for a removed path, counts as a change too.
    if (!now || !now->Unchanged(m_identity)) {
        Drop();
        return nullptr;
    }
    identity = m_identity;
    m_strPath.clear();
    // After the move m_pFile is null, so Holds turns false and the next Take returns null at once.
    return std::move(m_pFile);
}

void CKeptInput::DropIfSameFile(const CFileIdentity& output) {
    if (m_pFile && m_identity.SameFile(output)) Drop();
}

void CKeptInput::Drop() {
    if (m_pFile) m_pFile->Abort();  // read only: nothing to lose
    m_pFile.reset();
    m_strPath.clear();
}
