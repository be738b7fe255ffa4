/*
 * Turns a command line, given either as one string or as an argv array, into a CCommandLine of
 * flags, ordered steps and a usage error. TokenizeCommandLine splits a string and honours quotes,
 * while TokenFromArgument splits one argument at its first '='. InterpretCommandTokens then walks
 * the tokens once, looks each switch up in the slash, dash or short table and applies it through
 * ApplySwitch. An unknown option stops the walk, but a bad value only records the first message.
 * ParseCommandArguments adds checks between options that only the argv route makes.
 */
#include "app/CommandLine.h"

#include <utility>

#include "core/scan/HeaderLine.h"

namespace {

// White space as the C library's isspace sees it in the "C" locale; bytes
// above 0x7F are never white space, whatever the locale.
bool IsCommandSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool StartsSwitch(std::string_view rest) {
    // Only "/" or "--" starts a switch token, so "-q" and "-" stay plain words; IsShortOption
    // tells them apart later.
    return rest.starts_with('/') || rest.starts_with("--");
}

// Reads a value from pos: a quoted run without its quotes, or the text up to
// the next white space. Returns where the next token may start.
size_t ReadValue(std::string_view text, size_t pos, std::string& value) {
    // A quoted value drops its quotes. An unclosed quote takes the rest of the text, so "\"a b"
    // gives "a b". After a closed quote the next token may start at once: "\"a b\"c" gives "a b",
    // then "c".
    if (pos < text.size() && text[pos] == '"') {
        const size_t close = text.find('"', pos + 1);
        if (close == std::string_view::npos) {
            value = text.substr(pos + 1);
            return text.size();
        }
        value = text.substr(pos + 1, close - pos - 1);
        return close + 1;
    }
    // An unquoted value ends only at white space, so a quote inside it stays: a"b remains a"b.
    size_t end = pos;
    while (end < text.size() && !IsCommandSpace(text[end])) ++end;
    value = text.substr(pos, end - pos);
    return end;
}

enum class ESwitch {
    OutDir,
    OutDirNext,  // "--outdir DIR": the folder is the next token
    Extract,
    Uninstall,
    ReadClipboard,
    Silent,
    Help,
    Version,
    Overwrite,
    NoOverwrite,
    Recursive,
    Quiet,
    Verbose,
    List,        // "--list": the text listing
    ListFormat,  // "--list=FORMAT": text or json
    Send,        // "--send=COMMANDS"
    Threads,     // "--threads=N"
    None
};

struct CSwitchName {
    std::string_view m_strName;
    ESwitch m_eSwitch;
};

// The Windows spellings, matched without regard to case. "/Silent" counts as
// a switch so that it is never taken for a path.
constexpr CSwitchName kSlashSwitches[] = {
    {"/outdir=", ESwitch::OutDir},      {"/extract", ESwitch::Extract},
    {"/uninstall", ESwitch::Uninstall}, {"/readclipboard", ESwitch::ReadClipboard},
    {"/silent", ESwitch::Silent},
};

// The Unix spellings, matched exactly as Unix options are.
constexpr CSwitchName kDashSwitches[] = {
    {"--outdir=", ESwitch::OutDir},      {"--extract", ESwitch::Extract},
    {"--uninstall", ESwitch::Uninstall}, {"--readclipboard", ESwitch::ReadClipboard},
    {"--silent", ESwitch::Silent},       {"--help", ESwitch::Help},
    {"--version", ESwitch::Version},     {"--outdir", ESwitch::OutDirNext},
    {"--overwrite", ESwitch::Overwrite}, {"--no-overwrite", ESwitch::NoOverwrite},
    {"--recursive", ESwitch::Recursive}, {"--quiet", ESwitch::Quiet},
    {"--verbose", ESwitch::Verbose},     {"--list", ESwitch::List},
    {"--list=", ESwitch::ListFormat},    {"--send=", ESwitch::Send},
    {"--threads=", ESwitch::Threads},
};

// The short forms of the Unix spelling.
constexpr CSwitchName kShortSwitches[] = {
    {"-h", ESwitch::Help},
    {"-V", ESwitch::Version},
    {"-q", ESwitch::Quiet},
};

// The equal length plus the case-blind prefix test makes a whole-name match ignoring case.
// "/outdir=" matches only a name that keeps its '='.
ESwitch FindSlashSwitch(std::string_view name) {
    for (const CSwitchName& entry : kSlashSwitches)
        if (name.size() == entry.m_strName.size() && StartsWithNoCase(name, entry.m_strName))
            return entry.m_eSwitch;
    return ESwitch::None;
}

// Exact match, so "--Help" is not found and becomes an unknown option.
ESwitch FindDashSwitch(std::string_view name) {
    for (const CSwitchName& entry : kDashSwitches)
        if (name == entry.m_strName) return entry.m_eSwitch;
    return ESwitch::None;
}

ESwitch FindShortSwitch(std::string_view name) {
    for (const CSwitchName& entry : kShortSwitches)
        if (name == entry.m_strName) return entry.m_eSwitch;
    return ESwitch::None;
}

// "-x": a word of one dash and more, which is an option (or a fault); "-"
// alone is standard input.
bool IsShortOption(const CCommandToken& token) {
    // "-" alone has length 1 and is a file. Switch tokens never reach this test as short options.
    return !token.m_bSwitch && token.m_strValue.size() > 1 && token.m_strValue[0] == '-';
}

// The message for a "--" token that is not in the table.
std::string DashUsageError(std::string_view name) {
    // Checks whether the other spelling is in the table. "--help=" gives "option '--help' takes no
    // value". "--threads" finds "--threads=" and asks for a value. Anything else is unknown.
    const bool bHasEquals = name.ends_with('=');
    const std::string_view bare = bHasEquals ? name.substr(0, name.size() - 1) : name;
    const std::string quoted = "'" + std::string(bare) + "'";
    if (bHasEquals && FindDashSwitch(bare) != ESwitch::None)
        return "option " + quoted + " takes no value";
    if (!bHasEquals && FindDashSwitch(std::string(name) + "=") != ESwitch::None)
        return "option " + quoted + " needs a value: " + std::string(name) + "=...";
    return "unknown option " + quoted;
}

// More threads than this only cost memory.
constexpr int kMostThreads = 1024;

// The number of "--threads=N": decimal digits only, 1 to kMostThreads; 0
// for anything else.
int ThreadCount(std::string_view text) {
    // Four digits at most, so count cannot overflow. "0999" passes as 999, while "+5", "" and
    // "12345" give 0.
    if (text.empty() || text.size() > 4) return 0;
    int count = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return 0;
        count = count * 10 + (c - '0');
    }
    // "2000" exceeds 1024 and gives 0, as "0" does, and ApplySwitch reports either one.
    return count <= kMostThreads ? count : 0;
}

void AddStep(CCommandLine& result, ECommandStep step, std::string value) {
    // A file spec goes into both lists: m_fileSpecs for counting, and m_steps so its order among
    // OutDir and ReadClipboard steps is kept.
    if (step == ECommandStep::FileSpec) result.m_fileSpecs.push_back(value);
    result.m_steps.push_back({step, std::move(value)});
}

void ApplySwitch(CCommandLine& result, ESwitch which, const std::string& value) {
    switch (which) {
        case ESwitch::OutDir:
            result.m_strOutDir = value;
            AddStep(result, ECommandStep::OutDir, value);
            break;
        case ESwitch::Extract:
            result.m_bExtract = true;
            break;
        case ESwitch::Uninstall:
            result.m_bUninstall = true;
            break;
        case ESwitch::ReadClipboard:
            result.m_bReadClipboard = true;
            AddStep(result, ECommandStep::ReadClipboard, {});
            break;
        case ESwitch::Silent:
            result.m_bSilent = true;
            break;
        case ESwitch::Help:
            result.m_bHelp = true;
            break;
        case ESwitch::Version:
            result.m_bVersion = true;
            break;
        case ESwitch::Overwrite:
            // The later of --overwrite and --no-overwrite wins. Quiet and Verbose below also clear
            // each other, so the last one given counts.
            result.m_oOverwrite = true;
            break;
        case ESwitch::NoOverwrite:
            result.m_oOverwrite = false;
            break;
        case ESwitch::Recursive:
            result.m_bRecursive = true;
            break;
        case ESwitch::Quiet:
            result.m_bQuiet = true;
            result.m_bVerbose = false;
            break;
        case ESwitch::Verbose:
            result.m_bVerbose = true;
            result.m_bQuiet = false;
            break;
        case ESwitch::List:
            result.m_eList = EListFormat::Text;
            break;
        case ESwitch::ListFormat:
            // "--list=" with nothing after it is refused as "not ''". Only the first usage error
            // is kept, and the walk goes on.
            if (value == "text")
                result.m_eList = EListFormat::Text;
            else if (value == "json")
                result.m_eList = EListFormat::Json;
            else if (result.m_strUsageError.empty())
                result.m_strUsageError = "option '--list' takes text or json, not '" + value + "'";
            break;
        case ESwitch::Send:
            result.m_oSend = value;
            break;
        case ESwitch::Threads:
            // A later --threads replaces an earlier one. A bad value leaves 0 along with the
            // error.
            result.m_nThreads = ThreadCount(value);
            if (result.m_nThreads == 0 && result.m_strUsageError.empty())
                result.m_strUsageError = "option '--threads' takes a number from 1 to " +
                                         std::to_string(kMostThreads) + ", not '" + value + "'";
            break;
        // OutDirNext is handled by the caller, which consumes the next token, so nothing is done
        // here.
        case ESwitch::OutDirNext:
        case ESwitch::None:
            break;
    }
}

}  // namespace

// A switch name runs to '=', a quote or white space. "/outdir=\"a b\" x" gives the name "/outdir="
// with the value "a b", and then the word "x".
std::vector<CCommandToken> TokenizeCommandLine(std::string_view text) {
    std::vector<CCommandToken> tokens;
    size_t pos = 0;
    for (;;) {
        while (pos < text.size() && IsCommandSpace(text[pos])) ++pos;
        if (pos == text.size()) break;
        CCommandToken token;
        if (StartsSwitch(text.substr(pos))) {
            token.m_bSwitch = true;
            size_t end = pos;
            while (end < text.size() && text[end] != '=' && text[end] != '"' &&
                   !IsCommandSpace(text[end]))
                ++end;
            // For example, "--send\"[x]\"" keeps only the name "--send" and stops tokenizing.
            if (end < text.size() && text[end] == '"') {
                // A quote inside a switch name: the rest of the line is lost.
                token.m_strName = text.substr(pos, end - pos);
                tokens.push_back(std::move(token));
                break;
            }
            // A switch without '=' has no value. pos moves past the white space that ended it.
            if (end == text.size() || text[end] != '=') {
                token.m_strName = text.substr(pos, end - pos);
                tokens.push_back(std::move(token));
                pos = end == text.size() ? end : end + 1;
                continue;
            }
            // The name keeps its '=', which the tables expect, and the value is read as quoted or
            // plain.
            token.m_strName = text.substr(pos, end + 1 - pos);
            pos = end + 1;
        }
        pos = ReadValue(text, pos, token.m_strValue);
        tokens.push_back(std::move(token));
    }
    return tokens;
}

// Arguments are already split, so there is no quote handling. "--threads=8" gives the name
// "--threads=" and the value "8". "/tmp/a" gives the name "/tmp/a" with an empty value.
CCommandToken TokenFromArgument(std::string_view argument) {
    CCommandToken token;
    if (!StartsSwitch(argument)) {
        token.m_strValue = argument;
        return token;
    }
    token.m_bSwitch = true;
    const size_t equals = argument.find('=');
    const size_t nameLength = equals == std::string_view::npos ? argument.size() : equals + 1;
    token.m_strName = argument.substr(0, nameLength);
    token.m_strValue = argument.substr(nameLength);
    return token;
}

CCommandLine InterpretCommandTokens(std::span<const CCommandToken> tokens, std::string text) {
    CCommandLine result;
    result.m_strText = std::move(text);
    bool optionsEnded = false;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const CCommandToken& token = tokens[i];
        if (optionsEnded) {
            // After "--", every token becomes a file spec, even one that starts with a switch
            // sign.
            AddStep(result, ECommandStep::FileSpec, token.AsFileSpec());
            continue;
        }
        if (IsShortOption(token)) {
            const ESwitch which = FindShortSwitch(token.m_strValue);
            // An unknown short option such as "-x" ends the walk, leaving what was applied so far.
            if (which == ESwitch::None) {
                result.m_strUsageError = "unknown option '" + token.m_strValue + "'";
                break;
            }
            ApplySwitch(result, which, {});
            continue;
        }
        if (!token.m_bSwitch) {
            AddStep(result, ECommandStep::FileSpec, token.m_strValue);
            continue;
        }
        // Only a bare "--" ends the options. "--=x" has the name "--=" and is looked up as an
        // option.
        if (token.m_strName == "--" && token.m_strValue.empty()) {
            optionsEnded = true;
            continue;
        }
        if (token.m_strName.starts_with("--")) {
            const ESwitch which = FindDashSwitch(token.m_strName);
            if (which == ESwitch::None) {
                result.m_strUsageError = DashUsageError(token.m_strName);
                break;
            }
            if (which == ESwitch::OutDirNext) {
                // "--outdir" as the last token has no folder. Otherwise the next token is taken as
                // the folder, whatever it looks like.
                if (i + 1 == tokens.size()) {
                    result.m_strUsageError = "option '--outdir' needs a folder";
                    break;
                }
                ApplySwitch(result, ESwitch::OutDir, tokens[++i].AsFileSpec());
                continue;
            }
            ApplySwitch(result, which, token.m_strValue);
            continue;
        }
        // A slash word not in the table is a path, so "/home/a.txt" becomes a file spec.
        const ESwitch which = FindSlashSwitch(token.m_strName);
        if (which == ESwitch::None)
            AddStep(result, ECommandStep::FileSpec, token.AsFileSpec());
        else
            ApplySwitch(result, which, token.m_strValue);
    }
    return result;
}

CCommandLine ParseCommandLine(std::string_view text) {
    const std::vector<CCommandToken> tokens = TokenizeCommandLine(text);
    return InterpretCommandTokens(tokens, std::string(text));
}

CCommandLine ParseCommandArguments(std::span<const std::string> arguments) {
    std::vector<CCommandToken> tokens;
    tokens.reserve(arguments.size());
    std::string text;
    for (const std::string& argument : arguments) {
        tokens.push_back(TokenFromArgument(argument));
        // The original text is rebuilt with single spaces, so the arguments' original quoting is
        // lost.
        if (!text.empty()) text += ' ';
        text += argument;
    }
    CCommandLine result = InterpretCommandTokens(tokens, std::move(text));
    // Help and version skip the checks between options, so "--help --extract" is no usage error.
    const bool help = result.m_bHelp || result.m_bVersion;
    // Checked in order, each only while no error is set, so the first failing rule gives the
    // message.
    if (!result.HasUsageError() && !help && result.m_bExtract &&
        result.m_eList != EListFormat::None)
        result.m_strUsageError = "--list and --extract do not go together";
    if (!result.HasUsageError() && !help && result.m_bExtract && result.m_fileSpecs.empty() &&
        !result.m_bReadClipboard)
        result.m_strUsageError = "--extract needs an input file (\"-\" for standard input)";
    if (!result.HasUsageError() && !help && result.m_eList != EListFormat::None &&
        result.m_fileSpecs.empty())
        result.m_strUsageError = "--list needs an input file (\"-\" for standard input)";
    if (!result.HasUsageError() && !help && result.m_oSend) {
        if (result.m_oSend->empty())
            result.m_strUsageError = "--send needs bracketed commands, such as --send='[quit()]'";
        else if (!result.m_steps.empty() || result.IsBatchRun())
            result.m_strUsageError = "--send goes alone: no file, folder or other action with it";
    }
    return result;
}

CCommandLine ParseCommandArguments(int argc, const char* const* argv) {
    std::vector<std::string> arguments;
    // argv[0] is skipped. A null argv gives no arguments, and a null entry becomes an empty
    // argument.
    for (int i = 1; i < argc && argv; ++i) arguments.emplace_back(argv[i] ? argv[i] : "");
    return ParseCommandArguments(arguments);
}

// Returns a view of a string literal, which stays valid as long as the program runs.
std::string_view CommandLineUsage() {
    return "Usage: qdx32win [OPTION]... [FILE]...\n"
           "Finds UUencode, XXencode, Base64, quoted-printable, yEnc, BinHex and other\n"
           "encoded files in mail, news and text files and decodes them.\n"
           "\n"
           "Without --extract it lists the output files it found, one a line: name,\n"
           "status, parts found of expected, approximate size; nothing is written.\n"
           "On a display it opens the window instead, unless --list is given.\n"
           "With --extract it writes every output file, by default into the current\n"
           "folder, and ends with a summary line.\n"
           "\n"
           "  --extract         decode every output file without a window, then exit\n"
           "  --outdir=DIR, --outdir DIR\n"
           "                    decode into DIR (made when missing); \"*\" puts each\n"
           "                    file beside its input\n"
           "  --overwrite       replace existing output files\n"
           "  --no-overwrite    leave existing output files alone (reported, exit 1)\n"
           "                    (default: the Overwrite setting, normally off)\n"
           "  --list[=FORMAT]   list the output files without a window; FORMAT text\n"
           "                    (the default) or json, with every part's input and\n"
           "                    byte range\n"
           "  --recursive       search folders given as FILE with their subfolders\n"
           "  -q, --quiet       print only errors and the summary\n"
           "      --verbose     print the scan lines too (files read, parts found)\n"
           "  --threads=N       extract on N threads (default: one per core; 1 writes\n"
           "                    one file after the other, and large inputs are\n"
           "                    scanned without reading ahead on another core);\n"
           "                    the log, the files and the exit status are the\n"
           "                    same for every N\n"
           "  --readclipboard   read the text on the clipboard as an input\n"
           "  --send=COMMANDS   hand bracketed commands to the copy that runs already,\n"
           "                    such as --send='[open(\"/path/news.eml\")][extract(\"/out\")]';\n"
           "                    commands: open, extract, clear, purge, quit\n"
           "  --uninstall       remove the file associations and the settings, then exit\n"
           "  --silent          no message box at the end of --uninstall\n"
           "  -h, --help        show this help and exit\n"
           "  -V, --version     show the version and exit\n"
           "  --                end of options: every later argument is a FILE\n"
           "\n"
           "A FILE may be a folder: the files directly in it are read, its subfolders\n"
           "only with --recursive. \"-\" (or a pipe) is standard input. A FILE may hold\n"
           "\"*\" and \"?\" in its last part. Errors go to standard error.\n"
           "The forms /outdir=DIR, /extract, /uninstall, /readclipboard and /Silent are\n"
           "accepted in any letter case.\n"
           "A window start with files hands them to a window that runs already.\n"
           "Exit status: 0 when every output was written, 1 when any was not (failed,\n"
           "incomplete, kept decoding errors, or existed already) or an input could\n"
           "not be read, 2 for bad usage, 128+N after signal N (130 for Ctrl+C).\n"
           "With --send: 0 when the running copy took the commands, 1 when it was busy\n"
           "or refused them or no copy runs.\n";
}

// Wraps the stored message with the program prefix and a pointer to --help, ending in a line end.
std::string UsageErrorText(const CCommandLine& commandLine) {
    return "qdx32win: " + commandLine.m_strUsageError +
           "\nTry 'qdx32win --help' for more information.\n";
}
