#!/bin/bash
# Regenerates the archive fixtures of tests/archiver/fixtures with independent
# tools (gcab, jlha, zip, tar, gzip; RAR through scripts/rar_store.py, checked
# with unar), and the hostile archives the extraction must refuse.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=$ROOT/tests/archiver/fixtures
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$OUT"
cd "$WORK"

# The sample content: a text file and a binary file in a subfolder.
mkdir -p sub
printf 'hello, blank world\r\nこんにちは\r\n' > hello.txt
python3 -c 'import sys; sys.stdout.buffer.write(bytes((i * 37 + i // 7) & 255 for i in range(3000)))' > sub/data.bin
touch -d '2020-01-02 03:04:04 UTC' hello.txt sub/data.bin sub

rm -f "$OUT"/*
gcab -c -z "$OUT/sample.cab" hello.txt sub/data.bin
jlha a "$OUT/sample.lzh" hello.txt sub/data.bin >/dev/null
zip -q -X -r "$OUT/sample.zip" hello.txt sub
tar --format=ustar --owner=0 --group=0 --mtime='2020-01-02 03:04:04 UTC' -cf "$OUT/sample.tar" hello.txt sub
gzip -9 -n -c "$OUT/sample.tar" > "$OUT/sample.tar.gz"
# A plain gzip named apart from what it stores: extraction gives hello.txt back.
gzip -9 -N -c hello.txt > "$OUT/packed.gz"
python3 "$ROOT/scripts/rar_store.py" "$OUT/sample.rar" hello.txt=hello.txt sub/data.bin=sub/data.bin
mkdir rar-check && unar -q -D -o rar-check "$OUT/sample.rar" >/dev/null
cmp rar-check/hello.txt hello.txt && cmp rar-check/sub/data.bin sub/data.bin

# Hostile archives.
python3 - "$OUT" <<'PY'
import gzip, io, struct, sys, tarfile, zipfile, zlib
out = sys.argv[1]
payload = b"should never be written\n"

def tar(name, entries):
    with tarfile.open(f"{out}/{name}", "w", format=tarfile.USTAR_FORMAT) as t:
        for info, data in entries:
            info.mtime = 1577934244
            t.addfile(info, io.BytesIO(data) if data is not None else None)

def reg(name, data=payload):
    i = tarfile.TarInfo(name); i.size = len(data); return (i, data)

def special(name, kind, target=""):
    i = tarfile.TarInfo(name); i.type = kind; i.linkname = target
    if kind == tarfile.CHRTYPE: i.devmajor, i.devminor = 1, 3
    return (i, None)

tar("evil_dotdot.tar", [reg("ok.txt", b"fine\n"), reg("sub/../../evil.txt")])
tar("evil_absolute.tar", [reg("/tmp/howa-fixture-evil.txt")])
tar("evil_symlink_dir.tar", [special("link", tarfile.SYMTYPE, "/tmp"), reg("link/howa-fixture-evil.txt")])
tar("evil_symlink_out.tar", [special("up", tarfile.SYMTYPE, "../../outside")])
tar("evil_hardlink.tar", [special("hard", tarfile.LNKTYPE, "../../etc/passwd")])
# Each link stays inside by its own text; together they lead out.
tar("evil_link_chain.tar", [special("sub/y", tarfile.SYMTYPE, ".."),
                            special("sub/x", tarfile.SYMTYPE, "y/../../outside.txt")])
# A hard link whose target lies outside only through those links.
tar("evil_hardlink_chain.tar", [special("sub/y", tarfile.SYMTYPE, ".."), special("sub/x", tarfile.SYMTYPE, "y/.."),
                                special("grab", tarfile.LNKTYPE, "sub/x/outside.txt")])
tar("evil_device.tar", [special("null", tarfile.CHRTYPE)])
tar("evil_fifo.tar", [special("pipe", tarfile.FIFOTYPE)])
tar("good_symlink.tar", [reg("dir/target.txt", b"inside\n"), special("dir/link", tarfile.SYMTYPE, "target.txt")])

stamp = (2020, 1, 2, 3, 4, 4)
with zipfile.ZipFile(f"{out}/evil_dotdot.zip", "w") as z:
    z.writestr(zipfile.ZipInfo("../evil.txt", stamp), payload)
with zipfile.ZipFile(f"{out}/evil_backslash.zip", "w") as z:
    z.writestr(zipfile.ZipInfo("..\\..\\evil.txt", stamp), payload)

# A gzip whose stored name climbs out of the folder: only its last part is used.
body = zlib.compressobj(9, zlib.DEFLATED, -15)
raw = body.compress(payload) + body.flush()
head = b"\x1f\x8b\x08\x08" + struct.pack("<I", 1577934244) + b"\x02\x03" + b"../../climb.txt\x00"
tail = struct.pack("<II", zlib.crc32(payload), len(payload))
open(f"{out}/climbing_name.gz", "wb").write(head + raw + tail)
PY
python3 "$ROOT/scripts/rar_store.py" "$OUT/evil_dotdot.rar" ../evil.txt=hello.txt
ls -l "$OUT"
