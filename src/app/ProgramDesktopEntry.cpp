/*
 * Fills the program's path into the compiled-in desktop entry template and hands out the MIME
 * package and icon texts. FillDesktopEntry refuses paths with control characters or invalid UTF-8.
 * It then quotes the path once with QuoteExecArgument and copies the template line by line,
 * rewriting only Exec lines whose value starts with the bare installed name.
 */
#include "app/ProgramDesktopEntry.h"

#include "app/DesktopResources.h"

namespace {

constexpr std::string_view kExecKey = "Exec=";
constexpr std::string_view kInstalledName = "qdx32win";
// Any of these characters forces double quotes. They include '"', '`', '$' and '\', so those four
// are only ever escaped inside quotes.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#`";

bool HasControlCharacter(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
    return false;
}

// Length of the UTF-8 sequence that starts with lead, 0 for a byte that
// cannot start one.
std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xc2 && lead <= 0xdf) return 2;
    if (lead >= 0xe0 && lead <= 0xef) return 3;
    if (lead >= 0xf0 && lead <= 0xf4) return 4;
    return 0;
}

bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = SequenceLength(static_cast<unsigned char>(text[i]));
        // Checks each lead byte and that every byte after it is a continuation byte; a sequence
        // cut short by the end of the text fails.
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) return false;
        i += length;
    }
    return true;
}

}  // namespace

std::string QuoteExecArgument(std::string_view argument) {
    // An empty argument becomes "" so that it still counts as one argument.
    const bool quote = argument.empty() || argument.find_first_of(kReserved) != std::string::npos;
    std::string result;
    if (quote) result += '"';
    for (char c : argument) {
        // Example: "/opt/100%/qdx" has no reserved character and becomes "/opt/100%%/qdx" without
        // quotes.
        if (c == '%') {
            result += "%%";
        } else if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) {
            // The quoting escape; its backslash is written doubled, since the
            // file's string escapes are undone before the quotes are read.
            result += "\\\\";
            // A quoted backslash ends up as four backslashes in the file, and '$' as two
            // backslashes and '$'.
            result += c == '\\' ? "\\\\" : std::string(1, c);
        } else {
            result += c;
        }
    }
    if (quote) result += '"';
    return result;
}

std::optional<std::string> FillDesktopEntry(std::string_view entryTemplate,
                                            std::string_view programPath) {
    if (programPath.empty() || HasControlCharacter(programPath) || !IsUtf8(programPath))
        return std::nullopt;
    const std::string program = QuoteExecArgument(programPath);
    std::string text;
    std::size_t start = 0;
    while (start < entryTemplate.size()) {
        std::size_t end = entryTemplate.find('\n', start);
        // Each line keeps its '\n'; a last line without one runs to the end of the template.
        end = end == std::string_view::npos ? entryTemplate.size() : end + 1;
        std::string_view line = entryTemplate.substr(start, end - start);
        start = end;
        // min keeps substr in range for lines shorter than "Exec=".
        const std::string_view rest = line.substr(std::min(line.size(), kExecKey.size()));
        // The name must end the value or be followed by a space or '\n', so "Exec=qdx32winx" or a
        // line ending in "\r\n" is copied unchanged.
        const bool exec =
            line.starts_with(kExecKey) && rest.starts_with(kInstalledName) &&
            (rest.size() == kInstalledName.size() || rest[kInstalledName.size()] == ' ' ||
             rest[kInstalledName.size()] == '\n');
        if (!exec) {
            text += line;
            continue;
        }
        text += kExecKey;
        text += program;
        // Example: "Exec=qdx32win %F\n" with "/usr/bin/qdx32win" gives "Exec=/usr/bin/qdx32win
        // %F\n"; whatever follows the name stays.
        text += rest.substr(kInstalledName.size());
    }
    return text;
}

std::optional<std::string> DesktopEntryText(std::string_view programPath) {
    return FillDesktopEntry(kDesktopEntryTemplate, programPath);
}

std::string_view MimePackageText() {
    return kMimePackage;
}

std::string_view ProgramIconSvg() {
    return kProgramIconSvg;
}
