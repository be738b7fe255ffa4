#!/usr/bin/env python3
"""Round trip through the whole program with real encoders.

Makes COUNT files of 0 to 5,000 bytes from SEED (many sizes at and around
multiples of 3, 45 and 57, the rest at random; mostly random bytes, some
text and some runs of repeated bytes), encodes every file with each real
encoder, writes each encoded file in three forms:

  lf    one input file per encoded file (per part for multi-part yEnc),
        named with the encoding's customary ending (.uue, .xxe, .b64, .eml,
        .yenc, .hqx), LF line ends
  crlf  the same with CR LF line ends
  mbox  one mbox per encoder: every encoded file (every part) a message of
        its own, a plain text message after each

runs `PROGRAM --outdir=OUT --extract INPUT...` once per encoder and form and
compares every decoded output byte for byte with its original, and the exit
status with 0.

Prints a summary per encoder and form and every mismatch; with --report,
writes one tab-separated row per case (encoder, form, index, size, seed,
result, detail). Exit status: 0 when every case came out exact, 1 when any
did not, 2 when the harness itself could not run (an encoder missing, bad
arguments).

Encoders:
  uu          sharutils `uuencode FILE NAME`
  uu-base64   sharutils `uuencode -m FILE NAME` (begin-base64)
  xx          uudeview `uuenview -x FILE...`
  base64      coreutils `base64 FILE`, the bare body (the program names such
              output itself, so outputs are matched to originals by content)
  mime        `mpack -s SUBJECT -o OUT FILE` (a MIME message, Base64)
  yenc        npm yencode `post`, one part
  yenc-multi  npm yencode `multi_post`, 2 to 4 parts
  binhex      macutils `binhex -d FILE...` (a data fork, empty resource fork)

Python 3 standard library only.
"""

import argparse
import hashlib
import json
import os
import random
import re
import shutil
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
ENCODERS = ["uu", "uu-base64", "xx", "base64", "mime", "yenc", "yenc-multi", "binhex"]
FORMS = ["lf", "crlf", "mbox"]
MAX_SIZE = 5000
YENC_LINE = 128
# The name ending each encoder's files customarily have.
EXTENSION = {"uu": ".uue", "uu-base64": ".b64", "xx": ".xxe", "base64": ".b64", "mime": ".eml",
             "yenc": ".yenc", "yenc-multi": ".yenc", "binhex": ".hqx"}
BATCH = 50  # files per run of uuenview and binhex

# Which commands each encoder needs (node is checked with the yencode module).
NEEDS = {
    "uu": ["uuencode"],
    "uu-base64": ["uuencode"],
    "xx": ["uuenview"],
    "base64": ["base64"],
    "mime": ["mpack"],
    "yenc": ["node"],
    "yenc-multi": ["node"],
    "binhex": ["binhex"],
}


class SetupError(Exception):
    pass


# ---------------------------------------------------------------- the files


def edge_sizes():
    """Sizes at and around the line lengths of the encoders: 45 bytes per UU
    and XX line, 57 per Base64 line, 3 per group of four characters."""
    sizes = [0, 1, 2, 3, 4, 5, 6]
    for k in range(1, 5):
        for m in (45, 57):
            sizes += [k * m - 1, k * m, k * m + 1]
    for m in (45 * 57, 128, 3 * 128):  # both line lengths at once; yEnc lines
        sizes += [m - 1, m, m + 1]
    sizes += [MAX_SIZE - 1, MAX_SIZE]
    seen = set()
    return [s for s in sizes if not (s in seen or seen.add(s))]


def case_rng(seed, index):
    return random.Random(f"qdx-roundtrip:{seed}:{index}")


def case_size(seed, index, edges):
    if index < len(edges):
        return edges[index]
    rng = case_rng(seed, index)
    if rng.random() < 0.5:
        return rng.randint(0, MAX_SIZE)
    m = rng.choice((3, 45, 57))
    return max(0, min(MAX_SIZE, m * rng.randint(0, MAX_SIZE // m) + rng.choice((-1, 0, 1))))


WORDS = ("the of and to in is that for it as was with be by on not he this are or his from at "
         "which but have an they you were her she there been one all we their has would when "
         "file part line data message sent received attached below above").split()


def case_content(seed, index, size):
    """Mostly random bytes; one file in eight text-like, one in eight random
    bytes with runs of repeated bytes (and of 0x90, BinHex's run marker)."""
    rng = case_rng(seed, index)
    rng.random()  # the size's draw
    kind = rng.random()
    if kind < 0.125:
        out = bytearray()
        while len(out) < size:
            line = " ".join(rng.choice(WORDS) for _ in range(rng.randint(0, 14)))
            out += line.encode() + rng.choice((b"\n", b"\n", b"\r\n"))
        return bytes(out[:size]), "text"
    if kind < 0.25:
        out = bytearray()
        while len(out) < size:
            if rng.random() < 0.3:
                out += bytes([rng.choice((0x90, 0x00, 0xFF, rng.randrange(256)))]) * rng.randint(2, 300)
            else:
                out += rng.randbytes(rng.randint(1, 40))
        return bytes(out[:size]), "runs"
    return rng.randbytes(size), "random"


class Case:
    def __init__(self, seed, index, size, data, kind):
        self.seed = seed
        self.index = index
        self.size = size
        self.data = data
        self.kind = kind
        self.name = f"rt{index:04d}-{size}.bin"


def make_cases(seed, count):
    edges = edge_sizes()
    cases = []
    for i in range(count):
        size = case_size(seed, i, edges)
        data, kind = case_content(seed, i, size)
        cases.append(Case(seed, i, size, data, kind))
    return cases


# ---------------------------------------------------------------- encoding


def run(cmd, cwd=None, stdin=None, timeout=300):
    r = subprocess.run(cmd, cwd=cwd, input=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                       timeout=timeout)
    if r.returncode != 0:
        raise SetupError(f"{' '.join(map(str, cmd[:3]))}... exited with {r.returncode}: "
                         f"{r.stderr.decode(errors='replace')[:500]}")
    return r.stdout


def shell_loop(body, names, cwd, out):
    """Runs one shell over every name (one process for the whole batch);
    body sees the name in $f and the output folder in $out."""
    script = f'out=$1; shift; for f; do {body} || exit 1; done'
    run(["sh", "-c", script, "sh", str(out)] + names, cwd=cwd)


def split_blocks(text, start):
    """Splits an encoder's stream of several files at the lines matching start."""
    starts = [m.start() for m in re.finditer(start, text, re.M)]
    return [text[a:b] for a, b in zip(starts, starts[1:] + [len(text)])]


def yencode_script():
    return r"""
const fs = require('fs');
const y = require('yencode');
const jobs = JSON.parse(fs.readFileSync(0, 'utf8'));
for (const j of jobs) {
  const data = fs.readFileSync(j.src);
  if (j.parts === 0) {
    fs.writeFileSync(j.out + '.1', y.post(j.name, data, j.line));
    continue;
  }
  const enc = y.multi_post(j.name, data.length, j.parts, j.line);
  for (let p = 0; p < j.parts; p++)
    fs.writeFileSync(j.out + '.' + (p + 1),
                     enc.encode(data.subarray(p * j.chunk, Math.min(data.length, (p + 1) * j.chunk))));
}
"""


def yenc_parts(case):
    """The parts of a multi-part posting of the case: 2 to 4, every one with
    data (None when the file is too short to be split)."""
    if case.size < 2:
        return None
    parts = min(case_rng(case.seed, case.index).choice((2, 2, 3, 4)), case.size)
    chunk = -(-case.size // parts)
    return -(-case.size // chunk), chunk


def encode(encoder, cases, originals, folder, node_modules):
    """Encodes every case; returns {case index: [encoded text, ...]} (one text
    per part) and {case index: why it is not checked}."""
    folder.mkdir(parents=True, exist_ok=True)
    names = [c.name for c in cases]
    texts = {}
    skipped = {}

    def read_each(suffix):
        for c in cases:
            texts[c.index] = [(folder / (c.name + suffix)).read_bytes()]

    if encoder == "uu":
        shell_loop('uuencode "$f" "$f" >"$out/$f.uue"', names, originals, folder)
        read_each(".uue")
    elif encoder == "uu-base64":
        shell_loop('uuencode -m "$f" "$f" >"$out/$f.b64u"', names, originals, folder)
        read_each(".b64u")
    elif encoder == "base64":
        shell_loop('base64 "$f" >"$out/$f.b64"', names, originals, folder)
        read_each(".b64")
        for c in cases:
            if c.size == 0:
                skipped[c.index] = "an empty file has no Base64 body to find"
            elif c.size <= 57:
                # One line of 76 characters or less, without headers or a
                # second line, cannot be told from a line of text ("Sure",
                # "Done"): only longer bodies show their encoding.
                skipped[c.index] = "one short line of bare Base64 does not show its encoding"
    elif encoder == "mime":
        shell_loop('mpack -s "round trip $f" -o "$out/$f.eml" "$f"', names, originals, folder)
        read_each(".eml")
    elif encoder in ("xx", "binhex"):
        # Many files per run (uuenview crashes on a few hundred at once); the
        # stream is split into one block per file.
        blocks = []
        for first in range(0, len(names), BATCH):
            batch = names[first:first + BATCH]
            if encoder == "xx":
                stream = run(["uuenview", "-x"] + batch, cwd=originals)
                blocks += split_blocks(stream.decode("latin-1"), r"^begin [0-7]+ ")
                pattern = r"^begin [0-7]+ (\S+)"
            else:
                stream = run(["binhex", "-d"] + batch, cwd=originals)
                blocks += split_blocks(stream.decode("latin-1"), r"^\(This file must be converted")
                pattern = None
        if len(blocks) != len(cases):
            raise SetupError(f"{encoder}: {len(blocks)} encoded blocks for {len(cases)} files")
        for c, block in zip(cases, blocks):
            if pattern:
                m = re.search(pattern, block, re.M)
                if not m or m.group(1) != c.name:
                    raise SetupError(f"{encoder}: block for {c.name} names {m and m.group(1)}")
            texts[c.index] = [block.encode("latin-1")]
    elif encoder in ("yenc", "yenc-multi"):
        jobs = []
        for c in cases:
            job = {"src": str(originals / c.name), "name": c.name, "out": str(folder / c.name),
                   "line": YENC_LINE, "parts": 0, "chunk": 0}
            if encoder == "yenc-multi":
                split = yenc_parts(c)
                if split is None:
                    skipped[c.index] = "too short for a posting of two parts or more"
                    continue
                job["parts"], job["chunk"] = split
            jobs.append(job)
        env = dict(os.environ, NODE_PATH=str(node_modules))
        r = subprocess.run(["node", "-e", yencode_script()], input=json.dumps(jobs).encode(),
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env, timeout=300)
        if r.returncode != 0:
            raise SetupError(f"node yencode (NODE_PATH={node_modules}) exited with "
                             f"{r.returncode}: {r.stderr.decode(errors='replace')[:800]}")
        for job in jobs:
            index = int(Path(job["out"]).name[2:6])
            n = max(1, job["parts"])
            texts[index] = [Path(f"{job['out']}.{p}").read_bytes() for p in range(1, n + 1)]
    else:
        raise SetupError(f"unknown encoder {encoder}")
    return texts, skipped


# ---------------------------------------------------------------- the forms


def lf(text):
    return text.replace(b"\r\n", b"\n")


def crlf(text):
    return lf(text).replace(b"\n", b"\r\n")


def subject_of(encoder, case, part, parts):
    if encoder in ("yenc", "yenc-multi"):
        return f'"{case.name}" yEnc ({part}/{parts}) {case.size}'
    return case.name


MBOX_DATE = "Thu, 01 Jan 2026 12:00:00 +0000"


def plain_message(rng, number):
    lines = []
    for _ in range(rng.randint(1, 12)):
        lines.append(" ".join(rng.choice(WORDS) for _ in range(rng.randint(0, 12))).capitalize())
    lines += ["", "-- ", "Someone"]
    return (f"From someone@example.org Thu Jan  1 12:00:00 2026\n"
            f"From: Someone <someone@example.org>\n"
            f"To: list@example.org\n"
            f"Subject: Re: meeting notes {number}\n"
            f"Date: {MBOX_DATE}\n"
            f"Message-ID: <plain{number}@example.org>\n\n" + "\n".join(lines) + "\n\n").encode()


def encoded_message(encoder, case, part, parts, text):
    """One encoded file (or part) as an mbox message."""
    body = lf(text)
    head = (f"From poster@example.org Thu Jan  1 12:00:00 2026\n"
            f"From: Poster <poster@example.org>\n"
            f"Date: {MBOX_DATE}\n").encode()
    if encoder == "mime":
        return head + body + b"\n\n"  # mpack's output is a whole message
    head += (f"Subject: {subject_of(encoder, case, part, parts)}\n"
             f"Message-ID: <{case.name}.{part}@example.org>\n\n").encode()
    return head + body + (b"" if body.endswith(b"\n") else b"\n") + b"\n"


def write_forms(encoder, cases, texts, skipped, folder, seed):
    """Writes the inputs of every form; returns {form: (cwd, [input names]),
    {form: {case index: why not checked}}}."""
    inputs = {}
    form_skipped = {form: dict(skipped) for form in FORMS}
    checked = [c for c in cases if c.index not in skipped]
    for form, convert in (("lf", lf), ("crlf", crlf)):
        d = folder / form
        d.mkdir(parents=True, exist_ok=True)
        names = []
        for c in checked:
            parts = texts[c.index]
            for p, text in enumerate(parts, 1):
                name = c.name + (f".{p:03d}" if len(parts) > 1 else "") + EXTENSION[encoder]
                (d / name).write_bytes(convert(text))
                names.append(name)
        inputs[form] = (d, names)
    d = folder / "mbox"
    d.mkdir(parents=True, exist_ok=True)
    rng = random.Random(f"qdx-roundtrip-mbox:{seed}:{encoder}")
    mbox = bytearray(plain_message(rng, 0))
    for c in checked:
        parts = texts[c.index]
        # An mbox writer would quote a body line starting "From "; that
        # changes the data, so such a case is not checked in this form.
        if any(re.search(rb"^>*From ", lf(t), re.M) for t in parts):
            form_skipped["mbox"][c.index] = 'a line of the encoded text starts with "From "'
            continue
        for p, text in enumerate(parts, 1):
            mbox += encoded_message(encoder, c, p, len(parts), text)
            mbox += plain_message(rng, c.index * 10 + p)
    (d / f"{encoder}.mbox").write_bytes(bytes(mbox))
    inputs["mbox"] = (d, [f"{encoder}.mbox"])
    return inputs, form_skipped


# ---------------------------------------------------------------- checking


def first_difference(want, got):
    n = min(len(want), len(got))
    for i in range(n):
        if want[i] != got[i]:
            return i
    return n if len(want) != len(got) else -1


def describe_difference(want, got):
    if want == got:
        return ""
    at = first_difference(want, got)
    what = f"{len(got)} bytes, want {len(want)}" if len(got) != len(want) else f"{len(got)} bytes"
    if at < min(len(want), len(got)):
        return f"{what}; first difference at byte {at}: 0x{got[at]:02x}, want 0x{want[at]:02x}"
    return f"{what}; equal up to byte {at}"


def check(encoder, form, cases, skipped, outdir, by_content):
    """Returns rows (case, result, detail) and the unexpected outputs."""
    outputs = {p.name: p.read_bytes() for p in outdir.iterdir() if p.is_file()}
    rows = []
    want = [c for c in cases if c.index not in skipped]
    for c in cases:
        if c.index in skipped:
            rows.append((c, "skipped", skipped[c.index]))
    if not by_content:
        missing = []
        for c in want:
            got = outputs.pop(c.name, None)
            if got is None:
                missing.append(c)
            elif got != c.data:
                rows.append((c, "differs", describe_difference(c.data, got)))
            else:
                rows.append((c, "ok", ""))
        # A missing output may have come out exact under another name.
        for c in missing:
            other = next((n for n in sorted(outputs) if outputs[n] == c.data), None)
            if other is not None:
                del outputs[other]
                rows.append((c, "misnamed", f"exact content under the name {other}"))
            else:
                rows.append((c, "missing", "no output of that name or content"))
    else:
        # The program names such outputs itself: match them by content, then
        # pair what is left in order (its names count up in input order) to
        # say how they differ.
        pool = {}
        for name in sorted(outputs):
            pool.setdefault(hashlib.sha256(outputs[name]).digest(), []).append(name)
        left = []
        for c in want:
            names = pool.get(hashlib.sha256(c.data).digest())
            if names:
                outputs.pop(names.pop(0))
                rows.append((c, "ok", ""))
            else:
                left.append(c)
        rest = sorted(outputs)
        for i, c in enumerate(left):
            if i < len(rest):
                got = outputs.pop(rest[i])
                rows.append((c, "differs", f"no output equals it; the next unmatched output "
                             f"{rest[i]}: {describe_difference(c.data, got)}"))
            else:
                rows.append((c, "missing", "no output equals it"))
    rows.sort(key=lambda r: r[0].index)
    unexpected = {name: len(data) for name, data in outputs.items()}
    return rows, unexpected


# ---------------------------------------------------------------- the run


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--program", required=True, help="the program under test")
    ap.add_argument("--encoders", default=",".join(ENCODERS),
                    help=f"comma-separated, of {', '.join(ENCODERS)} (default: all)")
    ap.add_argument("--forms", default=",".join(FORMS), help="comma-separated, of lf, crlf, mbox")
    ap.add_argument("--count", type=int, default=100, help="files per encoder")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--work", required=True, help="work folder (emptied first)")
    cache = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    ap.add_argument("--node-modules", default=os.environ.get(
        "QDX_NODE_MODULES", os.path.join(cache, "qdx32win", "node", "node_modules")),
        help="the folder holding npm yencode (default: $XDG_CACHE_HOME/qdx32win/node/node_modules,"
             " where scripts/deps.sh installs it)")
    ap.add_argument("--timeout", type=float, default=120, help="seconds per program run")
    ap.add_argument("--report", help="write one tab-separated row per case here")
    ap.add_argument("--max-listed", type=int, default=40,
                    help="mismatches printed per encoder and form (all are in --report)")
    a = ap.parse_args()

    if not 0 <= a.count <= 9999:
        ap.error("--count is 0 to 9999")
    encoders = [e for e in a.encoders.split(",") if e]
    forms = [f for f in a.forms.split(",") if f]
    for e in encoders:
        if e not in ENCODERS:
            ap.error(f"unknown encoder {e}")
    for f in forms:
        if f not in FORMS:
            ap.error(f"unknown form {f}")
    program = Path(a.program).resolve()
    if not os.access(program, os.X_OK):
        print(f"roundtrip: {program} is not an executable program", file=sys.stderr)
        return 2
    missing = sorted({cmd for e in encoders for cmd in NEEDS[e] if not shutil.which(cmd)})
    if missing:
        print(f"roundtrip: not installed: {', '.join(missing)} (scripts/deps.sh installs them)",
              file=sys.stderr)
        return 2
    node_modules = Path(a.node_modules)
    if any(e.startswith("yenc") for e in encoders) and not (node_modules / "yencode").is_dir():
        print(f"roundtrip: npm yencode is not in {node_modules} (scripts/deps.sh installs it)",
              file=sys.stderr)
        return 2

    work = Path(a.work).resolve()
    if work.exists():
        shutil.rmtree(work)
    originals = work / "originals"
    originals.mkdir(parents=True)
    config = work / "config"
    config.mkdir()
    cases = make_cases(a.seed, a.count)
    for c in cases:
        (originals / c.name).write_bytes(c.data)

    report = []
    summary = []
    failed = False
    try:
        for encoder in encoders:
            started = time.monotonic()
            texts, skipped = encode(encoder, cases, originals, work / "enc" / encoder, node_modules)
            inputs, form_skipped = write_forms(encoder, cases, texts, skipped,
                                               work / "in" / encoder, a.seed)
            for form in forms:
                cwd, names = inputs[form]
                outdir = work / "out" / encoder / form
                outdir.mkdir(parents=True)
                cmd = [str(program), f"--outdir={outdir}", "--extract"] + names
                env = dict(os.environ, XDG_CONFIG_HOME=str(config), HOME=str(work))
                status = None
                problem = ""
                try:
                    r = subprocess.run(cmd, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                       timeout=a.timeout)
                    status = r.returncode
                    (work / "out" / f"{encoder}-{form}.log").write_bytes(r.stdout)
                    if status < 0:
                        problem = f"killed by signal {-status}"
                    elif status != 0:
                        problem = f"exit status {status}"
                except subprocess.TimeoutExpired:
                    problem = f"did not finish in {a.timeout:g} s"
                rows, unexpected = check(encoder, form, cases, form_skipped[form], outdir,
                                         encoder == "base64")
                bad = [r for r in rows if r[1] not in ("ok", "skipped")]
                ok = sum(1 for r in rows if r[1] == "ok")
                nskip = sum(1 for r in rows if r[1] == "skipped")
                if bad or unexpected or problem:
                    failed = True
                summary.append((encoder, form, len(rows), ok, len(bad), nskip, len(unexpected),
                                problem or f"exit status {status}"))
                for c, result, detail in rows:
                    report.append((encoder, form, c.index, c.size, a.seed, result,
                                   f"{c.kind} content; {detail}" if detail
                                   else f"{c.kind} content"))
                for name, size in sorted(unexpected.items()):
                    report.append((encoder, form, -1, size, a.seed, "unexpected",
                                   f"output {name} matches no original"))
                if problem:
                    report.append((encoder, form, -1, -1, a.seed, "run", problem))
                if bad or unexpected or problem:
                    print(f"\n{encoder} / {form}: {len(bad)} of {len(rows) - nskip} cases wrong"
                          f"{'; ' + problem if problem else ''}"
                          f"; inputs in {cwd}, outputs in {outdir}")
                    for c, result, detail in bad[:a.max_listed]:
                        print(f"  #{c.index} size {c.size} ({c.kind}, seed {a.seed}) {c.name}: "
                              f"{result}: {detail}")
                    if len(bad) > a.max_listed:
                        print(f"  ... and {len(bad) - a.max_listed} more")
                    for name, size in sorted(unexpected.items())[:a.max_listed]:
                        print(f"  unexpected output {name} ({size} bytes)")
            summary.append((encoder, "time", 0, 0, 0, 0, 0, f"{time.monotonic() - started:.1f} s"))
    except (SetupError, subprocess.TimeoutExpired, OSError) as e:
        print(f"roundtrip: {e}", file=sys.stderr)
        return 2

    print(f"\nround trip: {a.count} files per encoder, seed {a.seed}, program {program}")
    print(f"{'encoder':<11} {'form':<5} {'cases':>5} {'ok':>5} {'wrong':>5} {'skip':>4} "
          f"{'extra':>5}  run")
    for encoder, form, n, ok, bad, nskip, extra, how in summary:
        if form == "time":
            continue
        print(f"{encoder:<11} {form:<5} {n:>5} {ok:>5} {bad:>5} {nskip:>4} {extra:>5}  {how}")
    print("encoding and checking time: " + ", ".join(
        f"{e} {how}" for e, form, *_, how in summary if form == "time"))
    if a.report:
        with open(a.report, "w") as f:
            f.write("encoder\tform\tindex\tsize\tseed\tresult\tdetail\n")
            for row in report:
                f.write("\t".join(str(x) for x in row) + "\n")
    print("RESULT: " + ("FAIL" if failed else "PASS"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
