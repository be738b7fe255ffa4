#pragma once
// The command language that another copy of the program (or the desktop's
// "open" action) sends to a running one: a sequence of bracketed commands
// such as [open("/home/me/news.mbox")][extract()]. This file only reads the
// text; DdeRequest.h carries a request out, and the window's
// InstanceChannel carries it from one copy to the other.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The command table, in table order; names are matched without regard to case.
enum class EDdeCommand { Open, Quit, Extract, Clear, Purge, Unknown };

// At most this many bytes of one request are read. A Linux path may be 4096
// bytes long, and a window start hands over all its files in one request,
// so the cut lies where the single-instance channel's read limit lies
// (64 KiB with the request's closing zero byte): a request the channel
// accepts is never cut.
inline constexpr std::size_t kDdeCommandMaxChars = 65535;

struct CDdeCommand {
    EDdeCommand m_eCommand = EDdeCommand::Unknown;  // Unknown also for an empty name
    std::string m_strName;                          // as written
    std::string m_strArgument;                      // empty when there is none
};

// The command text of one request as received: up to its first zero byte
// (the sender's string end), and no longer than kDdeCommandMaxChars.
std::string_view TakeDdeCommandText(std::string_view received);

// The table entry for a command name; Unknown when it is not in the table.
EDdeCommand LookupDdeCommand(std::string_view name);

// Every complete bracketed command of the text, left to right. A command is
// the text from a "[" to the next "]" outside double quotes; its name is the
// text before the first "(", its argument text runs from there to before
// the last ")" (to the end without one). Of the argument text, the part
// between its first and its last double quote is the argument when it has
// two or more quotes, all of it when it has none, nothing when it has one.
// Reading stops at the first "[" without its "]"; commands whose name is not
// in the table are listed as Unknown (they make the request's result false
// but do not stop the ones after them).
std::vector<CDdeCommand> ParseDdeCommands(std::string_view text);
