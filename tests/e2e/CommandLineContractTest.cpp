// The command line as a shell user meets it: for each situation, the exit
// status, every line on standard output and every line on standard error,
// the program run as a child process in a folder of its own. Paths in the
// texts are the relative ones given on the command line.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/BatchRun.h"
#include "e2e/BatchRunFixture.h"

namespace {

using namespace e2e;

// "hello\n" under names that cannot be used as they are.
const std::string kRenames =
    "begin 644 .bashrc\n&:&5L;&\\*\n`\nend\n\n"
    "begin 644 ../up.txt\n&:&5L;&\\*\n`\nend\n";

// The line that ends every usage error on standard error, after the complaint itself; each row
// with exit status 2 expects it appended.
const std::string kTry = "Try 'qdx32win --help' for more information.\n";

// Parent folders are made first so that a setup can write into out/ or config/QDXWin before the
// program has made them; binary mode keeps the text byte for byte, LF endings included.
void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The inputs every row may name, beside the run's settings.
void MakeInputs(const fs::path& dir) {
    // Every row gets the same inputs in the run's folder, named as the rows' arguments name them,
    // relative to the working folder set below.
    fs::copy_file(kFixtures / "uu-single.txt", dir / "uu.txt");
    // A name that begins with a dash, which only the row whose "--" ends the options can pass as a
    // file.
    fs::copy_file(kFixtures / "uu-single.txt", dir / "-dash.txt");
    fs::copy_file(kFixtures / "uu-three-parts-missing.txt", dir / "missing.txt");
    fs::copy_file(kFixtures / "uu-three-parts-damaged.txt", dir / "damaged.txt");
    // The yEnc fixture comes from its own fixture folder, not from e2e; its part 2 fails its CRC,
    // which the CrcError row expects.
    fs::copy_file(fs::path(QDX_FIXTURES_DIR) / "yenc" / "yenc-multi-bad-part-2.txt",
                  dir / "yenc-bad.txt");
    WriteFile(dir / "renames.txt", kRenames);
    WriteFile(dir / "plain.txt", "Nothing encoded here.\n");
    // inbox holds one input directly and one in below/, so the folder rows can tell a run with
    // --recursive from one without: gamma.bin is written only with it.
    WriteFile(dir / "inbox" / "uu.txt", ReadWholeFile(kFixtures / "uu-single.txt"));
    WriteFile(dir / "inbox" / "below" / "xx.txt", ReadWholeFile(kFixtures / "xx-single.txt"));
}

// Effective user id 0; rows marked needsPermissions are skipped for it, since root opens files and
// folders whatever their mode.
bool RunningAsRoot() {
    return ::geteuid() == 0;
}

// One row of the contract. The fields after err have defaults, so most rows give five values; the
// order is positional, and a row that needs a later field must also give the ones before it, as
// ShortHelp gives all eight.
struct CContractCase {
    const char* label;
    std::vector<std::string> args;
    int exit;
    std::string out;  // all of standard output
    std::string err;  // all of standard error
    // Made in the run's folder before the run.
    std::function<void(const fs::path&)> setup = nullptr;
    // Standard input: a pipe with this text, or /dev/null.
    std::optional<std::string> stdinText = std::nullopt;
    // The row needs permissions that stop reads, which root does not feel.
    bool needsPermissions = false;
    // out is only the start of standard output.
    bool outIsPrefix = false;
};

// Lets gtest name a failing row by its label rather than print the struct's bytes.
void PrintTo(const CContractCase& c, std::ostream* os) {
    *os << c.label;
}

// Standard output of a clean run: uu-single.txt decodes to alpha.bin of 3,000 bytes, written under
// out/ as the relative folder was given, then the summary line.
const std::string kAlphaWritten =
    "Extracting UUencoded data as file alpha.bin\n"
    "Wrote out/alpha.bin (3,000 bytes)\n"
    "1 written (3,000 bytes), 0 skipped, 0 failed\n";

// Puts the five bytes "older" where alpha.bin would be written, so the run must either skip that
// output or replace it.
void ExistingAlpha(const fs::path& dir) {
    WriteFile(dir / "out" / "alpha.bin", "older");
}

// The same file made read-only; its rows expect the very texts of the plain one, so the skip does
// not depend on the file's mode.
void ReadOnlyAlpha(const fs::path& dir) {
    ExistingAlpha(dir);
    fs::permissions(dir / "out" / "alpha.bin", fs::perms::owner_read | fs::perms::group_read);
}

// A folder with no permissions at all: neither listing it nor opening a file in it works for a
// user other than root. The test body gives the owner all rights back after the run so that the
// temporary folder can be removed.
void LockedFolder(const fs::path& dir) {
    WriteFile(dir / "locked" / "uu.txt", ReadWholeFile(kFixtures / "uu-single.txt"));
    fs::permissions(dir / "locked", fs::perms::none);
}

// Here the folder can be listed but its one file cannot be opened, so the error names the path the
// program built, box/uu.txt, not the argument.
void LockedFileInFolder(const fs::path& dir) {
    WriteFile(dir / "box" / "uu.txt", ReadWholeFile(kFixtures / "uu-single.txt"));
    fs::permissions(dir / "box" / "uu.txt", fs::perms::none);
}

class CommandLineContractTest : public testing::TestWithParam<CContractCase> {};

// Each row runs the program once with its own folders and compares the exit status and both
// streams in full, standard output possibly as a prefix.
TEST_P(CommandLineContractTest, ExitStatusAndBothStreams) {
    const CContractCase& c = GetParam();
    // Skipped before any folder is made, so a skipped row leaves nothing behind.
    if (c.needsPermissions && RunningAsRoot())
        GTEST_SKIP() << "running as root, whom file permissions do not stop from reading";
    CBatchRun run;
    const fs::path dir = run.Folder();
    // The inputs come before the row's setup, so a setup can add files beside them or replace one.
    MakeInputs(dir);
    fs::create_directories(dir / "tmp");
    if (c.setup) c.setup(dir);
    // The run's options already point XDG_CONFIG_HOME and HOME into its folder; the working folder
    // is that folder too, so relative arguments resolve there and the expected texts can show them
    // relative.
    CRunOptions options = run.Options();
    options.m_strWorkingDir = dir.string();
    // TMPDIR goes to a folder of its own, made empty above, so the check after the run can tell
    // whether any temporary file was left.
    options.m_aEnvironment.emplace_back("TMPDIR", (dir / "tmp").string());
    // Copied as it stands: a row without stdinText gives std::nullopt, which the field's comment
    // says means /dev/null.
    options.m_oStdin = c.stdinText;
    const CRunResult result = RunQdx(c.args, options);
    // Put the permissions back so that the folder can be removed.
    for (const char* locked : {"locked", "box/uu.txt"})
        if (fs::exists(dir / locked)) fs::permissions(dir / locked, fs::perms::owner_all);

    // Asserted, not expected: if a signal ended the child, its exit status and streams would say
    // nothing about the row.
    ASSERT_TRUE(result.Exited()) << result.Describe();
    EXPECT_EQ(result.m_nExitStatus, c.exit) << result.Describe();
    // Only ShortHelp sets outIsPrefix; there the test holds just the usage line that begins the
    // help text.
    if (c.outIsPrefix)
        EXPECT_EQ(result.m_strStdout.substr(0, c.out.size()), c.out) << result.Describe();
    else
        EXPECT_EQ(result.m_strStdout, c.out) << result.Describe();
    // Standard error is always compared in full, even when standard output is compared as a
    // prefix.
    EXPECT_EQ(result.m_strStderr, c.err) << result.Describe();
    // Every line ends in LF alone, and nothing is left in the temporary folder.
    EXPECT_EQ(AllOf(result).find('\r'), std::string::npos) << result.Describe();
    // Holds for every row, also the failing ones: whatever temporary file a run makes under TMPDIR
    // is gone when it ends.
    EXPECT_TRUE(fs::is_empty(dir / "tmp")) << result.Describe();
}

// The rows are grouped by what a shell user meets: outputs, existing files, unreadable inputs,
// folders, standard input, failing outputs and usage.
INSTANTIATE_TEST_SUITE_P(
    Rows, CommandLineContractTest,
    testing::Values(
        // ---- where outputs go and what was written
        CContractCase{"Extract", {"--outdir=out", "--extract", "uu.txt"}, 0, kAlphaWritten, ""},
        CContractCase{"OutdirAsTwoArguments",
                      {"--outdir", "out", "--extract", "uu.txt"},
                      0,
                      kAlphaWritten,
                      ""},
        CContractCase{
            "WindowsSwitches", {"/outdir=out", "/EXTRACT", "uu.txt"}, 0, kAlphaWritten, ""},
        CContractCase{"BesideEachInput",
                      {"--outdir=*", "--extract", "inbox/uu.txt"},
                      0,
                      "Extracting UUencoded data as file alpha.bin\n"
                      "Wrote inbox/alpha.bin (3,000 bytes)\n"
                      "1 written (3,000 bytes), 0 skipped, 0 failed\n",
                      ""},
        CContractCase{"RenamedOutputsSayFromWhat",
                      {"--outdir=out", "--extract", "renames.txt"},
                      0,
                      "Extracting UUencoded data as file file01.bashrc\n"
                      "Wrote out/file01.bashrc (6 bytes), renamed from .bashrc\n"
                      "Extracting UUencoded data as file up.txt\n"
                      "Wrote out/up.txt (6 bytes), renamed from ../up.txt\n"
                      "2 written (12 bytes), 0 skipped, 0 failed\n",
                      ""},
        CContractCase{"NameClashGetsAnotherName",
                      {"--outdir=out", "--extract", "uu.txt", "uu-copy.txt"},
                      0,
                      "Extracting UUencoded data as file alpha.bin\n"
                      "Wrote out/alpha.bin (3,000 bytes)\n"
                      "Extracting UUencoded data as file alpha01.bin\n"
                      "Wrote out/alpha01.bin (3,000 bytes), renamed from alpha.bin\n"
                      "2 written (6,000 bytes), 0 skipped, 0 failed\n",
                      "",
                      [](const fs::path& dir) {
                          // The same file again, its date line changed so
                          // that it is no duplicate.
                          std::string text = ReadWholeFile(dir / "uu.txt");
                          // Prepending a header line leaves the encoded lines as they were, so the
                          // second input decodes to the same 3,000 bytes and only the clash with
                          // alpha.bin gives it the name alpha01.bin.
                          text.insert(0, "Subject: again\n\n");
                          // Written beside uu.txt after MakeInputs, so "uu-copy.txt" on the
                          // command line finds it.
                          WriteFile(dir / "uu-copy.txt", text);
                      }},
        CContractCase{"Quiet",
                      {"-q", "--outdir=out", "--extract", "uu.txt"},
                      0,
                      "1 written (3,000 bytes), 0 skipped, 0 failed\n",
                      ""},
        CContractCase{"VerboseShowsTheScan",
                      {"--verbose", "--outdir=out", "--extract", "uu.txt"},
                      0,
                      "Processing file uu.txt...\n"
                      "\tfound alpha.bin\t[ alpha.bin ] (-1/-1)\n" +
                          kAlphaWritten,
                      ""},
        CContractCase{"ListingWritesNothing",
                      {"uu.txt", "missing.txt"},
                      0,
                      "alpha.bin\tcomplete\t1 part\t~ 2K\nalpha01.bin\tcomplete\t1 part\t~ 2K\n"
                      "beta.bin\tincomplete\t2 of 3 parts\t~ 2K\n",
                      ""},
        // ---- existing files
        CContractCase{"ExistingFileIsNotOverwritten",
                      {"--outdir=out", "--extract", "uu.txt"},
                      1,
                      "0 written (0 bytes), 1 skipped, 0 failed\n",
                      "out/alpha.bin: exists, not overwritten\n",
                      ExistingAlpha},
        CContractCase{"ReadOnlyExistingFileIsNotOverwritten",
                      {"--outdir=out", "--extract", "uu.txt"},
                      1,
                      "0 written (0 bytes), 1 skipped, 0 failed\n",
                      "out/alpha.bin: exists, not overwritten\n",
                      ReadOnlyAlpha},
        CContractCase{"OverwriteReplacesIt",
                      {"--overwrite", "--outdir=out", "--extract", "uu.txt"},
                      0,
                      kAlphaWritten,
                      "",
                      ExistingAlpha},
        CContractCase{"NoOverwriteBeatsTheSetting",
                      {"--overwrite", "--no-overwrite", "--outdir=out", "--extract", "uu.txt"},
                      1,
                      "0 written (0 bytes), 1 skipped, 0 failed\n",
                      "out/alpha.bin: exists, not overwritten\n",
                      [](const fs::path& dir) {
                          // Three sources say whether to overwrite: the file in place, the setting
                          // Overwrite=1, and the two options, the last of which is --no-overwrite;
                          // the row expects the skip.
                          ExistingAlpha(dir);
                          // The settings path the program reads under XDG_CONFIG_HOME, which the
                          // run's options point at config/; WritePreferences writes the same file.
                          WriteFile(dir / "config" / "QDXWin" / "QDXWin.ini",
                                    "[Preferences]\nOverwrite=1\n");
                      }},
        CContractCase{
            "FolderInTheOutputsPlace",
            {"--outdir=out", "--extract", "uu.txt"},
            1,
            "0 written (0 bytes), 0 skipped, 1 failed\n",
            "\t***File Error: out/alpha.bin: Is a directory\n"
            "Failed: alpha.bin (out/alpha.bin: Is a directory)\n",
            [](const fs::path& dir) { fs::create_directories(dir / "out" / "alpha.bin"); }},
        // ---- inputs that cannot be read
        CContractCase{"MissingInput",
                      {"--outdir=out", "--extract", "nope.txt", "uu.txt"},
                      1,
                      kAlphaWritten,
                      "qdx32win: nope.txt: No such file or directory\n"},
        CContractCase{"PatternThatMatchesNothing",
                      {"--outdir=out", "--extract", "none*.txt"},
                      1,
                      "0 written (0 bytes), 0 skipped, 0 failed\n",
                      "qdx32win: none*.txt: no file matches\n"},
        CContractCase{"PatternInAMissingFolder",
                      {"--outdir=out", "--extract", "nowhere/*.txt"},
                      1,
                      "0 written (0 bytes), 0 skipped, 0 failed\n",
                      "qdx32win: nowhere/*.txt: No such file or directory\n"},
        CContractCase{"UnreadableFolder",
                      {"--outdir=out", "--extract", "locked"},
                      1,
                      "0 written (0 bytes), 0 skipped, 0 failed\n",
                      "qdx32win: locked: Permission denied\n",
                      LockedFolder,
                      std::nullopt,
                      true},
        CContractCase{"FileInsideAnUnreadableFolder",
                      {"--outdir=out", "--extract", "locked/uu.txt"},
                      1,
                      "0 written (0 bytes), 0 skipped, 0 failed\n",
                      "qdx32win: locked/uu.txt: Permission denied\n",
                      LockedFolder,
                      std::nullopt,
                      true},
        CContractCase{"UnreadableFileInsideAFolder",
                      {"--outdir=out", "--extract", "box"},
                      1,
                      "0 written (0 bytes), 0 skipped, 0 failed\n",
                      "qdx32win: box/uu.txt: Permission denied\n",
                      LockedFileInFolder,
                      std::nullopt,
                      true},
        CContractCase{"NothingEncoded",
                      {"--outdir=out", "--extract", "plain.txt"},
                      0,
                      "0 written (0 bytes), 0 skipped, 0 failed\n",
                      "qdx32win: No recognized encoded data or messages found in plain.txt\n"},
        // ---- folders
        CContractCase{"FolderWithoutItsSubfolders",
                      {"--outdir=out", "--extract", "inbox"},
                      0,
                      "Extracting UUencoded data as file alpha.bin\n"
                      "Wrote out/alpha.bin (3,000 bytes)\n"
                      "1 written (3,000 bytes), 0 skipped, 0 failed\n",
                      ""},
        CContractCase{"FolderWithItsSubfolders",
                      {"--recursive", "--outdir=out", "--extract", "inbox"},
                      0,
                      "Extracting XXencoded data as file gamma.bin\n"
                      "Wrote out/gamma.bin (2,500 bytes)\n"
                      "Extracting UUencoded data as file alpha.bin\n"
                      "Wrote out/alpha.bin (3,000 bytes)\n"
                      "2 written (5,500 bytes), 0 skipped, 0 failed\n",
                      ""},
        // ---- standard input
        CContractCase{"StandardInput",
                      {"--outdir=out", "--extract", "-"},
                      0,
                      kAlphaWritten,
                      "",
                      nullptr,
                      ReadWholeFile(kFixtures / "uu-single.txt")},
        CContractCase{"StandardInputByItsPath",
                      {"--outdir=out", "--extract", "/dev/stdin"},
                      0,
                      kAlphaWritten,
                      "",
                      nullptr,
                      ReadWholeFile(kFixtures / "uu-single.txt")},
        CContractCase{"StandardInputIsNamedInTheLog",
                      {"--outdir=out", "--extract", "-"},
                      1,
                      "Extracting UUencoded data as file beta.bin\n"
                      "0 written (0 bytes), 0 skipped, 1 failed\n",
                      "*Error decoding line 50 of (standard input), short line (Part 2 of 3  in "
                      "beta.bin )\n"
                      "Failed: beta.bin (decoding error (short line) at line 50 of part 2)\n",
                      nullptr,
                      ReadWholeFile(kFixtures / "uu-three-parts-damaged.txt")},
        CContractCase{"EmptyStandardInput",
                      {"--outdir=out", "--extract", "-"},
                      0,
                      "0 written (0 bytes), 0 skipped, 0 failed\n",
                      "qdx32win: No recognized encoded data or messages found in (standard "
                      "input)\n",
                      nullptr,
                      std::string()},
        // ---- outputs that fail, each with its reason
        CContractCase{"MissingPart",
                      {"--outdir=out", "--extract", "missing.txt"},
                      1,
                      "Extracting UUencoded data as file beta.bin\n"
                      "Extracting UUencoded data as file alpha.bin\n"
                      "Wrote out/alpha.bin (3,000 bytes)\n"
                      "1 written (3,000 bytes), 0 skipped, 1 failed\n",
                      "\tMissing Parts: 2\n"
                      "Failed: beta.bin (missing part 2)\n"},
        CContractCase{"DecodingError",
                      {"--outdir=out", "--extract", "damaged.txt"},
                      1,
                      "Extracting UUencoded data as file beta.bin\n"
                      "0 written (0 bytes), 0 skipped, 1 failed\n",
                      "*Error decoding line 50 of damaged.txt, short line (Part 2 of 3  in "
                      "beta.bin )\n"
                      "Failed: beta.bin (decoding error (short line) at line 50 of part 2)\n"},
        CContractCase{"CrcError",
                      {"--outdir=out", "--extract", "yenc-bad.txt"},
                      1,
                      "Extracting yEncoded data as file multi.bin\n"
                      "0 written (0 bytes), 0 skipped, 1 failed\n",
                      "*Error decoding line 56 of yenc-bad.txt, part fails CRC check. Data "
                      "corrupted. (Part 2 of 3  in multi.bin)\n"
                      "Failed: multi.bin (CRC error in part 2)\n"},
        // ---- usage
        CContractCase{"DoubleDashEndsTheOptions",
                      {"--outdir=out", "--extract", "--", "-dash.txt"},
                      0,
                      kAlphaWritten,
                      ""},
        CContractCase{"UnknownOption",
                      {"--bogus", "uu.txt"},
                      2,
                      "",
                      "qdx32win: unknown option '--bogus'\n" + kTry},
        CContractCase{
            "UnknownShortOption", {"-x"}, 2, "", "qdx32win: unknown option '-x'\n" + kTry},
        CContractCase{
            "ExtractWithoutInput",
            {"--outdir=out", "--extract"},
            2,
            "",
            "qdx32win: --extract needs an input file (\"-\" for standard input)\n" + kTry},
        CContractCase{"OutdirWithoutFolder",
                      {"--extract", "uu.txt", "--outdir"},
                      2,
                      "",
                      "qdx32win: option '--outdir' needs a folder\n" + kTry},
        CContractCase{"ShortHelp",
                      {"-h"},
                      0,
                      "Usage: qdx32win [OPTION]... [FILE]...\n",
                      "",
                      nullptr,
                      std::nullopt,
                      false,
                      true},
        CContractCase{"ShortVersion", {"-V"}, 0, "qdx32win 0.1.0\n", ""}),
    [](const testing::TestParamInfo<CContractCase>& info) {
        // The row's label becomes the test's name, so labels must differ from one another and hold
        // only characters gtest accepts in a name.
        return std::string(info.param.label);
    });

// "--help" says what the program does without options and with them.
TEST(CommandLineContractHelpTest, HelpNamesTheDefaultModeFoldersAndOutputs) {
    // Run with default options, not in a run folder, since the help text reads no settings and
    // writes nothing.
    const CRunResult result = RunQdx({"--help"});
    ASSERT_TRUE(result.Exited()) << result.Describe();
    EXPECT_EQ(result.m_nExitStatus, 0);
    EXPECT_EQ(result.m_strStderr, "");
    // Some of the texts hold a line break, so they check where the help text wraps its lines as
    // well as its words.
    for (const char* text :
         {"Without --extract", "lists the output files", "into the current\nfolder",
          "subfolders\nonly with --recursive", "--overwrite", "--no-overwrite", "--quiet",
          "--verbose", "--outdir DIR", "standard input", "130 for Ctrl+C"})
        EXPECT_NE(result.m_strStdout.find(text), std::string::npos) << text;
}

// Colours only on a terminal, and not when the user said no.
TEST(CommandLineContractColourTest, ColoursOnlyWhereWanted) {
    // terminal says whether the output is a terminal; noColor and term are the values of NO_COLOR
    // and TERM, nullptr meaning unset. Traced through the rows: an empty NO_COLOR keeps the
    // colours, "1" or "no" stops them, TERM=dumb stops them, an unset TERM on a terminal keeps
    // them, and no terminal gives none.
    struct Case {
        bool terminal;
        const char* noColor;
        const char* term;
        bool colours;
    } cases[] = {{true, nullptr, "xterm", true},  {true, "", "xterm", true},
                 {true, "1", "xterm", false},     {true, "no", nullptr, false},
                 {true, nullptr, "dumb", false},  {true, nullptr, nullptr, true},
                 {false, nullptr, "xterm", false}};
    // ColoursWanted is called directly in this process; no child program is started for these
    // cases.
    for (const Case& c : cases)
        EXPECT_EQ(ColoursWanted(c.terminal, c.noColor, c.term), c.colours)
            << c.terminal << " NO_COLOR=" << (c.noColor ? c.noColor : "(unset)")
            << " TERM=" << (c.term ? c.term : "(unset)");
}

// A signal while standard input is copied: the copy is removed, the run
// says so and ends with 128 + the signal. The program pauses once its first
// temporary file (the copy) exists (QDX_TEST_PAUSE_AT_TEMP_FILE), so the
// signal comes at a known point.
TEST(CommandLineContractSignalTest, SignalEndsTheRunWithItsStatus) {
    // Each signal's exit status is 128 plus its number on Linux: SIGINT 2 gives 130, SIGTERM 15
    // gives 143, SIGHUP 1 gives 129.
    struct Case {
        int signal;
        int exit;
    } cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
    for (const Case& c : cases) {
        // Names the signal in every failure of its pass through the loop.
        SCOPED_TRACE(::strsignal(c.signal));
        // A new run for each signal, so tmp and out start empty and the checks at the end see only
        // this pass.
        CBatchRun run;
        const fs::path tmp = run.Folder() / "tmp";
        fs::create_directories(tmp);
        const fs::path marker = run.Folder() / "paused";
        // Set in the callback and read only after the run has ended, to tell a run that never
        // paused from one that ignored the signal.
        std::atomic<bool> sent{false};
        CRunOptions options = run.Options();
        options.m_aEnvironment.emplace_back("TMPDIR", tmp.string());
        options.m_aEnvironment.emplace_back("QDX_TEST_PAUSE_AT_TEMP_FILE", marker.string());
        // Standard input holds the fixture, so the program copies it into a temporary file under
        // TMPDIR, the file at which it pauses.
        options.m_oStdin = ReadWholeFile(kFixtures / "uu-single.txt");
        // The callback gets the child's pid. It waits for the marker for 5000 ms less than the
        // run's timeout; if the marker never comes it returns without a signal, and the check on
        // sent reports it.
        options.m_whileRunning = [&](int pid) {
            if (!WaitForFileWhileRunning(marker.string(), pid, options.m_nTimeoutMs - 5000)) return;
            ::kill(pid, c.signal);
            sent = true;
        };
        const CRunResult result =
            RunQdx({"--outdir=" + run.OutFolder().string(), "--extract", "-"}, options);
        ASSERT_TRUE(sent) << "the run never paused at its copy\n" << result.Describe();
        // The program is expected to catch the signal and end on its own with the status, not to
        // die of it, so Exited() must hold.
        ASSERT_TRUE(result.Exited()) << result.Describe();
        EXPECT_EQ(result.m_nExitStatus, c.exit) << result.Describe();
        EXPECT_EQ(result.m_strStdout, "") << result.Describe();
        // The one line on standard error; nothing reaches standard output, not even the summary
        // line.
        EXPECT_EQ(result.m_strStderr, "qdx32win: interrupted\n") << result.Describe();
        // The temporary copy of standard input is removed before the program exits, so tmp is
        // empty again.
        EXPECT_TRUE(fs::is_empty(tmp)) << result.Describe();
        // No output was written, since the signal came while standard input was still being
        // copied.
        EXPECT_TRUE(run.Outputs().empty()) << result.Describe();
    }
}

}  // namespace
