#pragma once
// The check of the working folder (temporary files) when Preferences is
// confirmed: an empty text means the system's temporary folder; a folder
// that does not exist is created, with its parents, once the user agreed;
// a folder in which no file can be created is refused.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/MessageIds.h"

struct CWorkingFolderPrompts {
    // Asks the question of the string-table entry (with the folder for
    // "%1"); true for OK.
    std::function<bool(int messageId, const std::string& folder)> confirm;
    // Tells the message of the string-table entry.
    std::function<void(int messageId, const std::string& folder)> tell;
};

// The folder to keep as "WorkingDir" for the text typed, or nothing when
// the dialog is to stay open (creation declined or failed, folder refused).
// Blanks around the text and trailing slashes do not count.
std::optional<std::string> ConfirmWorkingFolder(std::string_view typed,
                                                const std::string& temporaryFolder,
                                                const CWorkingFolderPrompts& prompts);
