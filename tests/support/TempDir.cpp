/*
 * Makes a uniquely named folder under the system temporary folder for one test, writes files into
 * it, and removes it with its contents on destruction unless Keep was called. ReadWholeFile
 * returns a file's bytes unchanged as a string.
 */
#include "support/TempDir.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

TempDir::TempDir() {
    // mkdtemp overwrites the six X's in place and creates the folder, so it needs this writable
    // copy of the pattern.
    std::string pattern = (std::filesystem::temp_directory_path() / "qdxtest-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir() {
    if (m_bKeep) return;
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

std::string TempDir::Write(std::string_view name, std::string_view content) const {
    auto path = m_path / std::string(name);
    // Makes any folders a nested name such as "work/picture.jpg" needs before the file is opened.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    return path.string();
}

std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
