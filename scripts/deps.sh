#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need.
# Quiet and quick when everything is there; runs apt-get update once, only
# when something is missing (a fresh machine has stale package lists).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev
  # the program's icon is drawn from its SVG
  qt6-svg-dev
  # asked for the mouse buttons during a drag on X11
  libxcb1-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libcompfaceg1-dev libisal-dev zlib1g-dev
  # the batch program's allocator
  libmimalloc-dev
  # real encoders that make the test fixtures and the benchmark corpus
  sharutils mpack uudeview compface macutils
  # the desktop integration: the MIME database and desktop-entry tools the
  # program runs after registering, the validator and launcher the tests use
  shared-mime-info desktop-file-utils libglib2.0-bin
  # python3 runs the round-trip driver
  python3
  # /usr/bin/time measures the peak memory of bench/memory.sh
  time
  # groff checks the manual page; dpkg-dev finds the Debian package's
  # dependencies (cpack -G DEB)
  groff-base dpkg-dev
)
if [ "${QDX_FUZZ:-0}" = 1 ]; then
  packages+=(clang-14 libfuzzer-14-dev libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
# node and npm run the npm yEnc encoder; a machine may have them from another
# source (whose nodejs package brings npm and conflicts with Debian's npm).
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    SUDO=sudo
  else
    SUDO=
  fi
  echo "deps: installing ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The npm yEnc encoder of the round-trip tests, in the user's cache folder
# ($XDG_CACHE_HOME/qdx32win/node, the tests look for it there), so that every
# clone of the project shares one build of its native part. npm 11 runs no
# install scripts of a package it was not told to trust, so the native part
# is approved and built explicitly.
node_dir=${XDG_CACHE_HOME:-$HOME/.cache}/qdx32win/node
if [ ! -f "$node_dir/node_modules/yencode/package.json" ] ||
   [ ! -d "$node_dir/node_modules/yencode/build" ]; then
  echo "deps: installing npm yencode into $node_dir"
  mkdir -p "$node_dir"
  cd "$node_dir"
  [ -f package.json ] || echo '{"private":true}' >package.json
  npm install --no-audit --no-fund --loglevel=error yencode >/dev/null
  npm install-scripts approve yencode >/dev/null 2>&1 || true
  npm rebuild yencode >/dev/null
  node -e 'require("yencode")' || { echo "deps: npm yencode does not load" >&2; exit 1; }
fi
