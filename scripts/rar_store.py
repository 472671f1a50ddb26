#!/usr/bin/env python3
"""Writes a RAR 4 archive of stored (uncompressed) files: no RAR creator is
packaged for Debian, and the tests need RAR archives to extract.

usage: rar_store.py ARCHIVE NAME=FILE...   (NAME is the path inside the archive)
"""
import struct
import sys
import time
import zlib


def block(head_type, flags, body, add_size=None):
    size = 7 + len(body)
    head = struct.pack("<BHH", head_type, flags, size) + body
    crc = zlib.crc32(head) & 0xFFFF
    return struct.pack("<H", crc) + head


def dos_time(t):
    tm = time.gmtime(t)
    return ((tm.tm_year - 1980) << 25 | tm.tm_mon << 21 | tm.tm_mday << 16
            | tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec // 2)


def file_block(name, data, mtime):
    # As written on Windows: backslashes, archive attribute.
    raw = name.replace("/", "\\").encode("utf-8")
    body = struct.pack("<IIBIIBBHI", len(data), len(data), 2, zlib.crc32(data), dos_time(mtime),
                       20, 0x30, len(raw), 0x20) + raw
    return block(0x74, 0x8000, body) + data


def main():
    out = [b"Rar!\x1a\x07\x00", block(0x73, 0, b"\x00" * 6)]
    for arg in sys.argv[2:]:
        name, path = arg.split("=", 1)
        with open(path, "rb") as f:
            out.append(file_block(name, f.read(), 1577934244))
    out.append(block(0x7B, 0x4000, b""))
    with open(sys.argv[1], "wb") as f:
        f.write(b"".join(out))


if __name__ == "__main__":
    main()
