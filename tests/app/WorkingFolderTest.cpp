// The check of the working folder when Preferences is confirmed, on real
// folders: the temporary folder for an empty text, creation after the
// question, refusal of a folder that takes no files.

#include "app/WorkingFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using Prompt = std::pair<int, std::string>;

// One preparation of the work folder, with what ConfirmWorkingFolder is expected to do: the
// prompts in order, the folder it returns, and a path it must not have created.
struct FolderCase {
    const char* why;
    // Makes what the case needs under the work folder; returns the text typed.
    std::function<std::string(const TempDir&)> prepare;
    bool confirm;                        // the answer to the question of creation
    std::vector<int> prompts;            // the messages shown, in order
    const char* kept;                    // under the work folder; nullptr: refused
    const char* mustNotExist = nullptr;  // under the work folder
};

// Each case gets its own work folder holding an existing tmp folder. Blanks and a trailing slash
// around the text are dropped, a missing folder is created only after a yes to the creation
// question, and a failed creation adds MSG_CANNOT_CREATE after the question. A regular file at the
// typed path is treated as a missing folder, so the question still comes first.
TEST(WorkingFolderTest, EachAnswerAndFolderAsPreferencesMeetsThem) {
    const FolderCase cases[] = {
        {"an existing folder, blanks and a slash around it",
         [](const TempDir& w) { return "  " + (w.Path() / "tmp").string() + "/ "; },
         true,
         {},
         "tmp"},
        {"a missing folder, two levels, created after OK",
         [](const TempDir& w) { return (w.Path() / "new" / "deeper").string(); },
         true,
         {MSG_VERIFY_CREATION},
         "new/deeper"},
        {"a missing folder, Cancel",
         [](const TempDir& w) { return (w.Path() / "declined").string(); },
         false,
         {MSG_VERIFY_CREATION},
         nullptr,
         "declined"},
        {"creation fails under a file",
         [](const TempDir& w) { return w.Write("blocker", "x") + "/sub"; },
         true,
         {MSG_VERIFY_CREATION, MSG_CANNOT_CREATE},
         nullptr,
         "blocker/sub"},
        {"a file where the folder should be",
         [](const TempDir& w) { return w.Write("plain.txt", "x"); },
         true,
         {MSG_VERIFY_CREATION, MSG_CANNOT_CREATE},
         nullptr},
        // /proc takes no new files, whoever asks.
        {"a folder nobody can write",
         [](const TempDir&) { return std::string("/proc"); },
         true,
         {MSG_READ_ONLY_FOLDER},
         nullptr},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.why);
        TempDir work;
        fs::create_directory(work.Path() / "tmp");
        // prepare runs after tmp exists, so a case can point at it or write files beside it.
        const std::string typed = c.prepare(work);
        std::vector<Prompt> shown;
        CWorkingFolderPrompts prompts;
        // Both callbacks record the message id and folder; confirm also returns the case's answer
        // to the creation question.
        prompts.confirm = [&](int id, const std::string& folder) {
            shown.emplace_back(id, folder);
            return c.confirm;
        };
        prompts.tell = [&](int id, const std::string& folder) { shown.emplace_back(id, folder); };

        // The second argument is used only for empty text, and no case here types empty text.
        const auto kept = ConfirmWorkingFolder(typed, "/unused", prompts);
        ASSERT_EQ(shown.size(), c.prompts.size());
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].first, c.prompts[i]);
            // Every prompt except the read-only one must show the text exactly as typed, blanks
            // and slash included.
            if (shown[i].first != MSG_READ_ONLY_FOLDER) {
                EXPECT_EQ(shown[i].second, typed);
            }
        }
        if (c.kept) {
            ASSERT_TRUE(kept.has_value());
            // The kept folder is the trimmed path: "  W/tmp/ " gives "W/tmp", and that path must
            // be an existing folder.
            EXPECT_EQ(*kept, (work.Path() / c.kept).string());
            EXPECT_TRUE(fs::is_directory(*kept));
        } else {
            EXPECT_FALSE(kept.has_value());
        }
        // A declined or failed creation leaves no folder at that path.
        if (c.mustNotExist) {
            EXPECT_FALSE(fs::exists(work.Path() / c.mustNotExist));
        }
    }
}

// Empty text and blanks only both return the given temporary folder unchanged. Both callbacks
// count their calls, so asked staying 0 shows that no prompt was shown.
TEST(WorkingFolderTest, EmptyTextMeansTheTemporaryFolder) {
    TempDir temporary;
    CWorkingFolderPrompts silent;
    int asked = 0;
    silent.confirm = [&](int, const std::string&) { return ++asked > 0; };
    silent.tell = [&](int, const std::string&) { ++asked; };
    for (const char* typed : {"", "   "}) {
        const auto kept = ConfirmWorkingFolder(typed, temporary.Path().string(), silent);
        ASSERT_TRUE(kept.has_value()) << "'" << typed << "'";
        EXPECT_EQ(*kept, temporary.Path().string());
    }
    EXPECT_EQ(asked, 0);
}

TEST(WorkingFolderTest, AReadOnlyFolderIsRefused) {
    // Root can create files whatever the permissions, so the refusal cannot happen and the test is
    // skipped.
    if (geteuid() == 0) GTEST_SKIP() << "root creates files in a folder without write permission";
    TempDir work;
    const fs::path folder = work.Path() / "readonly";
    fs::create_directory(folder);
    // 0555 lets everyone read and enter the folder, but nobody write to it.
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    std::vector<int> shown;
    CWorkingFolderPrompts prompts;
    prompts.confirm = [&](int id, const std::string&) {
        shown.push_back(id);
        return true;
    };
    prompts.tell = [&](int id, const std::string&) { shown.push_back(id); };
    const auto kept = ConfirmWorkingFolder(folder.string(), "/unused", prompts);
    // Write permission is restored right after the call, before the expectations, so the read-only
    // folder does not get in the way of cleaning up work.
    chmod(folder.c_str(), 0755);
    EXPECT_FALSE(kept.has_value());
    // Only the read-only message appears: the folder exists, so no creation question comes before
    // it.
    EXPECT_EQ(shown, std::vector<int>{MSG_READ_ONLY_FOLDER});
}

}  // namespace
