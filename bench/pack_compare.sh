#!/bin/bash
# Packing time and size of the built-in LZH, CAB and gzip archivers beside
# jlha, gcab -z and gzip -9, for a 16 MiB mixed file (half text, half random)
# and a 16 MiB text file. Run by hand after a build:
#   bench/pack_compare.sh [build/bin]
set -euo pipefail
BIN=$(cd "${1:-build/bin}" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

# Deterministic text: words of a fixed vocabulary in a skewed random order,
# in lines of varying length (no long verbatim repeats).
python3 - <<'PY'
import random
rnd = random.Random(20261220)
syll = ["ka","ki","ku","ke","ko","sa","shi","su","ta","chi","na","ni","ha","ma","ya","ra","wa","n","an","to","re"]
vocab = ["".join(rnd.choice(syll) for _ in range(rnd.randint(1, 4))) for _ in range(6000)]
vocab += ["the","of","and","file","blank","text","archive","restore","convert","space","tab"]
weights = [1.0 / (i + 1) for i in range(len(vocab))]
def text(n):
    out, size = [], 0
    while size < n:
        line = " ".join(rnd.choices(vocab, weights, k=rnd.randint(4, 16)))
        line = line.capitalize() + (". " if rnd.random() < 0.7 else ", ") + str(rnd.randint(0, 9999)) + "\n"
        out.append(line); size += len(line)
    return "".join(out).encode()[:n]
half = 8 << 20
open("text.dat", "wb").write(text(16 << 20))
open("mixed.dat", "wb").write(text(half) + rnd.randbytes(half))
PY

seconds() { local s=$(date +%s.%N); "$@" >/dev/null 2>&1; echo "$(date +%s.%N) - $s" | bc; }
size() { stat -c %s "$1"; }
best() {  # best of three runs: the command's time; the last output stays
    local b=999999 t
    for _ in 1 2 3; do rm -f "$OUT"; t=$(seconds "$@"); b=$(echo "if ($t < $b) $t else $b" | bc); done
    printf '%.3f' "$b"
}

printf '%-6s %-5s %12s %8s   %-10s %12s %8s\n' input kind ours sec reference size sec
for input in mixed text; do
    f=$input.dat
    OUT=ours.lzh; t1=$(best "$BIN/howa-pack-tool" lzh "$WORK/ours.lzh" "$WORK" "$f"); s1=$(size ours.lzh)
    OUT=ref.lzh;  t2=$(best jlha a ref.lzh "$f");                                s2=$(size ref.lzh)
    printf '%-6s %-5s %12d %8s   %-10s %12d %8s\n' "$input" lzh "$s1" "$t1" jlha "$s2" "$t2"
    OUT=ours.cab; t1=$(best "$BIN/howa-pack-tool" cab "$WORK/ours.cab" "$WORK" "$f"); s1=$(size ours.cab)
    OUT=ref.cab;  t2=$(best gcab -c -z ref.cab "$f");                             s2=$(size ref.cab)
    printf '%-6s %-5s %12d %8s   %-10s %12d %8s\n' "$input" cab "$s1" "$t1" "gcab -z" "$s2" "$t2"
    OUT=ours.gz;  t1=$(best "$BIN/howa-pack-tool" gz "$WORK/ours.gz" "$WORK" "$f"); s1=$(size ours.gz)
    OUT=ref.gz;   t2=$(best sh -c "gzip -9 -c $f > ref.gz");                     s2=$(size ref.gz)
    printf '%-6s %-5s %12d %8s   %-10s %12d %8s\n' "$input" gz "$s1" "$t1" "gzip -9" "$s2" "$t2"
done
