"""The pictures of the infotainment frame, the entertainment pages and the
navigation pages (turn icons, distance bar, compass rose and needle), drawn
from the shapes of cluster_art."""

import math

import cluster_art as art
from cluster_art import Canvas, mix, sd_box, sd_capsule, sd_circle, sd_cut, sd_polygon, sd_ring, sd_stroke, sd_union

GREY = (154, 163, 173)
BRIGHT = (232, 236, 240)
DIM_LINE = (58, 66, 78)
TRACK = (34, 40, 48)

ICON = 64     # turn icon size
ROSE = 168    # compass rose size


def chevron(direction, colour, weight):
    """A chevron pointing left, right, up or down."""
    w, h = (12, 20) if direction in 'lr' else (20, 12)
    c = Canvas(w, h)
    pts = {'l': [(9, 3), (3, 10), (9, 17)], 'r': [(3, 3), (9, 10), (3, 17)],
           'u': [(3, 9), (10, 3), (17, 9)], 'd': [(3, 3), (10, 9), (17, 3)]}[direction]
    c.fill(sd_stroke(pts, weight), (0, 0, w, h), colour)
    return c


def line(w, h, colour):
    c = Canvas(w, h)
    c.fill(sd_box(w / 2.0, h / 2.0, w / 2.0 - 0.5, h / 2.0), (0, 0, w, h), colour)
    return c


def row_cursor(accent):
    """The menu's cursor bar behind a row: a dark accent fill with a bright edge."""
    w, h = 276, 26
    c = Canvas(w, h)
    c.fill(sd_box(w / 2.0, h / 2.0, w / 2.0 - 1, h / 2.0 - 1, 5), (0, 0, w, h),
           lambda x, y: mix(mix(accent, (0, 0, 0), 0.38), mix(accent, (0, 0, 0), 0.58), y / float(h)))
    c.fill(sd_box(4, h / 2.0, 2, 8, 1), (0, 0, 8, h), accent)
    return c


def hd_icon():
    """A digital broadcast mark: a small mast with two pairs of waves."""
    c = Canvas(32, 32)
    box = (0, 0, 32, 32)
    c.fill(sd_union(sd_capsule(16, 14, 16, 28, 1.6), sd_circle(16, 12, 2.6)), box, GREY)
    for r in (6.5, 11.0):
        for side in (-1, 1):
            pts = art.arc_points(16, 12, r, 90 * side - 35 * side, 90 * side + 35 * side, 8)
            c.fill(sd_stroke(pts, 1.3), box, GREY)
    return c


def satellite_icon():
    """A satellite: a body with two panels and a dish beam."""
    c = Canvas(32, 32)
    box = (0, 0, 32, 32)
    c.fill(sd_box(16, 16, 4, 4, 1), box, GREY)
    c.fill(sd_box(7, 16, 5, 3, 0.8), box, GREY)
    c.fill(sd_box(25, 16, 5, 3, 0.8), box, GREY)
    c.fill(sd_capsule(16, 20, 16, 25, 1.2), box, GREY)
    c.fill(sd_stroke(art.arc_points(16, 31, 6, -60, 60, 8), 1.2), box, GREY)
    return c


def music_note():
    c = Canvas(64, 64)
    box = (0, 0, 64, 64)
    colour = (70, 78, 90)
    c.fill(sd_circle(20, 48, 7), box, colour)
    c.fill(sd_circle(46, 42, 7), box, colour)
    c.fill(sd_capsule(26, 47, 26, 14, 2.2), box, colour)
    c.fill(sd_capsule(52, 41, 52, 8, 2.2), box, colour)
    c.fill(sd_polygon([(24, 12), (54, 5), (54, 13), (24, 20)]), box, colour)
    return c


# ---------------------------------------------------------------------------
# Turn icons: 0-29 turns, lanes and arrivals, 30-47 roundabout exits

TURNS = {0: 0, 1: 45, 2: 90, 3: 135, 4: 180, 5: -45, 6: -90, 7: -135, 8: -180}


def arrow_path(c, pts, colour, head=True, r=3.6):
    box = (0, 0, ICON, ICON)
    c.fill(sd_stroke(pts, r), box, colour)
    if head:
        (x0, y0), (x1, y1) = pts[-2], pts[-1]
        a = math.atan2(y1 - y0, x1 - x0)
        tip = (x1 + 7 * math.cos(a), y1 + 7 * math.sin(a))
        left = (x1 + 8 * math.cos(a + 2.1), y1 + 8 * math.sin(a + 2.1))
        right = (x1 + 8 * math.cos(a - 2.1), y1 + 8 * math.sin(a - 2.1))
        c.fill(sd_polygon([tip, left, right]), box, colour)


def turn_points(angle, cx=32, base=58, junction=34, reach=16):
    """A path from the bottom to the junction, then toward the angle (degrees
    clockwise from straight on); U-turns bend round."""
    if abs(angle) >= 180:
        s = 1 if angle > 0 else -1
        pts = [(cx - 8 * s, base), (cx - 8 * s, 24)]
        pts += art.arc_points(cx, 24, 8, -90 * s, 90 * s, 10)[1:]
        return pts + [(cx + 8 * s, 34)]
    t = math.radians(angle)
    return [(cx, base), (cx, junction), (cx + reach * math.sin(t), junction - reach * math.cos(t))]


def turn_icon(i):
    c = Canvas(ICON, ICON)
    if i <= 8:
        arrow_path(c, turn_points(TURNS[i]), BRIGHT)
    elif i <= 12:
        # Forks: keep right / left, take the right / left branch of a split.
        s = 1 if i in (9, 11) else -1
        other = turn_points(-30 * s)
        arrow_path(c, other, (80, 88, 100), head=False)
        arrow_path(c, turn_points(30 * s if i <= 10 else 60 * s), BRIGHT)
    elif i <= 16:
        # Motorway exits and merges.
        s = 1 if i in (13, 15) else -1
        c.fill(sd_stroke([(32, 60), (32, 4)], 3.6), (0, 0, ICON, ICON), (80, 88, 100))
        if i <= 14:
            arrow_path(c, [(32, 48), (32, 38), (32 + 16 * s, 20)], BRIGHT)
        else:
            arrow_path(c, [(32 + 18 * s, 58), (32 + 18 * s, 44), (34 + 2 * s, 28)], BRIGHT)
    elif i <= 19:
        # Arrival: a flag ahead, on the right or on the left.
        s = {17: 0, 18: 1, 19: -1}[i]
        arrow_path(c, [(32, 60), (32, 40 if s == 0 else 34)], BRIGHT, head=False)
        fx = 32 + 18 * s
        c.fill(sd_capsule(fx, 34, fx, 8, 1.6), (0, 0, ICON, ICON), BRIGHT)
        c.fill(sd_polygon([(fx, 8), (fx + 14, 13), (fx, 19)]), (0, 0, ICON, ICON), art.RED)
    elif i <= 23:
        # Lane hints: three lanes, the one to take bright.
        lane = {20: 0, 21: 1, 22: 2, 23: 1}[i]
        for k in range(3):
            x = 14 + 18 * k
            colour = BRIGHT if k == lane else (80, 88, 100)
            if i == 23 and k != 1:
                colour = BRIGHT
            arrow_path(c, [(x, 58), (x, 22)], colour, r=3.0)
    elif i <= 27:
        # Turns at the end of a road (T junctions).
        s = 1 if i in (24, 26) else -1
        c.fill(sd_stroke([(6, 22), (58, 22)], 3.6), (0, 0, ICON, ICON), (80, 88, 100))
        arrow_path(c, [(32, 60), (32, 22), (32 + 16 * s, 22)], BRIGHT)
        if i >= 26:
            c.fill(sd_circle(32, 10, 3), (0, 0, ICON, ICON), BRIGHT)
    else:
        # 28: ferry, 29: a waypoint.
        if i == 28:
            c.fill(sd_polygon([(10, 36), (54, 36), (46, 48), (18, 48)]), (0, 0, ICON, ICON), BRIGHT)
            c.fill(sd_box(32, 28, 9, 6, 1.5), (0, 0, ICON, ICON), BRIGHT)
            c.fill(sd_stroke([(8, 56), (18, 52), (28, 56), (38, 52), (48, 56), (58, 52)], 1.6),
                   (0, 0, ICON, ICON), (80, 140, 220))
        else:
            c.fill(sd_cut(sd_circle(32, 24, 13), sd_circle(32, 24, 5)), (0, 0, ICON, ICON), BRIGHT)
            c.fill(sd_polygon([(21, 31), (43, 31), (32, 58)]), (0, 0, ICON, ICON), BRIGHT)
            c.fill(sd_circle(32, 24, 5), (0, 0, ICON, ICON), art.RED)
    return c


def roundabout_icon(i):
    """Exits 1-6 of a roundabout (three forms: counter-clockwise, clockwise and
    a small one)."""
    k = i - 30
    exit_no, form = k // 3, k % 3
    c = Canvas(ICON, ICON)
    cx, cy, r = 32, 28, 11 if form < 2 else 8
    box = (0, 0, ICON, ICON)
    c.fill(sd_ring(cx, cy, r - 2.2, r + 2.2), box, (80, 88, 100))
    # In from the bottom, round the ring the way the traffic goes, out at the exit.
    turn = [90, 135, 180, 225, 270, 315][exit_no]
    a0 = 180
    a1 = 180 + turn if form == 1 else 180 - turn
    ring = art.arc_points(cx, cy, r, a0, a1, 24)
    ex = art.angle_point(cx, cy, r + 14, a1)
    pts = [(cx, 60), (cx, cy + r)] + ring[1:] + [ex]
    arrow_path(c, pts, BRIGHT, r=3.2)
    return c


# ---------------------------------------------------------------------------
# Compass

def rose():
    c = Canvas(ROSE, ROSE)
    m = ROSE / 2.0
    box = (0, 0, ROSE, ROSE)
    c.fill(sd_circle(m, m, 82), box, lambda x, y: mix((24, 29, 36), (12, 14, 18), min(1.0, math.hypot(x - m, y - m) / 82)))
    c.fill(sd_ring(m, m, 80.5, 82), box, (70, 78, 90))
    for k in range(72):
        a = k * 5
        major = a % 45 == 0
        p0 = art.angle_point(m, m, 78, a)
        p1 = art.angle_point(m, m, 70 if major else (74 if a % 15 == 0 else 76), a)
        c.fill(sd_capsule(p0[0], p0[1], p1[0], p1[1], 1.4 if major else 0.7), box,
               (200, 206, 212) if major else (100, 108, 118))
    return c


def needle():
    """The heading pointer, drawn upright about the picture's point (16, 64)
    from the top (a 32 x 128 texture): a bright front, a dark tail."""
    c = Canvas(32, 128)
    box = (0, 0, 32, 128)
    c.fill(sd_polygon([(16, 8), (23, 62), (16, 70), (9, 62)]), box, (240, 244, 248))
    c.fill(sd_polygon([(16, 8), (23, 62), (16, 62)]), box, (255, 96, 72))
    c.fill(sd_polygon([(9, 66), (16, 120), (23, 66), (16, 60)]), box, (74, 82, 94))
    return c


def hub():
    c = Canvas(20, 20)
    c.fill(sd_circle(10, 10, 7), (0, 0, 20, 20), (46, 52, 60))
    c.fill(sd_ring(10, 10, 6, 7), (0, 0, 20, 20), (150, 158, 168))
    return c


def pictures():
    pics = {
        'ifr_hdl_line': line(264, 2, DIM_LINE), 'ifr_bottom_line': line(264, 1, DIM_LINE),
        'ent_mode_dim': line(264, 3, DIM_LINE), 'ent_icon_hd': hd_icon(), 'ent_icon_sat': satellite_icon(),
        'ent_note': music_note(), 'nav_bar_track': line(12, 85, TRACK), 'cmp_rose': rose(), 'cmp_needle': needle(),
        'cmp_hub': hub(),
    }
    for d in 'lrud':
        pics['ifr_arrow_%s1' % d] = chevron(d, GREY, 1.6)
        pics['ifr_arrow_%s2' % d] = chevron(d, BRIGHT, 2.0)
    for v, accent in art.ACCENT.items():
        pics['ent_mode_v%d' % v] = line(264, 3, accent)
        pics['ent_cursor_v%d' % v] = row_cursor(accent)
        pics['ent_band_v%d' % v] = line(44, 3, accent)
        pics['nav_bar_v%d' % v] = line(12, 85, accent)
    for i in range(30):
        pics['nav_turn_%d' % i] = turn_icon(i)
    for i in range(30, 48):
        pics['nav_turn_%d' % i] = roundabout_icon(i)
    return pics
