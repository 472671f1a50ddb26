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

// Runs FILE through the page and waits for the run's end (the output
// complete as a Blob); its download is dropped: this chromium's blob storage
// refuses a Blob over about 500 MB, as a converted 64 MiB file is, so such a
// download is cancelled. Returns the page's time for the run, in ms.
export async function runPageToItsEnd(page, file) {
  const download = page.waitForEvent("download", {timeout: 600000});
  await page.setInputFiles("#file", file);
  await page.waitForFunction(() => document.body.dataset.state === "finished", null, {timeout: 600000});
  const d = await download;
  await d.failure();
  await d.delete().catch(() => {});
  return page.evaluate(() => window.howaLastMs);
}
