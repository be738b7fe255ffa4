#!/usr/bin/env bash
# Makes the golden cases of the six-bit line decoders with real encoders:
# sharutils uuencode (UU; -m for begin-base64), uudeview's uuenview (-u UU,
# -x XX) and coreutils base64. No BNews encoder is packaged anywhere, so its
# cases are packed by Python's big integers straight from the format: 40
# bytes as one little-endian number written as 41 base-224 digits (+ 32),
# least significant first, six groups to a line.
#
# Every case is <name>.<ext> beside <name>.<ext>.expected (the original
# bytes). Run from anywhere; needs sharutils, uudeview, coreutils, python3.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf uu xx base64 bnews
mkdir -p uu xx base64 bnews

python3 - "$work" <<'PY'
import os, random, sys
folder = sys.argv[1]
rand = random.Random(20240601)
def write(name, data):
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)
def noise(n):
    return bytes(rand.randrange(256) for _ in range(n))
write("empty", b"")
write("one-byte", b"A")
write("two-bytes", b"\xff\x00")
write("one-full-line", noise(45))
write("full-line-and-one", noise(46))
write("all-byte-values", bytes(range(256)))
write("random-4000", noise(4000))
write("text-with-dots", b"".join(b"line %d ... and .. dots.\n" % i for i in range(60)))
PY

for name in empty one-byte two-bytes one-full-line full-line-and-one all-byte-values \
            random-4000 text-with-dots; do
    src="$work/$name"
    (cd "$work" && uuencode "$name" "$name") > "uu/$name.uu"
    (cd "$work" && uuenview -u "$name") > "uu/$name-uuenview.uu"
    (cd "$work" && uuenview -x "$name") > "xx/$name.xx"
    base64 "$src" > "base64/$name.b64"
    (cd "$work" && uuencode -m "$name" "$name") > "base64/$name-begin.b64"
    cp "$src" "uu/$name.uu.expected"
    cp "$src" "uu/$name-uuenview.uu.expected"
    cp "$src" "xx/$name.xx.expected"
    cp "$src" "base64/$name.b64.expected"
    cp "$src" "base64/$name-begin.b64.expected"
done

python3 - "$work" <<'PY'
import os, sys
folder = sys.argv[1]
def bnews(data):
    groups = []
    for i in range(0, len(data), 40):
        value = int.from_bytes(data[i:i + 40].ljust(40, b"\0"), "little")
        digits = bytearray()
        for _ in range(41):
            value, digit = divmod(value, 224)
            digits.append(digit + 32)
        groups.append(bytes(digits))
    lines = [b"".join(groups[i:i + 6]) for i in range(0, len(groups), 6)]
    return b"".join(line + b"\n" for line in lines)
for name in ("one-byte", "all-byte-values", "random-4000", "text-with-dots"):
    with open(os.path.join(folder, name), "rb") as f:
        data = f.read()
    with open(os.path.join("bnews", name + ".bnews"), "wb") as f:
        f.write(bnews(data))
    with open(os.path.join("bnews", name + ".bnews.expected"), "wb") as f:
        f.write(data)
PY
