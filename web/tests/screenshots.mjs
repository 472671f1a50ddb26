// The page's screenshots for docs/: a phone's width (360 px) and a desktop
// window, light and dark, after a file was converted.
//   node web/tests/screenshots.mjs        (after the web preset's build)
import {mkdtempSync, rmSync, writeFileSync} from "node:fs";
import {tmpdir} from "node:os";
import path from "node:path";
import {openPage} from "./browser.mjs";

const docs = path.resolve(new URL("../../docs", import.meta.url).pathname);
const dir = mkdtempSync(path.join(tmpdir(), "howa-web-shots-"));
const sample = path.join(dir, "写真.jpg");
writeFileSync(sample, Buffer.from("ホワリン sample ".repeat(2000)));
const {page, close} = await openPage();
for (const [width, height, name] of [[360, 760, "360"], [1280, 800, "desktop"]]) {
  for (const scheme of ["light", "dark"]) {
    await page.setViewportSize({width, height});
    await page.emulateMedia({colorScheme: scheme});
    await page.reload();
    await page.evaluate(() => { document.body.dataset.state = ""; });
    const download = page.waitForEvent("download");
    await page.setInputFiles("#file", sample);
    await page.waitForFunction(() => document.body.dataset.state === "finished");
    await download;
    await page.screenshot({path: path.join(docs, `web-${name}-${scheme}.png`), fullPage: true});
  }
}
await close();
rmSync(dir, {recursive: true, force: true});
