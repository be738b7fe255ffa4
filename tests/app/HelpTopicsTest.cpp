// The help pages of resources/help against the program: every context
// number the sources use has its section, every link between the pages
// leads somewhere, and requests without a topic open the contents.

#include "app/HelpTopics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

const fs::path kHelp = fs::path(QDX_SOURCE_DIR) / "resources" / "help";
const fs::path kSources = fs::path(QDX_SOURCE_DIR) / "src";

// The id attributes of a page.
std::set<std::string> AnchorsOf(const fs::path& page) {
    const std::string text = ReadWholeFile(page);
    static const std::regex id(R"re(\bid="([^"]+)")re");
    std::set<std::string> anchors;
    for (auto m = std::sregex_iterator(text.begin(), text.end(), id); m != std::sregex_iterator();
         ++m)
        anchors.insert((*m)[1]);
    return anchors;
}

TEST(HelpTopicsTest, EveryTopicHasItsSectionInItsPage) {
    std::set<int> contexts;
    for (const CHelpTopic& topic : HelpTopics()) {
        SCOPED_TRACE(topic.pszName);
        EXPECT_TRUE(contexts.insert(topic.nContext).second) << "the number is used twice";
        const fs::path page = kHelp / topic.pszPage;
        ASSERT_TRUE(fs::is_regular_file(page)) << page;
        EXPECT_EQ(AnchorsOf(page).count(topic.pszAnchor), 1u) << topic.pszAnchor;
        EXPECT_EQ(HelpLocationOf(topic.nContext), (CHelpLocation{topic.pszPage, topic.pszAnchor}));
    }
    // The numbers the dialogs were given from the start.
    EXPECT_EQ(HelpLocationOf(132372).strAnchor, "preferences");
    EXPECT_EQ(HelpLocationOf(133772).strAnchor, "advanced-preferences");
    EXPECT_EQ(HelpLocationOf(132608).strPage, "about.html");
}

// A context number the code uses without a topic would open the contents
// instead of its section: every HELP_CONTEXT_ name in the sources must be
// one of the topics.
TEST(HelpTopicsTest, EveryContextNumberUsedInTheSourcesHasATopic) {
    std::set<std::string> topics;
    for (const CHelpTopic& topic : HelpTopics()) topics.insert(topic.pszName);
    static const std::regex name(R"(\bHELP_CONTEXT_[A-Z0-9_]+\b)");
    std::map<std::string, std::string> used;  // name, a file using it
    for (const auto& entry : fs::recursive_directory_iterator(kSources)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        const std::string text = ReadWholeFile(entry.path());
        for (auto m = std::sregex_iterator(text.begin(), text.end(), name);
             m != std::sregex_iterator(); ++m)
            used.emplace(m->str(), entry.path().filename().string());
    }
    // The windows that open help: the main window, the dialogs, the About box.
    EXPECT_GE(used.size(), 7u);
    for (const auto& [context, file] : used)
        EXPECT_EQ(topics.count(context), 1u) << context << " (used in " << file << ")";
}

TEST(HelpTopicsTest, EveryLinkBetweenThePagesLeadsToAnAnchorThatIsThere) {
    static const std::regex link(R"re(href="([^"#]*)(#([^"]*))?")re");
    int links = 0;
    for (const auto& entry : fs::directory_iterator(kHelp)) {
        if (entry.path().extension() != ".html") continue;
        SCOPED_TRACE(entry.path().filename().string());
        const std::string text = ReadWholeFile(entry.path());
        for (auto m = std::sregex_iterator(text.begin(), text.end(), link);
             m != std::sregex_iterator(); ++m) {
            const std::string target = (*m)[1];
            EXPECT_EQ(target.find(':'), std::string::npos) << "only pages of the help: " << target;
            const fs::path page = target.empty() ? entry.path() : kHelp / target;
            ASSERT_TRUE(fs::is_regular_file(page)) << target;
            if ((*m)[3].matched) {
                EXPECT_EQ(AnchorsOf(page).count((*m)[3]), 1u) << target << "#" << (*m)[3];
            }
            ++links;
        }
    }
    EXPECT_GT(links, 100);
}

TEST(HelpTopicsTest, RequestsWithoutATopicOpenTheContents) {
    for (const char* page : {kHelpContentsPage, kHelpSearchPage, kHelpUsingPage})
        EXPECT_TRUE(fs::is_regular_file(kHelp / page)) << page;
    EXPECT_EQ(HelpLocationOf(0), (CHelpLocation{kHelpContentsPage, {}}));
    EXPECT_EQ(HelpLocationOf(0x20000 + 9999), (CHelpLocation{kHelpContentsPage, {}}));
}

TEST(HelpTopicsTest, InstalledPagesComeBeforeTheSourceTrees) {
    EXPECT_EQ(HelpFolderCandidates("/opt/q/bin", "/src/resources/help"),
              (std::vector<std::string>{"/opt/q/bin/../share/qdx32win/help", "/opt/q/bin/help",
                                        "/src/resources/help"}));
    EXPECT_EQ(HelpFolderCandidates("/opt/q/bin", "").size(), 2u);
}

}  // namespace
