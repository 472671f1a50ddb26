// How long 中止 takes in the page: from the click (the stop question
// answered yes) to the run's end, in the middle of converting a 64 MiB file.
//   node bench/web_stop.mjs      (run from web/, after the web preset's build)
import {mkdtempSync, rmSync, writeFileSync} from "node:fs";
import {tmpdir} from "node:os";
import path from "node:path";
import {openPage} from "../web/tests/browser.mjs";

const dir = mkdtempSync(path.join(tmpdir(), "howa-web-stop-"));
const input = path.join(dir, "data.bin");
writeFileSync(input, Buffer.alloc(64 << 20, 0x5a));
const {page, close} = await openPage();
await page.setInputFiles("#file", input);
await page.waitForFunction(() => document.getElementById("progress").value > 5);
const [ms, state] = await page.evaluate(() => {
  window.confirm = () => true;
  const t = performance.now();
  document.getElementById("stop").click();
  return [performance.now() - t, document.body.dataset.state];
});
console.log(`中止: ${state} after ${ms.toFixed(1)} ms`);
await close();
rmSync(dir, {recursive: true, force: true});
