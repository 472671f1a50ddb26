// What the page benchmarks share: their arguments, their scratch folder and
// their input (MiB mebibytes, half text, half noise, the same every run: the
// codec's time does not depend on the bytes).
import {mkdtempSync, writeFileSync} from "node:fs";
import {tmpdir} from "node:os";
import path from "node:path";

// node SCRIPT [MiB] [rounds]: the numbers, howa-cli of the build, a fresh
// folder named after PREFIX, and data.bin written into it.
export function benchSetup(prefix, defaultRounds) {
  const mib = Number(process.argv[2] || 64);
  const rounds = Number(process.argv[3] || defaultRounds);
  const cli = path.resolve(new URL("../build/bin/howa-cli", import.meta.url).pathname);
  const dir = mkdtempSync(path.join(tmpdir(), prefix));
  const input = path.join(dir, "data.bin");
  const block = Buffer.alloc(1 << 20);
  let seed = 1;
  for (let i = 0; i < block.length; ++i) block[i] = i % 2 ? (seed = (seed * 1103515245 + 12345) >>> 0) >>> 24 : 0x61 + (i % 26);
  writeFileSync(input, Buffer.concat(Array(mib).fill(block)));
  return {mib, rounds, cli, dir, input};
}
