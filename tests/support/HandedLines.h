#pragma once
// Test helpers for line handlings: lines cut as the extraction driver hands
// them over, lines from strangers, and an output file that gives back what
// was written.

#include <random>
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

// A line from a stranger as the driver hands it over: under 600 bytes, two
// in three of them from the characters quoted-printable and UTF-7 care
// about, and a line feed only at the end (half of the time).
inline std::string StrangeTextLine(std::mt19937& rng) {
    const std::string favoured("=+-\n \tAOk09Ff", 13);
    std::string line(rng() % 600, '\0');
    for (auto& c : line) {
        c = rng() % 3 ? favoured[rng() % favoured.size()] : static_cast<char>(rng());
        if (c == '\n') c = '\r';
    }
    if (!line.empty() && rng() % 2) line.back() = '\n';
    return line;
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
