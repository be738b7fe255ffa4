#pragma once
// The command line of a desktop entry (its Exec value, string escapes
// already replaced) turned into the program and its arguments for one local
// file. Never handed to a shell: the words are split here, double quotes
// group a word (inside them \" \` \$ \\ stand for the character), and the
// file always becomes one argument of its own or part of one, whatever
// characters its path holds.
//
// Field codes: %f %F %u %U are the file (a path, also for the URL codes),
// %i %c %k and the old %d %D %n %N %v %m drop out, "%%" is "%". A line that
// names no file gets the file as its last argument, so the program still
// sees what it was started for.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The program (first element) and its arguments; nullopt when the line is
// malformed: an open quote, an unknown field code, a "%" at the end, no
// program, or a field code in the program's own word (the file itself would
// be started).
std::optional<std::vector<std::string>> ExpandExecLine(std::string_view exec,
                                                       const std::string& file);
