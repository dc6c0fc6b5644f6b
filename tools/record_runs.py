#!/usr/bin/env python3
"""Records everything a kelvo binary prints and writes, to compare two builds.

    tools/record_runs.py KELVO OUTDIR [--jobs N] [--corpus DIR] [--fixtures DIR]

A change that must not change what kelvo does (a refactoring) is checked by
recording the binary of the starting commit and the changed one, each into
its own OUTDIR, and comparing the two with `diff -r`; the fixtures given
should be those of the starting commit for both.

For both NIST folders of the shared corpus (one run per program) and every
conversion fixture (one run per fixture, its own options first), under six
option sets (the defaults, every per-conversion switch off, -add-end-stmts,
-pic9toX-only, -cvtZrpMoveIOStatementsToCopybooks, -gen-src with
-gen-copy-dir) and with -find-only -conv-info, it records the standard output,
the standard error, the exit code and every file the run wrote. It also
records -help, -pf and -v. The runs write relative names in directories of
their own, so that two records differ only where the binaries do.
"""
import argparse
import os
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
FOLDERS = ["nist85", "nist85-more"]


def instance_names(kelvo):
    out = subprocess.run([kelvo, "-pf"], capture_output=True, text=True, env=clean_env()).stdout
    names = []
    for line in out.splitlines():
        for prefix in ("-no-cvt", "-cvt"):
            if line.startswith(prefix):
                names.append(line[len(prefix):])
                break
    if not names:
        raise SystemExit("%s -pf lists no per-conversion switch" % kelvo)
    return names


def clean_env():
    env = dict(os.environ)
    env.pop("QMK_TOOL_OPTIONS", None)
    env.pop("QMK_DEBUG", None)
    env["LC_ALL"] = "C"
    return env


def option_sets(kelvo):
    return {
        "default": [],
        "all-off": ["-no-cvt" + n for n in instance_names(kelvo)],
        "add-end-stmts": ["-add-end-stmts"],
        "pic9toX-only": ["-pic9toX-only"],
        "io-copybooks": ["-cvtZrpMoveIOStatementsToCopybooks"],
        "gen-src": ["-gen-src", "-gen-copy-dir=copy"],
    }


def run(kelvo, cwd, args, record):
    os.makedirs(record, exist_ok=True)
    r = subprocess.run([kelvo] + args, cwd=cwd, capture_output=True, env=clean_env(), timeout=600)
    with open(os.path.join(record, "stdout"), "wb") as f:
        f.write(r.stdout)
    with open(os.path.join(record, "stderr"), "wb") as f:
        f.write(r.stderr)
    with open(os.path.join(record, "rc"), "w") as f:
        f.write("%d\n" % r.returncode)


def nist_case(kelvo, outdir, corpus, folder, program, set_name, opts):
    work = os.path.join(outdir, "nist", set_name, folder, program)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(os.path.join(work, "files"))
    src = os.path.join(corpus, folder, "programs", program)
    args = ["-line-format=fixed", "-copylib-dir=" + os.path.join(corpus, folder, "copybooks"),
            "-gen-main-dir=out"] + opts + [src]
    run(kelvo, os.path.join(work, "files"), args, os.path.join(work, "run"))


def read_fixture(path):
    sections = []
    for line in open(path, encoding="latin-1").read().split("\n")[:-1]:
        if line.startswith("=== "):
            words = line[4:].split()
            sections.append([words[0], words[1] if len(words) > 1 else "", ""])
        elif sections:
            sections[-1][2] += line + "\n"
    return sections


def fixture_case(kelvo, outdir, fixture, set_name, opts):
    name = os.path.basename(fixture)[:-len(".fixture")]
    work = os.path.join(outdir, "fixtures", set_name, name)
    shutil.rmtree(work, ignore_errors=True)
    files = os.path.join(work, "files")
    os.makedirs(files)
    args = []
    inputs = []
    for kind, arg, body in read_fixture(fixture):
        if kind == "options":
            args = body.split()
        elif kind in ("input", "file"):
            p = os.path.join(files, arg)
            os.makedirs(os.path.dirname(p), exist_ok=True)
            with open(p, "w", encoding="latin-1") as f:
                f.write(body)
            if kind == "input":
                inputs.append(arg)
    run(kelvo, files, args + opts + inputs, os.path.join(work, "run"))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("kelvo")
    ap.add_argument("outdir")
    ap.add_argument("--jobs", type=int, default=3)
    ap.add_argument("--corpus", default=os.path.join(HERE, "..", "..", "shared", "corpus"))
    ap.add_argument("--fixtures", default=os.path.join(HERE, "..", "tests", "kelvo", "fixtures"))
    a = ap.parse_args()
    kelvo = os.path.abspath(a.kelvo)
    outdir = os.path.abspath(a.outdir)
    corpus = os.path.abspath(a.corpus)
    os.makedirs(outdir, exist_ok=True)

    for name, args in [("help", ["-help"]), ("pf", ["-pf"]), ("v", ["-v"])]:
        d = os.path.join(outdir, "listings", name)
        os.makedirs(d, exist_ok=True)
        run(kelvo, d, args, d)

    sets = option_sets(kelvo)
    jobs = []
    for folder in FOLDERS:
        for program in sorted(os.listdir(os.path.join(corpus, folder, "programs"))):
            for set_name, opts in sets.items():
                jobs.append((nist_case, (kelvo, outdir, corpus, folder, program, set_name, opts)))
            jobs.append((nist_case, (kelvo, outdir, corpus, folder, program, "find-only",
                                     ["-find-only", "-conv-info"])))
    fixtures = sorted(os.path.join(a.fixtures, f) for f in os.listdir(a.fixtures) if f.endswith(".fixture"))
    for fixture in fixtures:
        for set_name, opts in sets.items():
            jobs.append((fixture_case, (kelvo, outdir, fixture, set_name, opts)))
        jobs.append((fixture_case, (kelvo, outdir, fixture, "find-only", ["-find-only", "-conv-info"])))

    failures = []
    with ThreadPoolExecutor(a.jobs) as pool:
        futures = [pool.submit(fn, *args) for fn, args in jobs]
        for fut in futures:
            try:
                fut.result()
            except Exception as e:  # a timeout, say
                failures.append(str(e))
    print("%d runs recorded under %s" % (len(jobs), outdir))
    for f in failures:
        print("FAILED:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
