// How fast a worker of the page's chromium reads a chosen file, each way a
// worker can: FileReaderSync (what the page's file layer uses, through
// WORKERFS) in windows of several sizes, Blob.arrayBuffer() one at a time
// and several at once, and File.stream().
//   node bench/web_reads.mjs [MiB]      (run from web/, after scripts/test-web.sh)
import {mkdtempSync, rmSync, writeFileSync} from "node:fs";
import {loadavg, tmpdir} from "node:os";
import path from "node:path";
import {openPage} from "../web/tests/browser.mjs";

const mib = Number(process.argv[2] || 576);
const dir = mkdtempSync(path.join(tmpdir(), "howa-web-reads-"));
const file = path.join(dir, "big_E.txt");
writeFileSync(file, Buffer.alloc(mib << 20, 0x20));

const {page, close} = await openPage();
await page.evaluate(() => {
  const input = document.createElement("input");
  input.type = "file";
  input.id = "bench-file";
  document.body.appendChild(input);
});
await page.setInputFiles("#bench-file", file);
const rates = await page.evaluate(async () => {
  const source = `onmessage = async (e) => {
    const file = e.data;
    const rates = {};
    const rate = (t) => (file.size / (performance.now() - t) / 1000).toFixed(0);
    for (const w of [4, 16, 64]) {
      const t = performance.now();
      const reader = new FileReaderSync();
      for (let at = 0; at < file.size; at += w << 20) reader.readAsArrayBuffer(file.slice(at, at + (w << 20)));
      rates["FileReaderSync, " + w + " MiB"] = rate(t);
    }
    for (const [w, k] of [[4, 1], [16, 1], [4, 4], [16, 4], [8, 8], [16, 8], [32, 2], [32, 4], [64, 2]]) {
      const t = performance.now();
      const queue = [];
      for (let at = 0; at < file.size || queue.length;) {
        while (queue.length < k && at < file.size) {
          queue.push(file.slice(at, at + (w << 20)).arrayBuffer());
          at += w << 20;
        }
        await queue.shift();
      }
      rates["Blob.arrayBuffer(), " + w + " MiB, " + k + " at once"] = rate(t);
    }
    const t = performance.now();
    const reader = file.stream().getReader();
    while (!(await reader.read()).done) { /* the bytes only */ }
    rates["File.stream()"] = rate(t);
    postMessage(rates);
  };`;
  const worker = new Worker(URL.createObjectURL(new Blob([source], {type: "text/javascript"})));
  const chosen = document.getElementById("bench-file").files[0];
  return new Promise((resolve) => {
    worker.onmessage = (e) => resolve(e.data);
    worker.postMessage(chosen);
  });
});
await close();
console.log(`${mib} MiB, load average ${loadavg().map((x) => x.toFixed(1)).join(" ")}`);
for (const [how, mbs] of Object.entries(rates)) console.log(`${how}: ${mbs} MB/s`);
rmSync(dir, {recursive: true, force: true});
