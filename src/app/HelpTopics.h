#pragma once
// The help pages and where each help request opens them. The pages are
// HTML files in one folder (resources/help in the source tree); a help
// context number names a section of a page by its anchor. A window's
// number is 0x20000 plus the number of its dialog template, so every
// window has a section of its own.

#include <span>
#include <string>
#include <vector>

enum HelpContext : int {
    HELP_CONTEXT_MAIN_WINDOW = 0x20000 + 160,
    HELP_CONTEXT_RENAME = 0x20000 + 500,
    HELP_CONTEXT_LIST_DUMP = 0x20000 + 700,
    HELP_CONTEXT_SUBJECT_RENAME = 0x20000 + 1200,
    HELP_CONTEXT_PREFERENCES = 132372,           // 0x20000 + 1300
    HELP_CONTEXT_ADVANCED_PREFERENCES = 133772,  // 0x20000 + 2700
    HELP_CONTEXT_ABOUT = 132608,                 // the program icon of the About box
};

struct CHelpTopic {
    int nContext;
    const char* pszName;  // the constant's name, as the sources spell it
    const char* pszPage;
    const char* pszAnchor;
};

// Every context number the program opens help with.
std::span<const CHelpTopic> HelpTopics();

// The page of the table of contents, of the search (an index of terms) and
// of the help on using help.
inline constexpr const char* kHelpContentsPage = "index.html";
inline constexpr const char* kHelpSearchPage = "search.html";
inline constexpr const char* kHelpUsingPage = "using-help.html";

struct CHelpLocation {
    std::string strPage;
    std::string strAnchor;  // empty: the top of the page
    bool operator==(const CHelpLocation&) const = default;
};

// Where a context number opens help: its page and anchor, or the table of
// contents for a number without a topic.
CHelpLocation HelpLocationOf(int context);

// The folders the help pages are looked for in, most wanted first: the
// installed ones beside the program (programDir/../share/qdx32win/help,
// programDir/help), then sourceHelpDir (the source tree's, when the program
// runs from its build folder) when it is not empty.
std::vector<std::string> HelpFolderCandidates(const std::string& programDir,
                                              const std::string& sourceHelpDir);
