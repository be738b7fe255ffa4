#pragma once
// Reads a file ahead on a thread of its own: while the reader works through
// one block, the next are copied from the kernel's cache on another core.
// The reader gets exactly the bytes that plain sequential reads from the
// same position would give, and a read error where a plain read would have
// met it.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

// Whether inputs may be read ahead at all: by default where there is more
// than one core; off when the user asks for one thread.
void AllowReadAhead(bool allowed);
bool ReadAheadAllowed();

// Allows or forbids reading ahead for as long as it lives.
class CReadAheadScope {
  public:
    explicit CReadAheadScope(bool allowed) : m_bBefore(ReadAheadAllowed()) {
        AllowReadAhead(allowed);
    }
    ~CReadAheadScope() { AllowReadAhead(m_bBefore); }
    CReadAheadScope(const CReadAheadScope&) = delete;
    CReadAheadScope& operator=(const CReadAheadScope&) = delete;

  private:
    bool m_bBefore;
};

class CReadAhead {
  public:
    static constexpr unsigned kBlockBytes = 512 * 1024;
    static constexpr int kBlocks = 4;

    // fd must stay open while this object lives; reading starts at offset.
    CReadAhead(int fd, int64_t offset);
    ~CReadAhead();
    CReadAhead(const CReadAhead&) = delete;
    CReadAhead& operator=(const CReadAhead&) = delete;

    // Goes on from offset, as after a seek: what was read ahead is dropped.
    void Restart(int64_t offset);

    // Copies up to count bytes, fewer only at the end of the file or where a
    // read failed. 0 with *error set (an errno value) when the next byte
    // could not be read; *error is 0 otherwise.
    unsigned Read(void* data, unsigned count, int* error);

  private:
    struct CBlock {
        std::unique_ptr<uint8_t[]> bytes;
        unsigned size = 0;
        int error = 0;  // the read after these bytes failed
    };

    void Run();
    // One block read at offset with pread; stops early only at the end of
    // the file or at an error.
    static unsigned ReadBlock(int fd, int64_t offset, uint8_t* into, int* error);

    const int m_fd;
    std::mutex m_mutex;
    std::condition_variable m_filledOrEnded;
    std::condition_variable m_roomOrStop;
    CBlock m_blocks[kBlocks];
    int m_nHead = 0;        // the block the reader takes bytes from
    int m_nFilled = 0;      // blocks ready, from m_nHead on
    unsigned m_nTaken = 0;  // bytes of the head block already taken
    int64_t m_llNext = 0;   // where the next block is read
    bool m_bEnded = false;  // the last block (end of file or error) is in
    bool m_bStop = false;
    uint64_t m_nGeneration = 0;  // counts restarts: a block read before one is dropped
    std::thread m_thread;
};
