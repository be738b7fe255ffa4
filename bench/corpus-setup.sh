# Shared by the benchmark scripts that need the generated mbox corpus:
# sourced, after `root` (the source tree) and `work` (the work folder) are
# set. Defines need, ensure_yencode, ensure_corpus, ensure_manyparts,
# ensure_program, new_run_folder, and the timing helpers calc, median and timed.

need() { command -v "$1" >/dev/null || { echo "bench: $1 is missing (scripts/deps.sh installs it)" >&2; exit 2; }; }

# yEnc comes from the npm package, installed once into the work folder;
# sets node_modules (empty when npm cannot get it: the corpus has no yEnc).
ensure_yencode() {
  node_modules=
  if command -v npm >/dev/null && command -v node >/dev/null; then
    if [ ! -d "$work/node/node_modules/yencode/build" ]; then
      echo "bench: installing npm yencode into $work/node" >&2
      mkdir -p "$work/node"
      (cd "$work/node" &&
        { [ -f package.json ] || echo '{"private":true}' >package.json; } &&
        npm install --no-audit --no-fund yencode >/dev/null 2>&1 &&
        { npm install-scripts approve yencode >/dev/null 2>&1 || true; } &&
        npm rebuild yencode >/dev/null 2>&1) ||
        echo "bench: npm yencode could not be installed; the corpus has no yEnc" >&2
    fi
    [ -d "$work/node/node_modules/yencode" ] && node_modules=$work/node/node_modules
  else
    echo "bench: no node or npm; the corpus has no yEnc" >&2
  fi
  return 0
}

# ensure_corpus MEGABYTES: the corpus of that size in $work, generated once;
# sets corpus (its folder) and mbox.
ensure_corpus() {
  need uuencode
  need mpack
  need python3
  ensure_yencode
  corpus=$work/corpus-${1}MB
  if [ ! -f "$corpus/manifest.tsv" ]; then
    echo "bench: generating a ${1} MB corpus in $corpus" >&2
    rm -rf "$corpus"
    python3 "$root/bench/corpus.py" generate "$1" "$corpus" "$node_modules"
  fi
  mbox=$corpus/corpus.mbox
}

# The program under test: QDX_PROGRAM when set, else the Release build in
# build-rel/ (configured when missing, brought up to date with -j1: the
# machine is shared). Sets program.
ensure_program() {
  program=${QDX_PROGRAM:-}
  if [ -z "$program" ]; then
    if [ ! -f "$root/build-rel/CMakeCache.txt" ]; then
      cmake -S "$root" -B "$root/build-rel" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQDX_BUILD_GUI=OFF >/dev/null
    fi
    cmake --build "$root/build-rel" --target qdx32win -j1 >/dev/null
    program=$root/build-rel/qdx32win
  fi
}

# new_run_folder: this run's own folder under $work (sets run), so that two
# runs sharing a work folder never write into each other's outputs; the
# decoded files go when the script ends, the logs stay.
new_run_folder() {
  run=$(mktemp -d "$work/run.XXXXXX")
  trap 'rm -rf "$run"/out*' EXIT
}

# ensure_manyparts POSTINGS: the corpus of bench/manyparts.py with that many
# five-part UU postings in $work, generated once; sets corpus and mbox.
ensure_manyparts() {
  need uuencode
  need python3
  corpus=$work/corpus-${1}
  if [ ! -f "$corpus/manifest.tsv" ]; then
    echo "bench: generating $1 five-part postings in $corpus" >&2
    rm -rf "$corpus"
    python3 "$root/bench/manyparts.py" generate "$1" "$corpus"
  fi
  mbox=$corpus/corpus.mbox
}

calc() { awk "BEGIN { printf \"%.6f\", $1 }"; }
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# timed FILE COMMAND...: runs the command under /usr/bin/time, its output
# into FILE; sets took (wall seconds), cpu (user and system seconds), rss
# (peak KB) and status.
timed() {
  local log=$1 user sys
  shift
  status=0
  [ -x /usr/bin/time ] || { echo "bench: /usr/bin/time is missing (Debian package time)" >&2; exit 2; }
  /usr/bin/time -f '%e %U %S %M' -o "$work/time.txt" "$@" >"$log" 2>&1 || status=$?
  read -r took user sys rss <"$work/time.txt"
  cpu=$(calc "$user + $sys")
}
