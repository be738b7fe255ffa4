// Subject analysis and the part-counter matcher over any bytes, with the
// scanner's patterns and with patterns taken from the input.
//
// Input: one byte for the excluded range, then up to the first zero byte a
// pattern, the rest the subject text.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/scan/Subject.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

void CheckMatch(std::string_view text, std::string_view pattern, int excludeStart,
                int excludeLength) {
    CCounterMatch match;
    if (!MatchCounter(text, pattern, match, excludeStart, excludeLength)) return;
    Check(match.m_nStart >= 0 && match.m_nStart <= match.m_nEnd);
    Check(static_cast<size_t>(match.m_nEnd) <= text.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 4096) return 0;
    const int exclude = data[0];
    const std::string_view all(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t zero = all.find('\0');
    const std::string_view pattern = zero == std::string_view::npos ? "" : all.substr(0, zero);
    const std::string_view text = zero == std::string_view::npos ? all : all.substr(zero + 1);

    CSubjectInfo info;
    if (AnalyseSubject(text, info)) {
        Check(info.m_nPart != -1 && info.m_nTotal != 0);
    }
    Check(info.m_strBase.size() <= kMaxSubjectText);
    // The rest is the subject without its counter; after a nested analysis
    // the quoted text is replaced, but the result stays within the buffer.
    Check(info.m_strRest.size() <= std::max(text.size(), kMaxSubjectText));

    for (std::string_view p : {"#/#", "#of#", "(#/#)", "<#/#>", "part # of #", "# of #"})
        CheckMatch(text, p, exclude % 32 - 1, exclude / 32);
    for (std::string_view p : kGroupCounterPatterns) CheckMatch(text, p, -1, 0);
    if (!pattern.empty()) CheckMatch(text, pattern, exclude % 32 - 1, exclude / 32);

    int group = 0, total = 0;
    (void)FindGroupCounter(text, group, total);
    return 0;
}
