/*
 * Maps help context numbers to a page and an anchor through a fixed table that HelpLocationOf
 * scans in order. Numbers without an entry open the table of contents. HelpFolderCandidates lists
 * where the pages are looked for, most wanted first.
 */
#include "app/HelpTopics.h"

#include <array>

namespace {

// #context puts the enumerator's own spelling into pszName, for example "HELP_CONTEXT_RENAME".
#define QDX_TOPIC(context, page, anchor) \
    CHelpTopic {                         \
        context, #context, page, anchor  \
    }

// Two pages are shared: rename.html and preferences.html each serve two contexts through different
// anchors.
constexpr std::array kTopics = {
    QDX_TOPIC(HELP_CONTEXT_MAIN_WINDOW, "main-window.html", "main-window"),
    QDX_TOPIC(HELP_CONTEXT_RENAME, "rename.html", "rename"),
    QDX_TOPIC(HELP_CONTEXT_LIST_DUMP, "catalogue-dump.html", "list-dump"),
    QDX_TOPIC(HELP_CONTEXT_SUBJECT_RENAME, "rename.html", "rename-from-subject"),
    QDX_TOPIC(HELP_CONTEXT_PREFERENCES, "preferences.html", "preferences"),
    QDX_TOPIC(HELP_CONTEXT_ADVANCED_PREFERENCES, "preferences.html", "advanced-preferences"),
    QDX_TOPIC(HELP_CONTEXT_ABOUT, "about.html", "about"),
};

#undef QDX_TOPIC

}  // namespace

std::span<const CHelpTopic> HelpTopics() {
    return kTopics;
}

// The first entry with the number wins; an unknown number gives the contents page with an empty
// anchor, which means the top of the page.
CHelpLocation HelpLocationOf(int context) {
    for (const CHelpTopic& topic : kTopics)
        if (topic.nContext == context) return {topic.pszPage, topic.pszAnchor};
    return {kHelpContentsPage, {}};
}

std::vector<std::string> HelpFolderCandidates(const std::string& programDir,
                                              const std::string& sourceHelpDir) {
    std::vector<std::string> folders = {programDir + "/../share/qdx32win/help",
                                        programDir + "/help"};
    // The source folder is tried only after both installed folders.
    if (!sourceHelpDir.empty()) folders.push_back(sourceHelpDir);
    return folders;
}
