#include "core/io/BlockPool.h"

#include <array>
#include <vector>

namespace block_pool {

namespace {

// Enough for the files an extraction holds at once (input, output, a
// temporary file) and a nested decoding of the output.
constexpr size_t kKeptPerSize = 8;
constexpr size_t kSizeClasses = 4;

struct CSizeClass {
    size_t nSize = 0;
    std::vector<std::unique_ptr<uint8_t[]>> aBlocks;
};

// Per thread, so that no lock is needed; the few sizes in use each get a
// class on first release, and a size beyond the classes is never kept.
struct CPool {
    std::array<CSizeClass, kSizeClasses> aClasses;
    ~CPool();
};
thread_local CPool t_pool;
// Set when the thread's pool is gone: a file destroyed after it (a static
// one, at exit) frees its blocks instead of keeping them.
thread_local bool t_bPoolGone = false;

CPool::~CPool() {
    t_bPoolGone = true;
}

CSizeClass* ClassFor(size_t size, bool create) {
    if (t_bPoolGone) return nullptr;
    for (CSizeClass& c : t_pool.aClasses)
        if (c.nSize == size) return &c;
    if (!create) return nullptr;
    for (CSizeClass& c : t_pool.aClasses)
        if (c.nSize == 0) {
            c.nSize = size;
            return &c;
        }
    return nullptr;
}

}  // namespace

std::unique_ptr<uint8_t[]> Take(size_t size) {
    CSizeClass* c = ClassFor(size, false);
    if (c && !c->aBlocks.empty()) {
        std::unique_ptr<uint8_t[]> block = std::move(c->aBlocks.back());
        c->aBlocks.pop_back();
        return block;
    }
    return std::unique_ptr<uint8_t[]>(new uint8_t[size]);
}

void Give(std::unique_ptr<uint8_t[]> block, size_t size) {
    if (!block) return;
    CSizeClass* c = ClassFor(size, true);
    if (!c || c->aBlocks.size() >= kKeptPerSize) return;  // freed here
    if (c->aBlocks.capacity() == 0) c->aBlocks.reserve(kKeptPerSize);
    c->aBlocks.push_back(std::move(block));
}

size_t KeptCount(size_t size) {
    const CSizeClass* c = ClassFor(size, false);
    return c ? c->aBlocks.size() : 0;
}

}  // namespace block_pool
