// Quoted-printable and UTF-7 line decoding, and X-Face decompression.
//
//   build-rel/bench/TextFaceBench
//
// The text lines are generated once: 76-character quoted-printable lines as
// encoders write them (Latin-1 escapes, "=3D", soft line breaks) and UTF-7
// lines with short runs. Output goes to /dev/null through the buffered
// writer, so the figures are the decoders' own.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "core/decode/FaceImage.h"
#include "core/decode/QuotedPrintable.h"
#include "core/io/BufFile.h"

namespace {

std::vector<std::string> MakeLines(bool utf7) {
    std::mt19937 rng(76);
    std::vector<std::string> lines;
    const char* words[] = {"caf=E9", "tr=E8s", "a=3Db", "texte", "de", "la", "ligne"};
    const char* utf7Words[] = {"caf+AOk-", "tr+AOg-s", "a+-b", "texte", "de", "+IKw-", "ligne"};
    for (int i = 0; i < 20000; ++i) {
        std::string line;
        while (line.size() < 70) {
            line += utf7 ? utf7Words[rng() % 7] : words[rng() % 7];
            line += ' ';
        }
        line += (!utf7 && rng() % 3 == 0) ? "=\n" : "\n";
        lines.push_back(line);
    }
    return lines;
}

size_t TotalSize(const std::vector<std::string>& lines) {
    size_t n = 0;
    for (const auto& l : lines) n += l.size();
    return n;
}

void BM_DecodeQPLine(benchmark::State& state) {
    const auto lines = MakeLines(false);
    CBufFile out;
    out.Open("/dev/null", CFile::modeWrite);
    for (auto _ : state)
        for (const auto& l : lines)
            benchmark::DoNotOptimize(
                DecodeQPLine(l.data(), static_cast<int>(l.size()), &out, state.range(0) != 0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TotalSize(lines)));
}
BENCHMARK(BM_DecodeQPLine)->Arg(0)->Arg(1);

void BM_DecodeUtf7Line(benchmark::State& state) {
    const auto lines = MakeLines(true);
    CBufFile out;
    out.Open("/dev/null", CFile::modeWrite);
    for (auto _ : state)
        for (const auto& l : lines)
            benchmark::DoNotOptimize(DecodeUtf7Line(l.data(), static_cast<int>(l.size()), &out));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TotalSize(lines)));
}
BENCHMARK(BM_DecodeUtf7Line);

// A face made by the compface tool (tests/fixtures/faces/xface-header.txt).
void BM_DecompressXFace(benchmark::State& state) {
    const std::string value =
        "uNVTrbf<SdJOmt&690G@KoSsHC.Mh~7K%T#|%wPNhyM!E?;v[>A[oO?r=K.6sbQ2}m{j9#Y"
        "-lu;mu$.e%OFPNm)HDz~%9$Q$P.]S6\\`g#RG;MC&IkCQTU-Sz/v~e#.)Y,y07|u,=(z\\q)u<_6p8l+"
        "4c5D5t'/ds\"ALkgc@*3wuiawh$%LbGXz=UD45hHb]=hDKm,z,}*p{DNU['R=~%fFET|U%7_MZHNKsV"
        "=hzk0[";
    CFacePixels face;
    for (auto _ : state) {
        benchmark::DoNotOptimize(DecompressXFace(value, face));
        benchmark::DoNotOptimize(MakeFaceBitmap(face));
    }
}
BENCHMARK(BM_DecompressXFace);

}  // namespace
