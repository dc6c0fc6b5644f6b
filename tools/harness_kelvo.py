"""kelvo as the shared harnesses call it.

The harnesses (../shared/tools/nist-run, ../shared/tools/run-both) take a
program's conversion only from a kelvo run that ends with 0, while kelvo ends
a run that wrote every output, some from programs read with errors, with 14.
The checks hand the harnesses a script that runs kelvo and ends such a run
with 0; whether those programs convert well is then judged by the checks
themselves (the NIST pins, a case's expect.json). Every other code passes
through."""
import os
import shlex

# kelvo's exit code of a run whose files were all written, some of them from
# programs read with errors or without a copybook that could not be found.
CONVERTED_WITH_ERRORS = 14


def write_wrapper(kelvo, directory):
    """Writes the script into directory and returns its path."""
    path = os.path.join(directory, "kelvo")
    with open(path, "w") as f:
        f.write('#!/bin/sh\n%s "$@"\nrc=$?\n[ "$rc" -eq %d ] && exit 0\nexit "$rc"\n'
                % (shlex.quote(os.path.abspath(kelvo)), CONVERTED_WITH_ERRORS))
    os.chmod(path, 0o755)
    return path
