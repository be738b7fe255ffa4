#include "core/scan/EncodedWords.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "core/decode/Base64Text.h"

namespace {

bool IsUpperChar(char c, char upper) {
    return c == upper || c == upper + ('a' - 'A');
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Position of needle at or after from, or -1.
int Find(std::string_view text, std::string_view needle, int from) {
    if (from < 0 || static_cast<size_t>(from) > text.size()) return -1;
    auto pos = text.find(needle, static_cast<size_t>(from));
    return pos == std::string_view::npos ? -1 : static_cast<int>(pos);
}

int DecodeQ(std::string_view in, char* out) {
    int n = 0;
    for (size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        if (c == '=' && i + 2 < in.size() + 0 && HexValue(in[i + 1]) >= 0 &&
            HexValue(in[i + 2]) >= 0) {
            out[n++] = static_cast<char>(HexValue(in[i + 1]) * 16 + HexValue(in[i + 2]));
            i += 2;
        } else {
            out[n++] = c == '_' ? ' ' : c;
        }
    }
    return n;
}

// Drops ISO 2022 escape sequences: ESC $ ( x, ESC ( x, ESC . x, ESC x.
int RemoveEscapes(char* p, int n) {
    int out = 0;
    for (int i = 0; i < n;) {
        if (p[i] != '\x1b') {
            p[out++] = p[i++];
            continue;
        }
        int skip = 2;
        if (i + 1 < n && p[i + 1] == '$' && i + 2 < n && p[i + 2] == '(')
            skip = 4;
        else if (i + 1 < n && (p[i + 1] == '(' || p[i + 1] == '.'))
            skip = 3;
        i += skip;
    }
    return out;
}

// RFC 2152 UTF-7 into single bytes; characters above 0xFF become ".".
int DecodeUtf7(char* p, int n) {
    int out = 0;
    for (int i = 0; i < n;) {
        if (p[i] != '+') {
            p[out++] = p[i++];
            continue;
        }
        ++i;
        if (i < n && p[i] == '-') {
            p[out++] = '+';
            ++i;
            continue;
        }
        uint32_t bits = 0;
        int nbits = 0;
        while (i < n && kBase64Values[static_cast<uint8_t>(p[i])] != 127) {
            bits = (bits << 6) | kBase64Values[static_cast<uint8_t>(p[i])];
            nbits += 6;
            ++i;
            if (nbits >= 16) {
                nbits -= 16;
                uint32_t unit = (bits >> nbits) & 0xFFFF;
                p[out++] = unit > 0xFF ? '.' : static_cast<char>(unit);
            }
        }
        if (i < n && p[i] == '-') ++i;
    }
    return out;
}

}  // namespace

bool HasEncodedWord(const char* text, int length) {
    std::string_view t(text, static_cast<size_t>(length));
    int start = Find(t, "=?", 0);
    int end = Find(t, "?=", 0);
    if (start < 0 || end < 0) return false;
    if (end > 0 && IsUpperChar(t[static_cast<size_t>(end - 1)], 'Q')) end = Find(t, "?=", end + 1);
    if (end < 0) return false;
    int q = Find(t, "?", start + 2);
    if (q < 0 || q + 2 >= length) return false;
    char enc = t[static_cast<size_t>(q + 1)];
    if (!IsUpperChar(enc, 'B') && !IsUpperChar(enc, 'Q')) return false;
    if (t[static_cast<size_t>(q + 2)] != '?') return false;
    if (end < q + 4) return false;
    return Find(t, "?", q + 3) == end;
}

int DecodeEncodedWords(const char* source, char* dest, int length) {
    if (length <= 0) {
        dest[0] = '\0';
        return 0;
    }
    if (!HasEncodedWord(source, length)) {
        std::memmove(dest, source, static_cast<size_t>(length));
        dest[length] = '\0';
        return length;
    }
    std::string_view t(source, static_cast<size_t>(length));
    std::vector<char> word(static_cast<size_t>(length) + 1);
    bool utf7 = false;
    int out = 0;
    for (int i = 0; i < length;) {
        if (!(t[static_cast<size_t>(i)] == '=' && i + 1 < length &&
              t[static_cast<size_t>(i + 1)] == '?')) {
            dest[out++] = t[static_cast<size_t>(i++)];
            continue;
        }
        int p = i + 2;
        if (length - p >= 5) {
            std::string_view cs = t.substr(static_cast<size_t>(p), 5);
            bool isUtf7 = true;
            for (int k = 0; k < 5; ++k)
                if ((cs[static_cast<size_t>(k)] | 0x20) != "utf-7"[k]) isUtf7 = false;
            if (isUtf7) utf7 = true;
        }
        while (p < length && t[static_cast<size_t>(p)] != '?' &&
               !IsSpace(t[static_cast<size_t>(p)]))
            ++p;
        int close = Find(t, "?=", p + 3);
        bool wellFormed = p + 2 < length && t[static_cast<size_t>(p)] == '?' &&
                          (IsUpperChar(t[static_cast<size_t>(p + 1)], 'B') ||
                           IsUpperChar(t[static_cast<size_t>(p + 1)], 'Q')) &&
                          t[static_cast<size_t>(p + 2)] == '?' && close >= 0;
        if (!wellFormed) {
            dest[out++] = '=';
            ++i;
            continue;
        }
        std::string_view encoded =
            t.substr(static_cast<size_t>(p + 3), static_cast<size_t>(close - p - 3));
        int n;
        if (IsUpperChar(t[static_cast<size_t>(p + 1)], 'B')) {
            std::string copy(encoded);
            n = DecodeBase64Text(copy.c_str(), reinterpret_cast<uint8_t*>(word.data()),
                                 static_cast<int>(copy.size()), 0, true);
            if (n < 0) n = 0;
        } else {
            n = DecodeQ(encoded, word.data());
        }
        n = RemoveEscapes(word.data(), n);
        if (utf7) n = DecodeUtf7(word.data(), n);
        std::memcpy(dest + out, word.data(), static_cast<size_t>(n));
        out += n;
        i = close + 2;
    }
    dest[out] = '\0';
    return out;
}

bool DecodeParameterWords(std::string& value) {
    const int n = static_cast<int>(value.size());
    if (!HasEncodedWord(value.data(), n)) return false;
    std::vector<char> out(value.size() + 1);
    int len = DecodeEncodedWords(value.data(), out.data(), n);
    value.assign(out.data(), static_cast<size_t>(len));
    return true;
}
