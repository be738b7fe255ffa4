// The settings file at start-up and exit: parse, read every key, write every
// key back, make the text. Sized like the program's own file (about 150 keys)
// and twice that.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/ProfileStore.h"

namespace {

struct Key {
    std::string section;
    std::string key;
};

std::vector<Key> MakeKeys(int count) {
    std::vector<Key> keys;
    const char* sections[] = {"Window", "Preferences", "Recent Dir List", "DetectTypes",
                              "SubjectRename"};
    // Keys are spread round-robin over the five sections, so 150 keys give 30 per section, with
    // names Key0 to Key149 that are unique across the whole set.
    for (int i = 0; i < count; ++i) keys.push_back({sections[i % 5], "Key" + std::to_string(i)});
    return keys;
}

std::string MakeText(const std::vector<Key>& keys) {
    CProfileStore store;
    // Every key is written with the value 1, so the text that is loaded later holds each key the
    // benchmarks read or overwrite.
    for (const Key& k : keys) store.WriteProfileInt(k.section, k.key, 1);
    return store.GetText();
}

void BM_LoadAndReadEveryKey(benchmark::State& state) {
    auto keys = MakeKeys(static_cast<int>(state.range(0)));
    std::string text = MakeText(keys);
    for (auto _ : state) {
        // A fresh store each iteration, so every pass parses the full text from scratch instead of
        // reusing the previous pass's state.
        CProfileStore store;
        store.LoadText(text);
        int sum = 0;
        // The sum is kept and passed to DoNotOptimize so the reads cannot be removed as unused.
        for (const Key& k : keys) sum += store.GetProfileInt(k.section, k.key, 0);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// The argument is the key count, read back through state.range(0).
BENCHMARK(BM_LoadAndReadEveryKey)->Arg(150)->Arg(300);

void BM_WriteEveryKeyAndMakeText(benchmark::State& state) {
    auto keys = MakeKeys(static_cast<int>(state.range(0)));
    std::string text = MakeText(keys);
    for (auto _ : state) {
        CProfileStore store;
        store.LoadText(text);
        // Each key is already present in the loaded text, so these writes replace existing values
        // with 0 instead of adding new entries.
        for (const Key& k : keys) store.WriteProfileInt(k.section, k.key, 0);
        // The text is made after every write, so its cost is timed along with the writes.
        benchmark::DoNotOptimize(store.GetText());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WriteEveryKeyAndMakeText)->Arg(150)->Arg(300);

}  // namespace
