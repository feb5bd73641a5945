"""Pictures of the message centre's trip page and of its general pop-up with
the list: the trip icons, the pop-up panel, its list cursor, the check mark,
the info icon and the segmented and continuous progress bars."""

import math

import cluster_art as art

ICON = (150, 158, 168)
POPUP_W, POPUP_H = 236, 196
POPUP_CURSOR_W, POPUP_CURSOR_H = 212, 24
SEGMENT_W, SEGMENT_H, SEGMENT_GAP = 40, 6, 4
CONTINUOUS_W, CONTINUOUS_H = 236, 4


def road(colour, size=24):
    """Distance: a road running into the distance, with its centre dashes."""
    c = art.Canvas(size, size)
    s = size / 24.0
    box = (0, 0, size, size)
    c.fill(art.sd_stroke([(3 * s, 22 * s), (9 * s, 3 * s)], 1.3 * s), box, colour)
    c.fill(art.sd_stroke([(21 * s, 22 * s), (15 * s, 3 * s)], 1.3 * s), box, colour)
    for y0, y1 in ((18.5, 21.5), (11, 13.5), (5, 6.5)):
        c.fill(art.sd_capsule(12 * s, y0 * s, 12 * s, y1 * s, 0.9 * s), box, colour)
    return c


def clock(colour, size=24):
    """Trip time: a clock face with its hands at ten past ten."""
    c = art.Canvas(size, size)
    m = size / 2.0
    box = (0, 0, size, size)
    c.fill(art.sd_ring(m, m, m - 3.2, m - 1.4), box, colour)
    c.fill(art.sd_stroke([(m, m - 6.0), (m, m), (m + 4.5, m + 2.0)], 1.1), box, colour)
    c.fill(art.sd_circle(m, m, 1.4), box, colour)
    return c


def popup_panel():
    return art.panel(POPUP_W, POPUP_H, 14, (34, 40, 49), (18, 21, 26), (78, 88, 100))


def popup_cursor(accent):
    w, h = POPUP_CURSOR_W, POPUP_CURSOR_H
    c = art.Canvas(w, h)
    c.fill(art.sd_box(w / 2.0, h / 2.0, w / 2.0 - 1, h / 2.0 - 1, 5), (0, 0, w, h),
           lambda x, y: art.mix(art.mix(accent, (0, 0, 0), 0.35), art.mix(accent, (0, 0, 0), 0.55), y / float(h)))
    c.fill(art.sd_box(3.5, h / 2.0, 1.6, h / 2.0 - 5, 1), (0, 0, 8, h), accent)
    return c


def check_mark():
    c = art.Canvas(20, 20)
    c.fill(art.sd_stroke([(3.5, 10.5), (8.0, 15.0), (16.5, 5.0)], 1.7), (0, 0, 20, 20), art.TEXT)
    return c


def info_icon():
    """The pop-up's icon: an "i" in a ring."""
    c = art.Canvas(36, 36)
    box = (0, 0, 36, 36)
    c.fill(art.sd_ring(18, 18, 14.5, 16.5), box, art.TEXT)
    c.fill(art.sd_circle(18, 10.5, 2.1), box, art.TEXT)
    c.fill(art.sd_capsule(18, 15.5, 18, 26.5, 1.9), box, art.TEXT)
    return c


def segment_track():
    w = 5 * SEGMENT_W + 4 * SEGMENT_GAP
    c = art.Canvas(w, SEGMENT_H)
    for k in range(5):
        x = k * (SEGMENT_W + SEGMENT_GAP)
        c.fill(art.sd_box(x + SEGMENT_W / 2.0, SEGMENT_H / 2.0, SEGMENT_W / 2.0 - 0.5, SEGMENT_H / 2.0 - 0.5, 2),
               (x, 0, x + SEGMENT_W, SEGMENT_H), (44, 50, 58))
    return c


def pictures():
    pics = {
        'lhs_trip_icon_dist': road(ICON), 'lhs_trip_icon_fuel': art.fuel_pump(ICON, 24),
        'lhs_trip_icon_clock': clock(ICON),
        'lhs_popup_panel': popup_panel(), 'lhs_popup_check': check_mark(), 'lhs_popup_info': info_icon(),
        'lhs_popup_seg_track': segment_track(),
        'lhs_popup_cont_track': art.bar(CONTINUOUS_W, CONTINUOUS_H, (44, 50, 58)),
    }
    for v, accent in art.ACCENT.items():
        pics['lhs_popup_cursor_v%d' % v] = popup_cursor(accent)
        pics['lhs_popup_seg_v%d' % v] = art.bar(SEGMENT_W, SEGMENT_H, accent, rad=2)
        pics['lhs_popup_cont_v%d' % v] = art.bar(CONTINUOUS_W, CONTINUOUS_H, accent)
    return pics
