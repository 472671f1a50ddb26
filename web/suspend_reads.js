// Runs inside the module's script, before it instantiates its WebAssembly.
// Where the browser can suspend WebAssembly while a promise settles
// (WebAssembly.Suspending for an import, WebAssembly.promising for an
// export), the engine's reads of the chosen file wait for the page's
// asynchronous reader: the read import is wrapped to suspend, and the
// entry points that may reach it are offered as promising functions
// (Module.promising). Elsewhere the module instantiates as it always does
// and the file is read synchronously.
if (typeof WebAssembly.Suspending === "function" && typeof WebAssembly.promising === "function") {
  Module["instantiateWasm"] = function (imports, receiveInstance) {
    imports["env"]["howa_source_read"] = new WebAssembly.Suspending(imports["env"]["howa_source_read"]);
    WebAssembly.instantiate(getBinary(wasmBinaryFile), imports).then(function (result) {
      var exports = result.instance.exports;
      Module["promising"] = {
        howa_run: WebAssembly.promising(exports["howa_run"]),
        howa_is_converted: WebAssembly.promising(exports["howa_is_converted"]),
      };
      receiveInstance(result.instance, result.module);
    }, readyPromiseReject);
    return {};
  };
}
