#include "core/catalogue/SharedText.h"

#include <functional>
#include <mutex>
#include <unordered_set>

namespace {

struct CTextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

struct CTextPool {
    std::mutex lock;
    // Node-based: a text stays where it is while others are added.
    std::unordered_set<std::string, CTextHash, std::equal_to<>> texts;
};

CTextPool& Pool() {
    // Never destroyed, so records deleted during static destruction still
    // point at live texts.
    static CTextPool* pool = new CTextPool;
    return *pool;
}

const std::string& EmptyText() {
    static const std::string* empty = new std::string;
    return *empty;
}

}  // namespace

const std::string& SharedText(std::string_view text) {
    // Every record starts with empty texts: no lock for those.
    if (text.empty()) return EmptyText();
    CTextPool& pool = Pool();
    std::lock_guard<std::mutex> guard(pool.lock);
    auto it = pool.texts.find(text);
    if (it == pool.texts.end()) it = pool.texts.emplace(text).first;
    return *it;
}
