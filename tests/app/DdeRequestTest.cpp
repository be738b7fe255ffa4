#include "app/DdeRequest.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "support/RecordingRequestTarget.h"
#include "support/TempDir.h"

namespace {

// The outcome as ran/unknown/result and the message.
std::string Render(const CRequestOutcome& outcome) {
    std::string text = outcome.m_bRanAny ? "ran" : "-";
    text += outcome.m_bUnknownName ? " unknown" : "";
    text += outcome.m_bResult ? " true" : " false";
    if (!outcome.m_strMessage.empty()) text += " [" + outcome.m_strMessage + "]";
    return text;
}

TEST(DdeRequestTest, CommandsOnTheWindow) {
    TempDir dir;
    const std::string file = dir.Write("news.eml", "text");
    const std::string missing = (dir.Path() / "gone.eml").string();
    const std::string folder = dir.Path().string();
    std::string upperFile = file;
    for (char& c : upperFile) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    struct Case {
        std::string text;
        bool busy;
        std::string commandLine;
        std::string calls;
        std::string outcome;
    } cases[] = {
        // open: an existing file (or folder) is opened, and the window shown
        // in every case.
        {"[open(\"" + file + "\")]", false, "", "open(" + file + ") show", "ran true"},
        {"[open(\"" + folder + "\")]", false, "", "open(" + folder + ") show", "ran true"},
        {"[open(\"" + missing + "\")]", false, "", "show", "ran true"},
        {"[open()]", false, "", "show", "ran true"},
        {"[open(\"" + file + "\")]", true, "", "show", "ran true"},
        // A file the command line named already ends the whole request.
        {"[open(\"" + file + "\")][quit]", false, "--x " + file, "", "ran true"},
        {"[purge][open(\"news.eml\")][quit]", false, file, "purge", "ran true"},
        // The check is for the exact text.
        {"[open(\"" + file + "\")]", false, upperFile, "open(" + file + ") show", "ran true"},
        // An empty argument is in every command line.
        {"[open()][quit]", false, "x", "", "ran true"},
        {"[quit]", false, "", "quit", "ran true"},
        {"[quit]", true, "", "quit", "ran true"},
        // extract: the argument becomes the folder first; ignored while busy.
        {"[extract]", false, "", "extract", "ran true"},
        {"[extract(\"/out dir\")]", false, "", "folder(/out dir) extract", "ran true"},
        {"[extract(*)]", false, "", "folder(*) extract", "ran true"},
        {"[extract(\"/out\")]", true, "", "", "ran true"},
        // An open followed by an extract without argument.
        {"[open(\"" + file + "\")][extract()]", false, "", "open(" + file + ") show extract",
         "ran true"},
        {"[CLEAR][Purge]", false, "", "clear purge", "ran true"},
        {"[clear][purge]", true, "", "", "ran true"},
        // Unknown names make the result false and the rest still runs.
        {"[bogus][purge]", false, "", "purge", "ran unknown true"},
        {"[purge][bogus]", false, "", "purge", "ran unknown false"},
        {"[bogus(1)][nope]", false, "", "", "- unknown false [unknown command \"bogus\"]"},
        {"[]", false, "", "", "- unknown false [unknown command \"\"]"},
        // Nothing complete: nothing runs.
        {"", false, "", "", "- false [no complete bracketed command]"},
        {"quit", false, "", "", "- false [no complete bracketed command]"},
        {"[open(\"" + file + "\")", false, "", "", "- false [no complete bracketed command]"},
        {"[quit][purge", false, "", "quit", "ran true"},
        {"[open(\")][quit]", false, "", "", "- false [no complete bracketed command]"},
    };
    for (const Case& c : cases) {
        CRecordingRequestTarget target;
        target.m_bBusy = c.busy;
        target.m_strCommandLine = c.commandLine;
        const CRequestOutcome outcome = ExecuteRequest(c.text, target);
        EXPECT_EQ(target.m_strCalls, c.calls) << c.text;
        EXPECT_EQ(Render(outcome), c.outcome) << c.text;
    }
}

TEST(DdeRequestTest, RefusalWithoutRunning) {
    EXPECT_EQ(RequestRefusal("[open(\"/x\")]"), "");
    EXPECT_EQ(RequestRefusal("[bogus][quit]"), "");
    EXPECT_EQ(RequestRefusal("[foo]"), "unknown command \"foo\"");
    EXPECT_EQ(RequestRefusal("[a][b]"), "unknown command \"a\"");
    EXPECT_EQ(RequestRefusal("no brackets"), "no complete bracketed command");
    EXPECT_EQ(RequestRefusal("[quit"), "no complete bracketed command");
    EXPECT_EQ(RequestRefusal(""), "no complete bracketed command");
}

}  // namespace
