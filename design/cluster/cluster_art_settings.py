"""Pictures of the settings, information and test-mode pages of the message
centre: the row marks and submenu arrow, the heater time cards and arrows,
the driver-monitoring level meter, the seat-belt car with its seats, the
wheel-torque car and bars, and the test-mode rule. All drawn from shapes."""

import math

import cluster_art as art
from cluster_art import Canvas, sd_box, sd_circle, sd_ring, sd_stroke, sd_cut, sd_union, sd_capsule, sd_polygon, mix

LIGHT = (226, 230, 234)
GREY = (106, 114, 124)
FAINT = (58, 65, 74)


def mark(kind, colour):
    """Row marks, 20 x 20: 1 an open option ring, 2 a chosen option (ring with
    a dot), 3 a switch that is on (a tick in a box), 4 a switch that is off
    (an empty box)."""
    c = Canvas(20, 20)
    box = (0, 0, 20, 20)
    if kind in (1, 2):
        c.fill(sd_ring(10, 10, 6.6, 8.4), box, colour)
        if kind == 2:
            c.fill(sd_circle(10, 10, 4.0), box, colour)
    else:
        c.fill(sd_cut(sd_box(10, 10, 8.2, 8.2, 2.4), sd_box(10, 10, 6.4, 6.4, 1.2)), box, colour)
        if kind == 3:
            c.fill(sd_stroke([(5.6, 10.4), (8.8, 13.6), (14.6, 6.4)], 1.35), box, colour)
    return c


def suffix_arrow(colour):
    c = Canvas(12, 18)
    c.fill(sd_stroke([(3.5, 3.5), (8.5, 9), (3.5, 14.5)], 1.5), (0, 0, 12, 18), colour)
    return c


def side_arrow(colour, left):
    c = Canvas(14, 24)
    pts = [(10, 4), (4, 12), (10, 20)] if left else [(4, 4), (10, 12), (4, 20)]
    c.fill(sd_stroke(pts, 1.8), (0, 0, 14, 24), colour)
    return c


def time_card(selected):
    """The heater time field: the one the keys change is a light card, the
    other a dark one with a thin edge."""
    w, h = 60, 46
    c = Canvas(w, h)
    outer = sd_box(w / 2.0, h / 2.0, w / 2.0 - 1, h / 2.0 - 1, 8)
    if selected:
        c.fill(outer, (0, 0, w, h), lambda x, y: mix((74, 84, 96), (50, 58, 68), y / float(h)))
        c.fill(sd_cut(outer, sd_box(w / 2.0, h / 2.0, w / 2.0 - 2.6, h / 2.0 - 2.6, 6.5)), (0, 0, w, h), LIGHT)
    else:
        c.fill(outer, (0, 0, w, h), (30, 35, 42))
        c.fill(sd_cut(outer, sd_box(w / 2.0, h / 2.0, w / 2.0 - 2.0, h / 2.0 - 2.0, 7)), (0, 0, w, h), FAINT)
    return c


def level_meter(lit, colour, outline):
    """The driver-monitoring level: five rising segments, lit ones filled."""
    w, h = 170, 40
    c = Canvas(w, h)
    for k in range(5):
        x0 = 3 + k * 33
        top = h - 2 - (12 + 6 * k)
        cy, hh = (top + h - 2) / 2.0, (h - 2 - top) / 2.0
        seg = sd_box(x0 + 14, cy, 14, hh, 3)
        if k < lit:
            c.fill(seg, (0, 0, w, h), colour)
        else:
            c.fill(sd_cut(seg, sd_box(x0 + 14, cy, 12.4, hh - 1.6, 2)), (0, 0, w, h), outline)
    return c


def car_outline(w, h):
    """A car seen from above, nose up: a rounded body with a windscreen and a
    rear window."""
    c = Canvas(w, h)
    body = sd_box(w / 2.0, h / 2.0, w / 2.0 - 2, h / 2.0 - 2, w * 0.3)
    c.fill(body, (0, 0, w, h), lambda x, y: mix((40, 46, 55), (26, 30, 36), y / float(h)))
    c.fill(sd_cut(body, sd_box(w / 2.0, h / 2.0, w / 2.0 - 3.6, h / 2.0 - 3.6, w * 0.3 - 1.6)), (0, 0, w, h),
           (96, 104, 114))
    screen = sd_polygon([(w * 0.24, h * 0.09), (w * 0.76, h * 0.09), (w * 0.7, h * 0.15), (w * 0.3, h * 0.15)])
    c.fill(screen, (0, 0, w, h), (78, 88, 100))
    rear = sd_polygon([(w * 0.3, h * 0.925), (w * 0.7, h * 0.925), (w * 0.74, h * 0.96), (w * 0.26, h * 0.96)])
    c.fill(rear, (0, 0, w, h), (78, 88, 100))
    return c


def seat(state):
    """A seat seen from above, 22 x 22: 1 belt fastened (green seat with its
    belt), 2 not fastened (red seat), 3 empty (grey outline)."""
    c = Canvas(22, 22)
    box = (0, 0, 22, 22)
    shape = sd_union(sd_box(11, 13, 8, 7, 3), sd_box(11, 4.5, 6, 2.6, 2))
    if state == 3:
        c.fill(sd_cut(shape, sd_union(sd_box(11, 13, 6.4, 5.4, 2), sd_box(11, 4.5, 4.4, 1.1, 1))), box, GREY)
    else:
        colour = art.GREEN if state == 1 else art.RED
        c.fill(shape, box, colour)
        if state == 1:
            c.fill(sd_capsule(6, 7.5, 16, 18.5, 1.6), box, (200, 250, 210))
        else:
            c.fill(sd_capsule(11, 9, 11, 14.5, 1.4), box, (255, 236, 236))
            c.fill(sd_circle(11, 17.4, 1.4), box, (255, 236, 236))
    return c


def belt_icon():
    c = Canvas(20, 20)
    box = (0, 0, 20, 20)
    c.fill(sd_circle(10, 4.2, 3.0), box, LIGHT)
    c.fill(sd_box(10, 13, 5.5, 6, 2.5), box, LIGHT)
    c.fill(sd_capsule(4.5, 8.5, 15, 19, 1.2), box, (40, 46, 55))
    return c


def wheel():
    c = Canvas(14, 26)
    c.fill(sd_box(7, 13, 6, 12, 3.5), (0, 0, 14, 26), lambda x, y: mix((120, 128, 138), (70, 76, 86), y / 26.0))
    return c


def torque_bar(accent):
    """A wheel's torque bar, 8 x 50: grows upwards with the torque."""
    c = Canvas(8, 50)
    c.fill(sd_box(4, 25, 3.5, 24.5, 2), (0, 0, 8, 50),
           lambda x, y: mix(mix(accent, (255, 255, 255), 0.25), mix(accent, (0, 0, 0), 0.35), y / 50.0))
    return c


def torque_track():
    c = Canvas(8, 50)
    c.fill(sd_box(4, 25, 3.5, 24.5, 2), (0, 0, 8, 50), (38, 44, 52))
    return c


def pictures():
    pics = {}
    for kind in (1, 2, 3, 4):
        pics['stg_mark%d_n' % kind] = mark(kind, LIGHT)
        pics['stg_mark%d_g' % kind] = mark(kind, GREY)
    pics['stg_suffix_n'] = suffix_arrow(LIGHT)
    pics['stg_suffix_g'] = suffix_arrow(GREY)
    pics['ffph_arrow_left'] = side_arrow(LIGHT, True)
    pics['ffph_arrow_right'] = side_arrow(LIGHT, False)
    pics['ffph_card_on'] = time_card(True)
    pics['ffph_card_off'] = time_card(False)
    for lit in range(0, 6):
        pics['dm_level%d' % lit] = level_meter(lit, LIGHT, GREY)
        pics['dm_alert%d' % lit] = level_meter(lit, art.AMBER, mix(art.AMBER, (0, 0, 0), 0.45))
    pics['rbm_car'] = car_outline(92, 108)
    for state in (1, 2, 3):
        pics['rbm_seat%d' % state] = seat(state)
    pics['rbm_belt'] = belt_icon()
    pics['awd_car'] = car_outline(64, 100)
    pics['awd_wheel'] = wheel()
    pics['awd_track'] = torque_track()
    pics['awd_bar'] = torque_bar((150, 200, 235))
    pics['etm_rule'] = art.bar(208, 2, art.AMBER, rad=1)
    return pics
