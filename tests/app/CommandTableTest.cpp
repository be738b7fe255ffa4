/*
 * Tests the rules that say whether an output row can be extracted and whether each command is
 * enabled, given a CCommandState snapshot of counts, flags and two row states. Each table row is
 * checked with one call, so the rules run without any window.
 */
#include "app/CommandTable.h"

#include <gtest/gtest.h>

namespace {

// Sets the leading field to true. The table's only case with it false is not extractable, even
// with status 2 and 1 of 1 found.
CRowNodeState Node(int status, int found, int expected) {
    return CRowNodeState{true, status, found, expected};
}

// In this table, status 0 is never extractable and statuses 1 to 3 are, whatever the counts.
// Status 4 passes only with 1 of 3 found, not with 0 of 3 or 1 of 1.
TEST(CommandTableTest, NodeIsExtractableByStatusAndCounts) {
    const struct {
        CRowNodeState node;
        bool extractable;
    } cases[] = {
        {Node(0, 1, 1), false}, {Node(1, 2, 3), true},
        {Node(2, 3, 3), true},  {Node(3, 4, 3), true},
        {Node(4, 1, 3), true},  {Node(4, 0, 3), false},
        {Node(4, 1, 1), false}, {CRowNodeState{false, 2, 1, 1}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsNodeExtractable(c.node), c.extractable)
            << c.node.nStatus << " " << c.node.nFound << "/" << c.node.nExpected;
}

// Every state below starts from listed, which has rows, one selected output and an extractable
// current row, and changes one thing: busy, an unusable current row, or an unusable row with two
// selections.
TEST(CommandTableTest, RulesInIdleAndBusyStates) {
    CCommandState empty;
    CCommandState listed;
    listed.nInputRows = 2;
    listed.nOutputRows = 3;
    listed.nSelectedOutputs = 1;
    listed.bHasCurrentOutput = true;
    listed.current = Node(2, 1, 1);
    listed.firstSelected = Node(2, 1, 1);
    listed.bClipboardUsable = true;
    CCommandState busy = listed;
    busy.bBusy = true;
    CCommandState unusable = listed;
    unusable.current = Node(4, 0, 1);
    unusable.firstSelected = unusable.current;
    CCommandState twoUnusable = unusable;
    twoUnusable.nSelectedOutputs = 2;

    const struct {
        int id;
        const CCommandState& state;
        bool enabled;
    } cases[] = {
        {ID_FILE_OPEN, empty, true},
        {ID_FILE_OPEN, busy, false},
        {ID_EXTRACT, empty, false},
        {ID_EXTRACT, listed, true},
        {ID_EXTRACT, busy, false},
        {ID_EXTRACT, unusable, false},
        {ID_EXTRACT, twoUnusable, true},
        {ID_EXTRACT_BUTTON, listed, true},
        {ID_SAVE_RAW, unusable, false},
        {ID_EDIT_COPY, listed, true},
        {ID_EDIT_COPY, unusable, false},
        {ID_EDIT_PASTE, empty, false},
        {ID_EDIT_PASTE, listed, true},
        {ID_EDIT_PASTE, busy, false},
        {ID_DELETE_INPUT, empty, false},
        {ID_DELETE_INPUT, listed, true},
        {ID_EDIT_CLEAR, busy, false},
        {ID_CLEAR_BUTTON, listed, true},
        {ID_REMOVE_OUTPUT, listed, true},
        {ID_REMOVE_OUTPUT, empty, false},
        {ID_RENAME, listed, true},
        {ID_SELECT_ALL, empty, false},
        {ID_SELECT_ALL, listed, true},
        {ID_PROPERTIES, listed, true},
        {ID_PROPERTIES, busy, false},
        {ID_SORT_FILES, busy, false},
        {ID_VIEW_TOOLBAR, busy, true},
        {ID_VIEW_STATUS_BAR, busy, true},
        {ID_LOG_WINDOW, busy, true},
        {ID_ALWAYS_ON_TOP, busy, true},
        {ID_ABORT, busy, true},
        {ID_RESCAN, busy, true},
        {ID_APP_EXIT, busy, false},
        {ID_APP_ABOUT, empty, true},
        {12345, empty, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsCommandEnabled(c.id, c.state), c.enabled)
            << "command " << c.id << " busy " << c.state.bBusy;
}

}  // namespace
