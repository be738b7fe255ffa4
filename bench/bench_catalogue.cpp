// Filing cost per part as the catalogue grows: synthetic postings (many
// subjects, many parts each, arriving interleaved as in a newsgroup dump)
// filed into an empty catalogue. The time per part should stay nearly flat
// from 1,000 to 100,000 parts, for postings of 50 parts as for many small
// postings of 5 parts each (many nodes, many output names).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/Encoding.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/FInfo.h"

namespace {

constexpr int kInputs = 10;

// Parts in arrival order: postings interleaved part by part, with some
// local disorder (articles of a posting rarely arrive strictly in order).
std::vector<std::pair<int, int>> ArrivalOrder(int parts, int partsPerPosting) {
    const int postings = std::max(1, parts / partsPerPosting);
    std::vector<std::pair<int, int>> order;
    order.reserve(static_cast<size_t>(parts));
    for (int k = 1; k <= partsPerPosting && static_cast<int>(order.size()) < parts; ++k)
        for (int s = 0; s < postings && static_cast<int>(order.size()) < parts; ++s)
            order.emplace_back(s, k);
    std::mt19937 random(42);
    for (size_t i = 0; i + 1 < order.size(); i += 16) {
        const auto end = order.begin() + static_cast<long>(std::min(order.size(), i + 16));
        std::shuffle(order.begin() + static_cast<long>(i), end, random);
    }
    return order;
}

// What the scanner knows of a part when it files it.
struct PartPlan {
    int posting;
    int part;
    int total;
    int input;
    int line;
};

std::vector<PartPlan> MakePlans(int parts, int partsPerPosting) {
    std::vector<PartPlan> plans;
    plans.reserve(static_cast<size_t>(parts));
    std::vector<int> nextLine(kInputs, 1);
    for (auto [posting, part] : ArrivalOrder(parts, partsPerPosting)) {
        const int input = (posting * 7 + part) % kInputs;
        int& line = nextLine[static_cast<size_t>(input)];
        plans.push_back({posting, part, partsPerPosting, input, line});
        line += 1310;
    }
    return plans;
}

// A part record as the scanner makes it. yEnc postings carry the file name
// on every part; UU postings only on the first (its begin line).
CFInfo* MakeRecord(const PartPlan& plan, int encoding) {
    const int posting = plan.posting;
    const int part = plan.part;
    {
        auto* r = new CFInfo;
        const std::string file = "holiday" + std::to_string(posting) + ".rar";
        r->m_strSubject = encoding == ENC_YENC ? file : "Holiday photos " + std::to_string(posting);
        r->m_strFullSubject = "Holiday photos " + std::to_string(posting) + " - " + file;
        r->m_nEncoding = encoding;
        r->m_nPart = part;
        r->m_nTotal = plan.total;
        if (encoding == ENC_YENC) {
            r->m_strFileName = file;
            r->m_nStarts = 2;
            r->m_nEnds = 1;
            r->EditDeclared().llFileSize = 50 * 100000;
        } else {
            if (part == 1) {
                r->m_strFileName = file;
                r->m_nStarts = 1;
                r->m_nDataType = 39;
            }
            if (part == plan.total) r->m_nEnds = 1;
        }
        r->SetInputFile("/news/group" + std::to_string(plan.input) + ".mbox");
        r->m_nStartLine = plan.line;
        r->m_nEndLine = plan.line + 1300;
        r->m_llStartPos = int64_t{plan.line} * 130;
        r->m_llEndPos = int64_t{plan.line + 1300} * 130;
        return r;
    }
}

void FileParts(benchmark::State& state, int encoding, int partsPerPosting) {
    const int parts = static_cast<int>(state.range(0));
    const std::vector<PartPlan> plans = MakePlans(parts, partsPerPosting);
    constexpr size_t kBatch = 1000;
    std::vector<CFInfo*> batch;
    for (auto _ : state) {
        state.PauseTiming();
        auto catalogue = std::make_unique<MyCObArray>();
        // Records are made (untimed) a batch at a time just before filing,
        // as the scanner makes each one just before it files it.
        for (size_t from = 0; from < plans.size(); from += kBatch) {
            batch.clear();
            for (size_t i = from; i < plans.size() && i < from + kBatch; ++i)
                batch.push_back(MakeRecord(plans[i], encoding));
            state.ResumeTiming();
            for (CFInfo* record : batch) catalogue->AddPart(record);
            state.PauseTiming();
        }
        benchmark::DoNotOptimize(catalogue->GetSize());
        catalogue.reset();
        state.ResumeTiming();
    }
    state.counters["per_part"] = benchmark::Counter(
        parts, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_FileYencParts(benchmark::State& state) {
    FileParts(state, ENC_YENC, 50);
}
void BM_FileUUParts(benchmark::State& state) {
    FileParts(state, ENC_UU, 50);
}
void BM_FileFivePartUUPostings(benchmark::State& state) {
    FileParts(state, ENC_UU, 5);
}

BENCHMARK(BM_FileYencParts)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileUUParts)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileFivePartUUPostings)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
