#pragma once
// Output names made from message subjects, as "Rename from Subject" makes
// them: a range of the subject's characters, bracketed text and unwanted
// characters dropped, "yEnc" and trailing sizes cut, the current file name
// removed or appended, a pattern cut out, blanks collapsed, and the result
// cleaned into a legal file name.

#include <string>
#include <string_view>

#include "core/catalogue/CatalogueSettings.h"

struct CSubjectNameRules {
    // Text inside these bracket pairs is dropped, brackets included.
    bool bAngleBrackets = false;   // < >
    bool bSquareBrackets = false;  // [ ]
    bool bCurlyBrackets = false;   // { }
    bool bRoundBrackets = false;   // ( )
    bool bTrailingDigits = false;  // a trailing number or size ("123.4 KB") goes
    bool bMultipleSpaces = false;  // runs of blanks become one
    bool bRemoveFileName = false;  // the current file name is taken out
    bool bAppendFileName = false;  // "_" and the file name are added when absent
    // Positions to keep, counting from 1: "1-10,20-" keeps 1 to 9 and 20 on.
    // Empty or "1" keeps the whole subject.
    std::string strRange;
    std::string strRemoveChars;  // characters dropped wherever they are
    // A counter pattern to cut out ("#" a number, "?" any byte, "<" and ">"
    // any opening and closing bracket), its last match in the text.
    std::string strRemovePattern;

    bool operator==(const CSubjectNameRules&) const = default;
};

// The name the rules make from the subject for an output now named
// fileName; empty when nothing usable remains.
std::string SubjectToName(std::string_view subject, std::string_view fileName,
                          const CSubjectNameRules& rules, const CCatalogueSettings& settings);

// The characters of the subject the range text keeps (the first step of
// SubjectToName).
std::string SubjectRange(std::string_view subject, std::string_view range);
