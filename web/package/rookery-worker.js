// The engine's worker (rookery-worker.js): loads the WebAssembly engine and moves lines between
// it and the host (index.js). Runs as a browser Web Worker and as a node
// worker thread.
//
// Host to worker, one message to start:
//   {type: "start", mode: "shared", args, ring: {header, bytes}, engine}
//       the engine runs as the rookery-uci process with these arguments and
//       reads its input from the shared ring (see src/platform/system_web.cpp)
//       until quit or the end of input; then {type: "exit", status}.
//   {type: "start", mode: "lines", seed: [low, high], engine}
//       the UCI mode waits for lines; then one message per line:
//   {type: "line", line, quiet}
//       handled at once (a search runs to its end); quiet drops its output.
//       {type: "exit", status: 0} when the engine has ended.
// `engine` says where the module is: {script, wasm} (URLs in a browser,
// file paths in node).
// Worker to host: {type: "ready"}, {type: "out", line}, {type: "err", line},
// {type: "exit", status}, {type: "error", message} (the engine failed).
"use strict";

const in_node = typeof process === "object" && process.versions != null && process.versions.node != null &&
    typeof importScripts !== "function";
const port = in_node ? require("worker_threads").parentPort : self;

let quiet = false;
let engine = null;
let early_lines = [];  // lines that came while the engine was loading

function post(message) { port.postMessage(message); }

function report_failure(error) {
    // The loader's abort text, without its advice to rebuild.
    const text = (error && error.message ? error.message : String(error))
        .replace(/\s*Build with -s ASSERTIONS=1 for more info\.?/, "").replace(/^Aborted\((.*)\)\.?$/s, "$1");
    post({type: "error", message: "the engine failed to load: " + text});
}

async function load_engine(where, extra) {
    let factory;
    const settings = Object.assign({
        print: (line) => { if (!quiet) post({type: "out", line}); },
        printErr: (line) => { if (!quiet) post({type: "err", line}); },
    }, extra);
    if (in_node) {
        // node's fetch cannot read a file path: the bytes are handed over.
        factory = require(where.script);
        settings.wasmBinary = require("fs").readFileSync(where.wasm);
    } else {
        importScripts(where.script);
        factory = self.create_rookery_engine;
        settings.locateFile = () => where.wasm;
    }
    if (typeof factory !== "function") throw new Error("no engine in " + where.script);
    return factory(settings);
}

function handle_line(message) {
    if (engine === null) {
        if (early_lines !== null) early_lines.push(message);
        return;
    }
    quiet = message.quiet === true;
    let going_on = 1;
    try {
        going_on = engine.ccall("web_handle_uci_line", "number", ["string"], [message.line]);
    } finally {
        quiet = false;
    }
    if (!going_on) {
        engine = null;
        post({type: "exit", status: 0});
    }
}

async function start(message) {
    try {
        if (message.mode === "shared") {
            const ring = {header: new Int32Array(message.ring.header), bytes: new Uint8Array(message.ring.bytes)};
            const module = await load_engine(message.engine, {rookery_input: ring});
            post({type: "ready"});
            const status = module.ccall("web_run_process", "number", ["string"], [message.args.join("\n")]);
            post({type: "exit", status});
        } else {
            engine = await load_engine(message.engine, {});
            engine.ccall("web_start_uci", null, ["number", "number"], message.seed);
            post({type: "ready"});
            const waiting = early_lines;
            early_lines = null;
            for (const line of waiting) receive(line);
        }
    } catch (error) {
        early_lines = null;
        report_failure(error);
    }
}

function receive(data) {
    if (data.type === "start") {
        start(data);
    } else if (data.type === "line") {
        try {
            handle_line(data);
        } catch (error) {
            engine = null;
            post({type: "error", message: "the engine stopped: " + (error && error.message ? error.message : String(error))});
        }
    }
}

if (in_node) port.on("message", receive);
else self.onmessage = (event) => receive(event.data);
