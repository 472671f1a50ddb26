// The page benchmarks' input: MiB mebibytes, half text, half noise, the same
// every run (the codec's time does not depend on the bytes).
import {writeFileSync} from "node:fs";

export function writeBenchInput(file, mib) {
  const block = Buffer.alloc(1 << 20);
  let seed = 1;
  for (let i = 0; i < block.length; ++i) block[i] = i % 2 ? (seed = (seed * 1103515245 + 12345) >>> 0) >>> 24 : 0x61 + (i % 26);
  writeFileSync(file, Buffer.concat(Array(mib).fill(block)));
}
