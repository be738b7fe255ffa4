#!/usr/bin/env bash
# This program against uudeview on many small multi-part postings, where the
# cost per part and per output counts rather than the decoding.
#
#   bench/manyparts.sh [POSTINGS] [WORK_FOLDER]
#
# POSTINGS (default 20000) is the number of five-part UU postings that
# bench/manyparts.py generates with sharutils uuencode (10 lines a part;
# 20,000 postings are 100,000 parts, 20,000 outputs, about 75 MB).
# WORK_FOLDER (default $TMPDIR/qdx-manyparts) keeps the corpus for the next
# run of the same size, and a folder for each run (run.XXXXXX: its logs;
# its outputs are removed at the end), so runs can share it.
#
# The two programs run alternately, three times each (RUNS=N for N), on a
# warm page cache:
#   qdx32win --outdir=DIR --extract corpus.mbox
#   uudeview -i -n -q -p DIR corpus.mbox
# and this program also lists the corpus without extracting it
# (--list=json). After every extraction each decoded file is compared with
# its original. Printed: every run's time (this program's with its peak
# resident memory), the medians, the ratio of the two and the cost per part
# and per output.
#
# The program is QDX_PROGRAM when set, else the Release build in build-rel/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

postings=${1:-20000}
work=${2:-${TMPDIR:-/tmp}/qdx-manyparts}
runs=${RUNS:-3}
mkdir -p "$work"
work=$(cd "$work" && pwd)

. "$root/bench/corpus-setup.sh"
need uudeview

ensure_program
new_run_folder
ensure_manyparts "$postings"
bytes=$(stat -c %s "$mbox")
outputs=$(wc -l <"$corpus/manifest.tsv")
parts=$(grep -c '^Subject: ' "$mbox")
echo "corpus: $mbox, $bytes bytes, $parts parts, $outputs outputs"

cat "$mbox" >/dev/null # warm the page cache for both

declare -a qdx_times uud_times list_times qdx_cpus uud_cpus list_cpus
rss_list=0
rss_extract=0
failed=0
for ((i = 1; i <= runs; i++)); do
  timed "$run/list.json" "$program" --list=json "$mbox"
  list_times+=("$took")
  list_cpus+=("$cpu")
  rss_list=$rss
  printf 'run %d  qdx32win --list    %6.2f s  cpu %6.2f s  %7d KB  exit %d\n' "$i" "$took" "$cpu" \
    "$rss" "$status"

  out=$run/out-qdx
  rm -rf "$out" && mkdir -p "$out"
  timed "$run/qdx.log" "$program" --outdir="$out" --extract "$mbox"
  qdx_times+=("$took")
  qdx_cpus+=("$cpu")
  rss_extract=$rss
  printf 'run %d  qdx32win --extract %6.2f s  cpu %6.2f s  %7d KB  exit %d\n' "$i" "$took" "$cpu" \
    "$rss" "$status"
  python3 bench/corpus.py check "$corpus" "$out" || failed=1

  out=$run/out-uudeview
  rm -rf "$out" && mkdir -p "$out"
  timed "$run/uudeview.log" uudeview -i -n -q -p "$out" "$mbox"
  uud_times+=("$took")
  uud_cpus+=("$cpu")
  printf 'run %d  uudeview           %6.2f s  cpu %6.2f s  %7d KB  exit %d\n' "$i" "$took" "$cpu" \
    "$rss" "$status"
  python3 bench/corpus.py check "$corpus" "$out" || true
done

list=$(median "${list_times[@]}")
qdx=$(median "${qdx_times[@]}")
uud=$(median "${uud_times[@]}")
list_cpu=$(median "${list_cpus[@]}")
qdx_cpu=$(median "${qdx_cpus[@]}")
uud_cpu=$(median "${uud_cpus[@]}")
printf '\nmedian of %d runs on %d parts, %d outputs (%d MB):\n' "$runs" "$parts" "$outputs" \
  "$((bytes / 1000000))"
printf '  qdx32win --list     %6.2f s  cpu %6.2f s  %6.2f us a part  %5.0f bytes a part peak\n' \
  "$list" "$list_cpu" "$(calc "$list * 1000000 / $parts")" "$(calc "$rss_list * 1024 / $parts")"
printf '  qdx32win --extract  %6.2f s  cpu %6.2f s  %6.2f us a part  %5.0f bytes a part peak\n' \
  "$qdx" "$qdx_cpu" "$(calc "$qdx * 1000000 / $parts")" "$(calc "$rss_extract * 1024 / $parts")"
printf '  writing (extract less list): %.2f us an output\n' \
  "$(calc "($qdx - $list) * 1000000 / $outputs")"
printf '  uudeview            %6.2f s  cpu %6.2f s\n' "$uud" "$uud_cpu"
printf '  qdx32win is %.2f times as fast as uudeview (%.2f times in CPU time)\n' \
  "$(calc "$uud / $qdx")" "$(calc "$uud_cpu / $qdx_cpu")"
if [ "$failed" -ne 0 ]; then
  echo "manyparts: qdx32win did not decode every file exactly (see above, log in $run/qdx.log)" >&2
  exit 1
fi
