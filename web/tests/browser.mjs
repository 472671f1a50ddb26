// Opens build-web/howa.html from file:// in Debian's chromium, headless,
// with a fresh profile; every request that would leave the machine is
// counted and refused.
import {chromium} from "playwright-core";
import {mkdtempSync, rmSync} from "node:fs";
import {tmpdir} from "node:os";
import path from "node:path";
import {pathToFileURL} from "node:url";

export const pageFile = path.resolve(new URL("../../build-web/howa.html", import.meta.url).pathname);

export async function openPage() {
  const profile = mkdtempSync(path.join(tmpdir(), "howa-web-profile-"));
  const args = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync"];
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.HOWA_CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args,
    acceptDownloads: true,
  });
  const network = [];
  const note = (request) => {
    const url = request.url();
    if (!/^(file|data|blob):/.test(url)) network.push(url);
  };
  context.on("request", note);
  await context.route(/^(?!file:|data:|blob:)/, (route) => route.abort());
  const page = context.pages()[0] || (await context.newPage());
  page.on("request", note);
  page.on("worker", (w) => w.on("console", () => {}));
  await page.goto(pathToFileURL(pageFile).href);
  await page.waitForFunction(() => document.getElementById("stop") !== null);
  return {
    page, context, network,
    async close() {
      await context.close();
      rmSync(profile, {recursive: true, force: true});
    },
  };
}
