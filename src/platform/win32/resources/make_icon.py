#!/usr/bin/env python3
"""Draws the program's icon and writes it as a Windows .ico file.

Six 32-bit images, 16, 24, 32, 48, 64 and 256 pixels square; the largest is stored as PNG, the
others as device-independent bitmaps, as Windows expects. Usage: make_icon.py OUTPUT.ico
"""
import math
import struct
import sys
import zlib

SIZES = (16, 24, 32, 48, 64, 256)
SAMPLES = 4  # per axis, for anti-aliased edges

BACKGROUND_TOP = (20, 150, 120)
BACKGROUND_BOTTOM = (10, 95, 110)
ROUTE = (255, 255, 255)
PIN = (255, 196, 61)


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


# The route: a zig-zag track across the tile, in unit coordinates.
ROUTE_POINTS = ((0.22, 0.78), (0.42, 0.52), (0.58, 0.62), (0.78, 0.24))


def shade(x, y):
    """Colour and coverage of one sample at unit coordinates (x, y)."""
    # Rounded square with a corner radius of a fifth of the side.
    r, m = 0.2, 0.04
    cx, cy = min(max(x, m + r), 1 - m - r), min(max(y, m + r), 1 - m - r)
    if math.hypot(x - cx, y - cy) > r:
        return None
    colour = tuple(top + (bottom - top) * y for top, bottom in zip(BACKGROUND_TOP, BACKGROUND_BOTTOM))
    if math.hypot(x - 0.78, y - 0.24) < 0.1:
        return PIN
    for (ax, ay), (bx, by) in zip(ROUTE_POINTS, ROUTE_POINTS[1:]):
        if segment_distance(x, y, ax, ay, bx, by) < 0.055:
            return ROUTE
    if math.hypot(x - 0.22, y - 0.78) < 0.09:
        return ROUTE
    return colour


def render(size):
    """Rows of (r, g, b, a) from top to bottom."""
    rows = []
    for j in range(size):
        row = []
        for i in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sj in range(SAMPLES):
                for si in range(SAMPLES):
                    c = shade((i + (si + 0.5) / SAMPLES) / size, (j + (sj + 0.5) / SAMPLES) / size)
                    if c is not None:
                        acc[0] += c[0]
                        acc[1] += c[1]
                        acc[2] += c[2]
                        acc[3] += 1
            n = acc[3]
            if n == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((round(acc[0] / n), round(acc[1] / n), round(acc[2] / n), round(255 * n / SAMPLES ** 2)))
        rows.append(row)
    return rows


def dib(size, rows):
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b''.join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    mask_stride = ((size + 31) // 32) * 4
    mask = bytes(mask_stride * size)  # all zero: the alpha channel decides
    return header + pixels + mask


def png(size, rows):
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    raw = b''.join(b'\x00' + b''.join(bytes(p) for p in row) for row in rows)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def main(path):
    images = []
    for size in SIZES:
        rows = render(size)
        images.append((size, png(size, rows) if size >= 256 else dib(size, rows)))
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        dim = 0 if size >= 256 else size
        out += struct.pack('<BBBBHHII', dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b''.join(data for _, data in images)
    with open(path, 'wb') as f:
        f.write(out)


if __name__ == '__main__':
    main(sys.argv[1])
