#!/usr/bin/env bash
# Takes docs/cab-progress.png (a CAB conversion half-way, its progress bar
# moving) and docs/notification.png (the desktop notification at the end of a
# run while the window was minimised) with the real window on a virtual X
# display: openbox, the dunst notification daemon, and a session bus of its
# own (dbus-run-session).
#   scripts/desktop_shots.sh [build-dir] [out-folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
out=$(realpath -m "${2:-docs}")
for tool in xvfb-run openbox dunst xdotool import dbus-run-session; do
    command -v "$tool" >/dev/null || { echo "needs $tool (packages xvfb, openbox, dunst, xdotool, imagemagick, dbus)" >&2; exit 1; }
done
[ -x "$build/bin/howa" ] || { echo "build first: cmake --build $build" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
export HOME="$work" XDG_CONFIG_HOME="$work/.config" XDG_RUNTIME_DIR="$work"
chmod 0700 "$work"
# Text that packs for some seconds: the CAB writer is the first choice.
python3 - "$work/議事録.txt" <<'PY'
import random, sys
random.seed(7)
words = ["会議", "予算", "報告", "資料", "確認", "検討", "version", "report", "2026", "東京"]
with open(sys.argv[1], "w", encoding="utf-8") as f:
    for _ in range(2_600_000):
        f.write(" ".join(random.choice(words) for _ in range(8)) + "\n")
PY
mkdir -p "$work/.config/howa"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 900x560x24 -dpi 96" dbus-run-session -- bash -c '
    set -e
    openbox >/dev/null 2>&1 &
    sleep 1
    dunst >/dev/null 2>&1 &
    sleep 1
    "$1/bin/howa" "$2/議事録.txt" >/dev/null 2>&1 &
    for i in $(seq 50); do id=$(xdotool search --name "^ホワリン" 2>/dev/null | head -1) && [ -n "$id" ] && break; sleep 0.2; done
    sleep 1
    xdotool windowactivate --sync "$id"
    xdotool key --window "$id" alt+e
    sleep 2.5
    import -frame -window "$id" "$3/cab-progress.png"
    xdotool windowminimize "$id"
    for i in $(seq 150); do xdotool search --name "^ホワリン-[0-9]" >/dev/null 2>&1 && break; sleep 0.2; done
    sleep 1
    import -window root -crop 340x110+560+30 "$3/notification.png"
    kill %3 2>/dev/null || true
' shots "$build" "$work" "$out"
echo "written: $out/cab-progress.png $out/notification.png"
