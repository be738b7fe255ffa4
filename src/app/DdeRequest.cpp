/*
 * Parses a request text and runs its commands against an IRequestTarget. The result is an outcome
 * with flags and, when nothing could be understood, a refusal message. RequestRefusal and
 * ExecuteRequest both go through RefusalOf, so the same text gives the same message either way.
 */
#include "app/DdeRequest.h"

#include <sys/stat.h>

#include <vector>

#include "app/DdeCommand.h"

namespace {

bool PathExists(const std::string& path) {
    struct stat st {};
    // An empty path counts as missing without calling stat; any path stat succeeds on passes,
    // folders included.
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

std::string RefusalOf(const std::vector<CDdeCommand>& commands) {
    if (commands.empty()) return "no complete bracketed command";
    for (const CDdeCommand& command : commands)
        if (command.m_eCommand != EDdeCommand::Unknown) return {};
    // Reached only when every command is Unknown; the first one's name is quoted, even when it is
    // empty.
    return "unknown command \"" + commands.front().m_strName + "\"";
}

// Handles one command of the table. False when the whole request ends here.
bool RunCommand(const CDdeCommand& command, IRequestTarget& target) {
    const std::string& argument = command.m_strArgument;
    switch (command.m_eCommand) {
        case EDdeCommand::Open: {
            const std::string& commandLine = target.CommandLineText();
            // This is a case-sensitive substring test, and an empty argument is found in any
            // non-empty command line, so it too ends the request.
            if (!commandLine.empty() && commandLine.find(argument) != std::string::npos)
                return false;
            if (!target.IsBusy() && PathExists(argument)) target.OpenFile(argument);
            // The window is shown even when it is busy or the file was not opened.
            target.ShowWindow();
            break;
        }
        case EDdeCommand::Quit:
            target.Quit();
            break;
        case EDdeCommand::Extract:
            if (target.IsBusy()) break;
            if (!argument.empty()) target.SetExtractFolder(argument);
            target.ExtractAllOutputs();
            break;
        case EDdeCommand::Clear:
            if (!target.IsBusy()) target.ClearAll();
            break;
        case EDdeCommand::Purge:
            if (!target.IsBusy()) target.PurgeFinishedOutputs();
            break;
        case EDdeCommand::Unknown:
            break;
    }
    // Every case except the open match keeps the request going, Quit included.
    return true;
}

}  // namespace

std::string RequestRefusal(std::string_view text) {
    return RefusalOf(ParseDdeCommands(text));
}

CRequestOutcome ExecuteRequest(std::string_view text, IRequestTarget& target) {
    const std::vector<CDdeCommand> commands = ParseDdeCommands(text);
    CRequestOutcome outcome;
    // The message is set before anything runs and stays empty once any known command is present.
    outcome.m_strMessage = RefusalOf(commands);
    for (const CDdeCommand& command : commands) {
        if (command.m_eCommand == EDdeCommand::Unknown) {
            outcome.m_bUnknownName = true;
            outcome.m_bResult = false;
            continue;
        }
        outcome.m_bRanAny = true;
        // Set again after an Unknown, so [bogus()][clear()] ends with m_bResult true and
        // m_bUnknownName set.
        outcome.m_bResult = true;
        // On the open match the loop stops, and the later commands, known or not, are skipped.
        if (!RunCommand(command, target)) break;
    }
    return outcome;
}
