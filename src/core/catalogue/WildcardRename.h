#pragma once
// Renaming several output files at once through a pair of wildcard
// patterns: the "From" pattern proposed for a set of names, the check that
// both patterns carry the same wildcards, and the new name of each output
// whose name matches "From".
//
// In a pattern "?" stands for one character and "*" for any run; "/" makes
// the next character literal. "\" counts among the wildcards when the two
// patterns are compared and stands for itself. Names are compared ignoring
// case.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The pattern that covers every name: stems and extensions compared
// position by position, differing characters as "?", a longer or shorter
// stem or extension as "*", and more than three "?" in a row in the stem as
// one "*".
// "pic01.jpg", "pic02.jpg" and "pic10.jpg" give "pic??.jpg".
std::string CommonNamePattern(const std::vector<std::string>& names);

// The wildcard characters of a pattern ("*", "?" and "\"), in order.
std::string WildcardSequence(std::string_view pattern);

// The name an output gets: nothing when its name (with a dot appended when
// it has none) does not match from; otherwise to with each wildcard filled
// with what the wildcard at the same place in from matched. The result is
// not cleaned yet.
std::optional<std::string> WildcardRename(std::string_view name, std::string_view from,
                                          std::string_view to);
