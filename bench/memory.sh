#!/usr/bin/env bash
# Peak memory of one batch extraction of a large generated mbox.
#
#   bench/memory.sh [MEGABYTES] [WORK_FOLDER]
#
# MEGABYTES (default 1000) is the size of the mbox that bench/corpus.py
# generates with real encoders (see bench/compare.sh); WORK_FOLDER (default
# $TMPDIR/qdx-memory) keeps it for the next run, and a folder for each run
# (run.XXXXXX) with its log. The program scans the
# mbox and extracts every output under /usr/bin/time -v; printed: wall and
# CPU time, the peak resident set and whether every decoded file equals its
# original. The engine streams its inputs and outputs, so the peak stays
# far below the size of the mbox.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

megabytes=${1:-1000}
work=${2:-${TMPDIR:-/tmp}/qdx-memory}
mkdir -p "$work"
work=$(cd "$work" && pwd)

. "$root/bench/corpus-setup.sh"
[ -x /usr/bin/time ] || { echo "bench: /usr/bin/time is missing (Debian package time)" >&2; exit 2; }
ensure_program
new_run_folder
ensure_corpus "$megabytes"
bytes=$(stat -c %s "$mbox")
echo "corpus: $mbox, $bytes bytes, $(wc -l <"$corpus/manifest.tsv") encoded files"

out=$run/out
rm -rf "$out" && mkdir -p "$out"
status=0
/usr/bin/time -v -o "$run/time.txt" "$program" --outdir="$out" --extract "$mbox" >"$run/qdx.log" 2>&1 ||
  status=$?
grep -E 'Elapsed|User time|System time|Maximum resident' "$run/time.txt" | sed 's/^\t*/  /'
echo "  exit status $status"
python3 bench/corpus.py check "$corpus" "$out"
rm -rf "$out"
