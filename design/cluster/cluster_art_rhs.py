"""Pictures of the info pop-up, the right-hand pages (tray, submenu, phone) and
the driver-assistance area inside the reduced speedometer, drawn from the
shapes of cluster_art."""

import math

import cluster_art as art
from cluster_art import Canvas, mix, sd_box, sd_capsule, sd_circle, sd_cut, sd_polygon, sd_ring, sd_stroke, sd_union

GREY = (150, 158, 168)
LIGHT = (226, 230, 234)
SIGN_RED = (214, 30, 30)
SIGN_WHITE = (246, 246, 242)
INK = (24, 24, 26)


def box_of(c):
    return (0, 0, c.w, c.h)


# ---------------------------------------------------------------------------
# Info pop-up

def rule(w, colour):
    return art.bar(w, 2, colour, rad=1)


def icon_phone(c, colour, s=1.0, ox=0.0, oy=0.0):
    """A telephone handset, lying diagonally."""
    def p(x, y):
        return (ox + x * s, oy + y * s)
    pts = [p(8, 5), p(14, 5), p(16, 12), p(12, 15), p(17, 22), p(22, 26), p(25, 22), p(32, 24), p(32, 30), p(26, 33),
           p(17, 30), p(9, 22), p(5, 13)]
    c.fill(sd_polygon(pts), box_of(c), colour)


def popup_icon(kind):
    c = Canvas(36, 36)
    b = box_of(c)
    if kind == 1:  # call
        icon_phone(c, art.GREEN, 0.95, 1, 0)
    elif kind == 2:  # information
        c.fill(sd_ring(18, 18, 14.5, 16.5), b, LIGHT)
        c.fill(sd_circle(18, 11, 2.2), b, LIGHT)
        c.fill(sd_box(18, 21, 1.8, 6.5, 0.8), b, LIGHT)
    elif kind == 3:  # caution
        tri = sd_polygon([(18, 3), (34, 32), (2, 32)])
        c.fill(tri, b, art.AMBER)
        c.fill(sd_box(18, 17, 1.8, 6.5, 0.8), b, (20, 20, 20))
        c.fill(sd_circle(18, 27, 2.0), b, (20, 20, 20))
    elif kind == 4:  # destination flag
        c.fill(sd_box(9, 19, 1.5, 15), b, LIGHT)
        c.fill(sd_polygon([(10, 5), (31, 10), (10, 18)]), b, art.GREEN)
    else:  # music
        c.fill(sd_circle(11, 28, 5), b, LIGHT)
        c.fill(sd_circle(27, 25, 5), b, LIGHT)
        c.fill(sd_box(15, 17, 1.4, 11), b, LIGHT)
        c.fill(sd_box(31, 14, 1.4, 11), b, LIGHT)
        c.fill(sd_polygon([(13.6, 6), (32.4, 2), (32.4, 8), (13.6, 12)]), b, LIGHT)
    return c


WAIT_DOTS = 11


def wait_mark(step, accent):
    """Eleven dots on a circle; the dot of this step is lit, the two before it
    fade behind it."""
    c = Canvas(40, 40)
    for k in range(WAIT_DOTS):
        a = 360.0 * k / WAIT_DOTS
        x, y = art.angle_point(20, 20, 15, a)
        age = (step - k) % WAIT_DOTS
        colour = accent if age == 0 else mix(accent, (60, 66, 74), 0.45) if age == 1 else \
            mix(accent, (60, 66, 74), 0.75) if age == 2 else (60, 66, 74)
        c.fill(sd_circle(x, y, 3.0 if age == 0 else 2.4), (x - 5, y - 5, x + 5, y + 5), colour)
    return c


CHOICE_W, CHOICE_H = 128, 32


def choice(accent):
    """A choice: filled in the accent colour when selected, else outlined."""
    c = Canvas(CHOICE_W, CHOICE_H)
    shape = sd_box(CHOICE_W / 2.0, CHOICE_H / 2.0, CHOICE_W / 2.0 - 1, CHOICE_H / 2.0 - 1, 10)
    if accent is None:
        c.fill(sd_cut(shape, sd_box(CHOICE_W / 2.0, CHOICE_H / 2.0, CHOICE_W / 2.0 - 2.4, CHOICE_H / 2.0 - 2.4, 8.6)),
               box_of(c), (92, 100, 110))
    else:
        c.fill(shape, box_of(c), lambda x, y: mix(mix(accent, (0, 0, 0), 0.2), mix(accent, (0, 0, 0), 0.45), y / CHOICE_H))
    return c


# ---------------------------------------------------------------------------
# Right-hand pages

LINE_W, LINE_H = 276, 26


def line_bar(accent):
    """The cursor bar behind a right-hand line."""
    c = Canvas(LINE_W, LINE_H)
    c.fill(sd_box(LINE_W / 2.0, LINE_H / 2.0, LINE_W / 2.0 - 1, LINE_H / 2.0 - 1, 6), box_of(c),
           lambda x, y: mix(mix(accent, (0, 0, 0), 0.35), mix(accent, (0, 0, 0), 0.55), y / float(LINE_H)))
    c.fill(sd_box(4, LINE_H / 2.0, 2, 9, 1), (0, 0, 8, LINE_H), accent)
    return c


def tray_pointer(accent):
    c = Canvas(12, 16)
    c.fill(sd_polygon([(2, 2), (10, 8), (2, 14)]), box_of(c), accent)
    return c


def phone_head_icon(kind):
    c = Canvas(28, 28)
    icon_phone(c, art.GREEN if kind == 1 else art.RED if kind == 2 else LIGHT, 0.75, 1, 1)
    return c


# ---------------------------------------------------------------------------
# Driver assistance

ROAD_W, ROAD_H = 240, 144


def road():
    """The road ahead: a dark surface narrowing to the horizon."""
    c = Canvas(ROAD_W, ROAD_H)
    m = ROAD_W / 2.0
    c.fill(sd_polygon([(m - 22, 0), (m + 22, 0), (m + 112, ROAD_H), (m - 112, ROAD_H)]), box_of(c),
           lambda x, y: mix((12, 14, 18), (30, 34, 40), y / ROAD_H))
    return c


LANE_W, LANE_H = 80, 144


def lane(side, state):
    """A lane marker from the bottom of the area to the horizon; 1 seen, 2 the
    assist on it, 3 a warning (a lane not seen is not drawn)."""
    c = Canvas(LANE_W, LANE_H)
    colour = {1: (196, 202, 210), 2: art.GREEN, 3: art.AMBER}[state]
    # Left marker runs from (8, bottom) to (74, top); the right one mirrors it.
    pts = [(4, LANE_H - 2), (16, LANE_H - 2), (76, 2), (72, 2)]
    if side == 'r':
        pts = [(LANE_W - x, y) for x, y in pts]
    shape = sd_polygon(pts)
    if state == 3:
        c.glow(shape, box_of(c), colour, 3.0, 0.4)
    c.fill(shape, box_of(c), lambda x, y: mix(colour, mix(colour, (0, 0, 0), 0.55), 1.0 - y / LANE_H))
    return c


def car(w, h, body, shade):
    """A car seen from behind: body, rear window, lamps and wheels."""
    c = Canvas(w, h)
    b = box_of(c)
    cx = w / 2.0
    c.fill(sd_box(cx - w * 0.33, h - 4, w * 0.1, 4, 1.5), b, (30, 32, 36))
    c.fill(sd_box(cx + w * 0.33, h - 4, w * 0.1, 4, 1.5), b, (30, 32, 36))
    cabin = sd_polygon([(cx - w * 0.32, h * 0.42), (cx - w * 0.22, h * 0.06), (cx + w * 0.22, h * 0.06),
                        (cx + w * 0.32, h * 0.42)])
    c.fill(cabin, b, body)
    c.fill(sd_polygon([(cx - w * 0.26, h * 0.38), (cx - w * 0.18, h * 0.13), (cx + w * 0.18, h * 0.13),
                       (cx + w * 0.26, h * 0.38)]), b, (26, 30, 36))
    c.fill(sd_box(cx, h * 0.62, w * 0.46, h * 0.22, h * 0.1), b, lambda x, y: mix(body, shade, (y - h * 0.4) / (h * 0.45)))
    c.fill(sd_box(cx - w * 0.34, h * 0.55, w * 0.08, h * 0.06, 1), b, (230, 40, 36))
    c.fill(sd_box(cx + w * 0.34, h * 0.55, w * 0.08, h * 0.06, 1), b, (230, 40, 36))
    return c


def distance_bars(colour):
    """Three bars across the lane between the car and the car in front."""
    c = Canvas(72, 36)
    for k in range(3):
        y = 30 - k * 11
        half = 30 - k * 6
        c.fill(sd_box(36, y, half, 3.2, 1.5), box_of(c), colour)
    return c


def das_icon(kind, colour):
    """The driver-assist telltales: cruise (a gauge with an arrow), adaptive
    cruise (a car with distance bars), the limiter (a gauge with a bar)."""
    c = Canvas(36, 36)
    b = box_of(c)
    if kind == 'acc':
        c.fill(sd_box(18, 8, 9, 4, 2), b, colour)
        c.fill(sd_polygon([(11, 8), (14, 3), (22, 3), (25, 8)]), b, colour)
        for k in range(3):
            c.fill(sd_box(18, 17 + k * 6, 7 + k * 3, 1.4, 0.7), b, colour)
    else:
        c.fill(art.sd_arc(18, 20, 11, 13.6, -120, 120), b, colour)
        c.fill(sd_capsule(18, 20, 25, 12, 1.6), b, colour)
        c.fill(sd_circle(18, 20, 2.6), b, colour)
        if kind == 'lim':
            c.fill(sd_box(18, 33, 10, 1.6, 0.8), b, colour)
        else:
            c.fill(sd_polygon([(27, 31), (33, 31), (30, 25)]), b, colour)
    return c


def lane_assist_icon(colour):
    c = Canvas(36, 36)
    b = box_of(c)
    c.fill(sd_polygon([(4, 33), (7, 33), (14, 4), (12, 4)]), b, colour)
    c.fill(sd_polygon([(32, 33), (29, 33), (22, 4), (24, 4)]), b, colour)
    c.fill(sd_box(18, 24, 5, 3, 1.2), b, colour)
    c.fill(sd_polygon([(14.5, 22), (16, 17), (20, 17), (21.5, 22)]), b, colour)
    return c


SIGN = 56


def sign(kind):
    """Traffic signs, 56 x 56: 13 a speed limit, 14 its end, 15 no overtaking,
    16 its end (the speed is written over the first two by the design)."""
    c = Canvas(SIGN, SIGN)
    b = box_of(c)
    m = SIGN / 2.0
    c.fill(sd_circle(m, m, 27), b, SIGN_WHITE)
    if kind in (13, 15):
        c.fill(sd_ring(m, m, 20.5, 27), b, SIGN_RED)
    else:
        c.fill(sd_ring(m, m, 25.6, 27), b, (110, 110, 110))
    if kind == 15:
        car_side(c, m - 9, m + 1, (210, 30, 30))
        car_side(c, m + 8, m + 1, INK)
    if kind == 16:
        car_side(c, m - 9, m + 1, (120, 120, 120))
        car_side(c, m + 8, m + 1, (120, 120, 120))
    if kind in (14, 16):
        for k in (-6, 0, 6):
            c.fill(sd_capsule(m - 19 + k, m + 19 + k, m + 19 + k, m - 19 + k, 1.1), b, (60, 60, 60))
    return c


def car_side(c, cx, cy, colour):
    """A small car seen from behind, for the no-overtaking signs."""
    c.fill(sd_box(cx, cy + 3, 6, 4, 1.5), box_of(c), colour)
    c.fill(sd_polygon([(cx - 4.5, cy), (cx - 3, cy - 5), (cx + 3, cy - 5), (cx + 4.5, cy)]), box_of(c), colour)
    c.fill(sd_box(cx - 4, cy + 8, 1.6, 1.6), box_of(c), colour)
    c.fill(sd_box(cx + 4, cy + 8, 1.6, 1.6), box_of(c), colour)


def sign_veil():
    """Laid over a sign whose information has aged."""
    c = Canvas(SIGN, SIGN)
    c.fill(sd_circle(SIGN / 2.0, SIGN / 2.0, 27.5), box_of(c), (10, 12, 16), 0.55)
    return c


def sign_halo():
    c = Canvas(64, 64)
    c.glow(sd_ring(32, 32, 28.5, 30.5), box_of(c), art.AMBER, 2.0, 0.6)
    c.fill(sd_ring(32, 32, 28.5, 30.5), box_of(c), art.AMBER)
    return c


def supplement(kind):
    """Supplementary plates under the second sign: 1 rain, 2 snow, 3 lorries."""
    c = Canvas(48, 28)
    b = box_of(c)
    c.fill(sd_box(24, 14, 23, 13, 2), b, SIGN_WHITE)
    c.fill(sd_cut(sd_box(24, 14, 23, 13, 2), sd_box(24, 14, 21.8, 11.8, 1.2)), b, INK)
    if kind == 1:
        c.fill(sd_union(sd_circle(19, 11, 5), sd_circle(26, 9, 6), sd_circle(31, 12, 4), sd_box(25, 13, 8, 3)), b, INK)
        for x in (18, 24, 30):
            c.fill(sd_capsule(x, 19, x - 2, 23, 0.9), b, INK)
    elif kind == 2:
        for a in (0, 60, 120):
            t = math.radians(a)
            c.fill(sd_capsule(24 - 8 * math.cos(t), 14 - 8 * math.sin(t), 24 + 8 * math.cos(t), 14 + 8 * math.sin(t), 1.1),
                   b, INK)
    else:
        c.fill(sd_box(20, 13, 9, 5, 1), b, INK)
        c.fill(sd_polygon([(30, 8), (35, 8), (38, 13), (38, 18), (30, 18)]), b, INK)
        for x in (15, 24, 34):
            c.fill(sd_circle(x, 20, 2.4), b, INK)
    return c


def spacer(w, h):
    """A clear picture that gives a centred text the width it is centred on (one
    row high: only its width counts)."""
    return Canvas(w, h)


def pictures():
    pics = {
        'ipop_rule': rule(272, (90, 98, 110)),
        'ipop_choice_off': choice(None), 'ipop_progress_track': art.bar(260, 6, (46, 52, 60)),
        'ipop_progress': art.bar(260, 6, (200, 206, 212)),
        'das_road': road(), 'das_car': car(64, 44, (214, 220, 226), (120, 126, 134)),
        'das_car_front': car(44, 30, (168, 176, 186), (96, 102, 110)),
        'das_bars_1': distance_bars((110, 118, 128)), 'das_bars_2': distance_bars(art.GREEN),
        'das_bars_3': distance_bars(art.AMBER), 'rhsp_pointer': tray_pointer(LIGHT),
        'das_lka': lane_assist_icon(art.GREEN), 'das_sign_veil': sign_veil(), 'das_sign_halo': sign_halo(),
        'das_tt_cruise_ready': das_icon('cruise', GREY), 'das_tt_cruise_on': das_icon('cruise', art.GREEN),
        'das_tt_acc_ready': das_icon('acc', GREY), 'das_tt_acc_on': das_icon('acc', art.GREEN),
        'das_tt_lim_ready': das_icon('lim', GREY), 'das_tt_lim_on': das_icon('lim', art.GREEN),
    }
    for w in (128, 280, 140, 100, 56, 262):
        pics['rhsp_spacer_%d' % w] = spacer(w, 1)
    for k in range(1, 6):
        pics['ipop_icon_%d' % k] = popup_icon(k)
    for k in range(WAIT_DOTS):
        pics['ipop_wait_%d' % k] = wait_mark(k, LIGHT)
    for k in (1, 2, 3):
        pics['rhsp_phone_icon_%d' % k] = phone_head_icon(k)
        pics['das_supp_%d' % k] = supplement(k)
    for side in 'lr':
        for state in (1, 2, 3):
            pics['das_lane_%s%d' % (side, state)] = lane(side, state)
    for kind in (13, 14, 15, 16):
        pics['das_sign_%d' % kind] = sign(kind)
    for v, accent in art.ACCENT.items():
        pics['ipop_choice_on_v%d' % v] = choice(accent)
        pics['rhsp_bar_v%d' % v] = line_bar(accent)
    return pics
