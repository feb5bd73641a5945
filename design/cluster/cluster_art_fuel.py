"""Pictures of the fuel-economy pages and the distance to empty: the bar
tracks and fills of the economy and history graphs, the average marks, the
instantaneous-value sign and the average-speed dial sign."""

import math

import cluster_art as art

TRACK = (30, 35, 42)
FILL_TOP, FILL_BOTTOM = (236, 240, 244), (168, 176, 186)
MARK = (242, 244, 246)


def vbar(w, h, paint, rad=2.5):
    c = art.Canvas(w, h)
    c.fill(art.sd_box(w / 2.0, h / 2.0, w / 2.0 - 0.5, h / 2.0 - 0.5, rad), (0, 0, w, h), paint)
    return c


def fill_paint(h):
    """Light at the top, a shade darker at the foot (light from above)."""
    return lambda x, y: art.mix(FILL_TOP, FILL_BOTTOM, y / float(h))


def mark():
    """A small triangle pointing left at the bar beside it."""
    c = art.Canvas(10, 11)
    c.fill(art.sd_polygon([(1.0, 5.5), (9.5, 1.0), (9.5, 10.0)]), (0, 0, 10, 11), MARK)
    return c


def hist_line(w):
    """The average across the history bars: a light dashed line."""
    c = art.Canvas(w, 3)
    for x0 in range(0, w, 8):
        c.fill(art.sd_box(x0 + 2.5, 1.5, 2.5, 1.0, 0.5), (0, 0, w, 3), MARK)
    return c


def inst_icon():
    """The instantaneous value's sign: a small bar, partly filled."""
    c = art.Canvas(10, 20)
    box = (0, 0, 10, 20)
    c.fill(art.sd_box(5, 10, 4.5, 9.5, 2), box, TRACK)
    c.fill(art.sd_box(5, 13, 4.5, 6.5, 2), box, fill_paint(20))
    return c


def speed_icon():
    """The average speed's sign: a small dial with its needle."""
    s = 40
    c = art.Canvas(s, s)
    box = (0, 0, s, s)
    cx, cy = s / 2.0, s / 2.0 + 3
    grey = (150, 158, 168)
    c.fill(art.sd_arc(cx, cy, 13.5, 16.0, -120, 120), box, grey)
    for a in (-120, -60, 0, 60, 120):
        p0 = art.angle_point(cx, cy, 10.0, a)
        p1 = art.angle_point(cx, cy, 13.0, a)
        c.fill(art.sd_capsule(p0[0], p0[1], p1[0], p1[1], 0.9), box, grey)
    tip = art.angle_point(cx, cy, 11.5, 40)
    c.fill(art.sd_capsule(cx, cy, tip[0], tip[1], 1.4), box, MARK)
    c.fill(art.sd_circle(cx, cy, 2.6), box, MARK)
    return c


def pictures():
    return {
        'fe_bar_track': vbar(12, 79, TRACK),
        'fe_bar_fill': vbar(12, 79, fill_paint(79)),
        'fe_mark': mark(),
        'fe_hist_line': hist_line(78),
        'fe_inst_icon': inst_icon(),
        'fe_speed_icon': speed_icon(),
    }
