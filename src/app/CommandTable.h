#pragma once
// The main window's commands by number (menu, accelerator and button
// identifiers) and the rule that enables each one. The rules read a snapshot
// of the window's state, so a test can check every rule without a window.

enum CommandId : int {
    ID_FILE_OPEN = 57601,
    ID_EXTRACT = 40006,
    ID_EXTRACT_BUTTON = 1001,
    ID_SAVE_RAW = 40041,
    ID_EXTRACT_STREAM = 40037,
    ID_APP_EXIT = 57665,
    ID_FILE_MRU = 57616,
    ID_EDIT_PASTE = 57637,
    ID_DELETE_INPUT = 40011,
    ID_EDIT_CLEAR = 57632,
    ID_CLEAR_BUTTON = 1004,
    ID_EDIT_COPY = 57634,
    ID_RENAME = 40013,
    ID_RENAME_FROM_SUBJECT = 40039,
    ID_REMOVE_OUTPUT = 40017,
    ID_SELECT_ALL = 40038,
    ID_PROPERTIES = 40031,
    ID_PREFERENCES = 40007,
    ID_ADVANCED_PREFERENCES = 40040,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
    ID_LOG_WINDOW = 40033,
    ID_SORT_FILES = 40032,
    ID_ALWAYS_ON_TOP = 40028,
    ID_HELP_CONTENTS = 40018,
    ID_HELP_SEARCH = 40019,
    ID_HELP_USING = 57668,
    ID_APP_ABOUT = 57664,
    ID_RESCAN = 40030,
    ID_ABORT = 40015,
    ID_LIST_DUMP = 40016,
    ID_OPEN_OUTPUT = 40036,
    ID_CONTEXT_HELP = 57669,
    ID_COPY_SUBJECT = 40021,
    ID_COPY_ORIGINAL_NAME = 40035,
};

// What the rules look at in an output row's node.
struct CRowNodeState {
    bool bInCatalogue = false;
    int nStatus = 0;
    int nFound = 0;
    int nExpected = 0;
};

struct CCommandState {
    bool bBusy = false;
    int nInputRows = 0;
    int nOutputRows = 0;
    int nSelectedOutputs = 0;
    bool bHasCurrentOutput = false;
    // The node of the current output row (of the first row when there is
    // no current row), and of the first selected row.
    CRowNodeState current;
    CRowNodeState firstSelected;
    // The clipboard holds text or a list of files.
    bool bClipboardUsable = false;
};

// Whether a node can be extracted: parts or an end missing, complete, or
// more parts than expected; without its start only when some part was
// found of more than one expected.
bool IsNodeExtractable(const CRowNodeState& node);
// Whether the command is enabled in that state; commands without a rule
// are disabled.
bool IsCommandEnabled(int id, const CCommandState& state);
