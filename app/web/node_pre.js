// The command line under node reads its wasm from beside it, so node's own
// fetch (which takes no file paths) is never asked for it.
if (typeof require === "function" && typeof __dirname === "string") {
  Module["wasmBinary"] = require("fs").readFileSync(require("path").join(__dirname, "busgame.wasm"));
}
