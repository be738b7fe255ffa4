/*
 * Tests the one-line answers the channel sends back, and how a sender turns them into an exit
 * status and an error message. AnswerLine writes an answer, ParseAnswerLine reads one back, and
 * ReportForSender maps a parsed reply to what the sending copy prints.
 */
#include "app/ChannelProtocol.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ChannelProtocolTest, AnswerLinesReadBack) {
    EXPECT_EQ(AnswerLine(EChannelAnswer::Ok), "ok\n");
    EXPECT_EQ(AnswerLine(EChannelAnswer::Busy), "busy\n");
    EXPECT_EQ(AnswerLine(EChannelAnswer::Refused, "unknown command \"foo\""),
              "refused: unknown command \"foo\"\n");
    // A message quoting the request stays one short line.
    EXPECT_EQ(AnswerLine(EChannelAnswer::Refused, "a\nb\rc\x7f"), "refused: a?b?c?\n");
    // A message over 200 characters is cut to 200, and "..." is added.
    EXPECT_EQ(AnswerLine(EChannelAnswer::Refused, std::string(500, 'x')),
              "refused: " + std::string(200, 'x') + "...\n");

    for (EChannelAnswer answer : {EChannelAnswer::Ok, EChannelAnswer::Busy}) {
        const CChannelReply reply = ParseAnswerLine(AnswerLine(answer));
        EXPECT_EQ(reply.m_eAnswer, answer);
        EXPECT_EQ(reply.m_strMessage, "");
    }
    // The trailing newline is optional when parsing.
    const CChannelReply refused = ParseAnswerLine("refused: no complete bracketed command");
    EXPECT_EQ(refused.m_eAnswer, EChannelAnswer::Refused);
    EXPECT_EQ(refused.m_strMessage, "no complete bracketed command");
    // Keywords are case-sensitive; an unknown line becomes Refused, quoting the line without its
    // newline.
    const CChannelReply odd = ParseAnswerLine("OK\n");
    EXPECT_EQ(odd.m_eAnswer, EChannelAnswer::Refused);
    EXPECT_EQ(odd.m_strMessage, "unexpected answer \"OK\"");
}

TEST(ChannelProtocolTest, WhatTheSenderReports) {
    struct Case {
        CChannelReply reply;
        int status;
        std::string error;
    } cases[] = {
        {{EChannelAnswer::Ok, {}}, 0, ""},
        {{EChannelAnswer::Busy, {}},
         1,
         "qdx32win: the running copy is busy; try again when it has finished\n"},
        {{EChannelAnswer::Refused, "unknown command \"foo\""},
         1,
         "qdx32win: the running copy refused the request: unknown command \"foo\"\n"},
        {{EChannelAnswer::NoCopy, "connection refused"},
         1,
         "qdx32win: no running copy to send to\n"},
    };
    // Only Ok exits with 0, and NoCopy's own message ("connection refused") is left out of the
    // error text.
    for (const Case& c : cases) {
        const CSenderReport report = ReportForSender(c.reply);
        EXPECT_EQ(report.m_nExitStatus, c.status) << c.error;
        EXPECT_EQ(report.m_strError, c.error);
    }
    // The channel takes one open of a path as long as Linux allows.
    EXPECT_GT(kChannelRequestMaxBytes, std::string("[open(\"\")]").size() + 4096 + 1);
}

}  // namespace
