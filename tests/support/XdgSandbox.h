#pragma once
// The test programs never touch the user's own desktop files. Before any
// test runs, every XDG folder variable of the process ($XDG_DATA_HOME,
// $XDG_CONFIG_HOME, $XDG_DATA_DIRS, $XDG_CONFIG_DIRS) points into a
// temporary folder, and so do those of every program a test starts: a
// window start that registers the desktop integration writes only there.
// The system folders hold a copy of the system's MIME database only.
// At the end the user's real desktop entry, MIME package, icon and
// mimeapps.list are checked to be as they were.

#include <filesystem>
#include <string>

class CXdgSandbox {
  public:
    // Makes the folders and sets the variables; registers the check of the
    // user's files as a test environment.
    CXdgSandbox();
    // Removes the temporary folder.
    ~CXdgSandbox();
    CXdgSandbox(const CXdgSandbox&) = delete;
    CXdgSandbox& operator=(const CXdgSandbox&) = delete;

    const std::filesystem::path& Root() const { return m_root; }

  private:
    std::filesystem::path m_root;
};
