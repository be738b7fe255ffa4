#include "core/io/ReadAhead.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

std::atomic<bool> g_readAheadAllowed{std::thread::hardware_concurrency() > 1};

}  // namespace

void AllowReadAhead(bool allowed) {
    g_readAheadAllowed = allowed;
}

bool ReadAheadAllowed() {
    return g_readAheadAllowed;
}

CReadAhead::CReadAhead(int fd, int64_t offset) : m_fd(fd), m_llNext(offset) {
    for (CBlock& block : m_blocks) block.bytes = std::make_unique<uint8_t[]>(kBlockBytes);
    m_thread = std::thread([this] { Run(); });
}

CReadAhead::~CReadAhead() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
    }
    m_roomOrStop.notify_one();
    m_thread.join();
}

void CReadAhead::Restart(int64_t offset) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_nGeneration;
        m_nHead = 0;
        m_nFilled = 0;
        m_nTaken = 0;
        m_llNext = offset;
        m_bEnded = false;
    }
    m_roomOrStop.notify_one();
}

unsigned CReadAhead::ReadBlock(int fd, int64_t offset, uint8_t* into, int* error) {
    unsigned done = 0;
    *error = 0;
    while (done < kBlockBytes) {
        const ssize_t n = ::pread(fd, into + done, kBlockBytes - done, offset + done);
        if (n < 0) {
            if (errno == EINTR) continue;
            *error = errno;
            break;
        }
        if (n == 0) break;
        done += static_cast<unsigned>(n);
    }
    return done;
}

void CReadAhead::Run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_roomOrStop.wait(lock, [this] { return m_bStop || (!m_bEnded && m_nFilled < kBlocks); });
        if (m_bStop) return;
        // Only this thread writes blocks, and never one the reader may be
        // taking bytes from: the slot after the filled ones is free.
        CBlock& block = m_blocks[(m_nHead + m_nFilled) % kBlocks];
        const uint64_t generation = m_nGeneration;
        const int64_t offset = m_llNext;
        lock.unlock();
        int error = 0;
        const unsigned size = ReadBlock(m_fd, offset, block.bytes.get(), &error);
        lock.lock();
        if (generation != m_nGeneration) continue;  // a restart dropped it
        block.size = size;
        block.error = error;
        ++m_nFilled;
        m_llNext += size;
        if (size < kBlockBytes) m_bEnded = true;
        m_filledOrEnded.notify_one();
    }
}

unsigned CReadAhead::Read(void* data, unsigned count, int* error) {
    auto* out = static_cast<uint8_t*>(data);
    unsigned done = 0;
    *error = 0;
    std::unique_lock<std::mutex> lock(m_mutex);
    while (done < count) {
        m_filledOrEnded.wait(lock, [this] { return m_nFilled > 0 || m_bEnded; });
        if (m_nFilled == 0) break;  // the end, every block taken
        CBlock& block = m_blocks[m_nHead];
        const unsigned take = std::min(count - done, block.size - m_nTaken);
        // The block stays the reader's while the lock is let go: the reading
        // thread only writes blocks after the filled ones.
        lock.unlock();
        std::memcpy(out + done, block.bytes.get() + m_nTaken, take);
        lock.lock();
        done += take;
        m_nTaken += take;
        if (m_nTaken < block.size) continue;
        if (block.error != 0) {
            // The bytes before the failed read come first; the error then
            // stays for every later call, as the descriptor's would.
            if (done == 0) *error = block.error;
            break;
        }
        m_nTaken = 0;
        m_nHead = (m_nHead + 1) % kBlocks;
        --m_nFilled;
        m_roomOrStop.notify_one();
    }
    return done;
}
