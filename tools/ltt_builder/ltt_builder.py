#!/usr/bin/env python3
"""Writes the system's linked font, LinkedFont.ltt, and its component fonts.

The linked font binds the DejaVu Sans family (Debian packages fonts-dejavu-core
and fonts-dejavu-extra) into one logical font:

  component 0  DejaVuSansCondensed.ttf  the design's condensed face: Latin,
               Greek, Cyrillic, Hebrew and Arabic with their OpenType tables;
               every character of the BMP and plane 1 it has.
  component 1  DejaVuSans.ttf           fallback for characters the condensed
               face lacks.

The font layer draws a glyph it cannot render as the private-use character
U+F8FF. No DejaVu face has U+F8FF, so component 0 carries an adjustment that
draws U+F8FF as U+FFFD (the replacement character, a question mark).

How the font kit reads a component block:
  line 1             file name of the component, looked up beside the linked font
  line 2             the component's own name
  numbers 1 and 2    first and last character of the BMP the component serves
  number 3           size in percent of the linked font's size (0 = 100)
  number 4           reserved, 0
  planeNrange1/2     first and last character served in plane N (1, 2, 14)
  adjustments        records (key, first, second) in ascending key order:
                     second = 1 draws the characters from key up to the next
                     key as first + (character - key); second = 0 draws them
                     as they are.

Usage: ltt_builder.py --fonts <dir with the DejaVu files> --out <dir>
"""
import argparse
import os
import shutil
import struct
import sys

BLOCK = 512
VERSION = 6
NAME = "HMI Linked Sans"

COMPONENTS = [
    {
        "file": "DejaVuSansCondensed.ttf",
        "name": "DejaVu Sans Condensed",
        "package": "fonts-dejavu-extra",
        "bmp": (0x0000, 0xFFFF),
        "plane1": (0x10000, 0x1FFFF),
        "adjustments": [(0xF8FF, 0xFFFD, 1), (0xF900, 0, 0)],
    },
    {
        "file": "DejaVuSans.ttf",
        "name": "DejaVu Sans",
        "package": "fonts-dejavu-core",
        "bmp": (0x0000, 0xFFFF),
        "plane1": (0x10000, 0x1FFFF),
        "adjustments": [],
    },
]


def block(text):
    data = text.encode("ascii")
    if len(data) > BLOCK:
        sys.exit("ltt_builder: a block of the linked font is longer than %d bytes" % BLOCK)
    return data + b"\0" * (BLOCK - len(data))


def build():
    header = (
        "LTT\n%d\n1\n%s\nDejaVu Sans family, linked\n%d\n0\n"
        "subfamily=Condensed\nfileversion=1.0\n" % (VERSION, NAME, len(COMPONENTS))
    )
    tables = b""
    table_base = BLOCK * (1 + len(COMPONENTS))
    blocks = []
    for c in COMPONENTS:
        text = "%s\n%s\n%d\n%d\n100\n0\n" % (c["file"], c["name"], c["bmp"][0], c["bmp"][1])
        text += "plane1range1=0x%X\nplane1range2=0x%X\n" % c["plane1"]
        if c["adjustments"]:
            text += "adjustmentsoffset=%d\nadjustmentscount=%d\n" % (
                table_base + len(tables), len(c["adjustments"]))
            for rec in c["adjustments"]:
                tables += struct.pack(">HHH", *rec)
        blocks.append(block(text))
    return block(header) + b"".join(blocks) + tables


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--fonts", required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for c in COMPONENTS:
        src = os.path.join(args.fonts, c["file"])
        if not os.path.isfile(src):
            sys.exit("ltt_builder: %s is missing; install the Debian package %s" % (src, c["package"]))
        shutil.copyfile(src, os.path.join(args.out, c["file"]))
    tmp = os.path.join(args.out, "LinkedFont.ltt.tmp")
    with open(tmp, "wb") as f:
        f.write(build())
    os.replace(tmp, os.path.join(args.out, "LinkedFont.ltt"))


if __name__ == "__main__":
    main()
