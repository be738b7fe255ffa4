#pragma once
// The log texts of the catalogue (string table entries) and the placement of
// their "%1" and "%2" arguments.

#include <string>
#include <string_view>

inline constexpr std::string_view kTextFoundPart = "\tfound %1 (%2)\r\n";  // 333
inline constexpr std::string_view kTextDuplicateDropped =
    "\tDuplicate part detected --dropping %1 part.\r\n";       // 336
inline constexpr std::string_view kTextNewer = "newer";        // 337
inline constexpr std::string_view kTextExisting = "existing";  // 338
inline constexpr std::string_view kTextNotDiscarding =
    "\tNot discarding duplicate part.\r\n";  // 341

// Replaces "%1" and "%2" in a format text by the arguments.
inline std::string FormatText(std::string_view format, std::string_view first,
                              std::string_view second = {}) {
    std::string out;
    out.reserve(format.size() + first.size() + second.size());
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() &&
            (format[i + 1] == '1' || format[i + 1] == '2')) {
            out.append(format[i + 1] == '1' ? first : second);
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}
