#!/usr/bin/env bash
# Extraction time of howa-cli against bsdtar -x (the same library reading),
# on one set of a few thousand files in nested folders (5,000 files, about
# 304 MiB by default) packed as tar, tar.gz, zip, cab and lzh. Runs
# alternate, each into a fresh folder after a sync; medians are compared.
# Further howa-cli builds (an earlier commit's) join the same alternation.
# Prints the load average; run it on 1, 2 and all CPUs:
#
#   bench/extract_compare.sh [runs] [files] [howa-cli [other-howa-cli...]]
#   taskset -c 0 bench/extract_compare.sh ; taskset -c 0,1 bench/extract_compare.sh
#
# KINDS="zip cab" picks some of the kinds (default: all five). Making the
# archives takes longer than a few runs; EXTRACT_BENCH_CACHE=DIR keeps them
# there for the next call with the same number of files.
#
# Needs bsdtar (libarchive-tools), gcab and lha (jlha-utils) for the fixtures.
set -euo pipefail

runs=${1:-5}
files=${2:-5000}
shift $(( $# < 2 ? $# : 2 ))
howas=()
for h in "${@:-build/bin/howa-cli}"; do
    [[ -x $h ]] || { echo "no howa-cli at $h (build first)" >&2; exit 2; }
    howas+=("$(realpath "$h")")
done
kinds=${KINDS:-tar tar.gz zip cab lzh}
for tool in bsdtar gcab lha; do
    command -v $tool >/dev/null || { echo "$tool missing (see scripts/packages.txt)" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/howa-extract-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cache=${EXTRACT_BENCH_CACHE:-}
[[ -n $cache ]] && mkdir -p "$cache" && cache=$(realpath "$cache")

python3 - "$runs" "$files" "$work" "$cache" "$kinds" "${howas[@]}" <<'PY'
import os, random, shutil, statistics, subprocess, sys, tarfile, time, zipfile

runs, files, work, cache, kinds, howas = (int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4],
                                          sys.argv[5].split(), sys.argv[6:])
os.chdir(work)
store = os.path.join(cache, "set-%d" % files) if cache else work
os.makedirs(store, exist_ok=True)

def archive(kind):
    return os.path.join(store, "many." + kind)

def make_set():
    # Sizes average 63,800 bytes: 5,000 files make about 304 MiB. Each file
    # repeats random 2 KiB pieces, so deflate halves it as it would
    # ordinary data, and inflating is not all the work.
    rnd = random.Random(20261220)
    os.makedirs("src")
    for i in range(files):
        folder = os.path.join("src", "d%02d" % (i % 40), "e%02d" % (i // 40 % 10))
        os.makedirs(folder, exist_ok=True)
        size = rnd.choice([1000, 8000, 30000, 100000, 180000])
        data = b"".join(rnd.randbytes(2048) * 2 for _ in range(size // 4096 + 1))[:size]
        with open(os.path.join(folder, "f%05d.dat" % i), "wb") as f:
            f.write(data)

missing = [k for k in kinds if not os.path.exists(archive(k))]
if missing:
    make_set()
    names = sorted(os.listdir("src"))
    for kind in missing:
        target = archive(kind)
        if kind in ("tar", "tar.gz"):
            with tarfile.open(target + ".part", "w" if kind == "tar" else "w:gz", format=tarfile.USTAR_FORMAT,
                              **({} if kind == "tar" else {"compresslevel": 6})) as t:
                t.add("src", arcname=".")
        elif kind == "zip":
            with zipfile.ZipFile(target + ".part", "w", zipfile.ZIP_DEFLATED, compresslevel=6) as z:
                for top, dirs, found in os.walk("src"):
                    dirs.sort()
                    for name in sorted(found):
                        path = os.path.join(top, name)
                        z.write(path, os.path.relpath(path, "src"))
        elif kind == "cab":
            # One MSZIP folder holding the whole tree, as gcab makes it.
            subprocess.run(["gcab", "-c", "-z", target + ".part", *names], cwd="src", check=True,
                           stdout=subprocess.DEVNULL)
        elif kind == "lzh":
            subprocess.run(["lha", "aq", target + ".part", *names], cwd="src", check=True,
                           stdout=subprocess.DEVNULL)
        else:
            sys.exit("unknown kind " + kind)
        os.rename(target + ".part", target)
    shutil.rmtree("src")

def warm(path):
    # The archive is read from the page cache by both: on a machine short of
    # memory it was evicted now and then, and whichever ran next paid the disk.
    with open(path, "rb") as f:
        while f.read(1 << 20):
            pass

def timed(args, fresh, path):
    shutil.rmtree(fresh, ignore_errors=True)
    os.mkdir(fresh)
    warm(path)
    os.sync()
    start = time.perf_counter()
    subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start

print("load average %.2f %.2f %.2f, %d CPUs allowed, %d files, median of %d"
      % (*os.getloadavg(), len(os.sched_getaffinity(0)), files, runs))
for kind in kinds:
    path = archive(kind)
    ours = [[] for _ in howas]
    theirs = []
    for _ in range(runs):
        for i, howa in enumerate(howas):
            # howa-cli makes the folder named after the archive inside ours/.
            ours[i].append(timed([howa, "extract", "--yes", "--quiet", "--dest", "ours", path], "ours", path))
        theirs.append(timed(["bsdtar", "-x", "-f", path, "-C", "theirs"], "theirs", path))
    t = statistics.median(theirs)
    print("%-7s %6.1f MiB  bsdtar -x %.4f s" % (kind, os.path.getsize(path) / 2**20, t))
    for howa, times in zip(howas, ours):
        o = statistics.median(times)
        print("%-7s %-40s %.4f s  ratio %.2f" % ("", howa[-40:], o, o / t))
print("load average %.2f %.2f %.2f at the end" % os.getloadavg())
PY
