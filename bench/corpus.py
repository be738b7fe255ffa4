#!/usr/bin/env python3
"""The corpus of bench/compare.sh: one large mbox of real encoders' output.

  corpus.py generate MEGABYTES FOLDER [NODE_MODULES]
      writes FOLDER/corpus.mbox and FOLDER/manifest.tsv (name, kind, size,
      SHA-256 of every original). Postings, in a fixed rotation:
        UU in one article            sharutils uuencode
        UU in three articles         sharutils uuencode, lines split in three
        MIME Base64                  mpack -s
        yEnc in one article          npm yencode (with NODE_MODULES holding it)
        yEnc in three articles       npm yencode multi_post
        a plain text message
      Without a usable yencode the yEnc postings are left out (noted on
      stderr). Payloads are pseudo-random bytes from fixed seeds, so the same
      size gives the same corpus.

  corpus.py check FOLDER OUTPUT_FOLDER
      compares every decoded file in OUTPUT_FOLDER with the originals of the
      manifest; prints one line of counts per kind; exit status 1 when an
      original is missing or differs.
"""

import hashlib
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile

KINDS = ['uu', 'uu3', 'mime', 'yenc', 'yenc3', 'text']
GROWTH = {'uu': 140, 'uu3': 140, 'mime': 137, 'yenc': 103, 'yenc3': 103}
PREFIX = {'uu': 'u', 'uu3': 'v', 'mime': 'm', 'yenc': 'y', 'yenc3': 'z'}

YENC_SCRIPT = r"""
'use strict';
const fs = require('fs');
const y = require('yencode');
const jobs = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
for (const job of jobs) {
  const data = fs.readFileSync(job.payload);
  let texts;
  if (job.parts === 1) {
    texts = [y.post(job.name, data, 128)];
  } else {
    const enc = y.multi_post(job.name, data.length, job.parts, 128);
    const size = Math.ceil(data.length / job.parts);
    texts = [];
    for (let p = 0; p < job.parts; p++)
      texts.push(enc.encode(data.subarray(p * size, Math.min(data.length, (p + 1) * size))));
  }
  texts.forEach((t, i) => fs.writeFileSync(job.payload + '.y' + (i + 1), t));
}
"""

WORDS = ('the of and to in is that for it as with was on be by this are from at or '
         'an have not they which one you were all we when there can more if out so '
         'what up about into than them some could other these then time only new').split()


def payload_size(rng):
    # Mostly mid-sized attachments, now and then a large one.
    if rng.random() < 0.1:
        return rng.randrange(600_000, 1_500_000)
    return rng.randrange(20_000, 300_000)


def mbox_head(number, subject, extra=''):
    return ('From poster@example.com Mon Jan  1 00:%02d:%02d 2024\n'
            'From: Poster <poster@example.com>\n'
            'Newsgroups: alt.binaries.test\n'
            'Subject: %s\n'
            'Message-ID: <bench.%d@example.com>\n'
            '%s\n' % (number // 60 % 60, number % 60, subject, number, extra)).encode()


def text_body(rng):
    lines = []
    for _ in range(rng.randrange(5, 60)):
        lines.append(' '.join(rng.choice(WORDS) for _ in range(rng.randrange(4, 14))))
    return ('\n'.join(lines) + '\n').encode()


def split_in(text, count):
    lines = text.splitlines(True)
    size = (len(lines) + count - 1) // count
    return [b''.join(lines[i:i + size]) for i in range(0, len(lines), size)]


def lf(text):
    return text.replace(b'\r\n', b'\n')


def run(args, cwd):
    return subprocess.run(args, cwd=cwd, check=True, stdout=subprocess.PIPE).stdout


def yenc_usable(node_modules):
    if not node_modules or not shutil.which('node'):
        return False
    env = dict(os.environ, NODE_PATH=node_modules)
    probe = subprocess.run(['node', '-e', "require('yencode').post('a', Buffer.alloc(1), 128)"],
                           env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return probe.returncode == 0


def generate(megabytes, folder, node_modules):
    target = int(megabytes * 1_000_000)
    os.makedirs(folder, exist_ok=True)
    work = tempfile.mkdtemp(dir=folder)
    rng = random.Random(20240101)
    with_yenc = yenc_usable(node_modules)
    kinds = KINDS if with_yenc else [k for k in KINDS if not k.startswith('yenc')]
    if not with_yenc:
        print('corpus: npm yencode not usable here; the corpus has no yEnc postings',
              file=sys.stderr)

    # Plan the postings and write their payloads until the encoded text
    # reaches the size: per 100 bytes of payload about 140 bytes of UU text,
    # 137 of Base64 and 103 of yEnc.
    plan = []
    planned = 0
    while planned < target:
        kind = kinds[len(plan) % len(kinds)]
        number = len(plan)
        if kind == 'text':
            plan.append((kind, number, None, None))
            planned += 1500
            continue
        name = '%s%05d.bin' % (PREFIX[kind], number)
        path = os.path.join(work, name)
        size = payload_size(rng)
        with open(path, 'wb') as f:
            f.write(rng.randbytes(size))
        plan.append((kind, number, name, path))
        planned += size * GROWTH[kind] // 100

    if with_yenc:
        jobs = [{'name': n, 'payload': p, 'parts': 3 if k == 'yenc3' else 1}
                for k, _, n, p in plan if k in ('yenc', 'yenc3')]
        with open(os.path.join(work, 'jobs.json'), 'w') as f:
            json.dump(jobs, f)
        with open(os.path.join(work, 'yenc.js'), 'w') as f:
            f.write(YENC_SCRIPT)
        subprocess.run(['node', os.path.join(work, 'yenc.js'), os.path.join(work, 'jobs.json')],
                       check=True, env=dict(os.environ, NODE_PATH=node_modules))

    manifest = []
    with open(os.path.join(folder, 'corpus.mbox'), 'wb') as mbox:
        for kind, number, name, path in plan:
            if kind == 'text':
                mbox.write(mbox_head(number, 'Re: a question about posting, %d' % number))
                mbox.write(text_body(rng) + b'\n')
                continue
            with open(path, 'rb') as f:
                data = f.read()
            manifest.append((name, kind, len(data), hashlib.sha256(data).hexdigest()))
            os.chmod(path, 0o644)
            if kind == 'uu':
                mbox.write(mbox_head(number, name) + run(['uuencode', name, name], work) + b'\n')
            elif kind == 'uu3':
                for i, part in enumerate(split_in(run(['uuencode', name, name], work), 3)):
                    mbox.write(mbox_head(number, '%s (%d/3)' % (name, i + 1)) + part + b'\n')
            elif kind == 'mime':
                out = path + '.msg'
                run(['mpack', '-s', name + ' attached', '-c', 'application/octet-stream', '-o',
                     out, name], work)
                with open(out, 'rb') as f:
                    message = lf(f.read())
                mbox.write(b'From poster@example.com Mon Jan  1 00:00:00 2024\n' + message + b'\n')
                os.unlink(out)
            else:
                parts = 3 if kind == 'yenc3' else 1
                for i in range(parts):
                    with open('%s.y%d' % (path, i + 1), 'rb') as f:
                        text = lf(f.read())
                    subject = '%s (%d/%d)' % (name, i + 1, parts) if parts > 1 else name
                    mbox.write(mbox_head(number, subject) + text + b'\n')
            os.unlink(path)
    with open(os.path.join(folder, 'manifest.tsv'), 'w') as f:
        for row in manifest:
            f.write('%s\t%s\t%d\t%s\n' % row)
    shutil.rmtree(work)


def sha256_of(path):
    digest = hashlib.sha256()
    with open(path, 'rb') as f:
        for block in iter(lambda: f.read(1 << 20), b''):
            digest.update(block)
    return digest.hexdigest()


def check(folder, outputs):
    found = {}
    by_hash = {}
    for entry in os.scandir(outputs):
        if entry.is_file():
            digest = sha256_of(entry.path)
            found[entry.name] = digest
            by_hash.setdefault(digest, entry.name)
    counts = {}
    bad = []
    with open(os.path.join(folder, 'manifest.tsv')) as f:
        for line in f:
            name, kind, _, digest = line.rstrip('\n').split('\t')
            c = counts.setdefault(kind, {'exact': 0, 'renamed': 0, 'different': 0, 'missing': 0})
            if found.get(name) == digest:
                c['exact'] += 1
            elif digest in by_hash:
                c['renamed'] += 1
            elif name in found:
                c['different'] += 1
                bad.append(name + ' differs')
            else:
                c['missing'] += 1
                bad.append(name + ' missing')
    for kind in KINDS:
        if kind in counts:
            c = counts[kind]
            print('  %-6s %5d exact, %d under another name, %d different, %d missing'
                  % (kind, c['exact'], c['renamed'], c['different'], c['missing']))
    extra = len(found) - sum(c['exact'] + c['renamed'] + c['different'] for c in counts.values())
    if extra > 0:
        print('  and %d decoded files that are not in the manifest' % extra)
    for line in bad[:10]:
        print('    ' + line)
    return 1 if bad else 0


def main():
    if len(sys.argv) >= 4 and sys.argv[1] == 'generate':
        generate(float(sys.argv[2]), sys.argv[3], sys.argv[4] if len(sys.argv) > 4 else '')
        return 0
    if len(sys.argv) == 4 and sys.argv[1] == 'check':
        return check(sys.argv[2], sys.argv[3])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == '__main__':
    sys.exit(main())
