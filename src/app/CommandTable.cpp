/*
 * Decides, from a snapshot of the window's state, whether a node can be extracted and whether each
 * command is enabled. IsCommandEnabled leans on IsNodeExtractable for the extraction and copy
 * commands. It reads the current row's node for extraction and the first selected row's node for
 * copy.
 */
#include "app/CommandTable.h"

#include "core/catalogue/SortInfo.h"

bool IsNodeExtractable(const CRowNodeState& node) {
    if (!node.bInCatalogue) return false;
    // Any status from STATUS_INCOMPLETE through STATUS_TOO_MANY, both bounds included, counts
    // whatever the part counts are.
    if (node.nStatus >= STATUS_INCOMPLETE && node.nStatus <= STATUS_TOO_MANY) return true;
    // Any other status at or above STATUS_NO_START needs a found part out of more than one
    // expected, so nExpected of 1 never qualifies here.
    return node.nStatus >= STATUS_NO_START && node.nFound > 0 && node.nExpected > 1;
}

bool IsCommandEnabled(int id, const CCommandState& s) {
    const bool idle = !s.bBusy;
    switch (id) {
        case ID_FILE_OPEN:
        case ID_EXTRACT_STREAM:
        case ID_APP_EXIT:
        case ID_FILE_MRU:
        case ID_PREFERENCES:
        case ID_ADVANCED_PREFERENCES:
        case ID_SORT_FILES:
        case ID_APP_ABOUT:
            return idle;
        case ID_EXTRACT:
        case ID_EXTRACT_BUTTON:
        case ID_SAVE_RAW:
            // With more than one selected output the node check is skipped; with one or none the
            // current row's node decides.
            return idle && s.nOutputRows > 0 &&
                   (s.nSelectedOutputs > 1 || IsNodeExtractable(s.current));
        case ID_EDIT_COPY:
            // Copy also needs a selection, and a single selected row is judged by its own node
            // rather than by the current one.
            return idle && s.nOutputRows > 0 && s.nSelectedOutputs > 0 &&
                   (s.nSelectedOutputs > 1 || IsNodeExtractable(s.firstSelected));
        case ID_EDIT_PASTE:
            return idle && s.bClipboardUsable;
        case ID_DELETE_INPUT:
        case ID_EDIT_CLEAR:
        case ID_CLEAR_BUTTON:
            return idle && s.nInputRows > 0;
        case ID_RENAME:
        case ID_RENAME_FROM_SUBJECT:
        case ID_REMOVE_OUTPUT:
            return idle && s.nSelectedOutputs > 0;
        case ID_SELECT_ALL:
            return idle && s.nOutputRows > 0;
        case ID_PROPERTIES:
            return idle && s.bHasCurrentOutput && s.nOutputRows > 0;
        case ID_VIEW_TOOLBAR:
        case ID_VIEW_STATUS_BAR:
        case ID_LOG_WINDOW:
        case ID_ALWAYS_ON_TOP:
        case ID_HELP_CONTENTS:
        case ID_HELP_SEARCH:
        case ID_HELP_USING:
        case ID_RESCAN:
        case ID_ABORT:
        case ID_LIST_DUMP:
        case ID_OPEN_OUTPUT:
        case ID_CONTEXT_HELP:
        case ID_COPY_SUBJECT:
        case ID_COPY_ORIGINAL_NAME:
            // These stay enabled even while busy.
            return true;
        // Any id not listed, including an unknown number, is disabled.
        default:
            return false;
    }
}
