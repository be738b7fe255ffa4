#pragma once
// What goes over the single-instance channel. One request per connection:
// the client sends the request text in UTF-8 followed by a zero byte; the
// running copy answers one line and closes the connection:
//   "ok"                 the request will run (it runs after the answer)
//   "busy"               the window is busy: nothing runs, try again later
//   "refused: MESSAGE"   nothing in the request could be understood
// This file holds the limits, the answer lines and what a sender makes of
// them; the sockets live with the window (ui/InstanceChannel).

#include <cstddef>
#include <string>
#include <string_view>

#include "app/DdeCommand.h"

// The most a request may take, its zero byte included; a longer one is
// refused and nothing of it runs.
inline constexpr std::size_t kChannelRequestMaxBytes = kDdeCommandMaxChars + 1;
// How long the running copy waits for a request's zero byte.
inline constexpr int kChannelRequestTimeoutMs = 5000;
// How long a sender waits for the running copy to accept and answer.
inline constexpr int kChannelAnswerTimeoutMs = 2000;

enum class EChannelAnswer {
    Ok,
    Busy,
    Refused,
    NoCopy,  // no copy answered: no socket, nobody listening, or no answer in time
};

struct CChannelReply {
    EChannelAnswer m_eAnswer = EChannelAnswer::NoCopy;
    // Refused: the running copy's message. NoCopy: why (for a note, never
    // needed to decide anything).
    std::string m_strMessage;
};

// The answer line, with its line end. A message is kept to one line of at
// most 200 bytes (control characters become "?"), since it may quote a
// command name from the request.
std::string AnswerLine(EChannelAnswer answer, std::string_view message = {});

// Reads an answer line (its line end may be missing). A line that is none of
// the three is taken as a refusal that quotes it.
CChannelReply ParseAnswerLine(std::string_view line);

// What a sender reports for a reply, and its exit status.
struct CSenderReport {
    int m_nExitStatus = 0;
    std::string m_strError;  // for standard error; empty when all went well
};
CSenderReport ReportForSender(const CChannelReply& reply);
