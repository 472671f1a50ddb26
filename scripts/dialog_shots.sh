#!/usr/bin/env bash
# Takes docs/dialog-close.png, docs/dialog-open.png and docs/dialog-running.png:
# Qt's standard dialogs in Japanese over the window, on a virtual X display.
#   scripts/dialog_shots.sh [build-dir] [out-folder]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/virtual_display.sh
build=${1:-build}
out=${2:-docs}
tool="$build/bin/howa-dialog-shots"
[ -x "$tool" ] || { echo "build first: cmake --preset default && cmake --build $build" >&2; exit 1; }
need_virtual_display

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out" "$work/書類"
head -c 48000 /dev/urandom >"$work/書類/見積書_2024年度.xlsx"
head -c 9000 /dev/urandom >"$work/書類/会議メモ.txt"
head -c 1200 /dev/urandom >"$work/書類/report.doc"
# A fresh home: no Setting.ini of the user's is read or written.
export HOME="$work" XDG_CONFIG_HOME="$work/.config" XDG_RUNTIME_DIR="$work"
cd "$work/書類"
out=$(cd "$OLDPWD" && realpath "$out") tool=$(cd "$OLDPWD" && realpath "$tool")
on_virtual_display 800x560 "$tool" "$out" "$work/書類/見積書_2024年度.xlsx" "$work/書類/会議メモ.txt" \
    "$work/書類/report.doc"
