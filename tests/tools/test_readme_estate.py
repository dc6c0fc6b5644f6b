#!/usr/bin/env python3
"""The commands of the README's section "Converting an estate", run as they
stand on a small estate made here (fixed-format programs in src/fixed/, a
free-format one in src/free/, copybooks in copy/common/ and copy/site/),
with the built kelvo first on PATH:

    tests/tools/test_readme_estate.py KELVO README

Every command must run (nothing on standard error), the runs must end as
the section says a clean estate ends, and every output the section names
must be there."""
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
PROGRAM-ID. ORD01.
DATA DIVISION.
WORKING-STORAGE SECTION.
01  ORD-COUNT PIC 9(4) VALUE 3.
PROCEDURE DIVISION.
MAIN-PARA.
    DISPLAY "ORD01 " ORD-COUNT.
    STOP RUN.
"""
ESTATE = {
    "src/fixed/PAY01.cbl": FIXED.format(name="PAY01"),
    "src/fixed/PAY02.cbl": FIXED.format(name="PAY02"),
    "src/free/ORD01.cbl": FREE,
    "copy/common/PAYREC.cpy": "       01  PAY-REC.\n           05  PAY-HOURS     PIC 9(3).\n",
    "copy/site/SITEVARS.cpy": '       01  SITE-NAME         PIC X(8) VALUE "MAIN".\n',
}


def section_commands(readme):
    """The lines of the indented code blocks of the section, in order."""
    text = open(readme, encoding="utf-8").read()
    start = text.index("\n## Converting an estate\n")
    end = text.find("\n## ", start + 1)
    lines = []
    for line in text[start:end if end >= 0 else len(text)].splitlines():
        if line.startswith("    "):
            lines.append(line[4:])
    return lines


def main():
    kelvo, readme = os.path.abspath(sys.argv[1]), sys.argv[2]
    commands = section_commands(readme)
    if not any(c.startswith("kelvo ") for c in commands):
        print("no kelvo command in the section")
        return 1
    failures = []
    with tempfile.TemporaryDirectory() as work:
        for path, text in ESTATE.items():
            os.makedirs(os.path.join(work, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(work, path), "w") as f:
                f.write(text)
        env = dict(os.environ, PATH=os.path.dirname(kelvo) + os.pathsep + os.environ.get("PATH", ""))
        env.pop("QMK_TOOL_OPTIONS", None)
        run = subprocess.run(["bash", "-c", "\n".join(commands)], cwd=work, env=env, capture_output=True, text=True)
        print(run.stdout, end="")
        if run.stderr:
            failures.append("standard error: " + run.stderr)
        for line in ("fixed: exit 0", "free: exit 0"):
            if line not in run.stdout.splitlines():
                failures.append("no line '%s'" % line)
        jobs = re.findall(r"^(out/job-\d+): exit 0$", run.stdout, re.M)
        if not jobs:
            failures.append("no parallel job ended with exit 0")
        outputs = ["out/fixed/src/fixed/PAY01.cbl", "out/fixed/src/fixed/PAY02.cbl", "out/free/src/free/ORD01.cbl",
                   "out/fixed/copy/copy/common/PAYREC.cpy", "out/fixed/copy/copy/site/SITEVARS.cpy",
                   "review/src/fixed/PAY01.cbl", "NotInitial.txt", "MainPrograms.txt"]
        for job in jobs:
            outputs += [job + "/src/fixed/PAY01.cbl", job + "/copy/copy/common/PAYREC.cpy"]
        # The jobs into one output and copybook directory: each ends clean,
        # and the copybook files serve every program.
        shared = re.findall(r"^(out/all-\d+): exit 0$", run.stdout, re.M)
        if not shared:
            failures.append("no job into one directory ended with exit 0")
        outputs += ["out/all/src/fixed/PAY01.cbl", "out/all/src/fixed/PAY02.cbl", "out/all/copy/copy/common/PAYREC.cpy"]
        for job in shared:
            text = open(os.path.join(work, job + ".log")).read() if os.path.isfile(os.path.join(work, job + ".log")) else ""
            if "Warning:" in text or "ERROR" in text:
                failures.append("%s.log is not the log of a clean job:\n%s" % (job, text))
        for path in outputs:
            if not os.path.isfile(os.path.join(work, path)):
                failures.append("no file " + path)
        diff = os.path.join(work, "review.diff")
        if not os.path.isfile(diff) or "@OPTIONS" not in open(diff).read():
            failures.append("review.diff does not show the conversion's changes")
        for log in ("fixed.log", "free.log", "review.log"):
            text = open(os.path.join(work, log)).read() if os.path.isfile(os.path.join(work, log)) else ""
            if "Errors: 0, Warnings: 0" not in text:
                failures.append("%s is not the log of a clean run:\n%s" % (log, text))
    for f in failures:
        print("FAIL " + f)
    print("readme estate: %s" % ("failed" if failures else "the commands work as written"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
