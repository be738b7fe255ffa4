/*
 * Reads the bracketed command language without running any of it. TakeDdeCommandText cuts a
 * received request at its string end and length limit. ParseDdeCommands walks it from each "[" to
 * its matching "]". ReadCommand splits the inner text into a name, looked up without regard to
 * case, and an argument taken from between quotes.
 */
#include "app/DdeCommand.h"

#include <algorithm>
#include <iterator>

#include "core/scan/HeaderLine.h"

namespace {

// The order must match EDdeCommand, because LookupDdeCommand casts the index to the enum: index 2
// is Extract.
constexpr std::string_view kDdeCommandNames[] = {"open", "quit", "extract", "clear", "purge"};

// The "]" that closes a command opened at open; each double quote switches
// between inside and outside quotes. npos when there is none.
size_t FindClosingBracket(std::string_view text, size_t open) {
    bool bInQuotes = false;
    // Quotes only toggle, so an odd count leaves the rest inside quotes: in [open("a]) the "]" is
    // skipped and npos comes back.
    for (size_t i = open + 1; i < text.size(); ++i) {
        if (text[i] == '"')
            bInQuotes = !bInQuotes;
        else if (text[i] == ']' && !bInQuotes)
            return i;
    }
    return std::string_view::npos;
}

std::string ArgumentOf(std::string_view argumentText) {
    const size_t firstQuote = argumentText.find('"');
    if (firstQuote == std::string_view::npos) return std::string(argumentText);
    const size_t lastQuote = argumentText.rfind('"');
    // With a single quote the first and last positions coincide, so the argument is empty.
    if (lastQuote == firstQuote) return {};
    // Inner quotes stay: "a"b" gives a"b, since only the outermost pair is dropped.
    return std::string(argumentText.substr(firstQuote + 1, lastQuote - firstQuote - 1));
}

CDdeCommand ReadCommand(std::string_view inside) {
    CDdeCommand command;
    const size_t paren = inside.find('(');
    // substr with npos keeps the whole inner text as the name when there is no "(".
    command.m_strName = inside.substr(0, paren);
    command.m_eCommand = LookupDdeCommand(command.m_strName);
    if (paren == std::string_view::npos) return command;
    std::string_view argumentText = inside.substr(paren + 1);
    // The last ")" closes the argument, so a ")" inside the argument survives.
    const size_t close = argumentText.rfind(')');
    if (close != std::string_view::npos) argumentText = argumentText.substr(0, close);
    command.m_strArgument = ArgumentOf(argumentText);
    return command;
}

}  // namespace

std::string_view TakeDdeCommandText(std::string_view received) {
    // Without a zero byte, find returns npos and substr keeps everything.
    received = received.substr(0, received.find('\0'));
    return received.substr(0, std::min(received.size(), kDdeCommandMaxChars));
}

EDdeCommand LookupDdeCommand(std::string_view name) {
    for (size_t i = 0; i < std::size(kDdeCommandNames); ++i)
        if (name.size() == kDdeCommandNames[i].size() &&
            StartsWithNoCase(name, kDdeCommandNames[i]))
            return static_cast<EDdeCommand>(i);
    return EDdeCommand::Unknown;
}

std::vector<CDdeCommand> ParseDdeCommands(std::string_view text) {
    std::vector<CDdeCommand> commands;
    for (;;) {
        const size_t open = text.find('[');
        if (open == std::string_view::npos) break;
        const size_t close = FindClosingBracket(text, open);
        if (close == std::string_view::npos) break;
        commands.push_back(ReadCommand(text.substr(open + 1, close - open - 1)));
        // Drops everything through the closing bracket, so the next search starts after it; text
        // between commands is ignored.
        text.remove_prefix(close + 1);
    }
    return commands;
}
