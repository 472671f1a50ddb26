#!/usr/bin/env bash
# Takes docs/options-1.png, docs/options-2.png and docs/about.png on a virtual
# X display (Xvfb) with a Japanese font.
#   scripts/window_shots.sh [build-dir] [out-folder]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/virtual_display.sh
build=${1:-build}
out=${2:-docs}
tool="$build/bin/howa-window-shots"
[ -x "$tool" ] || { echo "build first: cmake --preset default && cmake --build $build" >&2; exit 1; }
need_virtual_display

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
# A fresh home: no Setting.ini of the user's is read or written.
export HOME="$work" XDG_CONFIG_HOME="$work/.config" XDG_RUNTIME_DIR="$work"
on_virtual_display 800x500 "$tool" "$out"
