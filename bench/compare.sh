#!/usr/bin/env bash
# This program's batch extraction against uudeview on one large mbox.
#
#   bench/compare.sh [MEGABYTES] [WORK_FOLDER]
#
# MEGABYTES (default 200) is the size of the generated mbox; WORK_FOLDER
# (default $TMPDIR/qdx-compare) holds the corpus, kept for the next run of
# the same size, and a folder for each run (run.XXXXXX: its logs; its
# outputs are removed at the end), so runs can share it. bench/corpus.py
# makes the corpus with real encoders: UU postings in one and in three
# articles (sharutils uuencode), MIME Base64 (mpack -s), yEnc in one and in
# three articles (npm yencode, installed into WORK_FOLDER/node when npm can
# get it; without it the corpus has no yEnc), and plain messages.
#
# The two programs run alternately, three times each (RUNS=N for N), on a
# warm page cache:
#   qdx32win --outdir=DIR --extract corpus.mbox
#   uudeview -i -n -q -p DIR corpus.mbox
# After every run each decoded file is compared with its original. Printed:
# every run's wall and CPU time, each program's medians (wall time also in
# MB/s, 10^6 bytes of mbox per second) and the ratios of the two.
#
# The program is QDX_PROGRAM when set, else the Release build in build-rel/
# (configured when missing, brought up to date with -j1).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

megabytes=${1:-200}
work=${2:-${TMPDIR:-/tmp}/qdx-compare}
runs=${RUNS:-3}
mkdir -p "$work"
work=$(cd "$work" && pwd)

. "$root/bench/corpus-setup.sh"
need uudeview

ensure_program
new_run_folder
ensure_corpus "$megabytes"
bytes=$(stat -c %s "$mbox")
files=$(wc -l <"$corpus/manifest.tsv")
echo "corpus: $mbox, $bytes bytes, $files encoded files"
cut -f2 "$corpus/manifest.tsv" | sort | uniq -c | awk '{printf "  %-6s %d\n", $2, $1}'

cat "$mbox" >/dev/null # warm the page cache for both

declare -a qdx_times uud_times qdx_cpus uud_cpus
failed=0
for ((i = 1; i <= runs; i++)); do
  out=$run/out-qdx
  rm -rf "$out" && mkdir -p "$out"
  timed "$run/qdx.log" "$program" --outdir="$out" --extract "$mbox"
  qdx_times+=("$took")
  qdx_cpus+=("$cpu")
  printf 'run %d  qdx32win  %6.2f s  cpu %6.2f s  exit %d\n' "$i" "$took" "$cpu" "$status"
  python3 bench/corpus.py check "$corpus" "$out" || failed=1

  out=$run/out-uudeview
  rm -rf "$out" && mkdir -p "$out"
  timed "$run/uudeview.log" uudeview -i -n -q -p "$out" "$mbox"
  uud_times+=("$took")
  uud_cpus+=("$cpu")
  printf 'run %d  uudeview  %6.2f s  cpu %6.2f s  exit %d\n' "$i" "$took" "$cpu" "$status"
  python3 bench/corpus.py check "$corpus" "$out" || true
done

qdx=$(median "${qdx_times[@]}")
uud=$(median "${uud_times[@]}")
qdx_cpu=$(median "${qdx_cpus[@]}")
uud_cpu=$(median "${uud_cpus[@]}")
rate() { calc "$bytes / 1000000 / $1"; }
printf '\nmedian of %d runs on %d MB:\n' "$runs" "$((bytes / 1000000))"
printf '  qdx32win  %6.2f s  %7.1f MB/s  cpu %6.2f s\n' "$qdx" "$(rate "$qdx")" "$qdx_cpu"
printf '  uudeview  %6.2f s  %7.1f MB/s  cpu %6.2f s\n' "$uud" "$(rate "$uud")" "$uud_cpu"
printf '  qdx32win is %.2f times as fast as uudeview (%.2f times in CPU time)\n' \
  "$(calc "$uud / $qdx")" "$(calc "$uud_cpu / $qdx_cpu")"
if [ "$failed" -ne 0 ]; then
  echo "compare: qdx32win did not decode every file exactly (see above, log in $run/qdx.log)" >&2
  exit 1
fi
