// The batch program and the window program: qdx32win never links the
// window's libraries, and hands a command line that needs the window to
// qdx32win-window beside it.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/WindowProgram.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The shared libraries a program names in its dynamic section, as readelf
// lists them; empty when readelf could not read the program.
std::vector<std::string> NeededLibraries(const std::string& program) {
    const CRunResult run = RunProgram("/usr/bin/readelf", {"/usr/bin/readelf", "-d", program});
    std::vector<std::string> needed;
    if (!run.Exited() || run.m_nExitStatus != 0) return needed;
    const std::string marker = "Shared library: [";
    for (size_t at = run.m_strStdout.find(marker); at != std::string::npos;
         at = run.m_strStdout.find(marker, at)) {
        at += marker.size();
        needed.push_back(run.m_strStdout.substr(at, run.m_strStdout.find(']', at) - at));
    }
    return needed;
}

bool NamesQt(const std::vector<std::string>& libraries) {
    for (const std::string& library : libraries)
        if (library.rfind("libQt", 0) == 0) return true;
    return false;
}

TEST(WindowProgramTest, WindowProgramIsTheSiblingOfTheProgram) {
    EXPECT_EQ(WindowProgramBeside("/usr/bin/qdx32win"), "/usr/bin/qdx32win-window");
    EXPECT_EQ(WindowProgramBeside("/opt/q/bin/other-name"), "/opt/q/bin/qdx32win-window");
    EXPECT_EQ(WindowProgramBeside("/qdx32win"), "/qdx32win-window");
    EXPECT_EQ(WindowProgramBeside("qdx32win"), "");
}

TEST(WindowProgramTest, BatchProgramNeedsNoQtLibrary) {
    if (!fs::exists("/usr/bin/readelf")) GTEST_SKIP() << "readelf (binutils) is not installed";
    const std::vector<std::string> needed = NeededLibraries(QDX_PROGRAM_PATH);
    // libc at least: an empty list means readelf read nothing.
    ASSERT_FALSE(needed.empty()) << "readelf listed no library of " << QDX_PROGRAM_PATH;
    EXPECT_FALSE(NamesQt(needed));
#ifdef QDX_PROGRAM_HAS_WINDOW
    // The window program beside it does link Qt: the test reads what it
    // means to read.
    EXPECT_TRUE(NamesQt(NeededLibraries(WindowProgramBeside(QDX_PROGRAM_PATH))));
#endif
}

#ifdef QDX_PROGRAM_HAS_WINDOW
// A copy of the program without its window program beside it, started
// where the window would open: it says what is missing and fails.
TEST(WindowProgramTest, MissingWindowProgramIsToldAndFails) {
    TempDir dir;
    const fs::path program = dir.Path() / "qdx32win";
    fs::copy_file(QDX_PROGRAM_PATH, program);
    CRunOptions options;
    options.m_aEnvironment = {{"DISPLAY", ":0"},
                              {"WAYLAND_DISPLAY", ""},
                              {"XDG_CONFIG_HOME", (dir.Path() / "config").string()},
                              {"HOME", dir.Path().string()}};
    const CRunResult run = RunProgram(program.string(), {program.string()}, options);
    ASSERT_TRUE(run.Exited()) << run.Describe();
    EXPECT_EQ(run.m_nExitStatus, 1);
    EXPECT_NE(run.m_strStderr.find("cannot start the window program " +
                                   (dir.Path() / "qdx32win-window").string()),
              std::string::npos)
        << run.m_strStderr;
    // A batch command of the same copy needs no window program.
    const CRunResult batch =
        RunProgram(program.string(), {program.string(), "--list", "/dev/null"}, options);
    ASSERT_TRUE(batch.Exited()) << batch.Describe();
    EXPECT_EQ(batch.m_strStderr.find("window program"), std::string::npos) << batch.m_strStderr;
}
#endif

}  // namespace
