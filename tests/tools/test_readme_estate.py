#!/usr/bin/env python3
"""The commands of the README's section "Converting an estate", run as they
stand, with the built kelvo first on PATH, on a small estate made here
(fixed-format programs in src/fixed/, free-format ones in src/free/,
copybooks in copy/common/ and copy/site/):

    tests/tools/test_readme_estate.py KELVO README

Each code block of the section is a script of its own, run in turn in one
directory. The estate is run twice. Clean, every command must run (nothing on
standard error), the runs and the jobs must end with 0 and so must the
scripts of the recipes, and every output the section names must be there.
Then with two more programs, one among the fixed ones that gets no output
(a program cut off inside a data entry) and one among the free ones
written with an error (a copybook not found): the runs and the jobs must end
with the codes of those files, the scripts of the run per line format and of
the parallel jobs must fail, and the other programs must still be written."""
import os
import re
import subprocess
import sys
import tempfile

FIXED = """       IDENTIFICATION DIVISION.
       PROGRAM-ID. {name}.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY PAYREC.
       COPY SITEVARS.
       PROCEDURE DIVISION.
       MAIN-PARA.
           MOVE 12 TO PAY-HOURS.
           DISPLAY "{name} " PAY-HOURS " " SITE-NAME.
           STOP RUN.
"""
FREE = """IDENTIFICATION DIVISION.
PROGRAM-ID. {name}.
DATA DIVISION.
WORKING-STORAGE SECTION.
01  ORD-COUNT PIC 9(4) VALUE 3.
{copy}PROCEDURE DIVISION.
MAIN-PARA.
    DISPLAY "{name} " ORD-COUNT.
    STOP RUN.
"""
ESTATE = {
    "src/fixed/PAY01.cbl": FIXED.format(name="PAY01"),
    "src/fixed/PAY02.cbl": FIXED.format(name="PAY02"),
    "src/free/ORD01.cbl": FREE.format(name="ORD01", copy=""),
    "copy/common/PAYREC.cpy": "       01  PAY-REC.\n           05  PAY-HOURS     PIC 9(3).\n",
    "copy/site/SITEVARS.cpy": '       01  SITE-NAME         PIC X(8) VALUE "MAIN".\n',
}
# The faults of an estate: a program whose transfer stopped inside a data
# entry (the parse gives up: no output, code 3), and one that copies a
# copybook no directory holds (written, code 14).
FAULTS = {
    "src/fixed/PAY03.cbl": FIXED.format(name="PAY03").split("       COPY SITEVARS.")[0] + "       01  PAY-TOTAL PIC\n",
    "src/free/ORD02.cbl": FREE.format(name="ORD02", copy="COPY ORDMISS.\n"),
}
NO_OUTPUT = 3
WITH_ERRORS = 14
XARGS_JOB_FAILED = 123


def section_blocks(readme):
    """The indented code blocks of the section, in order, each a list of lines."""
    text = open(readme, encoding="utf-8").read()
    start = text.index("\n## Converting an estate\n")
    end = text.find("\n## ", start + 1)
    blocks, block = [], []
    for line in text[start:end if end >= 0 else len(text)].splitlines():
        if line.startswith("    "):
            block.append(line[4:])
        elif block and line.strip():
            blocks.append(block)
            block = []
    if block:
        blocks.append(block)
    return blocks


def run_blocks(blocks, work, env):
    """Runs each block as a script of its own; its output and exit status."""
    results = []
    for block in blocks:
        run = subprocess.run(["bash", "-c", "\n".join(block)], cwd=work, env=env, capture_output=True, text=True)
        results.append((block, run))
    return results


def the_block(results, word):
    """The result of the block that holds the word."""
    found = [r for b, r in results if any(word in line for line in b)]
    return found[0] if len(found) == 1 else None


def check_estate(blocks, env, faulty, failures):
    what = "the estate with faults" if faulty else "the clean estate"
    with tempfile.TemporaryDirectory() as work:
        files = dict(ESTATE, **(FAULTS if faulty else {}))
        for path, text in files.items():
            os.makedirs(os.path.join(work, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(work, path), "w") as f:
                f.write(text)
        results = run_blocks(blocks, work, env)
        out = "".join(r.stdout for _, r in results)
        print("== %s\n%s" % (what, out), end="")
        fail = lambda text: failures.append("%s: %s" % (what, text))
        for block, r in results:
            if r.stderr:
                fail("standard error of\n  %s\n%s" % ("\n  ".join(block), r.stderr))
        per_format = the_block(results, "src/free/*.cbl")
        parallel = the_block(results, "job=out/job")
        shared_block = the_block(results, "out/all")
        if per_format is None or parallel is None or shared_block is None:
            fail("no block of a run per line format or of parallel jobs")
            return
        codes = (NO_OUTPUT, WITH_ERRORS) if faulty else (0, 0)
        for line in ("fixed: exit %d" % codes[0], "free: exit %d" % codes[1]):
            if line not in per_format.stdout.splitlines():
                fail("no line '%s'" % line)
        jobs = re.findall(r"^(out/job-\d+): exit %d$" % codes[0], parallel.stdout, re.M)
        if not jobs:
            fail("no parallel job ended with exit %d" % codes[0])
        if faulty:
            if per_format.returncode == 0:
                fail("the script of the runs per line format ends with 0")
            if parallel.returncode != XARGS_JOB_FAILED:
                fail("the script of the parallel jobs ends with %d" % parallel.returncode)
        else:
            for name, r in (("runs per line format", per_format), ("parallel jobs", parallel)):
                if r.returncode != 0:
                    fail("the script of the %s ends with %d" % (name, r.returncode))
        outputs = ["out/fixed/src/fixed/PAY01.cbl", "out/fixed/src/fixed/PAY02.cbl", "out/free/src/free/ORD01.cbl",
                   "out/fixed/copy/copy/common/PAYREC.cpy", "out/fixed/copy/copy/site/SITEVARS.cpy",
                   "review/src/fixed/PAY01.cbl", "NotInitial.txt", "MainPrograms.txt"]
        if faulty:
            outputs.append("out/free/src/free/ORD02.cbl")
        for job in jobs:
            outputs += [job + "/src/fixed/PAY01.cbl", job + "/copy/copy/common/PAYREC.cpy"]
        # The jobs into one output and copybook directory: each ends as a job
        # of its own directory does, and the copybook files serve every
        # program; a clean estate gives clean logs.
        shared = re.findall(r"^(out/all-\d+): exit %d$" % codes[0], shared_block.stdout, re.M)
        if not shared:
            fail("no job into one directory ended with exit %d" % codes[0])
        expected = XARGS_JOB_FAILED if faulty else 0
        if shared_block.returncode != expected:
            fail("the script of the jobs into one directory ends with %d" % shared_block.returncode)
        outputs += ["out/all/src/fixed/PAY01.cbl", "out/all/src/fixed/PAY02.cbl", "out/all/copy/copy/common/PAYREC.cpy"]
        for job in shared if not faulty else []:
            text = open(os.path.join(work, job + ".log")).read() if os.path.isfile(os.path.join(work, job + ".log")) else ""
            if "Warning:" in text or "ERROR" in text:
                fail("%s.log is not the log of a clean job:\n%s" % (job, text))
        for path in outputs:
            if not os.path.isfile(os.path.join(work, path)):
                fail("no file " + path)
        if faulty:
            for path in ["out/fixed/src/fixed/PAY03.cbl"] + [job + "/src/fixed/PAY03.cbl" for job in jobs]:
                if os.path.exists(os.path.join(work, path)):
                    fail("an output of the program that got none: " + path)
        diff = os.path.join(work, "review.diff")
        if not os.path.isfile(diff) or "@OPTIONS" not in open(diff).read():
            fail("review.diff does not show the conversion's changes")
        for log in ("fixed.log", "free.log", "review.log"):
            text = open(os.path.join(work, log)).read() if os.path.isfile(os.path.join(work, log)) else ""
            if not faulty and "Errors: 0, Warnings: 0" not in text:
                fail("%s is not the log of a clean run:\n%s" % (log, text))
        if faulty:
            logs = {log: open(os.path.join(work, log)).read() for log in ("fixed.log", "free.log")}
            if "Parsing errors have caused bailout" not in logs["fixed.log"]:
                fail("fixed.log does not name the program that got no output:\n" + logs["fixed.log"])
            if "Cannot find/open file 'ORDMISS'" not in logs["free.log"]:
                fail("free.log does not name the copybook not found:\n" + logs["free.log"])


def main():
    kelvo, readme = os.path.abspath(sys.argv[1]), sys.argv[2]
    blocks = section_blocks(readme)
    if not any(line.startswith("kelvo ") for block in blocks for line in block):
        print("no kelvo command in the section")
        return 1
    env = dict(os.environ, PATH=os.path.dirname(kelvo) + os.pathsep + os.environ.get("PATH", ""))
    env.pop("QMK_TOOL_OPTIONS", None)
    failures = []
    for faulty in (False, True):
        check_estate(blocks, env, faulty, failures)
    for f in failures:
        print("FAIL " + f)
    print("readme estate: %s" % ("failed" if failures else "the commands work as written"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
