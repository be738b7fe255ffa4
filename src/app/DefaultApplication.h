#pragma once
// The application the desktop opens files of a MIME type with. For each
// type in turn (the type, its aliases, then its parent types): the first
// installed application of the [Default Applications] lists, in the order
// of the list files; else of their [Added Associations]; else the first
// desktop entry that lists the type in its MimeType key, folder by folder.
// An id that a [Removed Associations] list removes for the type is passed
// over in that list file and in every less important one, and for the
// entries of the folders that list file belongs to and those after them.
//
// An application counts as installed when its desktop entry is found by its
// id, is an application, is not hidden, has a well-formed command line, and
// both its program and its TryExec program are there; one that runs in a
// terminal also needs the terminal, "x-terminal-emulator".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/DesktopEntry.h"

struct CXdgFolders;

struct CDesktopApp {
    std::string strId;    // "viewer.desktop"
    std::string strFile;  // where its entry was found
    CDesktopEntry entry;
    std::string strProgram;  // the full path of the program its command line starts
    // For a program that runs in a terminal: the full path of the
    // terminal it is started in ("x-terminal-emulator"); else empty.
    std::string strTerminal;
};

// The installed application of the id; nullopt when it is not installed.
std::optional<CDesktopApp> LoadDesktopApp(std::string_view id, const CXdgFolders& folders);

// The application for the first of types that has one; nullopt when none
// has.
std::optional<CDesktopApp> FindDefaultApplication(const std::vector<std::string>& types,
                                                  const CXdgFolders& folders);
