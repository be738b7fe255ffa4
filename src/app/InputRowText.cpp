/*
 * Formats a row for the list: the scanned count shifted down to whole megabytes or kilobytes, with
 * the fraction dropped, and the file name after the monitor marker.
 */
#include "app/InputRowText.h"
#include "core/io/FileNames.h"

std::string InputSizeText(int64_t scanned) {
    constexpr int64_t kShownInMegabytes = 167772160;
    if (scanned > kShownInMegabytes || scanned > int64_t{0xFFFFFFFF})
        return std::to_string(scanned >> 20) + " M";
    // Exactly 1,024 still shows as "1024 ", while 1,536 shows as "1 K".
    if (scanned > 1024) return std::to_string(scanned >> 10) + " K";
    return std::to_string(scanned) + " ";
}

std::string InputShownName(std::string_view path, bool monitored) {
    return (monitored ? ">" : "") + std::string(FileNameOf(path));
}
