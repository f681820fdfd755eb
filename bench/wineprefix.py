"""The Wine prefix of a benchmark run: made as the tests make theirs, by
scripts/common.sh's fresh_wineprefix (Wine's fonts, no donation reminder at
start-up, and whatever else the tests' prefixes get), and removed after the
run."""
import contextlib
import os
import shutil
import subprocess

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WINESERVER = "/usr/lib/wine/wineserver"


def stop_server(prefix):
    env = dict(os.environ, WINEPREFIX=prefix)
    for option in ("-k", "-w"):
        subprocess.run([WINESERVER, option], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       check=False)


@contextlib.contextmanager
def fresh_wineprefix():
    # The function's own output goes to standard error, so that standard
    # output carries the path alone.
    made = subprocess.run(["bash", "-c", 'source "$1/scripts/common.sh" && fresh_wineprefix >&2 && '
                           'printf %s "$WINEPREFIX"', "bash", REPO],
                          stdout=subprocess.PIPE, text=True, check=True)
    prefix = made.stdout
    if not prefix:
        raise RuntimeError("fresh_wineprefix named no prefix")
    try:
        if not os.path.isdir(os.path.join(prefix, "drive_c")):
            raise RuntimeError("no Wine prefix was made (%r)" % prefix)
        # The function leaves the prefix's server running for the tests;
        # a benchmark starts Wine itself, as it measures (the browser's
        # launch time includes a cold start).
        stop_server(prefix)
        yield prefix
    finally:
        stop_server(prefix)
        shutil.rmtree(prefix, ignore_errors=True)
