// The page in Debian's headless Chromium, driven by playwright-core (no
// browser download), served by tools/serve_web with or without the two
// isolation headers:
//   the page loads without console errors or failed requests, in the
//   expected setting; a move made with the mouse gets a legal reply on the
//   board; a bad FEN gets its message and changes nothing; analysis starts
//   and stops; a whole game at the fastest setting (the person's side played
//   at random by typing moves) ends with a result, every position checked by
//   chess.js; a phone-size screen has no sideways scrolling.
// Screenshots go to OUTPUT_DIR. (tools/web_latency.js measures the time to
// the engine's first move.)
//
//   node page_test.js SITE_DIR isolated|plain OUTPUT_DIR
"use strict";

const assert = require("assert");
const fs = require("fs");
const os = require("os");
const path = require("path");
const web = path.join(__dirname, "..", "..", "web", "node_modules");
const {chromium} = require(path.join(web, "playwright-core"));
const {Chess} = require(path.join(web, "chess.js"));
const {serve_folder} = require(path.join(__dirname, "..", "..", "tools", "serve_web"));

const [site, setting, output] = process.argv.slice(2);
const isolated = setting === "isolated";
fs.mkdirSync(output, {recursive: true});

const CHROMIUM_ARGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                       "--disable-background-networking", "--disable-component-update", "--disable-sync"];

// Replays the page's moves from its start position with chess.js: every
// move must be legal; returns the game.
function replay(start_fen, moves) {
    const game = new Chess(start_fen);
    for (const m of moves) {
        const move = game.move({from: m.slice(0, 2), to: m.slice(2, 4), promotion: m[4]});
        assert(move, `illegal move ${m} after ${game.fen()}`);
    }
    return game;
}

async function square_center(page, square, orientation = "white") {
    const box = await page.locator("#board cg-board").boundingBox();
    const file = square.charCodeAt(0) - 97;
    const rank = Number(square[1]) - 1;
    const x = orientation === "white" ? file : 7 - file;
    const y = orientation === "white" ? 7 - rank : rank;
    return {x: box.x + (x + 0.5) * box.width / 8, y: box.y + (y + 0.5) * box.height / 8};
}

async function click_square(page, square) {
    const p = await square_center(page, square);
    await page.mouse.click(p.x, p.y);
}

async function main() {
    const server = await new Promise((resolve) => serve_folder(site, isolated, 0, resolve));
    const url = `http://127.0.0.1:${server.address().port}/`;
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "rookery-chromium-"));
    const context = await chromium.launchPersistentContext(profile, {
        executablePath: "/usr/bin/chromium", headless: true, args: CHROMIUM_ARGS,
        viewport: {width: 1280, height: 900},
    });
    const problems = [];
    const watch = (page) => {
        page.on("console", (m) => { if (m.type() === "error") problems.push("console: " + m.text()); });
        page.on("pageerror", (e) => problems.push("page error: " + e.message));
        page.on("requestfailed", (r) => problems.push("failed request: " + r.url()));
        page.on("response", (r) => { if (r.status() >= 400) problems.push(`HTTP ${r.status()}: ${r.url()}`); });
    };
    const shot = (page, name) => page.screenshot({path: path.join(output, `${setting}-${name}.png`)});
    try {
        const page = context.pages()[0] || await context.newPage();
        watch(page);

        // 1. Load: the engine ready, in the setting the headers allow.
        await page.goto(url);
        await page.waitForFunction(() => window.rookeryPage.ready(), null, {timeout: 30000});
        assert.strictEqual(await page.evaluate(() => window.crossOriginIsolated), isolated);
        assert.strictEqual(await page.evaluate(() => window.rookeryPage.shared()), isolated);

        // 2. A move with the mouse: click e2, then e4; a legal reply follows.
        await click_square(page, "e2");
        await click_square(page, "e4");
        await page.waitForFunction(() => window.rookeryPage.history().length === 2, null, {timeout: 30000});
        const history = await page.evaluate(() => window.rookeryPage.history());
        assert.strictEqual(history[0], "e2e4");
        const board_fen = replay(undefined, history).fen();
        assert.strictEqual(await page.evaluate(() => window.rookeryPage.fen()), board_fen);
        await page.waitForTimeout(400);  // the reply's animation
        await shot(page, "desktop-first-reply");

        // 3. A bad FEN: a message, the game unchanged.
        await page.fill("#fen-input", "rnbqkbnr/pppppppp/8/8 w KQkq - 0 1");
        await page.click("#fen-form button");
        await page.waitForFunction(() => /Not a usable position/.test(document.getElementById("fen-message").textContent));
        assert.strictEqual(await page.evaluate(() => window.rookeryPage.fen()), board_fen);
        await shot(page, "bad-fen");

        // 4. Analysis: the thinking appears; Stop ends the search.
        await page.click("#analyse");
        await page.waitForFunction(() => window.rookeryPage.thinking() &&
            document.getElementById("think-line").textContent.length > 0, null, {timeout: 20000});
        await page.waitForTimeout(1500);
        await shot(page, "analysis");
        await page.click("#analyse");
        await page.waitForFunction(() => !window.rookeryPage.thinking(), null, {timeout: 10000});

        // 5. A whole game at the fastest setting, as Black, the person's moves
        // typed at random; every position replayed by chess.js.
        await page.selectOption("#strength", "depth 1");
        await page.click("#play-black");
        let seed = 12345;
        const random_below = (n) => { seed = (seed * 1103515245 + 12345) % 2147483648; return seed % n; };
        for (let ply = 0; ply < 600; ply++) {
            await page.waitForFunction(() => window.rookeryPage.result() !== "" ||
                (!window.rookeryPage.thinking() && window.rookeryPage.fen().split(" ")[1] === "b"), null, {timeout: 20000});
            const moves = await page.evaluate(() => window.rookeryPage.history());
            const game = replay(undefined, moves);
            if (await page.evaluate(() => window.rookeryPage.result()) !== "") break;
            const legal = game.moves({verbose: true});
            const pick = legal[random_below(legal.length)];
            await page.fill("#move-input", pick.from + pick.to + (pick.promotion || ""));
            await page.press("#move-input", "Enter");
            await page.waitForFunction((n) => window.rookeryPage.history().length > n, moves.length, {timeout: 20000});
        }
        const result = await page.evaluate(() => window.rookeryPage.result());
        const final_game = replay(undefined, await page.evaluate(() => window.rookeryPage.history()));
        assert(result !== "", "the game did not end");
        assert(final_game.isGameOver(), `the page says "${result}" but chess.js sees no end`);
        const pgn = await page.evaluate(() => window.rookeryPage.pgn());
        const reread = new Chess();
        reread.loadPgn(pgn);
        assert.strictEqual(reread.fen(), final_game.fen());
        await shot(page, "game-over");

        // 6. A phone: no sideways scrolling.
        await page.setViewportSize({width: 390, height: 844});
        await page.reload();
        await page.waitForFunction(() => window.rookeryPage.ready(), null, {timeout: 30000});
        const widths = await page.evaluate(() => [document.documentElement.scrollWidth, window.innerWidth]);
        assert(widths[0] <= widths[1], `page ${widths[0]} px wide on a ${widths[1]} px screen`);
        await shot(page, "phone");

        assert.deepStrictEqual(problems, []);
        console.log(`${setting}: whole game of ${final_game.history().length} plies: ${result}`);
    } finally {
        await context.close();
        server.close();
        fs.rmSync(profile, {recursive: true, force: true});
    }
}

main().then(() => console.log("all passed"), (error) => {
    console.log("FAIL " + (error.stack || error));
    process.exit(1);
});
