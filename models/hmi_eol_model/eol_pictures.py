#!/usr/bin/env python3
"""Draws the end-of-line test pictures: 1280 x 422, 8-bit RGB PNG files.

Every byte follows from this script alone (fixed zlib level, no time stamps),
so a picture on the display can be compared with its file.

    eol_pictures.py OUT_DIR
"""
import math
import struct
import sys
import zlib

W, H = 1280, 422

# Dial geometry of the cluster: the tachometer left, the speedometer right,
# each scale a 240 degree arc, its zero at the lower left.
DIAL_Y = 211
TACHO_X, SPEEDO_X = 320, 960
DIAL_R = 190
SCALE_START, SCALE_SWEEP = 210.0, -240.0  # degrees, counter-clockwise from east


class Canvas:
    def __init__(self, colour=(0, 0, 0)):
        self.rows = [bytearray(bytes(colour) * W) for _ in range(H)]

    def put(self, x, y, c):
        if 0 <= x < W and 0 <= y < H:
            self.rows[y][3 * x:3 * x + 3] = bytes(c)

    def rect(self, x0, y0, x1, y1, c):
        """Fills [x0, x1) x [y0, y1), clipped."""
        x0, x1 = max(0, x0), min(W, x1)
        if x1 <= x0:
            return
        run = bytes(c) * (x1 - x0)
        for y in range(max(0, y0), min(H, y1)):
            self.rows[y][3 * x0:3 * x1] = run

    def ring(self, cx, cy, r, width, c):
        """A circle line of the given width, centred on its radius."""
        lo, hi = (r - width / 2.0) ** 2, (r + width / 2.0) ** 2
        reach = int(r + width) + 1
        for y in range(max(0, cy - reach), min(H, cy + reach + 1)):
            dy2 = (y - cy) ** 2
            for x in range(max(0, cx - reach), min(W, cx + reach + 1)):
                d2 = (x - cx) ** 2 + dy2
                if lo <= d2 <= hi:
                    self.put(x, y, c)

    def disc(self, cx, cy, r, c):
        for y in range(max(0, cy - r), min(H, cy + r + 1)):
            half = int(math.sqrt(max(0, r * r - (y - cy) ** 2)))
            self.rect(cx - half, y, cx + half + 1, y + 1, c)

    def frame(self, x0, y0, x1, y1, width, c):
        self.rect(x0, y0, x1, y0 + width, c)
        self.rect(x0, y1 - width, x1, y1, c)
        self.rect(x0, y0, x0 + width, y1, c)
        self.rect(x1 - width, y0, x1, y1, c)

    def line(self, x0, y0, x1, y1, width, c):
        steps = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        h = width // 2
        for i in range(steps + 1):
            t = i / steps
            x, y = round(x0 + (x1 - x0) * t), round(y0 + (y1 - y0) * t)
            self.rect(x - h, y - h, x - h + width, y - h + width, c)

    def cross(self, cx, cy, size, c):
        self.rect(cx - size, cy - 1, cx + size + 1, cy + 2, c)
        self.rect(cx - 1, cy - size, cx + 2, cy + size + 1, c)

    def png(self):
        raw = b"".join(b"\x00" + bytes(r) for r in self.rows)
        def chunk(kind, data):
            return (struct.pack(">I", len(data)) + kind + data +
                    struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


WHITE, BLACK = (255, 255, 255), (0, 0, 0)
BARS = [(255, 255, 255), (255, 255, 0), (0, 255, 255), (0, 255, 0),
        (255, 0, 255), (255, 0, 0), (0, 0, 255), (0, 0, 0)]


def bands(colours):
    c = Canvas()
    for i, col in enumerate(colours):
        c.rect(i * W // len(colours), 0, (i + 1) * W // len(colours), H, col)
    return c


def grey_shades():
    c = Canvas()
    for x in range(W):
        v = x * 255 // (W - 1)
        c.rect(x, 0, x + 1, H, (v, v, v))
    return c


def colour_shades():
    c = Canvas()
    ramps = [(1, 0, 0), (0, 1, 0), (0, 0, 1), (1, 1, 1)]
    band = H // len(ramps)
    for i, (r, g, b) in enumerate(ramps):
        y1 = H if i == len(ramps) - 1 else (i + 1) * band
        for x in range(W):
            v = x * 255 // (W - 1)
            c.rect(x, i * band, x + 1, y1, (v * r, v * g, v * b))
    return c


def aspect_ratio():
    c = Canvas()
    for x in range(0, W, 80):
        c.rect(x, 0, x + 1, H, (60, 60, 60))
    for y in range(0, H, 80):
        c.rect(0, y, W, y + 1, (60, 60, 60))
    for i, cx in enumerate((211, 640, 1069)):
        c.ring(cx, 211, 180, 3, WHITE)
        c.frame(cx - 127, 211 - 127, cx + 128, 211 + 128, 3, (0, 200, 255) if i != 1 else (255, 200, 0))
        c.cross(cx, 211, 12, WHITE)
    return c


def video_test():
    c = bands(BARS)
    c.rect(0, 300, W, H, BLACK)
    # Resolution wedges: vertical lines 1, 2 and 4 pixels apart.
    for k, pitch in enumerate((2, 4, 8)):
        x0 = 80 + k * 400
        for x in range(x0, x0 + 320, pitch):
            c.rect(x, 320, x + pitch // 2, 400, WHITE)
    return c


def white_outline():
    c = Canvas()
    c.frame(0, 0, W, H, 1, WHITE)
    return c


def ring_align():
    c = Canvas()
    for cx in (TACHO_X, SPEEDO_X):
        for r in (60, 120, DIAL_R):
            c.ring(cx, DIAL_Y, r, 2, WHITE)
        c.cross(cx, DIAL_Y, DIAL_R + 10, (0, 255, 0))
    c.frame(0, 0, W, H, 1, WHITE)
    return c


def calibration(cx, ticks):
    """The dial's centre, its scale ends and its major ticks, for aligning the
    printed dial over the display."""
    c = Canvas()
    c.ring(cx, DIAL_Y, DIAL_R, 2, (90, 90, 90))
    for i in range(ticks + 1):
        a = math.radians(SCALE_START + SCALE_SWEEP * i / ticks)
        end = i in (0, ticks)
        inner = DIAL_R - (40 if end else 18)
        col = (255, 40, 40) if end else WHITE
        c.line(cx + inner * math.cos(a), DIAL_Y - inner * math.sin(a),
               cx + DIAL_R * math.cos(a), DIAL_Y - DIAL_R * math.sin(a), 3, col)
    c.cross(cx, DIAL_Y, 30, (0, 255, 0))
    c.ring(cx, DIAL_Y, 8, 2, (0, 255, 0))
    c.frame(0, 0, W, H, 1, WHITE)
    return c


PICTURES = {
    "red": lambda: Canvas((255, 0, 0)),
    "green": lambda: Canvas((0, 255, 0)),
    "blue": lambda: Canvas((0, 0, 255)),
    "black": lambda: Canvas(BLACK),
    "white": lambda: Canvas(WHITE),
    "color_bands": lambda: bands(BARS),
    "grey_bands": lambda: bands([(v, v, v) for v in range(255, -1, -32)]),
    "grey_shades": grey_shades,
    "color_shades": colour_shades,
    "aspect_ratio": aspect_ratio,
    "video_test": video_test,
    "white_outline": white_outline,
    "ring_align": ring_align,
    "cal_tacho": lambda: calibration(TACHO_X, 8),   # 0 to 8000 rpm
    "cal_speedo": lambda: calibration(SPEEDO_X, 12),  # 0 to 240 km/h
}


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    import os
    os.makedirs(argv[1], exist_ok=True)
    for name, draw in PICTURES.items():
        with open(os.path.join(argv[1], name + ".png"), "wb") as f:
            f.write(draw().png())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
