#pragma once
// The group loop that UU and XX lines share: four characters give three
// bytes. The two encodings differ only in how a missing or invalid fourth
// character is read.

#include <algorithm>
#include <cstdint>

#include "core/decode/DecodedBytes.h"
#include "core/decode/SixBitKernels.h"
#include "core/decode/SixBitTables.h"

enum class GroupRules {
    // A fourth character missing at the end of the line counts as a space
    // (mail programs strip trailing blanks); an invalid one repeats the
    // second byte of the group.
    UU,
    // Every fourth character is taken as it stands; a missing one is invalid.
    XX,
};

// Groups handed to a kernel at once: their bytes fit the decoded-bytes array.
inline constexpr int kGroupsPerPiece = CDecodedBytes::kCapacity / 3;

// Decodes count bytes from the groups that start at pos in the line s of
// length n and returns the position after the last group (which advances by
// four even when the bytes run out inside it). Positions at n and beyond read
// as the end of the line: invalid, except for the UU fourth character. Sets
// invalid when a character that takes part in a written byte is invalid.
template <GroupRules kRules>
int DecodeSixBitGroups(const uint8_t* s, int n, int pos, int count, const SixBitTable& table,
                       WholeGroupKernel kernel, CDecodedBytes& out, bool& invalid) {
    // Whole groups of valid characters, the common case, go to the kernel.
    for (int whole = std::min(count / 3, (n - pos) / 4); whole > 0;) {
        const int piece = std::min(whole, kGroupsPerPiece);
        uint32_t binary = 0;
        const int done = kernel(s + pos, piece, out.Room(3 * piece), binary);
        out.Advance(3 * done, binary);
        pos += 4 * done;
        count -= 3 * done;
        whole -= done;
        if (done < piece) break;
    }
    auto valueAt = [&](int i) -> uint32_t { return i < n ? table[s[i]] : kInvalidSixBit; };
    // The rest, byte by byte, with the invalid marker taking part in the
    // shifts and every byte cut to eight bits.
    while (count > 0) {
        const uint32_t a = valueAt(pos);
        const uint32_t b = valueAt(pos + 1);
        if (a > 63 || b > 63) invalid = true;
        out.Put(static_cast<uint8_t>((a << 2) | (b >> 4)));
        if (--count > 0) {
            const uint32_t c = valueAt(pos + 2);
            if (c > 63) invalid = true;
            const auto second = static_cast<uint8_t>((b << 4) | (c >> 2));
            out.Put(second);
            if (--count > 0) {
                uint8_t third;
                if (kRules == GroupRules::UU && pos + 3 >= n) {
                    third = static_cast<uint8_t>(c << 6);  // a space: value 0
                } else {
                    const uint32_t d = valueAt(pos + 3);
                    if (d > 63) invalid = true;
                    if (kRules == GroupRules::UU && d > 63)
                        third = second;
                    else
                        third = static_cast<uint8_t>((c << 6) | d);
                }
                out.Put(third);
                --count;
            }
        }
        pos += 4;
    }
    return pos;
}

// The sum of the table values of s[from] to s[to - 1], modulo 64; invalid
// characters count with their marker value.
inline unsigned SumSixBitValues(const uint8_t* s, int from, int to, const SixBitTable& table) {
    unsigned sum = 0;
    for (int i = from; i < to; ++i) sum += table[s[i]];
    return sum & 63;
}

// The position of the checksum character after the last group: one carriage
// return there is stepped over.
inline int ChecksumPosition(const uint8_t* s, int n, int afterGroups) {
    return (afterGroups < n && s[afterGroups] == '\r') ? afterGroups + 1 : afterGroups;
}
