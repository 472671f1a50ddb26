#!/usr/bin/env python3
"""Restoration of compressed conversions against the peers' extraction.

A 64 MiB mixed file (half text, half random) is converted in compressed mode
with each kind (gz, lzh, cab); the archive the conversion holds is packed
again by the same built-in packer (howa-pack-tool) for the peer. Restoring
the converted file is timed against the peer extracting that archive:
gzip -dc (to a file), lhasa x, cabextract, alternating in one loop, on 1
CPU, 2 CPUs and all CPUs (taskset); medians, ratio howa/peer, load average.
With --memory the peak resident size of each restoration is printed
(/usr/bin/time -f %M).

  bench/compressed_restore.py [--bin build/bin] [--runs 7] [--memory] [kind ...]

Files go to a folder under $TMPDIR (about 1 GB at the peak).
"""
import argparse, filecmp, os, shutil, statistics, subprocess, sys, tempfile, time

from mixed_file import make_mixed

ap = argparse.ArgumentParser()
ap.add_argument("--bin", default="build/bin")
ap.add_argument("--runs", type=int, default=7)
ap.add_argument("--memory", action="store_true")
ap.add_argument("kinds", nargs="*", default=["gz", "lzh", "cab"])
opt = ap.parse_args()
bindir = os.path.realpath(opt.bin)
howa, pack = os.path.join(bindir, "howa-cli"), os.path.join(bindir, "howa-pack-tool")
all_cpus = sorted(os.sched_getaffinity(0))
cpu_sets = [("1", [all_cpus[0]]), ("2", all_cpus[:2]), (str(len(all_cpus)), all_cpus)]
work = tempfile.mkdtemp(prefix="howa-crestore.", dir=os.environ.get("TMPDIR", "/tmp"))


def run(cpus, args, cwd=None):
    r = subprocess.run(["taskset", "-c", ",".join(map(str, cpus))] + args, cwd=cwd,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if r.returncode != 0:
        sys.exit(f"failed ({r.returncode}): {' '.join(args)}")


def fresh(folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.mkdir(folder)


# What each peer runs in its empty folder, given the archive's path.
PEERS = {
    "gz": ("gzip -dc", lambda a: ["sh", "-c", f"gzip -dc '{a}' > mixed.bin"]),
    "lzh": ("lhasa x", lambda a: ["lhasa", "xq", a]),
    "cab": ("cabextract", lambda a: ["cabextract", "-q", a]),
}

os.chdir(work)
try:
    make_mixed("mixed.bin", 64)
    load0 = os.getloadavg()
    rows = []
    for kind in opt.kinds:
        src = f"src-{kind}"
        fresh(src)
        os.link("mixed.bin", f"{src}/mixed.bin")
        run(all_cpus, [howa, "convert", "--mode", "compressed", "--format", kind, "--yes", "--quiet", f"{src}/mixed.bin"])
        converted = os.path.realpath(f"{src}/mixed_E.txt")
        archive = os.path.realpath(f"mixed.{kind}")
        run(all_cpus, [pack, kind, archive, work + "/", "mixed.bin"])
        peer_name, peer_args = PEERS[kind]
        howa_args = [howa, "restore", "--yes", "--quiet", "--dest", "out-howa", converted]
        peer_cmd = peer_args(archive)
        if opt.memory:
            fresh("out-howa")
            r = subprocess.run(["/usr/bin/time", "-f", "%M"] + howa_args, capture_output=True, text=True)
            print(f"{kind}: peak resident {r.stderr.strip().splitlines()[-1]} KiB  ({' '.join(howa_args)})")
        for label, cpus in cpu_sets:
            times = {"howa": [], "peer": []}
            for _ in range(opt.runs):
                fresh("out-howa")
                start = time.perf_counter()
                run(cpus, howa_args)
                times["howa"].append(time.perf_counter() - start)
                fresh("out-peer")
                start = time.perf_counter()
                run(cpus, peer_cmd, cwd="out-peer")
                times["peer"].append(time.perf_counter() - start)
            assert filecmp.cmp("mixed.bin", "out-howa/mixed.bin", shallow=False), "restore gave other bytes"
            assert filecmp.cmp("mixed.bin", "out-peer/mixed.bin", shallow=False), "the peer gave other bytes"
            h, p = statistics.median(times["howa"]), statistics.median(times["peer"])
            rows.append((kind, label, h, p, peer_name, os.getloadavg()[0]))
        print(f"{kind}: converted {os.path.getsize(converted)} bytes, archive {os.path.getsize(archive)} bytes")
        print(f"  howa: taskset -c CPUS {' '.join(howa_args)}")
        print(f"  peer: taskset -c CPUS {' '.join(peer_cmd)}  (in an empty folder)")
        os.remove(converted)
    print(f"\ncompressed restoration vs the peer's extraction (goal: <= 1.20); load at start "
          f"{load0[0]:.1f} {load0[1]:.1f} {load0[2]:.1f}")
    print("| kind | CPUs | howa restore | peer | peer time | ratio | load |")
    print("| --- | --- | --- | --- | --- | --- | --- |")
    for kind, label, h, p, name, load in rows:
        print(f"| {kind} | {label} | {h * 1000:.0f} ms | {name} | {p * 1000:.0f} ms | {h / p:.2f} | {load:.1f} |")
finally:
    os.chdir("/")
    shutil.rmtree(work, ignore_errors=True)
