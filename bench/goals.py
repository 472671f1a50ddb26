#!/usr/bin/env python3
"""Whole-process timings of howa-cli against its yardsticks, as ratios.

Every group runs its commands alternating in one loop, on 1 CPU, 2 CPUs and
all CPUs (taskset), and prints median ratios with the load average. Groups:

  convert   convert --mode normal of 64 MiB random  vs  cat of a file of the
            converted size (copy to a file); also all-CPU / one-CPU time
  restore   restore of that file  vs  cat NAME_E.txt > /dev/null, base64 -d
  refuse    restore of a plain 1 GiB file, convert of a 1 GiB file (too large)
            vs  howa-cli --version
  start     howa-cli --version, info on a small file  vs  base64 --version
  gzip      convert --mode compressed gzip of 64 MiB mixed  vs  pigz -9 (when present)
  cab       the same with CAB  vs  gcab -cz of the file alone (when present)
  lzh       the same with LZH  vs  our LZH packer alone (howa-pack-tool beside howa-cli)

The compressed groups also print each conversion's peak memory (/usr/bin/time
-f %M, all CPUs; goal under 16 MiB).

  bench/goals.py [--howa build/bin/howa-cli] [--runs 9] [group ...]

Each table is followed by the commands its columns ran (in the work folder).
Files go to a folder under $TMPDIR (about 2.5 GB at the peak).
"""
import argparse, os, shutil, statistics, subprocess, sys, tempfile, time

from mixed_file import make_mixed

ap = argparse.ArgumentParser()
ap.add_argument("--howa", default="build/bin/howa-cli")
ap.add_argument("--runs", type=int, default=9)
ap.add_argument("groups", nargs="*", default=["convert", "restore", "refuse", "start", "gzip", "cab", "lzh"])
opt = ap.parse_args()
howa = os.path.realpath(opt.howa)
all_cpus = sorted(os.sched_getaffinity(0))
cpu_sets = [("1", [all_cpus[0]]), ("2", all_cpus[:2]), (str(len(all_cpus)), all_cpus)]
work = tempfile.mkdtemp(prefix="howa-goals.", dir=os.environ.get("TMPDIR", "/tmp"))


def make_random(path, mib):
    with open(path, "wb") as f:
        for _ in range(mib):
            f.write(os.urandom(1 << 20))


def run(cpus, args, out=None, check=True):
    with open(out, "wb") if out else open(os.devnull, "wb") as o:
        r = subprocess.run(["taskset", "-c", ",".join(map(str, cpus))] + args, stdout=o,
                           stderr=subprocess.DEVNULL)
    if check and r.returncode != 0:
        sys.exit(f"failed ({r.returncode}): {' '.join(args)}")


def remove(path):
    if os.path.exists(path):
        os.remove(path)


last_jobs = {}


def measure(jobs, runs):
    """jobs: name -> (args, stdout file, file to remove first, must succeed). Returns {cpus: {name: median}}."""
    global last_jobs
    last_jobs = jobs
    result = {}
    for label, cpus in cpu_sets:
        times = {name: [] for name in jobs}
        for _ in range(runs):
            for name, (args, out, target, check) in jobs.items():
                if target:
                    remove(target)
                start = time.perf_counter()
                run(cpus, args, out, check)
                times[name].append(time.perf_counter() - start)
        result[label] = {name: statistics.median(t) for name, t in times.items()}
    return result


def report(title, res, ratios):
    load = os.getloadavg()
    print(f"\n{title}   (load average {load[0]:.1f} {load[1]:.1f} {load[2]:.1f})")
    names = list(next(iter(res.values())).keys())
    print("| CPUs | " + " | ".join(names) + " | " + " | ".join(r[0] for r in ratios) + " |")
    print("| --- " * (1 + len(names) + len(ratios)) + "|")
    for label, med in res.items():
        cells = [f"{med[n] * 1000:.1f} ms" for n in names] + [f"{med[a] / med[b]:.2f}" for _, a, b in ratios]
        print(f"| {label} | " + " | ".join(cells) + " |")
    # What each column ran, in the folder the script works in.
    for name, (args, out, _, _) in last_jobs.items():
        shown = " ".join(opt.howa if a == howa else a for a in args)
        print(f"  {name}: taskset -c CPUS {shown}" + (f" > {out}" if out else ""))


os.chdir(work)
try:
    if "convert" in opt.groups or "restore" in opt.groups:
        os.mkdir("conv")
        make_random("conv/F", 64)
        run(all_cpus, [howa, "convert", "--mode", "normal", "--yes", "--quiet", "conv/F"])
        os.rename("conv/F_E.txt", "F_E.txt")
    if "convert" in opt.groups:
        jobs = {
            "cat": (["sh", "-c", "cat F_E.txt > copy.txt"], None, "copy.txt", True),
            "convert": ([howa, "convert", "--mode", "normal", "--yes", "--quiet", "conv/F"], None, "conv/F_E.txt", True),
        }
        res = measure(jobs, opt.runs)
        report("convert --mode normal, 64 MiB random (goal: convert/cat <= 1.00)", res, [("convert/cat", "convert", "cat")])
        one, full = res["1"]["convert"], res[cpu_sets[-1][0]]["convert"]
        print(f"convert all CPUs / one CPU = {full / one:.2f}  (goal <= 1.05)")
        remove("copy.txt")
    if "restore" in opt.groups:
        os.mkdir("rest")
        os.link("F_E.txt", "rest/F_E.txt")
        run(all_cpus, ["sh", "-c", "base64 conv/F > F.b64"])
        jobs = {
            "cat >/dev/null": (["cat", "F_E.txt"], None, None, True),
            "base64 -d": (["sh", "-c", "base64 -d F.b64 > F.bin"], None, "F.bin", True),
            "restore": ([howa, "restore", "--yes", "--quiet", "rest/F_E.txt"], None, "rest/F", True),
        }
        res = measure(jobs, opt.runs)
        with open("conv/F", "rb") as a, open("rest/F", "rb") as b:
            assert a.read() == b.read(), "restore gave other bytes"
        report("restore of the 64 MiB file (goals: /cat <= 3.0 on one, <= 2.0 on all; /base64 -d <= 0.6 on all, <= 1.0 on two)", res,
               [("restore/cat", "restore", "cat >/dev/null"), ("restore/base64 -d", "restore", "base64 -d")])
        for p in ("F.b64", "F.bin", "rest/F"):
            remove(p)
    if "refuse" in opt.groups:
        with open("plain.bin", "wb") as f:
            f.truncate(1 << 30)  # sparse: reading it costs no disk
        os.mkdir("out")
        jobs = {
            "--version": ([howa, "--version"], None, None, True),
            "restore plain 1 GiB": ([howa, "restore", "--yes", "--quiet", "--dest", "out", "plain.bin"], None, None, False),
            "convert 1 GiB": ([howa, "convert", "--mode", "normal", "--yes", "--quiet", "--dest", "out", "plain.bin"], None, None, False),
        }
        res = measure(jobs, opt.runs)
        report("refusals decided by the size or the first bytes (goal: <= 2.0 x --version)", res,
               [("restore/--version", "restore plain 1 GiB", "--version"), ("convert/--version", "convert 1 GiB", "--version")])
        remove("plain.bin")
    if "start" in opt.groups:
        with open("small.txt", "wb") as f:
            f.write(b"hello\n")
        jobs = {
            "base64 --version": (["base64", "--version"], None, None, True),
            "howa --version": ([howa, "--version"], None, None, True),
            "howa info": ([howa, "info", "small.txt"], None, None, True),
        }
        res = measure(jobs, max(opt.runs, 31))
        report("start-up (goal: <= 1.5 x base64 --version)", res,
               [("--version/base64", "howa --version", "base64 --version"), ("info/base64", "howa info", "base64 --version")])
    packed = [g for g in ("gzip", "cab", "lzh") if g in opt.groups]
    if packed:
        os.mkdir("mixed")
        make_mixed("mixed/M", 64)
    pack_tool = os.path.join(os.path.dirname(howa), "howa-pack-tool")
    yardsticks = {
        "gzip": ("gz", "pigz -9", ["sh", "-c", "pigz -9 -c mixed/M > M.gz"], "M.gz", 1.0, shutil.which("pigz")),
        "cab": ("cab", "gcab -cz", ["sh", "-c", "cd mixed && gcab -cz ../M.cab M"], "M.cab", 1.1, shutil.which("gcab")),
        "lzh": ("lzh", "LZH packer", [pack_tool, "lzh", os.path.join(work, "M.lzh"), os.path.join(work, "mixed", ""), "M"],
                "M.lzh", 1.1, os.path.exists(pack_tool)),
    }
    for group in packed:
        fmt, yard, yard_args, yard_out, goal, present = yardsticks[group]
        if not present:
            print(f"\n{group}: {yard} is not here, skipped")
            continue
        convert = [howa, "convert", "--mode", "compressed", "--format", fmt, "--yes", "--quiet", "mixed/M"]
        name = f"convert {fmt}"
        jobs = {yard: (yard_args, None, yard_out, True), name: (convert, None, "mixed/M_E.txt", True)}
        res = measure(jobs, max(3, opt.runs // 3) if group != "gzip" else opt.runs)
        report(f"compressed conversion ({fmt}) of 64 MiB mixed (goal: <= {goal} x {yard})   commands: "
               f"{' '.join(convert)}  /  {' '.join(yard_args)}", res, [(f"convert/{yard}", name, yard)])
        remove("mixed/M_E.txt")
        peak = subprocess.run(["/usr/bin/time", "-f", "%M"] + convert, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, text=True).stderr.strip().splitlines()[-1]
        print(f"peak memory of {name}: {int(peak) / 1024:.1f} MiB (goal < 16 MiB)")
        remove("mixed/M_E.txt")
        remove(yard_out)
finally:
    shutil.rmtree(work, ignore_errors=True)
