// Throughput of the six-bit line decoders on long runs of valid lines, in MB/s
// of encoded input (line feeds included), beside memcpy of a buffer of the
// same size, with each kernel set the processor runs (the fastest is used
// unless forced). Every decoder writes into a CBufFile on /dev/null, as the
// extraction driver writes its output. The argument is the decoded size in
// MiB: 4 keeps the run in the processor's caches, 64 does not. The x_memcpy
// counter is the decoder's rate divided by memcpy's on the same size. Rates
// are taken over the thread's processor time, since the machine may be
// shared.
//
// Build and run (Release):
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release
//         -DQDX_BUILD_GUI=OFF -DQDX_BUILD_BENCH=ON
//   cmake --build build-bench -j1 --target bench_sixbit
//   ./build-bench/bench/bench_sixbit --benchmark_repetitions=5
//         --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>
#include <time.h>

#include <climits>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/decode/BNewsDecoder.h"
#include "core/decode/Base64Decoder.h"
#include "core/decode/SixBitKernels.h"
#include "core/decode/SixBitTables.h"
#include "core/decode/UUDecoder.h"
#include "core/decode/XXDecoder.h"
#include "core/io/BufFile.h"

namespace {

// The encoded lines of one run, each zero-terminated in one block as the
// driver's line buffer would hold them; size counts the bytes a file would
// hold (each line and its line feed).
struct EncodedRun {
    std::vector<char> block;
    std::vector<size_t> starts;
    size_t size = 0;

    void Add(const std::string& line, bool keepLineFeed) {
        starts.push_back(block.size());
        block.insert(block.end(), line.begin(), line.end());
        if (keepLineFeed) block.push_back('\n');
        block.push_back('\0');
        size += line.size() + 1;
    }
};

std::string Bytes(size_t count) {
    std::mt19937 random(12345);
    std::string bytes(count, '\0');
    for (char& b : bytes) b = static_cast<char>(random());
    return bytes;
}

uint32_t Group(const char* bytes) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(bytes[0])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(bytes[1])) << 8) |
           static_cast<uint8_t>(bytes[2]);
}

void AppendGroups(std::string& line, const char* bytes, int count, const char* alphabet) {
    for (int i = 0; i < count; i += 3)
        for (int shift = 18; shift >= 0; shift -= 6)
            line += alphabet[(Group(bytes + i) >> shift) & 63];
}

enum class Kind { UU, XX, Base64, BNews };

EncodedRun MakeRun(Kind kind, size_t decodedBytes) {
    EncodedRun run;
    const std::string bytes = Bytes(decodedBytes);
    const char* data = bytes.data();
    switch (kind) {
        case Kind::UU:
        case Kind::XX: {
            const char* alphabet = kind == Kind::UU ? kUUAlphabet : kXXAlphabet;
            for (size_t i = 0; i + 45 <= decodedBytes; i += 45) {
                std::string line(1, alphabet[45]);  // "M" or "h" and 60 characters
                AppendGroups(line, data + i, 45, alphabet);
                run.Add(line, true);
            }
            break;
        }
        case Kind::Base64:
            for (size_t i = 0; i + 57 <= decodedBytes; i += 57) {
                std::string line;  // 76 characters
                AppendGroups(line, data + i, 57, kBase64Alphabet);
                run.Add(line, false);  // the Base64 path removes the line feed first
            }
            break;
        case Kind::BNews:
            for (size_t i = 0; i + 240 <= decodedBytes; i += 240) {
                std::string line;  // six groups of 41 base-224 digits
                for (int g = 0; g < 6; ++g) {
                    uint8_t number[40];
                    std::memcpy(number, data + i + 40 * g, 40);
                    for (int digit = 0; digit < 41; ++digit) {
                        unsigned remainder = 0;
                        for (int j = 39; j >= 0; --j) {
                            const unsigned value = (remainder << 8) | number[j];
                            number[j] = static_cast<uint8_t>(value / 224);
                            remainder = value % 224;
                        }
                        line += static_cast<char>(remainder + 32);
                    }
                }
                run.Add(line, true);
            }
            break;
    }
    return run;
}

const EncodedRun& Run(Kind kind, int mebibytes) {
    static std::map<std::pair<Kind, int>, EncodedRun> runs;
    auto it = runs.find({kind, mebibytes});
    if (it == runs.end())
        it = runs.emplace(std::make_pair(kind, mebibytes),
                          MakeRun(kind, static_cast<size_t>(mebibytes) << 20))
                 .first;
    return it->second;
}

// The thread's processor time: the machine may be shared, and a rate over
// wall time would measure the neighbours too.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// memcpy's rate from one buffer of the given size to another, measured over
// half a second.
double MeasureMemcpy(size_t size) {
    std::vector<char> from(size, 'x'), to(size, 'y');
    int rounds = 0;
    const double start = CpuSeconds();
    double now = start;
    do {
        std::memcpy(to.data(), from.data(), size);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
        ++rounds;
        now = CpuSeconds();
    } while (now - start < 0.5);
    return static_cast<double>(size) * rounds / (now - start) / 1e6;
}

void ReportRate(benchmark::State& state, size_t runSize, double seconds, bool withRatio) {
    const double bytes = static_cast<double>(runSize) * static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    const double mbps = bytes / seconds / 1e6;
    state.counters["MB/s"] = mbps;
    if (withRatio) state.counters["x_memcpy"] = mbps / MeasureMemcpy(runSize);
}

// Decodes the run once per iteration with the named kernel set.
template <typename DecodeLines>
void RunDecoder(benchmark::State& state, Kind kind, std::string_view kernels,
                DecodeLines decodeLines) {
    const EncodedRun& run = Run(kind, static_cast<int>(state.range(0)));
    CBufFile out;
    if (!ForceSixBitKernels(kernels) ||
        !out.Open("/dev/null", CFile::modeCreate | CFile::modeWrite | CFile::typeBinary)) {
        state.SkipWithError("cannot set up");
        return;
    }
    std::vector<char> block = run.block;  // writable, as the driver's buffer
    int bad = 0;
    const double start = CpuSeconds();
    for (auto _ : state) bad |= decodeLines(block.data(), run.starts, out);
    const double seconds = CpuSeconds() - start;
    out.Close();
    ForceSixBitKernels("auto");
    if (bad != 0) state.SkipWithError("a valid line was reported as faulty");
    ReportRate(state, run.size, seconds, true);
}

void BM_Memcpy(benchmark::State& state) {
    const EncodedRun& run = Run(Kind::UU, static_cast<int>(state.range(0)));
    std::vector<char> to(run.block.size());
    const double start = CpuSeconds();
    for (auto _ : state) {
        std::memcpy(to.data(), run.block.data(), run.block.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    ReportRate(state, run.block.size(), CpuSeconds() - start, false);
}

int DecodeUULines(char* block, const std::vector<size_t>& starts, CBufFile& out) {
    int bad = 0;
    for (size_t start : starts) bad |= DecodeUULine(block + start, &out, 62, false);
    return bad;
}

int DecodeXXLines(char* block, const std::vector<size_t>& starts, CBufFile& out) {
    int bad = 0;
    for (size_t start : starts) bad |= DecodeXXLine(block + start, &out, false);
    return bad;
}

int DecodeBase64Lines(char* block, const std::vector<size_t>& starts, CBufFile& out) {
    int bad = 0;
    for (size_t start : starts) bad |= DecodeBase64Line(&out, block + start, "boundary", false);
    return bad;
}

int DecodeBNewsLines(char* block, const std::vector<size_t>& starts, CBufFile& out) {
    BNewsState bnews;
    ResetBNewsState(bnews);
    bnews.m_nExpected = INT32_MAX;
    int bad = 0;
    for (size_t start : starts) bad |= DecodeBNewsLine(block + start, &out, bnews, false);
    return bad;
}

// memcpy first, then every decoder with every kernel set this processor runs
// (BNews has no kernel), named Decoder/kernels/MiB.
const bool g_bRegistered = [] {
    benchmark::RegisterBenchmark("Memcpy", BM_Memcpy)
        ->Arg(4)
        ->Arg(64)
        ->Unit(benchmark::kMillisecond);
    struct Entry {
        const char* name;
        Kind kind;
        int (*decode)(char*, const std::vector<size_t>&, CBufFile&);
    };
    const Entry entries[] = {{"DecodeUULine", Kind::UU, DecodeUULines},
                             {"DecodeXXLine", Kind::XX, DecodeXXLines},
                             {"DecodeBase64Line", Kind::Base64, DecodeBase64Lines}};
    for (const Entry& entry : entries) {
        for (std::string_view kernels : AvailableSixBitKernels()) {
            const std::string name = std::string(entry.name) + "/" + std::string(kernels);
            benchmark::RegisterBenchmark(name.c_str(),
                                         [entry, kernels](benchmark::State& state) {
                                             RunDecoder(state, entry.kind, kernels, entry.decode);
                                         })
                ->Arg(4)
                ->Arg(64)
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RegisterBenchmark(
        "DecodeBNewsLine",
        [](benchmark::State& state) { RunDecoder(state, Kind::BNews, "auto", DecodeBNewsLines); })
        ->Arg(4)
        ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
