#!/usr/bin/env python3
"""Writes the system's linked font, LinkedFont.ltt, and its component fonts.

The linked font binds four faces from Debian's font packages into one logical
font; the font kit takes a character from the first component that has it:

  component 0  DejaVuSansCondensed.ttf  the design's condensed face: Latin,
               Greek, Cyrillic, Hebrew and Arabic with their OpenType tables;
               every character of the BMP and plane 1 it has
               (fonts-dejavu-extra).
  component 1  DejaVuSans.ttf           fallback for characters the condensed
               face lacks (fonts-dejavu-core).
  component 2  HmiThai.ttf              Thai, from Loma (fonts-tlwg-loma-ttf),
               with its mark positioning.
  component 3  HmiCjk.ttf               Chinese (Simplified and Traditional),
               Japanese kana and Hangul, from WenQuanYi Zen Hei
               (fonts-wqy-zenhei).

Components 2 and 3 are subsets holding only the characters the text table uses
(a full CJK face alone has more glyphs than the 16-bit glyph numbers of the
linked font can reach). The build fails when a character of the table has no
glyph in any component, or when the components together have 0xFFFE glyphs or
more. Subsetting needs fontTools (python3-fonttools).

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

Usage: ltt_builder.py --fonts <dir with the DejaVu files> --thai <Loma.ttf>
       --cjk <wqy-zenhei.ttc> --text-source <logic_task/text/texts> --out <dir>
"""
import argparse
import os
import shutil
import struct
import sys
import unicodedata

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
    {
        "file": "HmiThai.ttf",
        "name": "Loma (Thai subset)",
        "package": "fonts-tlwg-loma-ttf",
        "source": "thai",
        "bmp": (0x0000, 0xFFFF),
        "plane1": (0x10000, 0x1FFFF),
        "adjustments": [],
    },
    {
        "file": "HmiCjk.ttf",
        "name": "WenQuanYi Zen Hei (CJK subset)",
        "package": "fonts-wqy-zenhei",
        "source": "cjk",
        "bmp": (0x0000, 0xFFFF),
        "plane1": (0x10000, 0x1FFFF),
        "adjustments": [],
    },
]
MAX_GLYPHS = 0xFFFE   # glyph numbers are 16 bits and count across the components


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
        text = "%s\n%s\n%d\n%d\n%d\n0\n" % (c["file"], c["name"], c["bmp"][0], c["bmp"][1], c.get("size", 100))
        text += "plane1range1=0x%X\nplane1range2=0x%X\n" % c["plane1"]
        if c["adjustments"]:
            text += "adjustmentsoffset=%d\nadjustmentscount=%d\n" % (
                table_base + len(tables), len(c["adjustments"]))
            for rec in c["adjustments"]:
                tables += struct.pack(">HHH", *rec)
        blocks.append(block(text))
    return block(header) + b"".join(blocks) + tables


def font_tools():
    try:
        import fontTools.subset  # noqa: F401
    except ImportError:
        # Debian installs python3-fonttools for its own interpreter.
        sys.path.append("/usr/lib/python3/dist-packages")
        try:
            import fontTools.subset  # noqa: F401
        except ImportError:
            sys.exit("ltt_builder: fontTools is missing; install the Debian package python3-fonttools")
    import logging
    import fontTools.subset
    import fontTools.ttLib
    logging.getLogger("fontTools").setLevel(logging.ERROR)  # tables a subset drops are no news
    return fontTools


def table_characters(text_source):
    """Every character any text of the text table shows, in any language."""
    here = os.path.dirname(os.path.abspath(__file__))
    sys.path.insert(0, os.path.join(here, "..", "text_compiler"))
    import text_compiler as tc
    langs = tc.parse_languages(os.path.join(text_source, "languages.txt"))
    tags = [l.tag for l in langs]
    files = sorted(os.path.join(text_source, n) for n in os.listdir(text_source)
                   if n[:1].isdigit() and n.endswith(".txt"))
    try:
        entries = tc.parse_texts(files, tags)
        tc.apply_phrase_books(entries, tc.read_phrase_books(os.path.join(text_source, "words"), tags), tags)
    except tc.SourceError as err:
        sys.exit("ltt_builder: the text source does not read: %s" % err)
    chars = set()
    for e in entries.values():
        for text in e.texts.values():
            chars |= set(text)
    return sorted(ord(c) for c in chars if c != "\0")


def cmap_of(font):
    return set(font.getBestCmap() or {})


def write_components(args, ft, chars):
    """Copies or subsets every component; fails on a character without a glyph."""
    covered = set()
    glyphs = 0
    for c in COMPONENTS:
        src = getattr(args, c["source"]) if "source" in c else os.path.join(args.fonts, c["file"])
        if not os.path.isfile(src):
            sys.exit("ltt_builder: %s is missing; install the Debian package %s" % (src, c["package"]))
        out = os.path.join(args.out, c["file"])
        font = ft.ttLib.TTFont(src, fontNumber=0, lazy=False)
        if "source" in c:
            # The shaper splits some characters into their parts (Thai sara am into
            # nikhahit and sara aa) before it looks up glyphs: the parts come along.
            parts = set(chars) | {ord(p) for u in chars for p in unicodedata.normalize("NFKD", chr(u))}
            wanted = sorted(u for u in parts if u not in covered and u in cmap_of(font))
            opts = ft.subset.Options()
            opts.layout_features = ["*"]
            opts.name_IDs = ["*"]
            opts.notdef_outline = True
            opts.hinting = True
            sub = ft.subset.Subsetter(options=opts)
            sub.populate(unicodes=wanted)
            sub.subset(font)
            tmp = out + ".tmp"
            font.save(tmp)
            os.replace(tmp, out)
            font = ft.ttLib.TTFont(out)
        else:
            shutil.copyfile(src, out)
        covered |= cmap_of(font)
        glyphs += font["maxp"].numGlyphs
    missing = [u for u in chars if u not in covered and u >= 0x20]
    if missing:
        sys.exit("ltt_builder: no component of the linked font has a glyph for %s, which the text table uses" %
                 ", ".join("U+%04X" % u for u in missing[:20]))
    if glyphs >= MAX_GLYPHS:
        sys.exit("ltt_builder: the components have %d glyphs together; glyph numbers reach only %d" %
                 (glyphs, MAX_GLYPHS - 1))
    return glyphs


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--fonts", required=True, help="folder of the DejaVu faces")
    ap.add_argument("--thai", required=True, help="the Thai face to subset (Loma.ttf)")
    ap.add_argument("--cjk", required=True, help="the CJK face to subset (wqy-zenhei.ttc)")
    ap.add_argument("--text-source", required=True, help="the text table's source folder")
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    ft = font_tools()
    glyphs = write_components(args, ft, table_characters(args.text_source))
    print("ltt_builder: %d components, %d glyphs" % (len(COMPONENTS), glyphs))
    tmp = os.path.join(args.out, "LinkedFont.ltt.tmp")
    with open(tmp, "wb") as f:
        f.write(build())
    os.replace(tmp, os.path.join(args.out, "LinkedFont.ltt"))


if __name__ == "__main__":
    main()
