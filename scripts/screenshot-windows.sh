#!/usr/bin/env bash
# Takes docs/screenshot-windows.png: howa.exe out of the release ZIP, under
# wine on a virtual X display with openbox drawing the title bar, with a few
# files added through its own "ファイル追加(&O)..." dialog.
#   scripts/screenshot-windows.sh [out.png]
# Needs the wine prefix that scripts/test-windows.sh makes (display, fonts).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/virtual_display.sh
out=${1:-docs/screenshot-windows.png}
[[ $out = /* ]] || out="$PWD/$out"  # the shot is written from another folder
build=build-windows
export WINEPREFIX="$PWD/$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
[[ -f $WINEPREFIX/.howa-display-fonts ]] || { echo "run scripts/test-windows.sh first (it makes the wine prefix)" >&2; exit 1; }
for tool in xvfb-run xwd convert unzip; do
    command -v "$tool" >/dev/null || { echo "needs $tool (scripts/packages.txt)" >&2; exit 1; }
done

cmake --build --preset windows -j 6 --target package howa-shot-driver >/dev/null
zip=$(ls "$build"/howa-*-windows-*.zip | head -1)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unzip -q "$zip" -d "$work"
program=$(ls -d "$work"/howa-*)
docs="$work/書類"
mkdir -p "$docs"
head -c 48000 /dev/urandom >"$docs/見積書_2024年度.xlsx"
head -c 9000 /dev/urandom >"$docs/会議メモ.txt"
head -c 250000 /dev/urandom >"$docs/写真_旅行.jpg"
head -c 1200 /dev/urandom >"$docs/report.doc"

mkdir -p "$(dirname "$out")"
on_virtual_display 1280x1024 bash -c '
    set -e
    wine "$1/howa.exe" >/dev/null 2>&1 &
    wine "$2" "$(winepath -w "$3")" 見積書_2024年度.xlsx 会議メモ.txt 写真_旅行.jpg report.doc
    sleep 1
    # The black root around the window goes (the pointer stays in the
    # middle of the screen, away from the window and its tooltips).
    xwd -root -silent | convert xwd:- -trim +repage "$4"
    wineserver -k || true' shot "$program" "$build/bin/howa-shot-driver.exe" "$docs" "$out"
echo "wrote $out"
