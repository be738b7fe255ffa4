#!/usr/bin/env bash
# Installs what is missing, builds a Release tree in build/, and starts the
# program. Without arguments and without a display it decodes samples/ into
# ./out in batch mode and prints the log.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQDX_BUILD_TESTS=OFF >/dev/null
cmake --build build --target qdx32win qdx32win-window
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  mkdir -p out
  exec build/qdx32win --outdir="$PWD/out" --extract samples/*.eml samples/*.txt
fi
exec build/qdx32win "$@"
