#!/usr/bin/env bash
# Pictures of the real window for the README, made under Xvfb: the main
# window after scanning the bundled samples and a mixed mbox, the log window
# after an extraction with one CRC error, the Extract dialog, the Rename and
# Rename from Subject dialogs, both Preferences dialogs and the About box.
# They go into docs/screenshots/. Installs xvfb when it is missing (as root).
#
#   scripts/screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v xvfb-run >/dev/null; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "screenshots: xvfb is missing; run as root or install the package xvfb" >&2
    exit 2
  fi
  apt-get update -qq && apt-get install -y -qq xvfb >/dev/null
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target screenshot_tour >/dev/null
mkdir -p docs/screenshots
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" \
  build/tests/screenshot_tour docs/screenshots \
  samples/*.eml samples/*.txt \
  tests/fixtures/purge/outputs-in-every-state.mbox \
  tests/fixtures/yenc/yenc-single-bad-crc.txt
