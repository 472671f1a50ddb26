// The page's worker: the engine (WebAssembly) runs here, one file at a time.
// The input is read in blocks from the chosen File: by reading workers, a
// few chunks ahead of the engine, where the browser can suspend the module
// while a read completes (suspend_reads.js), else synchronously through
// WORKERFS. Outputs in /save/ stream back to the page as Blobs.
"use strict";

// Outputs go to the page in parts, each a Blob made here (the page only
// collects them: making them there left the page's thread behind the
// engine, its progress bar and 中止 waiting behind the parts). The browser
// makes a few large Blobs much faster than many small ones (the engine
// writes a block at a time, 640 KiB when converting), which counts for a
// converted text, nine times its file's size; a restored file comes in
// smaller parts, which kept the tab's memory down while it restored (+155
// MiB for 116 MiB, against +210 in 4 MiB parts). A Blob copies its bytes,
// so one buffer serves each output.
const kTextPart = 8 << 20;
const kFilePart = 1 << 20;

const sink = {
  next: 1,
  parts: new Map(),
  open(path) {
    if (!path.startsWith("/save/")) return -1;
    const id = this.next++;
    const size = path.endsWith("_E.txt") ? kTextPart : kFilePart;
    this.parts.set(id, {bytes: new Uint8Array(size), used: 0});
    postMessage({type: "open", id, name: path.slice("/save/".length)});
    return id;
  },
  send(id, part) {
    if (part.used === 0) return;
    postMessage({type: "data", id, blob: new Blob([part.bytes.subarray(0, part.used)])});
    part.used = 0;
  },
  write(id, bytes) {
    const part = this.parts.get(id);
    for (let at = 0; at < bytes.length;) {
      const n = Math.min(bytes.length - at, part.bytes.length - part.used);
      part.bytes.set(bytes.subarray(at, at + n), part.used);
      part.used += n;
      at += n;
      if (part.used === part.bytes.length) this.send(id, part);
    }
    return true;
  },
  commit(id) {
    this.send(id, this.parts.get(id));
    this.parts.delete(id);
    postMessage({type: "commit", id});
    return true;
  },
  discard(id) {
    this.parts.delete(id);
    postMessage({type: "discard", id});
  },
};

// The chosen file's reader. The engine opens the file several times (its
// checks look at the head and the tail first) and then asks for its read
// windows (4 MiB) one after another: every open shares what was read, and
// from each window the body asks for on, the file is read ahead in larger
// chunks, several at once (the browser reads a file much faster so:
// 1.1-1.4 GB/s in 16 MiB reads four at once, 0.3-0.6 in 4 MiB reads one at
// a time, bench/web_reads.mjs); the module waits only for what has not come
// yet. At most kAhead chunks are in flight or kept ahead, never the file.
const kChunk = 16 << 20;
const kAhead = 4;

// The reads run in workers of their own, which may wait for them: the
// browser hands an asynchronous read's bytes over on the thread that asked
// for them, piece by piece, and this one is busy in the engine between its
// reads (reading here, the engine waited for reads twice as long). Each
// reading worker reads one chunk at a time (FileReaderSync), kReaders of
// them at once; the bytes come back as transferred buffers.
const kReaders = 2;
function readingWorker() {
  let file = null;
  const reader = new FileReaderSync();
  onmessage = (e) => {
    const m = e.data;
    if (m.type === "file") {
      file = m.file;
      return;
    }
    try {
      const buffer = reader.readAsArrayBuffer(file.slice(m.from, m.to));
      postMessage({run: m.run, from: m.from, buffer}, [buffer]);
    } catch (error) {
      postMessage({run: m.run, from: m.from, error: error.name});
    }
  };
}

const reader = {
  file: null,
  path: "",
  run: 0,
  ranges: [],  // {from, to, bytes (a promise of the buffer), resolve, reject}
  workers: [],
  fetched: 0,
  // The file the engine is about to read.
  choose(file, path) {
    if (!this.workers.length) {
      const source = `"use strict";(${readingWorker})();`;
      const url = URL.createObjectURL(new Blob([source], {type: "text/javascript"}));
      for (let k = 0; k < kReaders; ++k) {
        const worker = new Worker(url);
        worker.onmessage = (e) => this.arrived(e.data);
        this.workers.push(worker);
      }
    }
    this.file = file;
    this.path = path;
    this.ranges = [];
    ++this.run;
    for (const worker of this.workers) worker.postMessage({type: "file", file});
  },
  open(path) {
    return path === this.path ? this.run : -1;
  },
  arrived({run, from, buffer, error}) {
    const range = run === this.run && this.ranges.find((r) => r.from === from && !r.settled);
    if (!range) return;  // dropped meanwhile
    range.settled = true;
    if (error) range.reject(new DOMException(error, error));
    else range.resolve(buffer);
  },
  fetch(from, to) {
    const range = {from, to};
    range.bytes = new Promise((resolve, reject) => Object.assign(range, {resolve, reject}));
    range.bytes.catch(() => {});  // a chunk read ahead and never asked for
    this.ranges.push(range);
    this.workers[this.fetched++ % kReaders].postMessage({type: "read", run: this.run, from, to});
    return range;
  },
  read(run, n, offset) {
    const size = this.file.size;
    const end = Math.min(offset + n, size);
    const range = this.ranges.find((r) => r.from <= offset && end <= r.to) || this.fetch(offset, end);
    // A look at the tail leaves the reads ahead of the body alone.
    if (end < size) {
      this.ranges = this.ranges.filter((r) => r.to > offset);
      const limit = Math.min(size, end + (kAhead - 1) * kChunk);
      for (let ahead = end; ahead < limit;) {
        const covering = this.ranges.find((r) => r.from <= ahead && ahead < r.to);
        if (covering) {
          ahead = covering.to;
          continue;
        }
        const next = Math.min(ahead + kChunk, size, ...this.ranges.filter((r) => r.from > ahead).map((r) => r.from));
        this.fetch(ahead, next);
        ahead = next;
      }
    }
    return range.bytes.then((buffer) => new Uint8Array(buffer, offset - range.from, end - offset));
  },
};

// The module has no threads: the engine sizes its block pipeline (and so
// how far its reads run ahead) for one core, which it asks the browser for.
Object.defineProperty(navigator, "hardwareConcurrency", {value: 1});

const ready = HowaModule({outputSink: sink, inputReader: reader, print() {}, printErr() {}}).then((M) => {
  for (const dir of ["/in", "/save", "/tmp"]) {
    try { M.FS.mkdir(dir); } catch (e) { /* already there */ }
  }
  postMessage({type: "ready", stopQuestion: M.UTF8ToString(M._howa_stop_question())});
  return M;
});

// Calls one of the module's entry points: as a promise that settles when
// the engine is done, where its reads suspend it, else at once.
async function call(M, name, args) {
  const types = args.map((a) => (typeof a === "string" ? "string" : "number"));
  if (!M.promising) return M.ccall(name, "number", types, args);
  const strings = [];
  const values = args.map((a) => (typeof a === "string" ? strings[strings.push(M.allocateUTF8(a)) - 1] : a));
  try {
    return await M.promising[name](...values);
  } finally {
    strings.forEach((p) => M._free(p));
  }
}

onmessage = async (event) => {
  const M = await ready;
  const {file, action, typeOfDec, typeOfCmp} = event.data;
  try { M.FS.unmount("/in"); } catch (e) { /* nothing mounted */ }
  // The times archives record: WORKERFS reads the old property.
  if (!("lastModifiedDate" in file)) {
    Object.defineProperty(file, "lastModifiedDate", {value: new Date(file.lastModified)});
  }
  M.FS.mount(M.WORKERFS, {files: [file]}, "/in");
  const path = "/in/" + file.name;
  if (M.promising) reader.choose(file, path);
  let convert = action === "convert";
  let result = 2;
  try {
    if (action === "auto") convert = (await call(M, "howa_is_converted", [path])) === 0;
    result = await call(M, "howa_run", [path, convert ? 1 : 0, "/save", typeOfDec, typeOfCmp]);
  } catch (e) {
    // The module itself failed (memory, a trap): the error reporter's
    // message while it still answers, the page ends this worker after.
    const number = e instanceof RangeError || /memory/i.test(String(e)) ? 7 : 51;
    let text = String(e);
    try {
      text = M.ccall("howa_error_text", "string", ["number", "string"], [number, String(e)]);
    } catch (ignored) { /* the module is gone */ }
    postMessage({type: "message", text, buttons: 0, icon: 1});
    postMessage({type: "broken"});
  }
  postMessage({type: "done", result, convert});
};
