#!/usr/bin/env bash
# Round trip through the whole program with real encoders:
#   scripts/roundtrip.sh [N [SEED [WORK_FOLDER]]]
# makes N files (default 300) of 0 to 5,000 bytes from SEED (default 1),
# encodes each with every encoder of tests/roundtrip/roundtrip.py, in LF,
# CR LF and mbox form, extracts them with `qdx32win --extract` and compares
# every output with its original. The program is QDX_PROGRAM when set, else
# the Release build in build-rel/ (built with -j1: the machine is shared).
# QDX_ENCODERS (comma-separated) limits the encoders. The work folder
# (default build-rel/roundtrip) keeps the inputs, outputs, logs and
# the report (WORK_FOLDER.report.tsv) for a look at what failed. Exit status: the driver's (0 all
# exact, 1 some not, 2 could not run).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
count=${1:-300}
seed=${2:-1}
work=${3:-$root/build-rel/roundtrip}

"$root/scripts/deps.sh"
program=${QDX_PROGRAM:-}
if [ -z "$program" ]; then
  if [ ! -f "$root/build-rel/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$root/build-rel" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQDX_BUILD_GUI=OFF >/dev/null
  fi
  nice -n 10 cmake --build "$root/build-rel" --target qdx32win -j1 >/dev/null
  program=$root/build-rel/qdx32win
fi

args=(--program "$program" --count "$count" --seed "$seed" --work "$work"
      --report "$work.report.tsv")
[ -n "${QDX_ENCODERS:-}" ] && args+=(--encoders "$QDX_ENCODERS")
exec python3 "$root/tests/roundtrip/roundtrip.py" "${args[@]}"
