#!/usr/bin/env bash
# Restore of a converted file that an editor saved again in UTF-8 (IDSP as
# E3 80 80), against the same file as the program wrote it (code page 932),
# on a 64 MiB random file. Runs alternate, each after a sync with its output
# removed; the ratio of the medians is printed for 1, 2 and all CPUs
# (taskset), with the load average before each set.
#
#   bench/editor_restore.sh [path/to/howa-cli] [runs]     (builds nothing)
#
# The files go to a temporary folder under $TMPDIR (about 1.4 GB).
set -euo pipefail

howa=$(realpath "${1:-build/bin/howa-cli}")
runs=${2:-7}
[[ -x $howa ]] || { echo "no howa-cli at $howa (build first)" >&2; exit 2; }
command -v iconv >/dev/null || { echo "iconv is needed" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/howa-editor.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/cp932" "$work/utf8"
head -c $((64 << 20)) /dev/urandom > "$work/F"
"$howa" convert --mode normal --yes --quiet "$work/F" 2>/dev/null
mv "$work/F_E.txt" "$work/cp932/F_E.txt"
iconv -f CP932 -t UTF-8 "$work/cp932/F_E.txt" > "$work/utf8/F_E.txt"

all=$(nproc)
for cpus in 1 2 "$all"; do
    list=0-$((cpus - 1))
    echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
    taskset -c "$list" python3 - "$howa" "$runs" "$work" <<'PY'
import os, statistics, subprocess, sys, time

howa, runs, work = sys.argv[1], int(sys.argv[2]), sys.argv[3]
times = {"cp932": [], "utf8": []}
for _ in range(runs):
    for form in times:
        out = os.path.join(work, form, "F")
        if os.path.exists(out):
            os.remove(out)
        os.sync()
        start = time.perf_counter()
        subprocess.run([howa, "restore", "--yes", "--quiet", os.path.join(work, form, "F_E.txt")],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        times[form].append(time.perf_counter() - start)
for form in times:
    with open(os.path.join(work, "F"), "rb") as a, open(os.path.join(work, form, "F"), "rb") as b:
        assert a.read() == b.read(), form + ": restore gave other bytes"
med = {form: statistics.median(t) for form, t in times.items()}
sizes = {form: os.path.getsize(os.path.join(work, form, "F_E.txt")) for form in times}
cpus = len(os.sched_getaffinity(0))
print(f"{cpus} CPUs, {runs} alternating runs; median (min) seconds")
for form, t in times.items():
    print(f"  {form:6s} {sizes[form] / 2**20:6.1f} MiB  {med[form]:.3f} ({min(t):.3f})")
print(f"  speed utf8 / cp932 = {med['cp932'] / med['utf8']:.2f}  (goal >= 0.50)")
PY
done
