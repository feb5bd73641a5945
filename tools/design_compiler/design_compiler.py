#!/usr/bin/env python3
"""Compiles a screen design source (design/<name>/<name>.design) into the engine's
design tables.

  design_compiler.py --source FILE --name NAME --out-dir DIR [--stage DIR]
                     [--ddb-convert PROGRAM] [--root DIR]

Writes DIR/hmi_design_tables.cpp (every table and count, initialised with the
field names of the engine's row types, so that a changed row type breaks the
build instead of shifting fields), DIR/design_NAME_ids.h (object, animation,
font and transform numbers for tests and tools) and, with --stage, the staged
asset tree: every "asset" file of the design copied below the stage folder, and
every "picture" of the design drawn there as a PNG file (with its ".ddb" form
written by PROGRAM, and both also under the target root DIR), with a list of
them in ASSETS.

The format is described in docs/design-source.md. A fault in the source stops
the compiler with "FILE:LINE: reason" and exit status 1; nothing is written then.
The output depends only on the source: compiling it twice gives the same bytes.
"""
import argparse
import math
import os
import re
import shlex
import shutil
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import design_pictures  # noqa: E402

# The engine's built-in functions: no design animation may take one of their names.
BUILTINS = [
    'sceneCacheOutput', 'sceneCloneObj', 'sceneCloseView', 'sceneColorBgObj', 'sceneColorFgObj',
    'sceneDeleteAllClones', 'sceneDeleteClonedObj', 'sceneDisableOnlyInput', 'sceneEnableOnlyInput',
    'sceneErrorOutput', 'sceneGetObjWH', 'sceneGetObjXY', 'sceneGetViewSize', 'sceneMoveClonedObjX',
    'sceneMoveClonedObjY', 'sceneMoveObjX', 'sceneMoveObjY', 'sceneOpenView', 'scenePopToTop', 'sceneQuit',
    'sceneSetBrush', 'sceneSetFont', 'sceneSetImage', 'sceneSetObj', 'sceneSetOpacity', 'sceneSetView',
    'sceneSetViewHeight', 'sceneSetViewMag', 'sceneSetViewName', 'sceneSetViewPlacement',
    'sceneSetViewPlacementX', 'sceneSetViewPlacementY', 'sceneSetViewStyle', 'sceneSetViewWidth',
    'sceneSetViewX', 'sceneSetViewY', 'sceneUnpop',
]

TYPES = {'rect': 3, 'label': 10, 'raster': 12, 'clip': 13, 'group': 14, 'textfield': 16, 'image': 24, 'skin': 29}
STATIC_TYPES = ('rect', 'label')
PARENT_TYPES = (13, 14)

# Attribute codes of the custom records, by owning object type.
ATTRIBUTES = {
    13: {'width': 1, 'xoffset': 2, 'yoffset': 4, 'height': 8, 'paired': 16},
    16: {'character': 1, 'text': 2, 'justify_mode': 4, 'max_char_count': 8, 'append_on': 16, 'clear': 32,
         'base_mode': 64, 'integer': 128, 'clip_on': 256, 'scroll_on': 512, 'scroll': 1024,
         'cursor_mode': 2048, 'output_cursor': 4096, 'float': 8192, 'decimal_pts': 16384,
         'shortcut_on': 32768, 'jump_on': 65536, 'select_on': 131072, 'length_mode': 262144,
         'length': 524288, 'select_now': 1048576, 'hilight_color': 2097152, 'max_pixel_count': 4194304},
    24: {'path': 1},
    29: {'file': 1, 'load': 2, 'prefix': 4},
}
STATE_FLAGS = {'keepfg': 0x01, 'keepbg': 0x02, 'keepbrush': 0x04, 'keeppattern': 0x08, 'clamp': 0x10,
               'hide': 0x20, 'keepopacity': 0x40}
CUSTOM_FLAGS = {'always': 0x01, 'ignore': 0x04, 'clamp': 0x08, 'zero': 0x10}
STRING_FLAGS = {'direct': 0x01, 'restart': 0x02}
PATTERN_KINDS = {'solid-fg': 0, 'solid-bg': 1, 'bitmap': 2}

ONE = 0x4000
I16 = (-32768, 32767)
U8 = (0, 255)
I32 = (-2**31, 2**31 - 1)
U32 = (0, 2**32 - 1)
I18 = (-131072, 131071)
MAX_STATE_STEP = 131071
NAME = re.compile(r'[A-Za-z_][A-Za-z0-9_]*\Z')
PLAIN_PATH = re.compile(r'[A-Za-z0-9._/-]+\Z')


class SourceError(Exception):
    pass


class Where:
    def __init__(self, path, line):
        self.path, self.line = path, line

    def fail(self, msg):
        raise SourceError('%s:%d: %s' % (self.path, self.line, msg))


# ---------------------------------------------------------------------------
# Lines and values


def tokenize(text, where):
    """Splits a line into words; "..." is one word (escapes \\" \\\\ \\u{HEX}); a word
    starting with # begins a comment."""
    words, i, n = [], 0, len(text)
    while i < n:
        if text[i].isspace():
            i += 1
            continue
        if text[i] == '#':
            break
        word, quoted = [], False
        while i < n and not text[i].isspace():
            if text[i] == '"':
                quoted = True
                i += 1
                while True:
                    if i >= n:
                        where.fail('a text has no closing double quote')
                    c = text[i]
                    if c == '"':
                        i += 1
                        break
                    if c == '\\':
                        m = re.match(r'\\u\{([0-9A-Fa-f]{1,6})\}', text[i:])
                        if m:
                            word.append(chr(int(m.group(1), 16)))
                            i += len(m.group(0))
                            continue
                        if i + 1 < n and text[i + 1] in '"\\':
                            word.append(text[i + 1])
                            i += 2
                            continue
                        where.fail('unknown escape in a text (use \\", \\\\ or \\u{HEX})')
                    word.append(c)
                    i += 1
            else:
                word.append(text[i])
                i += 1
        words.append((''.join(word), quoted))
    return words


def parse_int(text, where, what, lo, hi):
    try:
        v = int(text, 0)
    except ValueError:
        where.fail('%s must be a whole number, not "%s"' % (what, text))
    if not lo <= v <= hi:
        where.fail('%s %d does not fit its field (%d .. %d)' % (what, v, lo, hi))
    return v


def parse_fixed(text, where, what):
    """A decimal number as 18.14 fixed point."""
    try:
        v = float(text)
    except ValueError:
        where.fail('%s must be a number, not "%s"' % (what, text))
    f = int(math.floor(v * ONE + 0.5))
    if not I32[0] <= f <= I32[1]:
        where.fail('%s %s does not fit 18.14 fixed point' % (what, text))
    return f


def parse_ints(text, where, what, count, lo=I16[0], hi=I16[1]):
    parts = text.split(',')
    if len(parts) != count:
        where.fail('%s takes %d numbers separated by commas' % (what, count))
    return [parse_int(p, where, what, lo, hi) for p in parts]


def parse_fixed_pair(text, where, what):
    parts = text.split(',')
    if len(parts) != 2:
        where.fail('%s takes two numbers separated by a comma' % what)
    return [parse_fixed(p, where, what) for p in parts]


def parse_colour(text, where, what):
    """#RRGGBB (stored as 0x00BBGGRR) or "inherit"."""
    if text == 'inherit':
        return 0xFFFFFFFF
    m = re.fullmatch(r'#([0-9A-Fa-f]{6})', text)
    if not m:
        where.fail('%s must be #RRGGBB or inherit, not "%s"' % (what, text))
    v = int(m.group(1), 16)
    return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF)


def parse_layer_list(text, where):
    """Layers 1 .. 5 separated by commas (empty: none), as a bit mask."""
    mask = 0
    for part in text.split(',') if text else []:
        layer = parse_int(part, where, 'transparent layer', 1, 5)
        if mask & (1 << layer):
            where.fail('transparent layer %d is given twice' % layer)
        mask |= 1 << layer
    return mask


def check_path(text, where, what):
    if not text or not PLAIN_PATH.match(text) or text.startswith('/'):
        where.fail('%s "%s" is not a plain relative ASCII path' % (what, text))
    parts = text.split('/')
    for k, p in enumerate(parts):
        if p == '..' or (p == '' ) or (p == '.' and k > 0):
            where.fail('%s "%s" is not a plain relative ASCII path' % (what, text))
    return text


class Fields:
    """The key=value words and bare flags of one line, each used at most once."""

    def __init__(self, words, where):
        self.where = where
        self.values, self.flags, self.used = {}, set(), set()
        for word, quoted in words:
            key, sep, value = word.partition('=')
            if sep and not quoted or (sep and NAME.match(key)):
                if key in self.values or key in self.flags:
                    where.fail('"%s" is given twice' % key)
                self.values[key] = value
            elif not quoted and NAME.match(word.replace('-', '_')):
                if word in self.flags or word in self.values:
                    where.fail('"%s" is given twice' % word)
                self.flags.add(word)
            else:
                where.fail('unexpected "%s"' % word)

    def get(self, key, default=None):
        if key in self.values:
            self.used.add(key)
            return self.values[key]
        return default

    def flag(self, key):
        if key in self.flags:
            self.used.add(key)
            return True
        return False

    def done(self):
        rest = sorted((set(self.values) | self.flags) - self.used)
        if rest:
            self.where.fail('unknown or misplaced "%s"' % rest[0])


# ---------------------------------------------------------------------------
# Fixed-point geometry, as the engine computes it


def fmul(a, b):
    A, B = abs(a), abs(b)
    r = (((A >> 14) * (B >> 14)) << 14) + (A >> 14) * (B & 0x3FFF) + (A & 0x3FFF) * (B >> 14) + \
        (((A & 0x3FFF) * (B & 0x3FFF)) >> 14)
    return -r if (a < 0) != (b < 0) else r


IDENTITY = [ONE, 0, 0, ONE, 0, 0, 0, 0, 0]


def multiply(A, B):
    a, b, c, d, tx, ty, ang, px, py = A
    aB, bB, cB, dB, txB, tyB, angB, pxB, pyB = B
    return [fmul(a, aB) + fmul(b, cB), fmul(a, bB) + fmul(b, dB),
            fmul(c, aB) + fmul(d, cB), fmul(c, bB) + fmul(d, dB),
            fmul(tx, aB) + fmul(ty, cB) + txB, fmul(tx, bB) + fmul(ty, dB) + tyB,
            ang + angB,
            fmul(px, aB) + fmul(py, cB) + pxB, fmul(px, bB) + fmul(py, dB) + pyB]


def point(T, x, y):
    return fmul(x, T[0]) + fmul(y, T[2]) + T[4], fmul(x, T[1]) + fmul(y, T[3]) + T[5]


def vector(T, x, y):
    return fmul(x, T[0]) + fmul(y, T[2]), fmul(x, T[1]) + fmul(y, T[3])


def fixed_to_rect(x0, y0, x1, y1):
    return [x0 >> 14, y0 >> 14, -((-x1) >> 14), -((-y1) >> 14)]


def fixed_extent(T, r):
    xs, ys = [], []
    for x, y in ((r[0], r[1]), (r[2], r[1]), (r[2], r[3]), (r[0], r[3])):
        px, py = point(T, x << 14, y << 14)
        xs.append(px)
        ys.append(py)
    return min(xs), min(ys), max(xs), max(ys)


def rect_extent(T, r):
    return fixed_to_rect(*fixed_extent(T, r))


def stroked_extent(r, w, T):
    if w < 2:
        return rect_extent(T, r)
    x0, y0, x1, y1 = fixed_extent(T, r)
    g = w * 8192
    return fixed_to_rect(x0 - g, y0 - g, x1 + g, y1 + g)


def union(a, b):
    return [min(a[0], b[0]), min(a[1], b[1]), max(a[2], b[2]), max(a[3], b[3])]


# ---------------------------------------------------------------------------
# Fonts

# The font layer holds seven fonts, 75 glyph slots each, in bands of one font
# texture 2048 pixels wide and FONT_TEXTURE_ROWS rows high.
FONT_COUNT = 7
FONT_SLOTS = 75
FONT_TEXTURE_ROWS = 245
FONT_DATA_SIZE = 85840
LINKED_FAMILY = 'HMI Linked Sans'


def linked_font_size(xlfd, where):
    """The pixel size of a font name that names a face of the linked font:
    -FOUNDRY-FAMILY-WEIGHT-SLANT-SETWIDTH-ADDSTYLE-PIXELS-POINTS-X-Y-SPACING-AVERAGE-REGISTRY-ENCODING."""
    fields = xlfd.split('-')
    if len(fields) != 15 or fields[0] != '':
        where.fail('font name "%s" is not a full XLFD name (14 fields, each after a dash)' % xlfd)
    if fields[2] != LINKED_FAMILY:
        where.fail('font "%s" is not a face of the linked font (family "%s")' % (xlfd, LINKED_FAMILY))
    if not re.fullmatch(r'[0-9]{1,3}', fields[7]) or not 1 <= int(fields[7]) <= 255:
        where.fail('font "%s" needs a pixel size of 1 .. 255' % xlfd)
    return int(fields[7])


def table_texts(text_source):
    """Every text of the text table, in every language."""
    here = os.path.dirname(os.path.abspath(__file__))
    sys.path.insert(0, os.path.join(here, '..', 'text_compiler'))
    import text_compiler as tc
    langs = tc.parse_languages(os.path.join(text_source, 'languages.txt'))
    tags = [l.tag for l in langs]
    files = sorted(os.path.join(text_source, n) for n in os.listdir(text_source)
                   if n[:1].isdigit() and n.endswith('.txt'))
    try:
        entries = tc.parse_texts(files, tags)
        tc.apply_phrase_books(entries, tc.read_phrase_books(os.path.join(text_source, 'words'), tags), tags)
    except tc.SourceError as err:
        raise SourceError('%s: the text table does not read: %s' % (text_source, err))
    texts = set()
    for e in entries.values():
        for text in e.texts.values():
            texts.add(text.replace('\0', ''))
    return sorted(texts)


def measured_text(text):
    """A text the engine measures at design start: one line, at least one character."""
    return text is not None and text != '' and '\n' not in text


def measure_fonts(d, program, root, table=()):
    """Glyph boxes and ascents of the design's fonts and the boxes of its labels,
    measured by the runtime's font layer (PROGRAM, tools/font_measure) on the
    linked font under ROOT. A font's band (ascent and height) holds the glyphs
    of printable ASCII, Latin-1 and every text of the design: the seven bands
    share the font texture's rows. Its largest glyph width also covers every
    text of the text table, in every script, since the text colour is blended
    through a work bitmap as wide as the widest glyph."""
    fonts = list(d.fonts.values())
    if len(fonts) != FONT_COUNT:
        where = fonts[-1].where if fonts else Where(d.path, 1)
        where.fail('the font layer holds %d fonts; the design declares %d' % (FONT_COUNT, len(fonts)))
    if program is None or root is None:
        raise SourceError('%s: the fonts are measured with --font-measure PROGRAM and --root DIR' % d.path)
    design_texts = set(o.text for o in d.labels if measured_text(o.text))
    design_texts |= set(f['text'] for f in d.custS if measured_text(f.get('text')))
    chars = set(chr(c) for c in range(0x20, 0x7F)) | set(chr(c) for c in range(0xA0, 0x100))
    for t in design_texts:
        chars |= set(c for c in t if c >= ' ' and c != '\x7f')
    singles = sorted(chars)
    others = set()
    for t in table:
        others |= set(c for c in t if c >= ' ' and c != '\x7f')
    others = sorted(others - chars)
    lines, asked = [], []

    def codes(text):
        return ' '.join('%x' % ord(c) for c in text)

    for f in fonts:
        lines.append('font %d' % f.pixels)
        lines += ['glyphs %s' % codes(c) for c in singles]
        lines += ['glyphs %s' % codes(t) for t in sorted(design_texts)]
        lines += ['widths %s' % codes(c) for c in others]
        lines += ['widths %s' % codes(t) for t in table if t and '\n' not in t]
        for o in d.labels:
            if o.font == f.row and measured_text(o.text):
                lines.append('text %s' % codes(o.text))
                asked.append(o)
        lines.append('box')
    try:
        run = subprocess.run([program, '--root', root], input='\n'.join(lines) + '\n', capture_output=True,
                             text=True, encoding='ascii')
    except OSError as e:
        raise SourceError('%s: the font measuring tool %s does not run: %s' % (d.path, program, e.strerror))
    if run.returncode != 0:
        raise SourceError('%s: the fonts cannot be measured: %s' % (d.path, run.stderr.strip()))
    replies = [r.split() for r in run.stdout.split('\n') if r.strip()]
    if len(replies) != len(asked) + len(fonts):
        raise SourceError('%s: the font measuring tool gave %d replies for %d requests'
                          % (d.path, len(replies), len(asked) + len(fonts)))
    k, band = 0, 0
    for f in fonts:
        texts = []
        while len(replies[k]) == 2:
            texts.append([int(v) for v in replies[k]])
            k += 1
        f.max_width, f.ascent, descent = (int(v) for v in replies[k])
        k += 1
        f.max_height = f.ascent + descent
        f.band_row = band
        band += f.max_height
        f.texts = texts
    if band > FONT_TEXTURE_ROWS:
        fonts[-1].where.fail('the bands of the seven fonts need %d rows of the font texture; it has %d'
                             % (band, FONT_TEXTURE_ROWS))
    k = 0
    for f in fonts:
        for lb, w in f.texts:
            o = asked[k]
            k += 1
            o.box = [lb, 0, lb + w, f.max_height]
    for o in d.labels:
        if not measured_text(o.text) and o.text is not None and '\n' not in o.text:
            o.box = [0, 0, 0, 0]


# ---------------------------------------------------------------------------
# The design


class Obj:
    def __init__(self, name, kind, where):
        self.name, self.type_name, self.where = name, kind, where
        self.type = TYPES[kind]
        self.children = []       # in slot order
        self.cards = []          # card tags of this object inside a deck
        self.custom_rows = []


class Design:
    def __init__(self, path):
        self.path = path
        self.window = None
        self.fonts, self.brushes, self.patterns = {}, {}, {}
        self.transforms = {'identity': (0, [ONE, 0, 0, ONE, 0])}
        self.offsets = {}
        self.palettes = {}
        self.assets = []
        self.pictures = []       # (path, width, height, colour type, shapes, ddb options, where)
        self.objects = {}        # name -> Obj, in declaration order
        self.ids = {}
        self.anims = {}          # name -> anim
        self.funcs = []          # hmi_funcs rows in source order
        self.when_rows = []
        self.skin_names = {}
        self.path_stack = []     # the last declared object and its ancestors

    # -- names --------------------------------------------------------------
    def lookup(self, table, name, where, what):
        if name not in table:
            where.fail('unknown %s "%s"' % (what, name))
        return table[name]

    def declare(self, table, name, value, where, what):
        if not NAME.match(name):
            where.fail('%s name "%s" must be letters, digits and _' % (what, name))
        if name in table:
            first = table[name].where if hasattr(table[name], 'where') else None
            where.fail('duplicate %s name "%s"%s' % (what, name, ' (first at line %d)' % first.line if first else ''))
        table[name] = value


def source_lines(path, including=()):
    """The lines of a source with those of the files it includes spliced in at
    their "include PATH.design" lines (paths relative to the including file),
    each with its own file and line for messages."""
    with open(path, encoding='utf-8') as f:
        lines = f.read().split('\n')
    for lineno, raw in enumerate(lines, 1):
        where = Where(path, lineno)
        words = tokenize(raw, where)
        if words and words[0] == ('include', False):
            if len(words) != 2 or not words[1][0].endswith('.design'):
                where.fail('expected: include RELATIVE/PATH.design')
            rel = check_path(words[1][0], where, 'include')
            sub = os.path.join(os.path.dirname(path), rel)
            key = os.path.abspath(sub)
            if key in including or key == os.path.abspath(path):
                where.fail('"%s" includes itself' % rel)
            if not os.path.isfile(sub):
                where.fail('included file "%s" does not exist' % rel)
            yield from source_lines(sub, including + (os.path.abspath(path),))
            continue
        yield where, raw


def parse(path, art_dir=None):
    d = Design(path)
    d.art_dir = art_dir if art_dir is not None else os.path.dirname(os.path.abspath(path))
    current_anim = None
    current_func = None
    for where, raw in source_lines(path):
        words = tokenize(raw, where)
        if not words:
            continue
        key, kq = words[0]
        if kq:
            where.fail('a line starts with a keyword, not a text')
        args = words[1:]
        if key == 'include':
            where.fail('expected: include RELATIVE/PATH.design')
        if key == 'window':
            if d.window:
                where.fail('the window is given twice')
            fl = Fields(args, where)
            d.window = dict(width=parse_int(fl.get('width', '1280'), where, 'width', 1, I32[1]),
                            height=parse_int(fl.get('height', '422'), where, 'height', 1, I32[1]),
                            xoffset=parse_int(fl.get('xoffset', '0'), where, 'xoffset', *I32),
                            yoffset=parse_int(fl.get('yoffset', '0'), where, 'yoffset', *I32),
                            background=parse_colour(fl.get('background', '#000000'), where, 'background'),
                            transparent=parse_layer_list(fl.get('transparent', ''), where))
            fl.done()
        elif key == 'font':
            if len(args) != 2 or not args[1][1]:
                where.fail('expected: font NAME "font name"')
            font = type('Font', (), {})()
            font.where, font.row, font.xlfd = where, len(d.fonts), args[1][0]
            font.pixels = linked_font_size(font.xlfd, where)
            d.declare(d.fonts, args[0][0], font, where, 'font')
        elif key == 'brush':
            name, fl = named(args, where, 'brush')
            b = type('Brush', (), {})()
            b.where, b.row = where, len(d.brushes)
            b.width = parse_int(fl.get('width', '0'), where, 'width', 0, 65535)
            fl.done()
            d.declare(d.brushes, name, b, where, 'brush')
        elif key == 'pattern':
            name, fl = named(args, where, 'pattern')
            p = type('Pattern', (), {})()
            p.where, p.row = where, len(d.patterns)
            kind = fl.get('kind', 'solid-fg')
            if kind not in PATTERN_KINDS:
                where.fail('pattern kind must be one of %s' % ', '.join(PATTERN_KINDS))
            p.kind = PATTERN_KINDS[kind]
            p.image = parse_int(fl.get('image', '0xFFFFFFFF'), where, 'image', *U32)
            p.bits = None
            if fl.get('bits') is not None:
                if fl.get('image') is not None:
                    where.fail('a pattern has an image word or bits, not both')
                p.bits = parse_ints(fl.get('bits'), where, 'bits', 8, 0, 255)
            fl.done()
            d.declare(d.patterns, name, p, where, 'pattern')
        elif key == 'palette':
            name, fl = named(args, where, 'palette')
            pal = type('Palette', (), {})()
            pal.where, pal.row = where, len(d.palettes)
            text = fl.get('colours')
            if text is None:
                where.fail('a palette needs colours=#RRGGBB,...')
            pal.colours = [parse_colour(c, where, 'colour') for c in text.split(',')]
            if len(pal.colours) > 256 or 0xFFFFFFFF in pal.colours:
                where.fail('a palette holds 1 to 256 colours #RRGGBB')
            fl.done()
            d.declare(d.palettes, name, pal, where, 'palette')
        elif key == 'transform':
            name, fl = named(args, where, 'transform')
            d.declare(d.transforms, name, (len(d.transforms), base_row(fl, where)), where, 'transform')
            fl.done()
        elif key == 'offset':
            name, fl = named(args, where, 'offset')
            at = parse_fixed_pair(fl.get('at', '0,0'), where, 'at')
            pivot = parse_fixed_pair(fl.get('pivot', '0,0'), where, 'pivot')
            fl.done()
            d.declare(d.offsets, name, (len(d.offsets), at + pivot), where, 'offset')
        elif key == 'asset':
            if len(args) != 1:
                where.fail('expected: asset RELATIVE/PATH')
            d.assets.append((check_path(args[0][0], where, 'asset'), where))
        elif key == 'picture':
            if not args or '=' in args[0][0]:
                where.fail('expected: picture RELATIVE/PATH.png size=W,H colour=TYPE draw=SHAPES')
            path = check_path(args[0][0], where, 'picture')
            if not path.endswith('.png'):
                where.fail('picture "%s" must name a .png file' % path)
            fl = Fields(args[1:], where)
            w, h = parse_ints(fl.get('size', '0,0'), where, 'size', 2, 1, design_pictures.MAX_SIDE)
            colour = fl.get('colour', 'rgba')
            if colour not in design_pictures.COLOUR_TYPES:
                where.fail('colour type "%s" is not one of %s' % (colour, ', '.join(sorted(design_pictures.COLOUR_TYPES))))
            shapes = fl.get('draw', '')
            try:
                design_pictures.parse_shapes(shapes)
            except design_pictures.PictureError as e:
                where.fail(str(e))
            ddb = shlex.split(fl.get('ddb', '--auto'))
            fl.done()
            d.pictures.append((path, w, h, colour, shapes, ddb, where))
        elif key in TYPES:
            parse_object(d, key, args, where)
            current_anim = current_func = None
        elif key == 'anim':
            name, fl = named(args, where, 'animation', name_check=False)
            if name in BUILTINS:
                where.fail('animation "%s" has the name of a built-in function' % name)
            if name in d.anims:
                where.fail('duplicate animation name "%s" (first at line %d)' % (name, d.anims[name]['where'].line))
            current_anim = dict(name=name, where=where, rows=[],
                                start=parse_int(fl.get('start', '0'), where, 'start', *I32))
            fl.done()
            d.anims[name] = current_anim
            current_func = None
        elif key in ('state', 'deck', 'int', 'float', 'string', 'when'):
            if current_anim is None:
                where.fail('"%s" belongs to an animation: write it after an "anim" line' % key)
            current_func = parse_function(d, current_anim, key, args, where)
        elif key in ('at', 'card'):
            if current_func is None or current_func['type'] != (1 if key == 'at' else 2):
                where.fail('"%s" belongs to a %s line above it' % (key, 'state' if key == 'at' else 'deck'))
            (parse_state if key == 'at' else parse_card)(d, current_func, args, where)
        else:
            where.fail('unknown keyword "%s"' % key)
    if d.window is None:
        Where(path, 1).fail('the design has no window line')
    add_field_animations(d)
    return d


# Records of a text field that take characters: the field edits its text itself.
FIELD_STRING_ATTRS = ('character', 'text', 'hilight_color')


def add_field_animations(d):
    """Every text field gets one animation per attribute, named after the field
    with the attribute's suffix ("trip_text_justify_mode"), unless the source
    gives the field a record of that attribute already: strings for the text,
    characters and colour text (the field takes their characters itself), a
    float for "_float", integers (taken even when repeated) for the others. The
    field's records are then moved into one run of function rows."""
    fields = [o for o in d.objects.values() if o.type == 16]
    if not fields:
        return
    codes = ATTRIBUTES[16]
    for o in fields:
        have = {f['attr'] for f in o.custom_rows}
        for suffix, code in codes.items():
            if code in have:
                continue
            name = '%s_%s' % (o.name, suffix)
            anim = d.anims.get(name)
            if anim is None:
                anim = dict(name=name, where=o.where, rows=[], start=0)
                d.anims[name] = anim
            func = dict(where=o.where, object=o, rows=[], attr=code)
            if suffix in FIELD_STRING_ATTRS:
                func.update(type=3, flags=STRING_FLAGS['direct'], cursor=0,
                            text=o.text if suffix == 'text' else None)
            else:
                func.update(type=4 if suffix == 'float' else 5, flags=CUSTOM_FLAGS['always'],
                            min=I18[0], max=I18[1], value=0)
            func['row'] = len(d.funcs)
            d.funcs.append(func)
            o.custom_rows.append(func)
            anim['rows'].append((0, func['row']))
    # One run per field, at the place of its first row.
    order, placed = [], set()
    for f in d.funcs:
        o = f['object']
        if o.type != 16 or f['type'] not in (3, 4, 5):
            order.append(f)
        elif o.name not in placed:
            placed.add(o.name)
            order.extend(o.custom_rows)
    renumber = {f['row']: k for k, f in enumerate(order)}
    for k, f in enumerate(order):
        f['row'] = k
    d.funcs = order
    for a in d.anims.values():
        a['rows'] = [(kind, renumber[row]) if kind == 0 else (kind, row) for kind, row in a['rows']]
    if len(d.funcs) > I16[1]:
        d.funcs[-1]['where'].fail('too many function rows for a 16-bit row number')


def named(args, where, what, name_check=True):
    if not args or args[0][1] or '=' in args[0][0]:
        where.fail('expected a %s name' % what)
    name = args[0][0]
    if name_check and not NAME.match(name):
        where.fail('%s name "%s" must be letters, digits and _' % (what, name))
    if not name_check and not re.fullmatch(r'[^\s="#]+', name):
        where.fail('%s name "%s" must not hold spaces, quotes, = or #' % (what, name))
    return name, Fields(args[1:], where)


def base_row(fl, where):
    matrix = fl.get('matrix')
    rotate = fl.get('rotate')
    scale = fl.get('scale')
    angle = parse_fixed(fl.get('angle', '0'), where, 'angle')
    if matrix is not None:
        if rotate is not None or scale is not None:
            where.fail('a transform has a matrix or rotate/scale, not both')
        parts = matrix.split(',')
        if len(parts) != 4:
            where.fail('matrix takes four numbers a,b,c,d')
        return [parse_fixed(p, where, 'matrix') for p in parts] + [angle]
    sx, sy = (1.0, 1.0)
    if scale is not None:
        parts = scale.split(',')
        if len(parts) != 2:
            where.fail('scale takes two numbers sx,sy')
        try:
            sx, sy = float(parts[0]), float(parts[1])
        except ValueError:
            where.fail('scale takes two numbers sx,sy')
    deg = 0.0
    if rotate is not None:
        try:
            deg = float(rotate)
        except ValueError:
            where.fail('rotate takes a number of degrees')
        angle = parse_fixed(rotate, where, 'rotate')
    co, si = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    # Row vectors: x maps to (x a, x b); a counter-clockwise turn in y-up space.
    vals = [sx * co, sx * si, -sy * si, sy * co]
    out = []
    for v in vals:
        f = int(math.floor(v * ONE + 0.5))
        if not I32[0] <= f <= I32[1]:
            where.fail('the transform does not fit 18.14 fixed point')
        out.append(f)
    return out + [angle]


def parse_object(d, kind, args, where):
    name, fl = named(args, where, 'object')
    o = Obj(name, kind, where)
    if fl.get('id') is None:
        where.fail('object "%s" has no id' % name)
    o.id = parse_int(fl.get('id'), where, 'id', 1, U32[1])
    if o.id in d.ids:
        where.fail('duplicate object id %d (first at line %d, "%s")' % (o.id, d.ids[o.id].where.line, d.ids[o.id].name))
    o.static = fl.flag('static')
    if o.static and kind not in STATIC_TYPES:
        where.fail('only rect and label objects can be static')
    parent = fl.get('in')
    o.parent = None
    if parent is not None:
        if parent not in d.objects:
            where.fail('unknown object "%s" (a parent is declared above its children)' % parent)
        o.parent = d.objects[parent]
        if o.parent.static or o.parent.type not in PARENT_TYPES:
            where.fail('"%s" is not a group or clip and cannot hold objects' % parent)
        if o.parent not in d.path_stack:
            where.fail('non-contiguous child run of "%s": write its objects right after it, its other '
                       'children and their objects' % parent)
        while d.path_stack[-1] is not o.parent:
            d.path_stack.pop()
        d.path_stack.append(o)
    else:
        if o.static:
            where.fail('a static object needs a parent ("in=")')
        d.path_stack = [o]
    card = fl.get('card')
    if card is not None:
        if o.parent is None:
            where.fail('"card" needs a parent deck group')
        o.cards = card.split(',')
        for tag in o.cards:
            if not NAME.match(tag):
                where.fail('card name "%s" must be letters, digits and _' % tag)
    if o.parent is not None:
        siblings = o.parent.children
        if siblings and bool(siblings[0].cards) != bool(o.cards):
            where.fail('in "%s" either every object or none has a "card"' % o.parent.name)
        if o.cards and o.parent.type != 14:
            where.fail('cards belong to a group')
    o.fg = parse_colour(fl.get('fg', 'inherit'), where, 'fg')
    o.bg = parse_colour(fl.get('bg', 'inherit'), where, 'bg')
    o.brush = d.lookup(d.brushes, fl.get('brush'), where, 'brush').row if fl.get('brush') else -1
    o.pattern = d.lookup(d.patterns, fl.get('pattern'), where, 'pattern').row if fl.get('pattern') else -1
    o.layer = parse_int(fl.get('layer', '-1'), where, 'layer', -1, 5)
    o.opacity = parse_int(fl.get('opacity', '-1'), where, 'opacity', -1, 255)
    o.shown = 0 if fl.flag('hidden') else 1
    o.at = parse_fixed_pair(fl.get('at', '0,0'), where, 'at')
    o.pivot = parse_fixed_pair(fl.get('pivot', '0,0'), where, 'pivot')
    o.centre = parse_fixed_pair(fl.get('centre', '0,0'), where, 'centre')
    tname = fl.get('transform', 'identity')
    o.base_row, o.matrix = d.lookup(d.transforms, tname, where, 'transform')
    o.show = fl.get('show')
    o.skinname = fl.get('skinname')
    t = o.type
    if t == 3:
        o.rect = parse_ints(fl.get('rect', '0,0,0,0'), where, 'rect', 4)
        o.filled = 1 if fl.flag('filled') else 0
    elif t in (10, 16):
        if fl.get('font') is None:
            where.fail('a %s needs a font' % kind)
        o.font = d.lookup(d.fonts, fl.get('font'), where, 'font').row
        o.text = fl.get('text', '')
        o.box = parse_ints(fl.get('box', '0,0,0,0'), where, 'box', 4)
        if t == 16:
            o.textio = dict(justify=parse_int(fl.get('justify', '0'), where, 'justify', 0, 7),
                            base=parse_int(fl.get('base', '0'), where, 'base', -128, 127),
                            decimals=parse_int(fl.get('decimals', '0'), where, 'decimals', -128, 127),
                            maxchars=parse_int(fl.get('maxchars', '0'), where, 'maxchars', 0, I16[1]),
                            maxpixels=parse_int(fl.get('maxpixels', '0'), where, 'maxpixels', 0, I16[1]),
                            cursor=parse_int(fl.get('cursor', '0'), where, 'cursor', 0, 8),
                            lengthmode=parse_int(fl.get('lengthmode', '0'), where, 'lengthmode', 0, 4),
                            clipon=int(fl.flag('clipon')), scrollon=int(fl.flag('scrollon')),
                            appendon=int(fl.flag('appendon')))
    elif t == 12:
        o.place = parse_ints(fl.get('place', '0,0,0,0'), where, 'place', 4)
        o.art = None
        art = fl.get('art')
        if art is not None:
            o.art = parse_art(d, art, fl, o.place, where)
    elif t == 13:
        o.clip = parse_ints(fl.get('clip', '0,0,0,0'), where, 'clip', 4)
    elif t == 24:
        if fl.get('path') is None:
            where.fail('an image needs a path')
        o.path = check_path(fl.get('path'), where, 'picture path')
        o.alpha = fl.flag('alpha')
        share = fl.get('share')
        o.share = None
        if share is not None:
            other = d.objects.get(share)
            if other is None or other.type != 24:
                where.fail('unknown image object "%s"' % share)
            o.share = other
    elif t == 29:
        o.file = check_path(fl.get('file', './skins/variant.txt'), where, 'skin file')
    if o.show is not None and t != 14:
        where.fail('"show" belongs to a deck group')
    if o.skinname is not None and t != 14:
        where.fail('"skinname" belongs to a group')
    fl.done()
    d.declare(d.objects, name, o, where, 'object')
    d.ids[o.id] = o
    if o.parent is not None:
        o.parent.children.append(o)


ART_DEPTH = {8: 1, 24: 2, 32: 3}


def parse_art(d, art, fl, place, where):
    """The pixels of a compiled raster, drawn by a small generator:
    art=gradient:#TOP,#BOTTOM (24 or 32 bits), art=disc:#RRGGBB (32 bits, a disc
    with soft edges on a transparent ground), art=bars (8 bits: one palette entry
    per column band), art=file:NAME (32 bits: a picture drawn by the design's
    generator, read from the art directory; see read_art_file). depth= 8, 24 or
    32; palette=NAME for depth 8."""
    depth = parse_int(fl.get('depth', '24'), where, 'depth', 8, 32)
    if depth not in ART_DEPTH:
        where.fail('depth must be 8, 24 or 32')
    x, y, w, h = place
    if not 0 < w <= 2048 or not 0 < h <= 2048:
        where.fail('a raster with pixels needs a size of 1 to 2048 in place=')
    kind, _, rest = art.partition(':')
    pal = None
    if depth == 8:
        if fl.get('palette') is None:
            where.fail('an 8-bit raster needs a palette')
        pal = d.lookup(d.palettes, fl.get('palette'), where, 'palette')
    elif fl.get('palette') is not None:
        where.fail('only 8-bit rasters have a palette')

    def rgb(v):
        return (v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF)

    out = bytearray()
    if kind == 'gradient' and depth in (24, 32):
        parts = rest.split(',')
        if len(parts) != 2:
            where.fail('art=gradient:#TOP,#BOTTOM')
        top, bottom = (rgb(parse_colour(c, where, 'colour')) for c in parts)
        for row in range(h):
            f = row / (h - 1) if h > 1 else 0.0
            c = [int(round(top[k] + (bottom[k] - top[k]) * f)) for k in range(3)]
            for _ in range(w):
                out += bytes(c) if depth == 24 else bytes((c[2], c[1], c[0], 255))
    elif kind == 'disc' and depth == 32:
        r, g, b = rgb(parse_colour(rest, where, 'colour'))
        cx, cy, rad = (w - 1) / 2.0, (h - 1) / 2.0, min(w, h) / 2.0
        for row in range(h):
            for col in range(w):
                dist = math.hypot(col - cx, row - cy)
                a = max(0.0, min(1.0, rad - dist))
                out += bytes((b, g, r, int(round(a * 255))))
    elif kind == 'file' and depth == 32:
        out += read_art_file(d, rest, w, h, where)
    elif kind == 'bars' and depth == 8:
        n = len(pal.colours)
        for row in range(h):
            out += bytes(min(n - 1, col * n // w) for col in range(w))
    else:
        where.fail('unknown art "%s" for depth %d (gradient:#A,#B for 24 or 32, disc:#C or file:NAME for 32, bars for 8)'
                   % (art, depth))
    return dict(depth=depth, kind=ART_DEPTH[depth], data=bytes(out), palette=pal)


ART_MAGIC = b'HMIA'


def read_art_file(d, name, w, h, where):
    """A generated picture: 'HMIA', width and height (u16 little-endian), then
    width x height pixels of 4 bytes B, G, R, A, top row first. Its size must be
    the raster's place= size."""
    check_path(name, where, 'art file')
    path = os.path.join(d.art_dir, name)
    try:
        with open(path, 'rb') as f:
            data = f.read()
    except OSError as e:
        where.fail('cannot read the art file %s: %s' % (path, e.strerror))
    if len(data) < 8 or data[:4] != ART_MAGIC:
        where.fail('%s is no art file' % path)
    fw, fh = struct.unpack('<HH', data[4:8])
    if (fw, fh) != (w, h):
        where.fail('the art file %s is %d x %d, the raster %d x %d' % (path, fw, fh, w, h))
    if len(data) != 8 + w * h * 4:
        where.fail('the art file %s is cut short' % path)
    return data[8:]


def object_ref(d, args, where, what):
    if not args or args[0][1] or '=' in args[0][0]:
        where.fail('expected the object of the %s' % what)
    name = args[0][0]
    o = d.objects.get(name)
    if o is None:
        where.fail('unknown object "%s"' % name)
    if o.static:
        where.fail('"%s" is static: animations drive dynamic objects' % name)
    return o, Fields(args[1:], where)


def parse_function(d, anim, key, args, where):
    if key == 'when':
        if len(args) != 1 or args[0][1] or not NAME.match(args[0][0]):
            where.fail('expected: when FUNCTION (a C++ function of the design)')
        row = len(d.when_rows)
        d.when_rows.append(args[0][0])
        anim['rows'].append((1, row))
        return None
    o, fl = object_ref(d, args, where, key)
    func = dict(where=where, object=o, rows=[])
    if key == 'state':
        func['type'] = 1
    elif key == 'deck':
        if o.type != 14 or not o.children or not o.children[0].cards:
            where.fail('"%s" is not a deck group (a group whose objects have a "card")' % o.name)
        func['type'] = 2
    else:
        func['type'] = {'string': 3, 'float': 4, 'int': 5}[key]
        attrs = ATTRIBUTES.get(o.type, {})
        a = fl.get('attr')
        if a is None:
            where.fail('a %s record needs an attr' % key)
        func['attr'] = attrs[a] if a in attrs else parse_int(a, where, 'attr', 1, U32[1])
        if key == 'string':
            func['flags'] = flag_list(fl.get('flags', ''), STRING_FLAGS, where)
            func['text'] = fl.get('text')
            func['cursor'] = parse_int(fl.get('cursor', '-1'), where, 'cursor', *I16)
        else:
            func['flags'] = flag_list(fl.get('flags', ''), CUSTOM_FLAGS, where)
            lo, hi = I18
            func['min'] = parse_int(fl.get('min', str(lo)), where, 'min', *I32)
            func['max'] = parse_int(fl.get('max', str(hi)), where, 'max', *I32)
            if key == 'int':
                func['value'] = parse_int(fl.get('value', str(anim['start'])), where, 'value', *I18)
            else:
                v = fl.get('value')
                func['value'] = parse_fixed(v, where, 'value') if v is not None else anim['start'] << 14
                if not I32[0] <= func['value'] <= I32[1]:
                    where.fail('value does not fit 18.14 fixed point')
        # The object's custom records form one run of hmi_funcs rows.
        if o.custom_rows and d.funcs[-1] is not o.custom_rows[-1]:
            where.fail('non-contiguous custom run of "%s": write its int, float and string records one '
                       'after another (the last one at line %d)' % (o.name, o.custom_rows[-1]['where'].line))
        o.custom_rows.append(func)
    fl.done()
    func['row'] = len(d.funcs)
    d.funcs.append(func)
    if len(d.funcs) > I16[1]:
        where.fail('too many function rows for a 16-bit row number')
    anim['rows'].append((0, func['row']))
    return func


def flag_list(text, names, where):
    v = 0
    for f in filter(None, text.split(',')):
        if f not in names:
            where.fail('unknown flag "%s" (one of %s)' % (f, ', '.join(names)))
        v |= names[f]
    return v


def parse_state(d, func, args, where):
    if not args or args[0][1]:
        where.fail('expected: at VALUE ...')
    value = parse_int(args[0][0], where, 'state value', *I32)
    fl = Fields(args[1:], where)
    o = func['object']
    rows = func['rows']
    if rows:
        prev = rows[-1]['value']
        if value <= prev:
            where.fail('state values must ascend: %d follows %d' % (value, prev))
        if value - prev > MAX_STATE_STEP:
            where.fail('state values %d and %d are more than %d apart' % (prev, value, MAX_STATE_STEP))
    flags = 0
    for f in STATE_FLAGS:
        if fl.flag(f):
            flags |= STATE_FLAGS[f]
    row = dict(value=value, flags=flags,
               base=d.lookup(d.transforms, fl.get('transform', 'identity'), where, 'transform')[0],
               offset=d.lookup(d.offsets, fl.get('offset'), where, 'offset')[0] if fl.get('offset') else -1,
               fg=parse_colour(fl.get('fg'), where, 'fg') if fl.get('fg') else o.fg,
               bg=parse_colour(fl.get('bg'), where, 'bg') if fl.get('bg') else o.bg,
               pattern=d.lookup(d.patterns, fl.get('pattern'), where, 'pattern').row if fl.get('pattern') else o.pattern,
               brush=d.lookup(d.brushes, fl.get('brush'), where, 'brush').row if fl.get('brush') else o.brush,
               opacity=parse_int(fl.get('opacity'), where, 'opacity', -1, 255) if fl.get('opacity') else o.opacity)
    fl.done()
    rows.append(row)


def parse_card(d, func, args, where):
    if len(args) != 2 or args[0][1] or args[1][1]:
        where.fail('expected: card VALUE CARDNAME')
    value = parse_int(args[0][0], where, 'card value', *I32)
    tag = args[1][0]
    if any(r['value'] == value for r in func['rows']):
        where.fail('duplicate card value %d' % value)
    if not any(tag in c.cards for c in func['object'].children):
        where.fail('unknown card "%s" of "%s"' % (tag, func['object'].name))
    func['rows'].append(dict(value=value, tag=tag, where=where))


# ---------------------------------------------------------------------------
# Layout of the tables


def card_run(group, tag):
    """Positions of the objects of one card among the group's children; refused when
    they do not lie one after another."""
    pos = [k for k, c in enumerate(group.children) if tag in c.cards]
    for a, b in zip(pos, pos[1:]):
        if b != a + 1:
            group.children[b].where.fail(
                'non-contiguous deck run: card "%s" of "%s" has "%s" between its objects'
                % (tag, group.name, group.children[a + 1].name))
    return pos[0], len(pos)


def layout(d):
    objs = list(d.objects.values())
    dyn = [o for o in objs if not o.static]
    sta = [o for o in objs if o.static]
    for k, o in enumerate(dyn):
        o.index = k
    for k, o in enumerate(sta):
        o.index = k
    if len(dyn) > I16[1] or len(sta) > I16[1]:
        objs[-1].where.fail('too many objects for 16-bit object indexes')
    # Child slots: each parent's children as one run, parents in declaration order.
    slots = []
    for o in dyn:
        o.first_slot, o.slot_count = -1, 0
        if o.children:
            o.first_slot = len(slots)
            o.slot_count = len(o.children)
            slots.extend(o.children)
    if len(slots) > I16[1]:
        objs[-1].where.fail('too many child slots for 16-bit slot numbers')
    d.slots = slots
    # Runs shown at start: all children of a group, the shown card of a deck.
    for o in dyn:
        o.run = (o.first_slot, o.slot_count)
        if o.children and o.children[0].cards:
            tags = []
            for c in o.children:
                for t in c.cards:
                    if t not in tags:
                        tags.append(t)
            o.card_runs = {}
            for t in tags:
                first, count = card_run(o, t)
                o.card_runs[t] = (o.first_slot + first, count)
            if o.show is None:
                o.run = (-1, 0)
            elif o.show not in o.card_runs:
                o.where.fail('unknown card "%s" of "%s"' % (o.show, o.name))
            else:
                o.run = o.card_runs[o.show]
        elif o.show is not None:
            o.where.fail('"show" belongs to a deck group')
    # Custom runs.
    for o in dyn:
        o.custom = (o.custom_rows[0]['row'], len(o.custom_rows)) if o.custom_rows else (-1, 0)
    # Type tables.
    d.rects, d.labels, d.rasters, d.clips, d.textios, d.images, d.skins = [], [], [], [], [], [], []
    for o in objs:
        t = o.type
        if t == 3:
            o.type_index = len(d.rects)
            d.rects.append(o)
        elif t == 10:
            o.type_index = len(d.labels)
            d.labels.append(o)
        elif t == 16:
            o.label_row = len(d.labels)
            d.labels.append(o)
            o.type_index = len(d.textios)
            d.textios.append(o)
        elif t == 12:
            o.type_index = len(d.rasters)
            d.rasters.append(o)
        elif t == 13:
            o.type_index = len(d.clips)
            d.clips.append(o)
        elif t == 24:
            o.type_index = len(d.images)
            d.images.append(o)
        elif t == 29:
            o.type_index = len(d.skins)
            d.skins.append(o)
        else:
            o.type_index = -1
    for o in d.images:
        if o.share is None:
            o.raster = len(d.rasters)
            d.rasters.append(o)
        else:
            o.raster = o.share.raster
    for table in (d.rects, d.labels, d.rasters, d.clips, d.textios, d.images, d.skins):
        if len(table) > I16[1]:
            table[-1].where.fail('too many rows for a 16-bit type index')
    # Animations sorted by wcscmp of their 32-bit characters: code point order.
    d.anim_order = sorted(d.anims)
    if len(d.anim_order) > I16[1]:
        d.anims[d.anim_order[-1]]['where'].fail('too many animations for 16-bit animation indexes')
    d.findexs = []
    for name in d.anim_order:
        a = d.anims[name]
        a['first'] = len(d.findexs) if a['rows'] else 0
        d.findexs.extend(a['rows'])
        if len(a['rows']) > 65535:
            a['where'].fail('too many function rows in one animation')
    if len(d.findexs) > I16[1]:
        d.anims[d.anim_order[-1]]['where'].fail('too many function rows for 16-bit row numbers')
    d.states, d.decks, d.custI, d.custF, d.custS = [], [], [], [], []
    for f in d.funcs:
        t = f['type']
        if t == 1:
            if not f['rows']:
                f['where'].fail('a state animation needs at least one "at" line')
            f['first'], f['count'] = len(d.states), len(f['rows'])
            d.states.extend(f['rows'])
        elif t == 2:
            if not f['rows']:
                f['where'].fail('a deck animation needs at least one "card" line')
            f['first'], f['count'] = len(d.decks), len(f['rows'])
            for r in f['rows']:
                first, count = f['object'].card_runs[r['tag']]
                d.decks.append(dict(value=r['value'], first=first, count=count))
        else:
            table = {3: d.custS, 4: d.custF, 5: d.custI}[t]
            f['first'], f['count'] = len(table), 0
            table.append(f)
    for name, table in (('state', d.states), ('deck', d.decks), ('int', d.custI), ('float', d.custF),
                        ('string', d.custS)):
        if len(table) > I16[1]:
            d.funcs[-1]['where'].fail('too many %s rows for 16-bit row numbers' % name)
    # Named groups for the skins.
    d.names = []
    for o in dyn:
        if o.skinname is not None:
            if any(n[0] == o.skinname for n in d.names):
                o.where.fail('duplicate skin name "%s"' % o.skinname)
            d.names.append((o.skinname, o.first_slot, o.slot_count))
    d.names.sort(key=lambda n: n[0])
    d.roots = [o for o in dyn if o.parent is None]
    build_bank(d)
    measure_fonts(d, d.font_measure, d.root, d.table_texts)
    compute_geometry(d)


def build_bank(d):
    """Image bank 0: palettes, raster pixels and pattern images, each at an
    offset that is a multiple of 64 (the image word is the offset). Pictures
    with the same bytes share one place: the engine only reads them."""
    bank = bytearray()
    placed = {}

    def put(data):
        data = bytes(data)
        if data in placed:
            return placed[data]
        while len(bank) % 64:
            bank.append(0)
        off = len(bank)
        bank.extend(data)
        if len(bank) > 0x7FFFFF:
            raise SourceError('%s: the image bank exceeds 8 MB' % d.path)
        placed[data] = off
        return off

    for p in d.palettes.values():
        p.image = put(b''.join(bytes((c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF)) for c in p.colours))
    for o in d.rasters:
        if o.type == 12 and o.art is not None:
            o.art['image'] = put(o.art['data'])
    for p in d.patterns.values():
        if p.bits is not None:
            p.image = put(b''.join(bytes(255 if (v >> (7 - k)) & 1 else 0 for k in range(8)) for v in p.bits))
    d.bank = bytes(bank)


def compute_geometry(d):
    dyn = [o for o in d.objects.values() if not o.static]
    sta = [o for o in d.objects.values() if o.static]
    brush_width = {b.row: b.width for b in d.brushes.values()}
    for o in d.objects.values():
        m = o.matrix
        o.base = [m[0], m[1], m[2], m[3], o.at[0], o.at[1], m[4], o.pivot[0], o.pivot[1]]
    # Declaration order puts every parent before its children.
    for o in d.objects.values():
        o.current = multiply(o.base, o.parent.current) if o.parent is not None else list(o.base)

    def inherited_brush(o):
        b, p = o.brush, o.parent
        while p is not None:
            if p.brush != -1:
                b = p.brush
            p = p.parent
        return brush_width.get(b, 0)

    def extent(o):
        t, T = o.type, o.current
        if t == 3:
            return stroked_extent(o.rect, inherited_brush(o), T)
        if t in (10, 16):
            return rect_extent(T, o.box)
        if t == 12:
            x, y, w, h = o.place
            r = stroked_extent([x, y, x + w, y + h], 0, T)
            r[0] = r[0] - 2 if r[0] > 1 else (0 if r[0] == 1 else r[0])
            r[1] = r[1] - 2 if r[1] > 1 else (0 if r[1] == 1 else r[1])
            return [r[0], r[1], r[2] + 2, r[3] + 2]
        if t == 24:
            # The picture is loaded at run time; until then the object is its origin.
            return rect_extent(T, [0, 0, 0, 0])
        if t == 14:
            first, count = o.run
            shown = d.slots[first:first + count] if count > 0 else []
            if not shown:
                return rect_extent(T, [0, 0, 0, 0])
            r = None
            for c in shown:
                r = extent_of(c) if r is None else union(r, extent_of(c))
            return r
        if t == 13:
            if not o.children:
                return rect_extent(T, [0, 0, 20, 20])
            if T[1] != 0 or T[2] != 0:
                o.where.fail('the compiler places clip objects only when they are not rotated')
            ox, oy, w, h = o.clip
            p0 = point(T, 0, 0)
            p1 = point(T, w << 14, h << 14)
            mx, my = p1[0] < p0[0], p1[1] < p0[1]
            dx, dy = vector(T, ox << 14, oy << 14) if (ox, oy) != (0, 0) else (0, 0)
            X = Y = None
            for c in o.children:
                r = extent_of(c)
                cx = ((r[2] if mx else r[0]) << 14) + dx
                cy = ((r[3] if my else r[1]) << 14) + dy
                X = cx if X is None else (max(X, cx) if mx else min(X, cx))
                Y = cy if Y is None else (max(Y, cy) if my else min(Y, cy))
            sx, sy = vector(T, max(w - 1, 0) << 14, max(h - 1, 0) << 14)
            x0, x1 = (X + sx, X) if mx else (X, X + sx)
            y0, y1 = (Y + sy, Y) if my else (Y, Y + sy)
            return fixed_to_rect(min(x0, x1), min(y0, y1), max(x0, x1), max(y0, y1))
        return [0, 0, 0, 0]

    def extent_of(o):
        if o.bounds is None:
            o.bounds = extent(o)
        return o.bounds

    for o in d.objects.values():
        o.bounds = None
    for o in reversed(list(d.objects.values())):
        extent_of(o)
    for o in dyn + sta:
        for v in o.bounds:
            if not I16[0] <= v <= I16[1]:
                o.where.fail('the screen rectangle of "%s" does not fit 16-bit coordinates' % o.name)
        for v in o.current + o.base:
            if not I32[0] <= v <= I32[1]:
                o.where.fail('the transform of "%s" does not fit 18.14 fixed point' % o.name)


# ---------------------------------------------------------------------------
# Output


def wide(text):
    if text is None:
        return 'nullptr'
    out = []
    for ch in text:
        c = ord(ch)
        if ch in '"\\':
            out.append('\\' + ch)
        elif 0x20 <= c < 0x7F and ch != '?':
            out.append(ch)
        else:
            out.append('\\U%08X' % c)
    return 'L"' + ''.join(out) + '"'


def narrow(text):
    return '"' + text.replace('\\', '\\\\').replace('"', '\\"') + '"'


def comment(text):
    """A name made safe for a line comment: printable ASCII without backslashes."""
    return ''.join(c if 0x20 <= ord(c) < 0x7F and c != '\\' else '?' for c in text)


def colour(v):
    return '0x%08Xu' % v


def tr(t):
    return '{%s}' % ', '.join(str(v) for v in t)


def rect(r):
    return '{%d, %d, %d, %d}' % tuple(r)


class Writer:
    def __init__(self):
        self.lines = []

    def table(self, decl, rows, count_name=None, empty='{}'):
        """An array definition; an empty table holds one zeroed row."""
        n = len(rows)
        self.lines.append('%s[%d] = {' % (decl, max(n, 1)))
        for r in rows:
            code, sep, note = r.partition('  // ')
            self.lines.append('    %s,%s' % (code, sep + comment(note)))
        if not rows:
            self.lines.append('    %s,' % empty)
        self.lines.append('};')
        if count_name:
            self.lines.append('const int32_t %s = %d;' % (count_name, n))
        self.lines.append('')


def emit_font_tables(w, d):
    """The font layer's tables: names, header rows (the font handles), pixel
    formats and the glyph slots of the glyph cache."""
    fonts = list(d.fonts.values())
    w.lines += ['// Fonts: faces of the linked font, measured with the font layer at their pixel sizes.',
                'static_assert(kSceneFonts == %d && kSceneGlyphSlots == %d, "the font layer\'s table sizes");'
                % (len(fonts), FONT_SLOTS * len(fonts))]
    w.table('SceneFontEntry hmi_fonts', ['{%s, 0}  // %s' % (wide(f.xlfd), n) for n, f in d.fonts.items()])
    w.lines[-1:-1] = ['const int32_t hmi_fonts_count = %d;' % len(fonts)]
    rows = ['{.slots = %d, .firstSlot = %d, .maxWidth = %d, .maxHeight = %d, .fontIndex = %d}  // %s'
            % (FONT_SLOTS, FONT_SLOTS * f.row, f.max_width, f.max_height, f.row, n) for n, f in d.fonts.items()]
    w.table('const SceneFontHeader hmi_fontHeaders', rows)
    rows = ['{.dataSize = %d, .xSize = %du << 16, .ySize = %d, .ascent = %d, .bandRow = %d, .reserved = 12, '
            '.zero = 0}  // %s' % (FONT_DATA_SIZE, f.pixels, f.pixels, f.ascent, f.band_row, n)
            for n, f in d.fonts.items()]
    w.table('const SceneFontFormat sceneFontFormats', rows)
    w.lines += ['EglGlyphSlot hmi_fontChars[%d] = {};' % (FONT_SLOTS * len(fonts)), '']


def emit_tables(d, name, source_name):
    w = Writer()
    L = w.lines
    L += ['// Design tables of the design "%s", compiled from %s. Do not edit.' % (name, source_name),
          '#include "scene_tables.h"', '']
    for fn in sorted(set(d.when_rows)):
        L.append('uint8_t %s(int32_t value);' % fn)
    if d.when_rows:
        L.append('')
    win = d.window
    L += ['const int32_t hmi_window_width = %d;' % win['width'],
          'const int32_t hmi_window_height = %d;' % win['height'],
          'const int32_t hmi_window_xoffset = %d;' % win['xoffset'],
          'const int32_t hmi_window_yoffset = %d;' % win['yoffset'],
          'uint32_t hmi_window_background = %s;' % colour(win['background']),
          'const uint32_t hmi_window_transparent_layers = 0x%02Xu;' % win.get('transparent', 0), '']
    # Texts that the engine may change in place are writable arrays.
    for k, f in enumerate(d.custS):
        if f['text'] is not None:
            L.append('static wchar_t s_string%d[] = %s;' % (k, wide(f['text'])))
    if d.custS:
        L.append('')
    for k, s in enumerate(d.skins):
        L.append('static char s_skinPath%d[] = %s;' % (k, narrow(s.file)))
        L.append('static char s_skinPrefix%d[] = "";' % k)
    if d.skins:
        L.append('')

    dyn = [o for o in d.objects.values() if not o.static]
    sta = [o for o in d.objects.values() if o.static]
    rows = []
    for o in dyn:
        rows.append('{.id = %du, .type = %d, .typeIndex = %d, .fg = %s, .bg = %s, .brush = %d, .pattern = %d, '
                    '.current = %s, .parent = %d, .bounds = %s, .base = %s, .shown = %d, .firstChild = %d, '
                    '.childCount = %d, .firstCustom = %d, .customCount = %d, .origin = %s, .centreX = %d, '
                    '.centreY = %d, .lastStateAnim = -1, .lastStateValue = 0, .opacity = %d, .layer = %d}  // %s'
                    % (o.id, o.type, o.type_index, colour(o.fg), colour(o.bg), o.brush, o.pattern, tr(o.current),
                       o.parent.index if o.parent else -1, rect(o.bounds), tr(o.base), o.shown, o.run[0], o.run[1],
                       o.custom[0], o.custom[1], tr(o.base), o.centre[0], o.centre[1], o.opacity, o.layer, o.name))
    w.table('SceneDynObj hmi_dobjs', rows, 'hmi_dobjs_count')
    rows = []
    for o in sta:
        rows.append('{.fg = %s, .bg = %s, .brush = %d, .pattern = %d, .current = %s, .parent = %d, .bounds = %s, '
                    '.tx = %d, .ty = %d, .px = %d, .py = %d, .opacity = %d}  // %s'
                    % (colour(o.fg), colour(o.bg), o.brush, o.pattern, tr(o.current), o.parent.index,
                       rect(o.bounds), o.at[0], o.at[1], o.pivot[0], o.pivot[1], o.opacity, o.name))
    w.table('SceneStatObj hmi_sobjs', rows)
    rows = ['{.id = %du, .type = %d, .typeIndex = %d, .baseRow = %d, .shown = %d, .layer = %d}  // %s'
            % (o.id, o.type, o.type_index, o.base_row, o.shown, o.layer, o.name) for o in sta]
    w.table('const SceneStatObjConst hmi_sobjsc', rows, 'hmi_sobjs_count')
    rows = ['{.kind = %d, .index = %d}  // %s' % (2 if o.static else 1, o.index, o.name) for o in d.slots]
    w.table('SceneChildSlot hmi_children', rows, 'hmi_children_count')
    rows = ['{.kind = 1, .object = %d}  // %s' % (o.index, o.name) for o in d.roots]
    w.table('SceneSeqEntry hmi_sequence', rows, 'hmi_sequence_count')
    L += ['SceneSeqEntry hmi_preSeq[kScenePreSeqMax] = {};', 'int32_t hmi_preSeq_count = 0;', '']

    rows = ['{.name = %s, .first = %d, .count = %d}' % (wide(n), d.anims[n]['first'], len(d.anims[n]['rows']))
            for n in d.anim_order]
    w.table('const SceneFuncIndexEntry hmi_funcIndex', rows, 'hmi_funcIndex_count')
    rows = ['{.kind = %d, .row = %d}' % r for r in d.findexs]
    w.table('const SceneFuncRef hmi_funcFIndexs', rows, 'hmi_funcFIndexs_count')
    rows = ['{.first = %d, .count = %d, .object = %d, .type = %d}  // %s'
            % (f['first'], f['count'], f['object'].index, f['type'], f['object'].name) for f in d.funcs]
    w.table('const SceneFunc hmi_funcs', rows, 'hmi_funcs_count')
    rows = ['%d  // %s' % (d.anims[n]['start'], n) for n in d.anim_order]
    w.table('int32_t hmi_curValue', rows)
    rows = ['{.value = %d, .flags = 0x%02X, .baseRow = %d, .offsetRow = %d, .fg = %s, .bg = %s, .pattern = %d, '
            '.brush = %d, .opacity = %d}' % (s['value'], s['flags'], s['base'], s['offset'], colour(s['fg']),
                                             colour(s['bg']), s['pattern'], s['brush'], s['opacity'])
            for s in d.states]
    w.table('const SceneState hmi_states', rows, 'hmi_states_count')
    rows = ['{.value = %d, .firstChild = %d, .childCount = %d}' % (c['value'], c['first'], c['count'])
            for c in d.decks]
    w.table('const SceneDeck hmi_decks', rows, 'hmi_decks_count')
    for decl, count, table in (('SceneCustom hmi_custI', 'hmi_custI_count', d.custI),
                               ('SceneCustom hmi_custF', 'hmi_custF_count', d.custF)):
        rows = ['{.attr = %du, .flags = 0x%02X, .value = %d, .minimum = %d, .maximum = %d}  // %s'
                % (f['attr'], f['flags'], f['value'], f['min'], f['max'], f['object'].name) for f in table]
        w.table(decl, rows, count)
    rows = ['{.attr = %du, .flags = 0x%02X, .text = %s, .cursor = %d, .capacity = 0}  // %s'
            % (f['attr'], f['flags'], 's_string%d' % k if f['text'] is not None else 'nullptr', f['cursor'],
               f['object'].name) for k, f in enumerate(d.custS)]
    w.table('SceneCustomString hmi_custS', rows, 'hmi_custS_count')
    w.table('const SceneWhenFunc hmi_whenFuncs', ['&%s' % fn for fn in d.when_rows], 'hmi_whenFuncs_count',
            empty='nullptr')

    rows = ['{.x0 = %d, .y0 = %d, .x1 = %d, .y1 = %d, .filled = %d}  // %s' % (*o.rect, o.filled, o.name)
            for o in d.rects]
    w.table('SceneRectObj hmi_rects', rows, 'hmi_rects_count')
    rows = ['{.text = %s, .font = %d, .box = %s}  // %s' % (wide(o.text), o.font, rect(o.box), o.name)
            for o in d.labels]
    w.table('SceneLabel hmi_labels', rows, 'hmi_labels_count')
    emit_font_tables(w, d)
    rows = ['{.x = %d, .y = %d, .w = %d, .h = %d}  // %s' % (*o.clip, o.name) for o in d.clips]
    w.table('SceneClip hmi_clips', rows, 'hmi_clips_count')
    rows = []
    for o in d.rasters:
        if o.type == 24:
            kind = 0x8003 if o.alpha else 0x8002
            rows.append('{.image = 0xFFFFFFFFu, .image2 = 0xFFFFFFFFu, .image3 = 0xFFFFFFFFu, '
                        '.alphaImage = 0xFFFFFFFFu, .image5 = 0xFFFFFFFFu, .paletteId = -1, .paletteCount = 0, '
                        '.desc = {}, .maskFlag = 0, .descWord = 0, .descHalf = 0, .kind = %d, .x = 0, .y = 0, '
                        '.w = 0, .h = 0, .bitmap = nullptr, .mask = nullptr, .bitmapWord = 0, .pow2 = 9, .spare = {}}  // %s'
                        % (kind - 0x10000, o.name))
        else:
            art = o.art
            image = '0x%08Xu' % art['image'] if art else '0xFFFFFFFFu'
            pal = art['palette'] if art else None
            rows.append('{.image = %s, .image2 = 0xFFFFFFFFu, .image3 = 0xFFFFFFFFu, '
                        '.alphaImage = 0xFFFFFFFFu, .image5 = 0xFFFFFFFFu, .paletteId = %d, .paletteCount = %d, '
                        '.desc = {}, .maskFlag = 0, .descWord = 0, .descHalf = 0, .kind = %d, .x = %d, .y = %d, '
                        '.w = %d, .h = %d, .bitmap = nullptr, .mask = nullptr, .bitmapWord = 0, .pow2 = 0, .spare = {}}  // %s'
                        % (image, pal.row if pal else -1, len(pal.colours) if pal else 0,
                           art['kind'] if art else 0, *o.place, o.name))
    w.table('SceneRaster hmi_rasters', rows, 'hmi_rasters_count')
    rows = ['{.path = %s, .capacity = 0, .raster = %d}  // %s' % (wide(o.path), o.raster, o.name) for o in d.images]
    w.table('SceneImageObj hmi_imageobjs', rows, 'hmi_imageobjs_count')
    rows = []
    for o in d.textios:
        t = o.textio
        rows.append('{.busy = 0, .clipOn = %d, .appendOn = %d, .scrollOn = %d, .replaceNext = %d, .justifyMode = %d, '
                    '.baseMode = %d, .decimalPoints = %d, .maxCharCount = %d, .maxPixelCount = %d, '
                    '.cursorMode = %d, .scrollPosition = 0, .label = %d, .savedScrollOn = %d, .selectOn = 0, '
                    '.shortcutOn = 0, .jumpOn = 0, .lengthMode = %d, .selectionStart = 0, .selectionEnd = 0, '
                    '.highlightColor = 0, .highlightText = {}, .display = nullptr, .displayCapacity = 0}  // %s'
                    % (t['clipon'], t['appendon'], t['scrollon'], 0 if t['appendon'] else 1, t['justify'], t['base'], t['decimals'],
                       t['maxchars'], t['maxpixels'], t['cursor'], o.label_row, t['scrollon'], t['lengthmode'],
                       o.name))
    w.table('SceneTextIO hmi_textios', rows, 'hmi_textios_count')
    rows = ['{.path = s_skinPath%d, .pathSize = 0, .prefix = s_skinPrefix%d, .prefixSize = 0, .source = -1, '
            '.entryCount = 0, .entries = nullptr}  // %s' % (k, k, o.name) for k, o in enumerate(d.skins)]
    w.table('SceneSkin hmi_skins', rows, 'hmi_skin_count')
    rows = ['{.name = %s, .firstSlot = %d, .slotCount = %d}' % (wide(n), f, c) for n, f, c in d.names]
    w.table('const SceneNameEntry hmi_name_data', rows, 'hmi_name_count')
    rows = ['{.lineWidth = %d}  // %s' % (b.width, n) for n, b in d.brushes.items()]
    w.table('const SceneBrush hmi_brushes', rows, 'hmi_brushes_count')
    rows = ['{.image = 0x%08Xu, .kind = %d, .bitmap = nullptr}  // %s' % (p.image, p.kind, n)
            for n, p in d.patterns.items()]
    w.table('ScenePattern hmi_patterns', rows, 'hmi_patterns_count')
    rows = ['{.image = 0x%08Xu, .count = %d}  // %s' % (p.image, len(p.colours), n) for n, p in d.palettes.items()]
    w.table('const ScenePalette hmi_palettes', rows, 'hmi_palettes_count')
    L.append('alignas(64) const uint8_t hmi_imageBank0[%d] = {' % max(len(d.bank), 1))
    for k in range(0, max(len(d.bank), 1), 24):
        chunk = d.bank[k:k + 24] or b'\0'
        L.append('    ' + ', '.join('%d' % v for v in chunk) + ',')
    L += ['};', 'const uint32_t hmi_imageBank0_size = %d;' % len(d.bank), '']
    rows = ['{.a = %d, .b = %d, .c = %d, .d = %d, .angle = %d}  // %s' % (*v[1], n) for n, v in d.transforms.items()]
    w.table('const SceneBaseTrans hmi_basetrans', rows, 'hmi_basetrans_count')
    rows = ['{.tx = %d, .ty = %d, .px = %d, .py = %d}  // %s' % (*v[1], n) for n, v in d.offsets.items()]
    w.table('const SceneOffTrans hmi_offtrans', rows, 'hmi_offtrans_count')
    return '\n'.join(L)


def emit_ids(d, name, source_name):
    ns = 'design_' + name
    L = ['// Numbers of the design "%s" (compiled from %s) for tests and tools. Do not edit.' % (name, source_name),
         '#pragma once', '', '#include <cstdint>', '', 'namespace %s {' % ns, '']
    L.append('// Object indexes (dynamic: rows of hmi_dobjs; static: rows of hmi_sobjs) and ids.')
    for o in d.objects.values():
        L.append('inline constexpr int16_t %s_%s = %d;' % ('sobj' if o.static else 'obj', o.name, o.index))
        L.append('inline constexpr uint32_t id_%s = %du;' % (o.name, o.id))
    L += ['', '// Animation indexes.']
    for k, n in enumerate(d.anim_order):
        if NAME.match(n):  # other names are reached by their index alone
            L.append('inline constexpr int16_t anim_%s = %d;' % (n, k))
    L += ['', '// Font ids (rows of the font tables), brushes, patterns, transform and offset rows.']
    for n, f in d.fonts.items():
        L.append('inline constexpr int16_t font_%s = %d;' % (n, f.row))
    for n, b in d.brushes.items():
        L.append('inline constexpr int16_t brush_%s = %d;' % (n, b.row))
    for n, p in d.patterns.items():
        L.append('inline constexpr int16_t pattern_%s = %d;' % (n, p.row))
    for n, p in d.palettes.items():
        L.append('inline constexpr int16_t palette_%s = %d;' % (n, p.row))
    for n, v in d.transforms.items():
        L.append('inline constexpr int16_t transform_%s = %d;' % (n, v[0]))
    for n, v in d.offsets.items():
        L.append('inline constexpr int16_t offset_%s = %d;' % (n, v[0]))
    L += ['', '// Font names the design expects in the font tables, by font id.',
          'inline constexpr const wchar_t* kFontNames[] = {']
    L += ['    %s,' % wide(f.xlfd) for f in d.fonts.values()] or ['    nullptr,']
    L += ['};', 'inline constexpr int32_t kFontCount = %d;' % len(d.fonts), '', '}  // namespace %s' % ns, '']
    return '\n'.join(L)


def write_if_changed(path, text):
    data = text if isinstance(text, bytes) else text.encode('utf-8')
    try:
        with open(path, 'rb') as f:
            if f.read() == data:
                return
    except OSError:
        pass
    with open(path, 'wb') as f:
        f.write(data)


def stage_pictures(d, stage_dir, ddb_convert, root):
    """Draws the design's pictures into the stage (and the target root), each
    with its ".ddb" form when the converter is given; the staged paths."""
    listed = []
    assets = {r for r, _ in d.assets}
    for path, w, h, colour, shapes, ddb, where in d.pictures:
        if path in assets or path in listed:
            where.fail('duplicate picture "%s"' % path)
        try:
            data = design_pictures.draw(w, h, colour, shapes)
        except design_pictures.PictureError as e:
            where.fail(str(e))
        listed.append(path)
        outputs = [os.path.join(stage_dir, path)] + ([os.path.join(root, path)] if root else [])
        for out in outputs:
            os.makedirs(os.path.dirname(out), exist_ok=True)
            write_if_changed(out, data)
            if ddb_convert:
                target = out[:-len('.png')] + '.ddb'
                run = subprocess.run([ddb_convert] + ddb + [out, target], capture_output=True, text=True)
                if run.returncode != 0:
                    where.fail('ddb_convert refused picture "%s": %s' % (path, run.stderr.strip()))
        if ddb_convert:
            listed.append(path[:-len('.png')] + '.ddb')
    return listed


def stage(d, stage_dir, ddb_convert=None, root=None):
    base = os.path.dirname(os.path.abspath(d.path))
    listed = []
    for rel, where in d.assets:
        src = os.path.join(base, rel)
        if not os.path.isfile(src):
            where.fail('asset "%s" is not a file beside the design source' % rel)
        listed.append(rel)
    if len(set(listed)) != len(listed):
        dup = [r for r in listed if listed.count(r) > 1][0]
        [w for r, w in d.assets if r == dup][-1].fail('duplicate asset "%s"' % dup)
    os.makedirs(stage_dir, exist_ok=True)
    for rel in listed:
        dst = os.path.join(stage_dir, rel)
        os.makedirs(os.path.dirname(dst), exist_ok=True)
        shutil.copyfile(os.path.join(base, rel), dst)
    listed += stage_pictures(d, stage_dir, ddb_convert, root)
    write_if_changed(os.path.join(stage_dir, 'ASSETS'), ''.join(r + '\n' for r in sorted(listed)))


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--source', required=True)
    ap.add_argument('--name', required=True)
    ap.add_argument('--out-dir', required=True)
    ap.add_argument('--stage')
    ap.add_argument('--art-dir', help='where art=file: pictures are read (default: beside the source)')
    ap.add_argument('--ddb-convert', help='the converter that writes each picture\'s .ddb form')
    ap.add_argument('--root', help='the target root the pictures are also written to; its linked font is measured')
    ap.add_argument('--font-measure', help='the measuring tool of the linked font (tools/font_measure)')
    ap.add_argument('--text-source', help='the text table (logic_task/text/texts) whose texts the fonts must hold')
    args = ap.parse_args(argv)
    if not NAME.match(args.name):
        print('design name "%s" must be letters, digits and _' % args.name, file=sys.stderr)
        return 1
    try:
        d = parse(args.source, args.art_dir)
        d.font_measure, d.root = args.font_measure, args.root
        d.table_texts = table_texts(args.text_source) if args.text_source else []
        layout(d)
        source_name = os.path.basename(args.source)
        tables = emit_tables(d, args.name, source_name)
        ids = emit_ids(d, args.name, source_name)
        if args.stage:
            stage(d, args.stage, args.ddb_convert, args.root)
    except SourceError as e:
        print(str(e), file=sys.stderr)
        return 1
    except OSError as e:
        print('%s: %s' % (args.source, e.strerror), file=sys.stderr)
        return 1
    os.makedirs(args.out_dir, exist_ok=True)
    write_if_changed(os.path.join(args.out_dir, 'hmi_design_tables.cpp'), tables + '\n')
    write_if_changed(os.path.join(args.out_dir, 'design_%s_ids.h' % args.name), ids)
    return 0


if __name__ == '__main__':
    sys.exit(main())
