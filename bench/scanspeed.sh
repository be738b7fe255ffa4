#!/usr/bin/env bash
# The scan against read(): how close the listing of a large mbox (the scan
# alone, nothing decoded or written) comes to reading the same file.
#
#   bench/scanspeed.sh [MEGABYTES] [WORK_FOLDER]
#
# MEGABYTES and WORK_FOLDER as for bench/compare.sh (the same corpus, made
# once by bench/corpus-setup.sh). The file is read once first so that both
# sides find it in the page cache; then, alternately, five times each:
#   cat corpus.mbox >/dev/null              (read() of the whole file)
#   qdx32win --list=json corpus.mbox >/dev/null
#   qdx32win --list=json one-line-file     (the program's start and end)
# Printed: every run's elapsed time, each side's median, and the scan's time
# as a multiple of the read time (the goal is 2.5 or less: the scan at 0.4
# times the speed of read()), as measured and without the start and end.
#
# The program is QDX_PROGRAM when set, else the Release build in build-rel/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

megabytes=${1:-200}
work=${2:-${TMPDIR:-/tmp}/qdx-compare}
runs=5
mkdir -p "$work"
work=$(cd "$work" && pwd)

. "$root/bench/corpus-setup.sh"
need cat

ensure_program
ensure_corpus "$megabytes"
bytes=$(stat -c %s "$mbox")
echo "corpus: $mbox, $bytes bytes; program: $program"

# Elapsed seconds of one run of the command, to the microsecond.
elapsed() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(((end - start) / 1000)) | awk '{printf "%.6f\n", $1 / 1e6}'
}

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

tiny=$(mktemp)
trap 'rm -f "$tiny"' EXIT
echo "one line" >"$tiny"

cat "$mbox" >/dev/null
reads=() scans=() starts=()
for ((i = 1; i <= runs; i++)); do
  r=$(elapsed cat "$mbox")
  s=$(elapsed "$program" --list=json "$mbox")
  t=$(elapsed "$program" --list=json "$tiny")
  reads+=("$r") scans+=("$s") starts+=("$t")
  printf 'run %d: read %.3f s, scan %.3f s, start and end %.3f s\n' "$i" "$r" "$s" "$t"
done
read_median=$(printf '%s\n' "${reads[@]}" | median)
scan_median=$(printf '%s\n' "${scans[@]}" | median)
start_median=$(printf '%s\n' "${starts[@]}" | median)
awk -v r="$read_median" -v s="$scan_median" -v t="$start_median" -v b="$bytes" 'BEGIN {
  printf "read: median %.3f s (%.0f MB/s)\n", r, b / r / 1e6
  printf "scan: median %.3f s (%.0f MB/s); start and end: median %.3f s\n", s, b / s / 1e6, t
  printf "scan time / read time: %.2f as measured, %.2f without start and end (goal 2.5 or less)\n", s / r, (s - t) / r
}'
