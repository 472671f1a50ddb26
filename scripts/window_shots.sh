#!/usr/bin/env bash
# Takes docs/options-1.png, docs/options-2.png and docs/about.png on a virtual
# X display (Xvfb) with a Japanese font.
#   scripts/window_shots.sh [build-dir] [out-folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=${2:-docs}
tool="$build/bin/howa-window-shots"
[ -x "$tool" ] || { echo "build first: cmake --preset default && cmake --build $build" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "needs xvfb-run (Debian: xvfb xauth)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
# A fresh home: no Setting.ini of the user's is read or written.
export HOME="$work" XDG_CONFIG_HOME="$work/.config" XDG_RUNTIME_DIR="$work"
# openbox, when present, draws the title bars with their captions.
xvfb-run -a -s "-screen 0 800x500x24 -dpi 96" bash -c '
    command -v openbox >/dev/null && { openbox >/dev/null 2>&1 & sleep 1; }
    exec "$@"' shot-options "$tool" "$out"
