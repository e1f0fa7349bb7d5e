#!/usr/bin/env python3
"""Writes web/favicon.ico, the pages' icon: three bodies joined by a
triangle, 32 x 32, in the colours of the seven-band palette. The same
script gives the same bytes: python3 web/favicon.py."""
import os
import struct

SIZE = 32
pixels = [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]  # (r, g, b, alpha)


def plot(x, y, rgb):
    if 0 <= x < SIZE and 0 <= y < SIZE:
        pixels[y][x] = rgb + (255,)


def line(x0, y0, x1, y1, rgb):
    steps = max(abs(x1 - x0), abs(y1 - y0))
    for i in range(steps + 1):
        plot(x0 + (x1 - x0) * i // steps, y0 + (y1 - y0) * i // steps, rgb)


def disc(cx, cy, r, rgb):
    for y in range(cy - r, cy + r + 1):
        for x in range(cx - r, cx + r + 1):
            if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                plot(x, y, rgb)


bodies = [(7, 24, 3, (0, 255, 255)), (21, 11, 7, (255, 255, 0)), (27, 27, 4, (255, 0, 255))]
for (x0, y0, _, _), (x1, y1, _, _) in zip(bodies, bodies[1:] + bodies[:1]):
    line(x0, y0, x1, y1, (200, 200, 200))
for x, y, r, rgb in bodies:
    disc(x, y, r, rgb)

# One 32-bit BMP image: its header (height doubled for the mask), the rows
# bottom up as BGRA, then the AND mask (unused with alpha: all 0).
rows = b"".join(bytes((b, g, r, a)) for row in reversed(pixels) for (r, g, b, a) in row)
mask = bytes(SIZE * SIZE // 8)
bmp = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 32, 0, len(rows) + len(mask), 0, 0, 0, 0) + rows + mask
icon = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(bmp), 6 + 16) + bmp
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "favicon.ico"), "wb") as f:
    f.write(icon)
