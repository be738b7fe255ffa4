#!/usr/bin/env python3
"""The corpus of bench/manyparts.sh: many small multi-part UU postings.

  manyparts.py generate POSTINGS FOLDER [PARTS [LINES]]
      writes FOLDER/corpus.mbox and FOLDER/manifest.tsv (name, kind, size,
      SHA-256 of every original, as bench/corpus.py writes it, so
      `corpus.py check` compares the outputs). Every posting is one file
      encoded with sharutils uuencode and cut into PARTS articles (default 5)
      of LINES lines each (default 10), the articles in order, with the
      subject "p000001.bin (1/5)" and so on. Payloads are pseudo-random bytes
      from a fixed seed, sized so the encoded text fills PARTS * LINES lines
      exactly (begin line, data lines, the closing "`" and "end"); the same
      arguments give the same corpus.

With the defaults, 20,000 postings give 100,000 parts, 20,000 outputs and
about 75 MB of mbox; 2,000 postings a tenth of that.
"""

import concurrent.futures
import hashlib
import os
import random
import shutil
import subprocess
import sys
import tempfile

UU_BYTES_PER_LINE = 45
BATCH = 256


def article(number, subject, body):
    return ('From poster@example.com Mon Jan  1 00:%02d:%02d 2024\n'
            'From: Poster <poster@example.com>\n'
            'Newsgroups: alt.binaries.test\n'
            'Subject: %s\n'
            'Message-ID: <parts.%d@example.com>\n'
            '\n' % (number // 60 % 60, number % 60, subject, number)).encode() + body + b'\n'


def payload_range(parts, lines):
    # uuencode adds four lines around the data: begin, "`" and end, and
    # the data lines hold 45 bytes each (the last one fewer).
    data_lines = parts * lines - 3
    if data_lines < 1:
        raise SystemExit('manyparts: PARTS * LINES must be at least 4')
    return (data_lines - 1) * UU_BYTES_PER_LINE + 1, data_lines * UU_BYTES_PER_LINE


def uuencode(work, name, data):
    path = os.path.join(work, name)
    with open(path, 'wb') as f:
        f.write(data)
    text = subprocess.run(['uuencode', name, name], cwd=work, check=True,
                          stdout=subprocess.PIPE).stdout
    os.unlink(path)
    return text


def generate(postings, folder, parts, lines):
    os.makedirs(folder, exist_ok=True)
    work = tempfile.mkdtemp(dir=folder)
    rng = random.Random(20240202)
    low, high = payload_range(parts, lines)
    manifest = []
    article_number = 0
    # Starting a process dominates the time here; two encoders run at once.
    with open(os.path.join(folder, 'corpus.mbox'), 'wb') as mbox, \
            concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
        for first in range(0, postings, BATCH):
            batch = []
            for posting in range(first, min(postings, first + BATCH)):
                name = 'p%06d.bin' % posting
                batch.append((name, rng.randbytes(rng.randint(low, high))))
            texts = pool.map(lambda job: uuencode(work, *job), batch)
            for (name, data), text in zip(batch, texts):
                encoded = text.splitlines(True)
                if len(encoded) != parts * lines:
                    raise SystemExit('manyparts: uuencode gave %d lines, expected %d'
                                     % (len(encoded), parts * lines))
                for k in range(parts):
                    body = b''.join(encoded[k * lines:(k + 1) * lines])
                    subject = '%s (%d/%d)' % (name, k + 1, parts)
                    mbox.write(article(article_number, subject, body))
                    article_number += 1
                manifest.append((name, 'uu', len(data), hashlib.sha256(data).hexdigest()))
    with open(os.path.join(folder, 'manifest.tsv'), 'w') as f:
        for row in manifest:
            f.write('%s\t%s\t%d\t%s\n' % row)
    shutil.rmtree(work)


def main():
    if len(sys.argv) in (4, 5, 6) and sys.argv[1] == 'generate':
        parts = int(sys.argv[4]) if len(sys.argv) > 4 else 5
        lines = int(sys.argv[5]) if len(sys.argv) > 5 else 10
        generate(int(sys.argv[2]), sys.argv[3], parts, lines)
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == '__main__':
    sys.exit(main())
