#pragma once
// A desktop of its own in a temporary folder, for the lookups of the
// program that opens a file: settings folders "config" (the user's) and
// "etc", data folders "data" (the user's) and "share" with their
// "applications", and programs in "bin", the only folder of the search
// path. Nothing of the real desktop is read.

#include <filesystem>
#include <string>

#include "app/XdgFolders.h"
#include "support/TempDir.h"

class DesktopTree {
  public:
    DesktopTree() {
        m_folders.strConfigHome = Path("config");
        m_folders.aConfigDirs = {Path("etc")};
        m_folders.strDataHome = Path("data");
        m_folders.aDataDirs = {Path("share")};
        m_folders.strSearchPath = Path("bin");
        for (const char* folder :
             {"config", "etc", "data/applications", "share/applications", "bin"})
            std::filesystem::create_directories(m_dir.Path() / folder);
    }

    // An executable file in "bin"; its full path.
    std::string Program(const std::string& name, const std::string& script = "#!/bin/sh\n") const {
        const std::string path = m_dir.Write("bin/" + name, script);
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path;
    }
    // A desktop entry below folder ("data" or "share")/applications.
    void Entry(const std::string& folder, const std::string& name, const std::string& exec,
               const std::string& types, const std::string& more = {}) const {
        m_dir.Write(folder + "/applications/" + name,
                    "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec +
                        "\nMimeType=" + types + "\n" + more);
    }
    // Any file below the tree (a mimeapps.list).
    void Write(const std::string& below, const std::string& text) const {
        m_dir.Write(below, text);
    }
    std::string Path(const std::string& below) const { return (m_dir.Path() / below).string(); }
    CXdgFolders& Folders() { return m_folders; }

  private:
    TempDir m_dir;
    CXdgFolders m_folders;
};
