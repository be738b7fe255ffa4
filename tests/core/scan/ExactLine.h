#pragma once
// A line held in a heap block of exactly its length, with no terminator, so
// that the address sanitizer catches a recogniser reading past its end.

#include <cstring>
#include <memory>
#include <string_view>

class ExactLine {
  public:
    explicit ExactLine(std::string_view text)
        : m_pBytes(new char[text.size()]), m_nLength(static_cast<int>(text.size())) {
        if (!text.empty()) std::memcpy(m_pBytes.get(), text.data(), text.size());
    }
    const char* Data() const { return m_pBytes.get(); }
    char* MutableData() { return m_pBytes.get(); }
    int Length() const { return m_nLength; }

  private:
    std::unique_ptr<char[]> m_pBytes;
    int m_nLength;
};
