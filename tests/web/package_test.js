// The npm package in node's worker threads, in both settings (the shared
// ring, and one line per message without shared memory): a table of UCI
// sessions, each checked line by line with chess.js; then an engine that
// cannot load; and the command line of rookery-uci. (tools/web_latency.js
// measures how fast isready and stop are answered.)
//
//   node package_test.js PACKAGE_DIR
"use strict";

const assert = require("assert");
const fs = require("fs");
const os = require("os");
const path = require("path");
const {Chess} = require(path.join(__dirname, "..", "..", "web", "node_modules", "chess.js"));

const package_dir = path.resolve(process.argv[2] || "build-web/package");
const {RookeryEngine} = require(path.join(package_dir, "index.js"));

// A session with the engine: lines in, lines out, waiting for a line.
class Session {
    constructor(options) {
        this.lines = [];
        this.waiters = [];
        this.exited = new Promise((resolve) => { this.on_exit = resolve; });
        this.errors = [];
        this.engine = new RookeryEngine(Object.assign({
            onLine: (line) => this.take(line),
            onError: (error) => this.errors.push(error),
            onExit: (status) => this.on_exit(status),
        }, options));
    }
    take(line) {
        this.lines.push({line, at: performance.now()});
        this.waiters = this.waiters.filter((w) => !(w.test(line) && (w.resolve(line), true)));
    }
    send(line) {
        this.engine.send(line);
        return performance.now();
    }
    // The next line (from now on) that begins with `prefix`.
    wait_for(prefix, timeout_ms = 20000) {
        return new Promise((resolve, reject) => {
            const timer = setTimeout(() => reject(new Error(`no "${prefix}" within ${timeout_ms} ms; got:\n` +
                this.lines.map((l) => l.line).join("\n"))), timeout_ms);
            this.waiters.push({test: (line) => line.startsWith(prefix), resolve: (line) => { clearTimeout(timer); resolve(line); }});
        });
    }
    async ask(line, prefix) {
        const answer = this.wait_for(prefix);
        this.send(line);
        return answer;
    }
}

function legal_in(fen_or_moves, move) {
    const game = new Chess();
    if (fen_or_moves.fen) game.load(fen_or_moves.fen);
    for (const m of fen_or_moves.moves || []) game.move({from: m.slice(0, 2), to: m.slice(2, 4), promotion: m[4]});
    return game.moves({verbose: true}).some((m) => m.from + m.to + (m.promotion || "") === move ||
                                                   (m.promotion === "q" && m.from + m.to === move));
}

function bestmove_of(line) { return line.split(/\s+/)[1]; }

const ITALIAN = ["e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "f8c5"];

// Each case: a session from a fresh engine; returns nothing or throws.
const CASES = {
    async handshake(s) {
        const uciok = s.wait_for("uciok");
        s.send("uci");
        await uciok;
        assert(s.lines.some((l) => l.line.startsWith("id name rookery")));
        await s.ask("isready", "readyok");
    },
    async position_with_moves_and_movetime(s) {
        s.send("position startpos moves " + ITALIAN.join(" "));
        const started = performance.now();
        const move = bestmove_of(await s.ask("go movetime 400", "bestmove"));
        assert(legal_in({moves: ITALIAN}, move), move);
        assert(performance.now() - started < 5000);
    },
    async clocked_go(s) {
        s.send("setoption name OwnBook value false");
        s.send("position fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8");
        const move = bestmove_of(await s.ask("go wtime 3000 btime 3000 winc 100 binc 100", "bestmove"));
        assert(legal_in({fen: "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8"}, move), move);
    },
    async illegal_move_leaves_the_position(s) {
        s.send("position startpos moves e2e4");
        const note = s.wait_for("info string illegal move");
        s.send("position startpos moves e2e4 e7e5 e1e3");
        await note;
        // The engine no longer knows the interface's position: no move.
        assert.strictEqual(bestmove_of(await s.ask("go depth 2", "bestmove")), "0000");
        s.send("position startpos moves e2e4");
        const move = bestmove_of(await s.ask("go depth 2", "bestmove"));
        assert(legal_in({moves: ["e2e4"]}, move), move);
    },
    async isready_and_stop_during_go_infinite(s) {
        s.send("position startpos moves " + ITALIAN.join(" "));
        s.send("go infinite");
        await s.wait_for("info depth 3");
        const ready = s.wait_for("readyok");
        s.send("isready");
        await ready;
        const answer = s.wait_for("bestmove");
        s.send("stop");
        const move = bestmove_of(await answer);
        assert(legal_in({moves: ITALIAN}, move), move);
        assert(s.lines.findIndex((l) => l.line === "readyok") < s.lines.findIndex((l) => l.line.startsWith("bestmove")));
        // The engine goes on afterwards, in the same position.
        const next = bestmove_of(await s.ask("go depth 3", "bestmove"));
        assert(legal_in({moves: ITALIAN}, next), next);
    },
    async stop_right_after_go_and_held_lines(s) {
        s.send("setoption name OwnBook value false");
        s.send("position startpos");
        s.send("go infinite");
        s.send("position startpos moves d2d4");  // kept for after the search
        const first = bestmove_of(await s.ask("stop", "bestmove"));
        assert(legal_in({moves: []}, first), first);
        const second = bestmove_of(await s.ask("go depth 2", "bestmove"));
        assert(legal_in({moves: ["d2d4"]}, second), second);
    },
    async quit_during_a_search(s) {
        s.send("position startpos moves e2e4");
        s.send("go infinite");
        await s.wait_for("info depth 2");
        s.send("quit");
        const status = await s.exited;
        assert(status === 0 || status === null, String(status));
        assert(!s.lines.some((l) => l.line.startsWith("bestmove")));
    },
};

async function run_case(name, setting) {
    const s = new Session({shared: setting === "shared", seed: 1});
    try {
        await CASES[name](s, setting);
        assert.deepStrictEqual(s.errors, []);
    } finally {
        s.engine.end();
    }
}

async function engine_that_cannot_load(setting) {
    const garbage = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "rookery-web-")), "broken.wasm");
    fs.writeFileSync(garbage, "not a WebAssembly module");
    const failure = new Promise((resolve) => {
        const engine = new RookeryEngine({shared: setting === "shared", engineWasm: garbage, onError: resolve});
        engine.send("uci");
    });
    const error = await Promise.race([failure, new Promise((r) => setTimeout(() => r(null), 20000))]);
    assert(error instanceof Error && /failed to load/.test(error.message), String(error));
}

// rookery-uci under node: the native command line (the UCI sessions of
// rookery_tests run against it too, all but their xboard-mode check).
function check_command_line() {
    const {spawnSync} = require("child_process");
    const bin = path.join(package_dir, "bin", "rookery-uci.js");
    const version = require(path.join(package_dir, "package.json")).version;
    const CASES = [
        {args: ["--version"], status: 0, out: /^rookery \d+\.\d+(\.\d+)?\nLicense GPLv3\+/},
        // The usage of this command, which speaks UCI only.
        {args: ["--help"], status: 0, out: /^usage: rookery-uci \[--search classic\|full\] \[--seed N\]\n(?![^]*xboard)/},
        {args: ["--seed", "x"], status: 2, out: /^$/, err: /^usage: rookery-uci \[--search classic\|full\] \[--seed N\]\n(?![^]*xboard)/},
        {args: ["--bogus"], status: 2, out: /^$/, err: /^usage: rookery-uci \[--search classic\|full\] \[--seed N\]\n(?![^]*xboard)/},
        {args: ["--seed", "3"], input: "uci\nisready\n", status: 0, out: /uciok\nreadyok\n$/},
    ];
    for (const c of CASES) {
        const run = spawnSync(process.execPath, [bin, ...c.args], {input: c.input || "", encoding: "utf8", timeout: 20000});
        assert.strictEqual(run.status, c.status, c.args.join(" "));
        assert.match(run.stdout, c.out, c.args.join(" "));
        if (c.err) assert.match(run.stderr, c.err, c.args.join(" "));
    }
    // The package's version is the engine's, with a patch number.
    const engine_version = spawnSync(process.execPath, [bin, "--version"], {encoding: "utf8"}).stdout.split("\n")[0].split(" ")[1];
    assert(version === engine_version || version === engine_version + ".0", `${version} / ${engine_version}`);
}

(async () => {
    let failures = 0;
    try {
        check_command_line();
        console.log("ok   rookery-uci command line");
    } catch (error) {
        failures++;
        console.log(`FAIL rookery-uci command line: ${error.stack || error}`);
    }
    for (const setting of ["shared", "lines"]) {
        for (const name of Object.keys(CASES).concat(["engine_that_cannot_load"])) {
            try {
                if (name === "engine_that_cannot_load") await engine_that_cannot_load(setting);
                else await run_case(name, setting);
                console.log(`ok   ${setting} ${name}`);
            } catch (error) {
                failures++;
                console.log(`FAIL ${setting} ${name}: ${error.stack || error}`);
            }
        }
    }
    console.log(failures ? `${failures} failed` : "all passed");
    process.exit(failures ? 1 : 0);
})();
