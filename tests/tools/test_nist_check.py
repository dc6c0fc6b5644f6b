#!/usr/bin/env python3
"""The judge of CI's NIST check (tools/nist_check.py) on made-up results: a
program that kelvo reads without an error must run as its original unless
pinned; one read with errors may not read with more or run worse."""
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import harness_kelvo  # noqa: E402
import nist_check  # noqa: E402


def prog(pid, errors, status, counts=None, modes=("exe", "called", "iso")):
    p = {"pid": pid, "set": "nist85", "conv_kelvo": {"errors": errors}}
    for m in nist_check.MODES:
        p["cmp-conv-" + m] = {"status": status if m in modes else "orig-out", "conv_counts": counts}
    return p


class Judge(unittest.TestCase):
    def setUp(self):
        self.saved = (nist_check.EXPECTED, nist_check.MENDING, nist_check.READ_WITH_ERRORS)
        nist_check.EXPECTED = {"EXP01": ("counts-differ", 3, "on purpose")}
        nist_check.MENDING = {"MND01": ("conv-not-compiled", None, "being mended")}
        nist_check.READ_WITH_ERRORS = {"ERR01": (5, "counts-differ", 10), "ERR02": (3, "conv-timeout", None)}

    def tearDown(self):
        nist_check.EXPECTED, nist_check.MENDING, nist_check.READ_WITH_ERRORS = self.saved

    def test_cases(self):
        # (program, fails, a note names it)
        cases = [
            (prog("OK01", 0, "same"), False, False),
            (prog("OK02", 0, "noreport-same"), False, False),
            (prog("OUT01", 0, "orig-out"), False, False),
            (prog("BAD01", 0, "counts-differ", (3, 1, 0, 0)), True, False),
            (prog("BAD02", 0, "text-differs"), True, False),
            (prog("BAD03", 0, "conv-not-compiled"), True, False),
            (prog("BAD04", 0, "same", modes=("iso",)) | {"cmp-conv-exe": {"status": "noreport-differs"}}, True, False),
            (prog("BAD05", 2, "same"), True, False),
            (prog("BAD06", None, "conv-not-compiled"), True, False),
            (prog("EXP01", 0, "counts-differ", (3, 1, 0, 0)), False, False),
            (prog("EXP01", 0, "counts-differ", (2, 2, 0, 0)), True, False),
            (prog("EXP01", 0, "conv-not-compiled"), True, False),
            (prog("EXP01", 0, "same"), False, True),
            (prog("MND01", 0, "conv-not-compiled"), False, False),
            (prog("MND01", 0, "counts-differ", (1, 4, 0, 0)), False, True),
            (prog("ERR01", 5, "counts-differ", (10, 2, 0, 0)), False, False),
            (prog("ERR01", 4, "counts-differ", (11, 1, 0, 0)), False, False),
            (prog("ERR01", 6, "counts-differ", (10, 2, 0, 0)), True, False),
            (prog("ERR01", 5, "counts-differ", (9, 3, 0, 0)), True, False),
            (prog("ERR01", 5, "conv-timeout"), True, False),
            (prog("ERR01", 5, "same"), False, True),
            (prog("ERR01", 0, "same"), False, True),
            (prog("ERR01", 0, "counts-differ", (10, 2, 0, 0)), True, True),
            (prog("ERR02", 3, "conv-not-compiled"), True, False),
            (prog("ERR02", 3, "conv-timeout"), False, False),
        ]
        for p, fails, noted in cases:
            with self.subTest(pid=p["pid"], status=p["cmp-conv-iso"]["status"], errors=p["conv_kelvo"]["errors"]):
                passed, failures, notes = nist_check.judge([p])
                self.assertEqual(bool(failures), fails, failures)
                self.assertEqual(passed, 0 if fails or p["cmp-conv-iso"]["status"] == "orig-out" else 1)
                self.assertEqual(any(n.startswith(p["pid"] + ":") for n in notes), noted, notes)

    def test_summary_line(self):
        # The pins of programs that were not run are notes; the run fails
        # only by its failures.
        passed, failures, notes = nist_check.judge([prog("OK01", 0, "same"), prog("BAD01", 0, "counts-differ")])
        self.assertEqual((passed, len(failures)), (1, 1))
        self.assertEqual(sorted(n.split(":")[0] for n in notes), ["ERR01", "ERR02", "EXP01", "MND01"])


class Wrapper(unittest.TestCase):
    """The kelvo that the checks hand the shared tools: 14 (every output
    written, some from programs read with errors) becomes 0, every other code
    and the arguments pass through."""

    def test_codes(self):
        with tempfile.TemporaryDirectory() as d:
            fake = os.path.join(d, "fake kelvo")
            with open(fake, "w") as f:
                f.write('#!/bin/sh\necho "$@"\nexit "$1"\n')
            os.chmod(fake, 0o755)
            wrapper = harness_kelvo.write_wrapper(fake, os.path.join(d))
            for code, expected in ((14, 0), (0, 0), (3, 3), (12, 12), (21, 21)):
                run = subprocess.run([wrapper, str(code), "a b.cbl"], capture_output=True, text=True)
                self.assertEqual(run.returncode, expected, code)
                self.assertEqual(run.stdout, "%d a b.cbl\n" % code)


if __name__ == "__main__":
    unittest.main()
