// Where the page's time goes, converting a file (standard mode) and
// restoring its converted file: the worker's reader and output sink are
// timed around their calls from inside the worker, the page's handling of
// the outputs in the page. Prints, for each run, the whole time, the time
// the engine waited for reads (suspended, or inside FileReaderSync where
// the browser cannot suspend it), the time spent handing outputs on
// (copies and postMessage), and the engine's own time (the rest).
//   node bench/web_profile.mjs [MiB] [rounds]     (run from web/, after scripts/test-web.sh)
import {spawnSync} from "node:child_process";
import {rmSync} from "node:fs";
import {loadavg} from "node:os";
import path from "node:path";
import {openPage} from "../web/tests/browser.mjs";
import {benchSetup, runPageToItsEnd} from "./web_input.mjs";

const {mib, rounds, cli, dir, input} = benchSetup("howa-web-profile-", 2);
const made = spawnSync(cli, ["convert", "--quiet", "--yes", "--mode", "normal", "data.bin"], {cwd: dir});
if (made.status !== 0) throw new Error(`howa-cli: ${made.stderr}`);
const converted = path.join(dir, "data_E.txt");

let page;
async function profile(file) {
  await page.reload();
  await page.waitForFunction(() => document.getElementById("stop") !== null);
  await page.evaluate(() => { document.body.dataset.state = ""; });
  let worker = page.workers()[0];
  while (!worker) {
    await page.waitForTimeout(20);
    worker = page.workers()[0];
  }
  while (!(await worker.evaluate(() => typeof sink === "object" && typeof reader === "object"))) await page.waitForTimeout(20);
  const how = await worker.evaluate(() => {
    const t = self.howaTimes = {read: 0, reads: 0, sink: 0, writes: 0, readSync: 0};
    const wrap = (object, name, key, count) => {
      const original = object[name].bind(object);
      object[name] = (...args) => {
        const at = performance.now();
        const result = original(...args);
        if (result && typeof result.then === "function") {
          return result.then((value) => { t[key] += performance.now() - at; return value; });
        }
        t[key] += performance.now() - at;
        ++t[count];
        return result;
      };
    };
    wrap(reader, "read", "read", "reads");
    wrap(sink, "write", "sink", "writes");
    // The synchronous reads, where they are used.
    const proto = FileReaderSync.prototype, original = proto.readAsArrayBuffer;
    proto.readAsArrayBuffer = function (blob) {
      const at = performance.now();
      try { return original.call(this, blob); } finally { t.readSync += performance.now() - at; }
    };
    return typeof WebAssembly.Suspending === "function" ? "suspending reads" : "FileReaderSync";
  });
  const total = await runPageToItsEnd(page, file);
  const t = await worker.evaluate(() => self.howaTimes);
  const read = t.read + t.readSync;
  return {how, total, read, sink: t.sink, engine: total - read - t.sink};
}

const f = (x) => x.toFixed(0).padStart(5);
console.log(`${mib} MiB, load average ${loadavg().map((x) => x.toFixed(1)).join(" ")}`);
// A fresh browser for each round, as in bench/web_speed.mjs.
for (let r = 0; r < rounds; ++r) {
  const browser = await openPage();
  page = browser.page;
  for (const [what, file] of [["convert", input], ["restore", converted]]) {
    const p = await profile(file);
    console.log(`${what} (${p.how}): ${f(p.total)} ms: reads ${f(p.read)}, outputs handed on ${f(p.sink)}, ` +
                `the rest (engine, page) ${f(p.engine)}`);
  }
  await browser.close();
}
rmSync(dir, {recursive: true, force: true});
