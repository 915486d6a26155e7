#!/usr/bin/env python3
"""Draws the program's pictures into icons/ as RGBA PNG files.

Usage: tools/make_icons.py [OUTPUT_FOLDER]   (default: icons/ beside tools/)

Only the standard library is used: every picture is drawn procedurally with anti-aliased
polygons, discs and lines (4 x 4 samples per pixel) and written with zlib and struct. Toolbar
pictures are 24 x 24, tree pictures 16 x 16, the window icon 48 x 48, the drawing marker
new.png 32 x 32, the point marker pont.png 16 x 16 and the cursor crosshair.png 43 x 43 with
its hot spot at the centre pixel (21, 21).
"""

import math
import os
import struct
import sys
import zlib

SAMPLES = 4  # per pixel and axis


# [SECTION] Canvas and shapes

class Canvas:
    """Straight (not premultiplied) RGBA in 0..1, pixel (x, y) covering [x, x+1) x [y, y+1)."""

    def __init__(self, size):
        self.w = self.h = size
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(size * size)]

    def blend(self, x, y, color, coverage):
        r, g, b, a = color
        a *= coverage
        if a <= 0:
            return
        p = self.px[y * self.w + x]
        out = a + p[3] * (1 - a)
        if out <= 0:
            return
        for k, c in enumerate((r, g, b)):
            p[k] = (c * a + p[k] * p[3] * (1 - a)) / out
        p[3] = out

    def fill(self, inside, color, box=None):
        """Paints `color` where inside(x, y) holds, weighted by the share of samples inside."""
        x0, y0, x1, y1 = box if box else (0, 0, self.w, self.h)
        x0, y0 = max(0, int(math.floor(x0)) - 1), max(0, int(math.floor(y0)) - 1)
        x1, y1 = min(self.w, int(math.ceil(x1)) + 1), min(self.h, int(math.ceil(y1)) + 1)
        step = 1.0 / SAMPLES
        for y in range(y0, y1):
            for x in range(x0, x1):
                hits = 0
                for j in range(SAMPLES):
                    for i in range(SAMPLES):
                        if inside(x + (i + 0.5) * step, y + (j + 0.5) * step):
                            hits += 1
                if hits:
                    self.blend(x, y, color, hits / (SAMPLES * SAMPLES))

    def png(self):
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)  # filter: none
            for x in range(self.w):
                p = self.px[y * self.w + x]
                raw.extend(max(0, min(255, int(round(c * 255)))) for c in p)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)  # 8-bit RGBA
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
                + chunk(b"IEND", b""))


def rgba(hexcolor, alpha=1.0):
    v = int(hexcolor.lstrip("#"), 16)
    return ((v >> 16 & 255) / 255, (v >> 8 & 255) / 255, (v & 255) / 255, alpha)


def polygon(c, points, color):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]

    def inside(x, y):
        hit = False
        n = len(points)
        for k in range(n):
            (ax, ay), (bx, by) = points[k], points[(k + 1) % n]
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                hit = not hit
        return hit

    c.fill(inside, color, (min(xs), min(ys), max(xs), max(ys)))


def rect(c, x0, y0, x1, y1, color):
    polygon(c, [(x0, y0), (x1, y0), (x1, y1), (x0, y1)], color)


def disc(c, cx, cy, r, color, inner=0.0):
    c.fill(lambda x, y: inner * inner <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r, color,
           (cx - r, cy - r, cx + r, cy + r))


def line(c, a, b, width, color):
    """A segment with round ends."""
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy or 1e-9
    h = width / 2

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
        return (x - ax - t * dx) ** 2 + (y - ay - t * dy) ** 2 <= h * h

    c.fill(inside, color, (min(ax, bx) - h, min(ay, by) - h, max(ax, bx) + h, max(ay, by) + h))


def polyline(c, points, width, color, closed=False):
    for k in range(len(points) - (0 if closed else 1)):
        line(c, points[k], points[(k + 1) % len(points)], width, color)


def dashed(c, a, b, width, color, dash=2.5, gap=2.0):
    length = math.dist(a, b)
    t = 0.0
    while t < length:
        e = min(length, t + dash)
        p = (a[0] + (b[0] - a[0]) * t / length, a[1] + (b[1] - a[1]) * t / length)
        q = (a[0] + (b[0] - a[0]) * e / length, a[1] + (b[1] - a[1]) * e / length)
        line(c, p, q, width, color)
        t = e + gap


def arc(c, cx, cy, r, width, start, end, color):
    """A ring piece from angle `start` to `end` in degrees (0 = right, counter-clockwise on screen)."""
    h = width / 2
    lo, hi = math.radians(start), math.radians(end)

    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if abs(d - r) > h:
            return False
        a = math.atan2(cy - y, x - cx) % (2 * math.pi)
        return lo <= a <= hi or lo <= a + 2 * math.pi <= hi

    c.fill(inside, color, (cx - r - h, cy - r - h, cx + r + h, cy + r + h))


# [SECTION] Shared motifs

OUTLINE = rgba("#2a2a2a")
WHITE = rgba("#ffffff")
LIGHT, MID, DARK = rgba("#e4e4e4"), rgba("#b4b4b4"), rgba("#848484")
BLUE, LIGHTBLUE = rgba("#3d7ad6"), rgba("#a8c8f0")
ORANGE, GREEN, RED = rgba("#f09a28"), rgba("#5aa55a"), rgba("#cf4f4f")
FOLDER, FOLDERDARK = rgba("#ecc45a"), rgba("#b88a22")


def hexagon(cx, cy, r):
    """The corners of an isometric cube: top, upper right, lower right, bottom, lower left,
    upper left, and the near corner in the middle."""
    s = r * math.sqrt(3) / 2
    return [(cx, cy - r), (cx + s, cy - r / 2), (cx + s, cy + r / 2), (cx, cy + r), (cx - s, cy + r / 2),
            (cx - s, cy - r / 2)], (cx, cy)


def cube(c, cx, cy, r, faces=(LIGHT, MID, DARK), wire=None, width=1.0, points=False):
    (t, ur, lr, b, ll, ul), m = hexagon(cx, cy, r)
    if faces:
        polygon(c, [t, ur, m, ul], faces[0])
        polygon(c, [ul, m, b, ll], faces[1])
        polygon(c, [m, ur, lr, b], faces[2])
    if wire:
        polyline(c, [t, ur, lr, b, ll, ul], width, wire, closed=True)
        for p in (ur, b, ul):
            line(c, m, p, width, wire)
    if points:
        for p in (t, ur, lr, b, ll, ul, m):
            disc(c, p[0], p[1], 1.4, ORANGE)


def picture(c, x0, y0, x1, y1):
    """A framed landscape: sky, sun, two hills."""
    rect(c, x0, y0, x1, y1, OUTLINE)
    rect(c, x0 + 1, y0 + 1, x1 - 1, y1 - 1, LIGHTBLUE)
    w, h = x1 - x0, y1 - y0
    disc(c, x0 + w * 0.72, y0 + h * 0.3, h * 0.13, rgba("#f6d040"))
    polygon(c, [(x0 + 1, y1 - 1), (x0 + w * 0.35, y0 + h * 0.35), (x0 + w * 0.7, y1 - 1)], GREEN)
    polygon(c, [(x0 + w * 0.45, y1 - 1), (x0 + w * 0.7, y0 + h * 0.55), (x1 - 1, y1 - 1)], rgba("#3e8a3e"))


# [SECTION] Toolbar pictures (24 x 24)

def icon_cube(c):
    # The inside of the background cube: grey back wall, green floor and ceiling, red sides.
    o, i = (2.5, 21.5), (8.5, 15.5)
    polygon(c, [(o[0], o[0]), (o[1], o[0]), (i[1], i[0]), (i[0], i[0])], rgba("#8fc48f"))
    polygon(c, [(o[0], o[1]), (o[1], o[1]), (i[1], i[1]), (i[0], i[1])], GREEN)
    polygon(c, [(o[0], o[0]), (i[0], i[0]), (i[0], i[1]), (o[0], o[1])], rgba("#e08080"))
    polygon(c, [(o[1], o[0]), (i[1], i[0]), (i[1], i[1]), (o[1], o[1])], RED)
    rect(c, i[0], i[0], i[1], i[1], MID)
    polyline(c, [(o[0], o[0]), (o[1], o[0]), (o[1], o[1]), (o[0], o[1])], 1.0, OUTLINE, closed=True)
    polyline(c, [(i[0], i[0]), (i[1], i[0]), (i[1], i[1]), (i[0], i[1])], 1.0, OUTLINE, closed=True)
    for a, b in (((o[0], o[0]), (i[0], i[0])), ((o[1], o[0]), (i[1], i[0])), ((o[1], o[1]), (i[1], i[1])),
                 ((o[0], o[1]), (i[0], i[1]))):
        line(c, a, b, 1.0, OUTLINE)


def icon_plane(c):
    # A floor in perspective with its grid.
    near, far, yn, yf = (1.5, 22.5), (6.5, 17.5), 20.5, 8.5
    polygon(c, [(far[0], yf), (far[1], yf), (near[1], yn), (near[0], yn)], rgba("#9ccf9c"))
    for k in range(5):
        t = k / 4
        line(c, (far[0] + (far[1] - far[0]) * t, yf), (near[0] + (near[1] - near[0]) * t, yn), 0.8, OUTLINE)
    for k in range(4):
        t = (k / 3) ** 1.4
        y = yf + (yn - yf) * t
        x0 = far[0] + (near[0] - far[0]) * t
        x1 = far[1] + (near[1] - far[1]) * t
        line(c, (x0, y), (x1, y), 0.8, OUTLINE)


def icon_empty(c):
    # Nothing behind the scene: a dashed frame.
    corners = [(3.5, 3.5), (20.5, 3.5), (20.5, 20.5), (3.5, 20.5)]
    for k in range(4):
        dashed(c, corners[k], corners[(k + 1) % 4], 1.2, DARK)


def icon_gradient(c):
    # The snap grid: lines with the pointer snapped onto a crossing.
    for k in range(4):
        v = 3.5 + k * 17 / 3
        line(c, (v, 2.5), (v, 21.5), 1.0, DARK)
        line(c, (2.5, v), (21.5, v), 1.0, DARK)
    disc(c, 3.5 + 2 * 17 / 3, 3.5 + 17 / 3, 2.6, BLUE)
    disc(c, 3.5 + 2 * 17 / 3, 3.5 + 17 / 3, 1.2, WHITE)


def icon_image(c):
    picture(c, 2, 4, 22, 20)


def icon_image2(c):
    # A camera.
    rect(c, 7, 4.5, 12, 7, OUTLINE)
    polygon(c, [(2.5, 7), (21.5, 7), (21.5, 19.5), (2.5, 19.5)], OUTLINE)
    rect(c, 3.5, 8, 20.5, 18.5, rgba("#5c5c5c"))
    disc(c, 12, 13, 5.2, OUTLINE)
    disc(c, 12, 13, 4.2, BLUE)
    disc(c, 12, 13, 2.2, rgba("#1c3c70"))
    disc(c, 10.8, 11.8, 0.9, WHITE)
    rect(c, 17, 9, 19.5, 10.5, ORANGE)


def icon_smallcube(c):
    # The orientation cube in its colours, in a corner of a view.
    polyline(c, [(2.5, 2.5), (21.5, 2.5), (21.5, 21.5), (2.5, 21.5)], 1.0, MID, closed=True)
    cube(c, 9, 15, 5.5, faces=(MID, GREEN, RED), wire=OUTLINE, width=0.8)


def icon_centerlines(c):
    for a, b in (((12, 2), (12, 22)), ((2, 12), (22, 12))):
        dashed(c, a, b, 1.4, BLUE, dash=3.0, gap=1.6)
    disc(c, 12, 12, 3.2, OUTLINE, inner=2.2)


def icon_shapeandwire(c):
    cube(c, 12, 12, 10, wire=OUTLINE, width=1.1, points=True)


def icon_shape(c):
    cube(c, 12, 12, 10)


def icon_wire(c):
    cube(c, 12, 12, 10, faces=None, wire=OUTLINE, width=1.1, points=True)


def icon_selected(c):
    # A faint shape behind a selected one.
    cube(c, 8, 8, 6.5, faces=(LIGHT[:3] + (0.35,), MID[:3] + (0.35,), DARK[:3] + (0.35,)))
    cube(c, 14.5, 14.5, 8, faces=(rgba("#ffd79a"), ORANGE, rgba("#c07010")), wire=OUTLINE, width=0.9)


def icon_perspective(c):
    front = [(2.5, 8.5), (15.5, 8.5), (15.5, 21.5), (2.5, 21.5)]
    back = [(10.5, 3.5), (20.5, 3.5), (20.5, 13.5), (10.5, 13.5)]
    polygon(c, front, LIGHTBLUE[:3] + (0.6,))
    polyline(c, back, 1.0, DARK, closed=True)
    for a, b in zip(front, back):
        line(c, a, b, 1.0, DARK)
    polyline(c, front, 1.2, OUTLINE, closed=True)


def icon_zoomfit(c):
    for sx, sy in ((1, 1), (-1, 1), (1, -1), (-1, -1)):
        x, y = 12 - sx * 9.5, 12 - sy * 9.5
        line(c, (x, y), (x + sx * 5, y), 1.6, OUTLINE)
        line(c, (x, y), (x, y + sy * 5), 1.6, OUTLINE)
    cube(c, 12, 12, 5.5, wire=OUTLINE, width=0.8)


def icon_startposition(c):
    # Back to the start: a turning arrow around the view centre.
    arc(c, 12, 12, 8, 2.2, 110, 400, BLUE)
    tip = (12 + 8 * math.cos(math.radians(110)), 12 - 8 * math.sin(math.radians(110)))
    polygon(c, [(tip[0] - 4.2, tip[1] - 0.6), (tip[0] + 1.8, tip[1] - 4.6), (tip[0] + 1.4, tip[1] + 3.6)], BLUE)
    disc(c, 12, 12, 2.4, OUTLINE)


# [SECTION] Tree pictures (16 x 16) and the window icon

def icon_folder(c):
    polygon(c, [(1.5, 3.5), (6, 3.5), (7.5, 5), (14.5, 5), (14.5, 13.5), (1.5, 13.5)], FOLDERDARK)
    rect(c, 2.3, 6, 13.7, 12.7, FOLDER)


def icon_folder_open(c):
    polygon(c, [(1.5, 3.5), (6, 3.5), (7.5, 5), (13.5, 5), (13.5, 13.5), (1.5, 13.5)], FOLDERDARK)
    rect(c, 2.5, 6, 12.5, 8, WHITE)
    polygon(c, [(3.8, 8), (15.5, 8), (13.2, 13.5), (1.5, 13.5)], FOLDER)
    polyline(c, [(3.8, 8), (15.5, 8), (13.2, 13.5), (1.5, 13.5)], 0.7, FOLDERDARK, closed=True)


def icon_side16(c):
    pts = [(8 + 6.3 * math.sin(2 * math.pi * k / 5), 8.6 - 6.3 * math.cos(2 * math.pi * k / 5)) for k in range(5)]
    polygon(c, pts, LIGHTBLUE)
    polyline(c, pts, 1.0, BLUE, closed=True)


def icon_shape16(c):
    cube(c, 8, 8, 7, faces=(LIGHTBLUE, BLUE, rgba("#24539a")), wire=OUTLINE, width=0.7)


def icon_window(c):
    cube(c, 24, 24, 21, faces=(rgba("#ffd79a"), ORANGE, rgba("#b86a10")), wire=OUTLINE, width=2.0)
    (t, ur, lr, b, ll, ul), m = hexagon(24, 24, 21)
    for p in (t, ur, lr, b, ll, ul, m):
        disc(c, p[0], p[1], 2.6, BLUE)


# [SECTION] View markers and the cursor

def icon_new(c):
    # The marker of an armed drawing: a white badge with a polygon being clicked around its
    # middle and a plus; the middle itself stays white.
    badge = [(3, 2), (29, 2), (30, 3), (30, 29), (29, 30), (3, 30), (2, 29), (2, 3)]
    polygon(c, badge, OUTLINE)
    polygon(c, [(x + (1.3 if x < 16 else -1.3), y + (1.3 if y < 16 else -1.3)) for x, y in badge], WHITE)
    pts = [(7, 24), (8, 9), (18, 6), (24, 14)]
    polyline(c, pts, 1.4, OUTLINE)
    for p in pts:
        disc(c, p[0], p[1], 2.2, OUTLINE)
        disc(c, p[0], p[1], 1.4, ORANGE)
    rect(c, 18, 23, 28, 25, GREEN)
    rect(c, 22, 19, 24, 29, GREEN)


def icon_pont(c):
    # A round point marker, nearly white, so that the colour it is drawn with shows.
    disc(c, 8, 8, 6.5, rgba("#9a9a9a"))
    disc(c, 8, 8, 5.5, rgba("#f4f4f4"))
    disc(c, 6.8, 6.8, 2.2, WHITE)


def icon_crosshair(c):
    # White hairs with a dark outline; the centre pixel (21, 21) is the hot spot.
    mid = 21.5
    for a, b in (((mid, 3), (mid, 17)), ((mid, 26), (mid, 40)), ((3, mid), (17, mid)), ((26, mid), (40, mid))):
        line(c, a, b, 3.0, OUTLINE)
    for a, b in (((mid, 3), (mid, 17)), ((mid, 26), (mid, 40)), ((3, mid), (17, mid)), ((26, mid), (40, mid))):
        line(c, a, b, 1.0, WHITE)
    disc(c, mid, mid, 1.6, OUTLINE)
    disc(c, mid, mid, 0.8, WHITE)


# [SECTION] The list and the writer

PICTURES = [
    ("icon.png", 48, icon_window),
    ("image2.png", 24, icon_image2),
    ("cube.png", 24, icon_cube),
    ("plane.png", 24, icon_plane),
    ("empty.png", 24, icon_empty),
    ("gradient.png", 24, icon_gradient),
    ("image.png", 24, icon_image),
    ("smallcube.png", 24, icon_smallcube),
    ("centerlines.png", 24, icon_centerlines),
    ("shapeandwire.png", 24, icon_shapeandwire),
    ("shape.png", 24, icon_shape),
    ("wire.png", 24, icon_wire),
    ("selected.png", 24, icon_selected),
    ("perspective.png", 24, icon_perspective),
    ("zoomfit.png", 24, icon_zoomfit),
    ("startposition.png", 24, icon_startposition),
    ("folder.png", 16, icon_folder),
    ("folder-open.png", 16, icon_folder_open),
    ("side16.png", 16, icon_side16),
    ("shape16.png", 16, icon_shape16),
    ("new.png", 32, icon_new),
    ("pont.png", 16, icon_pont),
    ("crosshair.png", 43, icon_crosshair),
]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "icons")
    os.makedirs(out, exist_ok=True)
    for name, size, draw in PICTURES:
        c = Canvas(size)
        draw(c)
        with open(os.path.join(out, name), "wb") as f:
            f.write(c.png())
        print(f"{name}: {size}x{size} RGBA")


if __name__ == "__main__":
    main()
