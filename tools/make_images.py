#!/usr/bin/env python3
"""Writes Joylark's images from their sources.

The button and list images are text pixel maps in tools/images/*.txt, one
character a pixel, each written as images/<name>.iff: an IFF ILBM picture
with as few bit planes as its colours need, ByteRun1 compression, and a
mask plane or a transparent colour for the transparent pixels. The logo
images/xmame.png is drawn here (a wordmark with a joystick and a lark).

Pixel map format:
    # comment
    colour C RRGGBB [words]     a palette entry for character C
    colour C transparent        the character of transparent pixels
    masking plane|colour        mask plane (default) or transparent colour
    pixels                      the rows follow, one text line each

Usage: make_images.py [--preview DIR]
    --preview DIR  also writes every image enlarged on a checkerboard as
                   DIR/<name>.png, to look at.

Python 3 standard library only.
"""

import math
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
SOURCES = os.path.join(HERE, "images")
OUTPUT = os.path.join(ROOT, "images")


# ---------------------------------------------------------------- pixel maps

class PixelMap:
    def __init__(self, name, width, height, palette, rows, masking):
        self.name = name
        self.width = width
        self.height = height
        self.palette = palette  # list of (r, g, b) or None for transparent
        self.rows = rows  # lists of palette indices
        self.masking = masking  # "plane" or "colour"

    def rgba_rows(self):
        return [[(0, 0, 0, 0) if self.palette[i] is None else self.palette[i] + (255,)
                 for i in row] for row in self.rows]


def read_pixel_map(path):
    name = os.path.splitext(os.path.basename(path))[0]
    legend = {}
    order = []
    masking = "plane"
    lines = []
    in_pixels = False
    with open(path, encoding="ascii") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            where = "%s:%d" % (path, number)
            if in_pixels:
                if line.strip():
                    lines.append((where, line.rstrip()))
                continue
            words = line.split()
            if not words or words[0].startswith("#"):
                continue
            if words[0] == "colour" and len(words) >= 3 and len(words[1]) == 1:
                char, value = words[1], words[2]
                if char in legend:
                    sys.exit("%s: colour %r given twice" % (where, char))
                if value == "transparent":
                    legend[char] = None
                else:
                    try:
                        rgb = tuple(int(value[i:i + 2], 16) for i in (0, 2, 4))
                    except ValueError:
                        sys.exit("%s: bad colour %r" % (where, value))
                    if len(value) != 6:
                        sys.exit("%s: bad colour %r" % (where, value))
                    legend[char] = rgb
                order.append(char)
            elif words[0] == "masking" and len(words) == 2 and words[1] in ("plane", "colour"):
                masking = words[1]
            elif words[0] == "pixels" and len(words) == 1:
                in_pixels = True
            else:
                sys.exit("%s: cannot read %r" % (where, line))
    if not lines:
        sys.exit("%s: no pixels" % path)
    width = max(len(l) for _, l in lines)
    # The transparent colour, when there is one, is colour 0.
    transparent = [c for c in order if legend[c] is None]
    if len(transparent) > 1:
        sys.exit("%s: more than one transparent character" % path)
    order = transparent + [c for c in order if legend[c] is not None]
    index = {c: i for i, c in enumerate(order)}
    palette = [legend[c] for c in order]
    rows = []
    for where, line in lines:
        line = line.ljust(width, transparent[0] if transparent else " ")
        row = []
        for char in line:
            if char not in index:
                sys.exit("%s: character %r is not in the legend" % (where, char))
            row.append(index[char])
        rows.append(row)
    return PixelMap(name, width, len(rows), palette, rows, masking)


# -------------------------------------------------------------- IFF ILBM

def byterun1(data):
    """ByteRun1 (PackBits) of one plane row."""
    out = bytearray()
    i = 0
    n = len(data)
    while i < n:
        run = 1
        while i + run < n and run < 128 and data[i + run] == data[i]:
            run += 1
        if run >= 2:
            out += struct.pack("b", 1 - run) + bytes([data[i]])
            i += run
            continue
        start = i
        while i < n and i - start < 128:
            if i + 1 < n and data[i + 1] == data[i]:
                break
            i += 1
        out += bytes([i - start - 1]) + data[start:i]
    return bytes(out)


def chunk(tag, body):
    data = tag + struct.pack(">I", len(body)) + body
    return data + (b"\0" if len(body) & 1 else b"")


def ilbm_bytes(pixel_map):
    colours = len(pixel_map.palette)
    planes = max(1, math.ceil(math.log2(colours))) if colours > 1 else 1
    has_transparent = pixel_map.palette[0] is None
    masking = 0
    if has_transparent:
        masking = 1 if pixel_map.masking == "plane" else 2
    width, height = pixel_map.width, pixel_map.height
    bmhd = struct.pack(">HHhhBBBBHBBhh", width, height, 0, 0, planes, masking, 1, 0,
                       0, 10, 11, width, height)
    cmap = b"".join(bytes(rgb or (0, 0, 0)) for rgb in pixel_map.palette)
    row_bytes = (width + 15) // 16 * 2
    body = bytearray()
    for row in pixel_map.rows:
        plane_rows = []
        for p in range(planes):
            plane_rows.append([(index >> p) & 1 for index in row])
        if masking == 1:
            plane_rows.append([0 if index == 0 else 1 for index in row])
        for bits in plane_rows:
            packed = bytearray(row_bytes)
            for x, bit in enumerate(bits):
                if bit:
                    packed[x >> 3] |= 0x80 >> (x & 7)
            body += byterun1(bytes(packed))
    form = b"ILBM" + chunk(b"BMHD", bmhd) + chunk(b"CMAP", cmap) + chunk(b"BODY", bytes(body))
    return b"FORM" + struct.pack(">I", len(form)) + form


# ------------------------------------------------------------------- PNG

def png_bytes(rows):
    """An RGBA PNG of rows of (r, g, b, a)."""
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(c for pixel in row for c in pixel) for row in rows)

    def png_chunk(tag, data):
        return (struct.pack(">I", len(data)) + tag + data +
                struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n" +
            png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            png_chunk(b"IDAT", zlib.compress(raw, 9)) + png_chunk(b"IEND", b""))


def preview_rows(rows, scale):
    """Enlarged, composited on a grey checkerboard so transparency shows."""
    out = []
    for y, row in enumerate(rows):
        for sy in range(scale):
            line = []
            for x, (r, g, b, a) in enumerate(row):
                for sx in range(scale):
                    yy, xx = y * scale + sy, x * scale + sx
                    check = 200 if ((xx // 8) + (yy // 8)) & 1 else 240
                    t = a / 255.0
                    line.append(tuple(int(c * t + check * (1 - t) + 0.5) for c in (r, g, b)) +
                                (255,))
            out.append(line)
    return out


# ------------------------------------------------------------------ logo
#
# Drawn from strokes and discs in a 240x48 box, four by four samples a
# pixel. Letters are strokes of round-capped segments, arcs made of short
# segments; the distance to the nearest stroke decides the coverage.

LOGO_WIDTH, LOGO_HEIGHT = 240, 48
INK = (38, 58, 104)  # deep blue wordmark
SHADOW = (150, 165, 200)
BALL = (214, 48, 49)  # the joystick's red ball
BALL_LIGHT = (255, 170, 160)
STICK = (70, 70, 78)
BASE = (50, 52, 60)
BASE_LIGHT = (120, 124, 136)
LARK = (196, 128, 40)  # a warm brown bird over the word


def arc(cx, cy, rx, ry, start, end, steps=24):
    """Points of an elliptic arc, angles in degrees, y downwards."""
    pts = []
    for i in range(steps + 1):
        a = math.radians(start + (end - start) * i / steps)
        pts.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
    return pts


def polyline(points):
    return [(points[i], points[i + 1]) for i in range(len(points) - 1)]


def wordmark_strokes(x0, baseline, x_height, cap):
    """Segments of "Joylark" in a rounded sans letterform; returns (segments, end x)."""
    segs = []
    top = baseline - cap
    mid = baseline - x_height
    desc = baseline + 9
    bowl = x_height / 2
    x = x0
    # J: a stem from the cap line curving left at the foot
    jx = x + 12
    segs += polyline([(jx, top), (jx, baseline - 7)])
    segs += polyline(arc(jx - 7, baseline - 7, 7, 7, 0, 160))
    segs += polyline([(jx - 5, top), (jx + 3, top)])
    x = jx + 9
    # o
    cx = x + bowl
    segs += polyline(arc(cx, baseline - bowl, bowl, bowl, 0, 360, 40))
    x = cx + bowl + 7
    # y: a left arm to the base of the right stroke, the right stroke down
    # into the descender
    segs += polyline([(x, mid), (x + 8, baseline)])
    segs += polyline([(x + 16, mid), (x + 7, desc - 2), (x + 2, desc)])
    x += 23
    # l
    segs += polyline([(x, top), (x, baseline)])
    x += 8
    # a: a bowl and a stem on its right
    cx = x + bowl
    segs += polyline(arc(cx, baseline - bowl, bowl, bowl, 0, 360, 40))
    segs += polyline([(cx + bowl, mid), (cx + bowl, baseline)])
    x = cx + bowl + 8
    # r: a stem with a shoulder
    segs += polyline([(x, mid), (x, baseline)])
    segs += polyline(arc(x + 9, mid + 8, 9, 8, 180, 290, 12))
    x += 16
    # k: a stem and two arms
    segs += polyline([(x, top), (x, baseline)])
    segs += polyline([(x + 13, mid), (x + 1, baseline - 6)])
    segs += polyline([(x + 5, baseline - 9), (x + 14, baseline)])
    return segs, x + 14


def segment_distance(px, py, seg):
    (ax, ay), (bx, by) = seg
    dx, dy = bx - ax, by - ay
    length = dx * dx + dy * dy
    t = 0.0 if length == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


class Canvas:
    def __init__(self, width, height, samples=4):
        self.width, self.height, self.samples = width, height, samples
        self.rgba = [[[0.0, 0.0, 0.0, 0.0] for _ in range(width)] for _ in range(height)]

    def fill(self, inside, colour, box):
        """Paints `colour` over the pixels of box (x0, y0, x1, y1) by coverage."""
        s = self.samples
        x0, y0, x1, y1 = box
        for y in range(max(0, int(y0) - 1), min(self.height, int(y1) + 2)):
            for x in range(max(0, int(x0) - 1), min(self.width, int(x1) + 2)):
                hits = 0
                for j in range(s):
                    for i in range(s):
                        if inside(x + (i + 0.5) / s, y + (j + 0.5) / s):
                            hits += 1
                if hits:
                    self.over(x, y, colour, hits / (s * s))

    def over(self, x, y, colour, alpha):
        dst = self.rgba[y][x]
        out_a = alpha + dst[3] * (1 - alpha)
        for c in range(3):
            dst[c] = (colour[c] * alpha + dst[c] * dst[3] * (1 - alpha)) / out_a
        dst[3] = out_a

    def strokes(self, segs, radius, colour, dx=0.0, dy=0.0):
        for seg in segs:
            (ax, ay), (bx, by) = seg
            ax, ay, bx, by = ax + dx, ay + dy, bx + dx, by + dy
            moved = ((ax, ay), (bx, by))
            box = (min(ax, bx) - radius, min(ay, by) - radius,
                   max(ax, bx) + radius, max(ay, by) + radius)
            self.fill(lambda px, py, m=moved: segment_distance(px, py, m) <= radius, colour, box)

    def disc(self, cx, cy, r, colour):
        self.fill(lambda px, py: (px - cx) ** 2 + (py - cy) ** 2 <= r * r, colour,
                  (cx - r, cy - r, cx + r, cy + r))

    def rows(self):
        return [[tuple(int(c + 0.5) for c in p[:3]) + (int(p[3] * 255 + 0.5),) if p[3] > 0
                 else (0, 0, 0, 0) for p in row] for row in self.rgba]


def draw_logo():
    canvas = Canvas(LOGO_WIDTH, LOGO_HEIGHT)
    # The joystick: a dark base, a stick leaning a little, a red ball with
    # a highlight.
    base_segs = [((10, 40), (34, 40))]
    canvas.strokes(base_segs, 4.5, BASE)
    canvas.strokes([((12, 38.5), (32, 38.5))], 1.2, BASE_LIGHT)
    canvas.strokes([((22, 38), (25, 19))], 2.2, STICK)
    canvas.disc(25.5, 14, 7.5, BALL)
    canvas.disc(23, 11.5, 2.6, BALL_LIGHT)
    # The wordmark with a soft shadow below and right of it.
    segs, right = wordmark_strokes(44, 37, 20, 30)
    canvas.strokes(segs, 3.2, SHADOW, 1.2, 1.4)
    canvas.strokes(segs, 3.2, INK)
    # The lark: a small bird in flight over the end of the word, two wings
    # rising from its body and dipping at their tips.
    bx, by = right + 18, 12
    for side in (-1, 1):
        wing = [(bx, by + 2), (bx + side * 3, by - 2.5), (bx + side * 6, by - 5),
                (bx + side * 9, by - 4.5), (bx + side * 12, by - 1.5), (bx + side * 14, by + 3)]
        canvas.strokes(polyline(wing), 1.6, LARK)
    canvas.disc(bx, by + 2.4, 2.4, LARK)
    return canvas.rows()


# ------------------------------------------------------------------ main

def main(argv):
    preview = None
    if len(argv) == 3 and argv[1] == "--preview":
        preview = argv[2]
    elif len(argv) != 1:
        sys.exit(__doc__)
    if preview:
        os.makedirs(preview, exist_ok=True)
    os.makedirs(OUTPUT, exist_ok=True)
    for source in sorted(os.listdir(SOURCES)):
        if not source.endswith(".txt"):
            continue
        pixel_map = read_pixel_map(os.path.join(SOURCES, source))
        with open(os.path.join(OUTPUT, pixel_map.name + ".iff"), "wb") as f:
            f.write(ilbm_bytes(pixel_map))
        if preview:
            with open(os.path.join(preview, pixel_map.name + ".png"), "wb") as f:
                f.write(png_bytes(preview_rows(pixel_map.rgba_rows(),
                                               12 if pixel_map.width < 16 else 8)))
    logo = draw_logo()
    with open(os.path.join(OUTPUT, "xmame.png"), "wb") as f:
        f.write(png_bytes(logo))
    if preview:
        with open(os.path.join(preview, "xmame.png"), "wb") as f:
            f.write(png_bytes(preview_rows(logo, 4)))


if __name__ == "__main__":
    main(sys.argv)
