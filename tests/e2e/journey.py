"""Runs one journey twice: as an orbelin-replay script (the page the program
means to show, and the files it means to write) and in the real window under
Xvfb driven by xdotool; then compares screenshots, files and exit status.

A journey is a list of sessions (program starts) run one after another in the
same folder. Each session is a replay script with a few extra lines:
  shot NAME      checkpoint: the window must come to show the replay's shot
  close          the window's close button (replay: the Esc it turns into)
  idle-cpu       measure and print the idle CPU of the real window; above
                 IDLE_CPU_LIMIT per cent of a core the journey fails, unless
                 the runner only reports it (instrumented builds)
  title TEXT     the window's title must come to read TEXT
Every other line is a replay command and is driven with xdotool."""

import os
import shutil
import subprocess
import tempfile
import time

import pictures
from xdisplay import DisplayError, XDisplay

TITLE = "Orbelin Atlas"          # the title starts so; the map's name follows
START_POINTER = (395, 320)      # where start-up puts the pointer
POINTER_BOX = (-1, -1, 15, 23)  # the drawn arrow (12 x 19, hot spot top left), with room
CHECK_TIMEOUT = 20.0
EXIT_TIMEOUT = 20.0
IDLE_SECONDS = 10.0
IDLE_CPU_LIMIT = 2.0            # per cent of one core an idle window may use

KEYSYMS = {
    "Esc": "Escape", "Enter": "Return", "Tab": "Tab", "ShiftTab": "shift+Tab",
    "Space": "space", "Backspace": "BackSpace", "Up": "Up", "Down": "Down",
    "Left": "Left", "Right": "Right", "PgUp": "Prior", "PgDn": "Next",
    "Home": "Home", "End": "End", "Ins": "Insert", "Del": "Delete",
    "F2": "F2", "F5": "F5", "F6": "F6", "F7": "F7", "F8": "F8", "F9": "F9",
}
CODES = {"1072": "Up", "1080": "Down", "1075": "Left", "1077": "Right",
         "1073": "Prior", "1081": "Next", "1071": "Home", "1079": "End",
         "1082": "Insert", "1083": "Delete", "1015": "shift+Tab", "1063": "F5",
         "1064": "F6", "1065": "F7", "1066": "F8", "1067": "F9", "27": "Escape", "13": "Return",
         "9": "Tab", "32": "space", "8": "BackSpace",
         "26": "ctrl+z", "25": "ctrl+y", "02": "ctrl+b", "03": "ctrl+c", "24": "ctrl+x",
         "22": "ctrl+v", "1060": "F2"}
PUNCTUATION = {"-": "minus", ".": "period", ",": "comma", "/": "slash", "=": "equal",
               "+": "plus", "*": "asterisk", "_": "underscore", ":": "colon",
               ";": "semicolon", "!": "exclam", "?": "question", "'": "apostrophe",
               "\"": "quotedbl", "#": "numbersign", "(": "parenleft", ")": "parenright"}
BUTTONS = {"left": ["1"], "right": ["3"], "both": ["1", "3"]}
WHEEL_BUTTONS = {("wheel", 1): "5", ("wheel", -1): "4", ("hwheel", 1): "7", ("hwheel", -1): "6"}


class JourneyFailure(AssertionError):
    pass


class Session:
    """One start of the program; its input must end with the program quitting."""

    def __init__(self, script):
        self.lines = [ln.strip() for ln in script.strip().splitlines()]


class Journey:
    def __init__(self, name, sessions, compare_files=True, expect_files=(),
                 absent_files=(), checks=(), contents=None):
        self.name = name
        self.contents = dict(contents or {})  # file name -> the exact bytes
        # ("same" | "differ", shot, shot, box): how two replay shots compare
        # inside the box, so a journey also checks what it is meant to show and
        # not only that the window agrees with the replay.
        self.checks = list(checks)
        self.sessions = sessions
        self.compare_files = compare_files  # byte-compare every file written
        self.expect_files = list(expect_files)
        self.absent_files = list(absent_files)


def _words(line):
    return line.split("#", 1)[0].split()


def _pointer_after(words, pointer):
    if words and words[0] in ("move", "click") and len(words) >= 3:
        return int(words[1]), int(words[2])
    return pointer


def _ignore_boxes(pointer):
    x, y = pointer
    return [(x + POINTER_BOX[0], y + POINTER_BOX[1], x + POINTER_BOX[2], y + POINTER_BOX[3])]


def key_sym(k):
    if k in KEYSYMS:
        return KEYSYMS[k]
    if k in CODES:
        return CODES[k]
    if len(k) == 1:
        return PUNCTUATION.get(k, k)
    raise JourneyFailure(f"no key for {k!r}")


class Runner:
    def __init__(self, journey, atlas, replay, results, keep=False, idle_limit=IDLE_CPU_LIMIT):
        self.keep = keep
        self.idle_limit = idle_limit  # None: report the figure only
        self.j = journey
        self.atlas = os.path.abspath(atlas)
        self.replay = os.path.abspath(replay)
        self.out = os.path.join(os.path.abspath(results), journey.name)
        shutil.rmtree(self.out, ignore_errors=True)
        os.makedirs(os.path.join(self.out, "replay"))
        os.makedirs(os.path.join(self.out, "real"))
        self.tmp = tempfile.mkdtemp(prefix="atlas-e2e-")
        # Both runs use the same folder path, made fresh for each, so paths the
        # program shows (the not-found box, Map Info) are the same in both.
        self.work = os.path.join(self.tmp, "work")
        self.display = None
        self.proc = None
        self.log = []

    # --- the replay run ------------------------------------------------------

    def run_replay(self):
        os.makedirs(self.work)
        for n, session in enumerate(self.j.sessions, 1):
            lines = []
            for line in session.lines:
                w = _words(line)
                if not w:
                    continue
                if w[0] == "shot":
                    # Ten polls after a step may still be inside a closing
                    # dialog; the window run waits for the settled picture too.
                    lines.append("wait 200")
                    lines.append("shot " + os.path.join(self.out, "replay", w[1] + ".bmp"))
                elif w[0] == "close":
                    lines.append("key Esc")
                elif w[0] in ("idle-cpu", "title"):
                    continue
                else:
                    lines.append(line)
            script = os.path.join(self.out, "replay", f"session{n}.txt")
            with open(script, "w") as f:
                f.write("\n".join(lines) + "\n")
            try:
                r = subprocess.run([self.replay, script], cwd=self.work, timeout=120,
                                   capture_output=True, text=True)
            except subprocess.TimeoutExpired:
                raise JourneyFailure(f"replay session {n} did not finish in 120 s")
            if r.returncode != 0:
                raise JourneyFailure(f"replay session {n} exited with {r.returncode}:\n"
                                     f"{r.stdout}{r.stderr}")
        os.rename(self.work, os.path.join(self.tmp, "replay-files"))

    def expected(self, name):
        path = os.path.join(self.out, "replay", name + ".bmp")
        if not os.path.exists(path):
            raise JourneyFailure(f"the replay run wrote no shot {name}.bmp")
        return pictures.read_bmp8(path)

    # --- the real run --------------------------------------------------------

    def x(self, *args, timeout=20):
        try:
            r = subprocess.run(["xdotool", *args], env=self.display.env(), timeout=timeout,
                               capture_output=True, text=True)
        except subprocess.TimeoutExpired:
            raise JourneyFailure(f"xdotool {' '.join(args)} hung for {timeout} s")
        return r

    def xdo(self, *args):
        r = self.x(*args)
        if r.returncode != 0:
            raise JourneyFailure(f"xdotool {' '.join(args)} failed: {r.stderr.strip()}")

    def grab(self):
        return self.display.grab(self.window)

    def alive(self):
        return self.proc is not None and self.proc.poll() is None

    def program_output(self):
        texts = []
        for stream in ("stdout", "stderr"):
            path = os.path.join(self.out, "real", f"program-{self.session}.{stream}")
            if os.path.exists(path):
                with open(path, errors="replace") as f:
                    text = f.read().strip()
                if text:
                    texts.append(f"{stream}: {text[-2000:]}")
        return "\n".join(texts)

    def start_program(self, n):
        self.session = n
        env = self.display.env()
        env["SDL_AUDIODRIVER"] = "dummy"
        env["SDL_VIDEODRIVER"] = "x11"
        # Under a sanitizer build the desktop libraries beneath SDL (D-Bus,
        # X11 modules) leave allocations at exit that are not the program's;
        # the program's own code is leak-checked by the headless tests.
        env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "detect_leaks=0"]))
        out = open(os.path.join(self.out, "real", f"program-{n}.stdout"), "wb")
        err = open(os.path.join(self.out, "real", f"program-{n}.stderr"), "wb")
        self.proc = subprocess.Popen([self.atlas], cwd=self.work, env=env,
                                     stdout=out, stderr=err, stdin=subprocess.DEVNULL)
        out.close()
        err.close()
        r = self.x("search", "--sync", "--onlyvisible", "--name", f"^{TITLE}", timeout=30)
        ids = r.stdout.split()
        if r.returncode != 0 or not ids:
            raise JourneyFailure(f"no window titled {TITLE!r} appeared within 30 s\n"
                                 + self.program_output())
        self.window = int(ids[-1])
        geo = self.display.window_geometry(self.window)
        if geo is None or geo[2:] != (800, 600):
            raise JourneyFailure(f"the window is {geo and geo[2:]}, expected 800 x 600")
        self.x("windowfocus", "--sync", str(self.window), timeout=5)
        # Where start-up will put it anyway; until then the program shows its
        # pointer wherever the mouse is, and the replay's pointer is not known.
        self.pointer = START_POINTER
        self.move(*START_POINTER)
        self.buttons = []

    def settle(self, limit=3.0):
        """Waits until the window has stopped changing (bounded)."""
        deadline = time.monotonic() + limit
        last, same = None, 0
        while time.monotonic() < deadline and same < 3:
            time.sleep(0.025)
            now = self.grab()
            same = same + 1 if now is not None and now == last else 0
            last = now

    def checkpoint(self, name):
        want_rgb = self.expected(name)
        ignore = _ignore_boxes(self.pointer)
        want = pictures.comparable(want_rgb, ignore)
        deadline = time.monotonic() + CHECK_TIMEOUT
        got_rgb = None
        while True:
            now = self.grab()
            if now is not None:
                got_rgb = now
                if pictures.comparable(now, ignore) == want:
                    self.log.append(f"  shot {name}: matches")
                    pictures.write_png(os.path.join(self.out, "real", name + ".png"), now)
                    return
            if not self.alive() or time.monotonic() > deadline:
                break
            time.sleep(0.05)
        pictures.write_png(os.path.join(self.out, "replay", name + ".png"), want_rgb)
        why = "the program ended" if not self.alive() else f"after {CHECK_TIMEOUT:.0f} s"
        if got_rgb is None:
            raise JourneyFailure(f"shot {name}: no window picture ({why})\n"
                                 + self.program_output())
        got = pictures.comparable(got_rgb, ignore)
        count, box = pictures.differences(got, want)
        pictures.write_png(os.path.join(self.out, "real", name + ".png"), got_rgb)
        pictures.write_png(os.path.join(self.out, "real", name + "-diff.png"),
                           pictures.diff_picture(got, want))
        raise JourneyFailure(f"shot {name}: the window differs from the replay in {count} "
                             f"pixels within {box} ({why}); pointer box ignored: {ignore[0]}\n"
                             + self.program_output())

    def idle_cpu(self):
        def ticks():
            with open(f"/proc/{self.proc.pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            return int(fields[11]) + int(fields[12])  # utime, stime
        hz = os.sysconf("SC_CLK_TCK")
        t0, c0 = time.monotonic(), ticks()
        time.sleep(IDLE_SECONDS)
        t1, c1 = time.monotonic(), ticks()
        share = 100.0 * (c1 - c0) / hz / (t1 - t0)
        line = (f"idle CPU of the window in the main loop: {share:.1f}% of one core "
                f"({(c1 - c0) / hz:.2f} s CPU in {t1 - t0:.1f} s)")
        print(line, flush=True)
        self.log.append("  " + line)
        if self.idle_limit is not None and share > self.idle_limit:
            raise JourneyFailure(f"{line}: above the limit of {self.idle_limit:g}%")

    def check_title(self, want):
        deadline = time.monotonic() + CHECK_TIMEOUT
        got = None
        while time.monotonic() < deadline and self.alive():
            r = self.x("getwindowname", str(self.window), timeout=5)
            got = r.stdout.rstrip("\n")
            if r.returncode == 0 and got == want:
                self.log.append(f"  title {want!r}: matches")
                return
            time.sleep(0.05)
        raise JourneyFailure(f"the window title reads {got!r}, expected {want!r}\n"
                             + self.program_output())

    def press(self, which):
        for b in BUTTONS[which]:
            self.xdo("mousedown", b)
            self.buttons.append(b)

    def release(self):
        for b in reversed(self.buttons):
            self.xdo("mouseup", b)
        self.buttons = []

    def move(self, x, y):
        self.xdo("mousemove", "--window", str(self.window), str(x), str(y))

    def step(self, line):
        w = _words(line)
        if not w:
            return True
        cmd, args = w[0], w[1:]
        if cmd == "shot":
            self.checkpoint(args[0])
            return True
        if cmd == "end":
            return False
        if not self.alive():
            raise JourneyFailure(f"the program ended before {line!r}\n" + self.program_output())
        if cmd == "move":
            self.move(args[0], args[1])
        elif cmd == "press":
            self.press(args[0] if args else "left")
        elif cmd == "release":
            self.release()
        elif cmd == "click":
            self.move(args[0], args[1])
            self.settle(1.0)
            self.press(args[2] if len(args) > 2 else "left")
            self.settle()
            self.release()
        elif cmd == "key":
            self.xdo("key", key_sym(args[0]))
        elif cmd == "type":
            text = line.split("type", 1)[1][1:]
            self.xdo("type", "--delay", "40", "--", text)
        elif cmd == "ctrl":
            self.xdo("keydown" if args[0] == "down" else "keyup", "Control_L")
        elif cmd == "shift":
            self.xdo("keydown" if args[0] == "down" else "keyup", "Shift_L")
        elif cmd in ("wheel", "hwheel"):
            n = int(args[0])
            button = WHEEL_BUTTONS[(cmd, 1 if n > 0 else -1)]
            self.xdo("click", "--repeat", str(abs(n)), "--delay", "30", button)
        elif cmd == "title":
            self.check_title(line.split("title", 1)[1].strip())
            return True
        elif cmd == "wait":
            time.sleep(int(args[0]) / 1000.0)
        elif cmd == "close":
            self.display.close_window(self.window)
        elif cmd == "idle-cpu":
            self.idle_cpu()
            return True
        else:
            raise JourneyFailure(f"unknown journey line {line!r}")
        self.pointer = _pointer_after(w, self.pointer)
        self.settle()
        return True

    def finish_session(self, n):
        try:
            rc = self.proc.wait(timeout=EXIT_TIMEOUT)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            raise JourneyFailure(f"session {n}: the program did not end within "
                                 f"{EXIT_TIMEOUT:.0f} s of its last input")
        if rc != 0:
            raise JourneyFailure(f"session {n}: exit status {rc}, expected 0\n"
                                 + self.program_output())
        deadline = time.monotonic() + 5
        while self.display.window_exists(self.window):
            if time.monotonic() > deadline:
                raise JourneyFailure(f"session {n}: the window stayed after the program ended")
            time.sleep(0.05)
        self.log.append(f"  session {n}: exit status 0, window closed")

    def run_real(self):
        self.display = XDisplay(log_path=os.path.join(self.out, "real", "xvfb.log"))
        os.makedirs(self.work)
        # Out of the way until the program puts the pointer where it wants it.
        self.x("mousemove", "1020", "760")
        for n, session in enumerate(self.j.sessions, 1):
            self.log.append(f" session {n}")
            self.start_program(n)
            lines = [ln for ln in session.lines if _words(ln)]
            for i, line in enumerate(lines):
                nxt = _words(lines[i + 1]) if i + 1 < len(lines) else []
                # A checkpoint waits for the picture itself; no need to sleep first.
                if _words(line)[0] == "wait" and nxt[:1] == ["shot"]:
                    continue
                if not self.step(line):
                    break
            self.finish_session(n)
        os.rename(self.work, os.path.join(self.tmp, "real-files"))

    # --- files ---------------------------------------------------------------

    def check_files(self):
        rdir = os.path.join(self.tmp, "replay-files")
        wdir = os.path.join(self.tmp, "real-files")
        replay_files = sorted(os.listdir(rdir))
        real_files = sorted(os.listdir(wdir))
        for name in self.j.expect_files:
            if name not in real_files:
                raise JourneyFailure(f"the real run wrote no {name}; it left {real_files}")
        for name, want in self.j.contents.items():
            with open(os.path.join(wdir, name), "rb") as f:
                got = f.read()
            if got != want:
                raise JourneyFailure(f"{name} holds {got[:80]!r}, expected {want!r}")
        for name in self.j.absent_files:
            if name in real_files:
                raise JourneyFailure(f"the real run left {name}, which it should not")
        if not self.j.compare_files:
            return
        if replay_files != real_files:
            raise JourneyFailure(f"files differ: replay left {replay_files}, "
                                 f"the window left {real_files}")
        for name in real_files:
            with open(os.path.join(rdir, name), "rb") as a, open(os.path.join(wdir, name), "rb") as b:
                if a.read() != b.read():
                    raise JourneyFailure(f"{name} differs between the replay and the window run")
        self.log.append(f"  files identical: {', '.join(real_files) or '(none)'}")

    def check_shots(self):
        for how, a, b, box in self.j.checks:
            pa, pb = self.expected(a), self.expected(b)
            outside = [(0, 0, 799, box[1] - 1), (0, box[3] + 1, 799, 599),
                       (0, 0, box[0] - 1, 599), (box[2] + 1, 0, 799, 599)]
            equal = pictures.comparable(pa, outside) == pictures.comparable(pb, outside)
            if equal != (how == "same"):
                raise JourneyFailure(f"shots {a} and {b} should be {how} within {box}")
            self.log.append(f"  shots {a} and {b}: {how} within {box}")

    # --- all -------------------------------------------------------------------

    def cleanup(self, keep):
        if self.proc is not None and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        if self.display is not None:
            self.display.close()
        for sub in ("work", "replay-files", "real-files"):
            src = os.path.join(self.tmp, sub)
            if keep and os.path.isdir(src):
                shutil.copytree(src, os.path.join(self.out, "files-" + sub))
        shutil.rmtree(self.tmp, ignore_errors=True)
        if keep:
            replay_dir = os.path.join(self.out, "replay")
            for name in os.listdir(replay_dir):
                png = os.path.join(replay_dir, name[:-4] + ".png")
                if name.endswith(".bmp") and not os.path.exists(png):
                    try:
                        pictures.write_png(png, pictures.read_bmp8(os.path.join(replay_dir, name)))
                    except pictures.PictureError:
                        pass
        else:
            shutil.rmtree(self.out, ignore_errors=True)

    def run(self):
        failure = None
        try:
            self.run_replay()
            self.check_shots()
            self.run_real()
            self.check_files()
        except (JourneyFailure, DisplayError, pictures.PictureError) as e:
            failure = str(e)
        finally:
            print("\n".join([self.j.name] + self.log), flush=True)
            self.cleanup(keep=self.keep or failure is not None)
        if failure is None:
            print(f"PASS {self.j.name}" + (f" (pictures in {self.out})" if self.keep else ""))
        else:
            print(f"FAIL {self.j.name}: {failure}")
            print(f"screenshots and replay shots kept in {self.out}")
        return failure is None
