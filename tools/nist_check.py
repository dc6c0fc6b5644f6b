#!/usr/bin/env python3
"""The NIST programs run before and after their conversion: the check of CI.

    tools/nist_check.py KELVO WORKDIR [--jobs N] [--harness NISTRUN] [--results FILE]

Runs the harness of the shared tools (../shared/tools/nist-run/nistrun.py,
called where it lies) with kelvo's default options on both NIST folders of
the shared corpus, and judges the results.json it writes (with --results
only judges a results.json written before). Each program that ran as its
original (a report with its summary lines, or a normal end without one) is
compared in every run mode of the harness (exe, called, iso):

- a program that kelvo reads without an error must give the same counts and
  report text (or, without a report, the same output and files) in every
  mode, unless it is pinned below as an expected difference (what the
  conversion is meant to change) or as a difference that is being mended,
  with the status it has today: a pinned program may not get worse;
- a program that kelvo reads with errors is pinned with its error count and
  its status: it fails when it reads with more errors or its status gets
  worse (further from running as its original).

Pins that no longer match (a pinned program that now runs as its original,
one that now reads without an error) are listed as notes, so that the lists
can be shortened. The last line is "nist: N passed, M failed" over the
compared programs; the exit code is 1 when one failed.

The harness takes a program's conversion only from a kelvo run that ends
with 0, and kelvo ends a run that wrote its output from a program read with
errors with 14: the harness runs kelvo through a script that ends such a run
with 0, so that those programs are judged by their pins as above.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

import harness_kelvo

HERE = os.path.dirname(os.path.abspath(__file__))
HARNESS = os.path.join(HERE, "..", "..", "shared", "tools", "nist-run", "nistrun.py")
MODES = ("exe", "called", "iso")

# The pinned differences: (the worst status of the modes, for counts-differ
# the fewest PASS of the modes, the reason). A pinned program may not get
# worse than that.
#
# Differences that the conversion makes on purpose: the program cannot run
# as its original did, by what the conversion is asked to do.
EXPECTED = {
    "IC201A": ("counts-differ", 1,
               "every program is made INITIAL: a called program starts afresh at each CALL"),
    "IC223A": ("counts-differ", 1,
               "every program is made INITIAL: a called program starts afresh at each CALL"),
    "IC225A": ("counts-differ", 31,
               "every program is made INITIAL: a called program starts afresh at each CALL"),
    "IC227A": ("counts-differ", 9,
               "every program is made INITIAL, and cobc's run time closes an INITIAL program's EXTERNAL file "
               "when the program ends"),
    "RL119A": ("counts-differ", 0,
               "every file is made OPTIONAL: an OPEN of a missing file succeeds"),
    "ST127A": ("counts-differ", 81,
               "signed DISPLAY sort keys keep the ICobol sign form, which the sort reads in the run time's form"),
    "ST136A": ("counts-differ", 3,
               "signed DISPLAY sort keys keep the ICobol sign form, which the sort reads in the run time's form"),
    "ST123A": ("noreport-differs", None,
               "its input FILE001 holds no variable-length records as its FD declares: what the run time reads "
               "from it depends on the program's storage layout"),
}

# Differences of today that other work is mending (the issue and its item);
# emptied as that work lands.
MENDING = {}

# The programs kelvo reads with errors: (errors, the worst status of the
# modes, for counts-differ the fewest PASS of the modes); they may not read
# with more errors or get worse.
READ_WITH_ERRORS = {
    "DB201A": (6, "text-differs", None),
    "IF101A": (26, "same", None),
    "IF102A": (13, "same", None),
    "IF103A": (23, "same", None),
    "IF105A": (8, "same", None),
    "IF106A": (30, "same", None),
    "IF107A": (2, "same", None),
    "IF108A": (10, "same", None),
    "IF109A": (8, "same", None),
    "IF112A": (8, "same", None),
    "IF113A": (8, "same", None),
    "IF114A": (23, "same", None),
    "IF115A": (8, "same", None),
    "IF116A": (25, "same", None),
    "IF124A": (21, "same", None),
    "IF126A": (30, "same", None),
    "IF134A": (13, "same", None),
    "IF139A": (30, "same", None),
    "IF140A": (13, "same", None),
    "IF403M": (13, "noreport-same", None),
    "IX302M": (1, "noreport-same", None),
    "NC108M": (3, "same", None),
    "NC174A": (7, "same", None),
    "NC204M": (3, "same", None),
    "NC211A": (4, "same", None),
    "NC220M": (2, "same", None),
    "SM203A": (2, "same", None),
    "SQ207M": (2, "conv-not-compiled", None),
    "SQ302M": (1, "noreport-same", None),
}

# How far a status is from running as the original: a higher rank is worse.
RANK = {
    "same": 0, "noreport-same": 0,
    "text-differs": 1, "same-but-rc": 1,
    "counts-differ": 2, "noreport-differs": 2,
    "conv-no-summary": 3, "noreport-conv-rc": 3,
    "conv-timeout": 4,
    "conv-not-compiled": 5, "noreport-conv-not-compiled": 5,
}
SAME = ("same", "noreport-same")


def statuses(p):
    """The comparison status of each mode in which the original ran."""
    out = {}
    for m in MODES:
        s = p.get("cmp-conv-" + m, {}).get("status")
        if s and s != "orig-out":
            out[m] = s
    return out


def fewest_pass(p, modes):
    counts = [p["cmp-conv-" + m].get("conv_counts") for m in modes]
    passes = [c[0] for c in counts if c]
    return min(passes) if passes else None


def worse(p, st, pinned_status, pinned_pass):
    """Why the program's statuses are worse than the pinned ones; empty when
    they are not."""
    worst = max(st.values(), key=lambda s: RANK.get(s, 9))
    if RANK.get(worst, 9) > RANK[pinned_status]:
        return "got worse: %s, %s before" % (shown(st), pinned_status)
    if worst == "counts-differ" and pinned_status == "counts-differ" and pinned_pass is not None:
        fewest = fewest_pass(p, [m for m, s in st.items() if s == "counts-differ"])
        if fewest is not None and fewest < pinned_pass:
            return "got worse: %d tests pass, %d before" % (fewest, pinned_pass)
    return ""


def better(st, pinned_status):
    return RANK.get(max(st.values(), key=lambda s: RANK.get(s, 9)), 9) < RANK[pinned_status]


def shown(st):
    return " ".join("%s=%s" % (m, s) for m, s in sorted(st.items()))


def judge(progs):
    failures, notes, passed = [], [], 0
    seen = set()
    for p in progs:
        pid = p["pid"]
        seen.add(pid)
        st = statuses(p)
        if not st:
            if pid in EXPECTED or pid in MENDING or pid in READ_WITH_ERRORS:
                notes.append("%s: its original no longer runs here; its pin can go" % pid)
            continue
        errors = p.get("conv_kelvo", {}).get("errors")
        bad = []
        if pid in READ_WITH_ERRORS and errors != 0:
            pinned_errors, pinned_status, pinned_pass = READ_WITH_ERRORS[pid]
            if errors is None or errors > pinned_errors:
                bad.append("kelvo reads it with %s errors, %d before" % (errors, pinned_errors))
            bad.append(worse(p, st, pinned_status, pinned_pass))
            if better(st, pinned_status):
                notes.append("%s: better than pinned (%s, %s before)" % (pid, shown(st), pinned_status))
        elif errors != 0:
            bad.append("kelvo reads it with %s errors (not pinned): %s" % (errors, shown(st)))
        else:
            if pid in READ_WITH_ERRORS:
                notes.append("%s: now read without an error; its pin among the programs read with errors can go" % pid)
            differs = any(s not in SAME for s in st.values())
            pin = EXPECTED.get(pid) or MENDING.get(pid)
            if pin:
                bad.append(worse(p, st, pin[0], pin[1]))
                if not differs:
                    notes.append("%s: runs as its original now (%s); its pin can go" % (pid, shown(st)))
                elif better(st, pin[0]):
                    notes.append("%s: better than pinned (%s, %s before)" % (pid, shown(st), pin[0]))
            elif differs:
                bad.append("does not run as its original: %s" % shown(st))
        bad = [b for b in bad if b]
        if bad:
            failures.append("%s (%s): %s" % (pid, p["set"], "; ".join(bad)))
        else:
            passed += 1
    for pid in sorted(set(EXPECTED) | set(MENDING) | set(READ_WITH_ERRORS)):
        if pid not in seen:
            notes.append("%s: pinned but not among the programs run" % pid)
    return passed, failures, notes


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("kelvo", nargs="?")
    ap.add_argument("work", nargs="?")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--harness", default=os.environ.get("NISTRUN", HARNESS))
    ap.add_argument("--timeout", type=int, default=10,
                    help="seconds per program run (the programs take well under one)")
    ap.add_argument("--results", help="judge this results.json instead of running the harness")
    a = ap.parse_args()
    if a.results:
        path = a.results
    else:
        if not a.kelvo or not a.work:
            ap.error("KELVO and WORKDIR are needed to run the harness")
        with tempfile.TemporaryDirectory() as scratch:
            kelvo = harness_kelvo.write_wrapper(a.kelvo, scratch)
            cmd = [sys.executable, os.path.abspath(a.harness), kelvo, os.path.abspath(a.work),
                   "--jobs", str(a.jobs), "--timeout", str(a.timeout)]
            print(" ".join(cmd), flush=True)
            rc = subprocess.call(cmd)
        if rc != 0:
            print("nist: the harness failed (exit code %d)" % rc)
            return 1
        path = os.path.join(a.work, "results.json")
    with open(path) as f:
        progs = json.load(f)
    passed, failures, notes = judge(progs)
    for n in notes:
        print("NOTE " + n)
    for x in failures:
        print("FAIL " + x)
    print("nist: %d passed, %d failed" % (passed, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
