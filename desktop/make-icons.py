#!/usr/bin/env python3
"""Draws the Slicework icon: writes slicework.svg and PNGs of the same shapes at each size.

Run from anywhere: ./desktop/make-icons.py (no libraries beyond Python's own). The PNGs are
committed; run it again after changing a shape.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SIZES = (16, 24, 32, 48, 64, 128, 256)
APP_ID = "io.slicework.Slicework"

# Shapes on a 256 x 256 canvas, drawn in order: (kind, colour, geometry).
BACKGROUND = ("rrect", "#2f6b4f", (16, 16, 240, 240, 44))
CHEESE = [(128, 40), (44, 214), (212, 214)]  # the slice, tip up
CRUST = ("rrect", "#c9822b", (34, 196, 222, 228, 16))
TOPPINGS = [(128, 96, 13), (104, 146, 16), (156, 150, 15), (88, 184, 9), (128, 180, 10), (168, 184, 9)]
SHAPES = [
    BACKGROUND,
    ("poly", "#f4c542", CHEESE),
    CRUST,
    *[("circle", "#c0392b", t) for t in TOPPINGS],
]


def svg():
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">']
    for kind, colour, g in SHAPES:
        if kind == "rrect":
            x0, y0, x1, y1, r = g
            out.append(f'  <rect x="{x0}" y="{y0}" width="{x1 - x0}" height="{y1 - y0}" rx="{r}" fill="{colour}"/>')
        elif kind == "poly":
            pts = " ".join(f"{x},{y}" for x, y in g)
            out.append(f'  <polygon points="{pts}" fill="{colour}"/>')
        elif kind == "circle":
            cx, cy, r = g
            out.append(f'  <circle cx="{cx}" cy="{cy}" r="{r}" fill="{colour}"/>')
    out.append("</svg>")
    return "\n".join(out) + "\n"


def inside(kind, g, x, y):
    if kind == "rrect":
        x0, y0, x1, y1, r = g
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    if kind == "circle":
        cx, cy, r = g
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    if kind == "poly":
        sign = None
        for (ax, ay), (bx, by) in zip(g, g[1:] + g[:1]):
            c = (bx - ax) * (y - ay) - (by - ay) * (x - ax)
            if c != 0:
                if sign is None:
                    sign = c > 0
                elif sign != (c > 0):
                    return False
        return True
    raise ValueError(kind)


def rgb(colour):
    return tuple(int(colour[i:i + 2], 16) for i in (1, 3, 5))


def raster(size, samples=4):
    rows = []
    step = 256.0 / (size * samples)
    for py in range(size):
        row = bytearray([0])  # PNG filter: none
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    x = (px * samples + sx + 0.5) * step
                    y = (py * samples + sy + 0.5) * step
                    colour = None
                    for kind, c, g in SHAPES:
                        if inside(kind, g, x, y):
                            colour = c
                    if colour:
                        r, gr, b = rgb(colour)
                        acc[0] += r
                        acc[1] += gr
                        acc[2] += b
                        acc[3] += 1
            n = samples * samples
            a = acc[3]
            if a:
                row += bytes([round(acc[0] / a), round(acc[1] / a), round(acc[2] / a), round(255 * a / n)])
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def png(size):
    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    data = zlib.compress(b"".join(raster(size)), 9)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", data) + chunk(b"IEND", b"")


def main():
    icons = os.path.join(HERE, "icons")
    os.makedirs(icons, exist_ok=True)
    with open(os.path.join(icons, APP_ID + ".svg"), "w") as f:
        f.write(svg())
    for size in SIZES:
        with open(os.path.join(icons, f"{APP_ID}-{size}.png"), "wb") as f:
            f.write(png(size))


if __name__ == "__main__":
    main()
