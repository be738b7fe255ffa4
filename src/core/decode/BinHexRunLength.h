#pragma once
// The run-length layer of BinHex 4.0: 0x90 followed by a count n stands for
// the byte before the marker occurring n times in all; 0x90 followed by 0 is
// a literal 0x90, which then is the byte a later marker repeats.

#include <cstdint>

inline constexpr uint8_t kBinHexRunMarker = 0x90;

class CBinHexRunExpander {
  public:
    // Takes the next decoded byte and says how many bytes of expanded data it
    // stands for (0 to 254), each of them Last().
    int Take(uint8_t byte) {
        if (m_bCountNext) {
            m_bCountNext = false;
            if (byte == 0) {
                m_nLast = kBinHexRunMarker;
                return 1;
            }
            return byte - 1;
        }
        if (byte == kBinHexRunMarker) {
            m_bCountNext = true;
            return 0;
        }
        m_nLast = byte;
        return 1;
    }

    // The byte the data delivered by Take repeats.
    uint8_t Last() const { return m_nLast; }

    // Takes the next decoded byte and calls emit(byte) for every byte of
    // expanded data it stands for. emit returns false to be told no more
    // bytes of this run; Feed then returns false too.
    template <typename Emit>
    bool Feed(uint8_t byte, Emit&& emit) {
        for (int n = Take(byte); n > 0; --n)
            if (!emit(m_nLast)) return false;
        return true;
    }

    void Reset() {
        m_nLast = 0;
        m_bCountNext = false;
    }

  private:
    uint8_t m_nLast = 0;        // the byte a marker repeats; 0 before any byte
    bool m_bCountNext = false;  // a marker was read, its count comes next
};
