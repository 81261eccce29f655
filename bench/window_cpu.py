#!/usr/bin/env python3
"""CPU the real window takes while the user waits, holds an arrow key,
drag-paints and looks at an open menu: each over a stretch of wall time, as a
share of one core, under a private Xvfb with the example map.

usage: bench/window_cpu.py BUILD_DIR [--seconds N]"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
from xdisplay import XDisplay  # noqa: E402

TITLE = "Orbelin Atlas"


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime, stime


class Window:
    def __init__(self, atlas, work):
        self.display = XDisplay()
        env = self.display.env()
        env["SDL_AUDIODRIVER"] = "dummy"
        env["SDL_VIDEODRIVER"] = "x11"
        self.env = env
        self.proc = subprocess.Popen([atlas], cwd=work, env=env, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        r = self.x("search", "--sync", "--onlyvisible", "--name", f"^{TITLE}")
        self.window = r.stdout.split()[-1]
        self.x("windowfocus", "--sync", self.window)

    def x(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True,
                              timeout=30)

    def move(self, x, y):
        self.x("mousemove", "--window", self.window, str(x), str(y))

    def measure(self, seconds, during=None):
        """Share of one core over `seconds`, while `during(stop)` runs."""
        stop = threading.Event()
        worker = threading.Thread(target=during, args=(stop,)) if during else None
        hz = os.sysconf("SC_CLK_TCK")
        if worker:
            worker.start()
            time.sleep(0.3)  # let the action get going
        t0, c0 = time.monotonic(), cpu_ticks(self.proc.pid)
        time.sleep(seconds)
        t1, c1 = time.monotonic(), cpu_ticks(self.proc.pid)
        stop.set()
        if worker:
            worker.join()
        return 100.0 * (c1 - c0) / hz / (t1 - t0)

    def close(self):
        self.proc.kill()
        self.proc.wait()
        self.display.close()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--seconds", type=float, default=10.0)
    args = ap.parse_args()
    atlas = os.path.abspath(os.path.join(args.build, "orbelin-atlas"))
    work = tempfile.mkdtemp(prefix="atlas-cpu-")
    for name in os.listdir(os.path.join(HERE, "..", "examples")):
        shutil.copy(os.path.join(HERE, "..", "examples", name), work)
    w = Window(atlas, work)
    try:
        time.sleep(1.5)
        w.x("key", "Return")  # the credits box
        time.sleep(0.5)
        w.move(395, 320)
        time.sleep(0.5)
        results = {}
        results["idle"] = w.measure(args.seconds)

        def hold_arrow(stop):
            # Right, then Left, so the map keeps scrolling and never hits its edge.
            keys = ["Right", "Left"]
            i = 0
            while not stop.is_set():
                w.x("keydown", keys[i % 2])
                stop.wait(2.0)
                w.x("keyup", keys[i % 2])
                i += 1
        results["arrow held"] = w.measure(args.seconds, hold_arrow)
        time.sleep(0.5)

        def drag_paint(stop):
            w.move(100, 200)
            w.x("mousedown", "1")
            x, dx = 100, 4
            while not stop.is_set():
                x += dx
                if x > 700 or x < 100:
                    dx = -dx
                w.move(x, 200 + (x % 120))
            w.x("mouseup", "1")
        results["drag-paint"] = w.measure(args.seconds, drag_paint)
        time.sleep(0.5)

        w.move(60, 8)
        time.sleep(0.3)
        w.x("click", "1")  # the MODE menu
        time.sleep(0.5)
        w.move(60, 40)
        time.sleep(0.3)
        results["menu open"] = w.measure(args.seconds)
        for name, share in results.items():
            print(f"{name:12s} {share:5.1f}% of one core")
    finally:
        w.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
