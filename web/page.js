// The page: chooses, drops and pastes; the worker does the work and sends
// the outputs back in parts. They are collected and downloaded at the end,
// or, where the browser has the save picker and the user asks for it during
// the run (保存先を選ぶ…: the picker opens only in answer to a click, and the
// output's name is known once the worker has opened it), written straight
// into the chosen file, so that the browser need not hold the output.
"use strict";

const $ = (id) => document.getElementById(id);
// Blank text up to this size is kept for the コピー button: past a few MiB,
// pasting into mail, chat or an editor becomes slow or is refused, and the
// clipboard holds a second copy of it as a string.
const kCopyLimit = 4 * 1024 * 1024;

let worker = null;
let workerReady = null;
let stopQuestion = "";
let running = false;
const outputs = new Map();
let lastText = null;
let brokenWorker = false;

function startWorker() {
  const source = $("worker-source").textContent;
  const url = URL.createObjectURL(new Blob([source], {type: "text/javascript"}));
  worker = new Worker(url);
  brokenWorker = false;
  // The worker itself failed (out of memory, say): the run ends there.
  worker.onerror = (e) => {
    e.preventDefault();
    if (!running) return;
    showMessage(e.message || "", 0);
    dropOutputs();
    worker.terminate();
    startWorker();
    finish(2);
  };
  workerReady = new Promise((resolve) => {
    worker.onmessage = (e) => {
      if (e.data.type === "ready") {
        stopQuestion = e.data.stopQuestion;
        resolve();
        worker.onmessage = onWorkerMessage;
      }
    };
  });
}

function showMessage(text, icon) {
  window.howaMessages.push(text);
  $("message-text").textContent = text.replace(/\r\n/g, "\n");
  $("message").classList.toggle("info", icon === 2);
  $("message").hidden = false;
  $("message-ok").focus();
}

// Names downloaded so far, for whoever drives the page.
window.howaSaved = [];
// Messages shown so far, likewise.
window.howaMessages = [];

function save(name, parts) {
  window.howaSaved.push(name);
  const blob = new Blob(parts, {type: "application/octet-stream"});
  if (name.endsWith("_E.txt") && blob.size <= kCopyLimit) {
    lastText = blob;
    $("copy").disabled = false;
  }
  const a = document.createElement("a");
  a.href = URL.createObjectURL(blob);
  a.download = name;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 60000);
}

function onWorkerMessage(e) {
  const m = e.data;
  switch (m.type) {
  case "progress": $("progress").value = m.value; break;
  case "caption": $("caption").textContent = m.text; break;
  case "message": showMessage(m.text, m.icon); break;
  case "open":
    outputs.set(m.id, {name: m.name, parts: [], writer: null, writing: Promise.resolve()});
    if (window.showSaveFilePicker) $("save-as").disabled = false;
    break;
  // Each part is a Blob: the browser keeps blob data outside the page's
  // heap (on disk when it grows large), so the tab does not hold the output.
  case "data": {
    const out = outputs.get(m.id);
    if (out.writer) write(out, m.blob);
    else out.parts.push(m.blob);
    break;
  }
  case "commit": {
    const out = outputs.get(m.id);
    outputs.delete(m.id);
    // Until it is saved, a stop still drops it (the picker may be open).
    closing.add(out);
    $("save-as").disabled = true;
    pending.push((out.choosing || Promise.resolve()).then(() => commit(out)));
    break;
  }
  case "discard": abandon(outputs.get(m.id)); outputs.delete(m.id); break;
  case "broken": brokenWorker = true; break;
  case "done": {
    // Finished when what went into chosen files is there too.
    const saving = pending, token = runToken;
    pending = [];
    Promise.all(saving).then(() => m.result, (e) => {
      showMessage(String(e && e.message || e), 1);
      return 2;
    }).then((result) => { if (token === runToken) finish(result); });
    if (brokenWorker) {
      worker.terminate();
      startWorker();
    }
    break;
  }
  }
}

// Writes into a chosen file go one after another; the run's end waits for them.
let pending = [];
function write(out, data) {
  const writer = out.writer;
  out.writing = out.writing.then(() => writer.write(data));
}

// What was written into a chosen file is dropped (the browser keeps it
// aside until close).
function abandon(out) {
  if (!out) return;
  out.abandoned = true;
  if (out.writer && !out.closing) {
    const writer = out.writer;
    out.writer = null;
    out.writing = out.writing.then(() => writer.abort(), () => writer.abort());
  }
}

// Asks where the output being made goes; what came so far is written
// there first. The output waits for the answer before it is saved.
function chooseDestination() {
  const out = [...outputs.values()].find((o) => !o.writer && !o.choosing);
  if (!out || !window.showSaveFilePicker) return;
  $("save-as").disabled = true;
  out.choosing = (async () => {
    try {
      const handle = await window.showSaveFilePicker({suggestedName: out.name});
      out.writer = await handle.createWritable();
    } catch (e) {
      // Cancelled: the output downloads at the end as before, unless the
      // user asks again.
      out.choosing = null;
      $("save-as").disabled = !outputs.has(outputKey(out));
      return;
    }
    if (out.abandoned) {
      abandon(out);
      return;
    }
    const parts = out.parts;
    out.parts = [];
    for (const part of parts) write(out, part);
  })();
}

// Outputs the engine finished that are not saved yet: a stop before the
// picker's answer or before the last writes are in still drops them.
const closing = new Set();
function outputKey(out) {
  for (const [key, o] of outputs) if (o === out) return key;
  return -1;
}

function commit(out) {
  if (out.writer) {
    const writer = out.writer;
    out.closing = true;
    out.writing = out.writing.then(() => (out.abandoned ? writer.abort() : writer.close()))
      .finally(() => closing.delete(out));
    return out.writing;
  }
  closing.delete(out);
  if (!out.abandoned) save(out.name, out.parts);
  return Promise.resolve();
}

function dropOutputs() {
  for (const out of [...outputs.values(), ...closing]) abandon(out);
  outputs.clear();
  pending = [];
}

let startedAt = 0;
let runToken = 0;
function finish(result) {
  ++runToken;
  $("save-as").disabled = true;
  // How long the run took, for whoever drives the page.
  window.howaLastMs = performance.now() - startedAt;
  running = false;
  $("stop").disabled = true;
  $("progress").value = 0;
  document.body.dataset.state = ["finished", "stopped", "failed"][result] || "failed";
}

async function run(file, action) {
  if (running) return;
  running = true;
  document.body.dataset.state = "running";
  $("message").hidden = true;
  $("copy").disabled = true;
  lastText = null;
  $("stop").disabled = false;
  $("save-as").hidden = !window.showSaveFilePicker;
  $("save-as").disabled = true;
  await workerReady;
  const typeOfDec = Number(document.querySelector("input[name=mode]:checked").value);
  const typeOfCmp = Number($("kind").value);
  startedAt = performance.now();
  worker.postMessage({file, action, typeOfDec, typeOfCmp});
}

// A stop ends the worker at once: nothing it was writing is saved.
function stop() {
  if (!running || !confirm(stopQuestion)) return;
  if (!running) return;
  worker.terminate();
  dropOutputs();
  startWorker();
  finish(1);
  $("caption").textContent = "ホワリン-中止されました。";
}

// Pasted text is a string: as UTF-8 it goes through the same recognition
// as a file an editor saved.
function restoreText(text) {
  if (text === "") return;
  run(new File([text], "貼り付け_E.txt", {type: "text/plain"}), "restore");
}

$("file").addEventListener("change", () => {
  const file = $("file").files[0];
  if (file) run(file, "auto");
  $("file").value = "";
});
const drop = $("drop");
drop.addEventListener("dragover", (e) => { e.preventDefault(); drop.classList.add("over"); });
drop.addEventListener("dragleave", () => drop.classList.remove("over"));
drop.addEventListener("drop", (e) => {
  e.preventDefault();
  drop.classList.remove("over");
  const file = e.dataTransfer.files[0];
  if (file) run(file, "auto");
});
document.addEventListener("dragover", (e) => e.preventDefault());
document.addEventListener("drop", (e) => e.preventDefault());
// A long paste is shown shortened; 復元 then takes the whole of it.
let pasted = {shown: null, text: ""};
$("pasted").addEventListener("paste", (e) => {
  const text = e.clipboardData.getData("text/plain");
  e.preventDefault();
  const shown = text.length > 2000 ? text.slice(0, 2000) + "…" : text;
  $("pasted").value = shown;
  pasted = {shown, text};
  restoreText(text);
});
$("restore-text").addEventListener("click", () => {
  const value = $("pasted").value;
  restoreText(value === pasted.shown ? pasted.text : value);
});
$("paste-button").addEventListener("click", async () => {
  try {
    restoreText(await navigator.clipboard.readText());
  } catch (err) {
    $("pasted").focus();
  }
});
$("copy").addEventListener("click", async () => {
  if (!lastText) return;
  // The converted file is code page 932 text (IDSP is 81 40), not UTF-8.
  const text = new TextDecoder("shift_jis").decode(await lastText.arrayBuffer());
  await navigator.clipboard.writeText(text);
  $("caption").textContent = "コピーしました。";
});
$("stop").addEventListener("click", stop);
$("save-as").addEventListener("click", chooseDestination);
$("message-ok").addEventListener("click", () => { $("message").hidden = true; });
document.querySelectorAll("input[name=mode]").forEach((r) =>
  r.addEventListener("change", () => { $("kind").disabled = $("mode-normal").checked; }));
$("kind").disabled = $("mode-normal").checked;
window.addEventListener("keydown", (e) => { if (e.key === "Escape" && running) stop(); });
startWorker();
