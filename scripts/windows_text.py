#!/usr/bin/env python3
"""Writes a UTF-8 text file as Windows users' editors read it best: with a
byte order mark and CR LF line ends.

Usage: windows_text.py IN.txt OUT.txt
"""
import sys


def main(source, target):
    text = open(source, encoding="utf-8").read()
    text = text.replace("\r\n", "\n").replace("\n", "\r\n")
    with open(target, "wb") as f:
        f.write(b"\xef\xbb\xbf" + text.encode("utf-8"))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    main(sys.argv[1], sys.argv[2])
