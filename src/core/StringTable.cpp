#include "core/StringTable.h"

#include <algorithm>
#include <iterator>

namespace {

struct Entry {
    int id;
    std::string_view text;
};

// Sorted by number.
constexpr Entry kStrings[] = {
    {116, "Insufficient memory to complete operation!"},
    {139, "Operation Aborted!"},
    {331, "Processing file %1...\r\n"},
    {332, "Continue processing  %1...\r\n"},
};

}  // namespace

std::string_view LoadString(int id) {
    auto it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                               [](const Entry& e, int value) { return e.id < value; });
    return it != std::end(kStrings) && it->id == id ? it->text : std::string_view{};
}

std::string FormatString(int id, std::string_view arg1, std::string_view arg2) {
    std::string_view text = LoadString(id);
    std::string out;
    out.reserve(text.size() + arg1.size() + arg2.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == '1' || text[i + 1] == '2')) {
            out.append(text[i + 1] == '1' ? arg1 : arg2);
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}
