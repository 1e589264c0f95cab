// The page's link to the engine: one RookeryEngine (a worker), searches sent
// one after another, each with its own handlers.
//
//   const link = new EngineLink({on_ready, on_failure});
//   const search = link.search({position, go, options, on_info, on_best});
//   link.stop();                       // every search running or waiting ends
//   const reason = await link.check_position("position fen ...");
//
// A search is a record {position, go, options, on_info(fields, line),
// on_best(move, ponder)}; `options` maps UCI option names to values, and
// every option the page set earlier and left out goes back to the engine's
// default. One search at a time is with the engine: a search asked for
// while another runs stops that one and waits for its bestmove (only the
// latest waiting search is kept), so that every stop the page sends meets
// the search it was meant for, and every info line and bestmove belongs to
// the running search. A stopped search is stale: its lines still arrive
// and are dropped, so a page never shows the thinking of a position it has
// left.
//
// The worker ends when the page is hidden for good (pagehide) and starts
// again if the browser brings the page back from its cache.
import {RookeryEngine} from "../package/index.js";

// The words of an info line that carry a value, and how to read it.
const INFO_NUMBERS = ["depth", "seldepth", "multipv", "time", "nodes", "nps", "hashfull"];

// Reads "info depth 7 multipv 2 score cp -31 nodes 5000 nps 90000 pv e2e4 e7e5"
// into {depth: 7, multipv: 2, score: {kind: "cp", value: -31}, nodes: 5000,
// nps: 90000, pv: ["e2e4", "e7e5"]}; null for an info string.
export function read_info(line) {
    const words = line.trim().split(/\s+/);
    if (words[0] !== "info" || words[1] === "string") return null;
    const fields = {};
    for (let i = 1; i < words.length; i++) {
        const word = words[i];
        if (INFO_NUMBERS.includes(word) && i + 1 < words.length) {
            fields[word] = Number(words[++i]);
        } else if (word === "score" && i + 2 < words.length) {
            fields.score = {kind: words[i + 1], value: Number(words[i + 2])};
            i += 2;
            if (words[i + 1] === "lowerbound" || words[i + 1] === "upperbound") fields.bound = words[++i];
        } else if (word === "pv") {
            fields.pv = words.slice(i + 1);
            break;
        }
    }
    return fields;
}

export class EngineLink {
    constructor({on_ready, on_failure, on_refusal}) {
        this.on_ready = on_ready;
        this.on_failure = on_failure;
        this.on_refusal = on_refusal || (() => {});
        this.running = null;     // the search sent, until its bestmove
        this.waiting = null;     // the search to send after it
        this.idle_tasks = [];    // work that waits until no search is pending
        this.defaults = {};      // option name (lower case) -> the engine's default
        this.sent_options = {};  // option name (lower case) -> the value last sent
        this.checks = [];        // position checks waiting for readyok
        this.ready = false;
        this.engine = null;
        this.start();
        window.addEventListener("pagehide", (event) => {
            // A page kept in the browser's cache keeps its worker only while
            // it is cached; any other hide ends the worker now.
            if (!event.persisted) this.end();
        });
        window.addEventListener("pageshow", (event) => {
            if (event.persisted && this.engine === null) this.start();
        });
    }

    start() {
        this.ready = false;
        this.running = null;
        this.waiting = null;
        this.sent_options = {};
        this.engine = new RookeryEngine({onLine: (line) => this.read_line(line), onError: (error) => this.failed(error)});
        this.engine.send("uci");
        this.engine.send("isready");
    }

    end() {
        // A worker deep in a search is slow to end: the engine is told to
        // quit first (it reads that at once where memory is shared).
        if (this.engine && this.engine.shared) this.engine.send("quit");
        if (this.engine) this.engine.end();
        this.engine = null;
        this.ready = false;
        for (const search of [this.running, this.waiting]) if (search) search.stale = true;
        this.running = null;
        this.waiting = null;
    }

    shared() { return this.engine ? this.engine.shared : null; }

    failed(error) {
        this.engine = null;
        this.ready = false;
        this.on_failure(error);
    }

    read_line(line) {
        if (line.startsWith("option name ")) {
            const match = /^option name (.+?) type \S+(?: default (\S*))?/.exec(line);
            if (match) this.defaults[match[1].toLowerCase()] = {name: match[1], value: match[2] || ""};
        } else if (line === "readyok") {
            if (!this.ready) {
                this.ready = true;
                this.on_ready();
                this.run_idle_tasks();
            } else if (this.checks.length > 0) {
                this.checks.shift().finish();
            }
        } else if (line.startsWith("info string bad FEN") || line.startsWith("info string illegal move")) {
            const reason = line.slice("info string ".length);
            if (this.checks.length > 0) this.checks[0].reason = reason;
            else this.on_refusal(reason);
        } else if (line.startsWith("info ")) {
            const search = this.running;
            const fields = search && !search.stale ? read_info(line) : null;
            if (fields) {
                search.thought = true;
                search.on_info(fields, line);
            }
        } else if (line.startsWith("bestmove")) {
            const search = this.running;
            this.running = null;
            const words = line.split(/\s+/);
            if (search && !search.stale) search.on_best(words[1], words[3] || null, search);
            if (!this.running && this.waiting) {
                const next = this.waiting;
                this.waiting = null;
                this.send_search(next);
            }
            if (!this.running) this.run_idle_tasks();
        }
    }

    // Sends the setoption lines that make the engine's options these; the
    // options set before and not named here return to their defaults.
    set_options(options) {
        const wanted = {};
        for (const [name, value] of Object.entries(options)) wanted[name.toLowerCase()] = {name, value: String(value)};
        for (const key of Object.keys(this.sent_options)) {
            if (!(key in wanted) && this.defaults[key]) wanted[key] = this.defaults[key];
        }
        for (const [key, option] of Object.entries(wanted)) {
            const current = key in this.sent_options ? this.sent_options[key] : (this.defaults[key] || {}).value;
            if (current === option.value) continue;
            this.engine.send(`setoption name ${option.name} value ${option.value}`);
            if (this.defaults[key] && option.value === this.defaults[key].value) delete this.sent_options[key];
            else this.sent_options[key] = option.value;
        }
    }

    // Starts a search: at once, or after the running one, which it stops.
    // Returns the search's record.
    search(request) {
        const search = Object.assign({stale: false, thought: false, on_info: () => {}, on_best: () => {}}, request);
        if (!this.engine || !this.ready) {
            search.stale = true;
            return search;
        }
        if (this.running) {
            this.stop();
            this.waiting = search;
        } else {
            this.send_search(search);
        }
        return search;
    }

    send_search(search) {
        this.set_options(search.options || {});
        this.engine.send(search.position);
        this.running = search;
        this.engine.send(search.go);
    }

    busy() { return !!((this.running && !this.running.stale) || this.waiting); }

    // Ends the running search (its bestmove comes and is dropped) and drops
    // the one waiting.
    stop() {
        if (this.waiting) this.waiting.stale = true;
        this.waiting = null;
        if (!this.running || this.running.stale || !this.engine) return;
        this.running.stale = true;
        this.engine.send("stop");
    }

    // Runs the task once no search runs (at once if none does).
    when_idle(task) {
        this.idle_tasks.push(task);
        if (this.ready && !this.running) this.run_idle_tasks();
    }

    run_idle_tasks() {
        while (this.idle_tasks.length > 0 && !this.running && this.ready) this.idle_tasks.shift()();
    }

    // The engine's verdict on a position line: "" when it takes it, else its
    // reason ("bad FEN, side to move: ..."). Stops any search first.
    check_position(position) {
        this.stop();
        return new Promise((resolve) => {
            if (!this.engine) {
                resolve("");
                return;
            }
            this.when_idle(() => {
                const check = {reason: "", finish: () => resolve(check.reason)};
                this.checks.push(check);
                this.engine.send(position);
                this.engine.send("isready");
            });
        });
    }

    new_game() {
        if (this.engine && this.ready) this.engine.send("ucinewgame");
    }
}
