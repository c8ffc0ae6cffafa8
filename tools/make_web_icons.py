#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the page's icons into web/: icon.svg, icon-192.png, icon-512.png and favicon.ico (a
32x32 PNG inside). The picture is one of the program's frames, grey with yellow corners on
black, around a red cross. The PNGs are drawn from the same shapes as the SVG, pixel by
pixel, with the standard library only."""
import struct
import zlib
from pathlib import Path

WEB = Path(__file__).resolve().parent.parent / "web"
BLACK, GREY, YELLOW, RED = (0, 0, 0), (192, 192, 192), (240, 208, 128), (208, 64, 64)
# Shapes on a 64x64 canvas, drawn in order: (x, y, width, height, colour).
SHAPES = [
    (8, 8, 48, 5, GREY), (8, 51, 48, 5, GREY), (8, 8, 5, 48, GREY), (51, 8, 5, 48, GREY),
    (6, 6, 9, 9, YELLOW), (49, 6, 9, 9, YELLOW), (6, 49, 9, 9, YELLOW), (49, 49, 9, 9, YELLOW),
    (27, 19, 10, 26, RED), (19, 27, 26, 10, RED),
]


def svg():
    rects = "".join(
        f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="#{c[0]:02x}{c[1]:02x}{c[2]:02x}"/>'
        for x, y, w, h, c in SHAPES)
    return ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64">'
            f'<rect width="64" height="64" fill="#000000"/>{rects}</svg>\n')


def png(size):
    scale = size / 64
    rows = []
    for py in range(size):
        row = bytearray([0])
        for px in range(size):
            x, y = (px + 0.5) / scale, (py + 0.5) / scale
            colour = BLACK
            for sx, sy, w, h, c in SHAPES:
                if sx <= x < sx + w and sy <= y < sy + h:
                    colour = c
            row += bytes(colour)
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(
            ">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


def ico(image, size):
    entry = struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), 6 + 16)
    return struct.pack("<HHH", 0, 1, 1) + entry + image


if __name__ == "__main__":
    (WEB / "icon.svg").write_text(svg())
    for size in (192, 512):
        (WEB / f"icon-{size}.png").write_bytes(png(size))
    (WEB / "favicon.ico").write_bytes(ico(png(32), 32))
