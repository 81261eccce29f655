#!/usr/bin/env python3
"""How long an import takes to refuse each hostile Tiled map, and what our own
export of the largest map with every road and river side set holds (so the
readers' limits can be judged against it). Prints one row a file.

usage: bench/hostile_imports.py BUILD_DIR"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLE = os.path.join(HERE, "..", "examples")
sys.path.insert(0, HERE)
from exchange_ratios import write_map  # noqa: E402


def write_full_map(folder):
    """The largest map a file holds, every side of every road and river set."""
    write_map(folder, 185, 59, 50, every_side=True)


def run(args, folder):
    start = time.perf_counter()
    p = subprocess.run(args, cwd=folder, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                       env=dict(os.environ, ASAN_OPTIONS="detect_leaks=0"))
    return time.perf_counter() - start, p.returncode, p.stderr.strip().splitlines()[-1:] or [""]


def repeated(what, n):
    return ",".join([what] * n)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    atlas = os.path.abspath(os.path.join(sys.argv[1], "orbelin-atlas"))
    folder = tempfile.mkdtemp(prefix="atlas-hostile-bench-")
    try:
        big = os.path.join(folder, "big")
        os.mkdir(big)
        write_full_map(big)
        for name in ("full.tmx", "full.tmj"):
            seconds, status, _ = run([atlas, "export", name], big)
            text = open(os.path.join(big, name)).read()
            if name.endswith(".tmx"):
                objects = text.count("<object ")
                points = sum(len(p.split()) for p in re.findall(r'points="([^"]*)"', text))
            else:
                objects = text.count('"polyline"') + text.count('"polygon"')
                points = text.count('"x"') - objects
            print("export %s: %d objects of %d points, %.1f MB, %.2f s"
                  % (name, objects, points, len(text) / 1e6, seconds))
            seconds, status, _ = run([atlas, "import", "--map", "back" + name[-1], name], big)
            print("  import back: status %d, %.2f s" % (status, seconds))

        for e in (".bin", ".pal", ".bmp"):
            shutil.copy(os.path.join(EXAMPLE, "maptiles" + e), os.path.join(folder, "maptiles" + e))
        run([atlas, "export", "good.tmx"], folder)
        run([atlas, "export", "good.tmj"], folder)
        tmx = open(os.path.join(folder, "good.tmx")).read()
        tmj = open(os.path.join(folder, "good.tmj")).read()
        files = {}
        # Past the limits of today's readers and of the ones before them.
        for n in (500001, 1000001):
            at = tmx.find('<object ')
            files["tmx_objects_%d.tmx" % n] = tmx[:at] + '<object id="1"/>' * n + tmx[at:]
            files["tmj_objects_%d.tmj" % n] = tmj.replace('"objects": [', '"objects": [' + repeated("{}", n) + ",", 1)
        for n in (1000001, 2000001):
            at = tmx.find('<polyline points="') + 18
            files["tmx_points_%d.tmx" % n] = tmx[:at] + "0,0 50,0 " * (n // 2) + "0,0 " + tmx[tmx.find('"', at):]
            at = tmj.find('"polyline": [') + 13
            files["tmj_points_%d.tmj" % n] = tmj[:at] + repeated('{"x": 0, "y": 0}', n) + "," + tmj[at:]
        # Values: objects of many members each, under the object and member
        # caps; the first file is under the values cap too, and comes in.
        for n in (4000001, 4194305, 16777217):
            per = 200
            objects = "{" + repeated('"a": 0', per - 1) + "}"
            files["tmj_values_%d.tmj" % n] = tmj.replace(
                '"objects": [', '"objects": [' + repeated(objects, n // per + 1) + ",", 1)
        files["tmj_tiles.tmj"] = re.sub(r'"data": \[[^\]]*\]', '"data": [' + repeated("1", 2000000) + "]", tmj, 1)
        files["tmj_deep.tmj"] = "[" * 100000 + "]" * 100000
        subprocess.run("head -c 1000000 /dev/zero | /usr/bin/zstd -q -c | base64 -w0 > bomb.b64",
                       shell=True, cwd=folder, check=True)
        bomb = open(os.path.join(folder, "bomb.b64")).read()
        files["tmx_zstd_bomb.tmx"] = re.sub(r'<data encoding="csv">[^<]*',
                                            '<data encoding="base64" compression="zstd">' + bomb, tmx, 1)
        for name, text in files.items():
            with open(os.path.join(folder, name), "w") as f:
                f.write(text)
            seconds, status, last = run([atlas, "import", "--map", "fresh", name], folder)
            print("%-26s %6.1f MB  status %d  %6.2f s  %s"
                  % (name, len(text) / 1e6, status, seconds, last[0][-90:]))
            os.remove(os.path.join(folder, name))
            for left in os.listdir(folder):
                if left.startswith("fresh."):
                    os.remove(os.path.join(folder, left))
    finally:
        shutil.rmtree(folder)


if __name__ == "__main__":
    main()
