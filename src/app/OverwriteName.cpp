#include "app/OverwriteName.h"

#include <vector>

namespace {

// The length of the UTF-8 sequence a lead byte announces; 1 for ASCII and
// for bytes that cannot start a sequence.
std::size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF7) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

// The byte offset of every character of text. A sequence cut short by the
// end or by a byte that is no continuation byte ends where it stops, so a
// broken sequence never swallows the character after it.
std::vector<std::size_t> CharacterStarts(std::string_view text) {
    std::vector<std::size_t> starts;
    std::size_t i = 0;
    while (i < text.size()) {
        starts.push_back(i);
        const std::size_t length = SequenceLength(static_cast<unsigned char>(text[i]));
        std::size_t next = i + 1;
        while (next < text.size() && next < i + length &&
               (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80)
            ++next;
        i = next;
    }
    return starts;
}

}  // namespace

std::string ShortenedOverwriteName(std::string_view path) {
    const std::vector<std::size_t> starts = CharacterStarts(path);
    if (starts.size() <= kOverwriteNameChars) return std::string(path);
    std::string_view tail = path.substr(starts[starts.size() - kOverwriteNameChars]);
    // The first character may itself be the "/"; only one after it moves the cut.
    const std::size_t slash = tail.find('/', 1);
    if (slash != std::string_view::npos) tail.remove_prefix(slash);
    return "..." + std::string(tail);
}
