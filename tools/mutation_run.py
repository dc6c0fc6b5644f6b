#!/usr/bin/env python3
"""Line-mutated NIST programs converted one by one, their ends classified.

    tools/mutation_run.py KELVO KELVO_MUTATE WORKDIR [--count N] [--seed S]
                          [--jobs J] [--timeout SECONDS] [--corpus DIR]

kelvo_mutate writes COUNT programs of both NIST folders of the shared corpus
(nist85, nist85-more), each with one to three line mutations (a line dropped,
doubled, swapped or cut, a COPY of a missing copybook) from the fixed SEED,
to WORKDIR/programs. Each is converted with kelvo's default options, the
fixed line format and the copybook directory of its folder, in a process of
its own, JOBS at a time, each with the time limit (60 s). How each run ended:

  summary    the run ended with its summary line ("Errors: N, Warnings: M")
  check      an internal check stopped it (its assertion line or "Error in:"
             printed, or exit 3 without the summary line)
  sanitizer  AddressSanitizer, LeakSanitizer or UndefinedBehaviorSanitizer
             reported a fault
  crash      a signal ended it, or kelvo's handler of one ("Caught a bad
             signal")
  hang       it outlived the time limit
  other      it ended otherwise without its summary line

WORKDIR/results.tsv has a line per program (its file, the outcome, the
exit code, the mutations, the first line of what stopped it); the report
gives the count of each outcome and, for every failure, each distinct
message with its count and the first program that shows it. The exit code
is 1 when a run ended without its summary line. The outputs of a run are
removed after it; the logs of the failures stay under WORKDIR/logs.
"""
import argparse
import collections
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys

SUMMARY = re.compile(r'^Errors: \d+, Warnings: \d+$')
SANITIZER = re.compile(r'(ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: UndefinedBehaviorSanitizer)')
OUTCOMES = ['summary', 'check', 'sanitizer', 'crash', 'hang', 'other']


def first_line(text, pattern):
    for line in text.splitlines():
        if re.search(pattern, line):
            return line.strip()
    return ''


def ends_with_summary(text):
    lines = [l for l in text.splitlines() if l.strip()]
    return bool(lines) and SUMMARY.match(lines[-1]) is not None


def classify(code, timed_out, text):
    """The outcome of a run and the line that shows what stopped it."""
    if timed_out:
        return 'hang', ''
    if SANITIZER.search(text):
        # The summary line of the report names the fault and where it is.
        return 'sanitizer', first_line(text, r'^SUMMARY: ') or first_line(text, SANITIZER.pattern)
    if code < 0 or 'Caught a bad signal' in text:
        return 'crash', first_line(text, r'Caught a bad signal') or 'signal %d' % -code
    # A failed check prints its text (with QMK_DEBUG) and the assertion line
    # and ends with 3 before the summary; a file read with errors also ends
    # with 3, after its summary.
    if 'QmkCheck: Assertion' in text or 'Error in:' in text or (code == 3 and not ends_with_summary(text)):
        return 'check', first_line(text, r'Error in:|Assertion failed|Null list') or \
            first_line(text, r'QmkCheck: Assertion') or 'exit 3'
    if ends_with_summary(text):
        return 'summary', ''
    return 'other', 'exit %d' % code


def convert(kelvo, work, name, copybooks, timeout):
    out = os.path.join(work, 'out', name)
    os.makedirs(out, exist_ok=True)
    args = [kelvo, '-line-format=fixed', '-copylib-dir=' + copybooks, '-gen-main-dir=' + out,
            os.path.join(work, 'programs', name)]
    env = dict(os.environ)
    env.pop('QMK_TOOL_OPTIONS', None)
    env.pop('QMK_DEBUG', None)
    env.setdefault('ASAN_OPTIONS', 'detect_leaks=1:abort_on_error=1')
    env.setdefault('UBSAN_OPTIONS', 'halt_on_error=1:print_stacktrace=1')
    timed_out = False
    with subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env,
                          start_new_session=True) as p:
        try:
            text, _ = p.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            # The whole group: a sanitizer's symbolizer as well.
            os.killpg(p.pid, 9)
            text, _ = p.communicate()
            timed_out = True
        code = p.returncode
    text = text.decode('utf-8', 'replace')
    shutil.rmtree(out, ignore_errors=True)
    outcome, line = classify(code, timed_out, text)
    if outcome != 'summary':
        with open(os.path.join(work, 'logs', name + '.log'), 'w') as log:
            log.write(text)
    return outcome, code, line


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('kelvo')
    ap.add_argument('kelvo_mutate')
    ap.add_argument('work')
    ap.add_argument('--count', type=int, default=5000)
    ap.add_argument('--seed', type=int, default=48)
    ap.add_argument('--jobs', type=int, default=4)
    ap.add_argument('--timeout', type=int, default=60)
    here = os.path.dirname(os.path.abspath(__file__))
    ap.add_argument('--corpus', default=os.path.join(here, '..', '..', 'shared', 'corpus'))
    a = ap.parse_args()

    work = os.path.abspath(a.work)
    for sub in ('programs', 'out', 'logs'):
        shutil.rmtree(os.path.join(work, sub), ignore_errors=True)
        os.makedirs(os.path.join(work, sub))
    folders = [os.path.join(a.corpus, f) for f in ('nist85', 'nist85-more')]
    subprocess.run([a.kelvo_mutate, '-seed=%d' % a.seed, '-count=%d' % a.count,
                    '-out=' + os.path.join(work, 'programs')] + folders, check=True)
    entries = []
    with open(os.path.join(work, 'programs', 'manifest.tsv')) as m:
        for line in m:
            name, copybooks, source, mutations = line.rstrip('\n').split('\t')
            entries.append((name, copybooks, source, mutations))

    results = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs) as pool:
        futures = {pool.submit(convert, os.path.abspath(a.kelvo), work, e[0], e[1], a.timeout): e for e in entries}
        for done, f in enumerate(concurrent.futures.as_completed(futures), 1):
            results[futures[f][0]] = f.result()
            if done % 500 == 0:
                print('%d of %d converted' % (done, len(entries)), file=sys.stderr, flush=True)

    counts = collections.Counter()
    distinct = collections.OrderedDict()
    with open(os.path.join(work, 'results.tsv'), 'w') as r:
        for name, _, source, mutations in entries:
            outcome, code, line = results[name]
            counts[outcome] += 1
            r.write('\t'.join([name, outcome, str(code), mutations, line]) + '\n')
            if outcome != 'summary':
                key = (outcome, re.sub(r'0x[0-9a-f]+', '0x…', line))
                if key not in distinct:
                    distinct[key] = [0, name, mutations]
                distinct[key][0] += 1

    print('mutated programs: %d (seed %d, time limit %d s)' % (len(entries), a.seed, a.timeout))
    print(', '.join('%s %d' % (o, counts[o]) for o in OUTCOMES))
    for (outcome, line), (n, name, mutations) in distinct.items():
        print('%s x%d: %s (first: %s, %s)' % (outcome, n, line, name, mutations))
    return 1 if len(entries) != counts['summary'] else 0


if __name__ == '__main__':
    sys.exit(main())
