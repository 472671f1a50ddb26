#!/usr/bin/env python3
"""What Windows users get, read as Explorer reads it.

  check_release.py resources EXE...   every resource of each program is Japanese (1041); its
                                      icon has every size from 16 to 256 px, 256 px as PNG
  check_release.py zip CPACK CONFIG   the release ZIP (made by CPack in a scratch folder)
                                      holds お読みください.txt, its name marked UTF-8, its
                                      text UTF-8 with a byte order mark and CR LF only
"""
import glob
import os
import struct
import subprocess
import sys
import tempfile
import zipfile

RT_ICON, RT_GROUP_ICON = 3, 14
JAPANESE = 0x411
ICON_SIZES = {16, 24, 32, 48, 64, 128, 256}
ARCHIVER_DLLS = ["UNLHA32.DLL", "CAB32.DLL", "TAR32.DLL", "UNZIP32.DLL", "UNRAR32.DLL", "UnGCA32.DLL"]

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message)


def resources(path):
    """{(type, name): [(language, bytes)]} of a PE file."""
    data = open(path, "rb").read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise SystemExit(path + ": no PE image")
    sections, optional = struct.unpack_from("<H", data, pe + 6)[0], struct.unpack_from("<H", data, pe + 20)[0]
    magic = struct.unpack_from("<H", data, pe + 24)[0]
    directories = pe + 24 + (96 if magic == 0x10B else 112)
    rsrc_rva = struct.unpack_from("<I", data, directories + 2 * 8)[0]
    table = pe + 24 + optional
    spans = []
    for i in range(sections):
        size, rva, raw_size, raw = struct.unpack_from("<IIII", data, table + 40 * i + 8)
        spans.append((rva, max(size, raw_size), raw))

    def offset(rva):
        for start, size, raw in spans:
            if start <= rva < start + size:
                return raw + rva - start
        raise SystemExit(path + ": address outside the sections")

    base = offset(rsrc_rva)

    def entries(at):
        named, numbered = struct.unpack_from("<HH", data, base + at + 12)
        for i in range(named + numbered):
            name, target = struct.unpack_from("<II", data, base + at + 16 + 8 * i)
            yield name, target

    found = {}
    for kind, to_names in entries(0):
        for name, to_languages in entries(to_names & 0x7FFFFFFF):
            for language, to_data in entries(to_languages & 0x7FFFFFFF):
                rva, size = struct.unpack_from("<II", data, base + to_data)
                found.setdefault((kind, name), []).append((language, data[offset(rva):offset(rva) + size]))
    return found


def check_resources(exe):
    name = os.path.basename(exe)
    found = resources(exe)
    for (kind, res), copies in sorted(found.items()):
        for language, _ in copies:
            if language != JAPANESE:
                fail(f"{name}: resource type {kind} id {res} is tagged {language}, not {JAPANESE}")
    groups = [blob for (kind, _), copies in found.items() if kind == RT_GROUP_ICON for _, blob in copies]
    if not groups:
        fail(f"{name}: no icon")
        return
    icons = {res: blob for (kind, res), copies in found.items() if kind == RT_ICON for _, blob in copies}
    group = groups[0]
    count = struct.unpack_from("<H", group, 4)[0]
    sizes = {}
    for i in range(count):
        width, height, _, _, _, _, _, ident = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
        sizes[width or 256] = icons.get(ident, b"")
    if set(sizes) != ICON_SIZES:
        fail(f"{name}: icon sizes {sorted(sizes)}, not {sorted(ICON_SIZES)}")
    for size, image in sizes.items():
        png = image[:8] == b"\x89PNG\r\n\x1a\n"
        if size == 256 and not png:
            fail(f"{name}: the 256 px icon is not PNG-compressed")
        if png and struct.unpack(">II", image[16:24]) != (size, size):
            fail(f"{name}: the {size} px icon entry holds an image of another size")
        if not png and (len(image) < 40 or struct.unpack_from("<Ii", image, 0) != (40, size)):
            fail(f"{name}: the {size} px icon is neither a bitmap nor a PNG of that size")


def check_zip(cpack, config):
    with tempfile.TemporaryDirectory() as scratch:
        made = subprocess.run([cpack, "-G", "ZIP", "--config", config, "-B", scratch],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        archives = glob.glob(os.path.join(scratch, "howa-*.zip"))
        if made.returncode != 0 or not archives:
            fail("cpack made no ZIP:\n" + made.stdout)
            return
        with zipfile.ZipFile(archives[0]) as z:
            guides = [i for i in z.infolist() if i.filename.endswith("/お読みください.txt")]
            if len(guides) != 1 or guides[0].filename.count("/") != 1:
                fail("no お読みください.txt beside the programs: " + str(z.namelist()))
                return
            guide = guides[0]
            if not guide.flag_bits & 0x800:
                fail("the guide's name is not marked UTF-8: Explorer would show it garbled")
            text = z.read(guide)
    if not text.startswith(b"\xef\xbb\xbf"):
        fail("the guide has no UTF-8 byte order mark")
    try:
        body = text[3:].decode("utf-8")
    except UnicodeDecodeError as e:
        fail(f"the guide is not UTF-8: {e}")
        return
    if body.replace("\r\n", "").count("\n") or body.replace("\r\n", "").count("\r"):
        fail("the guide has line ends other than CR LF")
    if not body.endswith("\r\n"):
        fail("the guide's last line has no line end")
    # What it tells must be what the program does.
    for word in ARCHIVER_DLLS + ["UNRAR.DLL", "Setting.ini", "%APPDATA%\\howa\\Setting.ini", "howa-cli"]:
        if word not in body:
            fail(f"the guide does not mention {word}")


def main(args):
    if len(args) >= 2 and args[0] == "resources":
        for exe in args[1:]:
            check_resources(exe)
    elif len(args) == 3 and args[0] == "zip":
        check_zip(args[1], args[2])
    else:
        raise SystemExit(__doc__)
    if failures:
        sys.exit(1)
    print("ok")


if __name__ == "__main__":
    main(sys.argv[1:])
