// The options of "Rename from Subject" in section "SubjectRename": read from
// the settings loaded at start, written by the dialog straight into the file
// (flags that are on as 1, everything else as a deleted key).

#include "app/SubjectRenameSettings.h"

#include <gtest/gtest.h>

#include <string>

#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "platform/ProfileStore.h"
#include "support/TempDir.h"

namespace {

class SubjectRenameSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ini = dir.Write("QDXWin.ini",
                        "[SubjectRename]\nRemoveSquareBrackets=1\nRemoveSpaces=7\n"
                        "StartingPosition=5-\nRemoveChars=_\nCoordinates=1,2,3,4\n"
                        "[Preferences]\nEnableQP=0\n");
    }
    CProfileStore Stored() const {
        CProfileStore store;
        store.Load(ini);
        return store;
    }

    TempDir dir;
    std::string ini;
};

TEST_F(SubjectRenameSettingsTest, RulesComeFromTheLoadedSettings) {
    CSettings settings;
    ASSERT_TRUE(settings.Load(ini));
    CSubjectNameRules expected;
    expected.bSquareBrackets = true;
    expected.bMultipleSpaces = true;  // any number but 0 turns a flag on
    expected.strRange = "5-";
    expected.strRemoveChars = "_";
    EXPECT_EQ(SubjectNameRulesFrom(settings), expected);
}

TEST_F(SubjectRenameSettingsTest, FlagsOnAreOnesTheRestIsDeleted) {
    CSettings settings;
    ASSERT_TRUE(settings.Load(ini));
    CSubjectNameRules rules;
    rules.bAngleBrackets = true;
    rules.bRoundBrackets = true;
    rules.bTrailingDigits = true;
    rules.bAppendFileName = true;
    rules.strRange = " 1 ";  // the whole subject: no key
    rules.strRemovePattern = "part # of #";
    StoreSubjectNameRules(rules, settings, CSettingsFile(ini));

    const CProfileStore store = Stored();
    const struct {
        const char* key;
        const char* value;  // nullptr: no such key
    } expected[] = {
        {"RemoveAngleBrackets", "1"},     {"RemoveSquareBrackets", nullptr},
        {"RemoveCurlyBrackets", nullptr}, {"RemoveSquareParens", "1"},
        {"RemoveTrailingDigits", "1"},    {"RemoveSpaces", nullptr},
        {"RemoveFilename", nullptr},      {"AddFilename", "1"},
        {"StartingPosition", nullptr},    {"RemoveChars", nullptr},
        {"RemovePattern", "part # of #"},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(store.HasKey("SubjectRename", e.key), e.value != nullptr) << e.key;
        if (e.value) {
            EXPECT_EQ(store.GetProfileString("SubjectRename", e.key), e.value) << e.key;
        }
    }
    // The rest of the file stays.
    EXPECT_EQ(store.GetProfileString("SubjectRename", "Coordinates"), "1,2,3,4");
    EXPECT_EQ(store.GetProfileString("Preferences", "EnableQP"), "0");
    // The settings in memory hold the rules too, and give them back.
    EXPECT_EQ(SubjectNameRulesFrom(settings), rules);

    // What was written reads back as the same rules, but for the range "1",
    // which is no key and so the empty range: both keep the whole subject.
    CSettings again;
    ASSERT_TRUE(again.Load(ini));
    CSubjectNameRules read = SubjectNameRulesFrom(again);
    EXPECT_EQ(read.strRange, "");
    read.strRange = rules.strRange;
    EXPECT_EQ(read, rules);
}

TEST_F(SubjectRenameSettingsTest, ARangeOtherThanOneIsKept) {
    CSettings settings;
    CSubjectNameRules rules;
    rules.strRange = "1-10,20-";
    StoreSubjectNameRules(rules, settings, CSettingsFile(ini));
    EXPECT_EQ(Stored().GetProfileString("SubjectRename", "StartingPosition"), "1-10,20-");
    EXPECT_EQ(settings.m_strStartingPosition, "1-10,20-");
}

}  // namespace
