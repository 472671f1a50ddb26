#!/usr/bin/env bash
# Whole-process timings of howa-cli against the yardsticks, on a 64 MiB random
# file: convert against cat copying a file of the converted size (also with
# --delete, which syncs the output to the disk first), restore against
# base64 -d of base64's output of the same file. Runs alternate, each
# after a sync with its output removed; medians are compared. Then the peak
# resident memory of convert and restore on a 256 MiB file.
#
#   bench/measure.sh [path/to/howa-cli] [runs]       (builds nothing)
#   taskset -c 0,1 bench/measure.sh                  (as on a two-core machine)
#
# The files go to a temporary folder under $TMPDIR (about 3.3 GB at the peak).
set -euo pipefail

howa=$(realpath "${1:-build/bin/howa-cli}")
runs=${2:-7}
[[ -x $howa ]] || { echo "no howa-cli at $howa (build first)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/howa-measure.XXXXXX")
trap 'rm -rf "$work"' EXIT

python3 - "$howa" "$runs" "$work" <<'PY'
import os, resource, statistics, subprocess, sys, time

howa, runs, work = sys.argv[1], int(sys.argv[2]), sys.argv[3]
os.chdir(work)
for d in ("conv", "rest", "big", "del"):
    os.mkdir(d)

def make_random(path, mib):
    with open(path, "wb") as f:
        for _ in range(mib):
            f.write(os.urandom(1 << 20))

def run(args, out=None):
    # howa-cli reports its end on stderr even when quiet; failures still stop the script.
    with open(out, "wb") if out else open(os.devnull, "wb") as o:
        subprocess.run(args, stdout=o, stderr=subprocess.DEVNULL, check=True)

def quiet(op, path):
    return [howa, op] + (["--mode", "normal"] if op == "convert" else []) + ["--yes", "--quiet", path]

make_random("conv/F", 64)
run(quiet("convert", "conv/F"))
os.rename("conv/F_E.txt", "F_E.txt")
os.link("F_E.txt", "rest/F_E.txt")
run(["base64", "conv/F"], "F.b64")

def remove(path):
    if os.path.exists(path):
        os.remove(path)

def second_name():
    # --delete removes only this second name of conv/F.
    if not os.path.exists("del/F"):
        os.link("conv/F", "del/F")

# name: (command, stdout file or None, output to remove before the run, preparation)
jobs = {
    "cat": (["cat", "F_E.txt"], "copy.txt", "copy.txt", None),
    "convert": (quiet("convert", "conv/F"), None, "conv/F_E.txt", None),
    # Deleting the input afterwards puts the output on the disk first (fsync).
    "convert -d": (quiet("convert", "del/F")[:-1] + ["--delete", "del/F"], None, "del/F_E.txt", second_name),
    "base64 -d": (["base64", "-d", "F.b64"], "F.bin", "F.bin", None),
    "restore": (quiet("restore", "rest/F_E.txt"), None, "rest/F", None),
}
times = {name: [] for name in jobs}
for _ in range(runs):
    for name, (args, out, target, prepare) in jobs.items():
        remove(target)
        if prepare:
            prepare()
        os.sync()
        start = time.perf_counter()
        run(args, out)
        times[name].append(time.perf_counter() - start)
    remove("copy.txt")
    remove("F.bin")
with open("conv/F", "rb") as a, open("rest/F", "rb") as b:
    assert a.read() == b.read(), "restore gave other bytes"

med = {name: statistics.median(t) for name, t in times.items()}
cpus = len(os.sched_getaffinity(0))
print(f"64 MiB random file, {runs} alternating runs, {cpus} CPUs usable; median (min) seconds")
for name, t in times.items():
    print(f"  {name:10s} {med[name]:.3f} ({min(t):.3f})   all: " + " ".join(f"{x:.2f}" for x in t))
print(f"convert / cat       = {med['convert'] / med['cat']:.2f}  (goal <= 1.20)")
print(f"restore / base64 -d = {med['restore'] / med['base64 -d']:.2f}  (goal <= 1.00)")
print(f"convert --delete / cat = {med['convert -d'] / med['cat']:.2f}  (output synced before the delete)")

for path in ("F_E.txt", "rest/F_E.txt", "F.b64", "conv/F", "rest/F", "del/F_E.txt"):
    remove(path)

def peak_kib(args):
    # GNU time where present. Else getrusage in a fresh interpreter; that
    # figure may include the interpreter copy the child was before its exec.
    if os.access("/usr/bin/time", os.X_OK):
        r = subprocess.run(["/usr/bin/time", "-f", "%M"] + args, check=True, stdout=subprocess.DEVNULL,
                           stderr=subprocess.PIPE, text=True)
        return int(r.stderr.strip().splitlines()[-1])
    code = ("import resource, subprocess, sys; subprocess.run(sys.argv[1:], check=True, stdout=subprocess.DEVNULL, "
            "stderr=subprocess.DEVNULL); print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)")
    return int(subprocess.run([sys.executable, "-c", code] + args, check=True,
                              capture_output=True, text=True).stdout)

make_random("big/G", 256)
conv = peak_kib(quiet("convert", "big/G"))
os.remove("big/G")
rest = peak_kib(quiet("restore", "big/G_E.txt"))
print(f"256 MiB file: peak resident convert {conv / 1024:.1f} MiB, restore {rest / 1024:.1f} MiB  (goal < 16)")
PY
