#include "core/HeadlessHost.h"

#include <algorithm>
#include <array>
#include <climits>

#include "core/ColourMarks.h"
#include "core/Log.h"
#include "core/MessageIds.h"
#include "core/StringTable.h"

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

// Engine texts that report an error without showing it in red: missing
// parts, a corrupt BinHex file, an output that failed, was removed empty or
// was aborted.
constexpr int kUncolouredErrorTexts[] = {MSG_EXTRACT_ERROR, MSG_MISSING_PARTS, MSG_ABORTED,
                                         MSG_EMPTY_FILE_REMOVED, MSG_INVALID_CRC};

// A string of the table as it shows on a line: without colour marks, tabs
// and its line end.
std::string ShownText(int id) {
    std::string text = ColourMarksToAnsi(LoadString(id), false);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const size_t start = text.find_first_not_of('\t');
    return start == std::string::npos ? std::string() : text.substr(start);
}

// The scan's texts, known by their start (up to the first argument).
constexpr int kScanTexts[] = {MSG_PROCESSING_FILE,   MSG_CONTINUE_PROCESSING, MSG_FOUND_PART,
                              MSG_DUPLICATE_DROPPED, MSG_RESTORING_LINE_ENDS, MSG_DUPLICATE_KEPT};

// Every log line is judged against these texts; the table never changes, so
// they are worked out once, not for each line (a scan of many small parts
// logs a line per part).
template <size_t N, typename Make>
std::array<std::string, N> TextsOf(const int (&ids)[N], Make make) {
    std::array<std::string, N> texts;
    for (size_t i = 0; i < N; ++i) texts[i] = make(ids[i]);
    return texts;
}

const std::array<std::string, std::size(kUncolouredErrorTexts)>& UncolouredErrorTexts() {
    static const auto texts = TextsOf(kUncolouredErrorTexts, ShownText);
    return texts;
}

const std::array<std::string, std::size(kScanTexts)>& ScanTextStarts() {
    static const auto starts = TextsOf(kScanTexts, [](int id) {
        std::string start(LoadString(id));
        start.resize(std::min(start.find('%'), start.find('\r')));
        return start;
    });
    return starts;
}

}  // namespace

bool IsScanLogLine(std::string_view line) {
    for (const std::string& start : ScanTextStarts())
        if (!start.empty() && line.starts_with(start)) return true;
    return false;
}

namespace {

bool HoldsUncolouredErrorText(std::string_view shown) {
    for (const std::string& text : UncolouredErrorTexts())
        if (!text.empty() && shown.find(text) != std::string_view::npos) return true;
    return false;
}

}  // namespace

bool IsErrorLogLine(std::string_view line) {
    if (line.starts_with("\t***")) return true;
    // Most lines carry no colour: their shown text is the line itself.
    if (line.find(kColourMarker) == std::string_view::npos) return HoldsUncolouredErrorText(line);
    bool red = false;
    bool redText = false;
    std::string shown;
    ForEachColourPiece(
        line,
        [&](std::string_view piece) {
            if (red && piece.find_first_not_of(" \t\r") != std::string_view::npos) redText = true;
            shown.append(piece);
        },
        [&](uint32_t rgb) { red = &NearestAnsiColour(rgb) == &kAnsiColours[1]; });
    return redText || HoldsUncolouredErrorText(shown);
}

std::string ColourMarksToAnsi(std::string_view text, bool ansi) {
    std::string out;
    out.reserve(text.size() + 16);
    AppendConverted(out, text, ansi, false);
    return out;
}

CHeadlessHost::~CHeadlessHost() {
    FlushLog();
}

void CHeadlessHost::AddPathAlias(std::string path, std::string shown) {
    if (!path.empty()) m_aPathAliases.emplace_back(std::move(path), std::move(shown));
}

std::string CHeadlessHost::ShownPath(const std::string& path) const {
    for (const auto& [alias, shown] : m_aPathAliases)
        if (alias == path) return shown;
    return path;
}

void CHeadlessHost::FlushLog() {
    if (!m_strPending.empty()) WriteLine(m_strPending, false);
    m_strPending.clear();
    if (m_pLastStream) m_pLastStream->flush();
}

void CHeadlessHost::WriteLine(std::string_view line, bool ended) {
    // The engine's texts end their lines in CR LF; the streams get LF.
    while (ended && line.ends_with('\r')) line.remove_suffix(1);
    // Paths shown under another name are replaced first; most runs have none.
    std::string replaced;
    if (!m_aPathAliases.empty()) {
        replaced = line;
        for (const auto& [path, alias] : m_aPathAliases)
            for (size_t at = replaced.find(path); at != std::string::npos;
                 at = replaced.find(path, at + alias.size()))
                replaced.replace(at, path.size(), alias);
        line = replaced;
    }
    const bool error = IsErrorLogLine(line);
    if (!error && (!m_bShowPlain || (!m_bShowScan && IsScanLogLine(line)))) return;
    std::ostream* stream = error && m_pErrors ? m_pErrors : m_pLog;
    const bool ansi = stream == m_pErrors ? m_bErrorsAnsi : m_bAnsi;
    std::string shown;
    shown.reserve(line.size() + 16);
    // Every line starts in the terminal's own colour and goes back to it.
    if (AppendConverted(shown, line, ansi, false) && ansi) shown.append(kAnsiReset);
    if (ended) shown.push_back('\n');
    if (m_pLastStream && m_pLastStream != stream) m_pLastStream->flush();
    m_pLastStream = stream;
    stream->write(shown.data(), static_cast<std::streamsize>(shown.size()));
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
    // Lines go out from the text itself; only a piece without its line end
    // waits in m_strPending for the rest of its line.
    size_t start = 0;
    for (size_t feed = text.find('\n'); feed != std::string_view::npos;
         feed = text.find('\n', start)) {
        const std::string_view piece = text.substr(start, feed - start);
        if (m_strPending.empty()) {
            WriteLine(piece, true);
        } else {
            m_strPending.append(piece);
            WriteLine(m_strPending, true);
            m_strPending.clear();
        }
        start = feed + 1;
    }
    m_strPending.append(text.substr(start));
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
