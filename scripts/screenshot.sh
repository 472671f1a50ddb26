#!/usr/bin/env bash
# Takes docs/screenshot.png: the window with a few files in its list, on a
# virtual X display (Xvfb) with a Japanese font.
#   scripts/screenshot.sh [build-dir] [out.png]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/virtual_display.sh
build=${1:-build}
out=${2:-docs/screenshot.png}
driver="$build/bin/howa-window-driver"
[ -x "$driver" ] || { echo "build first: cmake --preset default && cmake --build $build" >&2; exit 1; }
need_virtual_display

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/書類"
head -c 48000 /dev/urandom >"$work/書類/見積書_2024年度.xlsx"
head -c 9000 /dev/urandom >"$work/書類/会議メモ.txt"
head -c 250000 /dev/urandom >"$work/写真_旅行.jpg"
head -c 1200 /dev/urandom >"$work/report.doc"

mkdir -p "$(dirname "$out")"
export XDG_RUNTIME_DIR="$work"
on_virtual_display 640x400 "$driver" shot "$out" "$work/書類/見積書_2024年度.xlsx" "$work/書類/会議メモ.txt" "$work/写真_旅行.jpg" \
    "$work/report.doc"
echo "wrote $out"
