// The data-line classifier on the lines a scanner meets most: full UU lines,
// 76-character Base64 lines and ordinary text.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/scan/LineRecognisers.h"

namespace {

// Each sample line keeps its trailing line feed, and that byte is counted in the length passed to
// the classifier and in the byte total.
std::vector<std::string> SampleLines() {
    return {
        "M3ARlqh+tHVra5awbHl8TcHls/RD/Ga9gHQSstB0CK0Z4czry31+utwhZ0e45X\n",
        "MW`1EJA^M'5K:Y:P;'E\\3<'EL_1#_&:]@'02LM!T\"*T9X<SKRWU^NMPA9T>XY\n",
        "TWFuIGlzIGRpc3Rpbmd1aXNoZWQsIG5vdCBvbmx5IGJ5IGhpcyByZWFzb24sIGJ1dCBieSB0aGlz\n",
        "hfV-v8jwEqnyw6wBhDKXTiKI77wnZ5MzXPAqDELiSqr7VSXqPgEIbl+5XdjIi\n",
        "G@YVPV\"XHAa0`H@cp%2mCVf!G\"+bd(3)V4RKc1[,IAkkh#&R4lMN3bdL9YFb*+4(\n",
        "This is an ordinary line of text in the body of a message, nothing more.\n",
    };
}

void BM_ClassifyDataLine(benchmark::State& state) {
    // The lines are built once, before the timed loop, so only the classifier calls are measured.
    const auto lines = SampleLines();
    int64_t bytes = 0;
    for (auto _ : state) {
        for (const auto& line : lines) {
            benchmark::DoNotOptimize(ClassifyDataLine(line.data(), static_cast<int>(line.size())));
            // Summed inside the loop, bytes ends as iterations times the total length of the six
            // lines, so the reported rate covers every line classified.
            bytes += static_cast<int64_t>(line.size());
        }
    }
    state.SetBytesProcessed(bytes);
    // One item per line classified, for example 1000 iterations give 6000 items.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}
BENCHMARK(BM_ClassifyDataLine);

void BM_IndentPrefixLength(benchmark::State& state) {
    // The line begins with two quote markers, each followed by a blank, as a reply quoted twice.
    const std::string line = "> > quoted text of a reply, as most mail readers write it\n";
    for (auto _ : state)
        benchmark::DoNotOptimize(IndentPrefixLength(line.data(), static_cast<int>(line.size())));
}
BENCHMARK(BM_IndentPrefixLength);

}  // namespace
