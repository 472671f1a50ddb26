#!/usr/bin/env bash
# Converting one large file in the window against howa-cli on the same file.
#   bench/window_speed.sh [build-dir] [size-MiB] [rounds]
# The window runs on a virtual display (Xvfb, with openbox when present), is
# moved every 50 ms during the run and shows its progress bar. Prints the best
# of each side and the window's share of howa-cli's speed.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
mib=${2:-512}
rounds=${3:-3}
cli="$build/bin/howa-cli"
driver="$build/bin/howa-window-driver"
for b in "$cli" "$driver"; do [ -x "$b" ] || { echo "missing $b (configure with the default preset)" >&2; exit 1; }; done

work=$(mktemp -d "${TMPDIR:-/tmp}/howa-speed.XXXXXX")
trap 'rm -rf "$work"' EXIT
input="$work/large.bin"
head -c $((mib * 1024 * 1024)) /dev/urandom >"$input"
export XDG_RUNTIME_DIR="$work"

now_ms() { date +%s%3N; }
best_cli=""
best_win=""
for ((r = 1; r <= rounds; r++)); do
    rm -f "$work/large_E.txt"
    t0=$(now_ms)
    "$cli" convert --mode normal --yes --quiet "$input" >/dev/null
    t=$(($(now_ms) - t0))
    [ -z "$best_cli" ] || [ "$t" -lt "$best_cli" ] && best_cli=$t
    echo "round $r howa-cli: ${t} ms"

    rm -f "$work/large_E.txt"
    line=$(xvfb-run -a -s "-screen 0 800x600x24 -dpi 96" bash -c '
        command -v openbox >/dev/null && { openbox >/dev/null 2>&1 & sleep 1; }
        exec "$@"' speed "$driver" speed "$input")
    echo "round $r window:   $line"
    t=$(sed -n 's/^ms=\([0-9]*\).*/\1/p' <<<"$line")
    [ -z "$best_win" ] || [ "$t" -lt "$best_win" ] && best_win=$t
done
awk -v c="$best_cli" -v w="$best_win" -v m="$mib" 'BEGIN {
    printf "best howa-cli %d ms (%.1f MiB/s), best window %d ms (%.1f MiB/s): window at %.1f%% of howa-cli\n",
           c, m * 1000 / c, w, m * 1000 / w, 100 * c / w }'
