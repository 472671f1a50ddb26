#!/usr/bin/env python3
"""Load run: 2,000 files of mixed sizes (0 bytes to 64 MiB, over 2 GiB in all)
converted and restored in one batch each, through howa-cli and through the
window's runs (offscreen, driven by howa-window-driver).

Prints the peak resident memory seen around the 200th and the 2,000th file,
the most file descriptors open at once, and checks every file byte-exact.
Run by hand: bench/load_test.py [build/bin] [work folder] [cli|window|both]
HOWA_LOAD_SCALE=0.125 scales every size (and the 2 GiB floor) down for a
quicker run with the same 2,000 files. HOWA_LOAD_ROUNDS=N runs the fronts
N times in turn and prints the median times and the window's ratio to
howa-cli for each batch (each round removes the last one's outputs first).
"""
import hashlib, os, random, shutil, statistics, subprocess, sys, time

bindir = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/bin")
work = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else "/tmp/howa-load")
fronts = {"both": ["cli", "window"]}.get(sys.argv[3] if len(sys.argv) > 3 else "both", [sys.argv[3] if len(sys.argv) > 3 else "cli"])
COUNT = 2000
SCALE = float(os.environ.get("HOWA_LOAD_SCALE", "1"))
ROUNDS = int(os.environ.get("HOWA_LOAD_ROUNDS", "1"))
rng = random.Random(2026)

def sizes():
    out = []
    for i in range(COUNT):
        r = rng.random()
        if i % 250 == 0: out.append(0)                      # refused with a message, then skipped
        elif r < 0.02: out.append(rng.randint(32, 64) << 20)  # a few big ones
        elif r < 0.30: out.append(rng.randint(1, 4) << 20)
        else: out.append(rng.randint(1, 200_000))
    while sum(out) <= (2 << 30):
        out[rng.randrange(COUNT)] = 64 << 20
    return [max(1, int(n * SCALE)) if n else 0 for n in out]

def make_files(folder, sz):
    os.makedirs(folder, exist_ok=True)
    digests = {}
    chunk = os.urandom(1 << 20)
    for i, n in enumerate(sz):
        path = os.path.join(folder, f"f{i:04d}.bin")
        h = hashlib.sha256()
        with open(path, "wb") as f:
            left = n
            while left:
                piece = chunk[: min(left, len(chunk))]
                piece = bytes([i & 0xFF]) + piece[1:] if piece else piece
                f.write(piece); h.update(piece); left -= len(piece)
        digests[path] = h.hexdigest()
    return digests

def command(front, convert, dest, files):
    if front == "cli":
        return [os.path.join(bindir, "howa-cli"), "convert" if convert else "restore"] + \
               (["--mode", "normal"] if convert else []) + ["--yes", "--quiet", "--dest", dest] + files
    return [os.path.join(bindir, "howa-window-driver"), "run", "convert" if convert else "restore", dest] + files

def watch(args, folder, suffix):
    """Runs one batch; samples its RSS and open descriptors against the number of outputs done."""
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    p = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
    samples, max_fds = [], 0
    while p.poll() is None:
        try:
            with open(f"/proc/{p.pid}/status") as f:
                rss = next(int(l.split()[1]) for l in f if l.startswith("VmRSS"))
            fds = len(os.listdir(f"/proc/{p.pid}/fd"))
            done = sum(1 for n in os.listdir(folder) if n.endswith(suffix))
            samples.append((done, rss)); max_fds = max(max_fds, fds)
        except (FileNotFoundError, StopIteration, ProcessLookupError):
            pass
        time.sleep(0.02)
    err = p.stderr.read().decode(errors="replace")
    return p.returncode, samples, max_fds, err

def peak_between(samples, lo, hi):
    vals = [rss for done, rss in samples if lo <= done <= hi]
    return max(vals) if vals else 0

def one_front(front, digests, files, sz, times):
    """One convert and one restore batch through the front; returns the files not byte-exact."""
    out, back = os.path.join(work, "out"), os.path.join(work, "back")
    shutil.rmtree(out, ignore_errors=True); shutil.rmtree(back, ignore_errors=True)
    os.makedirs(out); os.makedirs(back)
    os.sync()  # each batch starts with no dirty pages of the one before
    t = time.time()
    rc, s, fds, err = watch(command(front, True, out, files), out, "_E.txt")
    times.setdefault((front, "convert"), []).append(time.time() - t)
    print(f"{front} convert: exit {rc}, {time.time() - t:.1f} s, peak RSS around file 200: {peak_between(s, 150, 250)} KiB,"
          f" around file 2000: {peak_between(s, 1900, 2000)} KiB, most descriptors open: {fds}")
    converted = sorted(os.path.join(out, n) for n in os.listdir(out) if n.endswith("_E.txt"))
    os.sync()
    t = time.time()
    rc2, s2, fds2, err2 = watch(command(front, False, back, converted), back, ".bin")
    times.setdefault((front, "restore"), []).append(time.time() - t)
    print(f"{front} restore: exit {rc2}, {time.time() - t:.1f} s, peak RSS around file 200: {peak_between(s2, 150, 250)} KiB,"
          f" around file 2000: {peak_between(s2, 1900, 2000)} KiB, most descriptors open: {fds2}")
    bad = 0
    for path, d in digests.items():
        if os.path.getsize(path) == 0: continue
        r = os.path.join(back, os.path.basename(path))
        if not os.path.exists(r) or hashlib.sha256(open(r, "rb").read()).hexdigest() != d: bad += 1
    print(f"{front} byte-exact: {len(digests) - bad - sz.count(0)} of {len(digests) - sz.count(0)}"
          " (0-byte files are refused by design)", flush=True)
    return bad

def main():
    shutil.rmtree(work, ignore_errors=True)
    src = os.path.join(work, "src")
    sz = sizes()
    print(f"{COUNT} files, {sum(sz) / 2**30:.2f} GiB, largest {max(sz) >> 20} MiB")
    digests = make_files(src, sz)
    files = sorted(digests)
    failures = 0
    times = {}
    for _ in range(ROUNDS):
        for front in fronts:
            failures += one_front(front, digests, files, sz, times)
    if ROUNDS > 1:
        load = os.getloadavg()
        print(f"medians of {ROUNDS} rounds (load average {load[0]:.1f} {load[1]:.1f} {load[2]:.1f}):")
        for what in ("convert", "restore"):
            med = {front: statistics.median(times[(front, what)]) for front in fronts}
            line = ", ".join(f"{front} {med[front]:.1f} s" for front in fronts)
            if "cli" in med and "window" in med: line += f": window / howa-cli = {med['window'] / med['cli']:.2f}"
            print(f"  {what}: {line}")
    shutil.rmtree(work, ignore_errors=True)
    return 0 if failures == 0 else 1

if __name__ == "__main__":
    sys.exit(main())
