#pragma once
// Output file names: which bytes a name may hold, the cleaning of a given
// name, the generation and re-numbering of names that no other output of the
// catalogue uses, and the naming steps run when a part is filed and during
// the final pass.
//
// A cleaned name is a single path component: never empty (except for a
// reserved device name, which callers replace by a generated one), never "."
// or "..", never longer than kMaxNameBytes, so it cannot leave the folder it
// is written to.

#include <string>
#include <string_view>

#include "core/catalogue/CatalogueSettings.h"
#include "core/io/FileNames.h"

class CFInfo;
class CSortInfo;
class MyCObArray;

// Legality of one byte in a long name, or in an 8.3 name when shortNames.
bool IsValidNameChar(unsigned char c, bool shortNames);

// A legal file name made from text: the last path component, escapes
// expanded (StripPercent, unless keepEscapes), illegal bytes dropped,
// trailing dots removed, 8.3 shaping with Force8. Empty when the result is a
// reserved device name ("CON", "PRT", "COM?", "LPT?", "AUX", "NUL").
std::string CleanName(std::string_view name, bool shortNames, bool keepEscapes,
                      const CCatalogueSettings& settings);

// The name up to its last ".", or the whole name when the last "." is its
// first character or there is none.
std::string StripExtension(std::string_view name);

// True when the name carries an extension as the filing rules judge it: its
// last "." is not its first byte and lies at most 7 bytes from the end.
bool HasNameExtension(std::string_view name);

// A generated or re-numbered output name that no other output of the
// catalogue uses: from the stem and extension of base (or "file" and a
// counter), the extension checked against the data type, a sibling's stem
// reused for the pieces of one posting. part may be null.
std::string MakeName(const MyCObArray& catalogue, int dataType, std::string_view base,
                     const CFInfo* part);

// The name of a kept text message without a usable name of its own, made
// from its date and full subject, not yet cleaned.
std::string TextMessageBaseName(const CFInfo& part);
// The k-th numbered variant of a text message name (message1.txt gives
// message11.txt for k 1), with ".htm" or ".txt".
std::string NumberedTextName(std::string_view name, int k, bool html);
// The name of an X-Face or Face image part without a name of its own, not
// yet cleaned.
std::string FaceBaseName(const CFInfo& part);

// The naming of a part that has a name when it is filed: cleaned (a
// generated name when nothing usable remains), the extension of the detected
// type added or repaired, FLAG_DETECTEXT for multi-part files whose extension
// waits for the final pass, and the "apl" rule.
void ApplyFilingNameRules(const MyCObArray& catalogue, CFInfo& part);

// The renames of the final pass for one part of a node: FLAG_DETECTEXT gives
// the detected extension to the part's output; FLAG_RENAME gives a clashing
// output a unique name (or only clears the flag with NoAutoRename on).
void ApplyDetectedExtension(CSortInfo& node, CFInfo& part);
void ApplyUniqueRename(MyCObArray& catalogue, CSortInfo& node, CFInfo& part);
