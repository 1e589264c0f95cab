// The page in Debian's headless Chromium, driven by playwright-core (no
// browser download), served by tools/serve_web with or without the two
// isolation headers, used as a person uses it:
//   phone (390x844, touch): taps land on the tapped square at start-up,
//     after the engine's replies, with the clock on and around a promotion
//     (chosen on the board, cancelled with Escape), and the board's box
//     never moves; board, status, last moves and the engine's line are on
//     the screen together; no sideways scrolling; axe finds nothing serious.
//   desktop (1280x800, mouse): a dragged move and the reply, no stray drag
//     ghost after narrowing the window; FEN set-ups (impossible positions
//     refused with the engine's reason, four fields, the engine moving
//     first); analysis with 1 to 5 lines, legal, never of another
//     position, one arrow each; back to the game on the same side; resign
//     and the PGN's tags; take back after a loss on time; the review of a
//     pasted game (progress, graph, the blunder found with a better move,
//     the graph and the move list going to positions, stop); every
//     control reached with Tab; a whole game at the fastest setting ends
//     with a result, every position checked by chess.js; the engine's
//     workers end when the page is left.
// Screenshots of both sizes (in play, analysis with 3 lines, the review's
// graph) go to OUTPUT_DIR.
//
//   node page_test.js SITE_DIR isolated|plain OUTPUT_DIR
"use strict";

const assert = require("assert");
const fs = require("fs");
const path = require("path");
const web = path.join(__dirname, "..", "..", "web", "node_modules");
const {chromium} = require(path.join(web, "playwright-core"));
const {Chess} = require(path.join(web, "chess.js"));
const {serve_folder} = require(path.join(__dirname, "..", "..", "tools", "serve_web"));
const AXE_SOURCE = fs.readFileSync(path.join(web, "axe-core", "axe.min.js"), "utf8");

const [site, setting, output] = process.argv.slice(2);
const isolated = setting === "isolated";
fs.mkdirSync(output, {recursive: true});

const CHROMIUM_ARGS = ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                       "--disable-background-networking", "--disable-component-update", "--disable-sync"];
const OPERA_GAME = "1. e4 e5 2. Nf3 d6 3. d4 Bg4 4. dxe5 Bxf3 5. Qxf3 dxe5 6. Bc4 Nf6 7. Qb3 Qe7 8. Nc3 c6 9. Bg5 b5 " +
    "10. Nxb5 cxb5 11. Bxb5+ Nbd7 12. O-O-O Rd8 13. Rxd7 Rxd7 14. Rd1 Qe6 15. Bxd7+ Nxd7 16. Qb8+ Nxb8 17. Rd8# 1-0\n";
const SCHOLARS_MATE = '[Event "?"]\n\n1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# 1-0\n';

// Replays moves in coordinates with chess.js: every one must be legal.
function replay(start_fen, moves) {
    const game = new Chess(start_fen);
    for (const m of moves) {
        let move = null;
        try {
            move = game.move({from: m.slice(0, 2), to: m.slice(2, 4), promotion: m[4]});
        } catch (error) {
            move = null;
        }
        assert(move, `illegal move ${m} after ${game.fen()}`);
    }
    return game;
}

const state = (page, name, ...args) => page.evaluate(([n, a]) => window.rookeryPage[n](...a), [name, args]);
// Waits for the test to hold in the page; a timeout names what the page showed.
async function wait_for(page, test, arg, timeout = 30000) {
    try {
        await page.waitForFunction(test, arg, {timeout});
    } catch (error) {
        const seen = await page.evaluate(() => ({
            status: document.getElementById("status").textContent, fen: window.rookeryPage.fen(),
            mode: window.rookeryPage.mode(), thinking: window.rookeryPage.thinking(), result: window.rookeryPage.result(),
        })).catch(() => ({}));
        throw new Error(error.message.split("\n")[0] + ": the page showed " + JSON.stringify(seen));
    }
}

async function board_box(page) {
    const box = await page.locator("#board cg-board").boundingBox();
    return [box.x, box.y, box.width, box.height].map((v) => Math.round(v));
}

async function square_center(page, square) {
    const box = await page.locator("#board cg-board").boundingBox();
    const white = await page.evaluate(() => document.querySelector("#board").classList.contains("orientation-white"));
    const file = square.charCodeAt(0) - 97;
    const rank = Number(square[1]) - 1;
    const x = white ? file : 7 - file;
    const y = white ? 7 - rank : rank;
    return {x: box.x + (x + 0.5) * box.width / 8, y: box.y + (y + 0.5) * box.height / 8};
}

async function tap(page, square) {
    const p = await square_center(page, square);
    await page.touchscreen.tap(p.x, p.y);
}

async function click(page, square) {
    const p = await square_center(page, square);
    await page.mouse.click(p.x, p.y);
}

async function type_move(page, text) {
    await page.fill("#move-input", text);
    await page.press("#move-input", "Enter");
}

async function load(page, url) {
    await page.goto(url);
    await wait_for(page, () => window.rookeryPage.ready());
}

// Waits until the person is to move in a game (the engine has answered).
async function person_to_move(page) {
    await wait_for(page, () => !window.rookeryPage.thinking() &&
        (window.rookeryPage.result() !== "" || window.rookeryPage.fen().split(" ")[1] === window.rookeryPage.player()));
}

async function open_fold(page, id) {
    if (!await page.locator("#" + id).evaluate((e) => e.open)) await page.click(`#${id} summary`);
}

async function new_game(page, side) {
    await open_fold(page, "new-game");
    await page.click(side === "w" ? "#play-white" : "#play-black");
}

async function set_up(page, fen, engine_first = false) {
    await open_fold(page, "fen-fold");
    await page.fill("#fen-input", fen);
    const before = await page.locator("#fen-message").textContent();
    await page.click(engine_first ? "#fen-engine-first" : "#fen-you-first");
    await wait_for(page, (text) => {
        const now = document.getElementById("fen-message").textContent;
        return now !== text && !/Checking/.test(now);
    }, before);
    return page.locator("#fen-message").textContent();
}

async function axe(page, where) {
    await page.evaluate(AXE_SOURCE);
    const violations = await page.evaluate(async () => (await window.axe.run(document, {
        resultTypes: ["violations"],
    })).violations.map((v) => ({id: v.id, impact: v.impact, nodes: v.nodes.map((n) => n.target.join(" "))})));
    const serious = violations.filter((v) => v.impact === "serious" || v.impact === "critical");
    assert.deepStrictEqual(serious, [], `axe (${where}): ${JSON.stringify(serious)}`);
}

// ---- the phone ----

async function phone(browser, url, shot) {
    const context = await browser.newContext({viewport: {width: 390, height: 844}, hasTouch: true, isMobile: true});
    const page = await context.newPage();
    const problems = watch(page);
    // At start-up, before the engine is ready, the board is already in place.
    await page.goto(url);
    await page.locator("#board cg-board").waitFor();
    const box = await board_box(page);
    await wait_for(page, () => window.rookeryPage.ready());
    assert.deepStrictEqual(await board_box(page), box, "the board moved when the engine became ready");

    // Taps select the tapped piece, before and after the engine's replies.
    const tap_move = async (from, to) => {
        await tap(page, from);
        assert.strictEqual(await state(page, "selected"), from, `tapping ${from}`);
        const n = (await state(page, "history")).length;
        await tap(page, to);
        await wait_for(page, (count) => window.rookeryPage.history().length > count, n);
        assert.deepStrictEqual(await board_box(page), box, `the board moved after ${from}${to}`);
    };
    await tap_move("e2", "e4");
    await person_to_move(page);
    assert.deepStrictEqual(await board_box(page), box, "the board moved after the engine's reply");
    await tap_move("d2", "d4");
    await person_to_move(page);

    // Everything a player watches is on the screen at once.
    await page.waitForTimeout(300);
    for (const id of ["board", "status", "moves", "lines"]) {
        const b = await page.locator("#" + id).boundingBox();
        assert(b.y >= 0 && b.y + b.height <= 844, `#${id} is off the screen (${b.y}..${b.y + b.height})`);
    }
    assert.strictEqual(await page.evaluate(() => window.scrollY), 0);
    await shot(page, "phone-play");
    await axe(page, "phone");

    // The clock on: the board stays where it was.
    await open_fold(page, "new-game");
    await page.check("#clock-on");
    await page.click("#play-white");
    await page.click("#new-game summary");
    await page.evaluate(() => window.scrollTo(0, 0));
    assert.deepStrictEqual(await board_box(page), box, "the board moved with the clock on");
    await tap_move("g1", "f3");
    await person_to_move(page);
    await open_fold(page, "new-game");
    await page.uncheck("#clock-on");
    await page.click("#new-game summary");

    // A promotion: the chooser sits over the promotion square; Escape puts
    // the pawn back; a knight can be chosen.
    await set_up(page, "8/P6k/8/8/8/8/8/K7 w - - 0 1");
    await page.evaluate(() => window.scrollTo(0, 0));
    const fen = await state(page, "fen");
    await tap(page, "a7");
    await tap(page, "a8");
    await page.locator("#promotion").waitFor();
    const chooser = await page.locator("#promotion").boundingBox();
    const a8 = await square_center(page, "a8");
    assert(chooser.x <= a8.x && a8.x <= chooser.x + chooser.width && chooser.y <= a8.y && a8.y <= chooser.y + chooser.height,
           "the promotion chooser is not over a8");
    await page.keyboard.press("Escape");
    assert(await page.locator("#promotion").isHidden());
    assert.strictEqual(await state(page, "fen"), fen);
    await tap(page, "a7");
    assert.strictEqual(await state(page, "selected"), "a7", "the board is locked after a cancelled promotion");
    await tap(page, "a8");
    await page.locator("#promotion").waitFor();
    await page.click("#promotion [aria-label='Promote to knight']");
    await wait_for(page, () => window.rookeryPage.history().length >= 1);
    assert.strictEqual((await state(page, "history"))[0], "a7a8n");
    await person_to_move(page);
    assert.deepStrictEqual(await board_box(page), box, "the board moved after a promotion");

    // Analysis with three lines, then the review's graph, on the phone.
    await new_game(page, "w");
    await page.click("#fen-fold summary");
    await page.click("#new-game summary");
    await page.evaluate(() => window.scrollTo(0, 0));
    await tap_move("e2", "e4");
    await person_to_move(page);
    await page.click("#analyse");
    await wait_for(page, () => window.rookeryPage.lines().length === 3 && window.rookeryPage.lines()[0].depth >= 6);
    await page.evaluate(() => window.scrollTo(0, 0));
    await shot(page, "phone-analysis");
    await page.click("#analyse");
    await review_pasted(page);
    for (const id of ["board", "graph"]) {
        const b = await page.locator("#" + id).boundingBox();
        assert(b.y >= 0 && b.y + b.height <= 844, `#${id} is off the screen in the review (${b.y}..${b.y + b.height})`);
    }
    await page.waitForTimeout(300);
    await shot(page, "phone-review");
    await axe(page, "phone review");

    const widths = await page.evaluate(() => [document.documentElement.scrollWidth, window.innerWidth]);
    assert(widths[0] <= widths[1], `page ${widths[0]} px wide on a ${widths[1]} px screen`);
    assert.deepStrictEqual(problems, []);
    await context.close();
}

async function review_pasted(page) {
    await open_fold(page, "pgn-fold");
    await page.fill("#pgn-input", SCHOLARS_MATE);
    await page.click("#load-pgn");
    await wait_for(page, () => { const r = window.rookeryPage.review(); return r && !r.running; }, null, 60000);
    const review = await state(page, "review");
    assert.strictEqual(review.done, review.total);
    assert.strictEqual(review.total, 8);
    return review;
}

// ---- the desktop ----

async function desktop(browser, url, shot) {
    const context = await browser.newContext({viewport: {width: 1280, height: 800}});
    const page = await context.newPage();
    const problems = watch(page);
    await page.clock.install();
    await load(page, url);
    assert.strictEqual(await page.evaluate(() => window.crossOriginIsolated), isolated);
    assert.strictEqual(await state(page, "shared"), isolated);

    // A dragged move and a legal reply; no drag ghost left to widen a
    // narrowed window.
    const e2 = await square_center(page, "e2");
    const e4 = await square_center(page, "e4");
    await page.mouse.move(e2.x, e2.y);
    await page.mouse.down();
    await page.mouse.move(e4.x, e4.y, {steps: 5});
    await page.mouse.up();
    await wait_for(page, () => window.rookeryPage.history().length === 2);
    replay(undefined, await state(page, "history"));
    await page.setViewportSize({width: 390, height: 800});
    await page.waitForTimeout(200);
    const widths = await page.evaluate(() => [document.documentElement.scrollWidth, window.innerWidth]);
    assert(widths[0] <= widths[1], `page ${widths[0]} px wide after narrowing the window`);
    await page.setViewportSize({width: 1280, height: 800});
    await page.waitForTimeout(200);
    await click(page, "d2");
    await click(page, "d4");
    await wait_for(page, () => window.rookeryPage.history().length === 4);
    await page.waitForTimeout(300);
    await shot(page, "desktop-play");

    // Positions from a FEN: the engine refuses impossible ones with its reason.
    const game_fen = await state(page, "fen");
    const refusals = [
        ["K7/8/8/8/8/8/8/k6R w - - 0 1", /black king is in check with White to move/],
        ["rnbqkbnP/pppppppp/8/8/8/8/PPPPPPP1/RNBQKBNR w KQq - 0 1", /pawn/i],
        ["8/8/8/8/8/8/8/K7 w - - 0 1", /no black king|king/i],
        ["rnbqkbnr/pppppppp/8/8 w KQkq - 0 1", /Not a usable position/],
    ];
    for (const [fen, reason] of refusals) {
        const message = await set_up(page, fen);
        assert.match(message, /Not a usable position/, fen);
        assert.match(message, reason, fen);
        assert.strictEqual(await state(page, "fen"), game_fen, "a refused position changed the game");
    }
    // Four fields, and the engine moving first for the side to move.
    await set_up(page, "4k3/8/8/8/8/8/4P3/4K3 w - -", true);
    await wait_for(page, () => window.rookeryPage.history().length === 1);
    assert.strictEqual(await state(page, "player"), "b");
    assert(await page.evaluate(() => document.querySelector("#board").classList.contains("orientation-black")));

    // Analysis: 3 lines, legal from the shown position, an arrow each; 1 and
    // 5 lines; a move during the analysis never shows the old position's lines.
    await page.click("#play-white");
    await type_move(page, "e4");
    await person_to_move(page);
    await page.click("#analyse");
    const lines_ready = (count) => wait_for(page, (n) => window.rookeryPage.lines().length === n &&
        window.rookeryPage.lines().every((l) => l.depth >= 5), count);
    await lines_ready(3);
    const check_lines = async () => {
        const lines = await state(page, "lines");
        const shown = await state(page, "shown_fen");
        for (const line of lines) {
            assert.strictEqual(line.fen, shown, "lines of another position");
            replay(line.fen, line.moves);
        }
        return lines;
    };
    await check_lines();
    assert.strictEqual(await page.locator("#lines li").count(), 3);
    await wait_for(page, () => document.querySelectorAll(".cg-shapes line").length === 3);
    assert.match(await page.locator("#engine-figures").textContent(), /depth \d+ · .*nodes · .*nodes\/s/);
    await page.waitForTimeout(500);
    await shot(page, "desktop-analysis");
    await axe(page, "desktop analysis");
    await page.selectOption("#line-count", "5");
    await lines_ready(5);
    await page.selectOption("#line-count", "1");
    await lines_ready(1);
    await wait_for(page, () => document.querySelectorAll(".cg-shapes line").length === 1);
    await type_move(page, "Nf3");
    for (let i = 0; i < 5; i++) {
        await check_lines();
        await page.waitForTimeout(50);
    }
    // Back to the game: the person keeps White; the engine plays Black.
    await page.selectOption("#line-count", "3");
    await type_move(page, "Nc6");
    await type_move(page, "Bb5");
    await page.click("#analyse");
    assert.strictEqual(await state(page, "mode"), "play");
    assert.strictEqual(await state(page, "player"), "w");
    await person_to_move(page);
    assert.strictEqual(await state(page, "fen").then((f) => f.split(" ")[1]), "w");
    assert.match(await page.locator("#status").textContent(), /Your move \(White\)/);

    // Resign, and the PGN's tags.
    await page.click("#resign");
    assert.strictEqual(await state(page, "result"), "White resigns");
    let pgn = await state(page, "pgn");
    for (const tag of ['[Result "0-1"]', '[Termination "normal"]', '[TimeControl "-"]', '[Black "rookery (Club)"]'])
        assert(pgn.includes(tag), `${tag} missing from\n${pgn}`);
    assert.strictEqual(await page.locator("#lines .placeholder").count() + await page.locator("#lines li").count() >= 1, true);
    assert.doesNotMatch(await page.locator("#lines").textContent(), /\d\./, "the engine's lines stay after the game ended");

    // Lost on time, then take back: the clock returns with the position.
    await page.check("#clock-on");
    await page.fill("#clock-minutes", "1");
    await page.fill("#clock-increment", "0");
    await page.click("#play-white");
    await type_move(page, "e4");
    await person_to_move(page);
    await type_move(page, "d4");
    await person_to_move(page);
    await page.clock.fastForward(61000);
    await wait_for(page, () => window.rookeryPage.result() === "White lost on time");
    pgn = await state(page, "pgn");
    for (const tag of ['[TimeControl "60+0"]', '[Termination "time forfeit"]', '[Black "rookery"]'])
        assert(pgn.includes(tag), `${tag} missing from\n${pgn}`);
    await page.click("#take-back");
    assert.strictEqual(await state(page, "result"), "");
    const clock = await state(page, "clock");
    assert(clock.w > 30000, `White's clock after the take back: ${clock.w} ms`);
    await type_move(page, "d4");
    await person_to_move(page);
    assert.strictEqual(await state(page, "result"), "");
    await page.uncheck("#clock-on");

    // The review of a pasted game: Black's 3...Nf6 allowed mate.
    await page.click("#new-game summary");  // folded, so that the review is in sight
    const review = await review_pasted(page);
    const nf6 = review.verdicts[5];
    assert.strictEqual(nf6.verdict && nf6.verdict.name, "blunder");
    assert(nf6.better && nf6.better !== "Nf6", "no better move for 3...Nf6");
    assert(review.verdicts.slice(0, 5).every((v) => !v.verdict || v.verdict.name !== "blunder"));
    assert.match(await page.locator("#moves").textContent(), /Nf6\?\?/);
    await page.locator("#moves button.move", {hasText: "Nf6"}).click();
    assert.match(await page.locator("#review-note").textContent(), /3… Nf6\?\? is a blunder .* Better was /);
    await page.locator("#moves button.move", {hasText: "Nc6"}).click();
    assert.strictEqual(await state(page, "shown_fen"), replay(undefined, ["e2e4", "e7e5", "d1h5", "b8c6"]).fen());
    const graph = await page.locator("#graph").boundingBox();
    await page.mouse.click(graph.x + 2, graph.y + graph.height / 2);
    assert.strictEqual(await state(page, "shown_fen"), new Chess().fen());
    await page.keyboard.press("End");
    await page.waitForTimeout(300);  // the pieces' animation
    await shot(page, "desktop-review");
    await axe(page, "desktop review");
    // A longer game stopped half way; the page answers meanwhile.
    await page.fill("#pgn-input", OPERA_GAME);
    await page.click("#load-pgn");
    assert.strictEqual((await state(page, "review")).running, true);
    await page.click("#go-first");
    assert.strictEqual(await state(page, "shown_fen"), new Chess().fen());
    await page.click("#review-stop");
    assert.strictEqual((await state(page, "review")).running, false);
    await page.click("#review");  // closed: back to the game
    assert.strictEqual(await state(page, "mode"), "play");

    // Every control can be reached with Tab.
    for (const fold of ["new-game", "pgn-fold", "fen-fold"]) await open_fold(page, fold);
    const controls = await page.evaluate(() => [...document.querySelectorAll("button, input, select, textarea, summary")]
        .filter((e) => !e.disabled && e.offsetParent !== null && getComputedStyle(e).visibility === "visible" &&
                     !e.closest("#moves, #promotion")).map((e) => e.id || e.textContent.trim()));
    const presses = await page.evaluate(() => document.querySelectorAll("button, input, select, textarea, summary").length + 5);
    await page.evaluate(() => document.activeElement && document.activeElement.blur());
    const reached = new Set();
    for (let i = 0; i < presses; i++) {
        await page.keyboard.press("Tab");
        reached.add(await page.evaluate(() => document.activeElement.id || document.activeElement.textContent.trim()));
    }
    const missed = controls.filter((c) => !reached.has(c));
    assert.deepStrictEqual(missed, [], "not reached with Tab");

    assert.deepStrictEqual(problems, []);
    await context.close();
}

// A whole game at the fastest setting, the person's moves typed at random;
// every position replayed by chess.js; the PGN reads back to the same game.
async function whole_game(browser, url) {
    const context = await browser.newContext({viewport: {width: 1280, height: 800}});
    const page = await context.newPage();
    const problems = watch(page);
    await load(page, url);
    await page.selectOption("#strength", "0");
    await page.click("#play-black");
    let seed = 12345;
    const random_below = (n) => { seed = (seed * 1103515245 + 12345) % 2147483648; return seed % n; };
    for (let ply = 0; ply < 600; ply++) {
        await person_to_move(page);
        const moves = await state(page, "history");
        const game = replay(undefined, moves);
        if (await state(page, "result") !== "") break;
        const legal = game.moves({verbose: true});
        const pick = legal[random_below(legal.length)];
        await type_move(page, pick.from + pick.to + (pick.promotion || ""));
        await wait_for(page, (n) => window.rookeryPage.history().length > n, moves.length);
    }
    const result = await state(page, "result");
    const final_game = replay(undefined, await state(page, "history"));
    assert(result !== "", "the game did not end");
    assert(final_game.isGameOver(), `the page says "${result}" but chess.js sees no end`);
    const reread = new Chess();
    reread.loadPgn(await state(page, "pgn"));
    assert.strictEqual(reread.fen(), final_game.fen());

    // Leaving the page during a search ends the engine's worker; where memory
    // is shared it ends at once, else the browser ends it within seconds.
    const cdp = await browser.newBrowserCDPSession();
    const workers = async () => (await cdp.send("Target.getTargets")).targetInfos.filter((t) => t.type === "worker").length;
    await page.click("#play-white");
    for (let i = 0; i < 3; i++) {
        await page.click("#analyse");
        await wait_for(page, () => window.rookeryPage.thinking());
        await page.reload();
        await wait_for(page, () => window.rookeryPage.ready());
    }
    if (isolated) {
        assert.strictEqual(await workers(), 1);
    } else {
        for (let i = 0; i < 50 && await workers() > 1; i++) await page.waitForTimeout(200);
        assert.strictEqual(await workers(), 1);
    }
    assert.deepStrictEqual(problems, []);
    await context.close();
    return `${final_game.history().length} plies: ${result}`;
}

function watch(page) {
    const problems = [];
    page.on("console", (m) => { if (m.type() === "error") problems.push("console: " + m.text()); });
    page.on("pageerror", (e) => problems.push("page error: " + e.message));
    page.on("requestfailed", (r) => problems.push("failed request: " + r.url()));
    page.on("response", (r) => { if (r.status() >= 400) problems.push(`HTTP ${r.status()}: ${r.url()}`); });
    return problems;
}

async function main() {
    const server = await new Promise((resolve) => serve_folder(site, isolated, 0, resolve));
    const url = `http://127.0.0.1:${server.address().port}/`;
    const browser = await chromium.launch({executablePath: "/usr/bin/chromium", headless: true, args: CHROMIUM_ARGS});
    const shot = (page, name) => page.screenshot({path: path.join(output, `${setting}-${name}.png`)});
    try {
        await phone(browser, url, shot);
        console.log("phone: passed");
        await desktop(browser, url, shot);
        console.log("desktop: passed");
        console.log("whole game: " + await whole_game(browser, url));
    } finally {
        await browser.close();
        server.close();
    }
}

main().then(() => console.log("all passed"), (error) => {
    console.log("FAIL " + (error.stack || error));
    process.exit(1);
});
