#include "app/DdeCommand.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

const char* KindName(EDdeCommand command) {
    switch (command) {
        case EDdeCommand::Open:
            return "open";
        case EDdeCommand::Quit:
            return "quit";
        case EDdeCommand::Extract:
            return "extract";
        case EDdeCommand::Clear:
            return "clear";
        case EDdeCommand::Purge:
            return "purge";
        case EDdeCommand::Unknown:
            return "?";
    }
    return "";
}

// kind<name>{argument} per command.
std::string Render(const std::vector<CDdeCommand>& commands) {
    std::string out;
    for (const CDdeCommand& command : commands) {
        if (!out.empty()) out += ' ';
        out += std::string(KindName(command.m_eCommand)) + "<" + command.m_strName + ">{" +
               command.m_strArgument + "}";
    }
    return out;
}

TEST(DdeCommandTest, CommandTable) {
    struct Case {
        std::string text;
        std::string commands;
    } cases[] = {
        {"", ""},
        {"no brackets", ""},
        {"open(\"/tmp/a.eml\")", ""},
        {"[open(\"/tmp/a.eml\")]", "open<open>{/tmp/a.eml}"},
        // An open followed by an extract without argument.
        {"[open(\"/tmp/a.eml\")][extract()]", "open<open>{/tmp/a.eml} extract<extract>{}"},
        {"[OPEN(\"x\")] [Extract]", "open<OPEN>{x} extract<Extract>{}"},
        {"[quit]", "quit<quit>{}"},
        {"[Clear][PURGE]", "clear<Clear>{} purge<PURGE>{}"},
        // The argument: between the first and last quote, all of it without
        // quotes, nothing with a single quote.
        {"[extract(/tmp/out)]", "extract<extract>{/tmp/out}"},
        {"[open(\"a\" \"b\")]", "open<open>{a\" \"b}"},
        {"[open(x\"y)\"]", "open<open>{}"},
        {"[open(\"a)\" \"b\")]", "open<open>{a)\" \"b}"},
        {"[open(a(b)c)]", "open<open>{a(b)c}"},
        {"[open(abc]", "open<open>{abc}"},
        {"[open()x)]", "open<open>{)x}"},
        {"[open(\"a]b\")]", "open<open>{a]b}"},
        // Names outside the table, or empty, are listed as unknown; the
        // commands after them still count.
        {"[]", "?<>{}"},
        {"[(x)]", "?<>{x}"},
        {"[bogus(1)][quit]", "?<bogus>{1} quit<quit>{}"},
        {"[ open]", "?< open>{}"},
        {"[openx]", "?<openx>{}"},
        {"[[quit]]", "?<[quit>{}"},
        // Text around and between commands is skipped.
        {"junk[open(\"x\")]junk[quit]junk", "open<open>{x} quit<quit>{}"},
        {"\"[quit]\"", "quit<quit>{}"},
        // Incomplete commands end the request.
        {"[open(\"x\")", ""},
        {"]quit[", ""},
        {"[quit][open(\"x", "quit<quit>{}"},
        {"[open(\")][quit]", ""},
        {"[open(\"a)]", ""},
        {"[", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Render(ParseDdeCommands(c.text)), c.commands) << c.text;
}

TEST(DdeCommandTest, ManyCommandsInOrder) {
    std::string text;
    for (int i = 0; i < 10000; ++i) text += "[open(\"/f/" + std::to_string(i) + "\")]";
    const std::vector<CDdeCommand> commands = ParseDdeCommands(text);
    ASSERT_EQ(commands.size(), 10000u);
    for (int i = 0; i < 10000; ++i) {
        ASSERT_EQ(commands[i].m_eCommand, EDdeCommand::Open);
        ASSERT_EQ(commands[i].m_strArgument, "/f/" + std::to_string(i));
    }
}

TEST(DdeCommandTest, HostileTexts) {
    EXPECT_TRUE(ParseDdeCommands(std::string(100000, '[')).empty());
    EXPECT_EQ(ParseDdeCommands("[" + std::string(100000, '"') + "]x").size(), 1u);
    EXPECT_TRUE(ParseDdeCommands("[\"" + std::string(100000, ']')).empty());
    EXPECT_EQ(ParseDdeCommands(std::string(100000, ']')).size(), 0u);

    // Random bytes drawn mostly from the characters that matter: no command
    // may be longer than the text or hold a "(" in its name.
    std::mt19937 random(20240607);
    const std::string alphabet = "[]()\"ox \x00\xff";
    for (int round = 0; round < 2000; ++round) {
        std::string text(random() % 40, ' ');
        for (char& c : text) c = alphabet[random() % alphabet.size()];
        for (const CDdeCommand& command : ParseDdeCommands(text)) {
            EXPECT_EQ(command.m_strName.find('('), std::string::npos) << text;
            EXPECT_LE(command.m_strName.size() + command.m_strArgument.size(), text.size());
        }
    }
}

TEST(DdeCommandTest, RequestTextIsCutAtItsEndAndLength) {
    using namespace std::string_literals;
    EXPECT_EQ(TakeDdeCommandText("[quit]\0[purge]"s), "[quit]");
    EXPECT_EQ(TakeDdeCommandText(""), "");
    const std::string longText(kDdeCommandMaxChars + 100, 'x');
    EXPECT_EQ(TakeDdeCommandText(longText).size(), kDdeCommandMaxChars);
    EXPECT_EQ(TakeDdeCommandText(longText.substr(0, kDdeCommandMaxChars)).size(),
              kDdeCommandMaxChars);
    // One open of a path as long as Linux allows fits.
    const std::string open = "[open(\"/" + std::string(4095, 'p') + "\")]";
    EXPECT_EQ(TakeDdeCommandText(open), open);
}

}  // namespace
