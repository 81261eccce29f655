"""Pictures of the suite: the replay runner's 8-bit BMP shots, window grabs as
RGB bytes, their comparison, and PNG files for a failing journey."""

import struct
import zlib

W, H = 800, 600

# The program's colours have 6 bits per channel. The window shows them scaled
# to 8 bits and the BMP colour table stores them scaled by 4.05; every such
# scaling keeps the value in the top 6 bits, so both sides are compared there.
_TOP6 = bytes(c >> 2 for c in range(256))


class PictureError(RuntimeError):
    pass


def read_bmp8(path):
    """An 800 x 600 8-bit BMP as top-down RGB bytes (the colour table applied)."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 54 or data[:2] != b"BM":
        raise PictureError(f"{path}: not a BMP")
    offset = struct.unpack_from("<I", data, 10)[0]
    header = struct.unpack_from("<IiiHHI", data, 14)
    _, width, height, _, bits, compression = header
    if (width, abs(height), bits, compression) != (W, H, 8, 0):
        raise PictureError(f"{path}: {width} x {height}, {bits} bits, compression "
                           f"{compression}; expected an uncompressed 800 x 600 8-bit BMP")
    colours = struct.unpack_from("<I", data, 46)[0] or 256
    table = data[14 + 40:14 + 40 + 4 * colours]
    rgb = [bytes((table[4 * i + 2], table[4 * i + 1], table[4 * i])) if i < colours
           else b"\0\0\0" for i in range(256)]
    if len(data) < offset + W * H:
        raise PictureError(f"{path}: pixel data cut short")
    rows = []
    for r in range(H):
        src = r if height < 0 else H - 1 - r
        start = offset + src * W  # 800 is a multiple of 4: no row padding
        rows.append(b"".join(rgb[i] for i in data[start:start + W]))
    return b"".join(rows)


def top6(rgb):
    return rgb.translate(_TOP6)


def blank_box(rgb, box):
    """A copy of rgb with the box (x1, y1, x2, y2 inclusive, clipped) zeroed."""
    x1, y1, x2, y2 = max(box[0], 0), max(box[1], 0), min(box[2], W - 1), min(box[3], H - 1)
    if x1 > x2 or y1 > y2:
        return rgb
    out = bytearray(rgb)
    zero = bytes(3 * (x2 - x1 + 1))
    for y in range(y1, y2 + 1):
        out[3 * (y * W + x1):3 * (y * W + x2 + 1)] = zero
    return bytes(out)


def comparable(rgb, ignore):
    """The form two pictures are compared in: 6-bit colours, boxes ignored."""
    out = top6(rgb)
    for box in ignore:
        out = blank_box(out, box)
    return out


def differences(a, b):
    """(number of differing pixels, their bounding box or None)."""
    count = 0
    x1 = y1 = 10 ** 9
    x2 = y2 = -1
    for y in range(H):
        ra = a[3 * W * y:3 * W * (y + 1)]
        rb = b[3 * W * y:3 * W * (y + 1)]
        if ra == rb:
            continue
        for x in range(W):
            if ra[3 * x:3 * x + 3] != rb[3 * x:3 * x + 3]:
                count += 1
                x1, x2 = min(x1, x), max(x2, x)
                y1, y2 = min(y1, y), max(y2, y)
    return count, (None if count == 0 else (x1, y1, x2, y2))


def diff_picture(a, b):
    """Equal pixels dimmed, differing ones bright magenta."""
    out = bytearray(len(a))
    for i in range(0, len(a), 3):
        if a[i:i + 3] == b[i:i + 3]:
            out[i:i + 3] = bytes(c // 4 for c in a[i:i + 3])
        else:
            out[i:i + 3] = b"\xff\x00\xff"
    return bytes(out)


def write_png(path, rgb, width=W, height=H):
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    raw = b"".join(b"\0" + rgb[3 * width * y:3 * width * (y + 1)] for y in range(height))
    png = (b"\x89PNG\r\n\x1a\n"
           + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(raw, 1))
           + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(png)
