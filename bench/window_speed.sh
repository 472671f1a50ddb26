#!/usr/bin/env bash
# Converting one large file in the window against howa-cli on the same file.
#   bench/window_speed.sh [build-dir] [size-MiB] [rounds]
# The window runs on a virtual display (Xvfb, with openbox when present), is
# moved every 50 ms during the run and shows its progress bar. The two sides
# take turns; prints the median and the best of each side and the window's
# share of howa-cli's speed. TMPDIR=/dev/shm keeps the disk out of the figure.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/virtual_display.sh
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
cli_times=()
win_times=()
for ((r = 1; r <= rounds; r++)); do
    # Each side starts with no dirty pages of the other's output.
    rm -f "$work/large_E.txt"
    sync
    t0=$(now_ms)
    "$cli" convert --mode normal --yes --quiet "$input" >/dev/null
    t=$(($(now_ms) - t0))
    cli_times+=("$t")
    echo "round $r howa-cli: ${t} ms"

    rm -f "$work/large_E.txt"
    sync
    line=$(on_virtual_display 800x600 "$driver" speed "$input")
    echo "round $r window:   $line"
    t=$(sed -n 's/^ms=\([0-9]*\).*/\1/p' <<<"$line")
    win_times+=("$t")
done
stats() { sort -n | awk '{ v[NR] = $1 } END { printf "%d %d\n", v[int((NR + 1) / 2)], v[1] }'; }
read -r med_cli best_cli < <(printf '%s\n' "${cli_times[@]}" | stats)
read -r med_win best_win < <(printf '%s\n' "${win_times[@]}" | stats)
awk -v mc="$med_cli" -v mw="$med_win" -v bc="$best_cli" -v bw="$best_win" -v m="$mib" 'BEGIN {
    printf "median: howa-cli %d ms (%.1f MiB/s), window %d ms (%.1f MiB/s): window at %.1f%% of howa-cli\n",
           mc, m * 1000 / mc, mw, m * 1000 / mw, 100 * mc / mw
    printf "best:   howa-cli %d ms (%.1f MiB/s), window %d ms (%.1f MiB/s): window at %.1f%% of howa-cli\n",
           bc, m * 1000 / bc, bw, m * 1000 / bw, 100 * bc / bw }'
