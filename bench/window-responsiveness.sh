#!/usr/bin/env bash
# The window while it scans a 1 GB mbox: how often the message pump runs,
# how often the progress pane moves, and how fast Esc stops the scan.
#
#   bench/window-responsiveness.sh [MEGABYTES] [WORK_FOLDER]
#
# The mbox is the generated benchmark corpus of 200 MB (bench/corpus.py,
# real encoders) repeated until it holds MEGABYTES (default 1000). The
# program runs twice on a warm page cache: once to the end, once with Esc
# pressed after two seconds. Needs the build in build/ with the window.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
megabytes=${1:-1000}
work=${2:-${TMPDIR:-/tmp}/qdx-compare}
mkdir -p "$work"
work=$(cd "$work" && pwd)

. "$root/bench/corpus-setup.sh"
ensure_corpus 200
big=$work/window-${megabytes}MB.mbox
if [ ! -f "$big" ]; then
  : >"$big"
  while [ "$(stat -c %s "$big")" -lt $((megabytes * 1000000)) ]; do cat "$mbox" >>"$big"; done
fi
cmake --build build --target window_responsiveness -j1 >/dev/null
cat "$big" >/dev/null
echo "== to the end"
build/bench/window_responsiveness "$big"
echo "== Esc after 2000 ms"
build/bench/window_responsiveness "$big" 2000
