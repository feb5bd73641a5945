#!/usr/bin/env python3
"""Draws the pictures of the cluster design (standard library only).

Usage: cluster_art.py --out DIR [--png]

Every picture is drawn here from vector primitives (discs, rings, arc bands,
capsules, polygons, rounded rectangles, gradients and soft glows). Edges are
anti-aliased from the exact distance to each shape, which gives the same edge
as dense supersampling. The colours are dithered with a 4 x 4 ordered matrix
down to the 5 bits per channel of the display layers, so that gradients do not
band. Each picture is written as DIR/NAME.art (see the design compiler's
art=file:) and, with --png, also as DIR/NAME.png for review.
"""

import argparse
import importlib
import math
import os
import struct
import sys
import zlib

# ---------------------------------------------------------------------------
# Colours and geometry of the cluster (shared with cluster.design)

ACCENT = {0: (255, 92, 48), 1: (48, 190, 255)}      # variant 0 signal orange, 1 ice blue
TEXT = (226, 230, 234)
DIM = (92, 100, 110)
RED = (232, 40, 36)
AMBER = (255, 168, 0)
GREEN = (40, 214, 92)
BLUE = (40, 110, 255)
WHITE = (230, 234, 238)

DIAL = 352            # dial picture size; the dial's centre is its middle
R_RIM = 170           # outer rim radius
SWEEP = 125.0         # the needle sweeps -125 .. +125 degrees from straight up
TICK_OUT, TICK_IN, TICK_MINOR = 164, 148, 156
GAUGE_R = 140         # radius of the fuel and temperature arc bars (middle of the band)
GAUGE_W = 8           # their band width
FUEL_W = 192          # the fuel bar's horizontal extent (its clip width at full)


def angle_point(cx, cy, r, a):
    """The point at radius r and angle a (degrees clockwise from straight up),
    in picture coordinates (y grows downwards)."""
    t = math.radians(a)
    return cx + r * math.sin(t), cy - r * math.cos(t)


# ---------------------------------------------------------------------------
# Shapes: signed distances in pixels (negative inside)

def sd_circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def sd_ring(cx, cy, r0, r1):
    m, h = (r0 + r1) / 2.0, (r1 - r0) / 2.0
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - m) - h


def sd_arc(cx, cy, r0, r1, a0, a1):
    """A band between radii r0 and r1 from angle a0 to a1 (a0 < a1, degrees
    clockwise from up), with square ends."""
    m, h = (r0 + r1) / 2.0, (r1 - r0) / 2.0
    mid, half = (a0 + a1) / 2.0, (a1 - a0) / 2.0

    def f(x, y):
        dx, dy = x - cx, y - cy
        r = math.hypot(dx, dy)
        a = math.degrees(math.atan2(dx, -dy))
        da = (a - mid + 180.0) % 360.0 - 180.0
        ang = (abs(da) - half) * math.pi / 180.0 * max(r, 1.0)
        return max(abs(r - m) - h, ang)
    return f


def sd_capsule(x0, y0, x1, y1, r):
    vx, vy = x1 - x0, y1 - y0
    ll = vx * vx + vy * vy or 1e-9

    def f(x, y):
        t = max(0.0, min(1.0, ((x - x0) * vx + (y - y0) * vy) / ll))
        return math.hypot(x - x0 - t * vx, y - y0 - t * vy) - r
    return f


def sd_box(cx, cy, hw, hh, rad=0.0):
    def f(x, y):
        qx, qy = abs(x - cx) - hw + rad, abs(y - cy) - hh + rad
        return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - rad
    return f


def sd_polygon(pts):
    n = len(pts)

    def f(x, y):
        d = float('inf')
        inside = False
        j = n - 1
        for i in range(n):
            xi, yi = pts[i]
            xj, yj = pts[j]
            ex, ey = xj - xi, yj - yi
            wx, wy = x - xi, y - yi
            ll = ex * ex + ey * ey or 1e-9
            t = max(0.0, min(1.0, (wx * ex + wy * ey) / ll))
            d = min(d, math.hypot(wx - ex * t, wy - ey * t))
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                inside = not inside
            j = i
        return -d if inside else d
    return f


def sd_stroke(pts, r):
    """A polyline of round-capped segments of radius r."""
    segs = [sd_capsule(pts[i][0], pts[i][1], pts[i + 1][0], pts[i + 1][1], r) for i in range(len(pts) - 1)]
    return lambda x, y: min(s(x, y) for s in segs)


def sd_union(*fs):
    return lambda x, y: min(f(x, y) for f in fs)


def sd_cut(f, g):
    """f with g taken away."""
    return lambda x, y: max(f(x, y), -g(x, y))


def arc_points(cx, cy, r, a0, a1, n=16):
    return [angle_point(cx, cy, r, a0 + (a1 - a0) * k / n) for k in range(n + 1)]


# ---------------------------------------------------------------------------
# The canvas: straight colour and coverage, composed with "over"

class Canvas:
    def __init__(self, w, h, ground=None):
        self.w, self.h = w, h
        n = w * h
        if ground is None:
            self.r, self.g, self.b, self.a = [0.0] * n, [0.0] * n, [0.0] * n, [0.0] * n
        else:
            self.r, self.g, self.b = [float(ground[0])] * n, [float(ground[1])] * n, [float(ground[2])] * n
            self.a = [1.0] * n

    def put(self, i, c, k):
        if k <= 0.0:
            return
        a0 = self.a[i]
        a = k + a0 * (1.0 - k)
        if a <= 0.0:
            return
        w0 = a0 * (1.0 - k) / a
        w1 = k / a
        self.r[i] = c[0] * w1 + self.r[i] * w0
        self.g[i] = c[1] * w1 + self.g[i] * w0
        self.b[i] = c[2] * w1 + self.b[i] * w0
        self.a[i] = a

    def bounds(self, box, pad=2):
        x0, y0, x1, y1 = box
        return (max(0, int(math.floor(x0 - pad))), max(0, int(math.floor(y0 - pad))),
                min(self.w, int(math.ceil(x1 + pad))), min(self.h, int(math.ceil(y1 + pad))))

    def fill(self, sd, box, paint, alpha=1.0):
        """Fills a shape; paint is a colour or a function of (x, y)."""
        X0, Y0, X1, Y1 = self.bounds(box)
        fn = paint if callable(paint) else None
        for y in range(Y0, Y1):
            py = y + 0.5
            for x in range(X0, X1):
                px = x + 0.5
                d = sd(px, py)
                if d >= 0.5:
                    continue
                k = min(1.0, 0.5 - d) * alpha
                self.put(y * self.w + x, fn(px, py) if fn else paint, k)

    def glow(self, sd, box, colour, radius, alpha):
        """A soft halo around a shape, fading over radius pixels."""
        X0, Y0, X1, Y1 = self.bounds(box, pad=radius * 2.5)
        for y in range(Y0, Y1):
            for x in range(X0, X1):
                d = sd(x + 0.5, y + 0.5)
                if d > radius * 2.5:
                    continue
                k = alpha * math.exp(-(max(d, 0.0) / radius) ** 2)
                self.put(y * self.w + x, colour, k)

    def encode(self):
        """B, G, R, A bytes, the colour dithered to 5 bits per channel."""
        bayer = (0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5)
        out = bytearray(self.w * self.h * 4)
        for y in range(self.h):
            for x in range(self.w):
                i = y * self.w + x
                a = self.a[i]
                if a <= 0.002:
                    continue
                t = (bayer[(y & 3) * 4 + (x & 3)] + 0.5) / 16.0
                px = []
                for v in (self.b[i], self.g[i], self.r[i]):
                    q = int(v * 31.0 / 255.0 + t)
                    q = max(0, min(31, q))
                    px.append((q * 255 + 15) // 31)
                o = i * 4
                out[o:o + 4] = bytes((px[0], px[1], px[2], max(0, min(255, int(round(a * 255))))))
        return bytes(out)


def write_png(path, w, h, bgra):
    rows = []
    for y in range(h):
        row = bytearray(b'\x00')
        for x in range(w):
            o = (y * w + x) * 4
            b, g, r, a = bgra[o:o + 4]
            row += bytes((r, g, b, a))
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)
    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0))
    data += chunk(b'IDAT', zlib.compress(b''.join(rows), 9)) + chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(data)


# ---------------------------------------------------------------------------
# The dials

def mix(c0, c1, t):
    return tuple(c0[k] + (c1[k] - c0[k]) * t for k in range(3))


def dial_ring(c, cx, cy, ticks, red_from=None):
    """Rim, ticks and (on the tachometer) the red zone. ticks: (angle, major)."""
    full = (cx - R_RIM - 4, cy - R_RIM - 4, cx + R_RIM + 4, cy + R_RIM + 4)
    # A faint full circle and the bright rim over the sweep.
    c.fill(sd_ring(cx, cy, R_RIM - 1.2, R_RIM + 0.2), full, (44, 50, 58))
    c.fill(sd_arc(cx, cy, R_RIM - 2.2, R_RIM + 0.6, -SWEEP, SWEEP), full,
           lambda x, y: mix((150, 158, 168), (70, 78, 88), max(0.0, min(1.0, (y - cy + R_RIM) / (2 * R_RIM)))))
    for a, major in ticks:
        red = red_from is not None and a >= red_from - 0.01
        r_in = TICK_IN if major else TICK_MINOR
        p0 = angle_point(cx, cy, r_in, a)
        p1 = angle_point(cx, cy, TICK_OUT, a)
        box = (min(p0[0], p1[0]), min(p0[1], p1[1]), max(p0[0], p1[0]), max(p0[1], p1[1]))
        colour = (255, 96, 80) if red else ((236, 240, 244) if major else (130, 138, 148))
        c.fill(sd_capsule(p0[0], p0[1], p1[0], p1[1], 1.6 if major else 0.9), box, colour)


def dial_face(c, cx, cy):
    """The dark face: gently graded, lighter towards the top (light from above)."""
    def paint(x, y):
        r = math.hypot(x - cx, y - cy) / R_RIM
        top = max(0.0, min(1.0, (cy - y) / R_RIM))
        base = mix((20, 25, 32), (6, 8, 11), min(1.0, r ** 1.6))
        return mix(base, (28, 34, 42), 0.35 * top * (1.0 - r))
    c.fill(sd_circle(cx, cy, R_RIM - 1.0), (cx - R_RIM, cy - R_RIM, cx + R_RIM, cy + R_RIM), paint)
    # An inner bezel line gives the face depth.
    c.fill(sd_ring(cx, cy, 104.4, 105.6), (cx - 108, cy - 108, cx + 108, cy + 108), (30, 36, 44))


def fuel_geometry():
    """Angles of the fuel and temperature bands so that the outer corners span
    FUEL_W pixels horizontally: the band runs from 180 + phi (left) to 180 - phi."""
    ro = GAUGE_R + GAUGE_W / 2.0
    phi = math.degrees(math.asin((FUEL_W / 2.0) / ro))
    return phi


TRACK_W, TRACK_H, TRACK_TOP = 224, 64, 96   # the track pictures start TRACK_TOP rows below the centre


def gauge_track(cold_blue):
    """The fuel or temperature track in a dial's bottom gap, with its end and
    middle marks; the temperature track has a cold and a hot stretch."""
    c = Canvas(TRACK_W, TRACK_H)
    cx, cy = TRACK_W / 2.0, -float(TRACK_TOP)
    phi = fuel_geometry()
    r0, r1 = GAUGE_R - GAUGE_W / 2.0, GAUGE_R + GAUGE_W / 2.0
    box = (0, 0, TRACK_W, TRACK_H)
    c.fill(sd_arc(cx, cy, r0, r1, 180 - phi, 180 + phi), box, (30, 35, 42))
    grey = (120, 128, 138)
    if cold_blue:
        c.fill(sd_arc(cx, cy, r0, r1, 180 + phi * 0.62, 180 + phi), box, (36, 84, 180))
        c.fill(sd_arc(cx, cy, r0, r1, 180 - phi, 180 - phi * 0.62), box, (190, 34, 30))
        marks = [(180 + phi, grey), (180, grey), (180 - phi, RED)]
    else:
        # Fuel: the reserve mark at one eighth.
        marks = [(180 + phi, grey), (180 + phi * 0.75, RED), (180, grey), (180 - phi, grey)]
    for a, colour in marks:
        p0 = angle_point(cx, cy, r1 + 2, a)
        p1 = angle_point(cx, cy, r1 + 8, a)
        c.fill(sd_capsule(p0[0], p0[1], p1[0], p1[1], 1.2), box, colour)
    return c


def tach_face():
    c = Canvas(DIAL, DIAL)
    dial_face(c, DIAL / 2.0, DIAL / 2.0)
    return c


def redline():
    """The tachometer's red zone, 4500 to 6000 rpm, just inside the ticks' ends."""
    c = Canvas(DIAL, DIAL)
    cx = cy = DIAL / 2.0
    a0 = -SWEEP + 2 * SWEEP * 18 / 24.0
    band = sd_arc(cx, cy, TICK_OUT - 5, TICK_OUT + 1, a0, SWEEP)
    c.glow(band, (0, 0, DIAL, DIAL), RED, 3.0, 0.35)
    c.fill(band, (0, 0, DIAL, DIAL), RED)
    return c


def mc_glow():
    """A soft cool glow behind the message centre (the cluster's background)."""
    w, h = 300, 280
    c = Canvas(w, h)
    c.fill(sd_box(w / 2.0, h / 2.0, w / 2.0, h / 2.0), (0, 0, w, h),
           lambda x, y: (36, 44, 56), 1.0)
    for i in range(w * h):
        x, y = i % w + 0.5, i // w + 0.5
        d = math.hypot((x - w / 2.0) / (w / 2.0), (y - h / 2.0) / (h / 2.0))
        c.a[i] = max(0.0, 1.0 - d) ** 1.5 * 0.55
    return c


def tach_ticks():
    # 0 .. 6000 rpm: a major tick every 1000, minor ones every 250.
    return [(-SWEEP + 2 * SWEEP * k / 24.0, k % 4 == 0) for k in range(25)]


def speedo_ticks():
    # 0 .. 250 km/h at one degree per km/h: major every 20, minor every 10.
    return [(-SWEEP + k * 10.0, k % 2 == 0) for k in range(26)]


def ring_picture(ticks, red_from=None):
    c = Canvas(DIAL, DIAL)
    dial_ring(c, DIAL / 2.0, DIAL / 2.0, ticks, red_from)
    return c


# Pictures the engine turns are textures: both sides a power of two.
NEEDLE_W, NEEDLE_H, NEEDLE_PIVOT, NEEDLE_TIP = 32, 256, 160, 156


def needle(accent):
    """Pointing straight up; the pivot lies NEEDLE_PIVOT rows from the top."""
    c = Canvas(NEEDLE_W, NEEDLE_H)
    cx, py = NEEDLE_W / 2.0, float(NEEDLE_PIVOT)
    tip = py - NEEDLE_TIP
    # The tail stays under the hub (radius 20) with its glow.
    body = sd_polygon([(cx - 1.2, tip), (cx + 1.2, tip), (cx + 3.6, py - 10), (cx + 3.6, py + 10),
                       (cx - 3.6, py + 10), (cx - 3.6, py - 10)])
    box = (cx - 6, tip - 2, cx + 6, py + 14)
    c.glow(body, box, accent, 3.2, 0.45)
    c.fill(body, box, lambda x, y: mix(mix(accent, (255, 255, 255), 0.25), accent, min(1.0, max(0.0, (y - tip) / 60.0))))
    return c


def needle_tip(accent):
    """The reduced dial's pointer: a short bar at the rim, pointing up."""
    c = Canvas(16, 64)
    body = sd_box(8, 20, 2.2, 15, 1.5)
    c.glow(body, (4, 4, 12, 36), accent, 2.5, 0.5)
    c.fill(body, (4, 4, 12, 36), accent)
    return c


def hub():
    c = Canvas(48, 48)
    c.fill(sd_circle(24, 24, 20), (2, 2, 46, 46),
           lambda x, y: mix((52, 58, 66), (16, 19, 24), max(0.0, min(1.0, (y - 6) / 36.0))))
    c.fill(sd_ring(24, 24, 18.6, 20.0), (2, 2, 46, 46), (96, 104, 114))
    c.fill(sd_circle(24, 24, 6), (16, 16, 32, 32), (10, 12, 15))
    return c


def fuel_bar(colour):
    """The fuel band from E (left) to F (right), FUEL_W wide; its top row lies
    at radius GAUGE_R - 16 below the dial's centre."""
    phi = fuel_geometry()
    r0, r1 = GAUGE_R - GAUGE_W / 2.0, GAUGE_R + GAUGE_W / 2.0
    top = int(math.floor(r0 * math.cos(math.radians(phi)))) - 2
    h = int(math.ceil(r1)) + 2 - top
    c = Canvas(FUEL_W, h)
    cx, cy = FUEL_W / 2.0, -float(top)
    c.fill(sd_arc(cx, cy, r0, r1, 180 - phi, 180 + phi), (0, 0, FUEL_W, h),
           lambda x, y: mix(colour, mix(colour, (255, 255, 255), 0.3), max(0.0, 1.0 - (y + top - r0) / (r1 - r0))))
    return c, top, h


def gauge_pointer():
    """A white marker across the band, pointing down (angle 180)."""
    c = Canvas(16, 32)
    body = sd_box(8, 16, 1.8, 12, 1.2)
    c.glow(body, (4, 3, 12, 29), (255, 255, 255), 2.0, 0.35)
    c.fill(body, (4, 3, 12, 29), (246, 248, 250))
    return c


# ---------------------------------------------------------------------------
# Telltales: 40 x 40, each symbol in its usual shape and colour

TT = 40


def tt_canvas():
    return Canvas(TT, TT)


def draw(c, sd, colour, box=(0, 0, TT, TT)):
    c.fill(sd, box, colour)


def arrow_turn(colour, left):
    c = tt_canvas()
    pts = [(4, 20), (17, 7), (17, 14), (35, 14), (35, 26), (17, 26), (17, 33)]
    if not left:
        pts = [(TT - x, y) for x, y in pts]
    draw(c, sd_polygon(pts), colour)
    return c


def lamp(c, colour, cx=24, cy=20):
    """A headlamp body facing left: a half disc with a flat front."""
    body = sd_union(sd_cut(sd_circle(cx, cy, 10), sd_box(cx - 12, cy, 12, 12)), sd_box(cx + 0.5, cy, 1.6, 10))
    draw(c, sd_cut(body, sd_circle(cx + 2, cy, 6.8)), colour)
    draw(c, sd_box(cx - 0.5, cy, 1.5, 9.6), colour)


def highbeam():
    c = tt_canvas()
    lamp(c, BLUE)
    for y in (12, 17, 22, 27):
        draw(c, sd_capsule(4, y, 15, y, 1.5), BLUE)
    return c


def lowbeam():
    c = tt_canvas()
    lamp(c, GREEN)
    for y in (12, 17, 22, 27):
        draw(c, sd_capsule(5, y + 4, 15, y, 1.5), GREEN)
    return c


def fog(colour, front):
    c = tt_canvas()
    if front:
        lamp(c, colour, cx=25)
        rays = [(3, 13, 15, 13), (3, 20, 15, 20), (3, 27, 15, 27)]
        wave = [(9, 9 + k * 22.0 / 8 + 3 * math.sin(k * math.pi / 2)) for k in range(9)]
        wave = [(9 + 2.5 * math.sin(k * math.pi / 2), 9 + k * 22.0 / 8) for k in range(9)]
    else:
        # Rear fog: the lamp faces right, straight rays behind it.
        c2 = tt_canvas()
        lamp(c2, colour, cx=25)
        for i in range(TT * TT):
            x, y = i % TT, i // TT
            j = y * TT + (TT - 1 - x)
            c.r[j], c.g[j], c.b[j], c.a[j] = c2.r[i], c2.g[i], c2.b[i], c2.a[i]
        rays = [(25, 13, 37, 13), (25, 20, 37, 20), (25, 27, 37, 27)]
        wave = [(31 + 2.5 * math.sin(k * math.pi / 2), 9 + k * 22.0 / 8) for k in range(9)]
    for x0, y0, x1, y1 in rays:
        draw(c, sd_capsule(x0, y0, x1, y1, 1.4), colour)
    draw(c, sd_stroke(wave, 1.3), colour)
    return c


def marker():
    """Side lamps: two small lamps back to back with short rays."""
    c = tt_canvas()
    for cx, sgn in ((14, -1), (26, 1)):
        draw(c, sd_cut(sd_circle(cx, 20, 6), sd_box(cx - sgn * 6, 20, 6, 7)), GREEN)
        for dy in (-6, 0, 6):
            draw(c, sd_capsule(cx + sgn * 4, 20 + dy * 1.2, cx + sgn * 10, 20 + dy * 1.6, 1.2), GREEN)
    return c


def brackets(c, colour):
    draw(c, sd_cut(sd_ring(20, 20, 15.5, 18.0), sd_box(20, 20, 10, 20)), colour)


def circle_sym(c, colour):
    draw(c, sd_ring(20, 20, 10.5, 12.8), colour)


def glyph_p(ox, oy, s):
    """The letter P of height s at (ox, oy) top-left, as a stroke."""
    w = s * 0.55
    bowl = [(ox, oy)] + [(ox + w * 0.45 + w * 0.55 * math.sin(math.pi * k / 10), oy + s * 0.27 - s * 0.27 * math.cos(math.pi * k / 10)) for k in range(11)] + [(ox, oy + s * 0.54)]
    return sd_union(sd_capsule(ox, oy, ox, oy + s, s * 0.08), sd_stroke(bowl, s * 0.08))


def exclamation(cx, top, s):
    return sd_union(sd_capsule(cx, top, cx, top + s * 0.62, s * 0.09), sd_circle(cx, top + s * 0.9, s * 0.1))


def parking_brake():
    c = tt_canvas()
    brackets(c, RED)
    circle_sym(c, RED)
    draw(c, glyph_p(16.5, 13.5, 13), RED)
    return c


def brake_hazard():
    c = tt_canvas()
    brackets(c, RED)
    circle_sym(c, RED)
    draw(c, exclamation(20, 13.5, 13), RED)
    return c


def electric_park_brake():
    c = tt_canvas()
    brackets(c, AMBER)
    circle_sym(c, AMBER)
    draw(c, glyph_p(16.5, 13.5, 13), AMBER)
    # The fault mark: a small "!" in a triangle at the lower right.
    tri = sd_polygon([(31, 26), (38.5, 38), (23.5, 38)])
    c.fill(sd_polygon([(31, 23.5), (40, 39.5), (22, 39.5)]), (0, 0, TT, TT), (0, 0, 0), 1.0)
    draw(c, tri, AMBER)
    c.fill(exclamation(31, 29, 8), (0, 0, TT, TT), (0, 0, 0))
    return c


def letters(text, ox, oy, s, gap):
    """Stroke letters A, B, S, O, F, i, - for the few words of the telltales."""
    shapes = []
    x = ox
    w = s * 0.6
    r = s * 0.085
    for ch in text:
        if ch == 'A':
            shapes += [sd_stroke([(x, oy + s), (x + w / 2, oy), (x + w, oy + s)], r),
                       sd_capsule(x + w * 0.22, oy + s * 0.62, x + w * 0.78, oy + s * 0.62, r)]
        elif ch == 'B':
            up = [(x, oy)] + [(x + w * 0.55 + w * 0.38 * math.sin(math.pi * k / 8), oy + s * 0.25 - s * 0.25 * math.cos(math.pi * k / 8)) for k in range(9)] + [(x, oy + s * 0.5)]
            lo = [(x, oy + s * 0.5)] + [(x + w * 0.55 + w * 0.45 * math.sin(math.pi * k / 8), oy + s * 0.75 - s * 0.25 * math.cos(math.pi * k / 8)) for k in range(9)] + [(x, oy + s)]
            shapes += [sd_capsule(x, oy, x, oy + s, r), sd_stroke(up, r), sd_stroke(lo, r)]
        elif ch == 'S':
            pts = []
            for k in range(13):
                t = math.pi * (0.15 + 1.35 * k / 12)
                pts.append((x + w / 2 + w / 2 * math.cos(t) * -1 * -1, oy + s * 0.25 - s * 0.25 * math.sin(t) * -1 * -1))
            top = [(x + w / 2 + w * 0.5 * math.cos(math.radians(a)), oy + s * 0.25 - s * 0.25 * math.sin(math.radians(a))) for a in range(20, 271, 25)]
            bot = [(x + w / 2 + w * 0.5 * math.cos(math.radians(a)), oy + s * 0.75 - s * 0.25 * math.sin(math.radians(a))) for a in range(90, -181, -25)]
            shapes += [sd_stroke(top + bot, r)]
        elif ch == 'O':
            shapes += [sd_stroke([(x + w / 2 + w / 2 * math.sin(math.radians(a)), oy + s / 2 - s / 2 * math.cos(math.radians(a))) for a in range(0, 361, 20)], r)]
        elif ch == 'F':
            shapes += [sd_capsule(x, oy, x, oy + s, r), sd_capsule(x, oy, x + w * 0.9, oy, r),
                       sd_capsule(x, oy + s * 0.48, x + w * 0.7, oy + s * 0.48, r)]
        x += w + gap
    return sd_union(*shapes)


def abs_tt():
    c = tt_canvas()
    brackets(c, AMBER)
    circle_sym(c, AMBER)
    draw(c, letters('ABS', 10.6, 16.5, 7.2, 1.6), AMBER)
    return c


def info_tt():
    c = tt_canvas()
    draw(c, sd_ring(20, 20, 14.2, 16.4), WHITE)
    draw(c, sd_union(sd_circle(20, 12.5, 2.1), sd_capsule(20, 18, 20, 28, 1.9)), WHITE)
    return c


def glowplug():
    """A coil: a row of loops between two leads."""
    c = tt_canvas()
    pts = [(4, 24)]
    for k in range(49):
        t = k / 48.0
        a = t * 4 * 2 * math.pi
        pts.append((9 + t * 22 + 3.2 * math.sin(a), 20 - 7 * math.cos(a) * 0.9 + 1))
    pts.append((36, 24))
    draw(c, sd_stroke(pts, 1.4), AMBER)
    return c


def fuel_pump(colour, size=TT):
    c = Canvas(size, size)
    s = size / 40.0
    body = sd_cut(sd_box(16 * s, 21 * s, 8 * s, 13 * s, 1.5 * s), sd_box(16 * s, 14 * s, 5 * s, 3.5 * s, 0.8 * s))
    draw(c, body, colour, (0, 0, size, size))
    hose = sd_stroke([(24 * s, 14 * s), (30 * s, 17 * s), (30 * s, 29 * s), (33 * s, 31 * s), (35 * s, 28 * s), (35 * s, 12 * s), (31 * s, 7 * s)], 1.4 * s)
    draw(c, hose, colour, (0, 0, size, size))
    draw(c, sd_box(16 * s, 35 * s, 10 * s, 1.6 * s), colour, (0, 0, size, size))
    return c


def thermometer(colour, size=TT, waves=True):
    c = Canvas(size, size)
    s = size / 40.0
    stem = sd_union(sd_capsule(20 * s, 6 * s, 20 * s, 24 * s, 2.6 * s), sd_circle(20 * s, 26 * s, 4.4 * s))
    draw(c, stem, colour, (0, 0, size, size))
    for y in (10, 15, 20):
        draw(c, sd_capsule(23.5 * s, y * s, 28 * s, y * s, 1.1 * s), colour, (0, 0, size, size))
    if waves:
        for y in (31.5, 36):
            pts = [(x * s, (y + 1.6 * math.sin((x - 4) / 4.0 * math.pi)) * s) for x in range(4, 37)]
            draw(c, sd_stroke(pts, 1.2 * s), colour, (0, 0, size, size))
    return c


def battery():
    c = tt_canvas()
    draw(c, sd_cut(sd_box(20, 22, 15, 10, 1.5), sd_box(20, 22, 12.6, 7.6, 0.5)), RED)
    draw(c, sd_box(11, 10.5, 3.2, 1.8), RED)
    draw(c, sd_box(29, 10.5, 3.2, 1.8), RED)
    draw(c, sd_union(sd_capsule(8.5, 20, 14.5, 20, 1.3), sd_capsule(11.5, 17, 11.5, 23, 1.3)), RED)
    draw(c, sd_capsule(25.5, 20, 31.5, 20, 1.3), RED)
    return c


def seated(c, colour):
    """A seated figure facing left: head, back, thigh and shin."""
    draw(c, sd_circle(22, 7.5, 3.6), colour)
    draw(c, sd_stroke([(23, 13), (25, 25), (15, 26), (13, 36)], 2.6), colour)
    draw(c, sd_stroke([(22.5, 15), (16, 20), (12, 17)], 1.8), colour)


def seat_belt():
    c = tt_canvas()
    seated(c, RED)
    draw(c, sd_stroke([(30, 12), (17, 26)], 1.4), RED)
    draw(c, sd_circle(15.5, 27.5, 2.2), RED)
    return c


def airbag():
    c = tt_canvas()
    seated(c, RED)
    draw(c, sd_circle(9, 15, 5.6), RED)
    draw(c, sd_capsule(29, 10, 29, 36, 1.4), RED)
    return c


def tyre():
    """A tyre section (a horseshoe open at the top, treads below) with "!"."""
    c = tt_canvas()
    shell = sd_cut(sd_cut(sd_circle(20, 19, 15), sd_circle(20, 19, 12.3)), sd_box(20, 2, 9, 10))
    draw(c, shell, AMBER)
    for x in (11, 17, 23, 29):
        draw(c, sd_capsule(x, 33, x - 1, 36.5, 1.4), AMBER)
    draw(c, exclamation(20, 10, 15), AMBER)
    return c


def car_skid(c, colour, off):
    """Stability control: a car seen from behind over two curved skid marks."""
    y = 4 if off else 6
    body = sd_union(sd_box(20, y + 9, 11, 4.2, 2), sd_polygon([(12, y + 5.5), (15, y), (25, y), (28, y + 5.5)]))
    draw(c, sd_cut(body, sd_polygon([(15.6, y + 5), (17, y + 1.6), (23, y + 1.6), (24.4, y + 5)])), colour)
    draw(c, sd_box(13.5, y + 14, 2, 2.4), colour)
    draw(c, sd_box(26.5, y + 14, 2, 2.4), colour)
    n = 22 if off else 30
    for x0 in (12, 24):
        pts = [(x0 + 3.2 * math.sin((yy - (y + 18)) / 5.0 * math.pi), yy) for yy in range(y + 18, y + n - 1)]
        draw(c, sd_stroke(pts, 1.3), colour)


def korvane(off):
    c = tt_canvas()
    car_skid(c, AMBER, off)
    if off:
        draw(c, letters('OFF', 9.5, 30.5, 8, 1.6), AMBER)
    return c


def auto_start_stop(colour):
    """Auto start-stop: an "A" inside a circular arrow open at the top right."""
    c = tt_canvas()
    draw(c, sd_arc(20, 20, 14.2, 16.6, -250, 40), colour)
    head = angle_point(20, 20, 15.4, 40)
    draw(c, sd_polygon([(head[0] - 5.5, head[1] - 3.5), (head[0] + 4.5, head[1] - 4.5), (head[0] + 1.5, head[1] + 5)]), colour)
    draw(c, letters('A', 15.2, 13.5, 13, 0), colour)
    return c


def telltales():
    return {
        'abs': abs_tt(), 'rear_fog': fog(AMBER, False), 'parking_brake': parking_brake(),
        'marker': marker(), 'low_tire_pressure': tyre(), 'electric_park_brake': electric_park_brake(),
        'left_turn': arrow_turn(GREEN, True), 'info': info_tt(), 'highbeam': highbeam(), 'lowbeam': lowbeam(),
        'glowplug': glowplug(), 'fuel_level': fuel_pump(AMBER), 'front_fog': fog(GREEN, True),
        'engine_temp': thermometer(RED, waves=False), 'coolant_temp': thermometer(RED, waves=True),
        'brake_hazard': brake_hazard(), 'battery': battery(), 'airbag': airbag(), 'korvane': korvane(False),
        'korvane_off': korvane(True), 'seat_belt': seat_belt(), 'right_turn': arrow_turn(GREEN, False),
    }


# ---------------------------------------------------------------------------
# Message centre, right-hand area, start-up and fault screens

MC_W, MC_H = 236, 196


def panel(w, h, rad, top, bottom, edge):
    c = Canvas(w, h)
    c.fill(sd_box(w / 2.0, h / 2.0, w / 2.0 - 1, h / 2.0 - 1, rad), (0, 0, w, h),
           lambda x, y: mix(top, bottom, y / float(h)))
    c.fill(sd_cut(sd_box(w / 2.0, h / 2.0, w / 2.0 - 1, h / 2.0 - 1, rad),
                  sd_box(w / 2.0, h / 2.0, w / 2.0 - 2.2, h / 2.0 - 2.2, rad - 1.2)), (0, 0, w, h), edge)
    return c


def mc_panel():
    return panel(MC_W, MC_H, 14, (26, 31, 38), (14, 17, 21), (48, 55, 64))


def bar(w, h, colour, rad=None, fade=0.0):
    c = Canvas(w, h)
    r = h / 2.0 if rad is None else rad
    c.fill(sd_box(w / 2.0, h / 2.0, w / 2.0 - 0.5, h / 2.0 - 0.5, r), (0, 0, w, h),
           lambda x, y: mix(colour, mix(colour, (255, 255, 255), 0.2), fade * (1.0 - y / float(h))))
    return c


CURSOR_W = MC_W - 56   # leaves a gutter on the right for the arrows


def cursor(accent):
    c = Canvas(CURSOR_W, 34)
    c.fill(sd_box(CURSOR_W / 2.0, 17, CURSOR_W / 2.0 - 1, 16, 6), (0, 0, CURSOR_W, 34),
           lambda x, y: mix(mix(accent, (0, 0, 0), 0.35), mix(accent, (0, 0, 0), 0.55), y / 34.0))
    c.fill(sd_box(4, 17, 2, 12, 1), (0, 0, 8, 34), accent)
    return c


def chevron(colour, up):
    c = Canvas(24, 14)
    pts = [(3, 11), (12, 3), (21, 11)] if up else [(3, 3), (12, 11), (21, 3)]
    c.fill(sd_stroke(pts, 1.8), (0, 0, 24, 14), colour)
    return c


def button_hint(colour, kind):
    """Button hints: 1 a round "OK" key, 2 left / right keys."""
    c = Canvas(64, 22)
    if kind == 1:
        c.fill(sd_cut(sd_box(32, 11, 20, 9.5, 9.5), sd_box(32, 11, 18.4, 7.9, 7.9)), (0, 0, 64, 22), colour)
        c.fill(letters('O', 23.5, 6, 10, 0), (0, 0, 64, 22), colour)
        k = sd_union(sd_capsule(35, 6, 35, 16, 0.9), sd_capsule(35, 11, 40, 6, 0.9), sd_capsule(36, 11, 40, 16, 0.9))
        c.fill(k, (0, 0, 64, 22), colour)
    else:
        # Compact, at the right end, so that a long header fits beside it.
        c.fill(sd_polygon([(47, 4), (39, 11), (47, 18)]), (0, 0, 64, 22), colour)
        c.fill(sd_polygon([(53, 4), (61, 11), (53, 18)]), (0, 0, 64, 22), colour)
    return c


RHS_W, RHS_H = 300, 236


def rhs_panel():
    return panel(RHS_W, RHS_H, 16, (22, 27, 33), (11, 13, 17), (44, 50, 58))


def tab_strip(accent):
    """The tab form: three mode tabs along the panel's top."""
    c = Canvas(RHS_W - 24, 30)
    for k in range(3):
        x = 6 + k * ((RHS_W - 36) / 3.0 + 3)
        w = (RHS_W - 36) / 3.0 - 3
        c.fill(sd_box(x + w / 2.0, 15, w / 2.0, 12, 6), (0, 0, RHS_W - 24, 30), (34, 40, 48))
    return c


def tab_mark(accent):
    w = (RHS_W - 36) / 3.0 - 3
    c = Canvas(int(w) + 2, 30)
    c.fill(sd_box((w + 2) / 2.0, 15, w / 2.0, 12, 6), (0, 0, int(w) + 2, 30), mix(accent, (0, 0, 0), 0.45))
    c.fill(sd_box((w + 2) / 2.0, 26, w / 2.0 - 8, 1.3), (0, 0, int(w) + 2, 30), accent)
    return c


def tray(accent):
    c = Canvas(RHS_W - 24, 40)
    c.fill(sd_box((RHS_W - 24) / 2.0, 20, (RHS_W - 24) / 2.0 - 1, 18, 9), (0, 0, RHS_W - 24, 40), (30, 35, 42))
    for k in range(3):
        cx = (RHS_W - 24) * (k + 1) / 4.0
        c.fill(sd_circle(cx, 20, 4), (0, 0, RHS_W - 24, 40), (110, 118, 128))
    return c


def tray_mark(accent):
    c = Canvas(40, 40)
    c.fill(sd_circle(20, 20, 13), (0, 0, 40, 40), mix(accent, (0, 0, 0), 0.4))
    c.fill(sd_circle(20, 20, 5), (0, 0, 40, 40), accent)
    return c


def welcome_rim():
    """The welcome's lit rim: the sweep of a dial drawn in light, brightest at
    the top, with a soft glow."""
    c = Canvas(DIAL, DIAL)
    cx = cy = DIAL / 2.0
    band = sd_arc(cx, cy, R_RIM - 4, R_RIM + 0.5, -SWEEP, SWEEP)
    c.glow(band, (0, 0, DIAL, DIAL), (200, 220, 240), 5.0, 0.35)
    c.fill(band, (0, 0, DIAL, DIAL),
           lambda x, y: mix((250, 252, 255), (120, 130, 145), max(0.0, min(1.0, (y - cy + R_RIM) / (2 * R_RIM)))))
    return c


def welcome_emblem(accent):
    """The welcome mark: two chevrons nested in a ring, in the accent colour."""
    s = 150
    c = Canvas(s, s)
    m = s / 2.0
    c.glow(sd_ring(m, m, 52, 56), (0, 0, s, s), accent, 6, 0.35)
    c.fill(sd_ring(m, m, 52, 56), (0, 0, s, s), mix(accent, (255, 255, 255), 0.3))
    for dy, w in ((-10, 1.0), (12, 0.8)):
        pts = [(m - 26 * w, m + dy + 10), (m, m + dy - 12), (m + 26 * w, m + dy + 10)]
        c.fill(sd_stroke(pts, 4.2), (0, 0, s, s), (236, 240, 244))
    return c


def warning_icon(kind):
    """The fault screens' symbols: a wrench (no configuration), a battery with
    a lightning bolt (abnormal voltage); 72 x 72 in light grey."""
    c = Canvas(72, 72)
    colour = (206, 212, 218)
    if kind == 'config':
        jaw = sd_cut(sd_circle(50, 22, 13), sd_union(sd_box(56, 16, 6, 5), sd_circle(50, 22, 6.5)))
        handle = sd_capsule(16, 56, 44, 28, 5.5)
        c.fill(sd_cut(sd_union(jaw, handle), sd_circle(16, 56, 2.4)), (0, 0, 72, 72), colour)
    else:
        c.fill(sd_cut(sd_box(36, 40, 28, 20, 3), sd_box(36, 40, 24.5, 16.5, 1)), (0, 0, 72, 72), colour)
        c.fill(sd_box(20, 17, 5, 3), (0, 0, 72, 72), colour)
        c.fill(sd_box(52, 17, 5, 3), (0, 0, 72, 72), colour)
        c.fill(sd_polygon([(40, 26), (28, 43), (36, 43), (32, 55), (45, 37), (37, 37)]), (0, 0, 72, 72), AMBER)
    return c


def gear_bar(accent):
    return bar(22, 4, accent)


# ---------------------------------------------------------------------------

def pictures():
    pics = {
        'dial_face': tach_face(), 'tach_redline': redline(), 'mc_glow': mc_glow(),
        'temp_track': gauge_track(True), 'fuel_track': gauge_track(False),
        'tach_ring': ring_picture(tach_ticks(), red_from=-SWEEP + 2 * SWEEP * 18 / 24.0),
        'speedo_ring': ring_picture(speedo_ticks()),
        'hub': hub(), 'gauge_pointer': gauge_pointer(),
        'mc_panel': mc_panel(), 'rhs_panel': rhs_panel(),
        'chevron_up': chevron((200, 206, 212), True), 'chevron_down': chevron((200, 206, 212), False),
        'button_ok': button_hint((170, 178, 186), 1), 'button_lr': button_hint((170, 178, 186), 2),
        'progress_track': bar(200, 6, (40, 46, 54)),
        'temp_icon': thermometer((150, 158, 168), 22, waves=True), 'temp_icon_c': thermometer((150, 158, 168), 22, waves=False),
        'fuel_icon': fuel_pump((150, 158, 168), 22),
        'auto_start_stop_on': auto_start_stop(GREEN), 'auto_start_stop_fault': auto_start_stop(AMBER),
        'no_config_icon': warning_icon('config'), 'voltage_icon': warning_icon('voltage'),
        'tab_strip': tab_strip(None), 'tray': tray(None), 'welcome_rim': welcome_rim(),
        'lhs_panel_glow': None,
    }
    del pics['lhs_panel_glow']
    for v, accent in ACCENT.items():
        pics['needle_v%d' % v] = needle(accent)
        pics['needle_tip_v%d' % v] = needle_tip(accent)
        pics['cursor_v%d' % v] = cursor(accent)
        pics['progress_v%d' % v] = bar(200, 6, accent)
        pics['hdl_line_v%d' % v] = bar(196, 2, accent, rad=1)
        pics['tab_mark_v%d' % v] = tab_mark(accent)
        pics['tray_mark_v%d' % v] = tray_mark(accent)
        pics['emblem_v%d' % v] = welcome_emblem(accent)
        pics['gear_bar_v%d' % v] = gear_bar(accent)
    for name, colour in (('fuel_bar_0', (222, 228, 234)), ('fuel_bar_1', AMBER), ('fuel_bar_2', RED)):
        pics[name] = fuel_bar(colour)[0]
    for name, c in telltales().items():
        pics['tt_' + name] = c
    # Each screen's pictures live in a module of their own beside this one,
    # cluster_art_<screen>.py with a pictures() of its own; a name drawn twice is a fault.
    here = os.path.dirname(os.path.abspath(__file__))
    sys.path.insert(0, here)
    for mod in sorted(f[:-3] for f in os.listdir(here) if f.startswith('cluster_art_') and f.endswith('.py')):
        for name, c in importlib.import_module(mod).pictures().items():
            if name in pics:
                raise SystemExit('%s.py draws the picture "%s" a second time' % (mod, name))
            pics[name] = c
    return pics


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--out', required=True)
    ap.add_argument('--png', action='store_true')
    ap.add_argument('names', nargs='*')
    args = ap.parse_args(argv)
    os.makedirs(args.out, exist_ok=True)
    for name, c in sorted(pictures().items()):
        if args.names and name not in args.names:
            continue
        data = c.encode()
        with open(os.path.join(args.out, name + '.art'), 'wb') as f:
            f.write(b'HMIA' + struct.pack('<HH', c.w, c.h) + data)
        if args.png:
            write_png(os.path.join(args.out, name + '.png'), c.w, c.h, data)
    with open(os.path.join(args.out, 'STAMP'), 'w') as f:
        f.write('pictures drawn\n')
    return 0


if __name__ == '__main__':
    sys.exit(main())
