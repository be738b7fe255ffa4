#include "core/catalogue/InputPath.h"

#include <functional>
#include <mutex>
#include <unordered_set>

namespace {

struct CPathHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

struct CPathPool {
    std::mutex lock;
    // Node-based: a text stays where it is while others are added.
    std::unordered_set<std::string, CPathHash, std::equal_to<>> texts;
};

CPathPool& Pool() {
    // Never destroyed, so records deleted during static destruction still
    // point at live texts.
    static CPathPool* pool = new CPathPool;
    return *pool;
}

const std::string& EmptyText() {
    static const std::string* empty = new std::string;
    return *empty;
}

const std::string& SharedText(std::string_view path) {
    // Every record starts with the empty path: no lock for that one.
    if (path.empty()) return EmptyText();
    CPathPool& pool = Pool();
    std::lock_guard<std::mutex> guard(pool.lock);
    auto it = pool.texts.find(path);
    if (it == pool.texts.end()) it = pool.texts.emplace(path).first;
    return *it;
}

}  // namespace

CInputPath::CInputPath() : m_pPath(&EmptyText()) {}

CInputPath::CInputPath(std::string_view path) : m_pPath(&SharedText(path)) {}
