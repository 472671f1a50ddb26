// The page against howa-cli: what one makes the other restores, in every
// mode and kind, from file:// in headless chromium, with no request leaving
// the machine.
import {after, before, describe, it} from "node:test";
import assert from "node:assert/strict";
import {execFileSync, spawnSync} from "node:child_process";
import {createHash} from "node:crypto";
import {copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, utimesSync, writeFileSync} from "node:fs";
import {tmpdir} from "node:os";
import path from "node:path";
import {openPage} from "./browser.mjs";

const cliPath = process.env.HOWA_CLI ||
  path.resolve(new URL("../../build/bin/howa-cli", import.meta.url).pathname);
const work = mkdtempSync(path.join(tmpdir(), "howa-web-test-"));
let browser;

// howa-cli in a folder of its own; returns its exit status and messages.
function cli(args, cwd) {
  const r = spawnSync(cliPath, args, {cwd, encoding: "utf8"});
  return {status: r.status, stderr: r.stderr};
}

// The messages howa-cli printed, as the page shows them (lines joined by
// CR LF), without the lines that name the file and the error's details.
function cliMessages(stderr) {
  const messages = [];
  for (const line of stderr.replace(/\n$/, "").split("\n")) {
    if (/^howa: (対象ファイル|詳細): /.test(line)) continue;
    if (line.startsWith("howa: ")) messages.push(line.slice(6));
    else messages[messages.length - 1] += "\r\n" + line;
  }
  return messages;
}

let folders = 0;
function freshFolder() {
  const dir = path.join(work, String(++folders));
  mkdirSync(dir);
  return dir;
}

// A file of text (code page 932, with the bytes 0x5C inside characters)
// and noise, under a Japanese name whose code page 932 form holds 0x5C.
function mixedFile(dir, name, noise = 60000) {
  let text = "";
  for (let i = 0; i < 2500; ++i) text += `行${i} 表ソ能十 ホワリン blank text ${"x".repeat(i % 7)}\n`;
  const head = execFileSync("iconv", ["-f", "UTF-8", "-t", "CP932"], {input: text});
  let seed = 7;
  const random = Buffer.alloc(noise);
  for (let i = 0; i < noise; ++i) random[i] = (seed = (seed * 1103515245 + 12345) >>> 0) >>> 24;
  const file = path.join(dir, name);
  writeFileSync(file, Buffer.concat([head, random]));
  utimesSync(file, new Date("2024-05-06T07:08:10Z"), new Date("2024-05-06T07:08:10Z"));
  return file;
}

// Runs one file (or pasted text) through the page; returns the run's end
// state, the message shown and every file it saved, with their bytes.
async function runPage(start, {mode = "normal", kind = null} = {}) {
  const {page} = browser;
  // Each run in a freshly loaded page, as a user's one file would be: the
  // browser holds back a page's downloads that follow one another without
  // a click between them.
  await page.reload();
  await page.evaluate(() => {
    window.howaSaved = [];
    window.howaMessages = [];
    document.body.dataset.state = "";
  });
  await page.check(mode === "normal" ? "#mode-normal" : "#mode-compressed");
  if (kind !== null) await page.selectOption("#kind", kind);
  const downloads = [];
  const onDownload = (d) => downloads.push(d);
  page.on("download", onDownload);
  await start(page);
  await page.waitForFunction(() => ["finished", "stopped", "failed"].includes(document.body.dataset.state), null,
                             {timeout: 120000});
  const saved = await page.evaluate(() => window.howaSaved.length);
  for (let waited = 0; downloads.length < saved; waited += 50) {
    assert.ok(waited < 20000, "a saved file never came as a download");
    await page.waitForTimeout(50);
  }
  page.off("download", onDownload);
  const files = [];
  for (const d of downloads) files.push({name: d.suggestedFilename(), bytes: readFileSync(await d.path())});
  return {
    state: await page.evaluate(() => document.body.dataset.state),
    message: await page.evaluate(() => window.howaMessages.at(-1) ?? ""),
    messages: await page.evaluate(() => window.howaMessages),
    files,
  };
}

const chooseFile = (file) => (page) => page.setInputFiles("#file", file);

// Holds the engine's reads of the chosen file from an offset on (the look
// at its last window excepted) in the page's worker, until the test lets
// them go: the run stays where it is as long as the test needs. Returns a
// handle to let them go and to ask how many are held.
async function holdReads(page, from) {
  let worker = null;
  for (let waited = 0; !worker; waited += 20) {
    assert.ok(waited < 20000, "the page's worker never started");
    for (const w of page.workers()) {
      const ours = await w.evaluate(() => typeof reader === "object" && typeof sink === "object").catch(() => false);
      if (ours) worker = w;
    }
    if (!worker) await page.waitForTimeout(20);
  }
  const suspending = await worker.evaluate((from) => {
    let open;
    self.howaReadsGo = new Promise((resolve) => { open = resolve; });
    self.howaLetReadsGo = open;
    self.howaReadsHeld = 0;
    const read = reader.read.bind(reader);
    reader.read = (run, n, offset) => {
      if (offset < from || offset + n >= reader.file.size) return read(run, n, offset);
      ++self.howaReadsHeld;
      return self.howaReadsGo.then(() => read(run, n, offset));
    };
    return typeof WebAssembly.Suspending === "function";
  }, from);
  assert.ok(suspending, "this chromium cannot suspend the engine while it reads");
  return {
    letGo: () => worker.evaluate(() => self.howaLetReadsGo()),
    held: () => worker.evaluate(() => self.howaReadsHeld),
    // The error reporter's message for an error number, from the engine.
    errorText: (number) => worker.evaluate((n) => ready.then((M) =>
      M.ccall("howa_error_text", "string", ["number", "string"], [n, ""])), number),
  };
}

// Pastes text made from bytes in an encoding (decoded by the browser, as an
// editor or the clipboard would), a byte-order mark kept as U+FEFF.
const pasteBytes = (bytes, label) => (page) => page.evaluate(([data, encoding]) => {
  const text = new TextDecoder(encoding, {ignoreBOM: true}).decode(new Uint8Array(data));
  const dt = new DataTransfer();
  dt.setData("text/plain", text);
  document.getElementById("pasted").dispatchEvent(
    new ClipboardEvent("paste", {clipboardData: dt, bubbles: true, cancelable: true}));
}, [[...bytes], label]);

const kinds = [
  {name: "標準変換", mode: "normal", kind: null, cliArgs: ["--mode", "normal"], archive: "-"},
  {name: "CAB", mode: "compressed", kind: "0", cliArgs: ["--mode", "compressed", "--format", "cab"], archive: "CAB"},
  {name: "LZH", mode: "compressed", kind: "1", cliArgs: ["--mode", "compressed", "--format", "lzh"], archive: "LZH"},
  {name: "gzip", mode: "compressed", kind: "2", cliArgs: ["--mode", "compressed", "--format", "gz"], archive: "gzip"},
];

before(async () => {
  browser = await openPage();
  await browser.context.grantPermissions(["clipboard-read", "clipboard-write"]);
  browser.page.on("dialog", (d) => d.accept());
});
after(async () => {
  await browser?.close();
  rmSync(work, {recursive: true, force: true});
});

describe("round trips with howa-cli", () => {
  for (const k of kinds) {
    it(`${k.name}: the page's conversion restores with howa-cli and in the page${k.kind === null ? ", and equals howa-cli's" : ""}`,
       async () => {
      const dir = freshFolder();
      const input = mixedFile(dir, "写真 表.dat");
      const result = await runPage(chooseFile(input), k);
      assert.equal(result.state, "finished");
      assert.equal(result.message, "変換終了");
      assert.deepEqual(result.files.map((f) => f.name), ["写真 表_E.txt"]);
      const out = freshFolder();
      writeFileSync(path.join(out, "写真 表_E.txt"), result.files[0].bytes);
      const info = execFileSync(cliPath, ["info", "写真 表_E.txt"], {cwd: out, encoding: "utf8"});
      assert.equal(info.trim().split("\t")[4], k.archive);
      const restoredDir = path.join(out, "r");
      mkdirSync(restoredDir);
      assert.equal(cli(["restore", "--quiet", "--dest", restoredDir, "写真 表_E.txt"], out).status, 0);
      assert.deepEqual(readdirSync(restoredDir), ["写真 表.dat"]);
      assert.ok(readFileSync(path.join(restoredDir, "写真 表.dat")).equals(readFileSync(input)));
      // And in the page itself: its CAB frames refer to the frames before.
      const again = await runPage(chooseFile(path.join(out, "写真 表_E.txt")));
      assert.equal(again.state, "finished");
      assert.deepEqual(again.files.map((f) => f.name), ["写真 表.dat"]);
      assert.ok(again.files[0].bytes.equals(readFileSync(input)));
      // Our LZH encoder and the standard mode make the same bytes everywhere.
      if (k.kind === null || k.archive === "LZH") {
        assert.equal(cli(["convert", "--quiet", ...k.cliArgs, "写真 表.dat"], dir).status, 0);
        assert.ok(result.files[0].bytes.equals(readFileSync(path.join(dir, "写真 表_E.txt"))));
      }
    });

    it(`${k.name}: howa-cli's conversion restores in the page under its stored name`, async () => {
      const dir = freshFolder();
      const input = mixedFile(dir, "写真 表.dat");
      const original = readFileSync(input);
      assert.equal(cli(["convert", "--quiet", ...k.cliArgs, "写真 表.dat"], dir).status, 0);
      const result = await runPage(chooseFile(path.join(dir, "写真 表_E.txt")));
      assert.equal(result.state, "finished");
      assert.equal(result.message, "復元終了");
      assert.deepEqual(result.files.map((f) => f.name), ["写真 表.dat"]);
      assert.ok(result.files[0].bytes.equals(original));
    });
  }

  // The reader reads chunks of 16 MiB, four ahead, shared by the engine's
  // opens (which look at the head and the tail first): a file of many
  // chunks, of no round size, goes through all of it both ways.
  it("a file many read chunks long converts as howa-cli does, and restores byte-exact", async () => {
    const dir = freshFolder();
    const noise = Buffer.alloc((11 << 20) + 12345);
    let seed = 11;
    for (let i = 0; i < noise.length; ++i) noise[i] = (seed = (seed * 1103515245 + 12345) >>> 0) >>> 24;
    const input = path.join(dir, "長い.bin");
    writeFileSync(input, noise);
    const converted = await runPage(chooseFile(input));
    assert.equal(converted.state, "finished");
    assert.equal(cli(["convert", "--quiet", "--mode", "normal", "長い.bin"], dir).status, 0);
    const text = readFileSync(path.join(dir, "長い_E.txt"));
    assert.ok(text.length > 6 * (16 << 20));
    assert.ok(converted.files[0].bytes.equals(text));
    const restored = await runPage(chooseFile(path.join(dir, "長い_E.txt")));
    assert.equal(restored.state, "finished");
    assert.deepEqual(restored.files.map((f) => f.name), ["長い.bin"]);
    assert.ok(restored.files[0].bytes.equals(noise));
  });

  // A browser that cannot suspend WebAssembly (no WebAssembly.Suspending):
  // the worker, started again without it, reads through WORKERFS.
  it("without suspending reads (a browser with no JSPI), both ways byte-exact", async () => {
    const dir = freshFolder();
    const input = mixedFile(dir, "写真 表.dat", 9 << 20);
    const withoutSuspending = (file) => async (page) => {
      await page.evaluate(() => {
        const source = document.getElementById("worker-source");
        source.textContent = "delete WebAssembly.Suspending; delete WebAssembly.promising;\n" + source.textContent;
        worker.terminate();
        startWorker();
      });
      await page.setInputFiles("#file", file);
    };
    const converted = await runPage(withoutSuspending(input));
    assert.equal(converted.state, "finished");
    assert.equal(cli(["convert", "--quiet", "--mode", "normal", "写真 表.dat"], dir).status, 0);
    assert.ok(converted.files[0].bytes.equals(readFileSync(path.join(dir, "写真 表_E.txt"))));
    const restored = await runPage(withoutSuspending(path.join(dir, "写真 表_E.txt")));
    assert.equal(restored.state, "finished");
    assert.ok(restored.files[0].bytes.equals(readFileSync(input)));
    const read = await browser.page.evaluate(async () => {
      await workerReady;
      return new Promise((resolve) => {
        const probe = new Worker(URL.createObjectURL(new Blob([document.getElementById("worker-source").textContent +
          "\nready.then((M) => postMessage({suspending: !!M.promising}));"], {type: "text/javascript"})));
        probe.onmessage = (e) => {
          if (!("suspending" in e.data)) return;
          resolve(e.data.suspending);
          probe.terminate();
        };
      });
    });
    assert.equal(read, false, "the module still suspended its reads");
  });
});

// The text forms an editor or a paste leaves a converted file in.
const IDSP_CP932 = [0x81, 0x40];
function textForm(cp932, form, lineBreak) {
  const chars = [];
  for (let i = 0; i < cp932.length; ++i) {
    if (cp932[i] === 0x81 && cp932[i + 1] === 0x40) {
      chars.push(0x3000);
      ++i;
    } else {
      chars.push(cp932[i]);
    }
  }
  for (const c of lineBreak) chars.push(c.charCodeAt(0));
  const out = [];
  if (form === "utf8-bom") out.push(0xEF, 0xBB, 0xBF);
  if (form === "utf16le") out.push(0xFF, 0xFE);
  if (form === "utf16be") out.push(0xFE, 0xFF);
  for (const c of chars) {
    if (form === "cp932") out.push(...(c === 0x3000 ? IDSP_CP932 : [c]));
    else if (form.startsWith("utf8")) out.push(...(c === 0x3000 ? [0xE3, 0x80, 0x80] : [c]));
    else if (form === "utf16le") out.push(c & 0xFF, c >> 8);
    else out.push(c >> 8, c & 0xFF);
  }
  return Buffer.from(out);
}
const forms = [
  {form: "cp932", label: "shift_jis"},
  {form: "utf8", label: "utf-8"},
  {form: "utf8-bom", label: "utf-8"},
  {form: "utf16le", label: "utf-16le"},
  {form: "utf16be", label: "utf-16be"},
];
const lineBreaks = [["", "none"], ["\n", "LF"], ["\r\n", "CRLF"], ["\r", "CR"]];

describe("every text form restores, as a file and pasted", () => {
  const converted = {};
  before(() => {
    for (const k of [kinds[0], kinds[1]]) {
      const dir = freshFolder();
      writeFileSync(path.join(dir, "memo.txt"), "ホワリン 表ソ\n".repeat(300));
      assert.equal(cli(["convert", "--quiet", ...k.cliArgs, "memo.txt"], dir).status, 0);
      converted[k.name] = {bytes: readFileSync(path.join(dir, "memo_E.txt")), original: readFileSync(path.join(dir, "memo.txt"))};
    }
  });
  for (const kindName of ["標準変換", "CAB"]) {
    for (const {form, label} of forms) {
      for (const [lineBreak, breakName] of lineBreaks) {
        it(`${kindName}, ${form}, final ${breakName}`, async () => {
          const {bytes, original} = converted[kindName];
          const dir = freshFolder();
          const file = path.join(dir, "memo_E.txt");
          const data = textForm(bytes, form, lineBreak);
          writeFileSync(file, data);
          const asFile = await runPage(chooseFile(file));
          assert.equal(asFile.state, "finished", asFile.message);
          assert.equal(asFile.message, "復元終了");
          assert.deepEqual(asFile.files.map((f) => f.name), ["memo.txt"]);
          assert.ok(asFile.files[0].bytes.equals(original));
          const pasted = await runPage(pasteBytes(data, label));
          assert.equal(pasted.state, "finished");
          assert.equal(pasted.files.length, 1);
          assert.ok(pasted.files[0].bytes.equals(original));
        });
      }
    }
  }
});

describe("the clipboard: コピー and 貼り付けて復元", () => {
  for (const k of [kinds[0], kinds[2]]) {
    it(`${k.name}: the copied text is the converted file's, and pasted back it restores`, async () => {
      const dir = freshFolder();
      const input = mixedFile(dir, "memo.dat", 2000);
      const converted = await runPage(async (page) => {
        await page.setInputFiles("#file", input);
      }, k);
      assert.equal(converted.state, "finished");
      const {page} = browser;
      await page.evaluate(() => navigator.clipboard.writeText(""));
      await page.click("#copy");
      await page.waitForFunction(() => document.getElementById("caption").textContent === "コピーしました。");
      const copied = await page.evaluate(() => navigator.clipboard.readText());
      const expected = await page.evaluate((bytes) => new TextDecoder("shift_jis").decode(new Uint8Array(bytes)),
                                           [...converted.files[0].bytes]);
      assert.equal(copied, expected);
      const restored = await runPage(async (p) => {
        await p.evaluate((text) => navigator.clipboard.writeText(text), copied);
        await p.click("#paste-button");
      });
      assert.equal(restored.state, "finished");
      assert.equal(restored.files.length, 1);
      assert.ok(restored.files[0].bytes.equals(readFileSync(input)));
      // The text area shows a long paste shortened; 復元 then takes all of it.
      assert.ok(copied.length > 2000);
      await page.reload();
      const downloads = [];
      const onDownload = (d) => downloads.push(d);
      page.on("download", onDownload);
      for (const act of [pasteBytes(Buffer.from(copied, "utf8"), "utf-8"), (p) => p.click("#restore-text")]) {
        await page.evaluate(() => { document.body.dataset.state = ""; });
        await act(page);
        await page.waitForFunction(() => ["finished", "failed"].includes(document.body.dataset.state));
        assert.equal(await page.evaluate(() => document.body.dataset.state), "finished");
      }
      for (let waited = 0; downloads.length < 2; waited += 50) {
        assert.ok(waited < 20000, "a saved file never came as a download");
        await page.waitForTimeout(50);
      }
      page.off("download", onDownload);
      for (const d of downloads) assert.ok(readFileSync(await d.path()).equals(readFileSync(input)));
    });
  }
});

describe("drop", () => {
  it("a file dropped on the page is restored or converted as a chosen one", async () => {
    const dir = freshFolder();
    const input = mixedFile(dir, "落とす.dat", 3000);
    assert.equal(cli(["convert", "--quiet", "--mode", "normal", "落とす.dat"], dir).status, 0);
    const drop = (file) => (page) => page.evaluate(([bytes, name]) => {
      const dt = new DataTransfer();
      dt.items.add(new File([new Uint8Array(bytes)], name));
      document.getElementById("drop").dispatchEvent(new DragEvent("drop", {dataTransfer: dt, bubbles: true, cancelable: true}));
    }, [[...readFileSync(file)], path.basename(file)]);
    const converted = await runPage(drop(input));
    assert.deepEqual(converted.files.map((f) => f.name), ["落とす_E.txt"]);
    assert.ok(converted.files[0].bytes.equals(readFileSync(path.join(dir, "落とす_E.txt"))));
    const restored = await runPage(drop(path.join(dir, "落とす_E.txt")));
    assert.deepEqual(restored.files.map((f) => f.name), ["落とす.dat"]);
    assert.ok(restored.files[0].bytes.equals(readFileSync(input)));
  });
});

describe("the keyboard alone", () => {
  it("Tab reaches the file chooser and 貼り付けて復元 in reading order, and Enter works them", async () => {
    const {page} = browser;
    await page.reload();
    const order = [];
    for (let i = 0; i < 12; ++i) {
      await page.keyboard.press("Tab");
      order.push(await page.evaluate(() => document.activeElement.id || document.activeElement.name));
    }
    // The disabled ones (圧縮形式 in the standard mode, 中止 and コピー while idle) are passed over.
    assert.deepEqual(order.slice(0, 5), ["file", "mode-normal", "pasted", "paste-button", "restore-text"],
                     order.join(" "));
    const dir = freshFolder();
    const input = mixedFile(dir, "keys.dat", 500);
    const converted = await runPage(async (p) => {
      const chooser = p.waitForEvent("filechooser");
      await p.focus("#file");
      await p.keyboard.press("Enter");
      await (await chooser).setFiles(input);
    });
    assert.equal(converted.state, "finished");
    const text = await page.evaluate((bytes) => new TextDecoder("shift_jis").decode(new Uint8Array(bytes)),
                                     [...converted.files[0].bytes]);
    const restored = await runPage(async (p) => {
      await p.evaluate((t) => navigator.clipboard.writeText(t), text);
      await p.focus("#paste-button");
      await p.keyboard.press("Enter");
    });
    assert.equal(restored.state, "finished");
    assert.ok(restored.files[0].bytes.equals(readFileSync(input)));
  });
});

describe("damaged and foreign input: howa-cli's message and no file", () => {
  // Each case: a name and the bytes of a file howa-cli refuses to restore.
  const cases = [];
  before(() => {
    const dir = freshFolder();
    writeFileSync(path.join(dir, "a.bin"), Buffer.from("ホワリン\n".repeat(4000)));
    assert.equal(cli(["convert", "--quiet", "--mode", "normal", "a.bin"], dir).status, 0);
    const normal = readFileSync(path.join(dir, "a_E.txt"));
    cases.push({what: "a record left open at the end", bytes: Buffer.concat([normal, Buffer.from("\t\t")])});
    cases.push({what: "the body cut short", bytes: normal.subarray(0, normal.length - 40)});
    cases.push({what: "a record of more than 255", bytes: Buffer.concat([normal, Buffer.from("\t\t\t\t\t\t\t\t\t\x81\x40")])});
    for (const k of kinds.slice(1)) {
      const sub = freshFolder();
      copyFileSync(path.join(dir, "a.bin"), path.join(sub, "a.bin"));
      assert.equal(cli(["convert", "--quiet", ...k.cliArgs, "a.bin"], sub).status, 0);
      const bytes = Buffer.from(readFileSync(path.join(sub, "a_E.txt")));
      // One bit of the archive's packed data flipped, three quarters in.
      let at = Math.floor(bytes.length * 0.75);
      while (bytes[at] !== 0x20 && bytes[at] !== 0x09) ++at;
      bytes[at] = bytes[at] === 0x20 ? 0x09 : 0x20;
      cases.push({what: `a ${k.name} archive with a bit flipped`, bytes});
    }
    // Chosen, such a file is converted; pasted, it is refused.
    cases.push({what: "text that was never converted", bytes: Buffer.from("ただのテキスト\n"), pastedOnly: true});
  });
  it("each case, chosen and pasted", async () => {
    assert.ok(cases.length > 0);
    for (const c of cases) {
      // The page names pasted text 貼り付け_E.txt; howa-cli gets the same name.
      for (const [name, start] of [["a_E.txt", chooseFile], ["貼り付け_E.txt", null]]) {
        if (c.pastedOnly && start) continue;
        const dir = freshFolder();
        const file = path.join(dir, name);
        writeFileSync(file, c.bytes);
        // The page's input folder takes no file, so the archive that did
        // not extract is not kept beside it, and the notice of it is not shown.
        const expected = cliMessages(cli(["restore", "--quiet", name], dir).stderr)
          .filter((m) => !m.startsWith("解凍できなかった書庫を次の場所に残しました。"));
        assert.notDeepEqual(expected, [], c.what);
        const result = await runPage(start ? start(file) : pasteBytes(c.bytes, "shift_jis"));
        assert.equal(result.state, "failed", `${c.what} (${name})`);
        // A terminal shows a message without its final line break.
        assert.deepEqual(result.messages.map((m) => m.replace(/(\r\n)+$/, "")), expected, `${c.what} (${name})`);
        assert.deepEqual(result.files, [], `${c.what} (${name})`);
      }
    }
  });

  // The browser refuses to read a chosen file that changed on disk: the
  // read fails as a disk that is not ready does on the desktop (error 71),
  // with the error reporter's message, and nothing is saved. The file is
  // longer than what was read ahead when the engine is held.
  it("a chosen file that changes while it is read: the message of a failed read, no file", async () => {
    const dir = freshFolder();
    const file = path.join(dir, "changing.bin");
    writeFileSync(file, Buffer.alloc(80 << 20, 0x41));
    let expected = "";
    const result = await runPage(async (page) => {
      const reads = await holdReads(page, 8 << 20);
      await page.setInputFiles("#file", file);
      for (let waited = 0; (await reads.held()) === 0; waited += 20) {
        assert.ok(waited < 60000, "the engine never came to the held read");
        await page.waitForTimeout(20);
      }
      writeFileSync(file, Buffer.alloc(20 << 20, 0x42));
      expected = await reads.errorText(71);
      await reads.letGo();
    });
    assert.equal(result.state, "failed");
    assert.notEqual(expected, "");
    assert.deepEqual(result.messages, [expected]);
    assert.deepEqual(result.files, []);
  });
});

// A stopped run saved nothing, and the page converts the next file.
async function assertStoppedAndTheNextFileWorks(stopped, dir) {
  assert.equal(stopped.state, "stopped");
  assert.deepEqual(stopped.files, []);
  const small = mixedFile(dir, "after.dat", 1000);
  const next = await runPage(chooseFile(small));
  assert.equal(next.state, "finished");
  assert.deepEqual(next.files.map((f) => f.name), ["after_E.txt"]);
}

describe("stop", () => {
  it("中止 ends the run with nothing saved, and the page works on", async () => {
    const dir = freshFolder();
    const big = path.join(dir, "big.bin");
    const block = Buffer.alloc(1 << 20);
    for (let i = 0; i < block.length; ++i) block[i] = (i * 2654435761) >>> 27;
    writeFileSync(big, Buffer.concat(Array(96).fill(block)));
    const stopped = await runPage(async (page) => {
      await page.setInputFiles("#file", big);
      await page.waitForFunction(() => document.getElementById("progress").value > 0, null, {timeout: 60000});
      await page.click("#stop");
    });
    await assertStoppedAndTheNextFileWorks(stopped, dir);
  });

  it("中止 while the engine waits for a read: stopped at once, nothing saved, the page works on", async () => {
    const dir = freshFolder();
    const big = path.join(dir, "big.bin");
    writeFileSync(big, Buffer.concat(Array(24).fill(Buffer.alloc(1 << 20, 0x5a))));
    const stopped = await runPage(async (page) => {
      const reads = await holdReads(page, 8 << 20);
      await page.setInputFiles("#file", big);
      for (let waited = 0; (await reads.held()) === 0; waited += 20) {
        assert.ok(waited < 60000, "the engine never came to the held read");
        await page.waitForTimeout(20);
      }
      await page.click("#stop");
    });
    await assertStoppedAndTheNextFileWorks(stopped, dir);
  });
});

// The browser's save picker cannot be answered headless: a stand-in answers
// for it, when the test says so, with a file that keeps a digest of what was
// written, and whether it was closed (saved) or aborted (dropped).
describe("保存先を選ぶ…: the output goes into the chosen file", () => {
  const standIn = () => {
    window.howaPicked = {name: null, chunks: [], closed: false, aborted: false, digest: ""};
    const answered = new Promise((resolve) => { window.howaAnswerPicker = resolve; });
    // Writes wait while the gate is shut.
    let open = () => {};
    window.howaWritesGo = Promise.resolve();
    window.howaShutWrites = () => { window.howaWritesGo = new Promise((resolve) => { open = resolve; }); };
    window.howaOpenWrites = () => open();
    // The furthest the bar went (it goes back to 0 at the end).
    window.howaFurthest = 0;
    const bar = document.getElementById("progress");
    new MutationObserver(() => { window.howaFurthest = Math.max(window.howaFurthest, bar.value); })
      .observe(bar, {attributes: true, attributeFilter: ["value"]});
    window.showSaveFilePicker = async ({suggestedName}) => {
      window.howaPicked.name = suggestedName;
      if (await answered === "cancel") throw new DOMException("The user aborted a request.", "AbortError");
      return {
        async createWritable() {
          return {
            async write(data) {
              await window.howaWritesGo;
              window.howaPicked.chunks.push(data);
            },
            async close() {
              const bytes = await new Blob(window.howaPicked.chunks).arrayBuffer();
              const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
              window.howaPicked.digest = [...digest].map((b) => b.toString(16).padStart(2, "0")).join("");
              window.howaPicked.chunks = [];  // the browser's blob storage holds only so much
              window.howaPicked.closed = true;
            },
            async abort() { window.howaPicked.aborted = true; },
          };
        },
      };
    };
  };
  const cases = [
    {name: "the picker cancelled: the output downloads as before", cancel: true},
    {name: "chosen during the run: what came before and after is in it, nothing downloads", stop: null},
    {name: "中止 while the picker is open: the chosen file is dropped, nothing downloads", stop: "picker open"},
    {name: "中止 after the engine's end, before the last writes are in: dropped too", stop: "writing"},
  ];
  for (const c of cases) {
    it(c.name, async () => {
      const dir = freshFolder();
      const input = path.join(dir, "大きい.bin");
      const block = Buffer.alloc(1 << 20);
      for (let i = 0; i < block.length; ++i) block[i] = (i * 2654435761) >>> 24;
      writeFileSync(input, Buffer.concat(Array(24).fill(block)));
      const result = await runPage(async (page) => {
        await page.evaluate(standIn);
        // The engine waits halfway until the picker has its answer.
        const reads = await holdReads(page, 12 << 20);
        await page.setInputFiles("#file", input);
        await page.click("#save-as", {timeout: 60000});
        if (c.cancel) {
          await page.evaluate(() => window.howaAnswerPicker("cancel"));
          await reads.letGo();
          return;
        }
        // Parts have come while the picker is open; the run's end waits for it.
        await page.waitForFunction(() => window.howaFurthest > 20, null, {timeout: 60000});
        if (c.stop === "picker open") await page.click("#stop");
        if (c.stop === "writing") await page.evaluate(() => window.howaShutWrites());
        await page.evaluate(() => window.howaAnswerPicker("file"));
        if (c.stop !== "picker open") await reads.letGo();
        if (c.stop === "writing") {
          // The engine is through (the bar back at 0); the page still writes.
          await page.waitForFunction(() => document.getElementById("progress").value === 0, null, {timeout: 60000});
          await page.click("#stop");
          await page.evaluate(() => window.howaOpenWrites());
        }
      });
      if (c.stop) await browser.page.waitForFunction(() => window.howaPicked.aborted, null, {timeout: 10000});
      const picked = await browser.page.evaluate(() => window.howaPicked);
      assert.equal(picked.name, "大きい_E.txt");
      if (c.cancel) {
        assert.equal(result.state, "finished");
        assert.deepEqual(result.files.map((f) => f.name), ["大きい_E.txt"]);
        assert.equal(cli(["convert", "--quiet", "--yes", "--mode", "normal", "大きい.bin"], dir).status, 0);
        assert.ok(result.files[0].bytes.equals(readFileSync(path.join(dir, "大きい_E.txt"))));
        return;
      }
      assert.deepEqual(result.files, []);
      if (c.stop) {
        assert.equal(result.state, "stopped");
        assert.equal(picked.aborted, true);
        assert.equal(picked.closed, false);
      } else {
        assert.equal(result.state, "finished");
        assert.equal(picked.aborted, false);
        assert.equal(cli(["convert", "--quiet", "--yes", "--mode", "normal", "大きい.bin"], dir).status, 0);
        const expected = createHash("sha256").update(readFileSync(path.join(dir, "大きい_E.txt"))).digest("hex");
        assert.equal(picked.digest, expected);
      }
    });
  }
});

describe("howa.exe's howa-cli under wine", () => {
  const exe = path.resolve(new URL("../../build-windows/bin/howa-cli.exe", import.meta.url).pathname);
  it("restores the page's standard conversion", async (t) => {
    if (!existsSync(exe) || spawnSync("which", ["wine"]).status !== 0) {
      t.skip("no build-windows/bin/howa-cli.exe or no wine (scripts/test-windows.sh builds it first)");
      return;
    }
    const dir = freshFolder();
    const input = mixedFile(dir, "写真 表.dat");
    const result = await runPage(chooseFile(input));
    assert.equal(result.state, "finished");
    const out = freshFolder();
    writeFileSync(path.join(out, "写真 表_E.txt"), result.files[0].bytes);
    mkdirSync(path.join(out, "r"));
    const env = {...process.env, WINEDEBUG: "-all", WINEDLLOVERRIDES: "mscoree,mshtml=",
                 WINEPREFIX: path.resolve(new URL("../../build-windows/wineprefix", import.meta.url).pathname)};
    const r = spawnSync("wine", [exe, "restore", "--quiet", "--dest", "Z:" + path.join(out, "r").replaceAll("/", "\\"),
                                 "写真 表_E.txt"], {cwd: out, env, encoding: "utf8", timeout: 300000});
    assert.equal(r.status, 0, r.stderr);
    assert.deepEqual(readdirSync(path.join(out, "r")), ["写真 表.dat"]);
    assert.ok(readFileSync(path.join(out, "r", "写真 表.dat")).equals(readFileSync(input)));
  });
});

describe("offline", () => {
  it("no request left the page in all the runs above", () => {
    assert.deepEqual(browser.network, []);
  });
});
