#include "core/scan/EncodedWords.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/decode/Base64Text.h"
#include "core/decode/SixBitTables.h"
#include "core/io/TextChars.h"
#include "core/scan/NameCharset.h"

namespace {

bool IsLetter(char c, char upper) {
    return c == upper || c == upper + ('a' - 'A');
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool StartsUtf7(std::string_view charset) {
    static constexpr std::string_view kUtf7 = "utf-7";
    if (charset.size() < kUtf7.size()) return false;
    for (size_t k = 0; k < kUtf7.size(); ++k) {
        char c = charset[k];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != kUtf7[k]) return false;
    }
    return true;
}

// One encoded word: "=?" charset "?" B or Q "?" text "?=".
struct CWord {
    std::string_view m_strCharset;
    bool m_bBase64 = false;
    std::string_view m_strText;
    size_t m_nEnd = 0;  // just after the closing "?="
};

// Reads the encoded words of one text. A word whose "?=" never comes tells
// that no word starting later can close either, so the search for it is
// not repeated for every later "=?".
class CWordReader {
  public:
    explicit CWordReader(std::string_view text) : m_text(text) {}

    // Reads the word whose "=?" is at start. False when none is there: the
    // charset runs into white space or the end, the encoding is not B or Q,
    // or the closing "?=" never comes.
    bool Read(size_t start, CWord& word) {
        const std::string_view t = m_text;
        size_t p = start + 2;
        while (p < t.size() && t[p] != '?' && !IsSpace(t[p])) ++p;
        if (p + 2 >= t.size() || t[p] != '?') return false;
        const char encoding = t[p + 1];
        if (!(IsLetter(encoding, 'B') || IsLetter(encoding, 'Q')) || t[p + 2] != '?') return false;
        if (p + 3 >= m_nNoCloseFrom) return false;
        const size_t close = t.find("?=", p + 3);
        if (close == std::string_view::npos) {
            m_nNoCloseFrom = p + 3;
            return false;
        }
        word.m_strCharset = t.substr(start + 2, p - start - 2);
        word.m_bBase64 = IsLetter(encoding, 'B');
        word.m_strText = t.substr(p + 3, close - p - 3);
        word.m_nEnd = close + 2;
        return true;
    }

  private:
    std::string_view m_text;
    size_t m_nNoCloseFrom = std::string_view::npos;
};

// "=" and two hexadecimal digits give that byte, "_" a space; any other
// byte stands for itself.
int DecodeQ(std::string_view in, char* out) {
    int n = 0;
    for (size_t i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c == '=' && i + 2 < in.size() && HexValue(in[i + 1]) >= 0 && HexValue(in[i + 2]) >= 0) {
            out[n++] = static_cast<char>(HexValue(in[i + 1]) * 16 + HexValue(in[i + 2]));
            i += 2;
        } else {
            out[n++] = c == '_' ? ' ' : c;
        }
    }
    return n;
}

// The word's bytes into out (room for the text's size); B text stops at the
// first byte outside the Base64 alphabet.
int DecodeWordText(const CWord& word, char* out) {
    if (!word.m_bBase64) return DecodeQ(word.m_strText, out);
    if (word.m_strText.empty()) return 0;
    const int n = DecodeBase64Text(word.m_strText.data(), reinterpret_cast<uint8_t*>(out),
                                   static_cast<int>(word.m_strText.size()), 0, true);
    return n < 0 ? 0 : n;
}

// Drops ISO 2022 escape sequences: ESC $ ( x, ESC ( x, ESC . x, ESC x.
// With asciiOnly (text already in UTF-8) a sequence never swallows a byte
// above 0x7F, so no character is cut in half.
int RemoveEscapes(char* p, int n, bool asciiOnly = false) {
    int out = 0;
    for (int i = 0; i < n;) {
        if (p[i] != '\x1b') {
            p[out++] = p[i++];
            continue;
        }
        int skip = 2;
        if (i + 2 < n && p[i + 1] == '$' && p[i + 2] == '(')
            skip = 4;
        else if (i + 1 < n && (p[i + 1] == '(' || p[i + 1] == '.'))
            skip = 3;
        int k = 1;
        while (k < skip && i + k < n &&
               !(asciiOnly && static_cast<unsigned char>(p[i + k]) >= 0x80))
            ++k;
        i += k;
    }
    return out;
}

// RFC 2152 UTF-7 into single bytes: "+-" is "+", "+" and Base64 characters
// carry 16-bit units up to the first other character ("-" is absorbed,
// anything else kept). A unit above 0xFF becomes "."; a surrogate pair is
// one character and so one ".".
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
        bool afterHighSurrogate = false;
        while (i < n && kBase64Table[static_cast<uint8_t>(p[i])] != kInvalidSixBit) {
            bits = ((bits << 6) | kBase64Table[static_cast<uint8_t>(p[i])]) & 0x3FFFFF;
            nbits += 6;
            ++i;
            if (nbits < 16) continue;
            nbits -= 16;
            const uint32_t unit = (bits >> nbits) & 0xFFFF;
            const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
            if (!(low && afterHighSurrogate))
                p[out++] = unit > 0xFF ? '.' : static_cast<char>(unit);
            afterHighSurrogate = unit >= 0xD800 && unit <= 0xDBFF;
        }
        if (i < n && p[i] == '-') ++i;
    }
    return out;
}

}  // namespace

bool HasEncodedWord(const char* text, int length) {
    if (!text || length <= 0) return false;
    const std::string_view t(text, static_cast<size_t>(length));
    const size_t start = t.find("=?");
    if (start == std::string_view::npos) return false;
    // The end marker is looked for after the start, so that a stray "?="
    // earlier in the text does not hide a word.
    size_t end = t.find("?=", start + 2);
    if (end != std::string_view::npos && IsLetter(t[end - 1], 'Q')) end = t.find("?=", end + 1);
    if (end == std::string_view::npos) return false;
    const size_t q = t.find('?', start + 2);
    if (q == std::string_view::npos || q + 2 >= t.size()) return false;
    if (!IsLetter(t[q + 1], 'B') && !IsLetter(t[q + 1], 'Q')) return false;
    if (t[q + 2] != '?' || end < q + 4) return false;
    return t.find('?', q + 3) == end;
}

int DecodeEncodedWords(const char* source, char* dest, int length) {
    if (!dest) return 0;
    if (!source || length <= 0) {
        dest[0] = '\0';
        return 0;
    }
    if (!HasEncodedWord(source, length)) {
        std::memmove(dest, source, static_cast<size_t>(length));
        dest[length] = '\0';
        return length;
    }
    const std::string_view t(source, static_cast<size_t>(length));
    std::vector<char> bytes(t.size());
    CWordReader reader(t);
    bool utf7 = false;
    int out = 0;
    for (size_t i = 0; i < t.size();) {
        if (t[i] != '=' || i + 1 >= t.size() || t[i + 1] != '?') {
            dest[out++] = t[i++];
            continue;
        }
        // Once a word has declared UTF-7, the later words are read so too.
        if (StartsUtf7(t.substr(i + 2))) utf7 = true;
        CWord word;
        if (!reader.Read(i, word)) {
            dest[out++] = t[i++];
            continue;
        }
        int n = DecodeWordText(word, bytes.data());
        n = RemoveEscapes(bytes.data(), n);
        if (utf7) n = DecodeUtf7(bytes.data(), n);
        // Safe when dest is source: n never exceeds the word's length, so
        // the bytes land before the text still to be read.
        std::memcpy(dest + out, bytes.data(), static_cast<size_t>(n));
        out += n;
        i = word.m_nEnd;
    }
    dest[out] = '\0';
    return out;
}

bool DecodeParameterWords(std::string& value) {
    const int n = static_cast<int>(value.size());
    if (!HasEncodedWord(value.data(), n)) return false;
    std::vector<char> out(value.size() + 1);
    const int len = DecodeEncodedWords(value.data(), out.data(), n);
    value.assign(out.data(), static_cast<size_t>(len));
    return true;
}

std::string DecodeEncodedWordsToUtf8(std::string_view text) {
    if (!HasEncodedWord(text.data(), static_cast<int>(text.size()))) return NameToUtf8(text);
    std::string out;
    std::vector<char> bytes(text.size());
    CWordReader reader(text);
    size_t plainStart = 0;
    for (size_t i = 0; i + 1 < text.size();) {
        CWord word;
        if (text[i] != '=' || text[i + 1] != '?' || !reader.Read(i, word)) {
            ++i;
            continue;
        }
        out += NameToUtf8(text.substr(plainStart, i - plainStart));
        int n = DecodeWordText(word, bytes.data());
        std::string converted;
        const std::string_view decoded(bytes.data(), static_cast<size_t>(n));
        if (ConvertCharsetToUtf8(decoded, word.m_strCharset, converted)) {
            // Escapes the converter did not take (glibc passes unknown ones
            // through) are dropped as in the byte form.
            const int kept =
                RemoveEscapes(converted.data(), static_cast<int>(converted.size()), true);
            converted.resize(static_cast<size_t>(kept));
            out += converted;
        } else {
            n = RemoveEscapes(bytes.data(), n);
            out += Latin1ToUtf8(std::string_view(bytes.data(), static_cast<size_t>(n)));
        }
        i = plainStart = word.m_nEnd;
    }
    out += NameToUtf8(text.substr(plainStart));
    return out;
}
