#!/usr/bin/env python3
"""Small ICobol programs run before and after their conversion: the suite's
check of the convert-meaning cases.

    tools/convert_meaning_check.py KELVO WORKDIR [--jobs N] [--cases DIR] [--runner RUN_BOTH]
                                   [--harness NISTRUN] [--output FILE]

Runs the shared run-both tool (../shared/tools/run-both/run_both.py, called
where it lies) with kelvo's default options over every case of
../shared/cases/convert-meaning, ../shared/cases/convert-meaning-2,
../shared/cases/convert-meaning-3, ../shared/cases/convert-meaning-4,
../shared/cases/refused-text-2 and ../shared/cases/refused-text-3 (or of the
folders given with --cases), one
run per folder, and judges the line it prints for each case (with --output
only judges a run-both output written before). The cases of refused text are
read with errors, so kelvo ends their runs with 14: the tool gets kelvo
through a script that ends such a run with 0 (harness_kelvo.py), and the
case's own expectations judge the conversion.

- a case that is not pinned below must hold (its run is what its
  expect.json asks: the converted program computes what the original does);
- a pinned case is a difference of today that other work is mending: it
  must not hold, so that its pin goes with the mend (a pin of a case that
  holds, or of a case that is not run, fails the check).

The last line is "convert-meaning: N passed, M failed"; the exit code is 1
when one failed, and 77 (the suite's code for a skipped test) when GnuCOBOL's
cobc, the cases or the run-both tool are not there.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

import harness_kelvo

HERE = os.path.dirname(os.path.abspath(__file__))
SHARED = os.path.join(HERE, "..", "..", "shared")
RUNNER = os.path.join(SHARED, "tools", "run-both", "run_both.py")
HARNESS = os.path.join(SHARED, "tools", "nist-run")
CASES = [os.path.join(SHARED, "cases", name) for name in ("convert-meaning", "convert-meaning-2", "convert-meaning-3", "convert-meaning-4",
                                                          "refused-text-2", "refused-text-3")]
SKIPPED = 77

# The cases that do not hold today, each with its reason; a line goes when
# its case holds.
PINNED = {
}

# One line of run-both per case: "NAME: expected VERDICT, TEXT, ok|FAIL".
CASE_LINE = re.compile(r"^(\d\S*): expected (.*), (ok|FAIL)$")
SUMMARY_LINE = re.compile(r"^probes: \d+/\d+ hold")


def parse(output):
    """The cases of a run-both output: name -> (holds, the line's text); None
    when the output has no summary line (the tool did not finish)."""
    cases = {}
    finished = False
    for line in output.splitlines():
        m = CASE_LINE.match(line)
        if m:
            cases[m.group(1)] = (m.group(3) == "ok", m.group(2))
        elif SUMMARY_LINE.match(line):
            finished = True
    return cases if finished else None


def judge(cases, pinned):
    """(passed, failures): each case against its pin."""
    failures, passed = [], 0
    for name in sorted(cases):
        holds, text = cases[name]
        if name in pinned and holds:
            failures.append("%s holds now (%s): its pin (%s) can go" % (name, text, pinned[name]))
        elif name not in pinned and not holds:
            failures.append("%s does not hold: expected %s" % (name, text))
        else:
            passed += 1
    for name in sorted(set(pinned) - set(cases)):
        failures.append("%s is pinned (%s) but was not run" % (name, pinned[name]))
    return passed, failures


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("kelvo", nargs="?")
    ap.add_argument("work", nargs="?")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--cases", action="append", help="a folder of cases (repeatable; default: every set above)")
    ap.add_argument("--runner", default=RUNNER)
    ap.add_argument("--harness", default=HARNESS)
    ap.add_argument("--output", help="judge this run-both output instead of running the tool")
    a = ap.parse_args()
    if a.output:
        with open(a.output, encoding="latin-1") as f:
            outputs = [f.read()]
    else:
        if not a.kelvo or not a.work:
            ap.error("KELVO and WORKDIR are needed to run the cases")
        for tool in ("cobc", "cobcrun", "cc"):
            if not shutil.which(tool):
                print("convert-meaning: %s is not installed; skipped" % tool)
                return SKIPPED
        folders = a.cases or CASES
        for path in folders + [a.runner, a.harness]:
            if not os.path.exists(path):
                print("convert-meaning: %s is not there; skipped" % os.path.abspath(path))
                return SKIPPED
        outputs = []
        with tempfile.TemporaryDirectory() as scratch:
            kelvo = harness_kelvo.write_wrapper(a.kelvo, scratch)
            for folder in folders:
                cmd = [sys.executable, os.path.abspath(a.runner), "--kelvo", kelvo, "--probes",
                       os.path.abspath(folder), "--work", os.path.join(os.path.abspath(a.work), os.path.basename(folder)),
                       "--harness", os.path.abspath(a.harness), "--jobs", str(a.jobs)]
                print(" ".join(cmd), flush=True)
                run = subprocess.run(cmd, capture_output=True, text=True, encoding="latin-1")
                print(run.stdout, end="")
                if run.stderr:
                    print(run.stderr, end="", file=sys.stderr)
                outputs.append(run.stdout)
    cases = {}
    for one in outputs:
        got = parse(one)
        if got is None:
            print("convert-meaning: run-both did not finish")
            return 1
        cases.update(got)
    passed, failures = judge(cases, PINNED)
    for x in failures:
        print("FAIL " + x)
    print("convert-meaning: %d passed, %d failed" % (passed, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
