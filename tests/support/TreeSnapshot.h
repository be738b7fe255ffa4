#pragma once
// Every entry under a folder with what a test compares: its kind, its
// bytes (files), its link target (links) and its modification time, so that
// a run that should change nothing can be shown to have written nothing.

#include <ctime>
#include <filesystem>
#include <map>
#include <string>

struct CTreeEntry {
    char cKind = '?';     // 'f' file, 'd' folder, 'l' symbolic link
    std::string strData;  // a file's bytes, a link's target
    timespec mtime{};

    bool operator==(const CTreeEntry& other) const {
        return cKind == other.cKind && strData == other.strData &&
               mtime.tv_sec == other.mtime.tv_sec && mtime.tv_nsec == other.mtime.tv_nsec;
    }
};

// By path relative to root.
using TreeSnapshot = std::map<std::string, CTreeEntry>;

TreeSnapshot SnapshotTree(const std::filesystem::path& root);
// The paths in one snapshot and not in the other, and those that differ,
// one a line ("+ path", "- path", "~ path"); empty when they are the same.
std::string TreeDifference(const TreeSnapshot& before, const TreeSnapshot& after);
