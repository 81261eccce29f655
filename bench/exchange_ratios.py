#!/usr/bin/env python3
"""The whole-map PNG export of the largest map against the two other ways of
getting that map out as pictures, in one run: the BMP series (F8, a slice at a
time, through orbelin-replay) and Tiled's tmxrasterizer rendering our TMX
export of it. Prints wall times, peak memory and the ratios.

usage: bench/exchange_ratios.py BUILD_DIR [--columns 185] [--rows 59] [--cell 200]"""

import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLE = os.path.join(HERE, "..", "examples")


def write_map(folder, columns, rows, cell, every_side=False):
    """maptiles.bin of the given size (ShowHexsides on, a road and a river
    every few rows, or every side of both when every_side), with the
    example's tile sheet and palette."""
    tiles = (800 // cell) * (600 // cell)
    header = [columns, rows, cell, cell, 101, 1, 0, 0, 100, 0, 0, -1, cell // 5, tiles, -1]
    header += [0] * (20 - len(header))
    words = list(header)
    for r in range(rows):
        for c in range(columns):
            if every_side:
                road = river = 0x3F3F
            else:
                road = 0x09 if r % 7 == 3 and c % 2 == 0 else 0
                river = 0x0900 if r % 11 == 5 and c % 3 == 1 else 0
            words += [1 + (c * 3 + r * 5) % tiles, road, river]
    body = struct.pack("<%dh" % len(words), *words)
    with open(os.path.join(folder, "maptiles.bin"), "wb") as f:
        f.write(bytes([253, 0, 0, 0, 0]) + struct.pack("<H", len(body)) + body)
    for ext in (".bmp", ".pal"):
        shutil.copy(os.path.join(EXAMPLE, "maptiles" + ext), os.path.join(folder, "maptiles" + ext))


def timed(args, folder, env=None):
    """Wall seconds and peak resident memory (MiB) of one run."""
    start = time.perf_counter()
    proc = subprocess.Popen(args, cwd=folder, env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(proc.pid, 0)
    seconds = time.perf_counter() - start
    err = proc.stderr.read().decode(errors="replace")
    proc.stderr.close()
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("failed: %s\n%s" % (" ".join(args), err))
    return seconds, usage.ru_maxrss / 1024.0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--columns", type=int, default=185)
    parser.add_argument("--rows", type=int, default=59)
    parser.add_argument("--cell", type=int, default=200)
    a = parser.parse_args()
    atlas = os.path.abspath(os.path.join(a.build, "orbelin-atlas"))
    replay = os.path.abspath(os.path.join(a.build, "orbelin-replay"))
    rasterizer = shutil.which("tmxrasterizer")
    if not rasterizer:
        sys.exit("tmxrasterizer is missing (Debian package tiled)")

    folder = tempfile.mkdtemp(prefix="atlas-exchange-bench-")
    try:
        write_map(folder, a.columns, a.rows, a.cell)
        width, height = a.columns * a.cell, a.rows * a.cell
        slices = -(-width // 800) * -(-height // 600)
        print("map: %d x %d cells of %d pixels: %d x %d pixels, %d BMP slices"
              % (a.columns, a.rows, a.cell, width, height, slices))

        png, png_mem = timed([atlas, "export", "map.png"], folder)

        script = os.path.join(folder, "series.txt")
        with open(script, "w") as f:
            # The credits box, F8, PROCEED (the outlines stay on, as in the PNG),
            # a key for every slice, the closing box.
            f.write("key Enter\nkey F8\nkey Enter\n" + "key Space\n" * slices + "key Enter\n")
        bmp, bmp_mem = timed([replay, script], folder)
        written = sum(os.path.getsize(os.path.join(folder, n))
                      for n in os.listdir(folder) if n.startswith("Screen"))

        tmx, _ = timed([atlas, "export", "map.tmx"], folder)
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=folder)
        raster, raster_mem = timed([rasterizer, "map.tmx", "tiled.png"], folder, env)

        print("PNG export          %8.2f s  %7.1f MiB peak  %6.1f MiB file"
              % (png, png_mem, os.path.getsize(os.path.join(folder, "map.png")) / 2**20))
        print("BMP series (F8)     %8.2f s  %7.1f MiB peak  %6.1f MiB in %d files"
              % (bmp, bmp_mem, written / 2**20, slices))
        print("TMX export          %8.2f s" % tmx)
        print("tmxrasterizer       %8.2f s  %7.1f MiB peak" % (raster, raster_mem))
        print("ratio BMP series / PNG export:     %6.2f" % (bmp / png))
        print("ratio tmxrasterizer / PNG export:  %6.2f" % (raster / png))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
