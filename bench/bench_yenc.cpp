// yEnc decoding with its CRC-32, beside memcpy of the same bytes, and the
// CRC-32 kernels alone. Run by hand:
//   cmake -S . -B build-bench -G Ninja -DQDX_BUILD_GUI=OFF -DQDX_BUILD_TESTS=OFF
//         -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-bench -j1 --target bench_yenc
//   ./build-bench/bench/bench_yenc
// Throughput is counted in encoded input bytes.

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/decode/Crc32.h"
#include "core/decode/YencDecoder.h"
#include "core/decode/YencKernels.h"
#include "core/io/BufFile.h"

namespace {

constexpr size_t kDecodedBytes = 1 << 20;
constexpr int kLineLength = 128;

// 1 MB of random bytes encoded as a yEnc encoder writes them: 128-character
// lines, NUL, LF, CR and "=" escaped, and TAB, blank and "." at line starts
// and ends.
struct CCorpus {
    std::string m_strText;                              // the lines, without line ends
    std::vector<std::pair<size_t, size_t>> m_vecLines;  // offset and length

    CCorpus() {
        std::mt19937 rng(1);
        std::string line;
        for (size_t i = 0; i < kDecodedBytes; ++i) {
            const auto c = static_cast<uint8_t>(static_cast<uint8_t>(rng()) + 42);
            const bool edge = line.empty() || static_cast<int>(line.size()) >= kLineLength - 1;
            if (c == 0 || c == '\n' || c == '\r' || c == '=' ||
                (edge && (c == '\t' || c == ' ' || c == '.'))) {
                line.push_back('=');
                line.push_back(static_cast<char>(c + 64));
            } else {
                line.push_back(static_cast<char>(c));
            }
            if (static_cast<int>(line.size()) >= kLineLength) Flush(line);
        }
        Flush(line);
    }

    void Flush(std::string& line) {
        if (line.empty()) return;
        m_vecLines.emplace_back(m_strText.size(), line.size());
        m_strText += line;
        line.clear();
    }
};

const CCorpus& Corpus() {
    static const CCorpus corpus;
    return corpus;
}

void BM_Memcpy(benchmark::State& state) {
    const auto& corpus = Corpus();
    std::vector<char> out(corpus.m_strText.size());
    for (auto _ : state) {
        std::memcpy(out.data(), corpus.m_strText.data(), corpus.m_strText.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus.m_strText.size()));
}
BENCHMARK(BM_Memcpy);

// Line by line into memory, with the part and file CRC kept.
void DecodeInMemory(benchmark::State& state, const char* kernel, bool strict) {
    const auto& corpus = Corpus();
    if (!ForceYencKernel(kernel)) {
        state.SkipWithError("kernel not built in");
        return;
    }
    for (auto _ : state) {
        CYencState crc;
        for (const auto& [offset, length] : corpus.m_vecLines) {
            size_t written = 0;
            uint8_t* room = crc.DecodeRoom(length);
            DecodeYencChars(corpus.m_strText.data() + offset, length, room, &written,
                            &crc.m_bPendingEscape, kLineLength, strict);
            crc.Commit(written);
        }
        if (crc.PartBytes() != static_cast<int64_t>(kDecodedBytes))
            state.SkipWithError("decoded size differs");
        benchmark::DoNotOptimize(crc.PartCrc());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus.m_strText.size()));
    ForceYencKernel("auto");
}

void BM_YencDecodeWithCrc_Strict_Avx512(benchmark::State& s) {
    DecodeInMemory(s, "avx512", true);
}
void BM_YencDecodeWithCrc_Tolerant_Avx512(benchmark::State& s) {
    DecodeInMemory(s, "avx512", false);
}
void BM_YencDecodeWithCrc_Strict_Ssse3(benchmark::State& s) {
    DecodeInMemory(s, "ssse3", true);
}
void BM_YencDecodeWithCrc_Tolerant_Ssse3(benchmark::State& s) {
    DecodeInMemory(s, "ssse3", false);
}
void BM_YencDecodeWithCrc_Strict_Sse2(benchmark::State& s) {
    DecodeInMemory(s, "sse2", true);
}
void BM_YencDecodeWithCrc_Strict_Scalar(benchmark::State& s) {
    DecodeInMemory(s, "scalar", true);
}
BENCHMARK(BM_YencDecodeWithCrc_Strict_Avx512);
BENCHMARK(BM_YencDecodeWithCrc_Tolerant_Avx512);
BENCHMARK(BM_YencDecodeWithCrc_Strict_Ssse3);
BENCHMARK(BM_YencDecodeWithCrc_Tolerant_Ssse3);
BENCHMARK(BM_YencDecodeWithCrc_Strict_Sse2);
BENCHMARK(BM_YencDecodeWithCrc_Strict_Scalar);

// The whole line path the extraction takes: DecodeYencLine into a buffered
// output file (written to /dev/null).
void BM_YencDecodeLineToFile(benchmark::State& state) {
    const auto& corpus = Corpus();
    CBufFile out;
    if (!out.Open("/dev/null", CFile::modeWrite)) {
        state.SkipWithError("cannot open /dev/null");
        return;
    }
    for (auto _ : state) {
        CYencState crc;
        for (const auto& [offset, length] : corpus.m_vecLines)
            DecodeYencLine(corpus.m_strText.data() + offset, length, &out, &crc, kLineLength, false,
                           true);
        benchmark::DoNotOptimize(crc.FileCrc());
    }
    out.Close();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus.m_strText.size()));
}
BENCHMARK(BM_YencDecodeLineToFile);

// The CRC of the whole corpus with the named kernel.
void Crc(benchmark::State& state, const char* kernel) {
    const auto& corpus = Corpus();
    if (!ForceCrc32Kernel(kernel)) {
        state.SkipWithError("kernel not built in");
        return;
    }
    uint32_t crc = 0;
    for (auto _ : state) {
        crc = Crc32Update(0, corpus.m_strText.data(), corpus.m_strText.size());
        benchmark::DoNotOptimize(crc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus.m_strText.size()));
    ForceCrc32Kernel("auto");
}

void BM_Crc32_Isal(benchmark::State& s) {
    Crc(s, "isal");
}
void BM_Crc32_Zlib(benchmark::State& s) {
    Crc(s, "zlib");
}
void BM_Crc32_ByteTable(benchmark::State& s) {
    Crc(s, "table");
}
BENCHMARK(BM_Crc32_Isal);
BENCHMARK(BM_Crc32_Zlib);
BENCHMARK(BM_Crc32_ByteTable);

}  // namespace
