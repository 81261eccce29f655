#!/usr/bin/env python3
"""Runs real-window journeys: run_journey.py [--list] NAME... --atlas BIN
--replay BIN --results DIR [--idle-cpu-report-only]. Exit status 0 when every
journey passed."""

import argparse
import shutil
import sys

sys.dont_write_bytecode = True  # keep the source tree clean

from journeys import BY_NAME  # noqa: E402
from journey import IDLE_CPU_LIMIT, Runner  # noqa: E402


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("names", nargs="*")
    ap.add_argument("--list", action="store_true")
    ap.add_argument("--atlas")
    ap.add_argument("--replay")
    ap.add_argument("--results")
    ap.add_argument("--keep", action="store_true", help="keep the pictures of passing journeys")
    ap.add_argument("--idle-cpu-report-only", action="store_true",
                    help="print the idle CPU figure without its limit (instrumented builds)")
    a = ap.parse_args()
    if a.list:
        print("\n".join(BY_NAME))
        return 0
    if not (a.atlas and a.replay and a.results):
        ap.error("--atlas, --replay and --results are needed")
    missing = [t for t in ("Xvfb", "xdotool") if shutil.which(t) is None]
    if missing:
        print(f"FAIL: {' and '.join(missing)} not found; run scripts/install-deps")
        return 1
    names = a.names or list(BY_NAME)
    unknown = [n for n in names if n not in BY_NAME]
    if unknown:
        ap.error(f"unknown journeys: {unknown}")
    limit = None if a.idle_cpu_report_only else IDLE_CPU_LIMIT
    failed = [n for n in names
              if not Runner(BY_NAME[n], a.atlas, a.replay, a.results, a.keep, limit).run()]
    print(f"{len(names) - len(failed)} passed, {len(failed)} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
