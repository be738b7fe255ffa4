// Header-line test, subject analysis and encoded-word decoding on typical
// lines. The header test runs on every line of an input while a record is
// in data, so its cost on data lines is what matters most.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/scan/EncodedWords.h"
#include "core/scan/HeaderLine.h"
#include "core/scan/Subject.h"

namespace {

// Four body lines with no header name, built once in a function-local static so their construction
// stays out of the timed loops.
const std::vector<std::string>& DataLines() {
    static const std::vector<std::string> lines = {
        "M4V5S9&(\"2\"@\\VTT%N9&UE1$P2T$B(V%R;W5N9\"!T:&4@=V]R;&0@:6X@.#`@9&%Y<PH`\n",
        "TWFuIGhlcnVtIG5vbiBwb3N0ZWEgZXN0IHF1aWEgc3VudCBwb3N0ZWEgc2VkIG51bGxhIHZlbmlh\n",
        "This is a line of ordinary text in the body of a message.\n",
        "> quoted reply text that goes on for a while\n",
    };
    return lines;
}

const std::vector<std::string>& HeaderLines() {
    static const std::vector<std::string> lines = {
        "Subject: holiday pictures (1/3)\n",
        "From: Someone <someone@example.org>\n",
        "X-Newsreader: tester 1.0\n",
        "Content-Type: text/plain; charset=us-ascii\n",
        "Xref: news.example.org alt.binaries.test:12345\n",
    };
    return lines;
}

// The byte count grows inside the timed loop, so SetBytesProcessed gets the total over every
// iteration. For example, 1,000 iterations over these four lines give 1,000 times their summed
// lengths.
void BM_IsHeaderLineOnData(benchmark::State& state) {
    const auto& lines = DataLines();
    size_t bytes = 0;
    for (auto _ : state) {
        for (const std::string& line : lines) {
            benchmark::DoNotOptimize(
                IsHeaderLine(line.data(), static_cast<int>(line.size()), true));
            bytes += line.size();
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    // Each iteration tests every line once, so items equal iterations times four.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}
BENCHMARK(BM_IsHeaderLineOnData);

// This benchmark reports items only, so the header case can be compared per line with the data
// case.
void BM_IsHeaderLineOnHeaders(benchmark::State& state) {
    const auto& lines = HeaderLines();
    for (auto _ : state)
        for (const std::string& line : lines)
            benchmark::DoNotOptimize(
                IsHeaderLine(line.data(), static_cast<int>(line.size()), true));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}
BENCHMARK(BM_IsHeaderLineOnHeaders);

// CSubjectInfo is declared inside the inner loop, so every analysis starts from a
// default-constructed object, and that construction is timed with it.
void BM_AnalyseSubject(benchmark::State& state) {
    const std::vector<std::string> subjects = {
        " [01/10] - \"archive.part01.rar\" yEnc (1/50)\n",
        " Holiday pictures - part 2 of 5\n",
        " photo.jpg (2/3)\n",
        " Re: nothing to see here\n",
    };
    for (auto _ : state) {
        for (const std::string& subject : subjects) {
            CSubjectInfo info;
            benchmark::DoNotOptimize(AnalyseSubject(subject, info));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(subjects.size()));
}
BENCHMARK(BM_AnalyseSubject);

void BM_DecodeEncodedWords(benchmark::State& state) {
    const std::string text =
        "Subject: =?utf-8?B?bmHDr3ZlIHLDqXN1bcOpLnBkZg==?= =?iso-8859-1?q?Gr=FC=DFe_aus_K=F6ln?=\n";
    // The output has room for the whole input line and a terminating zero, because decoding is not
    // expected to lengthen the text.
    std::vector<char> out(text.size() + 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            DecodeEncodedWords(text.data(), out.data(), static_cast<int>(text.size())));
    // The throughput counts input bytes, the full line length per iteration, not the decoded
    // length.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_DecodeEncodedWords);

}  // namespace
