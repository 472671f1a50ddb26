#!/usr/bin/env bash
# Takes docs/about-windows.png: howa.exe's version window with a 64-bit
# library (the tests' fake archiver built for the other architecture) beside
# the 32-bit program as CAB32.DLL, so its row says なし and, under it, why.
#   scripts/screenshot-windows-about.sh [out.png]
# Needs the wine prefix and the fake libraries that scripts/test-windows.sh makes.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/virtual_display.sh
out=${1:-docs/about-windows.png}
[[ $out = /* ]] || out="$PWD/$out"
build=build-windows
export WINEPREFIX="$PWD/$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
[[ -f $WINEPREFIX/.howa-display-fonts ]] || { echo "run scripts/test-windows.sh first (it makes the wine prefix)" >&2; exit 1; }
for tool in xvfb-run xwd convert; do
    command -v "$tool" >/dev/null || { echo "needs $tool (scripts/packages.txt)" >&2; exit 1; }
done

cmake --build --preset windows -j 6 --target howa howa-shot-driver fake_dlls >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/howa"
cp "$build/bin/howa.exe" "$work/howa/"
cp "$build/fake_dlls/other_arch/CAB32.DLL" "$work/howa/"

mkdir -p "$(dirname "$out")"
on_virtual_display 1280x1024 bash -c '
    set -e
    wine "$1/howa.exe" >/dev/null 2>&1 &
    wine "$2" --version-window
    sleep 1
    xwd -root -silent | convert xwd:- -trim +repage "$3"
    wineserver -k || true' shot "$work/howa" "$build/bin/howa-shot-driver.exe" "$out"
echo "wrote $out"
