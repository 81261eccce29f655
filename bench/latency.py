#!/usr/bin/env python3
"""How soon the editor's window answers, and what it costs while nothing
happens, measured under a private Xvfb: input is sent with XTest and the
window is read back with XGetImage until the picture shows the change.

  key        a Right or Left arrow press to the first scrolled picture
             (Tiled: Ctrl+= or Ctrl+-, as no key scrolls its map view)
  paint      a pointer move, left button held, to the first picture of the
             newly painted cell
  idle       CPU, share of one core, pointer still over the map
  held       CPU with the left button held still on the map
  menu       CPU with a menu open
  arrow      CPU with an arrow key held (the key repeats)
  drag       CPU while drag-painting

Latencies: min, median and p90 of --samples presses; CPU from the
scheduler's count of each thread (/proc/PID/task/*/schedstat) over --seconds
of wall time. With Tiled installed its window is measured on
the same map (our TMX export) in the same run and the ratios are printed.

usage: bench/latency.py BUILD_DIR [--samples N] [--seconds S] [--no-tiled]"""

import argparse
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
sys.dont_write_bytecode = True
from xdisplay import FakeInput, XDisplay  # noqa: E402

SCREEN = (1280, 1024)
ANSWER_TIMEOUT = 1.0   # a picture that has not changed by then is a lost sample
TILE_COUNT = 16
PAINT_TILE = 1         # what the editor paints at start; the bench map holds none of it


# --- the map both programs open -----------------------------------------------

def tile_of(column, row):
    """Every tile but the painted one, mixed so a scroll changes the picture."""
    return 2 + (column * 7 + row * 3) % (TILE_COUNT - 1)


def make_map(build, work):
    """The example map with mixed terrain and no roads or rivers, as bench.bin
    and friends (the editor's default) and as bench.tmx (for Tiled)."""
    for name in os.listdir(os.path.join(HERE, "..", "examples")):
        shutil.copy(os.path.join(HERE, "..", "examples", name), work)
    atlas = os.path.join(build, "orbelin-atlas")
    subprocess.run([atlas, "export", "bench.tmx"], cwd=work, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(os.path.join(work, "bench.tmx")) as f:
        tmx = f.read()
    width = int(re.search(r'<map [^>]*\swidth="(\d+)"', tmx).group(1))
    height = int(re.search(r'<map [^>]*\sheight="(\d+)"', tmx).group(1))
    rows = [",".join(str(tile_of(c, r)) for c in range(width)) for r in range(height)]
    csv = ",\n".join(rows)
    tmx = re.sub(r'(<data encoding="csv">)(.*?)(</data>)', lambda m: m.group(1) + "\n" + csv +
                 "\n" + m.group(3), tmx, count=1, flags=re.S)
    # One layer: Tiled paints into it without a layer to pick first.
    tmx = re.sub(r"\s*<objectgroup .*?</objectgroup>", "", tmx, flags=re.S)
    with open(os.path.join(work, "bench.tmx"), "w") as f:
        f.write(tmx)
    subprocess.run([atlas, "import", "--force", "--map", "bench", "bench.tmx"], cwd=work,
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(os.path.join(work, "default.map"), "w") as f:
        f.write("bench\n")


def png_tile_row(path, tile, cell_w, cell_h):
    """The top row of a tile of the tileset picture (8-bit colour map PNG) as
    RGB bytes, for finding it on the screen."""
    with open(path, "rb") as f:
        data = f.read()
    pos, idat, plte, width = 8, b"", b"", 0
    while pos < len(data):
        n, kind = struct.unpack_from(">I4s", data, pos)
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            width = struct.unpack_from(">I", body)[0]
        elif kind == b"PLTE":
            plte = body
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    columns = width // cell_w
    slot = tile - 1
    y = (slot // columns) * cell_h
    stride = width + 1
    prev = bytearray(width)
    row = bytearray(width)
    for r in range(y + 1):
        line = raw[r * stride:(r + 1) * stride]
        kind, line = line[0], line[1:]
        row = bytearray(width)
        for i in range(width):
            left = row[i - 1] if i else 0
            up, ul = prev[i], prev[i - 1] if i else 0
            if kind == 0:
                v = line[i]
            elif kind == 1:
                v = line[i] + left
            elif kind == 2:
                v = line[i] + up
            elif kind == 3:
                v = line[i] + (left + up) // 2
            else:
                p = left + up - ul
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - ul)
                v = line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else ul)
            row[i] = v & 0xFF
        prev = row
    x = (slot % columns) * cell_w
    return b"".join(plte[3 * i:3 * i + 3] for i in row[x:x + cell_w])


# --- one program's window -----------------------------------------------------

def cpu_seconds(pid):
    """Processor time of all the process's threads, to the nanosecond
    (/proc/PID/stat counts in ticks of 10 ms)."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except OSError:
            pass  # a thread that just ended
    return total / 1e9


class Window:
    def __init__(self, display, argv, work, search, env_extra):
        self.d = display
        self.input = FakeInput(display)
        env = display.env()
        env.update(env_extra)
        self.env = env
        self.proc = subprocess.Popen(argv, cwd=work, env=env, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.window = None
        deadline = time.monotonic() + 60
        while self.window is None:
            r = subprocess.run(["xdotool", "search", "--onlyvisible", *search],
                               env=env, capture_output=True, text=True, timeout=30)
            if r.stdout.split():
                self.window = int(r.stdout.split()[-1])
            elif time.monotonic() > deadline or self.proc.poll() is not None:
                self.close()
                raise RuntimeError(f"no window of {argv[0]} appeared (exit status {self.proc.poll()})")
            else:
                time.sleep(0.2)
        subprocess.run(["xdotool", "windowfocus", "--sync", str(self.window)], env=env,
                       capture_output=True, timeout=30)
        self.origin()

    def origin(self):
        x, y, w, h = self.d.window_geometry(self.window)
        self.ox, self.oy, self.w, self.h = x, y, w, h

    def move(self, x, y):
        self.input.move(self.ox + x, self.oy + y)

    def read(self, box):
        x, y, w, h = box
        return self.input.read(self.ox + x, self.oy + y, w, h)

    def tap(self, keysym):
        self.input.key(keysym, True)
        self.input.key(keysym, False)

    def answer(self, box, act):
        """Seconds from act() to the first read of box that differs, or None."""
        before = self.read(box)
        t0 = time.perf_counter()
        act()
        while True:
            now = self.read(box)
            t = time.perf_counter() - t0
            if now != before:
                return t
            if t > ANSWER_TIMEOUT:
                return None

    def cpu(self, seconds, during=None):
        """Share of one core over `seconds`, while during(stop) runs."""
        stop = threading.Event()
        worker = threading.Thread(target=during, args=(stop,)) if during else None
        if worker:
            worker.start()
            time.sleep(0.3)
        t0, c0 = time.monotonic(), cpu_seconds(self.proc.pid)
        time.sleep(seconds)
        t1, c1 = time.monotonic(), cpu_seconds(self.proc.pid)
        stop.set()
        if worker:
            worker.join()
        return 100.0 * (c1 - c0) / (t1 - t0)

    def close(self):
        self.proc.kill()
        self.proc.wait()


def arrows(w, i):
    """Right, Left, Right...: the view never reaches an edge."""
    w.tap("Right" if i % 2 == 0 else "Left")


def zooms(w, i):
    """Ctrl+= and Ctrl+-: Tiled has no key that scrolls its map view (arrows,
    PgDn, with or without Ctrl, Shift or Alt); a zoom redraws all of the view
    as a scroll does."""
    w.input.key("Control_L", True)
    w.tap("equal" if i % 2 == 0 else "minus")
    w.input.key("Control_L", False)


def key_samples(w, n, box, press=arrows):
    out, lost = [], 0
    for i in range(n):
        t = w.answer(box, lambda i=i: press(w, i))
        if t is None:
            lost += 1
        else:
            out.append(t)
        time.sleep(0.1)
    return out, lost


def paint_samples(w, n, targets, patch):
    """Button held from the first target; each move jumps to the next one."""
    out, lost = [], 0
    w.move(*targets[0])
    time.sleep(0.1)
    w.input.button(1, True)
    time.sleep(0.2)
    for x, y in targets[1:n + 1]:
        t = w.answer(patch(x, y), lambda x=x, y=y: w.move(x, y))
        if t is None:
            lost += 1
        else:
            out.append(t)
        time.sleep(0.05)
    w.input.button(1, False)
    time.sleep(0.2)
    return out, lost


def serpentine(x0, x1, y0, y1, dx, dy):
    points, row = [], 0
    for y in range(y0, y1 + 1, dy):
        xs = list(range(x0, x1 + 1, dx))
        points += [(x, y) for x in (xs if row % 2 == 0 else reversed(xs))]
        row += 1
    return points


def hold_key(w, keysym):
    def run(stop):
        w.input.key(keysym, True)
        stop.wait()
        w.input.key(keysym, False)
    return run


def drag(w, x0, x1, y):
    def run(stop):
        w.move(x0, y)
        w.input.button(1, True)
        x, dx = x0, 4
        while not stop.is_set():
            x += dx
            if x > x1 or x < x0:
                dx = -dx
            w.move(x, y + (x % 120) // 3)
            time.sleep(0.002)
        w.input.button(1, False)
    return run


def hold_button(w, x, y):
    def run(stop):
        w.move(x, y)
        w.input.button(1, True)
        stop.wait()
        w.input.button(1, False)
    return run


def cpu_figures(w, a, r, rest, drag_row, menu_title, menu_item, home_after_arrow=False):
    """The CPU figures of one program, into r: idle with the pointer at rest,
    the button held there, an arrow key held, a drag along drag_row
    (x0, x1, y), and the menu whose title is at menu_title open with the
    pointer on menu_item."""
    w.move(*rest)
    time.sleep(1.0)
    r["idle"] = w.cpu(a.seconds)
    r["held"] = w.cpu(a.seconds, hold_button(w, *rest))
    time.sleep(0.5)
    r["arrow"] = w.cpu(a.seconds, hold_key(w, "Right"))
    if home_after_arrow:
        w.tap("Home")   # back to the map's corner, where the drag row lies on cells
    time.sleep(0.5)
    r["drag"] = w.cpu(a.seconds, drag(w, *drag_row))
    time.sleep(0.5)
    w.move(*menu_title)
    time.sleep(0.2)
    w.input.button(1, True)
    w.input.button(1, False)
    time.sleep(0.5)
    w.move(*menu_item)
    time.sleep(0.5)
    r["menu"] = w.cpu(a.seconds)


def measure_atlas(display, build, work, a):
    w = Window(display, [os.path.join(build, "orbelin-atlas")], work, ["--name", "^Orbelin Atlas"],
               {"SDL_AUDIODRIVER": "dummy", "SDL_VIDEODRIVER": "x11"})
    try:
        time.sleep(1.5)
        w.tap("Return")  # the credits box
        time.sleep(0.5)
        w.move(395, 560)  # below the map: the status panel stays as it is
        time.sleep(0.3)
        r = {}
        r["key"] = key_samples(w, a.samples, (20, 300, 740, 16))
        time.sleep(0.3)
        targets = serpentine(85, 735, 150, 510, 100, 60)  # cell middles
        r["paint"] = paint_samples(w, a.samples, targets, lambda x, y: (x - 10, y - 3, 8, 7))
        cpu_figures(w, a, r, (395, 320), (100, 700, 200), (60, 8), (60, 40), home_after_arrow=True)
        return r
    finally:
        w.close()


def find_row(picture, width, row):
    """(x, y) of the first place the RGB bytes of row appear in the picture."""
    stride = width * 3
    for y in range(len(picture) // stride):
        line = picture[y * stride:(y + 1) * stride]
        at = line.find(row)
        while at >= 0 and at % 3:
            at = line.find(row, at + 1)
        if at >= 0:
            return at // 3, y
    return None


def measure_tiled(display, work, a, cell):
    home = os.path.join(work, "tiled-home")
    os.makedirs(home, exist_ok=True)
    env = {"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config"),
           "XDG_DATA_HOME": os.path.join(home, ".local"), "QT_QPA_PLATFORM": "xcb",
           # Its own folder for the socket a second Tiled would hand its files to.
           "TMPDIR": home}
    # Its title has a dash xdotool cannot read by name; its class it can.
    w = Window(display, ["tiled", os.path.join(work, "bench.tmx")], work, ["--class", "tiled"],
               env)
    try:
        time.sleep(4.0)
        w.origin()
        r = {}
        # The tileset view shows tile 1 once: pick it for the stamp brush.
        whole = display.grab(w.window, w.w, w.h)
        at = find_row(whole, w.w, png_tile_row(os.path.join(work, "bench-tiles.png"),
                                               PAINT_TILE, *cell))
        # With a fresh configuration the map view is the middle of three
        # columns of docks; at 100 % (Ctrl+0) the map is larger than it.
        cx, cy = w.w * 3 // 5, w.h * 53 // 100
        w.move(cx, cy)
        subprocess.run(["xdotool", "click", "2"], env=w.env, capture_output=True)  # focus
        w.input.key("Control_L", True)
        w.tap("0")
        w.input.key("Control_L", False)
        time.sleep(1.0)
        r["key"] = key_samples(w, a.samples, (cx - 150, cy, 300, 16), zooms)
        if at is not None:
            w.move(at[0] + cell[0] // 2, at[1] + cell[1] // 2)
            time.sleep(0.2)
            w.input.button(1, True)
            w.input.button(1, False)
            time.sleep(0.5)
            targets = serpentine(cx - 150, cx + 150, cy - 250, cy + 250, 100, 60)
            r["paint"] = paint_samples(w, a.samples, targets,
                                       lambda x, y: (x - 10, y - 3, 8, 7))
        cpu_figures(w, a, r, (cx, cy), (cx - 180, cx + 180, cy - 100), (20, 10), (30, 60))
        return r
    finally:
        w.close()


# --- the table ------------------------------------------------------------------

def stats(samples):
    s = sorted(samples)
    if not s:
        return None
    p90 = s[min(len(s) - 1, int(round(0.9 * (len(s) - 1))))]
    return s[0], s[len(s) // 2] if len(s) % 2 else (s[len(s) // 2 - 1] + s[len(s) // 2]) / 2, p90


LATENCIES = [("key", "key press to scrolled picture"),
             ("paint", "pointer move to painted cell, button held")]
SHARES = [("idle", "idle in the main loop"), ("held", "a button held still on the map"),
          ("menu", "a menu open"), ("arrow", "an arrow key held"), ("drag", "drag-painting")]


def latency_text(value):
    samples, lost = value
    st = stats(samples)
    if st is None:
        return "no answer", None
    text = f"{st[1] * 1e3:6.2f} ms (min {st[0] * 1e3:.2f}, p90 {st[2] * 1e3:.2f})"
    if lost:
        text += f", {lost} lost"
    return text, st


def report(ours, theirs):
    print(f"{'':44s} {'Orbelin Atlas':36s} {'Tiled' if theirs else ''}")
    for key, label in LATENCIES:
        text, st = latency_text(ours[key])
        line = f"{label:44s} {text:36s}"
        if theirs and key in theirs:
            ttext, tst = latency_text(theirs[key])
            line += f" {ttext}"
            if st and tst:
                # A median by a median, a p90 by a p90.
                line += f"  x{st[1] / tst[1]:.2f} median, x{st[2] / tst[2]:.2f} p90"
        print(line)
    for key, label in SHARES:
        line = f"{label:44s} {ours[key]:5.2f}% of a core{'':19s}"
        if theirs and key in theirs:
            line += f" {theirs[key]:5.2f}% of a core"
            if theirs[key] > 0:
                line += f"  x{ours[key] / theirs[key]:.2f}"
        print(line)
    if theirs:
        print("Tiled: the key is Ctrl+= / Ctrl+- (a zoom; no key scrolls its map view), so an "
              "arrow held there scrolls nothing; ratios: ours / Tiled's")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--samples", type=int, default=30)
    ap.add_argument("--seconds", type=float, default=5.0)
    ap.add_argument("--no-tiled", action="store_true")
    a = ap.parse_args()
    build = os.path.abspath(a.build)
    work = tempfile.mkdtemp(prefix="atlas-latency-")
    display = XDisplay(*SCREEN)
    try:
        make_map(build, work)
        ours = measure_atlas(display, build, work, a)
        theirs = None
        if not a.no_tiled and shutil.which("tiled"):
            with open(os.path.join(work, "bench.tmx")) as f:
                tmx = f.read()
            cell = (int(re.search(r'<tileset [^>]*tilewidth="(\d+)"', tmx).group(1)),
                    int(re.search(r'<tileset [^>]*tileheight="(\d+)"', tmx).group(1)))
            theirs = measure_tiled(display, work, a, cell)
        elif not a.no_tiled:
            print("(tiled not installed: our window only)")
        report(ours, theirs)
    finally:
        display.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
