// The host side of the engine: RookeryEngine starts the WebAssembly engine
// in a worker (a Web Worker in a browser, a worker thread in node), sends it
// UCI lines and hands back its lines.
//
//   const engine = new RookeryEngine({onLine, onError, onExit, ...options});
//   engine.send("position startpos moves e2e4"); engine.send("go movetime 500");
//   engine.end();
//
// Options: onErrorText (the engine's standard error), shared (true, false or "auto", the default: shared where the page
// is cross-origin isolated, and always in node), seed (a number, for
// repeatable searches), workerUrl, engineScriptUrl and engineWasmUrl (in a
// browser, where the package's files are served; by default beside the page),
// engineScript and engineWasm (file paths in node; by default in this
// folder), args (the command line of the shared setting, for rookery-uci).
//
// Two settings reach a running search:
// - shared: every line goes into a ring of bytes shared with the worker, and
//   the engine reads it while it thinks, exactly as rookery-uci reads its
//   standard input (stop, isready, ponderhit and quit at once, other lines
//   kept for after the search).
// - lines (no SharedArrayBuffer, as on any static host): the worker takes
//   one line per message and cannot read while it searches. During a search
//   this class answers isready itself; on stop (or ponderhit of a ponder
//   search) it ends the worker, answers "bestmove" with the first moves of
//   the last principal line the engine printed (after the first one arrives;
//   "bestmove 0000" if the engine ended without one), and starts a new
//   worker with the same options and position; quit ends the worker. Other
//   lines wait for the bestmove.
"use strict";

const IN_NODE = typeof process === "object" && process.versions != null && process.versions.node != null &&
    typeof window === "undefined";
const RING_BYTES = 1 << 20;  // a power of two, so that the byte counts wrap with it

// node's own modules, through a name a bundler does not follow: only node
// reaches these calls.
const node_modules_loader = typeof require === "function" ? require : null;
function node_require(name) { return node_modules_loader(name); }

function shared_memory_usable() {
    if (typeof SharedArrayBuffer !== "function" || typeof Atomics !== "object") return false;
    return IN_NODE || globalThis.crossOriginIsolated === true;
}

function random_seed_words() {
    return [Math.floor(Math.random() * 0x100000000), Math.floor(Math.random() * 0x100000000)];
}

function first_word(line) {
    const match = /^\s*(\S+)/.exec(line);
    return match ? match[1] : "";
}

class RookeryEngine {
    constructor(options = {}) {
        this.options = options;
        this.onLine = options.onLine || (() => {});
        this.onError = options.onError || (() => {});
        this.onExit = options.onExit || (() => {});
        // The engine's standard error (the usage after a wrong argument).
        this.onErrorText = options.onErrorText || (() => {});
        const shared = options.shared === undefined ? "auto" : options.shared;
        this.shared = shared === "auto" ? shared_memory_usable() : shared === true;
        if (this.shared && !shared_memory_usable()) {
            this.shared = false;
            this.failed = true;
            queueMicrotask(() => this.onError(new Error("shared memory is not available here (no cross-origin isolation)")));
            return;
        }
        this.ended = false;
        this.failed = false;
        this.worker = null;
        if (this.shared) this.start_shared();
        else this.start_lines_engine(false);
    }

    // The first words of the engine's files, where the worker finds them.
    engine_location() {
        const o = this.options;
        if (IN_NODE) {
            const path = node_require("path");
            return {
                script: o.engineScript || path.join(__dirname, "rookery-engine.js"),
                wasm: o.engineWasm || path.join(__dirname, "rookery-engine.wasm"),
            };
        }
        const base = typeof location === "object" ? location.href : "";
        return {
            script: new URL(o.engineScriptUrl || "rookery-engine.js", base).href,
            wasm: new URL(o.engineWasmUrl || "rookery-engine.wasm", base).href,
        };
    }

    create_worker() {
        let worker;
        if (IN_NODE) {
            const {Worker} = node_require("worker_threads");
            const path = node_require("path");
            worker = new Worker(this.options.workerPath || path.join(__dirname, "rookery-worker.js"));
            worker.on("message", (data) => this.receive(worker, data));
            worker.on("error", (error) => this.fail(worker, error));
        } else {
            worker = new Worker(this.options.workerUrl || "rookery-worker.js");
            worker.onmessage = (event) => this.receive(worker, event.data);
            worker.onerror = (event) => {
                event.preventDefault();
                this.fail(worker, new Error(event.message || "the engine's worker failed to start"));
            };
        }
        this.worker = worker;
        return worker;
    }

    // ---- the shared setting ----

    start_shared() {
        this.ring = {
            header: new Int32Array(new SharedArrayBuffer(12)),
            bytes: new Uint8Array(new SharedArrayBuffer(RING_BYTES)),
        };
        this.waiting_bytes = [];
        const args = this.options.args ? this.options.args.slice() :
            ["--seed", String(this.options.seed !== undefined ? this.options.seed : Math.floor(Math.random() * 2 ** 52))];
        const worker = this.create_worker();
        worker.postMessage({type: "start", mode: "shared", args, engine: this.engine_location(),
                            ring: {header: this.ring.header.buffer, bytes: this.ring.bytes.buffer}});
    }

    // Writes what fits of the waiting bytes into the ring; the rest later.
    write_ring() {
        const header = this.ring.header;
        const bytes = this.ring.bytes;
        while (this.waiting_bytes.length > 0) {
            const chunk = this.waiting_bytes[0];
            const written = Atomics.load(header, 0);
            const taken = Atomics.load(header, 1);
            const free = RING_BYTES - ((written - taken) & 0x7fffffff);
            const count = Math.min(free, chunk.length);
            if (count === 0) break;
            for (let i = 0; i < count; i++) bytes[(written + i) % RING_BYTES] = chunk[i];
            Atomics.store(header, 0, (written + count) & 0x7fffffff);
            Atomics.notify(header, 0);
            if (count === chunk.length) this.waiting_bytes.shift();
            else this.waiting_bytes[0] = chunk.subarray(count);
        }
        if (this.waiting_bytes.length === 0 && this.input_closing) {
            Atomics.store(header, 2, 1);
            Atomics.notify(header, 0);
        }
        if (this.waiting_bytes.length > 0 && !this.ring_timer) {
            this.ring_timer = setTimeout(() => {
                this.ring_timer = null;
                if (!this.ended) this.write_ring();
            }, 5);
        }
    }

    // ---- the lines setting ----

    start_lines_engine(replaying) {
        this.searching = false;
        this.ponder_search = false;
        this.last_pv = null;
        this.stop_waiting = false;
        this.engine_gone = false;
        this.held_lines = this.held_lines || [];
        this.setup_lines = this.setup_lines || [];
        this.position_line = this.position_line || null;
        const seed = this.options.seed !== undefined && !replaying ?
            [Number(BigInt.asUintN(32, BigInt(this.options.seed))), Number(BigInt.asUintN(32, BigInt(this.options.seed) >> 32n))] :
            random_seed_words();
        const worker = this.create_worker();
        worker.postMessage({type: "start", mode: "lines", seed, engine: this.engine_location()});
        if (replaying) {
            for (const line of this.setup_lines) worker.postMessage({type: "line", line, quiet: true});
            if (this.position_line) worker.postMessage({type: "line", line: this.position_line, quiet: true});
        }
    }

    send_lines_mode(line) {
        const word = first_word(line);
        if (this.searching) {
            if (word === "isready") this.emit_later("readyok");
            else if (word === "stop" || (word === "ponderhit" && this.ponder_search)) this.stop_search();
            else if (word === "quit") this.end();
            else if (word !== "ponderhit" && line.trim() !== "") this.held_lines.push(line);
            return;
        }
        if (word === "setoption" || word === "debug") this.setup_lines.push(line);
        // A refused position leaves the engine without a valid one until the
        // next position line, also across ucinewgame: replaying the refused
        // line gives a new worker the same state.
        if (word === "ucinewgame" && !this.position_refused) this.position_line = null;
        if (word === "position") {
            this.position_before = this.position_line;
            this.position_line = line;
            this.position_refused = false;
        }
        if (word === "go") {
            this.searching = true;
            this.ponder_search = /\sponder(\s|$)/.test(line);
            this.last_pv = null;
            this.stop_waiting = false;
        }
        this.worker.postMessage({type: "line", line});
    }

    // Ends the search now: the best move so far is the head of the last
    // principal line; a new worker takes over with the same set-up.
    stop_search() {
        if (this.last_pv === null && !this.engine_gone) {
            this.stop_waiting = true;  // the first iteration's line is near
            return;
        }
        const pv = this.last_pv || [];
        this.worker.terminate();
        this.searching = false;
        this.emit_later(pv.length === 0 ? "bestmove 0000" : pv.length === 1 ? "bestmove " + pv[0] :
                        "bestmove " + pv[0] + " ponder " + pv[1]);
        if (this.ended) return;
        this.start_lines_engine(true);
        this.send_held_lines();
    }

    // A line this class answers itself, given to onLine after the current
    // call, as the engine's own lines are.
    emit_later(line) {
        queueMicrotask(() => {
            if (!this.ended) this.onLine(line);
        });
    }

    send_held_lines() {
        while (this.held_lines.length > 0 && !this.searching && !this.ended)
            this.send_lines_mode(this.held_lines.shift());
    }

    watch_line(line) {
        if (line.startsWith("bestmove")) {
            this.searching = false;
            this.onLine(line);
            this.send_held_lines();
            return;
        }
        if (line.startsWith("info string bad FEN") || line.startsWith("info string illegal move"))
            this.position_refused = true;
        if (line.startsWith("info string line too long"))
            this.position_line = this.position_before;  // the line was ignored whole
        const pv = / pv ((?:\S+ ?)+)$/.exec(line);
        if (this.searching && line.startsWith("info ") && pv) {
            this.last_pv = pv[1].trim().split(/\s+/);
            this.onLine(line);
            if (this.stop_waiting) this.stop_search();
            return;
        }
        this.onLine(line);
    }

    // ---- both ----

    receive(worker, data) {
        if (worker !== this.worker || this.ended) return;
        switch (data.type) {
        case "out":
            if (this.shared) this.onLine(data.line);
            else this.watch_line(data.line);
            break;
        case "err":
            this.onErrorText(data.line);
            break;
        case "exit":
            if (!this.shared && this.searching) {
                // The search waited for input that cannot come here: the
                // answer is given on stop.
                this.engine_gone = true;
                if (this.stop_waiting) this.stop_search();
                break;
            }
            this.finish(data.status);
            break;
        case "error":
            this.fail(worker, new Error(data.message));
            break;
        }
    }

    fail(worker, error) {
        if (worker !== this.worker || this.ended) return;
        this.failed = true;
        this.finish(null);
        this.onError(error);
    }

    finish(status) {
        if (this.ended) return;
        this.ended = true;
        if (this.worker) this.worker.terminate();
        if (this.ring_timer) clearTimeout(this.ring_timer);
        this.onExit(status);
    }

    // Sends one or more lines (separated by line feeds) to the engine.
    send(text) {
        if (this.ended) return;
        const lines = String(text).split("\n");
        if (lines.length > 1 && lines[lines.length - 1] === "") lines.pop();
        for (const raw of lines) {
            if (this.ended) return;
            const line = raw.endsWith("\r") ? raw.slice(0, -1) : raw;
            if (this.shared) {
                this.waiting_bytes.push(new TextEncoder().encode(line + "\n"));
                this.write_ring();
            } else {
                this.send_lines_mode(line);
            }
        }
    }

    // Raw bytes into the shared ring, as a pipe would carry them (the shared
    // setting only; rookery-uci passes its standard input this way).
    sendBytes(bytes) {
        if (this.ended || !this.shared) return;
        this.waiting_bytes.push(Uint8Array.from(bytes));
        this.write_ring();
    }

    // The end of the input, as when an interface closes the engine's standard
    // input: the engine ends after the line it is on (in the lines setting, as
    // on quit).
    endInput() {
        if (this.ended) return;
        if (!this.shared) {
            this.send("quit");
            return;
        }
        this.input_closing = true;
        this.write_ring();
    }

    // Ends the engine at once.
    end() { this.finish(null); }
}

RookeryEngine.sharedMemoryUsable = shared_memory_usable;

if (typeof module === "object" && module.exports) module.exports = {RookeryEngine};
