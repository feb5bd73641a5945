"""The design's own pictures: drawn from vector shapes with 4 x 4 supersampling
and written as PNG files of the colour type the design asks for.

A picture line of a design source:

    picture images/telltales/abs.png size=32,24 colour=palette draw=ring:16,12,7,10,#ffb020;disc:16,12,3,#ffb020

Shapes, separated by ';', drawn in order over a transparent background (x to
the right, y downwards, in pixels; colours #RRGGBB or #RRGGBBAA):
  disc:CX,CY,R,COLOUR            a filled circle
  ring:CX,CY,R0,R1,COLOUR        the annulus between radii R0 and R1
  rect:X0,Y0,X1,Y1,COLOUR        a filled rectangle (corners X0..X1, Y0..Y1)
  poly:X,Y,X,Y,...,COLOUR        a filled polygon (even-odd rule)
Colour types: rgb (over black), rgba, palette (with tRNS when any pixel is not
opaque; at most 256 colours), grey (luminance over black) and grey-alpha.
"""

import struct
import zlib

SAMPLES = 4
COLOUR_TYPES = {'grey': 0, 'rgb': 2, 'palette': 3, 'grey-alpha': 4, 'rgba': 6}
MAX_SIDE = 2048


class PictureError(Exception):
    pass


def parse_colour(text):
    t = text.strip()
    if not t.startswith('#') or len(t) not in (7, 9):
        raise PictureError('colour "%s" is not #RRGGBB or #RRGGBBAA' % text)
    try:
        v = int(t[1:], 16)
    except ValueError:
        raise PictureError('colour "%s" is not #RRGGBB or #RRGGBBAA' % text)
    if len(t) == 7:
        return (v >> 16 & 255, v >> 8 & 255, v & 255, 255)
    return (v >> 24 & 255, v >> 16 & 255, v >> 8 & 255, v & 255)


def _numbers(parts, what):
    try:
        return [float(p) for p in parts]
    except ValueError:
        raise PictureError('%s takes numbers' % what)


def parse_shapes(text):
    """A list of (inside(x, y) -> bool, RGBA) for the draw text."""
    shapes = []
    for item in filter(None, (s.strip() for s in text.split(';'))):
        kind, _, rest = item.partition(':')
        parts = rest.split(',')
        if len(parts) < 2:
            raise PictureError('shape "%s" needs its numbers and a colour' % item)
        colour = parse_colour(parts[-1])
        n = _numbers(parts[:-1], kind)
        if kind == 'disc' and len(n) == 3:
            cx, cy, r = n
            shapes.append((lambda x, y, cx=cx, cy=cy, r=r: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, colour))
        elif kind == 'ring' and len(n) == 4:
            cx, cy, r0, r1 = n
            shapes.append((lambda x, y, cx=cx, cy=cy, r0=r0, r1=r1:
                           r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1, colour))
        elif kind == 'rect' and len(n) == 4:
            x0, y0, x1, y1 = n
            shapes.append((lambda x, y, x0=x0, y0=y0, x1=x1, y1=y1: x0 <= x <= x1 and y0 <= y <= y1, colour))
        elif kind == 'poly' and len(n) >= 6 and len(n) % 2 == 0:
            pts = list(zip(n[0::2], n[1::2]))
            shapes.append((lambda x, y, pts=pts: _inside(pts, x, y), colour))
        else:
            raise PictureError('unknown shape "%s"' % item)
    if not shapes:
        raise PictureError('a picture needs at least one shape')
    return shapes


def _inside(pts, x, y):
    c = False
    j = len(pts) - 1
    for i in range(len(pts)):
        (xi, yi), (xj, yj) = pts[i], pts[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            c = not c
        j = i
    return c


def render(width, height, shapes):
    """Rows of RGBA tuples, each pixel the average of its 4 x 4 samples, the
    shapes composed over transparency in order."""
    rows = []
    step = 1.0 / SAMPLES
    for py in range(height):
        row = []
        for px in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x, y = px + (sx + 0.5) * step, py + (sy + 0.5) * step
                    r = g = b = a = 0.0
                    for inside, (cr, cg, cb, ca) in shapes:
                        if inside(x, y):
                            fa = ca / 255.0
                            r, g, b = r * (1 - fa) + cr * fa, g * (1 - fa) + cg * fa, b * (1 - fa) + cb * fa
                            a = a + fa * (1 - a)
                    # Premultiplied sums, so that the edge keeps its colour.
                    acc[0] += r
                    acc[1] += g
                    acc[2] += b
                    acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if alpha > 0:
                colour = tuple(min(255, int(round(c / n / alpha))) for c in acc[:3])
            else:
                colour = (0, 0, 0)
            row.append(colour + (int(round(alpha * 255)),))
        rows.append(row)
    return rows


def _chunk(kind, data):
    body = kind + data
    return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xFFFFFFFF)


def encode(rows, colour):
    """The PNG file of RGBA rows in the colour type."""
    if colour not in COLOUR_TYPES:
        raise PictureError('colour type "%s" is not one of %s' % (colour, ', '.join(sorted(COLOUR_TYPES))))
    height, width = len(rows), len(rows[0])
    ctype = COLOUR_TYPES[colour]
    extra = b''
    lines = []

    def over_black(p):
        return tuple(c * p[3] // 255 for c in p[:3])

    if colour == 'palette':
        entries = {}
        for row in rows:
            for p in row:
                entries.setdefault(p, len(entries))
        if len(entries) > 256:
            raise PictureError('a palette picture has at most 256 colours (this one %d)' % len(entries))
        ordered = sorted(entries, key=entries.get)
        extra = _chunk(b'PLTE', b''.join(bytes(p[:3]) for p in ordered))
        if any(p[3] != 255 for p in ordered):
            extra += _chunk(b'tRNS', bytes(p[3] for p in ordered))
        lines = [bytes(entries[p] for p in row) for row in rows]
    elif colour == 'rgba':
        lines = [b''.join(bytes(p) for p in row) for row in rows]
    elif colour == 'rgb':
        lines = [b''.join(bytes(over_black(p)) for p in row) for row in rows]
    else:
        def grey(p):
            r, g, b = p[:3]
            return (r * 299 + g * 587 + b * 114 + 500) // 1000
        if colour == 'grey':
            lines = [bytes(grey(over_black(p) + (255,)) for p in row) for row in rows]
        else:
            lines = [b''.join(bytes((grey(p), p[3])) for p in row) for row in rows]
    raw = b''.join(b'\x00' + line for line in lines)
    return (b'\x89PNG\r\n\x1a\n' + _chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, ctype, 0, 0, 0)) +
            extra + _chunk(b'IDAT', zlib.compress(raw, 9)) + _chunk(b'IEND', b''))


def draw(width, height, colour, shapes_text):
    """The PNG bytes of one picture."""
    if not (1 <= width <= MAX_SIDE and 1 <= height <= MAX_SIDE):
        raise PictureError('picture size %dx%d is outside 1..%d' % (width, height, MAX_SIDE))
    if colour not in COLOUR_TYPES:
        raise PictureError('colour type "%s" is not one of %s' % (colour, ', '.join(sorted(COLOUR_TYPES))))
    return encode(render(width, height, parse_shapes(shapes_text)), colour)
