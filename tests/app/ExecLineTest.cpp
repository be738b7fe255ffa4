/*
 * Tests ExpandExecLine, which splits a desktop entry's Exec value into argument words and replaces
 * file and URL codes with one path. Every case expands with kFile, whose blanks, quotes, dollar,
 * backtick, backslash, semicolon, star and %f must come out as one unchanged word. Codes for icon,
 * caption and location are dropped, %% gives one percent sign, and a line with no file code gets
 * the path appended. Malformed lines and program words that are empty, the file itself or hold a
 * code give nullopt.
 */
#include "app/ExecLine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Words = std::vector<std::string>;

// A path with every character a shell or the quoting would take apart.
const std::string kFile = "/tmp/work/a b\"c$d`e\\f;g*h'%f.txt";

struct ExecCase {
    const char* name;
    const char* exec;  // string escapes already replaced
    // nullopt means the line is refused.
    std::optional<Words> expected;
};

class ExecLineTest : public ::testing::TestWithParam<ExecCase> {};

TEST_P(ExecLineTest, ExpandsForOneFile) {
    const ExecCase& c = GetParam();
    // The optional is compared whole, so a refusal only matches an expected nullopt.
    EXPECT_EQ(ExpandExecLine(c.exec, kFile), c.expected) << c.exec;
}

// Traced example for DoublePercentIsOne: "viewer --zoom=50%% %f" splits into three words; %%
// becomes one percent sign in the second, and %f becomes all of kFile as the third.
INSTANTIATE_TEST_SUITE_P(
    Lines, ExecLineTest,
    ::testing::Values(
        ExecCase{"PlainFileCode", "viewer %f", Words{"viewer", kFile}},
        ExecCase{"EveryFileCodeIsThePath", "viewer %U", Words{"viewer", kFile}},
        ExecCase{"UrlCodeInsideAWord", "viewer --open=%u", Words{"viewer", "--open=" + kFile}},
        ExecCase{"BlanksAndTabsSeparate", "  viewer\t-a   %F ", Words{"viewer", "-a", kFile}},
        ExecCase{"QuotedWordKeepsItsBlanks", "\"/opt/My Viewer/run\" %f",
                 Words{"/opt/My Viewer/run", kFile}},
        ExecCase{"EscapesInsideQuotes", R"(sh -c "echo \"\$HOME\" \`x\` \\ \n" %f)",
                 Words{"sh", "-c", R"(echo "$HOME" `x` \ \n)", kFile}},
        ExecCase{"BackslashOutsideQuotesTakesTheNextCharacter", R"(view\ er %f)",
                 Words{"view er", kFile}},
        ExecCase{"EmptyQuotedWordIsAnArgument", "viewer \"\" %f", Words{"viewer", "", kFile}},
        ExecCase{"IconCaptionAndLocationDropOut", "viewer %i %c --x=%k %f",
                 Words{"viewer", "--x=", kFile}},
        ExecCase{"OldCodesDropOut", "viewer %d %D %n %N %v %m %f", Words{"viewer", kFile}},
        ExecCase{"DoublePercentIsOne", "viewer --zoom=50%% %f",
                 Words{"viewer", "--zoom=50%", kFile}},
        ExecCase{"DoublePercentInQuotes", "viewer \"100%%\" %f", Words{"viewer", "100%", kFile}},
        ExecCase{"NoFileCodeAppendsTheFile", "viewer --new-window",
                 Words{"viewer", "--new-window", kFile}},
        ExecCase{"OnlyDroppedCodesAppendsTheFile", "viewer %i", Words{"viewer", kFile}},
        ExecCase{"OpenQuoteIsMalformed", "viewer \"%f", std::nullopt},
        ExecCase{"UnknownCodeIsMalformed", "viewer %x %f", std::nullopt},
        ExecCase{"PercentAtTheEndIsMalformed", "viewer %f %", std::nullopt},
        ExecCase{"EmptyLineIsMalformed", "   ", std::nullopt},
        ExecCase{"FileAsProgramIsRefused", "%f", std::nullopt},
        ExecCase{"CodeInProgramWordIsRefused", "/usr/bin/%i-viewer %f", std::nullopt},
        ExecCase{"EmptyProgramIsRefused", "\"\" %f", std::nullopt}),
    [](const ::testing::TestParamInfo<ExecCase>& info) { return std::string(info.param.name); });

}  // namespace
