/*
 * Works out the folder to keep for the typed text. Empty text means the temporary folder. A
 * missing folder is created only after the user confirms. The result must test writable; each
 * refusal is told through the prompts and gives nullopt.
 */
#include "app/WorkingFolder.h"

#include "app/ExtractChoice.h"
#include "core/io/FileNames.h"
#include "core/io/TempFiles.h"

std::optional<std::string> ConfirmWorkingFolder(std::string_view typed,
                                                const std::string& temporaryFolder,
                                                const CWorkingFolderPrompts& prompts) {
    std::string folder = TrimExtractFolder(typed);
    if (folder.empty()) folder = temporaryFolder;
    int test = TestFolder(folder);
    if (test == FOLDER_MISSING) {
        if (!prompts.confirm(MSG_VERIFY_CREATION, folder)) return std::nullopt;
        if (CreateFolderPath(folder) != FOLDER_CREATED) {
            prompts.tell(MSG_CANNOT_CREATE, folder);
            return std::nullopt;
        }
        // Tested again because a folder just created may still refuse new files.
        test = TestFolder(folder);
    }
    if (test != FOLDER_WRITABLE) {
        prompts.tell(MSG_READ_ONLY_FOLDER, folder);
        return std::nullopt;
    }
    return folder;
}
