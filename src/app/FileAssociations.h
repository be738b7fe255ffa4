#pragma once
// Which of the eight extensions QDXWin opens, and the changes the
// Preferences dialog and the uninstall make. An extension is associated when
// the default application of its MIME type in the user's mimeapps.list is
// QDXWin. Taking an extension keeps the default it had in "Pref<N>" of
// section "Association"; giving it back restores that default, or removes
// the entry when there was none.

#include <array>
#include <functional>
#include <string>

#include "app/Settings.h"

struct CDesktopPaths;
class CSettingsFile;

using AssociationFlags = std::array<bool, kAssociationCount>;
using AssociationPrefs = std::array<std::string, kAssociationCount>;

// Per table index: QDXWin is the default. All false when mimeapps.list
// cannot be read.
AssociationFlags ReadAssociations(const CDesktopPaths& paths);

struct CAssociationChange {
    AssociationFlags current{};  // as read when the dialog opened
    AssociationFlags ticked{};   // the boxes on OK
    bool bRestore = false;       // uninstall: give every extension back, remove the files
};

// Tells the user one message (a warning); the window shows a box, the
// uninstall prints it.
using AssociationWarning = std::function<void(const std::string& text)>;

// Walks the extensions in table order and changes those whose wanted state
// (restore ? off : ticked) differs from the current one. The previous
// defaults live in prefs and are written through to settingsFile as they
// change. A write that fails is warned about and the next extension
// follows; a default that does not read back as QDXWin after it was set is
// warned about and ends the walk. In restore mode the desktop entry, MIME
// package and icon are removed at the end. True when nothing failed.
bool ApplyAssociations(const CDesktopPaths& paths, const CAssociationChange& change,
                       AssociationPrefs& prefs, const CSettingsFile& settingsFile,
                       const AssociationWarning& warn);
