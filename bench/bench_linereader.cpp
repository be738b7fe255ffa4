// The line reader against a plain memchr split of the same bytes.
//
//   build/bench/bench_linereader
//
// The text is generated once (200 MB of mixed line lengths: short header-like
// lines, 61-byte UU lines, 77-byte Base64 lines and long lines in pieces) and
// written to a temporary file, so both sides read the same bytes; the memchr
// side works on the bytes in memory, the reader reads the file (from the page
// cache) with its 64 KB blocks.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <unistd.h>

#include "core/io/BufFile.h"

namespace {

constexpr size_t kTextSize = 200u << 20;

const std::string& Text() {
    static const std::string text = [] {
        std::string t;
        t.reserve(kTextSize + 4096);
        std::mt19937 rng(7);
        const int lengths[] = {20, 45, 61, 61, 61, 77, 77, 128, 700};
        while (t.size() < kTextSize) {
            int n = lengths[rng() % 9];
            for (int i = 0; i < n; ++i) t.push_back(static_cast<char>(0x21 + rng() % 90));
            t += (rng() % 4 == 0) ? "\r\n" : "\n";
        }
        return t;
    }();
    return text;
}

const std::string& TextFile() {
    static const std::string path = [] {
        char name[] = "/tmp/qdx-bench-lines-XXXXXX";
        int fd = mkstemp(name);
        const std::string& t = Text();
        size_t done = 0;
        while (done < t.size()) {
            ssize_t n = write(fd, t.data() + done, t.size() - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        close(fd);
        return std::string(name);
    }();
    return path;
}

void BM_MemchrSplit(benchmark::State& state) {
    const std::string& t = Text();
    for (auto _ : state) {
        size_t lines = 0;
        const char* p = t.data();
        const char* end = p + t.size();
        while (p < end) {
            const void* nl = std::memchr(p, '\n', static_cast<size_t>(end - p));
            p = nl ? static_cast<const char*>(nl) + 1 : end;
            ++lines;
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * t.size()));
}

void BM_ReadLine(benchmark::State& state) {
    const std::string& path = TextFile();
    char buf[514];
    for (auto _ : state) {
        CBufFile f;
        f.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary);
        int64_t total = 0;
        int len = 0;
        bool ended = false;
        while (f.ReadLine(buf, 512, &len, &ended)) total += len;
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Text().size()));
}

}  // namespace

BENCHMARK(BM_MemchrSplit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLine)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::remove(TextFile().c_str());
    return 0;
}
