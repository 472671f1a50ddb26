// The page's worker: the engine (WebAssembly) runs here, one file at a time.
// The input is read in blocks from the chosen File: asynchronously, a few
// blocks ahead of the engine, where the browser can suspend the module
// while a read completes (suspend_reads.js), else synchronously through
// WORKERFS. Outputs in /save/ stream back to the page as transferable
// buffers.
"use strict";

// Outputs go to the page in parts: each part becomes a Blob there. The
// browser makes a few large Blobs much faster than many small ones (the
// engine writes a block at a time, 640 KiB when converting), which counts
// for a converted text, nine times its file's size; a restored file comes
// in smaller parts, which kept the tab's memory down while it restored
// (+155 MiB for 116 MiB, against +210 in 4 MiB parts).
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
    const size = part.bytes.length;
    const buffer = part.used === size ? part.bytes.buffer : part.bytes.slice(0, part.used).buffer;
    postMessage({type: "data", id, buffer}, [buffer]);
    part.bytes = new Uint8Array(size);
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

// The chosen file's reader: the engine asks for its read windows one after
// another (after a look at the file's head and tail), so the windows that
// follow the one asked for are read meanwhile, several at once (the
// browser reads a file much faster so than one read at a time: 1.1 GB/s
// against 0.4 here), and the module waits only for what has not come yet.
// At most kAhead windows are in flight for each open file, never the file.
const kAhead = 4;
const reader = {
  file: null,
  path: "",
  next: 1,
  files: new Map(),
  open(path) {
    if (path !== this.path) return -1;
    const id = this.next++;
    this.files.set(id, {file: this.file, ahead: new Map()});
    return id;
  },
  read(id, n, offset) {
    const {file, ahead} = this.files.get(id);
    const start = (at) => {
      if (ahead.has(at)) return;
      const bytes = file.slice(at, at + n).arrayBuffer();
      bytes.catch(() => {});  // a window read ahead and never asked for
      ahead.set(at, bytes);
    };
    start(offset);
    const wanted = ahead.get(offset);
    ahead.delete(offset);
    // A look at the last window leaves the reads ahead of the body alone.
    if (offset + n < file.size) {
      for (const at of ahead.keys()) if (at < offset) ahead.delete(at);
      for (let k = 1; k < kAhead && offset + k * n < file.size; ++k) start(offset + k * n);
    }
    return wanted.then((buffer) => new Uint8Array(buffer));
  },
  close(id) {
    this.files.delete(id);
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
  if (M.promising) {
    reader.file = file;
    reader.path = path;
  }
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
