/*
 * Maps the rename-from-subject rules to their settings and file keys through two tables, one for
 * flags and one for texts. Each row names the file key, the CSettings member and the
 * CSubjectNameRules member. SubjectNameRulesFrom copies the settings into rules.
 * StoreSubjectNameRules copies the rules back into the settings and writes every key, so adding an
 * option takes one table row.
 */
#include "app/SubjectRenameSettings.h"

#include <optional>
#include <string>
#include <string_view>

#include "app/Settings.h"
#include "app/SettingsFile.h"

namespace {

constexpr const char* kSection = "SubjectRename";

struct CFlagKey {
    const char* pszKey;
    bool CSettings::*pSetting;
    bool CSubjectNameRules::*pRule;
};

// Keys keep their stored names; "RemoveSquareParens" feeds bRoundBrackets and "RemoveSpaces" feeds
// bMultipleSpaces.
constexpr CFlagKey kFlags[] = {
    {"RemoveAngleBrackets", &CSettings::m_bRemoveAngleBrackets, &CSubjectNameRules::bAngleBrackets},
    {"RemoveSquareBrackets", &CSettings::m_bRemoveSquareBrackets,
     &CSubjectNameRules::bSquareBrackets},
    {"RemoveCurlyBrackets", &CSettings::m_bRemoveCurlyBrackets, &CSubjectNameRules::bCurlyBrackets},
    {"RemoveSquareParens", &CSettings::m_bRemoveSquareParens, &CSubjectNameRules::bRoundBrackets},
    {"RemoveTrailingDigits", &CSettings::m_bRemoveTrailingDigits,
     &CSubjectNameRules::bTrailingDigits},
    {"RemoveSpaces", &CSettings::m_bRemoveSpaces, &CSubjectNameRules::bMultipleSpaces},
    {"RemoveFilename", &CSettings::m_bRemoveFilename, &CSubjectNameRules::bRemoveFileName},
    {"AddFilename", &CSettings::m_bAddFilename, &CSubjectNameRules::bAppendFileName},
};

struct CTextKey {
    const char* pszKey;
    std::string CSettings::*pSetting;
    std::string CSubjectNameRules::*pRule;
};

constexpr CTextKey kTexts[] = {
    {"StartingPosition", &CSettings::m_strStartingPosition, &CSubjectNameRules::strRange},
    {"RemoveChars", &CSettings::m_strRemoveChars, &CSubjectNameRules::strRemoveChars},
    {"RemovePattern", &CSettings::m_strRemovePattern, &CSubjectNameRules::strRemovePattern},
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// A range of "1" (blanks around it ignored) keeps the whole subject, as an
// empty one does.
bool IsWholeSubjectRange(std::string_view range) {
    while (!range.empty() && IsBlank(range.front())) range.remove_prefix(1);
    while (!range.empty() && IsBlank(range.back())) range.remove_suffix(1);
    // Example: " 1 " trims to "1" and counts as the whole subject; "12" does not.
    return range.empty() || range == "1";
}

}  // namespace

CSubjectNameRules SubjectNameRulesFrom(const CSettings& settings) {
    CSubjectNameRules rules;
    // Member pointers let one loop per table copy every option.
    for (const CFlagKey& flag : kFlags) rules.*flag.pRule = settings.*flag.pSetting;
    for (const CTextKey& text : kTexts) rules.*text.pRule = settings.*text.pSetting;
    return rules;
}

void StoreSubjectNameRules(const CSubjectNameRules& rules, CSettings& settings,
                           const CSettingsFile& file) {
    for (const CFlagKey& flag : kFlags) {
        const bool on = rules.*flag.pRule;
        // The value in memory is set before the write and whatever the write returns, so it holds
        // the new rule even when the file could not be written.
        settings.*flag.pSetting = on;
        if (on)
            file.WriteInt(kSection, flag.pszKey, 1);
        else
            file.WriteString(kSection, flag.pszKey, std::nullopt);
    }
    for (const CTextKey& text : kTexts) {
        const std::string& value = rules.*text.pRule;
        settings.*text.pSetting = value;
        const bool absent =
            text.pRule == &CSubjectNameRules::strRange ? IsWholeSubjectRange(value) : value.empty();
        if (absent)
            file.WriteString(kSection, text.pszKey, std::nullopt);
        else
            file.WriteString(kSection, text.pszKey, value);
    }
}
