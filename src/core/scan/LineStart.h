#pragma once
// What a line's first two bytes leave possible. Most lines are encoded
// data, whose first bytes begin none of the scanner's keywords: two table
// lookups per line tell which keyword handlers may have something to do,
// and the others are not run at all. A set bit only lets a handler run; its own
// tests still decide.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace line_start {

enum : uint8_t {
    // "Subject:", "section", "_=_ Part ", "begin", "end", "(This file",
    // "=ybegin ", "=yend ", "<<BPST ": the words of the keyword lines.
    kKeyword = 1 << 0,
    // "Mime-Version:" and "Content-", in either case.
    kMimeHeader = 1 << 1,
    // "--": a MIME boundary.
    kDashes = 1 << 2,
    // "X-Face: " in either case, "Face: ".
    kFace = 1 << 3,
    // "From: " in either case.
    kFrom = 1 << 4,
    // "Date:".
    kDate = 1 << 5,
    // "Article ", "section ".
    kArticleOrSection = 1 << 6,
};

struct CWord {
    std::string_view text;
    bool ignoreCase;
    uint8_t kind;
};

// Every word that a handler looks for at a line's start, with the handler's
// kind. A handler's word missing here would make it miss its lines.
inline constexpr CWord kWords[] = {
    {"Subject:", false, kKeyword},
    {"section", false, kKeyword},
    {"_=_ Part ", false, kKeyword},
    {"begin-base64 ", false, kKeyword},
    {"begin ", false, kKeyword},
    {"end", false, kKeyword},
    {"(This file", false, kKeyword},
    {"=ybegin ", false, kKeyword},
    {"=yend ", false, kKeyword},
    {"<<BPST ", false, kKeyword},
    {"Mime-Version:", true, kMimeHeader},
    {"Content-", true, kMimeHeader},
    {"--", false, kDashes},
    {"X-Face: ", true, kFace},
    {"Face: ", false, kFace},
    {"From: ", true, kFrom},
    {"Date:", false, kDate},
    {"Article ", false, kArticleOrSection},
    {"section ", false, kArticleOrSection},
};

// For each byte, the kinds with a word that has it at index at.
constexpr std::array<uint8_t, 256> MakeKindsByByteAt(size_t at) {
    std::array<uint8_t, 256> kinds{};
    for (const CWord& word : kWords) {
        const auto byte = static_cast<uint8_t>(word.text[at]);
        kinds[byte] |= word.kind;
        if (word.ignoreCase && byte >= 'A' && byte <= 'Z') kinds[byte + ('a' - 'A')] |= word.kind;
        if (word.ignoreCase && byte >= 'a' && byte <= 'z') kinds[byte - ('a' - 'A')] |= word.kind;
    }
    return kinds;
}

constexpr bool EveryWordHasTwoBytes() {
    for (const CWord& word : kWords)
        if (word.text.size() < 2) return false;
    return true;
}
static_assert(EveryWordHasTwoBytes(), "the lookup reads two bytes of every word");

inline constexpr std::array<uint8_t, 256> kKindsByFirstByte = MakeKindsByByteAt(0);
inline constexpr std::array<uint8_t, 256> kKindsBySecondByte = MakeKindsByByteAt(1);

// The kinds of keyword line that a line beginning with these two bytes may
// be (second is the line's terminating zero when it has one byte). A kind
// passes when one of its words has the first byte and one the second: a
// little more than the words allow, for two lookups.
constexpr uint8_t KindsFor(char first, char second) {
    return kKindsByFirstByte[static_cast<uint8_t>(first)] &
           kKindsBySecondByte[static_cast<uint8_t>(second)];
}

}  // namespace line_start
