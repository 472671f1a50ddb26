// The page's worker: the engine (WebAssembly) runs here, one file at a time.
// The input is read in blocks from the chosen File (WORKERFS); outputs in
// /save/ stream back to the page as transferable buffers.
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

// The module has no threads: the engine sizes its block pipeline (and so
// how far its reads run ahead) for one core, which it asks the browser for.
Object.defineProperty(navigator, "hardwareConcurrency", {value: 1});

const ready = HowaModule({outputSink: sink, print() {}, printErr() {}}).then((M) => {
  for (const dir of ["/in", "/save", "/tmp"]) {
    try { M.FS.mkdir(dir); } catch (e) { /* already there */ }
  }
  postMessage({type: "ready", stopQuestion: M.UTF8ToString(M._howa_stop_question())});
  return M;
});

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
  let convert = action === "convert";
  if (action === "auto") convert = M.ccall("howa_is_converted", "number", ["string"], [path]) === 0;
  let result = 2;
  try {
    result = M.ccall("howa_run", "number", ["string", "number", "string", "number", "number"],
                     [path, convert ? 1 : 0, "/save", typeOfDec, typeOfCmp]);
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
