#pragma once
// The program's command line: switches and file specifications in, a plain
// description of what to do out. Nothing here touches files, the settings or
// the window; the start-up code walks the result.
//
// Two spellings are accepted. The Windows one: "/outdir=DIR", "/extract",
// "/uninstall", "/readclipboard", "/Silent", matched without regard to case.
// The Unix one, matched exactly: "--outdir=DIR" or "--outdir DIR",
// "--extract", "--overwrite", "--no-overwrite", "--recursive", "--quiet"
// ("-q"), "--verbose", "--uninstall", "--readclipboard", "--silent", "--help"
// ("-h"), "--version" ("-V"), "--send=COMMANDS". A token that starts with
// "/" but is no switch is an absolute path (an input); an unknown "--" or "-"
// option is a usage error. "-" alone is an input (standard input), and after
// "--" every token is one.
//
// The command line comes in two shapes. As one text (the way a shell verb or
// another copy hands it over) it is cut into tokens by TokenizeCommandLine,
// where double quotes group words. As the argument vector of main() every
// argument is already one token and its quotes are part of the name.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Exit status of a run whose arguments could not be understood.
inline constexpr int kUsageExitStatus = 2;

// One token of the command line as it was cut, before the switch lookup.
struct CCommandToken {
    // The token began with "/" or "--": m_strName holds its name, up to and
    // including the first "=" when there is one.
    bool m_bSwitch = false;
    std::string m_strName;
    // The value after a name that ends with "=", or the whole text of a token
    // that is not a switch.
    std::string m_strValue;

    // The token read as a file specification: the name with its value.
    std::string AsFileSpec() const { return m_strName + m_strValue; }
};

// What the command line asks for, in the order in which it must happen.
enum class ECommandStep {
    OutDir,         // m_strValue becomes the destination and stream folder
    ReadClipboard,  // paste the clipboard text as an input
    FileSpec,       // m_strValue is a path, possibly with "*" or "?"
};

struct CCommandStepItem {
    ECommandStep m_eStep = ECommandStep::FileSpec;
    std::string m_strValue;
};

// The listing of a run without extraction.
enum class EListFormat { None, Text, Json };

struct CCommandLine {
    // The command line as one text: the text given, or the arguments joined
    // by single spaces. A file that arrives later by the single-instance
    // channel is not processed again when this text contains its path.
    std::string m_strText;

    // Folder, clipboard and file steps in command-line order. Order matters:
    // stream extraction writes into the folder in force when a file is read.
    std::vector<CCommandStepItem> m_steps;
    // The file specifications alone, in order.
    std::vector<std::string> m_fileSpecs;
    // The last destination folder given; "*" means each input file's folder.
    std::optional<std::string> m_strOutDir;

    bool m_bExtract = false;        // extract every output file, then exit
    bool m_bUninstall = false;      // remove the associations and settings, then exit
    bool m_bReadClipboard = false;  // at least one clipboard step
    bool m_bSilent = false;         // no message box at the end of an uninstall
    bool m_bHelp = false;
    bool m_bVersion = false;
    // Existing output files: replaced (true), left alone (false), or as the
    // Overwrite setting says (empty).
    std::optional<bool> m_oOverwrite;
    bool m_bRecursive = false;  // folders are searched with their subfolders
    bool m_bQuiet = false;      // only errors and the summary
    bool m_bVerbose = false;    // the scan lines as well
    // Extraction threads (--threads=N); 0 when not given: one per core.
    int m_nThreads = 0;
    // "--list": list without a window even on a display, as text or JSON.
    EListFormat m_eList = EListFormat::None;
    // "--send=COMMANDS": the bracketed commands, handed as they stand to the
    // copy that runs already; nothing else is done.
    std::optional<std::string> m_oSend;

    // Set when the arguments are bad; the program prints it with the usage
    // text and exits with kUsageExitStatus. Parsing stops at the first fault.
    std::string m_strUsageError;

    bool HasUsageError() const { return !m_strUsageError.empty(); }
    // A batch run: the window never needs to be shown or activated.
    bool IsBatchRun() const { return m_bExtract || m_bUninstall || m_eList != EListFormat::None; }
};

// Cuts one command-line text into tokens:
// - white space between tokens is skipped;
// - a token that starts with "/" or "--" is a switch; its name runs up to and
//   including the first "=", or up to the first white space, or to the end.
//   A double quote inside the name ends it and drops the rest of the text;
// - after a name ending in "=", and for every other token, a value follows:
//   from an opening double quote up to the next one (or the end), the
//   closing quote skipped; otherwise up to the first white space or the end.
// Backslashes are ordinary characters.
std::vector<CCommandToken> TokenizeCommandLine(std::string_view text);

// Splits one argument of main() the same way, without any quote handling.
CCommandToken TokenFromArgument(std::string_view argument);

// The switch lookup over tokens already cut; text is kept as m_strText.
CCommandLine InterpretCommandTokens(std::span<const CCommandToken> tokens, std::string text);

// A command line given as one text.
CCommandLine ParseCommandLine(std::string_view text);
// The arguments of main() after the program name. Here "--extract" without
// any input is a usage error as well.
CCommandLine ParseCommandArguments(std::span<const std::string> arguments);
CCommandLine ParseCommandArguments(int argc, const char* const* argv);

// The text printed for "--help".
std::string_view CommandLineUsage();

// What the program prints for a usage error: the error and where to look.
std::string UsageErrorText(const CCommandLine& commandLine);
