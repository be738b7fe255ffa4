/*
 * Collects the extended RFC 2231 "filename*" and "name*" pieces of header lines and rebuilds the
 * name from them. TakeLine finds each key standing as its own word, reads its optional piece
 * number and closing "*", and stores the value in m_pieces by parameter and number. Pieces build
 * up across calls until Reset clears them, so it belongs between headers. Value joins one
 * parameter's pieces in number order, percent-decodes the encoded ones, converts the result to
 * UTF-8 and keeps only the last path component.
 */
#include "core/scan/ExtendedParameters.h"

#include <strings.h>

#include "core/io/TextChars.h"
#include "core/scan/NameCharset.h"

namespace {

// Only "%" followed by two hex digits becomes a byte, so "a%41b" gives "aAb"; a "%" without two
// hex digits after it, as in "50%", is copied unchanged.
std::string PercentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const int high = text[i] == '%' && i + 2 < text.size() ? HexValue(text[i + 1]) : -1;
        const int low = high >= 0 ? HexValue(text[i + 2]) : -1;
        if (low >= 0) {
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The value after "=": quoted up to the closing quote, else up to ";", white
// space or the line end.
std::string_view ValueAt(std::string_view line, size_t at) {
    // An unclosed quote yields the rest of the line.
    if (at < line.size() && line[at] == '"') {
        const size_t close = line.find('"', at + 1);
        return line.substr(
            at + 1, close == std::string_view::npos ? std::string_view::npos : close - at - 1);
    }
    size_t end = at;
    while (end < line.size() && line[end] != ';' && line[end] != ' ' && line[end] != '\t' &&
           line[end] != '\r' && line[end] != '\n')
        ++end;
    return line.substr(at, end - at);
}

}  // namespace

void CExtendedFileName::Reset() {
    m_pieces.clear();
}

bool CExtendedFileName::TakeLine(std::string_view line) {
    bool took = false;
    // The bound leaves at least one byte after "name*" for the "=".
    for (size_t at = 0; at + 5 < line.size(); ++at) {
        if (strncasecmp(line.data() + at, "name*", 5) != 0) continue;
        // "filename*" or "name*" standing as a word of its own.
        const bool file = at >= 4 && strncasecmp(line.data() + at - 4, "file", 4) == 0;
        const size_t start = file ? at - 4 : at;
        if (start > 0 && line[start - 1] != ' ' && line[start - 1] != '\t' &&
            line[start - 1] != ';')
            continue;
        size_t p = at + 5;
        int number = 0;
        bool numbered = false;
        // Digits stop being read once the number reaches 1000: "name*12345=" stops on "5", fails
        // the "=" test and is skipped.
        while (p < line.size() && IsDigit(line[p]) && number < 1000) {
            number = number * 10 + (line[p++] - '0');
            numbered = true;
        }
        bool encoded = !numbered;  // "name*=" is always the encoded form
        if (numbered && p < line.size() && line[p] == '*') {
            encoded = true;
            ++p;
        }
        if (p >= line.size() || line[p] != '=') continue;
        // A repeated key and number overwrites the earlier piece.
        CPiece& piece = m_pieces[file ? "filename" : "name"][number];
        piece.strText = std::string(ValueAt(line, p + 1));
        piece.bEncoded = encoded;
        took = true;
        // Scanning resumes after the key, so the value's own bytes are still searched.
        at = p;
    }
    return took;
}

std::string CExtendedFileName::Value() const {
    auto found = m_pieces.find("filename");
    if (found == m_pieces.end()) found = m_pieces.find("name");
    if (found == m_pieces.end()) return {};
    std::string bytes;
    std::string charset;
    int expected = 0;
    for (const auto& [number, piece] : found->second) {
        // The map keeps numbers ascending: pieces 0, 1 and 3 give only 0 and 1.
        if (number != expected++) break;  // a gap: the pieces after it are lost
        std::string_view text = piece.strText;
        // Only an encoded piece 0 carries the charset; without two quotes its text is kept whole
        // and the charset stays empty.
        if (number == 0 && piece.bEncoded) {
            // charset'language'text
            const size_t first = text.find('\'');
            const size_t second =
                first == std::string_view::npos ? first : text.find('\'', first + 1);
            if (second != std::string_view::npos) {
                charset = std::string(text.substr(0, first));
                text = text.substr(second + 1);
            }
        }
        bytes += piece.bEncoded ? PercentDecoded(text) : std::string(text);
    }
    std::string name = charset.empty() ? NameToUtf8(bytes) : CharsetToUtf8(bytes, charset);
    // Only the last path component of a name is kept.
    const auto cut = name.find_last_of("\\/");
    if (cut != std::string::npos) name.erase(0, cut + 1);
    return name;
}
