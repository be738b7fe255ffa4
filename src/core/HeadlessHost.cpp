#include "core/HeadlessHost.h"

#include <algorithm>
#include <climits>

#include "core/ColourMarks.h"
#include "core/Log.h"

namespace {

// The kept log is bounded like the window's text.
constexpr long kKeptLogLimit = 1000000;

constexpr std::string_view kAnsiReset = "\x1b[0m";

struct CAnsiColour {
    uint32_t rgb;
    std::string_view code;
};

// The eight basic terminal colours as the classic palette draws them; black
// is the terminal's own colour, which stays readable on dark backgrounds.
constexpr CAnsiColour kAnsiColours[] = {
    {0x000000, kAnsiReset}, {0x800000, "\x1b[31m"}, {0x008000, "\x1b[32m"}, {0x808000, "\x1b[33m"},
    {0x000080, "\x1b[34m"}, {0x800080, "\x1b[35m"}, {0x008080, "\x1b[36m"}, {0xC0C0C0, "\x1b[37m"},
};

long ColourDistance(uint32_t a, uint32_t b) {
    long sum = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const long d =
            static_cast<long>((a >> shift) & 0xFF) - static_cast<long>((b >> shift) & 0xFF);
        sum += d * d;
    }
    return sum;
}

const CAnsiColour& NearestAnsiColour(uint32_t rgb) {
    const CAnsiColour* best = &kAnsiColours[0];
    long bestDistance = LONG_MAX;
    for (const CAnsiColour& colour : kAnsiColours) {
        const long distance = ColourDistance(rgb, colour.rgb);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = &colour;
        }
    }
    return *best;
}

// Converts text into out; true when its last mark leaves a colour that is
// not the terminal's own, false when it goes back to it, unchanged when the
// text has no mark.
bool AppendConverted(std::string& out, std::string_view text, bool ansi, bool coloured) {
    ForEachColourPiece(
        text, [&](std::string_view piece) { AppendDefused(out, piece); },
        [&](uint32_t rgb) {
            const CAnsiColour& colour = NearestAnsiColour(rgb);
            coloured = &colour != &kAnsiColours[0];
            if (ansi) out.append(colour.code);
        });
    return coloured;
}

}  // namespace

std::string ColourMarksToAnsi(std::string_view text, bool ansi) {
    std::string out;
    out.reserve(text.size() + 16);
    AppendConverted(out, text, ansi, false);
    return out;
}

CHeadlessHost::~CHeadlessHost() {
    if (m_pLog && m_bAnsi && m_bColoured) {
        m_pLog->write(kAnsiReset.data(), static_cast<std::streamsize>(kAnsiReset.size()));
        m_pLog->flush();
    }
}

void CHeadlessHost::AppendLog(std::string_view text) {
    const std::string_view kept = std::string_view(m_strLog).substr(m_nLogStart);
    const size_t trim = LogTrimLength(kept, m_nLogLineFeeds, text.size(), kKeptLogLimit);
    m_nLogLineFeeds -= static_cast<size_t>(std::count(kept.begin(), kept.begin() + trim, '\n'));
    m_nLogStart += trim;
    if (m_nLogStart > m_strLog.size() / 2) LogText();
    m_strLog.append(text);
    m_nLogLineFeeds += static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    if (!m_pLog) return;
    std::string shown;
    shown.reserve(text.size() + 16);
    m_bColoured = AppendConverted(shown, text, m_bAnsi, m_bColoured);
    m_pLog->write(shown.data(), static_cast<std::streamsize>(shown.size()));
}

const std::string& CHeadlessHost::LogText() const {
    m_strLog.erase(0, m_nLogStart);
    m_nLogStart = 0;
    return m_strLog;
}

bool CHeadlessHost::PumpMessages() {
    ++m_nPumps;
    return m_onPump ? m_onPump() : true;
}

bool CHeadlessHost::AskFileErrorOkCancel(std::string_view text) {
    m_aFileErrorPrompts.emplace_back(text);
    return m_bFileErrorOk;
}
