#pragma once
// The options of "Rename from Subject" as the settings keep them (section
// "SubjectRename"): read from the values loaded at start, and stored by the
// dialog itself when it renames, straight into the settings file.

#include "core/scan/SubjectName.h"

class CSettings;
class CSettingsFile;

CSubjectNameRules SubjectNameRulesFrom(const CSettings& settings);

// Keeps the rules in settings and writes them into the file: a flag that is
// on as 1; the key of a flag that is off, of an empty text and of the range
// "1" (which keeps the whole subject) is deleted.
void StoreSubjectNameRules(const CSubjectNameRules& rules, CSettings& settings,
                           const CSettingsFile& file);
