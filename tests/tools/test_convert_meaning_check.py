#!/usr/bin/env python3
"""The judge of the suite's convert-meaning check (tools/convert_meaning_check.py)
on made-up run-both outputs: a case that is not pinned must hold, a pinned
one must not, and a pin of a case that is not run fails."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import convert_meaning_check as check  # noqa: E402


def line(name, holds):
    verdict = "fault, identical to the original" if holds else "fault, differs from the original: stdout"
    return "%s: expected %s, %s" % (name, verdict, "ok" if holds else "FAIL")


SUMMARY = "probes: 1/2 hold (faults still open: 1)"


class Judge(unittest.TestCase):
    def test_cases(self):
        pinned = {"02-pinned": "being mended"}
        # (the run's lines, passed, the failures' first words)
        cases = [
            ([line("01-free", True), line("02-pinned", False)], 2, []),
            ([line("01-free", False), line("02-pinned", False)], 1, ["01-free does not hold"]),
            ([line("01-free", True), line("02-pinned", True)], 1, ["02-pinned holds now"]),
            ([line("01-free", True)], 1, ["02-pinned is pinned"]),
            ([line("01-free", False), line("02-pinned", True)], 0, ["01-free does not hold", "02-pinned holds now"]),
        ]
        for lines, passed, failures in cases:
            with self.subTest(lines=lines):
                got_passed, got = check.judge(check.parse("\n".join(lines + [SUMMARY]) + "\n"), pinned)
                self.assertEqual(got_passed, passed)
                self.assertEqual(len(got), len(failures), got)
                for g, f in zip(got, failures):
                    self.assertTrue(g.startswith(f), (g, f))

    def test_parse(self):
        # The verdict's text may hold commas; the runner's own lines are not
        # cases; an output without the summary line is a run that did not
        # finish.
        out = "\n".join(["cobc -x ...", "07-names: expected fault, differs from the original: stdout, file T, FAIL",
                         "17-main: expected intended, stdout as recorded, ok", SUMMARY])
        self.assertEqual(check.parse(out), {
            "07-names": (False, "fault, differs from the original: stdout, file T"),
            "17-main": (True, "intended, stdout as recorded"),
        })
        self.assertIsNone(check.parse(line("01-free", True)))


if __name__ == "__main__":
    unittest.main()
