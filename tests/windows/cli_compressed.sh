#!/usr/bin/env bash
# howa-cli.exe with archiver DLLs beside it (the fake ones): compressed
# conversion and restoration of a Japanese name, for each format, byte-exact;
# without the DLLs the automatic choice converts without compression.
# Usage: cli_compressed.sh WINDOWS_EXE FAKE_DLL_FOLDER EMULATOR...
set -euo pipefail
exe=$1
dlls=$2
shift 2
emulator=("$@")
export LC_ALL=C.UTF-8

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/prog" "$work/bare" "$work/docs"
cp "$exe" "$work/prog/"
cp "$dlls"/*.DLL "$work/prog/"
cp "$exe" "$work/bare/"
head -c 100000 /dev/urandom >"$work/original"
name="報告 書.doc"

# Its output is read here as UTF-8.
run() { (cd "$work/docs" && "${emulator[@]}" "$work/$1/howa-cli.exe" --utf8 "${@:2}"); }
status=0
for format in cab lzh gz; do
    cp "$work/original" "$work/docs/$name"
    run prog convert --mode compressed --format $format --quiet --delete "$name"
    info=$(run prog info "報告 書_E.txt" | tr -d '\r')
    [[ $info == *$'\tckCompressed\t'*$'\t'$format$'\t'* ]] || { echo "$format: not a compressed conversion: $info"; status=1; }
    run prog restore --quiet --delete "報告 書_E.txt"
    cmp -s "$work/original" "$work/docs/$name" || { echo "$format: restored bytes differ"; status=1; }
    [[ $(ls "$work/docs") == "$name" ]] || { echo "$format: left behind: $(ls "$work/docs")"; status=1; }
    rm -f "$work/docs/$name"
done
# No DLL beside the program: standard conversion.
cp "$work/original" "$work/docs/$name"
run bare convert --quiet "$name"
info=$(run bare info "報告 書_E.txt" | tr -d '\r')
[[ $info == *$'\tckNormal\t'* ]] || { echo "without DLLs: $info"; status=1; }
# Restoring a compressed file without its DLL names the missing DLL.
run prog convert --mode compressed --format cab --quiet --yes "$name"
mkdir "$work/docs/r"
if run bare restore --quiet --dest "$work/docs/r" "報告 書_E.txt" 2>"$work/err"; then
    echo "restored without CAB32.DLL"; status=1
fi
grep -q 'CAB32' "$work/err" || { echo "no CAB32 message: $(cat "$work/err")"; status=1; }
# The extract command hands archives of every kind to their DLL, GCA included.
for archive in "データ.zip" "data.gca"; do
    printf 'HOWAFAKE1\n中身.txt\n2\nok' | iconv -f UTF-8 -t CP932 >"$work/docs/$archive"
    run prog extract --quiet "$archive"
    folder=${archive%.*}
    [[ $(cat "$work/docs/$folder/中身.txt" 2>/dev/null) == ok ]] || { echo "extract $archive: nothing in $folder"; status=1; }
done
[[ $status == 0 ]] && echo "howa-cli.exe packs and unpacks through the DLLs"
exit $status
