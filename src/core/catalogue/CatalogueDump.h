#pragma once
// The catalogue as plain text, for the diagnostic dump window: every sort
// node with its counts, every part record with where it lies in its input,
// which output it belongs to and where it went there, and the inactive
// duplicates chained behind a part, indented one tab deeper each. Lines end
// in CR LF.

#include <string>

class CFInfo;
class MyCObArray;

// The text of the whole catalogue; an empty catalogue gives the count line
// alone.
std::string CatalogueDumpText(const MyCObArray& catalogue);

// The block of one part record with indent tabs (at most 16) in front of
// every line.
std::string PartDumpBlock(const CFInfo& part, int indent);
