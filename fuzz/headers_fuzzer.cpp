// Header recognition over any bytes: the header-line test, the wildcard
// matcher, the date parser, RFC 2047 decoding and the MIME header readers.
//
// Input: the first line is a second text (the wildcard pattern and the
// continuation line of the MIME readers); the rest is the header line.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "core/catalogue/FileTypes.h"
#include "core/scan/EncodedWords.h"
#include "core/scan/HeaderLine.h"
#include "core/scan/MailDate.h"
#include "core/scan/MimeInfo.h"
#include "core/scan/MimeTypes.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 8192) return 0;
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const size_t cut = all.find('\n');
    const std::string_view second = cut == std::string_view::npos ? all : all.substr(0, cut + 1);
    const std::string_view text = cut == std::string_view::npos ? all : all.substr(cut + 1);

    // Zero-terminated copies of exactly their size, as the scanner's lines are.
    const int length = static_cast<int>(text.size());
    std::unique_ptr<char[]> line(new char[text.size() + 1]);
    std::memcpy(line.get(), text.data(), text.size());
    line[text.size()] = '\0';

    (void)IsHeaderLine(line.get(), length, true);
    (void)IsHeaderLine(line.get(), length, false);
    (void)IsHeaderLine(line.get(), 0, false);
    (void)IsHeaderLine(text, true);
    (void)WildMatch(text, second, true);
    (void)WildMatch(text, second, false);
    const int at = FindNoCase(text, second);
    Check(at < 0 || static_cast<size_t>(at) + second.size() <= text.size());
    (void)StartsWithNoCase(text, second);
    (void)ParseMailDate(text);

    // RFC 2047: in place and into a second buffer; never longer.
    if (HasEncodedWord(line.get(), length)) {
        std::unique_ptr<char[]> decoded(new char[text.size() + 1]);
        const int n = DecodeEncodedWords(line.get(), decoded.get(), length);
        Check(n >= 0 && n <= length && decoded[n] == '\0');
        std::unique_ptr<char[]> inPlace(new char[text.size() + 1]);
        std::memcpy(inPlace.get(), line.get(), text.size() + 1);
        const int m = DecodeEncodedWords(inPlace.get(), inPlace.get(), length);
        Check(m == n && std::memcmp(decoded.get(), inPlace.get(), static_cast<size_t>(n)) == 0);
    }
    std::string value(text);
    (void)DecodeParameterWords(value);
    (void)DecodeEncodedWordsToUtf8(text);

    // The MIME readers, alone and with a continuation line.
    (void)MimeTypeToDataType(text);
    (void)MimeHeaderKind(text);
    (void)ParseTransferEncoding(text);
    CMimeInfo mime;
    (void)ParseContentDisposition(text, mime);
    (void)ParseContentDisposition(text, mime, second);
    CMimeInfo other;
    const CContentTypeResult type = ParseContentTypeParameters(text, other);
    Check(type.m_nCharsetOffset < 0 || static_cast<size_t>(type.m_nCharsetOffset) <= text.size());
    (void)ParseContentTypeParameters(text, other, second);
    return 0;
}
