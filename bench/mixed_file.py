"""The mixed test file of the benchmarks: half text of a fixed vocabulary,
half random bytes, the same for every run (fixed seed)."""
import random


def make_mixed(path, mib):
    rnd = random.Random(20261220)
    words = ["".join(rnd.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(rnd.randint(2, 9))) for _ in range(5000)]
    text = bytearray()
    while len(text) < (mib << 19):
        text += (" ".join(rnd.choices(words, k=12)) + ".\n").encode()
    with open(path, "wb") as f:
        f.write(text[: mib << 19])
        f.write(rnd.randbytes(mib << 19))
