// Cost of the catalogue's upkeep as it grows: the final pass over a freshly
// filed catalogue (every node to be evaluated), and the removal of one input
// file out of ten from a settled catalogue. Both should grow about linearly
// with the number of parts.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/Encoding.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/FInfo.h"
#include "core/catalogue/SortInfo.h"

namespace {

constexpr int kPartsPerPosting = 20;
constexpr int kInputs = 10;

std::string InputName(int input) {
    return "/news/group" + std::to_string(input) + ".mbox";
}

// Postings of kPartsPerPosting UU parts, spread over kInputs input files.
std::unique_ptr<MyCObArray> FilledCatalogue(int parts) {
    auto catalogue = std::make_unique<MyCObArray>();
    int line = 1;
    for (int i = 0; i < parts; ++i) {
        const int posting = i / kPartsPerPosting;
        const int number = i % kPartsPerPosting + 1;
        auto* part = new CFInfo;
        part->m_nEncoding = ENC_UU;
        part->SetInputFile(InputName(posting % kInputs));
        part->m_strSubject = "posting " + std::to_string(posting);
        part->m_strFullSubject = part->m_strSubject;
        if (number == 1) part->m_strFileName = "file" + std::to_string(posting) + ".rar";
        part->m_nPart = number;
        part->m_nTotal = kPartsPerPosting;
        part->m_nStarts = number == 1;
        part->m_nEnds = number == kPartsPerPosting;
        part->m_nDataType = number == 1 ? 39 : 0;
        part->m_nStartLine = line;
        part->m_nEndLine = line + 1300;
        part->m_llStartPos = int64_t{line} * 62;
        part->m_llEndPos = int64_t{line + 1300} * 62;
        line += 1310;
        catalogue->AddPart(part);
    }
    return catalogue;
}

void BM_FinalPass(benchmark::State& state) {
    const int parts = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto catalogue = FilledCatalogue(parts);
        state.ResumeTiming();
        catalogue->FinalPass();
        benchmark::DoNotOptimize(catalogue->GetAt(0)->m_nStatus);
        state.PauseTiming();
        catalogue.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * parts);
}
BENCHMARK(BM_FinalPass)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_RemoveInputFile(benchmark::State& state) {
    const int parts = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto catalogue = FilledCatalogue(parts);
        // As in the program: every scan is followed by a final pass.
        catalogue->FinalPass();
        state.ResumeTiming();
        catalogue->RemoveInputFile(InputName(3));
        benchmark::DoNotOptimize(catalogue->GetSize());
        state.PauseTiming();
        catalogue.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * parts);
}
BENCHMARK(BM_RemoveInputFile)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
