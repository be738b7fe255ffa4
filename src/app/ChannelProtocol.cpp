/*
 * Builds and reads the one-line answers of the single-instance channel, and turns a reply into the
 * exit status and error text a sender reports. AnswerLine writes the line the running copy sends.
 * ParseAnswerLine reads that line on the sender's side, and ReportForSender maps the result for
 * printing. OneLine serves both directions, so a message that is sent or quoted back always stays
 * one bounded line.
 */
#include "app/ChannelProtocol.h"

namespace {

constexpr std::size_t kMaxMessageBytes = 200;
constexpr std::string_view kRefusedPrefix = "refused: ";

// Copies at most 200 bytes, turning each byte below 0x20 and DEL into '?', then marks a cut with
// "...". For example, a 250-byte message becomes 203 bytes. The unsigned cast keeps bytes above
// 0x7F, which are negative as a signed char, from being replaced.
std::string OneLine(std::string_view message) {
    std::string line;
    for (const char c : message.substr(0, kMaxMessageBytes))
        line += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
    if (message.size() > kMaxMessageBytes) line += "...";
    return line;
}

}  // namespace

std::string AnswerLine(EChannelAnswer answer, std::string_view message) {
    switch (answer) {
        case EChannelAnswer::Ok:
            return "ok\n";
        case EChannelAnswer::Busy:
            return "busy\n";
        case EChannelAnswer::Refused:
            return std::string(kRefusedPrefix) + OneLine(message) + "\n";
        case EChannelAnswer::NoCopy:
            break;
    }
    return {};
}

CChannelReply ParseAnswerLine(std::string_view line) {
    // Only one '\n' is dropped, so "ok\r\n" leaves "ok\r". That falls to the last case and is
    // quoted as a refusal, with '\r' shown as '?'.
    if (line.ends_with('\n')) line.remove_suffix(1);
    if (line == "ok") return {EChannelAnswer::Ok, {}};
    if (line == "busy") return {EChannelAnswer::Busy, {}};
    if (line.starts_with(kRefusedPrefix))
        return {EChannelAnswer::Refused, std::string(line.substr(kRefusedPrefix.size()))};
    return {EChannelAnswer::Refused, "unexpected answer \"" + OneLine(line) + "\""};
}

CSenderReport ReportForSender(const CChannelReply& reply) {
    switch (reply.m_eAnswer) {
        case EChannelAnswer::Ok:
            return {0, {}};
        case EChannelAnswer::Busy:
            return {1, "qdx32win: the running copy is busy; try again when it has finished\n"};
        case EChannelAnswer::Refused:
            return {1,
                    "qdx32win: the running copy refused the request: " + reply.m_strMessage + "\n"};
        case EChannelAnswer::NoCopy:
            break;
    }
    // NoCopy, and any value the switch does not list, ends here.
    return {1, "qdx32win: no running copy to send to\n"};
}
