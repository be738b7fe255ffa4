/*
 * Tests command-line handling in layers. TokenizeCommandLine cuts raw text into switch and file
 * tokens. TokenFromArgument makes one token from one argument that is already split, without quote
 * handling. ParseCommandLine and ParseCommandArguments turn tokens into flags, an ordered list of
 * steps and a possible usage error. Two Render helpers flatten tokens and parsed lines into short
 * strings, so each table case compares a single string. Slash switches, which ignore case, and
 * Unix options, which must match exactly, are both covered. So are errors, thread counts, the rule
 * that --send stands alone, and long or arbitrary byte input.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One line per token: S[name]{value} for a switch, F{value} for the rest.
std::string Render(const std::vector<CCommandToken>& tokens) {
    std::string out;
    for (const CCommandToken& token : tokens) {
        if (!out.empty()) out += ' ';
        if (token.m_bSwitch) {
            out += "S[" + token.m_strName + "]";
            // A value is shown only when the name ends in "=". This keeps "/outdir=" with an empty
            // value ("{}") apart from a switch that takes no value.
            if (token.m_strName.ends_with('=')) out += "{" + token.m_strValue + "}";
        } else {
            out += "F{" + token.m_strValue + "}";
        }
    }
    return out;
}

// The flags and the steps in order: D{folder} C F{file}; or the usage error.
std::string Render(const CCommandLine& line) {
    // A usage error replaces the whole result, so case strings for errors never show flags.
    if (line.HasUsageError()) return "error: " + line.m_strUsageError;
    std::string out;
    auto add = [&out](const std::string& item) {
        if (!out.empty()) out += ' ';
        out += item;
    };
    if (line.m_bExtract) add("extract");
    if (line.m_bUninstall) add("uninstall");
    if (line.m_bReadClipboard) add("clipboard");
    if (line.m_bSilent) add("silent");
    if (line.m_bHelp) add("help");
    if (line.m_bVersion) add("version");
    // The optional shows nothing when unset and separate words for true and false, so "--overwrite
    // --no-overwrite" shows that the last one wins.
    if (line.m_oOverwrite) add(*line.m_oOverwrite ? "overwrite" : "no-overwrite");
    if (line.m_bRecursive) add("recursive");
    if (line.m_bQuiet) add("quiet");
    if (line.m_bVerbose) add("verbose");
    // Text and Json each print their own word; no list format prints nothing.
    if (line.m_eList == EListFormat::Text) add("list");
    if (line.m_eList == EListFormat::Json) add("list=json");
    if (line.m_strOutDir) add("outdir=" + *line.m_strOutDir);
    if (line.m_oSend) add("send{" + *line.m_oSend + "}");
    // Steps follow all flags in the order they were recorded. So "a /readclipboard b" renders as
    // "clipboard F{a} C F{b}".
    for (const CCommandStepItem& step : line.m_steps) {
        switch (step.m_eStep) {
            case ECommandStep::OutDir:
                add("D{" + step.m_strValue + "}");
                break;
            case ECommandStep::ReadClipboard:
                add("C");
                break;
            case ECommandStep::FileSpec:
                add("F{" + step.m_strValue + "}");
                break;
        }
    }
    return out;
}

TEST(CommandLineTest, TokenizerTable) {
    struct Case {
        std::string text;
        std::string tokens;
    } cases[] = {
        {"", ""},
        {" \t\r\n\v\f", ""},
        {"a.eml", "F{a.eml}"},
        {"  a.eml   b.eml  ", "F{a.eml} F{b.eml}"},
        {"x\r\ny", "F{x} F{y}"},
        // Quotes group words and are dropped; the token after a closing
        // quote starts right there.
        {"\"my file.eml\" b", "F{my file.eml} F{b}"},
        {"\"a\"b", "F{a} F{b}"},
        {"\"unclosed name", "F{unclosed name}"},
        {"\"\"", "F{}"},
        {"\"\" x \"\"", "F{} F{x} F{}"},
        // A quote inside an unquoted value is an ordinary character.
        {"a\"b c\"", "F{a\"b} F{c\"}"},
        // Backslashes escape nothing, also before a quote or at the end.
        {"C:\\dir\\ x\\", "F{C:\\dir\\} F{x\\}"},
        {"\"C:\\my dir\\\" x", "F{C:\\my dir\\} F{x}"},
        {"\"a\\\"b\"", "F{a\\} F{b\"}"},
        // Switch names end at "=", at white space or at the end.
        {"/extract", "S[/extract]"},
        {"/extract\tb", "S[/extract] F{b}"},
        {"/extract/uninstall", "S[/extract/uninstall]"},
        {"/outdir=", "S[/outdir=]{}"},
        {"/outdir= x", "S[/outdir=]{} F{x}"},
        {"/outdir=\"\"", "S[/outdir=]{}"},
        {"/outdir=/tmp/out x", "S[/outdir=]{/tmp/out} F{x}"},
        {"/outdir=\"C:\\my folder\" /extract news.eml",
         "S[/outdir=]{C:\\my folder} S[/extract] F{news.eml}"},
        {"/outdir=\"a b", "S[/outdir=]{a b}"},
        {"/outdir=\"a b\"c", "S[/outdir=]{a b} F{c}"},
        {"/a=b=c", "S[/a=]{b=c}"},
        // A quote inside a switch name ends the name and the whole line.
        {"/extract\"rest is lost\" x.eml", "S[/extract]"},
        {"/ext\"ract x", "S[/ext]"},
        {"a /b\"", "F{a} S[/b]"},
        {"/", "S[/]"},
        // The Unix spelling is cut the same way.
        {"--outdir=\"/tmp/my out\" --extract", "S[--outdir=]{/tmp/my out} S[--extract]"},
        {"--", "S[--]"},
        {"-x", "F{-x}"},
        // Bytes above 0x7F are never white space.
        {"\xA0x \x85y", "F{\xA0x} F{\x85y}"},
    };
    // The raw text is streamed so a failing case can be identified.
    for (const Case& c : cases) EXPECT_EQ(Render(TokenizeCommandLine(c.text)), c.tokens) << c.text;
}

// Each argument is one token and quotes stay as they are. A slash or double-dash argument is split
// at its first "=", so "--outdir=a=b" gives the value "a=b". At this level "/home/u/my file.eml"
// is still a switch token; the parser later decides it is a path.
TEST(CommandLineTest, ArgumentsAreTokensWithoutQuoteHandling) {
    struct Case {
        std::string argument;
        std::string token;
    } cases[] = {
        {"my file.eml", "F{my file.eml}"},
        {"\"quoted\"", "F{\"quoted\"}"},
        {"", "F{}"},
        {"/outdir=/tmp/my out", "S[/outdir=]{/tmp/my out}"},
        {"/outdir=\"x\"", "S[/outdir=]{\"x\"}"},
        {"/home/u/my file.eml", "S[/home/u/my file.eml]"},
        {"/extract\"x", "S[/extract\"x]"},
        {"--outdir=a=b", "S[--outdir=]{a=b}"},
        {"--extract", "S[--extract]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Render({TokenFromArgument(c.argument)}), c.token) << c.argument;
}

// The parse cases show that --readclipboard sets a flag and also records a C step, and that an
// outdir sets the folder flag and records a D step. "--outdir DIR" takes the next token as its
// value even when that token starts with "--".
TEST(CommandLineTest, SwitchesInBothSpellings) {
    struct Case {
        std::string text;
        std::string result;
    } cases[] = {
        {"/extract a.eml", "extract F{a.eml}"},
        {"/EXTRACT", "extract"},
        {"--extract", "extract"},
        {"/uninstall /Silent", "uninstall silent"},
        {"/UnInstall /SILENT", "uninstall silent"},
        {"--uninstall --silent", "uninstall silent"},
        {"/readclipboard", "clipboard C"},
        {"--readclipboard", "clipboard C"},
        {"/outdir=/tmp/out", "outdir=/tmp/out D{/tmp/out}"},
        {"/OutDir=/tmp/out", "outdir=/tmp/out D{/tmp/out}"},
        {"--outdir=/tmp/out", "outdir=/tmp/out D{/tmp/out}"},
        {"--outdir=*", "outdir=* D{*}"},
        {"/outdir=", "outdir= D{}"},
        {"--help", "help"},
        {"--version", "version"},
        {"-h", "help"},
        {"-V", "version"},
        {"--outdir /tmp/out a", "outdir=/tmp/out D{/tmp/out} F{a}"},
        {"--outdir --x a", "outdir=--x D{--x} F{a}"},
        {"--overwrite", "overwrite"},
        {"--overwrite --no-overwrite", "no-overwrite"},
        {"--recursive", "recursive"},
        {"--quiet", "quiet"},
        {"-q", "quiet"},
        {"--quiet --verbose", "verbose"},
        {"--list a", "list F{a}"},
        {"--list=text a", "list F{a}"},
        {"--list=json a", "list=json F{a}"},
        {"--list=json --list a", "list F{a}"},
        // "-" is standard input; after "--" everything is a file.
        {"-", "F{-}"},
        {"--", ""},
        {"-- --extract -h /extract -", "F{--extract} F{-h} F{/extract} F{-}"},
        // Order of folder, clipboard and file steps is kept; the last folder
        // is the one in force for the extraction at the end.
        {"a /readclipboard b", "clipboard F{a} C F{b}"},
        {"/outdir=x a --outdir=y b", "outdir=y D{x} F{a} D{y} F{b}"},
        // A folder name with a space, then extraction of an input file.
        {"/outdir=\"/tmp/my out\" /extract news.eml",
         "extract outdir=/tmp/my out D{/tmp/my out} F{news.eml}"},
        // Outputs beside their inputs.
        {"news.eml /extract /outdir=*", "extract outdir=* F{news.eml} D{*}"},
    };
    for (const Case& c : cases) EXPECT_EQ(Render(ParseCommandLine(c.text)), c.result) << c.text;
}

// A slash token that names no known switch becomes a file spec. "/outdir" without "=" is therefore
// a path, and the tokenizer removes quotes, so "/tmp/a=\"b c.eml\"" gives F{/tmp/a=b c.eml}.
TEST(CommandLineTest, SlashTokensOutsideTheTableArePaths) {
    struct Case {
        std::string text;
        std::string result;
    } cases[] = {
        {"/home/u/mail.mbox", "F{/home/u/mail.mbox}"},
        {"/outdir", "F{/outdir}"},
        {"/tmp/a=b.eml", "F{/tmp/a=b.eml}"},
        {"/tmp/a=\"b c.eml\"", "F{/tmp/a=b c.eml}"},
        {"/extractor.eml", "F{/extractor.eml}"},
        // Paths that merely contain a switch's letters switch nothing on.
        {"/home/u/extract/news.eml", "F{/home/u/extract/news.eml}"},
        {"/srv/Silent/x /srv/uninstall", "F{/srv/Silent/x} F{/srv/uninstall}"},
        {"/", "F{/}"},
    };
    for (const Case& c : cases) EXPECT_EQ(Render(ParseCommandLine(c.text)), c.result) << c.text;
}

// Unlike slash tokens, unknown dash options are errors, and "--EXTRACT" fails because case
// matters. For "--bogus=1" the message names the option without its value.
TEST(CommandLineTest, BadUnixOptionsAreUsageErrors) {
    struct Case {
        std::string text;
        std::string result;
    } cases[] = {
        {"--x", "error: unknown option '--x'"},
        {"-x", "error: unknown option '-x'"},
        {"-hV", "error: unknown option '-hV'"},
        {"--EXTRACT", "error: unknown option '--EXTRACT'"},
        {"--bogus=1", "error: unknown option '--bogus'"},
        {"--extract=yes", "error: option '--extract' takes no value"},
        {"--help=", "error: option '--help' takes no value"},
        {"--outdir", "error: option '--outdir' needs a folder"},
        {"a --outdir", "error: option '--outdir' needs a folder"},
        {"--overwrite=1", "error: option '--overwrite' takes no value"},
        {"--list=xml a", "error: option '--list' takes text or json, not 'xml'"},
        // The first fault is the one reported.
        {"a --extract --x --y", "error: unknown option '--x'"},
    };
    for (const Case& c : cases) {
        const CCommandLine line = ParseCommandLine(c.text);
        EXPECT_EQ(Render(line), c.result) << c.text;
    }
    // The exit status for usage errors is pinned at 2.
    EXPECT_EQ(kUsageExitStatus, 2);
}

// Threads default to 0 when not given. A value must be digits in 1..1024 and the last one given
// wins. The message quotes the raw value, even when it is empty or "2x"; a bare "--threads" has
// its own message.
TEST(CommandLineTest, ThreadCount) {
    struct Case {
        std::string text;
        int threads;
        std::string error;
    } cases[] = {
        {"--extract a", 0, ""},
        {"--extract --threads=1 a", 1, ""},
        {"--extract --threads=2 a", 2, ""},
        {"--threads=1024 --extract a", 1024, ""},
        // The last one given counts.
        {"--threads=3 --threads=1 --extract a", 1, ""},
        {"--threads=0 --extract a", 0, "option '--threads' takes a number from 1 to 1024, not '0'"},
        {"--threads=1025 --extract a", 0,
         "option '--threads' takes a number from 1 to 1024, not '1025'"},
        {"--threads=-1 --extract a", 0,
         "option '--threads' takes a number from 1 to 1024, not '-1'"},
        {"--threads=2x --extract a", 0,
         "option '--threads' takes a number from 1 to 1024, not '2x'"},
        {"--threads= --extract a", 0, "option '--threads' takes a number from 1 to 1024, not ''"},
        {"--threads --extract a", 0, "option '--threads' needs a value: --threads=..."},
    };
    for (const Case& c : cases) {
        const CCommandLine line = ParseCommandLine(c.text);
        EXPECT_EQ(line.m_strUsageError, c.error) << c.text;
        if (c.error.empty()) {
            // The count is compared only for valid cases, since its value after an error is not
            // part of the expected result.
            EXPECT_EQ(line.m_nThreads, c.threads) << c.text;
        }
    }
    EXPECT_NE(CommandLineUsage().find("--threads=N"), std::string_view::npos);
}

// An argument vector goes through TokenFromArgument for each element, so the quoted "\"x\"" stays
// literal. m_strText joins the arguments with single spaces, and the trailing empty argument
// leaves a final space.
TEST(CommandLineTest, ArgumentVector) {
    const std::vector<std::string> arguments = {"--outdir=/tmp/my out", "/Extract", "my news.eml",
                                                "\"x\"", ""};
    const CCommandLine line = ParseCommandArguments(arguments);
    EXPECT_EQ(Render(line),
              "extract outdir=/tmp/my out D{/tmp/my out} F{my news.eml} F{\"x\"} F{}");
    EXPECT_EQ(line.m_fileSpecs, (std::vector<std::string>{"my news.eml", "\"x\"", ""}));
    EXPECT_EQ(line.m_strText, "--outdir=/tmp/my out /Extract my news.eml \"x\" ");

    const char* argv[] = {"qdx32win", "/home/u/a b.eml", "--silent", "--uninstall"};
    // The argc/argv form skips argv[0], so an argc of 1 parses nothing and renders as "".
    const CCommandLine fromMain = ParseCommandArguments(4, argv);
    EXPECT_EQ(Render(fromMain), "uninstall silent F{/home/u/a b.eml}");
    EXPECT_TRUE(fromMain.IsBatchRun());

    EXPECT_EQ(Render(ParseCommandArguments(1, argv)), "");
    EXPECT_EQ(Render(ParseCommandArguments(std::vector<std::string>{"--help", "--nope"})),
              "error: unknown option '--nope'");
    // From main(), "--extract" needs an input (the single-instance text may
    // come without one).
    for (const std::vector<std::string>& noInput :
         {std::vector<std::string>{"--extract"}, {"--outdir=x", "--extract"}, {"/extract"}})
        EXPECT_EQ(Render(ParseCommandArguments(noInput)),
                  "error: --extract needs an input file (\"-\" for standard input)");
    EXPECT_EQ(Render(ParseCommandArguments(std::vector<std::string>{"--extract", "-"})),
              "extract F{-}");
    EXPECT_EQ(Render(ParseCommandArguments(std::vector<std::string>{"--list=json"})),
              "error: --list needs an input file (\"-\" for standard input)");
    EXPECT_EQ(Render(ParseCommandArguments(std::vector<std::string>{"--list", "--extract", "a"})),
              "error: --list and --extract do not go together");
    EXPECT_EQ(Render(ParseCommandArguments(std::vector<std::string>{"--extract", "--help"})),
              "extract help");
}

// The --send value is passed on unchecked except that it must not be empty. Only --quiet and
// --help may go with it; any file, folder or other action is a usage error.
TEST(CommandLineTest, SendGoesAlone) {
    struct Case {
        std::vector<std::string> arguments;
        std::string result;
    } cases[] = {
        {{"--send=[open(\"/a b.eml\")][extract(\"/out\")]"},
         "send{[open(\"/a b.eml\")][extract(\"/out\")]}"},
        {{"--send=[quit()]", "--quiet"}, "quiet send{[quit()]}"},
        // Sent as it stands: the running copy judges it.
        {{"--send=junk"}, "send{junk}"},
        {{"--send=[quit]", "--help"}, "help send{[quit]}"},
        {{"--send="}, "error: --send needs bracketed commands, such as --send='[quit()]'"},
        {{"--send"}, "error: option '--send' needs a value: --send=..."},
        {{"--send=[quit]", "a.eml"},
         "error: --send goes alone: no file, folder or other action with it"},
        {{"--outdir=/o", "--send=[quit]"},
         "error: --send goes alone: no file, folder or other action with it"},
        {{"--send=[quit]", "--extract", "a"},
         "error: --send goes alone: no file, folder or other action with it"},
        {{"--send=[quit]", "--readclipboard"},
         "error: --send goes alone: no file, folder or other action with it"},
        {{"--send=[quit]", "--uninstall"},
         "error: --send goes alone: no file, folder or other action with it"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Render(ParseCommandArguments(c.arguments)), c.result) << c.arguments.front();
    EXPECT_EQ(Render(ParseCommandLine("--send=[quit]")), "send{[quit]}");
}

// m_strText keeps the raw text with its spaces, while file specs lose their quotes. "/extract.eml"
// is a path, so the last line is no batch run.
TEST(CommandLineTest, TextAndBatchState) {
    const std::string text = "  /outdir=* \"/tmp/a b.eml\" ";
    const CCommandLine line = ParseCommandLine(text);
    EXPECT_EQ(line.m_strText, text);
    EXPECT_EQ(line.m_fileSpecs, std::vector<std::string>{"/tmp/a b.eml"});
    EXPECT_FALSE(line.IsBatchRun());
    EXPECT_TRUE(ParseCommandLine("x /extract").IsBatchRun());
    EXPECT_TRUE(ParseCommandLine("/uninstall").IsBatchRun());
    EXPECT_TRUE(ParseCommandLine("--list=json a").IsBatchRun());
    EXPECT_FALSE(ParseCommandLine("/readclipboard /extract.eml").IsBatchRun());
}

TEST(CommandLineTest, UsageNamesEveryUnixOption) {
    const std::string_view usage = CommandLineUsage();
    for (const char* option :
         {"--outdir=DIR",   "--outdir DIR",   "--extract",       "--uninstall", "--readclipboard",
          "--silent",       "--help",         "--version",       "-h,",         "-V,",
          "--overwrite",    "--no-overwrite", "--recursive",     "--quiet",     "-q,",
          "--verbose",      "--recursive",    "--list[=FORMAT]", "json",        "\"-\"",
          "--send=COMMANDS"})
        EXPECT_NE(usage.find(option), std::string_view::npos) << option;
}

// 10000 folder switches give 10000 D steps, and the last folder stays in force.
TEST(CommandLineTest, LongAndHostileText) {
    std::string text;
    for (int i = 0; i < 10000; ++i) text += "/outdir=\"f" + std::to_string(i) + "\" ";
    const CCommandLine line = ParseCommandLine(text);
    ASSERT_EQ(line.m_steps.size(), 10000u);
    EXPECT_EQ(line.m_strOutDir, "f9999");

    // Every byte value in every position: cutting must stay inside the text.
    std::string bytes;
    // 4 rounds of 256 bytes give 1024 bytes. Since 37 is odd, each round holds every byte value
    // once, in an order shifted by round*11.
    for (int round = 0; round < 4; ++round)
        for (int b = 0; b < 256; ++b) bytes += static_cast<char>((b * 37 + round * 11) & 0xFF);
    // 64-byte windows start every 7 bytes. No token may be larger than its window, and the parse
    // only has to return.
    for (size_t start = 0; start < bytes.size(); start += 7) {
        const std::string_view piece = std::string_view(bytes).substr(start, 64);
        for (const CCommandToken& token : TokenizeCommandLine(piece)) {
            EXPECT_LE(token.m_strName.size() + token.m_strValue.size(), piece.size());
        }
        ParseCommandLine(piece);
    }
}

}  // namespace
