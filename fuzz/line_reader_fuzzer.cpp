// The line reader over arbitrary bytes: every capacity from 2 to 1100 bytes,
// look-ahead, push-back and seeks mixed in, and the input placed across the
// 64 KB block boundary. The lengths it reports must add up to the file.
//
// Input: two bytes of capacity, one byte of operation pattern, one byte of
// placement; the rest is the file.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "core/io/BufFile.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int capacity = 2 + static_cast<int>(fuzz::TakeNumber(data, size, 2) % 1099);
    const uint32_t pattern = fuzz::TakeNumber(data, size, 1);
    const uint32_t placement = fuzz::TakeNumber(data, size, 1);

    // With the top bit of the placement the bytes start just before the end
    // of the first 65,535-byte block, so lines and terminators straddle it.
    std::vector<uint8_t> file;
    if (placement & 0x80) {
        const size_t lead = CBufFile::kBlockSize - (placement & 0x7F) * 3;
        file.assign(lead, 'x');
        for (size_t i = 63; i < lead; i += 64) file[i] = '\n';
    }
    file.insert(file.end(), data, data + size);
    const std::string path = fuzz::WriteScratchFile("line-reader.txt", file.data(), file.size());

    CBufFile reader;
    Check(reader.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary));
    // Exactly the size the reader asks its callers for: capacity plus two.
    std::unique_ptr<char[]> line(new char[static_cast<size_t>(capacity) + 2]);
    std::unique_ptr<char[]> again(new char[static_cast<size_t>(capacity) + 2]);

    int64_t total = 0;
    size_t step = 0;
    for (;;) {
        Check(step <= file.size() + 2);  // every call consumes a byte, or ends
        const int op = (pattern >> (2 * (step % 4))) & 3;
        ++step;
        if (op == 1) {
            // The look-ahead returns the line the next read returns.
            int peeked = -1;
            char* p = reader.PeekLine(again.get(), capacity, &peeked);
            Check(reader.GetPosition64() == total);
            int length = -1;
            bool ended = false;
            char* r = reader.ReadLine(line.get(), capacity, &length, &ended);
            Check((p == nullptr) == (r == nullptr));
            if (!r) break;
            Check(peeked == length && std::memcmp(line.get(), again.get(), length) == 0);
            Check(length >= 0 && length <= capacity + 1);
            total += length;
        } else if (op == 2) {
            // A byte taken and pushed back changes nothing.
            const int c = reader.GetChar();
            if (c >= 0) reader.UngetChar(c);
            Check(reader.GetPosition64() == total);
            int length = -1;
            bool ended = false;
            if (!reader.ReadLine(line.get(), capacity, &length, &ended)) break;
            Check(length >= 0 && length <= capacity + 1);
            total += length;
        } else {
            if (op == 3) {
                // A seek to where we are is served inside the buffer.
                Check(reader.Seek64(total, CFile::begin) == total);
            }
            int length = -1;
            bool ended = false;
            if (!reader.ReadLine(line.get(), capacity, &length, &ended)) {
                Check(length == 0);
                break;
            }
            Check(length >= 0 && length <= capacity + 1);
            Check(line[length] == '\0');
            // A piece that is not a whole line fills the capacity.
            if (!ended) Check(length == capacity - 1);
            total += length;
        }
        Check(reader.GetPosition64() == total);
    }
    Check(total == static_cast<int64_t>(file.size()));
    reader.Close();
    return 0;
}
