#pragma once
// Test helpers for line handlings: lines cut as the extraction driver hands
// them over, and an output file that gives back what was written.

#include <string>
#include <string_view>
#include <vector>

#include "core/io/BufFile.h"
#include "support/TempDir.h"

// Cuts text into lines as the driver hands them over: each ends in its line
// feed (the last may have none) with carriage returns before it removed, and
// a line of more than 511 bytes comes in pieces of 511.
inline std::vector<std::string> HandedLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string_view::npos ? text.size() : end + 1;
        std::string line(text.substr(start, end - start));
        start = end;
        const bool hadLineFeed = !line.empty() && line.back() == '\n';
        if (hadLineFeed) line.pop_back();
        while (hadLineFeed && !line.empty() && line.back() == '\r') line.pop_back();
        while (line.size() > 511) {
            lines.push_back(line.substr(0, 511));
            line.erase(0, 511);
        }
        if (hadLineFeed) line.push_back('\n');
        lines.push_back(line);
    }
    return lines;
}

// An output file in a temporary folder.
class COutputFile {
  public:
    COutputFile() : m_strPath((m_dir.Path() / "out").string()) {
        m_file.Open(m_strPath, CFile::modeCreate | CFile::modeWrite);
    }
    CBufFile* File() { return &m_file; }
    // Closes the file and returns its bytes.
    std::string Contents() {
        if (m_file.IsOpen()) m_file.Close();
        return ReadWholeFile(m_strPath);
    }

  private:
    TempDir m_dir;
    std::string m_strPath;
    CBufFile m_file;
};
