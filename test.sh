#!/usr/bin/env bash
# Installs what is missing, builds, runs every test; then builds a second tree
# with AddressSanitizer and UndefinedBehaviorSanitizer and runs them again.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")

# The sanitizer tree skips the benchmarks; the window is covered by the first run.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQDX_SANITIZE=ON \
      -DQDX_BUILD_BENCH=OFF -DQDX_BUILD_GUI=OFF >/dev/null
cmake --build build-asan -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure -j "$jobs")
