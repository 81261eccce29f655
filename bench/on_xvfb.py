#!/usr/bin/env python3
"""Runs a command with DISPLAY on a private Xvfb, so window benchmarks use
the real X11 path whatever display the caller has (or has not).

usage: bench/on_xvfb.py COMMAND [ARG...]"""

import os
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from xdisplay import XDisplay  # noqa: E402


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    display = XDisplay()
    try:
        env = display.env()
        env["SDL_VIDEODRIVER"] = "x11"
        env["SDL_AUDIODRIVER"] = "dummy"
        return subprocess.run(sys.argv[1:], env=env).returncode
    finally:
        display.close()


if __name__ == "__main__":
    sys.exit(main())
