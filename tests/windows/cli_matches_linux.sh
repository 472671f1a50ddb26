#!/usr/bin/env bash
# howa-cli.exe under wine against the Linux howa-cli: the same file gives the
# same converted bytes on both, and each restores what the other converted,
# byte-exact. Skipped (77) when the Linux build is not there.
# Usage: cli_matches_linux.sh LINUX_CLI WINDOWS_EXE EMULATOR...
set -euo pipefail
linux=$1
exe=$2
shift 2
emulator=("$@")
[[ -x $linux ]] || { echo "no Linux build at $linux: skipped"; exit 77; }
export LC_ALL=C.UTF-8

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir src lin win back-lin back-win
head -c 300000 /dev/urandom >src/bin.dat
printf '\x81\x40 \t\r\n' >src/blanks.txt
printf 'x' >"src/日本語 の 名前.txt"
printf 'no extension' >src/README
printf 'two dots' >src/archive.tar.gz
names=(bin.dat blanks.txt "日本語 の 名前.txt" README archive.tar.gz)
converted=(bin_E.txt blanks_E.txt "日本語 の 名前_E.txt" README_E.txt archive.tar_E.txt)

# Its output is read here as UTF-8.
win() { (cd "$1" && shift && "${emulator[@]}" "$exe" --utf8 "$@"); }

cp src/* lin/
cp src/* win/
(cd lin && "$linux" convert --mode normal --quiet "${names[@]}")
win win convert --mode normal --quiet "${names[@]}"

status=0
for c in "${converted[@]}"; do
    if ! cmp -s "lin/$c" "win/$c"; then echo "converted bytes differ: $c"; status=1; fi
done
# Each restores the other's output.
(cd win && "$linux" restore --quiet --dest ../back-lin "${converted[@]}")
win lin restore --quiet --dest ../back-win "${converted[@]}"
for n in "${names[@]}"; do
    for d in back-lin back-win; do
        if ! cmp -s "src/$n" "$d/$n"; then echo "restored bytes differ: $d/$n"; status=1; fi
    done
done
# Both report the same kind, size and extension.
info_lin=$(cd lin && "$linux" info "${converted[@]}")
info_win=$(win lin info "${converted[@]}" | tr -d '\r')
[[ $info_lin == "$info_win" ]] || { echo "info differs:"; diff <(echo "$info_lin") <(echo "$info_win"); status=1; }
[[ $status == 0 ]] && echo "howa-cli.exe matches the Linux build on ${#names[@]} files"
exit $status
