#!/usr/bin/env bash
# Starts the window (build/bin/howa). Without a display it says so and points
# to the command line.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "ホワリン: この環境には画面 (DISPLAY / WAYLAND_DISPLAY) がないため、ウィンドウを開けません。" >&2
    echo "コマンドライン版を使ってください: $build/bin/howa-cli --help" >&2
    exit 1
fi
[ -x "$build/bin/howa" ] || { echo "build first: cmake --preset default && cmake --build $build" >&2; exit 1; }
exec "$build/bin/howa" "$@"
