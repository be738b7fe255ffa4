#pragma once
// Recycled buffer blocks for buffered files. Batch extraction opens and
// closes an input and an output file for every output it writes; fresh
// 64 KB blocks would be zeroed, faulted in page by page and, on release at
// the top of the heap, handed back to the system (a trim with a TLB flush)
// each time, which costs more than decoding a small file. A released block
// is kept for the next file instead; its old contents are left in it, which
// the buffered file never reads (it reads only what it filled).

#include <cstddef>
#include <cstdint>
#include <memory>

namespace block_pool {

// A block of size bytes: a kept one of that size when there is one, else a
// new one (contents undefined either way).
std::unique_ptr<uint8_t[]> Take(size_t size);

// Keeps the block (of size bytes) for a later Take; a few blocks of each
// size are kept per thread, the others freed.
void Give(std::unique_ptr<uint8_t[]> block, size_t size);

// Blocks kept for size on this thread.
size_t KeptCount(size_t size);

}  // namespace block_pool
