// The page's memory while it restores a large converted file: chromium's
// processes sampled every 100 ms (resident set), the tab's renderer (where
// the worker runs) apart, against the output's size.
//   node bench/web_memory.mjs [MiB of output]      (1 GiB converted file by default)
import {spawnSync} from "node:child_process";
import {mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync} from "node:fs";
import {loadavg, tmpdir} from "node:os";
import path from "node:path";
import {openPage} from "../web/tests/browser.mjs";

const mib = Number(process.argv[2] || 116);
const cli = path.resolve(new URL("../build/bin/howa-cli", import.meta.url).pathname);
const dir = mkdtempSync(path.join(tmpdir(), "howa-web-memory-"));
const block = Buffer.alloc(1 << 20);
let seed = 3;
for (let i = 0; i < block.length; ++i) block[i] = (seed = (seed * 1103515245 + 12345) >>> 0) >>> 24;
writeFileSync(path.join(dir, "big.bin"), Buffer.concat(Array(mib).fill(block)));
spawnSync(cli, ["convert", "--quiet", "--yes", "--mode", "normal", "big.bin"], {cwd: dir});
const converted = path.join(dir, "big_E.txt");
const outputSize = statSync(path.join(dir, "big.bin")).size;
rmSync(path.join(dir, "big.bin"));

// Resident sets of chromium's processes: [renderers' largest, all].
function sample() {
  let renderer = 0, all = 0;
  for (const pid of readdirSync("/proc").filter((p) => /^\d+$/.test(p))) {
    try {
      const cmd = readFileSync(`/proc/${pid}/cmdline`, "utf8");
      if (!cmd.includes("chromium") || !cmd.includes("howa-web-profile-")) continue;
      const rss = Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, "utf8"))[1]) * 1024;
      all += rss;
      if (cmd.includes("--type=renderer")) renderer = Math.max(renderer, rss);
    } catch (e) { /* gone */ }
  }
  return [renderer, all];
}

const {page, close} = await openPage();
await page.waitForTimeout(1000);
const [baseRenderer, baseAll] = sample();
let peak = [0, 0];
const timer = setInterval(() => {
  const s = sample();
  peak = [Math.max(peak[0], s[0]), Math.max(peak[1], s[1])];
}, 100);
const download = page.waitForEvent("download", {timeout: 1800000});
await page.setInputFiles("#file", converted);
await page.waitForFunction(() => document.body.dataset.state === "finished", null, {timeout: 1800000, polling: 500});
const d = await download;
const saved = statSync(await d.path()).size;
clearInterval(timer);
await close();
const M = (b) => (b / 1048576).toFixed(0) + " MiB";
console.log(`converted file ${M(statSync(converted).size)}, output ${M(outputSize)} (saved ${M(saved)}), ` +
            `load average ${loadavg().map((x) => x.toFixed(1)).join(" ")}`);
console.log(`renderer: ${M(baseRenderer)} before, ${M(peak[0])} at the peak (+${M(peak[0] - baseRenderer)})`);
console.log(`all chromium processes: ${M(baseAll)} before, ${M(peak[1])} at the peak (+${M(peak[1] - baseAll)})`);
rmSync(dir, {recursive: true, force: true});
