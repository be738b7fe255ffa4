/*
 * Parses the keyword lines of yEnc into their records. ClassifyYencLine picks the keyword a line
 * starts with, and each Parse function looks up its keys anywhere in the line through
 * FindYencNumber and FindYencHex. Numbers saturate at INT64_MAX, and FindInt narrows them further
 * to INT_MAX.
 */
#include "core/decode/YencKeywords.h"

#include <climits>
#include "core/io/TextChars.h"

namespace {

constexpr size_t kMaxNameBytes = 256;

// A number kept in an int: a larger one stops at its limit.
int FindInt(std::string_view line, std::string_view key) {
    int64_t v = 0;
    if (!FindYencNumber(line, key, &v)) return -1;
    return v > INT_MAX ? INT_MAX : static_cast<int>(v);
}

std::string ReadName(std::string_view rest) {
    size_t i = 0;
    while (i < rest.size() && rest[i] == ' ') ++i;
    rest.remove_prefix(i);
    // The cut comes before the trim, so a name longer than 256 bytes also loses any blanks left at
    // the cut.
    if (rest.size() > kMaxNameBytes) rest = rest.substr(0, kMaxNameBytes);
    while (!rest.empty() && (IsBlank(rest.back()) || rest.back() == '\n' || rest.back() == '\r'))
        rest.remove_suffix(1);
    return std::string(rest);
}

}  // namespace

YencLineKind ClassifyYencLine(std::string_view line) {
    if (line.starts_with("=ybegin ")) return YencLineKind::kBegin;
    if (line.starts_with("=ypart")) return YencLineKind::kPart;
    if (line.starts_with("=yend")) return YencLineKind::kEnd;
    return YencLineKind::kData;
}

bool FindYencNumber(std::string_view line, std::string_view key, int64_t* value) {
    const size_t at = line.find(key);
    if (at == std::string_view::npos) return false;
    size_t i = at + key.size();
    if (i >= line.size() || !IsDigit(line[i])) return false;
    int64_t v = 0;
    for (; i < line.size() && IsDigit(line[i]); ++i) {
        const int d = line[i] - '0';
        // The test keeps v*10+d within int64. Once v passes the bound, it stays at INT64_MAX,
        // since INT64_MAX exceeds (INT64_MAX-d)/10 for every digit.
        v = v > (INT64_MAX - d) / 10 ? INT64_MAX : v * 10 + d;
    }
    *value = v;
    return true;
}

bool FindYencHex(std::string_view line, std::string_view key, uint32_t* value) {
    const size_t at = line.find(key);
    if (at == std::string_view::npos) return false;
    uint32_t v = 0;
    size_t i = at + key.size();
    // A non-hex character ends the value early, and a ninth digit is never read: "crc32=1a2g"
    // gives 0x1A2.
    for (int digits = 0; digits < 8 && i < line.size(); ++digits, ++i) {
        const int h = HexValue(line[i]);
        if (h < 0) break;
        v = (v << 4) | static_cast<uint32_t>(h);
    }
    *value = v;
    return true;
}

CYencBegin ParseYencBegin(std::string_view line) {
    CYencBegin b;
    b.m_nPart = FindInt(line, "part=");
    b.m_nTotal = FindInt(line, "total=");
    b.m_nLine = FindInt(line, "line=");
    int64_t size = 0;
    if (FindYencNumber(line, "size=", &size) && size > 0 && size != INT64_MAX) b.m_llSize = size;
    const size_t name = line.find("name=");
    if (name != std::string_view::npos) {
        b.m_bHasName = true;
        // 5 is the length of "name=". The name runs to the line's end, so any keyword written
        // after it becomes part of the name.
        b.m_strName = ReadName(line.substr(name + 5));
    }
    return b;
}

CYencPart ParseYencPart(std::string_view line) {
    CYencPart p;
    int64_t v = 0;
    if (FindYencNumber(line, "begin=", &v)) p.m_llBegin = v;
    if (FindYencNumber(line, "end=", &v)) p.m_llEnd = v;
    return p;
}

CYencEnd ParseYencEnd(std::string_view line) {
    CYencEnd e;
    int64_t v = 0;
    if (FindYencNumber(line, "size=", &v)) e.m_llSize = v;
    e.m_nPart = FindInt(line, "part=");
    // The leading blank keeps this key from matching inside "pcrc32=".
    e.m_bHasCrc32 = FindYencHex(line, " crc32=", &e.m_nCrc32);
    e.m_bHasPcrc32 = FindYencHex(line, "pcrc32=", &e.m_nPcrc32);
    return e;
}
