// The manual page stays in step with the program: every option the usage
// text offers is documented, the version is the build's, and groff renders
// the page without a warning.

#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path kManPage = fs::path(QDX_SOURCE_DIR) / "docs" / "qdx32win.1";

std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The long options the usage text names, such as "--outdir".
std::set<std::string> LongOptionsOfUsage() {
    const std::string usage(CommandLineUsage());
    const std::regex option("--([a-z][a-z-]*)");
    std::set<std::string> found;
    for (auto it = std::sregex_iterator(usage.begin(), usage.end(), option);
         it != std::sregex_iterator(); ++it)
        found.insert((*it)[1].str());
    return found;
}

TEST(ManPageTest, DocumentsEveryLongOptionOfTheUsageText) {
    const std::string page = ReadWhole(kManPage);
    ASSERT_FALSE(page.empty()) << kManPage;
    const std::set<std::string> options = LongOptionsOfUsage();
    ASSERT_GE(options.size(), 10u) << "the usage text lost its options";
    for (const std::string& name : options) {
        // A roff page writes "--" as "\-\-" and a dash inside a name as "\-".
        std::string escaped = "\\-\\-";
        for (char c : name) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(page.find(escaped), std::string::npos) << "--" << name << " is not documented";
    }
}

TEST(ManPageTest, CarriesTheVersionOfTheBuild) {
    const std::string page = ReadWhole(kManPage);
    const std::string firstLine = page.substr(0, page.find('\n'));
    EXPECT_NE(firstLine.find("\"qdx32win " QDX_PROJECT_VERSION "\""), std::string::npos)
        << firstLine;
}

TEST(ManPageTest, GroffRendersItWithoutWarnings) {
    if (std::system("command -v groff >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "groff is not installed";
    const std::string command = "groff -man -ww -z '" + kManPage.string() + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    std::array<char, 4096> buffer{};
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        output.append(buffer.data(), got);
    const int status = ::pclose(pipe);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(output, "");
}

}  // namespace
