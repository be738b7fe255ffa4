/*
 * Normalises the typed folder and the opening folder text for the Extract dialog.
 */
#include "app/ExtractChoice.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace

// Blanks go from both ends before the slashes, so "  /a//  " becomes "/a", and "///" stops at the
// root "/".
std::string TrimExtractFolder(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    while (text.size() > 1 && text.back() == '/') text.remove_suffix(1);
    return std::string(text);
}

std::string OpeningExtractFolder(std::string_view destination, std::string_view workingFolder) {
    std::string folder(destination.empty() ? workingFolder : destination);
    // Only one slash goes here, so "/a//" opens as "/a/"; no blanks are trimmed.
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}
