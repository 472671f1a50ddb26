#!/usr/bin/env bash
# howa-cli.exe's command line as Windows users type it, under wine: * and ?
# in file arguments expanded in the argument's folder (a pattern without a
# match is a usage error that names it, before any file is handled), and
# files whose paths are longer than 260 characters converted and restored.
# Usage: cli_command_line.sh WINDOWS_EXE EMULATOR...
set -euo pipefail
exe=$1
shift
emulator=("$@")
export LC_ALL=C.UTF-8

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
status=0
# Its output is read here as UTF-8.
win() { "${emulator[@]}" "$exe" --utf8 "$@"; }

mkdir sub
for f in a1.txt A2.txt b.txt c.doc sub/x.txt sub/y.txt; do printf 'data' >"$f"; done
out=$(win info 'a*.txt' '?.txt' 'sub\*.txt' 2>"$work/err" | tr -d '\r' | cut -f1) && code=0 || code=$?
expected="a1.txt
A2.txt
b.txt
sub\\x.txt
sub\\y.txt"
[[ $out == "$expected" ]] || { echo "wildcards:"; diff <(echo "$expected") <(echo "$out"); status=1; }
[[ $code == 0 ]] || { echo "exit code $code for patterns that match"; status=1; }
# Without a match, in a folder that is there or one that is not: said so,
# as a mistake of the command line; the files before it are not touched.
for pattern in 'none*.txt' 'C:\x\*.zzz'; do
    out=$(win convert --mode normal --quiet a1.txt "$pattern" 2>"$work/err") && code=0 || code=$?
    err=$(tr -d '\r' <"$work/err")
    [[ $code == 2 ]] || { echo "$pattern: exit code $code for a pattern without a match"; status=1; }
    [[ $err == "howa-cli: 一致するファイルがありません: $pattern" ]] || { echo "$pattern: said: $err"; status=1; }
    [[ ! -e a1_E.txt ]] || { echo "$pattern: a1.txt was converted"; status=1; }
done

# A file 300 characters deep and more, given relative and as a full path.
long=.
for i in 1 2 3 4 5 6; do long="$long/folder-$i-$(printf '%040d' "$i")"; done
mkdir -p "$long" "$long/back"
head -c 50000 /dev/urandom >"$long/original.bin"
rel=${long#./}
winrel=${rel//\//\\}
full="Z:${work//\//\\}\\$winrel"  # wine's drive Z: is the Unix root
(( ${#full} > 300 )) || { echo "the long path is only ${#full} characters"; status=1; }
win convert --mode normal --quiet "$winrel\\original.bin" || { echo "long path: convert failed"; status=1; }
win restore --quiet --dest "$full\\back" "$full\\original_E.txt" || { echo "long path: restore failed"; status=1; }
cmp -s "$long/original.bin" "$long/back/original.bin" || { echo "long path: restored bytes differ"; status=1; }
[[ $status == 0 ]] && echo "wildcards expand and long paths work"
exit $status
