/*
 * Turns name bytes into UTF-8 in one of two ways. Names with no declared charset are kept when
 * valid UTF-8 and otherwise mapped byte by byte through Windows-1252. Names with a declared
 * charset go to iconv through CIconv, which owns one descriptor and converts a whole string at a
 * time. ConvertCharsetToUtf8 drops any RFC 2231 language suffix and rejects labels that are not
 * plain. CharsetToUtf8 adds a Latin-1 fallback when conversion fails.
 */
#include "core/scan/NameCharset.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

namespace {

// Writes at most three bytes, so it handles code points below U+10000 only; its callers pass a
// byte or a table entry. For example, 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Windows-1252 bytes 0x80 to 0x9F; the unassigned ones keep their number.
constexpr uint16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// A charset label as MIME writes it: letters, digits and a few marks. Any
// other name is not handed to iconv (which would also take "//" options).
bool IsPlainLabel(std::string_view name) {
    if (name.empty() || name.size() > 40) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == ':' ||
                        c == '+';
        if (!ok) return false;
    }
    return true;
}

class CIconv {
  public:
    // A failed iconv_open leaves (iconv_t)-1, which IsOpen tests. The destructor closes only an
    // open descriptor, and the deleted copy operations keep it to a single owner.
    explicit CIconv(const std::string& from) : m_cd(iconv_open("UTF-8", from.c_str())) {}
    ~CIconv() {
        if (IsOpen()) iconv_close(m_cd);
    }
    CIconv(const CIconv&) = delete;
    CIconv& operator=(const CIconv&) = delete;

    bool IsOpen() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // The whole input converted, or false at the first byte that does not
    // convert or when the input ends inside a character.
    bool Convert(std::string_view in, std::string& out) {
        // iconv takes a non-const char** input, so the view is copied into a writable buffer.
        std::vector<char> input(in.begin(), in.end());
        // Allows four output bytes per input byte plus 16, capped at 4096. A 10-byte input gets 56
        // bytes; larger outputs arrive in chunks through the E2BIG loop.
        std::vector<char> buffer(std::min<size_t>(in.size() * 4 + 16, 4096));
        char* src = input.data();
        size_t srcLeft = input.size();
        bool flushing = false;
        out.clear();
        for (;;) {
            char* dst = buffer.data();
            size_t dstLeft = buffer.size();
            // Stateful charsets (ISO-2022) may owe a shift back at the end.
            const size_t r = flushing ? iconv(m_cd, nullptr, nullptr, &dst, &dstLeft)
                                      : iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
            // errno is saved before append can change it.
            const int error = errno;
            // Output written before an error or a full buffer is kept.
            out.append(buffer.data(), buffer.size() - dstLeft);
            if (r == static_cast<size_t>(-1)) {
                // Full buffer: src and srcLeft have advanced, so the next pass reuses the buffer
                // from its start.
                if (error == E2BIG) continue;
                return false;
            }
            // The second pass has null input and only writes a closing shift sequence.
            if (flushing) return true;
            flushing = true;
        }
    }

  private:
    iconv_t m_cd;
};

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    size_t i = 0;
    const size_t n = bytes.size();
    while (i < n) {
        const auto b = static_cast<uint8_t>(bytes[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        int more;
        uint32_t cp;
        // C0, C1 and F5 to FF are rejected as lead bytes: the first two give only overlong forms,
        // and the rest go above U+10FFFF.
        if (b >= 0xC2 && b <= 0xDF) {
            more = 1;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            more = 2;
            cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            more = 3;
            cp = b & 0x07;
        } else {
            return false;
        }
        // Needs more bytes after the lead than remain. With n=2 and a lead of E0 at i=0, 2 <= 2
        // fails.
        if (n - i <= static_cast<size_t>(more)) return false;
        for (int k = 1; k <= more; ++k) {
            const auto c = static_cast<uint8_t>(bytes[i + static_cast<size_t>(k)]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // For example, E0 80 80 decodes to 0, which is below 0x800 and therefore overlong.
        if ((more == 2 && cp < 0x800) || (more == 3 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += static_cast<size_t>(more) + 1;
    }
    return true;
}

std::string Latin1ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) AppendUtf8(out, static_cast<uint8_t>(c));
    return out;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        const auto b = static_cast<uint8_t>(c);
        AppendUtf8(out, b >= 0x80 && b < 0xA0 ? kWindows1252High[b - 0x80] : b);
    }
    return out;
}

std::string NameToUtf8(std::string_view name) {
    return IsValidUtf8(name) ? std::string(name) : Windows1252ToUtf8(name);
}

bool ConvertCharsetToUtf8(std::string_view bytes, std::string_view charset, std::string& out) {
    const size_t language = charset.find('*');
    // For example, "us-ascii*en" becomes "us-ascii".
    if (language != std::string_view::npos) charset = charset.substr(0, language);
    if (!IsPlainLabel(charset)) return false;
    out.clear();
    // An empty input succeeds without opening iconv, whether or not the charset is known.
    if (bytes.empty()) return true;
    CIconv converter{std::string(charset)};
    return converter.IsOpen() && converter.Convert(bytes, out);
}

std::string CharsetToUtf8(std::string_view bytes, std::string_view charset) {
    std::string out;
    if (ConvertCharsetToUtf8(bytes, charset, out)) return out;
    return Latin1ToUtf8(bytes);
}
