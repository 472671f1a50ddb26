// The page's speed against howa-cli: converting a 64 MiB file (standard
// mode) and restoring its converted file, in headless chromium from file://
// and with howa-cli pinned to one CPU (the first this process may use; the
// engine runs on one thread in the page), alternating in one run. Prints
// each time and the ratio howa-cli / page (1 = as fast as howa-cli).
// Each round runs in a fresh browser: the converted text of 64 MiB is more
// than this chromium's blob storage keeps, and a page loaded after two of
// them could not start its worker.
//   taskset -c CPUS node bench/web_speed.mjs [MiB] [rounds]     (run from web/, after scripts/test-web.sh)
import {spawnSync} from "node:child_process";
import {mkdtempSync, rmSync, readFileSync, statSync} from "node:fs";
import {loadavg} from "node:os";
import path from "node:path";
import {openPage} from "../web/tests/browser.mjs";
import {benchSetup, runPageToItsEnd} from "./web_input.mjs";

const {mib, rounds, cli, dir, input} = benchSetup("howa-web-bench-", 3);

// The first CPU of those this process may use.
const cpu = /Cpus_allowed_list:\s*(\d+)/.exec(readFileSync("/proc/self/status", "utf8"))[1];
function timeCli(args) {
  const t = process.hrtime.bigint();
  const r = spawnSync("taskset", ["-c", cpu, cli, ...args], {cwd: dir});
  if (r.status !== 0) throw new Error(`howa-cli ${args.join(" ")}: ${r.stderr}`);
  return Number(process.hrtime.bigint() - t) / 1e6;
}
timeCli(["convert", "--quiet", "--yes", "--mode", "normal", "data.bin"]);
const converted = path.join(dir, "data_E.txt");

let page;
async function timePage(file) {
  await page.reload();
  await page.evaluate(() => { document.body.dataset.state = ""; });
  return runPageToItsEnd(page, file);
}

const times = {pageConvert: [], cliConvert: [], pageRestore: [], cliRestore: []};
const restoreDir = mkdtempSync(path.join(dir, "r"));
for (let r = 0; r < rounds; ++r) {
  const browser = await openPage();
  page = browser.page;
  times.pageConvert.push(await timePage(input));
  times.cliConvert.push(timeCli(["convert", "--quiet", "--yes", "--mode", "normal", "data.bin"]));
  times.pageRestore.push(await timePage(converted));
  times.cliRestore.push(timeCli(["restore", "--quiet", "--yes", "--dest", restoreDir, "data_E.txt"]));
  await browser.close();
}
const best = (a) => Math.min(...a);
const mb = statSync(input).size / 1e6;
const line = (what, p, c) =>
  console.log(`${what}: page ${best(p).toFixed(0)} ms (${(mb / best(p) * 1000).toFixed(0)} MB/s), ` +
              `howa-cli ${best(c).toFixed(0)} ms (${(mb / best(c) * 1000).toFixed(0)} MB/s), ` +
              `ratio ${(best(c) / best(p)).toFixed(2)}`);
console.log(`${mib} MiB, best of ${rounds}, howa-cli on CPU ${cpu}, ` +
            `load average ${loadavg().map((x) => x.toFixed(1)).join(" ")}`);
line("convert", times.pageConvert, times.cliConvert);
line("restore", times.pageRestore, times.cliRestore);
rmSync(dir, {recursive: true, force: true});
