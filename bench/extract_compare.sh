#!/usr/bin/env bash
# Extraction time of howa-cli against bsdtar -x, on one tar of a few thousand
# small files in nested folders and on a gzip-compressed copy. Runs
# alternate, each into a fresh folder after a sync; medians are compared.
# Further howa-cli builds (an earlier commit's) join the same alternation.
# Prints the load average; run it on 1, 2 and all CPUs:
#
#   bench/extract_compare.sh [runs] [files] [howa-cli [other-howa-cli...]]
#   taskset -c 0 bench/extract_compare.sh ; taskset -c 0,1 bench/extract_compare.sh
#
# Needs bsdtar (libarchive-tools).
set -euo pipefail

runs=${1:-9}
files=${2:-4000}
shift $(( $# < 2 ? $# : 2 ))
howas=()
for h in "${@:-build/bin/howa-cli}"; do
    [[ -x $h ]] || { echo "no howa-cli at $h (build first)" >&2; exit 2; }
    howas+=("$(realpath "$h")")
done
command -v bsdtar >/dev/null || { echo "bsdtar missing (apt-get install libarchive-tools)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/howa-extract-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

python3 - "$runs" "$files" "$work" "${howas[@]}" <<'PY'
import os, random, shutil, statistics, subprocess, sys, tarfile, time

runs, files, work, howas = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4:]
os.chdir(work)
rnd = random.Random(20261220)
os.makedirs("src")
for i in range(files):
    folder = os.path.join("src", "d%02d" % (i % 40), "e%02d" % (i // 40 % 10))
    os.makedirs(folder, exist_ok=True)
    size = rnd.choice([200, 1500, 4000, 12000, 30000])
    data = bytes(rnd.getrandbits(8) for _ in range(size // 4)) * 4
    with open(os.path.join(folder, "f%05d.dat" % i), "wb") as f:
        f.write(data)
for name, mode in (("many.tar", "w"), ("many.tar.gz", "w:gz")):
    with tarfile.open(name, mode, format=tarfile.USTAR_FORMAT) as t:
        t.add("src", arcname=".")
shutil.rmtree("src")

def timed(args, fresh):
    shutil.rmtree(fresh, ignore_errors=True)
    os.mkdir(fresh)
    os.sync()
    start = time.perf_counter()
    subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start

print("load average %.2f %.2f %.2f, %d CPUs allowed, %d files, median of %d"
      % (*os.getloadavg(), len(os.sched_getaffinity(0)), files, runs))
for archive in ("many.tar", "many.tar.gz"):
    ours = [[] for _ in howas]
    theirs = []
    for _ in range(runs):
        for i, howa in enumerate(howas):
            # howa-cli makes the folder named after the archive inside ours/.
            ours[i].append(timed([howa, "extract", "--yes", "--quiet", "--dest", "ours", archive], "ours"))
        theirs.append(timed(["bsdtar", "-x", "-f", archive, "-C", "theirs"], "theirs"))
    t = statistics.median(theirs)
    print("%-12s bsdtar -x %.4f s" % (archive, t))
    for howa, times in zip(howas, ours):
        o = statistics.median(times)
        print("%-12s %-40s %.4f s  ratio %.2f" % ("", howa[-40:], o, o / t))
PY
