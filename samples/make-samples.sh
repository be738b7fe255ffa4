#!/usr/bin/env bash
# Makes the bundled sample messages with real encoders: a mail with a MIME
# Base64 attachment (mpack), a Usenet posting split into two UU parts
# (sharutils uuencode), an XX-encoded file (uudeview's uuenview -x) and a
# quoted-printable note (Python's email package).
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf 'Hello from the sample attachment.\nIt travelled as Base64.\n' > "$work/hello.txt"
mpack -s "Sample attachment" -o "$work/mime.eml" "$work/hello.txt"
sed 's/^Message-ID:.*/Message-ID: <sample-1@example.com>/' "$work/mime.eml" > mime-attachment.eml

python3 -c '
import sys
x = 4242
out = bytearray()
for i in range(3000):
    x = (x * 1103515245 + 12345) & 0x7fffffff
    out.append((x >> 16) & 0xff)
sys.stdout.buffer.write(bytes(out))' > "$work/picture.bin"
(cd "$work" && uuencode picture.bin picture.bin > picture.uue)
head -n 25 "$work/picture.uue" > "$work/p1"
tail -n +26 "$work/picture.uue" > "$work/p2"
{
  printf 'From: poster <poster@example.com>\nNewsgroups: alt.binaries.test\nSubject: picture.bin (1/2)\n\n'
  cat "$work/p1"
  printf '\nFrom: poster <poster@example.com>\nNewsgroups: alt.binaries.test\nSubject: picture.bin (2/2)\n\n'
  cat "$work/p2"
} > uu-two-parts.txt

head -c 1200 "$work/picture.bin" > "$work/thumbnail.bin"
chmod 644 "$work/thumbnail.bin"
{
  printf 'From: poster <poster@example.com>\nNewsgroups: alt.binaries.test\nSubject: thumbnail.bin\n\n'
  (cd "$work" && uuenview -x thumbnail.bin)
} > xx-file.txt

python3 - <<'PY' > quoted-printable.eml
from email.message import EmailMessage
from email import policy
m = EmailMessage()
m["From"] = "writer <writer@example.com>"
m["Subject"] = "A note"
m.set_content("Caf\u00e9 cr\u00e8me, na\u00efve fa\u00e7ade.\n" + "A long line " * 10 + "\n", charset="iso-8859-1", cte="quoted-printable")
print(m.as_string(policy=policy.default.clone(linesep="\n")), end="")
PY
