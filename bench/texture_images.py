#!/usr/bin/env python3
"""Images to make textures of, for the benchmarks: every texture of the
archives given, as true-colour PNGs in several versions an image editor
would give - brighter, lit by a gradient, scaled up smoothly - so that
they hold colours outside the palette, and many of them.

texture_images.py <palette.lmp> <out-folder> <wad>...
"""
import os
import struct
import sys
import zlib


def png(width, height, rgb):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    rows = b"".join(b"\0" + bytes(rgb[y * width * 3 : (y + 1) * width * 3]) for y in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b""))


def textures(path):
    data = open(path, "rb").read()
    count, offset = struct.unpack("<II", data[4:12])
    for i in range(count):
        start, size, _, kind, _, _, name = struct.unpack("<IIIBBH16s", data[offset + 32 * i : offset + 32 * i + 32])
        if kind != 0x44:
            continue
        width, height, level0 = struct.unpack("<III", data[start + 16 : start + 28])
        yield name.split(b"\0")[0].decode(), width, height, data[start + level0 : start + level0 + width * height]


def clamp(v):
    return max(0, min(255, int(round(v))))


def versions(width, height, rgb):
    yield "b", width, height, [clamp(v * 1.2 + 8) for v in rgb]
    yield "d", width, height, [clamp(v * 0.75) for v in rgb]
    yield "w", width, height, [clamp(v * (1.1, 1.0, 0.85)[i % 3]) for i, v in enumerate(rgb)]
    lit = []
    for y in range(height):
        for x in range(width):
            f = 0.6 + 0.8 * (x + y) / (width + height)
            lit += [clamp(v * f) for v in rgb[(y * width + x) * 3 : (y * width + x) * 3 + 3]]
    yield "l", width, height, lit
    if width <= 128 and height <= 128:
        for name, source in (("s", rgb), ("sl", lit)):
            big = []
            for y in range(2 * height):
                for x in range(2 * width):
                    x0, y0 = x // 2, y // 2
                    x1, y1 = min(x0 + x % 2, width - 1), min(y0 + y % 2, height - 1)
                    for c in range(3):
                        big.append(clamp((source[(y0 * width + x0) * 3 + c] + source[(y0 * width + x1) * 3 + c]
                                          + source[(y1 * width + x0) * 3 + c] + source[(y1 * width + x1) * 3 + c]) / 4))
            yield name, 2 * width, 2 * height, big


def main():
    palette = open(sys.argv[1], "rb").read()
    out = sys.argv[2]
    os.makedirs(out, exist_ok=True)
    for k, wad in enumerate(sys.argv[3:]):
        for name, width, height, indices in textures(wad):
            rgb = [palette[3 * i + c] for i in indices for c in range(3)]
            base = name.replace("*", "#").replace("{", "")
            for version, w, h, pixels in versions(width, height, rgb):
                with open(os.path.join(out, f"{base[:11]}{k}{version}.png"), "wb") as f:
                    f.write(png(w, h, pixels))


main()
