"""A private X display (Xvfb) and the few Xlib calls xdotool does not offer:
grabbing the window's pixels and asking the window to close (WM_DELETE_WINDOW).
Xlib is reached through ctypes so the suite needs no compiled helper."""

import ctypes
import ctypes.util
import os
import select
import shutil
import subprocess
import time


class DisplayError(RuntimeError):
    pass


# --- Xlib structures (public layouts from Xlib.h / Xutil.h) -----------------

class _ImageFuncs(ctypes.Structure):
    _fields_ = [("create_image", ctypes.c_void_p),
                ("destroy_image", ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p)),
                ("get_pixel", ctypes.c_void_p),
                ("put_pixel", ctypes.c_void_p),
                ("sub_image", ctypes.c_void_p),
                ("add_pixel", ctypes.c_void_p)]


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int),
                ("xoffset", ctypes.c_int), ("format", ctypes.c_int),
                ("data", ctypes.c_void_p),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong),
                ("blue_mask", ctypes.c_ulong),
                ("obdata", ctypes.c_void_p),
                ("f", _ImageFuncs)]


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


_ErrorHandler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)

_CLIENT_MESSAGE = 33
_Z_PIXMAP = 2
_ALL_PLANES = ctypes.c_ulong(0xFFFFFFFFFFFFFFFF)


def _load_xlib():
    name = ctypes.util.find_library("X11") or "libX11.so.6"
    try:
        x = ctypes.CDLL(name)
    except OSError as e:
        raise DisplayError(f"cannot load libX11 ({e}); install libx11-6") from e
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XSetErrorHandler.restype = ctypes.c_void_p
    x.XSetErrorHandler.argtypes = [_ErrorHandler]
    x.XGetGeometry.restype = ctypes.c_int
    x.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                               ctypes.POINTER(ctypes.c_ulong),
                               ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                               ctypes.POINTER(ctypes.c_uint), ctypes.POINTER(ctypes.c_uint),
                               ctypes.POINTER(ctypes.c_uint), ctypes.POINTER(ctypes.c_uint)]
    x.XTranslateCoordinates.restype = ctypes.c_int
    x.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                        ctypes.c_int, ctypes.c_int,
                                        ctypes.POINTER(ctypes.c_int),
                                        ctypes.POINTER(ctypes.c_int),
                                        ctypes.POINTER(ctypes.c_ulong)]
    x.XGetImage.restype = ctypes.POINTER(_XImage)
    x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                            ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSendEvent.restype = ctypes.c_int
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                             ctypes.c_long, ctypes.POINTER(_XEvent)]
    return x


def _mask_shift(mask):
    shift = 0
    while mask and not mask & 1:
        mask >>= 1
        shift += 1
    if mask != 0xFF:
        raise DisplayError("the display is not 8 bits per colour channel")
    return shift


class XDisplay:
    """Starts its own Xvfb on a free display number and talks to it."""

    def __init__(self, width=1024, height=768, log_path=None):
        if shutil.which("Xvfb") is None:
            raise DisplayError("Xvfb not found: install the xvfb package (scripts/install-deps)")
        read_fd, write_fd = os.pipe()
        log = open(log_path or os.devnull, "wb")
        try:
            # -displayfd lets the server pick a free display number itself, so
            # parallel journeys never race for one.
            self.server = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
                 f"{width}x{height}x24", "-nolisten", "tcp", "-noreset"],
                pass_fds=(write_fd,), stdout=log, stderr=subprocess.STDOUT,
                start_new_session=True)
        finally:
            os.close(write_fd)
            log.close()
        number = b""
        deadline = time.monotonic() + 20
        while not number.endswith(b"\n"):
            left = deadline - time.monotonic()
            ready, _, _ = select.select([read_fd], [], [], max(0.0, left))
            if not ready:
                break
            chunk = os.read(read_fd, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_fd)
        if not number.strip().isdigit():
            self.server.kill()
            self.server.wait()
            raise DisplayError("Xvfb did not start (no display number reported)"
                               + (f"; see {log_path}" if log_path else ""))
        self.name = ":" + number.strip().decode()
        self._x = _load_xlib()
        self._errors = []
        self._handler = _ErrorHandler(self._on_error)
        self._x.XSetErrorHandler(self._handler)
        self._dpy = self._x.XOpenDisplay(self.name.encode())
        if not self._dpy:
            self.close()
            raise DisplayError(f"cannot open X display {self.name}")
        self._root = self._x.XDefaultRootWindow(self._dpy)

    def _on_error(self, _dpy, _event):
        # The default handler would end the whole test on a vanished window.
        self._errors.append(True)
        return 0

    def _call_ok(self, fn):
        self._errors.clear()
        result = fn()
        self._x.XSync(self._dpy, 0)
        return result, not self._errors

    def env(self):
        e = dict(os.environ)
        e["DISPLAY"] = self.name
        return e

    def close(self):
        if getattr(self, "_dpy", None):
            self._x.XCloseDisplay(self._dpy)
            self._dpy = None
        if self.server.poll() is None:
            self.server.terminate()
            try:
                self.server.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.server.kill()
                self.server.wait()

    # --- windows ---------------------------------------------------------

    def window_geometry(self, window):
        """(x, y, width, height) on the root, or None once the window is gone."""
        root = ctypes.c_ulong()
        gx, gy = ctypes.c_int(), ctypes.c_int()
        w, h, bw, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
        status, ok = self._call_ok(lambda: self._x.XGetGeometry(
            self._dpy, window, ctypes.byref(root), ctypes.byref(gx), ctypes.byref(gy),
            ctypes.byref(w), ctypes.byref(h), ctypes.byref(bw), ctypes.byref(depth)))
        if not status or not ok:
            return None
        rx, ry, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        status, ok = self._call_ok(lambda: self._x.XTranslateCoordinates(
            self._dpy, window, self._root, 0, 0,
            ctypes.byref(rx), ctypes.byref(ry), ctypes.byref(child)))
        if not status or not ok:
            return None
        return rx.value, ry.value, w.value, h.value

    def window_exists(self, window):
        return self.window_geometry(window) is not None

    def grab(self, window, width=800, height=600):
        """The window's top-left width x height pixels as bytes R, G, B per
        pixel, row by row; None when the window cannot be read."""
        geo = self.window_geometry(window)
        if geo is None or geo[2] < width or geo[3] < height:
            return None
        # Read through the root window: it is always viewable and, with no
        # compositor, shows exactly what the window shows.
        img, ok = self._call_ok(lambda: self._x.XGetImage(
            self._dpy, self._root, geo[0], geo[1], width, height, _ALL_PLANES, _Z_PIXMAP))
        if not ok or not img:
            return None
        try:
            im = img.contents
            if im.bits_per_pixel != 32:
                raise DisplayError(f"unexpected {im.bits_per_pixel} bits per pixel")
            raw = ctypes.string_at(im.data, im.bytes_per_line * height)
            shifts = [_mask_shift(im.red_mask), _mask_shift(im.green_mask),
                      _mask_shift(im.blue_mask)]
            big = im.byte_order == 1
            stride = im.bytes_per_line
        finally:
            img.contents.f.destroy_image(img)
        if stride != width * 4:
            raw = b"".join(raw[r * stride:r * stride + width * 4] for r in range(height))
        out = bytearray(width * height * 3)
        for channel, shift in enumerate(shifts):
            byte = shift // 8 if not big else 3 - shift // 8
            out[channel::3] = raw[byte::4]
        return bytes(out)

    def close_window(self, window):
        """What a window manager sends when the user clicks the close button."""
        protocols = self._x.XInternAtom(self._dpy, b"WM_PROTOCOLS", 0)
        delete = self._x.XInternAtom(self._dpy, b"WM_DELETE_WINDOW", 0)
        ev = _XEvent()
        ev.xclient.type = _CLIENT_MESSAGE
        ev.xclient.window = window
        ev.xclient.message_type = protocols
        ev.xclient.format = 32
        ev.xclient.l[0] = delete
        ev.xclient.l[1] = 0
        status, ok = self._call_ok(lambda: self._x.XSendEvent(
            self._dpy, window, 0, 0, ctypes.byref(ev)))
        if not status or not ok:
            raise DisplayError("could not send WM_DELETE_WINDOW")


# --- input through the XTest extension, and raw reads ------------------------
# For measurements: the events reach the server at once, with none of the
# delays a command-line tool adds, and the pixels are compared as they come.

def _load_xtest(xlib):
    name = ctypes.util.find_library("Xtst") or "libXtst.so.6"
    try:
        t = ctypes.CDLL(name)
    except OSError as e:
        raise DisplayError(f"cannot load libXtst ({e}); install libxtst6") from e
    t.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    t.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                       ctypes.c_ulong]
    t.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                       ctypes.c_int, ctypes.c_ulong]
    xlib.XStringToKeysym.restype = ctypes.c_ulong
    xlib.XStringToKeysym.argtypes = [ctypes.c_char_p]
    xlib.XKeysymToKeycode.restype = ctypes.c_ubyte
    xlib.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    return t


class FakeInput:
    """XTest input and quick reads of a rectangle of the screen."""

    def __init__(self, display):
        self.d = display
        self.x = display._x
        self.t = _load_xtest(self.x)
        self.dpy = display._dpy

    def key(self, keysym, down):
        code = self.x.XKeysymToKeycode(self.dpy, self.x.XStringToKeysym(keysym.encode()))
        self.t.XTestFakeKeyEvent(self.dpy, code, 1 if down else 0, 0)
        self.x.XFlush(self.dpy)

    def button(self, number, down):
        self.t.XTestFakeButtonEvent(self.dpy, number, 1 if down else 0, 0)
        self.x.XFlush(self.dpy)

    def move(self, x, y):
        """To (x, y) of the root window."""
        self.t.XTestFakeMotionEvent(self.dpy, 0, x, y, 0)
        self.x.XFlush(self.dpy)

    def read(self, x, y, w, h):
        """The root window's pixels in the rectangle, as raw bytes."""
        img = self.x.XGetImage(self.dpy, self.d._root, x, y, w, h, _ALL_PLANES, _Z_PIXMAP)
        if not img:
            return None
        try:
            return ctypes.string_at(img.contents.data, img.contents.bytes_per_line * h)
        finally:
            img.contents.f.destroy_image(img)
