"""Pictures of the message-centre warnings: the pop-up panels of the three
warning classes, the symbol of every pop-up icon and every display telltale,
the choice marks, the dimming steps and the rear belt-minder seats.

Every symbol is drawn on a 40 x 40 canvas from the shapes of cluster_art, in
the colour its meaning takes on road vehicles: red for danger, amber for a
fault or caution, green for a system that is on, white for information.
"""

import math

import cluster_art as art
from cluster_art import (AMBER, GREEN, RED, WHITE, Canvas, sd_box, sd_capsule, sd_circle, sd_cut, sd_polygon,
                         sd_ring, sd_stroke, sd_union, sd_arc)

S = art.TT  # 40


def canvas():
    return Canvas(S, S)


def draw(c, sd, colour):
    c.fill(sd, (0, 0, c.w, c.h), colour)


def knock_out(c, sd):
    """Clears the pixels of a shape (a gap around an overlaid mark)."""
    X0, Y0, X1, Y1 = 0, 0, c.w, c.h
    for y in range(Y0, Y1):
        for x in range(X0, X1):
            d = sd(x + 0.5, y + 0.5)
            if d < 0.5:
                k = min(1.0, 0.5 - d)
                c.a[y * c.w + x] *= (1.0 - k)


# ---------------------------------------------------------------------------
# Marks laid over a symbol

def excl_badge(c, colour, cx=31, cy=30):
    """A small "!" in a triangle at the lower right, with a dark gap around it."""
    knock_out(c, sd_polygon([(cx, cy - 8.5), (cx + 9.5, cy + 8.5), (cx - 9.5, cy + 8.5)]))
    draw(c, sd_polygon([(cx, cy - 6.5), (cx + 7.5, cy + 7), (cx - 7.5, cy + 7)]), colour)
    knock_out(c, art.exclamation(cx, cy - 3, 8))


def off_badge(c, colour, oy=30.5):
    knock_out(c, sd_box(20, oy + 4, 14, 6))
    draw(c, art.letters('OFF', 9.5, oy, 8, 1.6), colour)


def digit(ch, ox, oy, h, r):
    """A stroke digit of height h with its top-left corner at (ox, oy)."""
    w = h * 0.56
    x0, x1, y0, ym, y1 = ox, ox + w, oy, oy + h / 2.0, oy + h

    def arc(cx, cy, rx, ry, a0, a1, n=14):
        return [(cx + rx * math.sin(math.radians(a0 + (a1 - a0) * k / n)),
                 cy - ry * math.cos(math.radians(a0 + (a1 - a0) * k / n))) for k in range(n + 1)]
    cx = (x0 + x1) / 2.0
    strokes = {
        '0': [arc(cx, (y0 + y1) / 2.0, w / 2.0, h / 2.0, 0, 360, 28)],
        '1': [[(cx - w * 0.28, y0 + h * 0.2), (cx + w * 0.05, y0), (cx + w * 0.05, y1)]],
        '2': [arc(cx, y0 + h * 0.27, w / 2.0, h * 0.27, -80, 110) + [(x0, y1), (x1, y1)]],
        '3': [arc(cx, y0 + h * 0.25, w / 2.0, h * 0.25, -80, 180), arc(cx, y1 - h * 0.25, w / 2.0, h * 0.25, 0, 260)],
        '4': [[(x1 - w * 0.15, y1), (x1 - w * 0.15, y0), (x0, y0 + h * 0.68), (x1 + w * 0.05, y0 + h * 0.68)]],
        '5': [[(x1, y0), (x0 + w * 0.05, y0), (x0, ym - h * 0.05)] + arc(cx, y1 - h * 0.29, w / 2.0, h * 0.29, -60, 225)],
        '6': [arc(cx, y0 + h * 0.5, w / 2.0, h * 0.5, 40, -90, 10)[:6] + arc(cx, y1 - h * 0.29, w / 2.0, h * 0.29, -90, 270)],
        '7': [[(x0, y0), (x1, y0), (cx - w * 0.1, y1)]],
        '8': [arc(cx, y0 + h * 0.24, w * 0.44, h * 0.24, 0, 360), arc(cx, y1 - h * 0.26, w / 2.0, h * 0.26, 0, 360)],
        '9': [arc(cx, y0 + h * 0.29, w / 2.0, h * 0.29, 90, 450) + arc(cx, y0 + h * 0.5, w / 2.0, h * 0.5, 90, 200, 10)[1:]],
    }[ch]
    return sd_union(*[sd_stroke(p, r) for p in strokes])


def number_badge(c, text, colour, cx=31, cy=30, h=12):
    """A number in a dark round gap at the lower right."""
    knock_out(c, sd_circle(cx, cy, h * 0.75 + 1))
    w = h * 0.56
    total = len(text) * w + (len(text) - 1) * 2.5
    x = cx - total / 2.0
    for ch in text:
        draw(c, digit(ch, x, cy - h / 2.0, h, h * 0.085), colour)
        x += w + 2.5


# ---------------------------------------------------------------------------
# Symbols

def oil_can(colour):
    c = canvas()
    body = sd_polygon([(6, 20), (12, 16), (26, 16), (36, 12), (36, 14.5), (28, 26), (8, 26)])
    draw(c, body, colour)
    knock_out(c, sd_box(17, 21.5, 6, 2))
    draw(c, sd_box(17, 13, 3, 2.2, 0.6), colour)
    draw(c, sd_box(17, 10.5, 5, 1.4, 0.6), colour)
    draw(c, sd_capsule(6, 20, 3, 17, 1.4), colour)
    draw(c, sd_union(sd_circle(37, 31, 2.2), sd_polygon([(35, 31), (37, 25.5), (39, 31)])), colour)
    return c


def washer(colour):
    """A windscreen seen from inside with the washer's spray fanning up."""
    c = canvas()
    draw(c, sd_cut(sd_arc(20, 44, 26, 29, -52, 52), sd_box(20, 44, 40, 6)), colour)
    draw(c, sd_capsule(7, 36, 33, 36, 1.5), colour)
    draw(c, sd_capsule(20, 36, 20, 31, 1.6), colour)
    for a in (-35, -12, 12, 35):
        for r in (9, 14, 19):
            x, y = art.angle_point(20, 31, r, a)
            draw(c, sd_circle(x, y, 1.4), colour)
    return c


def wrench(colour):
    c = canvas()
    jaw = sd_cut(sd_circle(28, 12, 8), sd_union(sd_box(32, 8, 4.5, 3.2), sd_circle(28, 12, 3.8)))
    handle = sd_capsule(8, 32, 26, 14, 3.6)
    draw(c, sd_cut(sd_union(jaw, handle), sd_circle(8.5, 31.5, 1.5)), colour)
    return c


def car_side(colour, opening):
    """A car seen from the side, facing left, with the liftgate, trunk lid or
    rear glass opened."""
    c = canvas()
    body = sd_polygon([(3, 27), (3, 22), (8, 20), (13, 14), (27, 14), (33, 20), (37, 21), (37, 27)])
    if opening == 'liftgate':
        body = sd_polygon([(3, 27), (3, 22), (8, 20), (13, 14), (29, 14), (33, 20), (33, 27)])
    draw(c, sd_cut(body, sd_union(sd_polygon([(10.5, 20), (14.5, 16), (19, 16), (19, 20)]),
                                  sd_polygon([(21, 20), (21, 16), (26, 16), (29, 20)]))), colour)
    for x in (10, 30):
        knock_out(c, sd_circle(x, 27.5, 5))
        draw(c, sd_circle(x, 27.5, 3.6), colour)
    if opening == 'liftgate':
        draw(c, sd_stroke([(29, 13), (37, 8), (38, 19)], 1.6), colour)
    elif opening == 'trunk':
        draw(c, sd_stroke([(31, 19), (34, 10), (37, 11)], 1.6), colour)
        draw(c, sd_stroke([(9, 19), (6, 11), (3, 12)], 1.6), colour)
    else:
        draw(c, sd_stroke([(28, 14), (37, 10)], 1.6), colour)
        draw(c, sd_capsule(32, 12.2, 35, 17.5, 1.0), colour)
    return c


def car_top(colour, door=True):
    """A car seen from above with its driver's door open."""
    c = canvas()
    draw(c, sd_cut(sd_box(20, 20, 8.5, 16, 4), sd_box(20, 19, 5.5, 6, 1.5)), colour)
    if door:
        draw(c, sd_capsule(11.5, 16, 4, 24, 1.6), colour)
    return c


def p_circle(colour, brackets=True, badge=None):
    c = canvas()
    if brackets:
        art.brackets(c, colour)
    art.circle_sym(c, colour)
    draw(c, art.glyph_p(16.5, 13.5, 13), colour)
    if badge == '!':
        excl_badge(c, colour)
    return c


def child_lock(colour):
    c = canvas()
    draw(c, sd_circle(12, 9, 3.6), colour)
    draw(c, sd_union(sd_capsule(12, 15, 12, 26, 2.6), sd_capsule(12, 26, 8, 34, 1.8),
                     sd_capsule(12, 26, 16, 34, 1.8), sd_capsule(12, 17, 6, 22, 1.6)), colour)
    draw(c, sd_box(28, 27, 8, 7, 1.5), colour)
    draw(c, sd_cut(sd_ring(28, 19, 4.2, 6.6), sd_box(28, 24, 8, 4)), colour)
    draw(c, sd_box(23, 19, 1.2, 5), colour)
    draw(c, sd_box(33, 19, 1.2, 5), colour)
    knock_out(c, sd_circle(28, 26, 1.8))
    return c


def hill(colour):
    c = canvas()
    draw(c, sd_polygon([(2, 36), (38, 36), (38, 22)]), colour)
    knock_out(c, sd_polygon([(6, 34), (34, 34), (34, 24.5)]))
    body = sd_polygon([(8, 27.5), (9, 23), (14, 20.5), (17, 16), (26, 13), (30, 16.5), (32, 18)])
    draw(c, sd_stroke([(8, 27.5), (9, 23), (14, 20.5), (17, 16), (26, 13), (30, 16.5), (32, 18.5), (8, 27.5)], 1.5), colour)
    draw(c, sd_circle(12.5, 27, 2.6), colour)
    draw(c, sd_circle(27.5, 21.5, 2.6), colour)
    return c


def speedo(colour, badge=None, arrow=True):
    c = canvas()
    draw(c, sd_arc(20, 22, 13, 15.6, -125, 125), colour)
    for a in (-90, -45, 0, 45, 90):
        x0, y0 = art.angle_point(20, 22, 11, a)
        x1, y1 = art.angle_point(20, 22, 8.5, a)
        draw(c, sd_capsule(x0, y0, x1, y1, 1.0), colour)
    x, y = art.angle_point(20, 22, 10, 35)
    draw(c, sd_union(sd_capsule(20, 22, x, y, 1.5), sd_circle(20, 22, 2.6)), colour)
    if arrow:
        draw(c, sd_polygon([(14, 34), (20, 28.5), (26, 34)]), colour)
    if badge == '!':
        excl_badge(c, colour)
    return c


def car_rear(colour, cx=20, cy=20):
    """A car seen from behind (the cross-traffic and collision symbols)."""
    return sd_union(sd_box(cx, cy + 3, 10, 4, 2), sd_polygon([(cx - 7, cy), (cx - 4.5, cy - 6), (cx + 4.5, cy - 6), (cx + 7, cy)]),
                    sd_box(cx - 6.5, cy + 8, 2, 2.4), sd_box(cx + 6.5, cy + 8, 2, 2.4))


def cross_traffic(colour, badge=None):
    c = canvas()
    draw(c, sd_cut(car_rear(colour, 20, 20), sd_polygon([(14.5, 19.5), (16, 16), (24, 16), (25.5, 19.5)])), colour)
    for sgn in (-1, 1):
        x0 = 20 + sgn * 13
        draw(c, sd_capsule(x0, 12, x0 + sgn * 5, 12, 1.3), colour)
        draw(c, sd_polygon([(x0 + sgn * 5, 8.5), (x0 + sgn * 9, 12), (x0 + sgn * 5, 15.5)]), colour)
    if badge == '!':
        excl_badge(c, colour)
    return c


def park_aid(colour, front, badge=None):
    """A car seen from above with the sensor waves at its rear (or front)."""
    c = canvas()
    cy = 24 if front else 16
    draw(c, sd_cut(sd_box(20, cy, 7, 12, 3.5), sd_box(20, cy, 4.5, 4.5, 1.2)), colour)
    for k, r in enumerate((5, 9)):
        if front:
            draw(c, sd_arc(20, 9, r - 1.1, r + 1.1, -50, 50), colour)
        else:
            draw(c, sd_arc(20, 31, r - 1.1, r + 1.1, 130, 230), colour)
    if badge == '!':
        excl_badge(c, colour)
    return c


def brightness(colour):
    """A sun whose lower half is dark: the display brightness."""
    c = canvas()
    draw(c, sd_ring(20, 20, 7.4, 9.6), colour)
    draw(c, sd_cut(sd_circle(20, 20, 8), sd_box(20, 28, 10, 8)), colour)
    for k in range(8):
        a = k * 45
        x0, y0 = art.angle_point(20, 20, 12.5, a)
        x1, y1 = art.angle_point(20, 20, 17, a)
        draw(c, sd_capsule(x0, y0, x1, y1, 1.4), colour)
    return c


def lanes(colour, badge=None):
    c = canvas()
    draw(c, sd_polygon([(3, 37), (6, 37), (13, 5), (11.5, 5)]), colour)
    draw(c, sd_polygon([(37, 37), (34, 37), (27, 5), (28.5, 5)]), colour)
    draw(c, sd_cut(car_rear(colour, 20, 21), sd_polygon([(14.5, 20.5), (16, 17), (24, 17), (25.5, 20.5)])), colour)
    if badge == 'OFF':
        off_badge(c, colour)
    return c


def cup(colour):
    """A steaming cup: time for a rest."""
    c = canvas()
    draw(c, sd_cut(sd_box(17, 26, 10, 8, 3), sd_box(17, 22, 7.6, 8, 1.5)), colour)
    draw(c, sd_box(17, 19.5, 10, 1.3), colour)
    draw(c, sd_ring(29, 24, 2.8, 4.6), colour)
    knock_out(c, sd_box(25, 24, 2, 6))
    draw(c, sd_box(17, 35.5, 13, 1.4), colour)
    for x in (12, 17, 22):
        pts = [(x + 1.6 * math.sin((y - 5) / 4.0 * math.pi), y) for y in range(5, 16)]
        draw(c, sd_stroke(pts, 1.1), colour)
    return c


def collision(colour, badge=None):
    c = canvas()
    draw(c, sd_cut(car_rear(colour, 16, 24), sd_polygon([(10.5, 23.5), (12, 20), (20, 20), (21.5, 23.5)])), colour)
    star = []
    for k in range(16):
        r = 9 if k % 2 == 0 else 4.2
        star.append(art.angle_point(30, 11, r, k * 22.5))
    draw(c, sd_polygon(star), colour)
    if badge == '!':
        excl_badge(c, colour)
    return c


def heater(colour, off=False, badge=None):
    """Fuel-operated heater: three heat waves over a flame."""
    c = canvas()
    draw(c, sd_union(sd_circle(20, 30, 5.5), sd_polygon([(14.8, 28.5), (20, 17), (25.2, 28.5)])), colour)
    knock_out(c, sd_union(sd_circle(20, 31.5, 2.4), sd_polygon([(17.8, 31), (20, 25), (22.2, 31)])))
    for x in (9, 31):
        pts = [(x + 2.0 * math.sin((y - 6) / 5.0 * math.pi), y) for y in range(6, 31)]
        draw(c, sd_stroke(pts, 1.3), colour)
    draw(c, sd_box(20, 36.5, 13, 1.4), colour)
    if off:
        knock_out(c, sd_capsule(6, 6, 34, 34, 3.2))
        draw(c, sd_capsule(6, 6, 34, 34, 1.5), colour)
    if badge == '!':
        excl_badge(c, colour)
    return c


def acc(colour):
    """Adaptive cruise: the car ahead over the distance bars."""
    c = canvas()
    draw(c, sd_cut(car_rear(colour, 20, 10), sd_polygon([(14.5, 9.5), (16, 6), (24, 6), (25.5, 9.5)])), colour)
    for k, y in enumerate((24, 29.5, 35)):
        hw = 7 + k * 4
        draw(c, sd_polygon([(20 - hw, y + 2), (20 - hw + 2, y - 2), (20 + hw - 2, y - 2), (20 + hw, y + 2)]), colour)
    return c


def water_in_fuel(colour):
    c = art.fuel_pump(colour)
    knock_out(c, sd_circle(30, 29, 8))
    draw(c, sd_union(sd_circle(30, 31, 4.6), sd_polygon([(25.8, 29.5), (30, 21.5), (34.2, 29.5)])), colour)
    return c


def seat(colour, badge=None):
    """A seat seen from the side with its number."""
    c = canvas()
    draw(c, sd_stroke([(13, 5), (16, 25), (29, 25)], 3.2), colour)
    draw(c, sd_capsule(16, 31, 29, 31, 2.2), colour)
    draw(c, sd_capsule(22, 31, 22, 36, 1.8), colour)
    if badge:
        number_badge(c, badge, WHITE, cx=31, cy=13, h=13)
    return c


def snowflake(colour):
    c = canvas()
    for k in range(3):
        a = k * 60
        x0, y0 = art.angle_point(20, 20, 16, a)
        x1, y1 = art.angle_point(20, 20, 16, a + 180)
        draw(c, sd_capsule(x0, y0, x1, y1, 1.5), colour)
        for sgn in (0, 180):
            for rr in (9,):
                bx, by = art.angle_point(20, 20, rr, a + sgn)
                for da in (-45, 45):
                    ex, ey = art.angle_point(bx, by, 5, a + sgn + da)
                    draw(c, sd_capsule(bx, by, ex, ey, 1.3), colour)
    return c


def upshift(colour):
    c = canvas()
    draw(c, sd_polygon([(20, 4), (32, 18), (24.5, 18), (24.5, 34), (15.5, 34), (15.5, 18), (8, 18)]), colour)
    return c


def system_off(colour):
    """A car over two skid arcs with "OFF": an assist switched off."""
    c = canvas()
    draw(c, sd_cut(car_rear(colour, 20, 11), sd_polygon([(14.5, 10.5), (16, 7), (24, 7), (25.5, 10.5)])), colour)
    for x0 in (12, 28):
        draw(c, sd_arc(x0 + (6 if x0 < 20 else -6), 26, 5, 7, -70 if x0 < 20 else 110, 70 if x0 < 20 else 250), colour)
    off_badge(c, colour, oy=30.5)
    return c


def auto_high_beam(colour):
    """The high-beam lamp with an "A" in its bowl: the automatic high beam."""
    c = canvas()
    art.lamp(c, colour)
    for y in (12, 17, 22, 27):
        draw(c, sd_capsule(4, y, 14, y, 1.5), colour)
    draw(c, art.letters('A', 23.6, 15.5, 9, 0), colour)
    return c


def belt_count(n):
    c = art.seat_belt()
    number_badge(c, str(n), WHITE, cx=31, cy=30, h=12)
    return c


def spin_out(colour):
    c = canvas()
    art.car_skid(c, colour, False)
    knock_out(c, sd_polygon([(31, 20), (41, 39), (21, 39)]))
    draw(c, sd_cut(sd_polygon([(31, 22.5), (39.5, 38), (22.5, 38)]), sd_polygon([(31, 27.5), (35.3, 35.5), (26.7, 35.5)])), RED)
    return c


def korvane_service(colour):
    c = canvas()
    art.car_skid(c, colour, False)
    return c


# ---------------------------------------------------------------------------
# The icon tables: the value sent to the icon decks and its picture

def warning_icons():
    """The pop-up icons by "lhs_wrn_icons_deck" value."""
    return {
        1: oil_can(RED), 2: art.battery(), 4: art.auto_start_stop(GREEN), 5: washer(AMBER), 6: wrench(AMBER),
        7: art.brake_hazard(), 9: art.thermometer(RED, waves=True), 10: art.fuel_pump(AMBER),
        11: car_side(RED, 'liftgate'), 12: car_side(RED, 'trunk'), 13: car_side(RED, 'glass'),
        14: p_circle(AMBER, brackets=False, badge='!'), 15: art.parking_brake(), 16: child_lock(WHITE),
        18: hill(AMBER), 20: speedo(WHITE), 23: cross_traffic(AMBER), 24: cross_traffic(AMBER, '!'),
        25: park_aid(WHITE, False), 27: park_aid(AMBER, False, '!'), 29: park_aid(WHITE, True),
        31: park_aid(AMBER, True, '!'), 58: p_circle(GREEN), 59: spin_out(AMBER), 60: brightness(WHITE),
        62: lanes(AMBER), 63: art.electric_park_brake(), 64: p_circle(RED, badge='!'), 65: car_top(RED),
        66: korvane_service(AMBER), 67: art.korvane(True), 69: oil_can(AMBER), 70: cup(AMBER), 71: cup(RED),
        72: collision(AMBER, '!'), 73: collision(RED), 74: heater(WHITE), 75: heater(AMBER, off=True),
        79: acc(AMBER), 80: water_in_fuel(AMBER), 81: seat(WHITE, '1'), 82: seat(WHITE, '2'),
        83: seat(WHITE, '3'), 84: seat(WHITE, '4'),
    }


def rtt_icons():
    """The display telltales by "rtt_n_deck" value (25 to 34: the belt count 0 to 9)."""
    icons = {
        1: car_top(RED), 2: oil_can(RED), 3: art.battery(), 4: water_in_fuel(AMBER), 10: snowflake(WHITE),
        11: snowflake(AMBER), 12: washer(AMBER), 13: upshift(GREEN), 14: wrench(AMBER), 16: lanes(AMBER, 'OFF'),
        17: system_off(AMBER), 18: heater(AMBER, badge='!'), 19: heater(GREEN), 20: car_side(RED, 'trunk'),
        21: car_side(RED, 'liftgate'), 22: art.thermometer(RED, waves=False), 23: auto_high_beam(GREEN),
        24: car_side(RED, 'glass'), 35: speedo(AMBER, '!', arrow=False),
    }
    for n in range(10):
        icons[25 + n] = belt_count(n)
    return icons


# ---------------------------------------------------------------------------
# The pop-up panels, marks, dimming steps and seats

MC_W, MC_H = art.MC_W, art.MC_H
CLASS_COLOUR = {1: AMBER, 2: RED, 3: (150, 162, 176)}


def wrn_panel(kind):
    """The panel of a warning class: the page panel with a band of the class's
    colour along its top edge and a faint wash of it under the band."""
    c = art.panel(MC_W, MC_H, 14, (28, 32, 38), (14, 16, 20), (52, 58, 66))
    col = CLASS_COLOUR[kind]
    inner = sd_box(MC_W / 2.0, MC_H / 2.0, MC_W / 2.0 - 2.2, MC_H / 2.0 - 2.2, 12.8)
    wash = lambda x, y: col
    X0, Y0, X1, Y1 = 0, 0, MC_W, 40
    for y in range(Y0, Y1):
        for x in range(X0, X1):
            if inner(x + 0.5, y + 0.5) < 0:
                c.put(y * MC_W + x, col, 0.16 * (1.0 - y / 40.0) ** 2)
    band = sd_cut(sd_box(MC_W / 2.0, MC_H / 2.0, MC_W / 2.0 - 1, MC_H / 2.0 - 1, 14), sd_box(MC_W / 2.0, MC_H / 2.0 + 4, MC_W / 2.0 + 2, MC_H / 2.0 - 1))
    c.fill(band, (0, 0, MC_W, 8), col)
    return c


def radio(colour, checked):
    c = Canvas(20, 20)
    c.fill(sd_ring(10, 10, 6.2, 8.0), (0, 0, 20, 20), colour)
    if checked:
        c.fill(sd_circle(10, 10, 3.8), (0, 0, 20, 20), colour)
    return c


def choice_cursor(accent):
    c = Canvas(212, 30)
    c.fill(sd_box(106, 15, 105, 14, 6), (0, 0, 212, 30),
           lambda x, y: art.mix(art.mix(accent, (0, 0, 0), 0.35), art.mix(accent, (0, 0, 0), 0.55), y / 30.0))
    c.fill(sd_box(4, 15, 2, 10, 1), (0, 0, 8, 30), accent)
    return c


def dim_step(lit):
    c = Canvas(12, 20)
    colour = (236, 240, 244) if lit else (46, 52, 60)
    c.fill(sd_box(6, 10, 5, 9, 1.6), (0, 0, 12, 20), colour)
    return c


def moon(colour):
    c = Canvas(20, 20)
    c.fill(sd_cut(sd_circle(10, 10, 7.5), sd_circle(13.5, 7.5, 6.5)), (0, 0, 20, 20), colour)
    return c


def small_sun(colour):
    c = Canvas(20, 20)
    c.fill(sd_circle(10, 10, 4), (0, 0, 20, 20), colour)
    for k in range(8):
        x0, y0 = art.angle_point(10, 10, 6, k * 45)
        x1, y1 = art.angle_point(10, 10, 8.6, k * 45)
        c.fill(sd_capsule(x0, y0, x1, y1, 0.9), (0, 0, 20, 20), colour)
    return c


SEAT_COLOUR = {1: GREEN, 2: RED, 3: (110, 118, 128)}


def rbm_seat(state):
    """A rear seat seen from above: buckled (green, with the belt), unbuckled
    (red) or not known (grey)."""
    c = Canvas(28, 32)
    col = SEAT_COLOUR[state]
    c.fill(sd_box(14, 18, 11, 12, 3.5), (0, 0, 28, 32), col)
    c.fill(sd_box(14, 4.5, 9, 3.5, 1.8), (0, 0, 28, 32), col)
    c.fill(sd_box(14, 19, 7.5, 8.5, 2.2), (0, 0, 28, 32), art.mix(col, (0, 0, 0), 0.45))
    if state == 1:
        c.fill(sd_capsule(8, 11, 20, 27, 1.6), (0, 0, 28, 32), (236, 240, 244))
    return c


def bar_track():
    return art.bar(200, 6, (40, 46, 54))


def pictures():
    pics = {}
    for v, c in warning_icons().items():
        pics['warnings_wrn_icon_%d' % v] = c
    for v, c in rtt_icons().items():
        pics['warnings_rtt_icon_%d' % v] = c
    for k in (1, 2, 3):
        pics['warnings_wrn_panel_%d' % k] = wrn_panel(k)
        pics['warnings_rbm_seat_%d' % k] = rbm_seat(k)
    pics['warnings_wrn_bar'] = art.bar(200, 6, (214, 220, 226))
    pics['warnings_wrn_radio_0'] = radio((206, 212, 218), False)
    pics['warnings_wrn_radio_1'] = radio((206, 212, 218), True)
    for v, accent in art.ACCENT.items():
        pics['warnings_wrn_choice_cursor_v%d' % v] = choice_cursor(accent)
    pics['warnings_dim_step_on'] = dim_step(True)
    pics['warnings_dim_step_off'] = dim_step(False)
    pics['warnings_dim_moon'] = moon((206, 212, 218))
    pics['warnings_dim_sun'] = small_sun((206, 212, 218))
    return pics
