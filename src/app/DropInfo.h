#pragma once
// The temporary files that outputs were decoded into for the clipboard, a
// drag or a launch: each a path in the working folder with a state that
// says when it may go. The main window owns one list and deletes every
// listed file when it is destroyed.

#include <functional>
#include <string>
#include <vector>

enum DropState : int {
    DROP_FOR_COPY = 0,      // made for a copy or a drag; goes at the next one
    DROP_FOR_LAUNCH = 1,    // made for a program that was started on it
    DROP_DELETE_LATER = 3,  // could not be deleted yet (still open elsewhere)
    DROP_NOT_LISTED = 4,    // what GetState answers for a path not listed
};

struct CDropObj {
    std::string strPath;
    int nState = DROP_FOR_COPY;
};

class CDropInfo {
  public:
    // Lists path with state. A listed path whose file is still there stays
    // as it is; a listed path whose file has gone takes the new state.
    void Add(const std::string& path, int state);
    // The entry's index, or -1. Paths are compared byte for byte, as the
    // file system does.
    int Find(const std::string& path) const;
    // The entry's state, or DROP_NOT_LISTED.
    int GetState(const std::string& path) const;
    // False when the path is not listed.
    bool SetState(const std::string& path, int state);
    // True when the path is not listed or its file was deleted (a missing
    // file counts as deleted) and the entry removed; a file that cannot be
    // deleted keeps its entry with DROP_DELETE_LATER and gives false.
    bool RemoveFile(const std::string& path);
    // Deletes the files of every entry in that state, as RemoveFile does.
    void DeleteState(int state);
    // Deletes every listed file, as RemoveFile does.
    void DeleteAll();

    const std::vector<CDropObj>& Entries() const { return m_aEntries; }

  private:
    // Deletes the entry's file; false (and DROP_DELETE_LATER) when it stays.
    bool DeleteEntryFile(CDropObj& entry);
    void DeleteWhere(const std::function<bool(const CDropObj&)>& chosen);

    std::vector<CDropObj> m_aEntries;
};
