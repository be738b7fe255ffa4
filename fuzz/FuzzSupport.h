#pragma once
// Helpers shared by the fuzz targets: a private scratch folder, files made
// from the input, a write-only output that keeps nothing, lines cut the way
// the extraction driver hands them to the decoders, and a guard that turns
// a file growing past a limit into a reported crash.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CBufFile;

namespace fuzz {

// The longest line a decoder is ever handed: 511 bytes of text and its LF.
inline constexpr int kLineCapacity = 512;
// The driver's line buffer: the capacity, room for a CR CR LF end, slack.
inline constexpr size_t kLineBufferSize = 2 * kLineCapacity + 8;

// A folder of this process under $TMPDIR (or /tmp), made once and removed
// with everything in it when the process exits.
const std::string& ScratchFolder();
void RemoveScratchFolder();
// Writes the bytes to a file in the scratch folder and returns its path.
std::string WriteScratchFile(std::string_view name, const uint8_t* data, size_t size);
// Removes every entry of a folder (not the folder).
void EmptyFolder(const std::string& folder);

// An output file that discards its bytes (/dev/null), for the decoders.
std::unique_ptr<CBufFile> OpenDiscardingOutput();

// One line as the driver reads it: at most 511 bytes of text, CRs before
// its LF folded, zero-terminated in a buffer of kLineBufferSize bytes.
struct CDriverLine {
    std::unique_ptr<char[]> buffer;
    int length = 0;  // bytes before the zero, LF included when there is one
    bool hasLineFeed = false;
};
std::vector<CDriverLine> CutDriverLines(const uint8_t* data, size_t size);

// Files larger than limitBytes cannot be written any more: the write fails
// with SIGXFSZ, which libFuzzer reports as a crash ("file-size-limit").
void LimitFileSize(uint64_t limitBytes);

// Reads one little-endian number from the front of the input and consumes it.
uint32_t TakeNumber(const uint8_t*& data, size_t& size, int bytes);

}  // namespace fuzz
