#!/usr/bin/env python3
"""Draws the project's own pictures as PNG files (standard library only).

Usage: make_pictures.py --out DIR [NAME ...]

Every picture is drawn from its description below: colour bars, rings, a
needle, gradients. Without names all of them are written. The build converts
each into its ".ddb" form with ddb_convert, using the options listed here
(printed with --list).
"""

import argparse
import math
import os
import struct
import sys
import zlib


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(width, height, colour_type, rows, palette=None, transparency=None):
    """rows: list of bytes objects, one per row, without the filter byte."""
    depth = 8
    out = b"\x89PNG\r\n\x1a\n"
    out += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 0))
    if palette is not None:
        out += chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    if transparency is not None:
        out += chunk(b"tRNS", bytes(transparency))
    raw = b"".join(b"\x00" + r for r in rows)
    out += chunk(b"IDAT", zlib.compress(raw, 9))
    out += chunk(b"IEND", b"")
    return out


def clamp(v):
    return max(0, min(255, int(round(v))))


def colour_bars():
    """300 x 50 opaque: eight colour bars over a grey ramp in the lower half."""
    w, h = 300, 50
    bars = [(255, 255, 255), (255, 255, 0), (0, 255, 255), (0, 255, 0),
            (255, 0, 255), (255, 0, 0), (0, 0, 255), (16, 16, 16)]
    rows = []
    for y in range(h):
        r = bytearray()
        for x in range(w):
            if y < 30:
                c = bars[x * len(bars) // w]
            else:
                g = x * 255 // (w - 1)
                c = (g, (g * 3 + y) & 0xFF, 255 - g)
            r += bytes(c)
        rows.append(bytes(r))
    return png(w, h, 2, rows)


def dial_ring():
    """128 x 128 RGBA: an anti-aliased ring shading from amber to red."""
    w = h = 128
    cx = cy = 63.5
    rows = []
    for y in range(h):
        r = bytearray()
        for x in range(w):
            d = math.hypot(x - cx, y - cy)
            cover = max(0.0, min(1.0, 4.0 - abs(d - 52.0) / 2.0))
            angle = (math.atan2(y - cy, x - cx) + math.pi) / (2 * math.pi)
            r += bytes((255, clamp(200 * (1 - angle)), clamp(40 * angle), clamp(255 * cover)))
        rows.append(bytes(r))
    return png(w, h, 6, rows)


def needle():
    """64 x 8 RGBA: a needle pointing right from its hub at (4, 4)."""
    w, h = 64, 8
    rows = []
    for y in range(h):
        r = bytearray()
        for x in range(w):
            half = 3.5 * (1 - x / 64.0) + 0.5
            cover = max(0.0, min(1.0, half - abs(y + 0.5 - 4.0) + 0.5))
            if math.hypot(x + 0.5 - 4.0, y + 0.5 - 4.0) <= 3.5:
                cover = 1.0
            r += bytes((255, clamp(80 + x * 2), 0, clamp(255 * cover)))
        rows.append(bytes(r))
    return png(w, h, 6, rows)


def glow_mask():
    """100 x 100 grey: a radial glow, bright in the middle."""
    w = h = 100
    rows = []
    for y in range(h):
        rows.append(bytes(clamp(255 * max(0.0, 1 - math.hypot(x - 49.5, y - 49.5) / 50.0)) for x in range(w)))
    return png(w, h, 0, rows)


def tell_tale():
    """40 x 40 palette picture with a transparent background: a green lamp symbol."""
    w = h = 40
    palette = [(0, 0, 0), (0, 200, 40), (0, 120, 20), (240, 240, 240)]
    transparency = [0]  # entry 0 transparent, the others opaque
    rows = []
    for y in range(h):
        r = bytearray()
        for x in range(w):
            d = math.hypot(x - 19.5, y - 17.5)
            if d < 9:
                r.append(3 if d < 3 else 1)
            elif d < 13 or (16 <= x <= 23 and 28 <= y <= 35):
                r.append(2)
            else:
                r.append(0)
        rows.append(bytes(r))
    return png(w, h, 3, rows, palette=palette, transparency=transparency)


def badge():
    """60 x 30 RGBA: a rounded badge with a soft shadow."""
    w, h = 60, 30
    rows = []
    for y in range(h):
        r = bytearray()
        for x in range(w):
            dx = max(0.0, abs(x + 0.5 - 30) - 20)
            dy = max(0.0, abs(y + 0.5 - 15) - 5)
            d = math.hypot(dx, dy)
            a = clamp(255 * max(0.0, min(1.0, 10.5 - d)))
            r += bytes((40 + x * 3, 90, 200 - y * 4, a))
        rows.append(bytes(r))
    return png(w, h, 6, rows)


def band():
    """100 x 60 opaque: horizontal bands with a diagonal stripe."""
    w, h = 100, 60
    rows = []
    for y in range(h):
        r = bytearray()
        for x in range(w):
            if abs(x - y * 5 // 3) < 4:
                c = (250, 250, 250)
            else:
                c = ((y // 10) * 40, 60, 255 - (y // 10) * 40)
            r += bytes(c)
        rows.append(bytes(r))
    return png(w, h, 2, rows)


# name -> (drawing, ddb_convert options)
PICTURES = {
    "common/test/colour_bars": (colour_bars, ["--kind", "colour"]),
    "common/test/dial_ring": (dial_ring, ["--auto", "--rle"]),
    "common/test/needle": (needle, ["--auto", "--pow2"]),
    "common/test/glow_mask": (glow_mask, ["--kind", "mask", "--rle", "--pow2"]),
    "common/test/tell_tale": (tell_tale, ["--kind", "colour", "--alpha-bit"]),
    "common/test/badge": (badge, ["--kind", "texture", "--alpha-map"]),
    "common/test/band": (band, ["--kind", "colour", "--rle"]),
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", help="folder the PNG files are written to")
    parser.add_argument("--list", action="store_true", help="print name and converter options of every picture")
    parser.add_argument("names", nargs="*")
    args = parser.parse_args()
    if args.list:
        for name, (_, options) in PICTURES.items():
            print(name, " ".join(options))
        return 0
    if not args.out:
        parser.error("--out is needed")
    for name in args.names or PICTURES:
        if name not in PICTURES:
            print("make_pictures.py: no picture named", name, file=sys.stderr)
            return 1
        path = os.path.join(args.out, name + ".png")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        data = PICTURES[name][0]()
        tmp = path + ".tmp"
        with open(tmp, "wb") as f:
            f.write(data)
        os.replace(tmp, path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
