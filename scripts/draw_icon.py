#!/usr/bin/env python3
"""Draws the window icon (ui/qt/resources/howa.png): a sheet of blank text."""
import struct
import sys
import zlib

SIZE, SS = 64, 4  # output size, supersampling


def inside_round_rect(x, y, x0, y0, x1, y1, r):
    if x < x0 or x > x1 or y < y0 or y > y1:
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def colour_at(x, y):
    # Background: rounded square, sky blue fading to deep blue.
    if not inside_round_rect(x, y, 2, 2, 62, 62, 12):
        return None
    t = y / 64.0
    bg = (int(70 + 20 * (1 - t)), int(150 + 50 * (1 - t)), int(230 - 20 * t), 255)
    # The sheet with a folded corner.
    sx0, sy0, sx1, sy1, fold = 16, 10, 48, 54, 10
    if sx0 <= x <= sx1 and sy0 <= y <= sy1 and not (x > sx1 - fold and y < sy0 + (x - (sx1 - fold))):
        # Faint rows of "blank" marks: the text that looks empty.
        for row in range(6):
            ry = 22 + row * 5
            if ry <= y <= ry + 1.6 and 21 <= x <= (43 if row % 2 == 0 else 36):
                if int(x) % 4 != 3:
                    return (205, 225, 245, 255)
        return (255, 255, 255, 255)
    # The fold itself.
    if sx1 - fold <= x <= sx1 and sy0 <= y <= sy0 + fold and y - sy0 >= x - (sx1 - fold):
        return (190, 210, 235, 255)
    return bg


def main(path):
    rows = []
    for py in range(SIZE):
        row = bytearray([0])
        for px in range(SIZE):
            acc = [0, 0, 0, 0]
            for sy in range(SS):
                for sx in range(SS):
                    c = colour_at(px + (sx + 0.5) / SS, py + (sy + 0.5) / SS)
                    if c:
                        for i in range(3):
                            acc[i] += c[i] * c[3]
                        acc[3] += c[3]
            n = SS * SS
            a = acc[3] / n
            if acc[3]:
                row += bytes([int(acc[0] / acc[3]), int(acc[1] / acc[3]), int(acc[2] / acc[3]), int(a)])
            else:
                row += bytes([0, 0, 0, 0])
        rows.append(bytes(row))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "ui/qt/resources/howa.png")
