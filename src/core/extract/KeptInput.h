#pragma once
// The input file the last output read, kept open for the next output, which
// usually reads the same file: the open, the look at the file and the first
// block read are saved for every output of a run of many small outputs.
// The file is handed out again only while its path still names the same
// file, unchanged since it was opened (device, inode, size and modification
// times): an input that grew since (the Clipboard file), was replaced or
// rewritten is opened afresh, as is one an output is about to be written
// into. A file written in the last seconds is never kept.

#include <sys/stat.h>

#include <memory>
#include <optional>
#include <string>

class CBufFile;

// What identifies a file and its state: the same values mean the same
// file, unchanged as far as the system tells.
struct CFileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static CFileIdentity Of(const struct stat& st);
    // The identity of the file the path names, none when there is none.
    static std::optional<CFileIdentity> OfPath(const std::string& path);

    bool SameFile(const CFileIdentity& other) const {
        return device == other.device && inode == other.inode;
    }
    bool Unchanged(const CFileIdentity& other) const;
    // Whether the file was last written well before now. File times move
    // in coarse steps: a file written again within the step of its last
    // write could keep its time, so only a file whose last write lies
    // seconds back is trusted to show any later write in its time.
    bool SettledAt(const timespec& now) const;
};

class CKeptInput {
  public:
    CKeptInput();
    ~CKeptInput();
    CKeptInput(const CKeptInput&) = delete;
    CKeptInput& operator=(const CKeptInput&) = delete;

    // Keeps an open input read from the path, identified as it was before
    // it was opened (an identity taken before the open can only be older
    // than the file opened, which makes the next look find a change).
    void Keep(std::unique_ptr<CBufFile> file, const std::string& path,
              const CFileIdentity& identity);
    // The kept file when it was read from this path and the path still
    // names it, unchanged; else null, and whatever was kept is closed.
    std::unique_ptr<CBufFile> Take(const std::string& path, CFileIdentity& identity);
    // An output is about to be written into the existing file of this
    // identity: when that is the kept input, it goes.
    void DropIfSameFile(const CFileIdentity& output);
    void Drop();
    bool Holds() const { return m_pFile != nullptr; }

  private:
    std::unique_ptr<CBufFile> m_pFile;
    std::string m_strPath;
    CFileIdentity m_identity;
};
