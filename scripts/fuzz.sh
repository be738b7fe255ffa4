#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehavior-
# Sanitizer) in build-fuzz/ and runs each for SECONDS (default 60), one
# after the other, then prints the executions of every target and any crash.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#
# The seed corpora come from the project's fixtures (tests/fixtures,
# tests/data, the must-not-crash files) and the small hand-made seeds in
# fuzz/seeds/<target>; what a run adds stays in build-fuzz/corpus/<target>
# for the next run. A crashing input lands in build-fuzz/artifacts/: once
# fixed, it belongs in tests/data/must-not-crash/ (inputs of the scan
# target as they are; other targets' inputs as the scan input that shows
# the same fault).
set -euo pipefail
cd "$(dirname "$0")/.."
QDX_FUZZ=1 scripts/deps.sh

seconds=${1:-60}
shift || true
build=build-fuzz
jobs=${FUZZ_BUILD_JOBS:-1}

CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQDX_BUILD_FUZZERS=ON -DQDX_BUILD_TESTS=OFF -DQDX_BUILD_BENCH=OFF -DQDX_BUILD_GUI=OFF >/dev/null
cmake --build "$build" -j "$jobs"

all_targets=(line_reader recognisers headers subject uu xx base64 bnews yenc qp utf7 binhex
             scan_extract command_line dde)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all_targets[@]}")

# Seeds: files of the fixture folders that suit each target.
seed_files() {
    case "$1" in
        line_reader | scan_extract)
            find tests/fixtures tests/data -type f ! -name '*.expected' ! -name '*.py' \
                ! -name '*.sh' ! -name '*.js' -size -64k ;;
        recognisers) find tests/fixtures/recognisers -type f -name '*.txt' -o -name '*.hqx' ;;
        headers) find tests/fixtures/headers -type f -name '*.txt' ;;
        uu) find tests/data/decode/uu tests/fixtures/scan -type f \( -name '*.uu' -o -name '*.txt' \) ;;
        xx) find tests/data/decode/xx -type f -name '*.xx' ;;
        base64) find tests/data/decode/base64 -type f -name '*.b64' ;;
        bnews) find tests/data/decode/bnews -type f -name '*.bnews' ;;
        yenc) find tests/fixtures/yenc tests/fixtures/filetypes -type f -name '*.yenc' -o -name '*.txt' ;;
        binhex) find tests/fixtures/binhex -type f -name '*.hqx' ;;
        qp | utf7) find tests/fixtures/text -type f \( -name '*.eml' -o -name '*.body' \) ;;
        *) ;;
    esac
}

mkdir -p "$build/artifacts"
summary=()
crashed=0
for target in "${targets[@]}"; do
    program="$build/fuzz/${target}_fuzzer"
    [ -x "$program" ] || { echo "fuzz: no target $target" >&2; exit 2; }
    corpus="$build/corpus/$target"
    mkdir -p "$corpus"
    while IFS= read -r f; do
        [ -n "$f" ] && cp -f "$f" "$corpus/seed-$(basename "$f")"
    done < <(seed_files "$target")
    [ -d "fuzz/seeds/$target" ] && cp -f fuzz/seeds/"$target"/* "$corpus/" 2>/dev/null || true
    if [ "$target" = scan_extract ] && [ -d tests/data/must-not-crash ]; then
        for f in tests/data/must-not-crash/*; do
            [ -f "$f" ] && cp -f "$f" "$corpus/must-not-crash-$(basename "$f")"
        done
    fi
    max_len=8192
    case "$target" in line_reader | scan_extract) max_len=65536 ;; esac

    log="$build/artifacts/$target.log"
    echo "== $target: ${seconds}s"
    set +e
    "$program" "$corpus" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 \
        -max_len="$max_len" -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$target-" >"$log" 2>&1
    status=$?
    set -e
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1 || true)
    elapsed=$(grep -o 'Done [0-9]* runs in [0-9]* second' "$log" | grep -o 'in [0-9]*' | grep -o '[0-9]*' || true)
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || true)
    if [ $status -ne 0 ]; then
        crashed=1
        what=$(grep -m1 -E '^==[0-9]+==ERROR|^SUMMARY|runtime error|ERROR: libFuzzer' "$log" || true)
        artifact=$(grep -o "$build/artifacts/$target-[a-z-]*[0-9a-f]*" "$log" | tail -1 || true)
        summary+=("$(printf '%-13s %10s runs  CRASH %s\n%15s%s' "$target" "${runs:-?}" "$artifact" '' "$what")")
        grep -E -A30 '^==[0-9]+==ERROR|runtime error|deadly signal|ERROR: libFuzzer' "$log" | head -40 || true
    else
        summary+=("$(printf '%-13s %10s runs in %ss  cov %s  no crash' "$target" "${runs:-?}" \
            "${elapsed:-$seconds}" "${cov:-?}")")
    fi
done

echo
echo "== fuzz summary (${seconds}s per target)"
printf '%s\n' "${summary[@]}"
exit $crashed
