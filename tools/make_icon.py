#!/usr/bin/env python3
"""Draws Joylark's desktop icon, a stylised arcade joystick, as a 128 x 128
RGBA PNG (data/icons/joylark.png). Standard library only; the output is the
same byte for byte on every run, so the committed icon can be checked.

    tools/make_icon.py [OUTPUT]

Each shape is a test "does this point lie inside" plus a colour at that
point. Every pixel is sampled 4 x 4 times; the topmost shape at a sample
gives its colour, and the samples are averaged, which smooths the edges.
"""
import math
import struct
import sys
import zlib
from pathlib import Path

SIZE = 128
SUB = 4


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def inside_rounded_rect(x, y, left, top, right, bottom, radius):
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def inside_ellipse(x, y, cx, cy, rx, ry):
    return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


def distance_to_segment(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - (ax + t * dx), y - (ay + t * dy)), t


BASE_DARK = (34, 38, 52)
BASE_LIGHT = (78, 86, 112)
STEEL_DARK = (110, 116, 128)
STEEL_LIGHT = (222, 226, 232)
BALL_DARK = (150, 18, 30)
BALL_LIGHT = (255, 120, 110)
BUTTON_DARK = (200, 130, 0)
BUTTON_LIGHT = (255, 220, 90)

SHAFT = (64.0, 88.0, 76.0, 40.0)  # from the base's centre up to the ball
BALL = (78.0, 34.0, 20.0)


def base(x, y):
    if not inside_rounded_rect(x, y, 12, 84, 116, 118, 12):
        return None
    return mix(BASE_LIGHT, BASE_DARK, (y - 84) / 34)


def base_top(x, y):
    if not inside_ellipse(x, y, 64, 89, 46, 9):
        return None
    return mix(BASE_LIGHT, BASE_DARK, (x - 18) / 130)


def collar(x, y):
    if not inside_ellipse(x, y, 64, 89, 14, 5):
        return None
    return (20, 22, 30)


def shaft(x, y):
    d, _ = distance_to_segment(x, y, *SHAFT)
    if d > 5.5:
        return None
    # Lit from the upper left: the left edge of the rod is bright.
    ax, ay, bx, by = SHAFT
    nx, ny = by - ay, -(bx - ax)
    side = ((x - ax) * nx + (y - ay) * ny) / math.hypot(nx, ny)
    return mix(STEEL_LIGHT, STEEL_DARK, (side + 5.5) / 11)


def ball(x, y):
    cx, cy, r = BALL
    if (x - cx) ** 2 + (y - cy) ** 2 > r * r:
        return None
    # Highlight up and to the left of the centre.
    d = math.hypot(x - (cx - 7), y - (cy - 7)) / (r * 1.6)
    return mix(BALL_LIGHT, BALL_DARK, d)


def button(x, y):
    if not inside_ellipse(x, y, 34, 94, 10, 5.5):
        return None
    return mix(BUTTON_LIGHT, BUTTON_DARK, (y - 88.5) / 11)


# Painted from the back to the front; the front-most shape wins.
SHAPES = [ball, shaft, collar, button, base_top, base]


def sample(x, y):
    for shape in SHAPES:
        colour = shape(x, y)
        if colour is not None:
            return colour
    return None


def render():
    rows = []
    for py in range(SIZE):
        row = bytearray([0])  # PNG filter type 0 (none) for every row
        for px in range(SIZE):
            r = g = b = 0.0
            covered = 0
            for sy in range(SUB):
                for sx in range(SUB):
                    colour = sample(px + (sx + 0.5) / SUB, py + (sy + 0.5) / SUB)
                    if colour is not None:
                        r, g, b = r + colour[0], g + colour[1], b + colour[2]
                        covered += 1
            if covered:
                row += bytes(
                    [round(r / covered), round(g / covered), round(b / covered),
                     round(255 * covered / (SUB * SUB))])
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return b"".join(rows)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def png(width, height, raw):
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    root = Path(__file__).resolve().parent.parent
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else root / "data" / "icons" / "joylark.png"
    out.parent.mkdir(parents=True, exist_ok=True)
    out.write_bytes(png(SIZE, SIZE, render()))
    print(f"wrote {out}")


if __name__ == "__main__":
    main()
