#!/usr/bin/env bash
# Checks the Debian package the way a user meets it: builds it with cpack,
# installs it with apt-get into a fresh minimal Debian chroot (nothing of this
# machine's packages in it), then runs the installed program there: --version
# and a batch extraction of the bundled samples.
#
#   scripts/check-deb.sh [BUILD_DIR]      (as root; default BUILD_DIR: build)
#
# The base chroot is made once with debootstrap and kept as a tarball in
# ${XDG_CACHE_HOME:-~/.cache}/qdx32win/; each run unpacks a clean copy.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
suite=${QDX_DEB_SUITE:-bookworm}
mirror=${QDX_DEB_MIRROR:-http://deb.debian.org/debian}
cache=${XDG_CACHE_HOME:-$HOME/.cache}/qdx32win
base=$cache/chroot-$suite.tar

[ "$(id -u)" -eq 0 ] || { echo "check-deb: needs root (chroot, apt-get)" >&2; exit 2; }
command -v debootstrap >/dev/null || {
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap >/dev/null
}

echo "check-deb: building the package in $build"
cmake --build "$build" -j2 --target qdx32win qdx32win-window >/dev/null
rm -f "$build"/qdx32win_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/qdx32win_*.deb)

if [ ! -f "$base" ]; then
  echo "check-deb: making a minimal $suite chroot (once)"
  mkdir -p "$cache"
  tmp=$(mktemp -d)
  debootstrap --variant=minbase "$suite" "$tmp" "$mirror" >/dev/null
  tar -C "$tmp" -cf "$base.part" .
  mv "$base.part" "$base"
  rm -rf "$tmp"
fi

jail=$(mktemp -d)
cleanup() {
  umount "$jail/dev/pts" "$jail/proc" 2>/dev/null || true
  rm -rf "$jail"
}
trap cleanup EXIT
tar -C "$jail" -xf "$base"
# apt-get downloads as the user _apt, who must be able to enter the root.
chmod 755 "$jail"
mount -t proc proc "$jail/proc"
mount -t devpts -o newinstance,ptmxmode=0666 devpts "$jail/dev/pts"
cp /etc/resolv.conf "$jail/etc/resolv.conf"
cp "$deb" "$jail/tmp/"
cp -r "$root/samples" "$jail/tmp/samples"

in_jail() { chroot "$jail" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@"; }

echo "check-deb: apt-get install ./$(basename "$deb")"
in_jail apt-get update -qq
in_jail env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "/tmp/$(basename "$deb")" >/dev/null

echo "check-deb: running the installed program"
in_jail qdx32win --version
# The window program is installed beside it and starts (its libraries are
# the package's dependencies).
in_jail qdx32win-window --version
in_jail sh -c 'cd /tmp && qdx32win --extract --outdir=/tmp/out -q /tmp/samples' || {
  echo "check-deb: the batch extraction failed" >&2
  exit 1
}
ls "$jail/tmp/out"
test -f "$jail/usr/share/man/man1/qdx32win.1"
test -f "$jail/usr/share/qdx32win/help/index.html"
test -f "$jail/usr/share/applications/qdxwin.desktop"
test -f "$jail/usr/share/mime/packages/qdxwin.xml"
test -f "$jail/usr/share/icons/hicolor/scalable/apps/qdxwin.svg"
echo "check-deb: OK"
