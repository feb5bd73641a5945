"""The cluster unit's own pictures beyond the base set: the tachometer's
second red zone, for the engines that may turn higher."""
import cluster_art as art


def redline_high():
    """The red zone from 5000 to 6000 rpm, where the first one starts at 4500."""
    c = art.Canvas(art.DIAL, art.DIAL)
    cx = cy = art.DIAL / 2.0
    a0 = -art.SWEEP + 2 * art.SWEEP * 20 / 24.0
    band = art.sd_arc(cx, cy, art.TICK_OUT - 5, art.TICK_OUT + 1, a0, art.SWEEP)
    box = (0, 0, art.DIAL, art.DIAL)
    c.glow(band, box, art.RED, 3.0, 0.35)
    c.fill(band, box, art.RED)
    return c


def pictures():
    return {'tach_redline_high': redline_high()}
