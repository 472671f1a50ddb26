#!/usr/bin/env python3
"""Draws ホワリン's icon, a sheet of blank text, from one geometry:

    scripts/draw_icon.py                 the window icon (ui/qt/resources/howa.png, 64 px)
    scripts/draw_icon.py --theme DIR     DIR/hicolor/NxN/apps/howa.png for every theme size,
                                         and DIR/hicolor/scalable/apps/howa.svg
    scripts/draw_icon.py --ico FILE      the Windows programs' icon (ui/win32/howa.ico): every
                                         theme size, 256 px PNG-compressed as Explorer reads it,
                                         the smaller ones as bitmaps, which every Windows reads
"""
import os
import struct
import sys
import zlib

UNIT = 64          # the drawing's own size; every coordinate below is in these units
SS = 4             # supersampling per output pixel and direction
THEME_SIZES = (16, 24, 32, 48, 64, 128, 256)

BOX = (2, 2, 62, 62, 12)                      # rounded square: x0, y0, x1, y1, radius
SHEET = (16, 10, 48, 54, 10)                  # sheet: x0, y0, x1, y1, fold
ROWS = [(22 + row * 5, 43 if row % 2 == 0 else 36) for row in range(6)]  # (y, right end) of each row of marks
MARK = (205, 225, 245)
FOLD = (190, 210, 235)


def background(y):
    t = y / UNIT
    return (int(70 + 20 * (1 - t)), int(150 + 50 * (1 - t)), int(230 - 20 * t))


def inside_round_rect(x, y, x0, y0, x1, y1, r):
    if x < x0 or x > x1 or y < y0 or y > y1:
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def colour_at(x, y):
    if not inside_round_rect(x, y, *BOX):
        return None
    sx0, sy0, sx1, sy1, fold = SHEET
    if sx0 <= x <= sx1 and sy0 <= y <= sy1 and not (x > sx1 - fold and y < sy0 + (x - (sx1 - fold))):
        # Faint rows of "blank" marks: the text that looks empty.
        for ry, right in ROWS:
            if ry <= y <= ry + 1.6 and 21 <= x <= right and int(x) % 4 != 3:
                return MARK
        return (255, 255, 255)
    if sx1 - fold <= x <= sx1 and sy0 <= y <= sy0 + fold and y - sy0 >= x - (sx1 - fold):
        return FOLD
    return background(y)


def pixels(size):
    """Rows of RGBA bytes, top row first."""
    scale = UNIT / size
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            acc = [0, 0, 0]
            hits = 0
            for sy in range(SS):
                for sx in range(SS):
                    c = colour_at((px + (sx + 0.5) / SS) * scale, (py + (sy + 0.5) / SS) * scale)
                    if c:
                        hits += 1
                        for i in range(3):
                            acc[i] += c[i]
            if hits:
                row += bytes([acc[0] // hits, acc[1] // hits, acc[2] // hits, 255 * hits // (SS * SS)])
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def png(size):
    rows = [b"\0" + row for row in pixels(size)]

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    return out + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")


def svg():
    x0, y0, x1, y1, r = BOX
    sx0, sy0, sx1, sy1, fold = SHEET
    hexc = lambda c: "#%02x%02x%02x" % c
    marks = []
    for ry, right in ROWS:
        # The marks cover [21, right] less every unit whose index is 3 modulo 4.
        x = 21
        while x < right:
            if x % 4 == 3:
                x += 1
                continue
            end = min(x + 3 - x % 4, right)
            marks.append('<rect x="%d" y="%d" width="%d" height="1.6"/>' % (x, ry, end - x))
            x = end
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="{UNIT}" height="{UNIT}" viewBox="0 0 {UNIT} {UNIT}">
  <defs>
    <linearGradient id="sky" x1="0" y1="0" x2="0" y2="{UNIT}" gradientUnits="userSpaceOnUse">
      <stop offset="0" stop-color="{hexc(background(0))}"/>
      <stop offset="1" stop-color="{hexc(background(UNIT))}"/>
    </linearGradient>
  </defs>
  <rect x="{x0}" y="{y0}" width="{x1 - x0}" height="{y1 - y0}" rx="{r}" fill="url(#sky)"/>
  <path d="M{sx0} {sy0}H{sx1 - fold}L{sx1} {sy0 + fold}V{sy1}H{sx0}Z" fill="#ffffff"/>
  <path d="M{sx1 - fold} {sy0}L{sx1} {sy0 + fold}H{sx1 - fold}Z" fill="{hexc(FOLD)}"/>
  <g fill="{hexc(MARK)}">
    {chr(10).join('    ' + m for m in marks).strip()}
  </g>
</svg>
"""


def bitmap(size):
    """An icon entry as a bitmap: BGRA rows bottom up, then the AND mask (1 where transparent)."""
    rows = pixels(size)
    colour = b"".join(bytes(sum(([row[i + 2], row[i + 1], row[i], row[i + 3]] for i in range(0, len(row), 4)), []))
                      for row in reversed(rows))
    stride = (size + 31) // 32 * 4
    mask = b""
    for row in reversed(rows):
        bits = bytearray(stride)
        for x in range(size):
            if row[4 * x + 3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, len(colour) + len(mask), 0, 0, 0, 0)
    return header + colour + mask


def ico():
    # Largest first: the entry Explorer's big views take comes first.
    images = [(size, png(size) if size == 256 else bitmap(size)) for size in reversed(THEME_SIZES)]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    body = b""
    for size, data in images:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset + len(body))
        body += data
    return out + body


def write(path, data):
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main(args):
    if args[:1] == ["--theme"] and len(args) == 2:
        for size in THEME_SIZES:
            write(os.path.join(args[1], "hicolor", f"{size}x{size}", "apps", "howa.png"), png(size))
        write(os.path.join(args[1], "hicolor", "scalable", "apps", "howa.svg"), svg().encode())
    elif args[:1] == ["--ico"] and len(args) == 2:
        write(args[1], ico())
    elif len(args) <= 1:
        write(args[0] if args else "ui/qt/resources/howa.png", png(UNIT))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
