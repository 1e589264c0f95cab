#!/usr/bin/env node
// tools/web_latency.js [ROUNDS] [WEB_BUILD]
//
// Figures of the web build (a benchmark; nothing is judged), medians of
// ROUNDS runs (5 by default), in both settings of the package:
// - isready and stop during "go infinite" in node's worker threads: the
//   time from sending the line to its answer, and how soon the engine
//   answers isready after the stop (in the lines setting a new worker has
//   started and replayed its set-up);
// - in headless Chromium (where chromium and playwright-core are), the
//   page served by tools/serve_web without and with the isolation headers:
//   the time from the start of the page load to the engine's first move
//   on the board, after the person's 1.e4 (a book move) and after 1.a3 (no
//   book, the Club setting's search of 1.5 s); and the time the page's
//   review takes over a pasted game of 17 moves (34 positions).
// Needs the web build (cmake --preset web && cmake --build --preset web).
"use strict";

const path = require("path");
const fs = require("fs");
const os = require("os");

const rounds = Number(process.argv[2]) || 5;
const build = path.resolve(process.argv[3] || path.join(__dirname, "..", "build-web"));
const {RookeryEngine} = require(path.join(build, "package", "index.js"));

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function open_engine(shared) {
    const waiters = [];
    const engine = new RookeryEngine({
        shared, seed: 1,
        onLine: (line) => {
            const at = performance.now();
            for (const w of waiters.splice(0)) if (!w.prefix || !line.startsWith(w.prefix)) waiters.push(w); else w.resolve(at);
        },
    });
    const next = (prefix) => new Promise((resolve) => waiters.push({prefix, resolve}));
    return {engine, next};
}

async function measure_package(shared) {
    const figures = {isready: [], stop: [], again: []};
    for (let round = 0; round < rounds; round++) {
        const {engine, next} = open_engine(shared);
        engine.send("uci");
        await next("uciok");
        engine.send("position startpos moves e2e4 e7e5 g1f3 b8c6");
        engine.send("go infinite");
        await next("info depth 4");
        await sleep(200);
        let answer = next("readyok");
        let sent = performance.now();
        engine.send("isready");
        figures.isready.push((await answer) - sent);
        await sleep(200);
        answer = next("bestmove");
        sent = performance.now();
        engine.send("stop");
        figures.stop.push((await answer) - sent);
        answer = next("readyok");
        sent = performance.now();
        engine.send("isready");
        figures.again.push((await answer) - sent);
        engine.end();
    }
    return figures;
}

const REVIEWED_GAME = "1. e4 e5 2. Nf3 d6 3. d4 Bg4 4. dxe5 Bxf3 5. Qxf3 dxe5 6. Bc4 Nf6 7. Qb3 Qe7 8. Nc3 c6 " +
    "9. Bg5 b5 10. Nxb5 cxb5 11. Bxb5+ Nbd7 12. O-O-O Rd8 13. Rxd7 Rxd7 14. Rd1 Qe6 15. Bxd7+ Nxd7 16. Qb8+ Nxb8 17. Rd8# 1-0";

// first_move: the person's first move, or "review" for the review's time.
async function measure_page(isolated, first_move) {
    const web = path.join(__dirname, "..", "web", "node_modules");
    const {chromium} = require(path.join(web, "playwright-core"));
    const {serve_folder} = require(path.join(__dirname, "serve_web"));
    const server = await new Promise((resolve) => serve_folder(path.join(build, "site"), isolated, 0, resolve));
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "rookery-latency-"));
    const context = await chromium.launchPersistentContext(profile, {
        executablePath: "/usr/bin/chromium", headless: true, viewport: {width: 1280, height: 900},
        args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync"],
    });
    const times = [];
    try {
        const page = context.pages()[0] || await context.newPage();
        for (let round = 0; round < rounds; round++) {
            if (first_move === "review") {
                await page.goto(`http://127.0.0.1:${server.address().port}/`);
                await page.waitForFunction(() => window.rookeryPage.ready(), null, {timeout: 30000});
                await page.click("#pgn-fold summary");
                await page.fill("#pgn-input", REVIEWED_GAME);
                const started = Date.now();
                await page.click("#load-pgn");
                await page.waitForFunction(() => { const r = window.rookeryPage.review(); return r && !r.running; },
                                           null, {timeout: 120000});
                times.push(Date.now() - started);
                continue;
            }
            const started = Date.now();
            await page.goto(`http://127.0.0.1:${server.address().port}/`);
            await page.waitForFunction(() => window.rookeryPage.ready(), null, {timeout: 30000});
            await page.fill("#move-input", first_move);
            await page.press("#move-input", "Enter");
            await page.waitForFunction(() => window.rookeryPage.history().length === 2, null, {timeout: 30000});
            times.push(Date.now() - started);
        }
    } finally {
        await context.close();
        server.close();
        fs.rmSync(profile, {recursive: true, force: true});
    }
    return times;
}

(async () => {
    const ms = (values) => `${median(values).toFixed(1)} ms (${values.map((v) => v.toFixed(1)).join(", ")})`;
    for (const shared of [true, false]) {
        const f = await measure_package(shared);
        const name = shared ? "shared  " : "lines   ";
        console.log(`package ${name} isready during a search: ${ms(f.isready)}`);
        console.log(`package ${name} stop during a search:    ${ms(f.stop)}`);
        console.log(`package ${name} isready after the stop:  ${ms(f.again)}`);
    }
    if (!fs.existsSync("/usr/bin/chromium")) return;
    for (const isolated of [false, true]) {
        for (const move of ["e4", "a3"]) {
            const times = await measure_page(isolated, move);
            console.log(`page ${isolated ? "isolated" : "plain   "} load to the engine's reply to 1.${move}: ${ms(times)}`);
        }
        console.log(`page ${isolated ? "isolated" : "plain   "} review of a 17-move game: ${ms(await measure_page(isolated, "review"))}`);
    }
})();
