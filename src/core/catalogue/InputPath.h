#pragma once
// An input file's path, kept once however many records are read from that
// file: a record holds a pointer to the shared text (see SharedText.h)
// instead of a copy. A session reads few distinct input files, while one
// file may yield hundreds of thousands of parts.

#include <string>
#include <string_view>

class CInputPath {
  public:
    // The empty path.
    CInputPath();
    // The shared text equal to path; safe to call from several threads.
    explicit CInputPath(std::string_view path);

    const std::string& Str() const { return *m_pPath; }
    // Equal texts are the same shared text.
    bool operator==(const CInputPath& other) const { return m_pPath == other.m_pPath; }

  private:
    const std::string* m_pPath;
};
