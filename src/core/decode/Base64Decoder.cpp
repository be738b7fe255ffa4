#include "core/decode/Base64Decoder.h"

#include <algorithm>
#include <cstring>

#include "core/decode/DecodedBytes.h"
#include "core/decode/SixBitTables.h"

namespace {

constexpr int kGroupsPerPiece = CDecodedBytes::kCapacity / 3;

// Lines starting with "--" belong to the MIME structure, not to the data.
int ClassifyDashLine(std::string_view line, std::string_view boundary) {
    if (boundary.empty()) return B64_NOT_DATA;
    const std::string_view afterDashes = line.substr(2);
    const size_t at = afterDashes.find(boundary);
    if (at == std::string_view::npos) return B64_NOT_DATA;
    if (afterDashes.substr(at + boundary.size()).starts_with("--")) return B64_CLOSING_BOUNDARY;
    return B64_DATA_END;
}

// The characters that may take a place in a group: the alphabet, the pad and
// the line feed (which can only end a group).
bool TakesGroupPlace(uint8_t c) {
    return kBase64Table[c] != kInvalidSixBit || c == '=' || c == '\n';
}

// Decodes the groups of s[0..n). The last character never starts a group.
int DecodeGroups(const uint8_t* s, int n, CDecodedBytes& out) {
    const WholeGroupKernel kernel = SixBitKernels().m_pBase64;
    int i = 0;
    while (i <= n - 2) {
        // Whole groups of alphabet characters, the common case, go to the kernel.
        for (int whole = (n - i) / 4; whole > 0;) {
            const int piece = std::min(whole, kGroupsPerPiece);
            uint32_t binary = 0;
            const int done = kernel(s + i, piece, out.Room(3 * piece), binary);
            out.Advance(3 * done, binary);
            i += 4 * done;
            whole -= done;
            if (done < piece) break;
        }
        if (i > n - 2) break;
        if (!TakesGroupPlace(s[i])) {
            ++i;  // stray characters between groups are skipped
            continue;
        }
        // A group with something else mixed in: gather its four places,
        // skipping characters that cannot take one.
        uint8_t g[4] = {s[i], 0, 0, 0};
        bool pad = g[0] == '=';
        int j = i + 1;
        for (int place = 1; place < 4; ++place) {
            while (j < n && !TakesGroupPlace(s[j])) ++j;
            if (j >= n || s[j] == '\n') return pad ? B64_DATA_END : B64_SHORT;
            g[place] = s[j++];
            if (g[place] == '=') pad = true;
        }
        const uint32_t v1 = kBase64Table[g[0]];
        const uint32_t v2 = kBase64Table[g[1]];
        const uint32_t v3 = kBase64Table[g[2]];
        const uint32_t v4 = kBase64Table[g[3]];
        pad = false;
        if (g[0] == '=' || g[1] == '=')
            pad = true;
        else
            out.Put(static_cast<uint8_t>((v1 << 2) | ((v2 >> 4) & 3)));
        if (g[2] == '=')
            pad = true;
        else
            out.Put(static_cast<uint8_t>((v2 << 4) | ((v3 >> 2) & 15)));
        if (g[3] == '=')
            pad = true;
        else
            out.Put(static_cast<uint8_t>((v3 << 6) | v4));
        // A pad ends the data; whatever follows on the line is not decoded.
        if (pad) return B64_DATA_END;
        i = j;
    }
    return B64_DECODED;
}

}  // namespace

int DecodeBase64Line(CBufFile* output, const char* line, std::string_view boundary, bool raw) {
    if (!line) return B64_NOT_DATA;
    const int n = static_cast<int>(std::strlen(line));
    if (n > 2 && line[0] == '-' && line[1] == '-')
        return ClassifyDashLine(std::string_view(line, static_cast<size_t>(n)), boundary);
    if (n < 4 || line[0] == '\n') return B64_NOT_DATA;
    if (raw) {
        WriteRawLine(output, line, n);
        return B64_DECODED;
    }
    CDecodedBytes out(output);
    const int result = DecodeGroups(reinterpret_cast<const uint8_t*>(line), n, out);
    out.Flush();
    return result;
}
