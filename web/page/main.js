// The page: a game against the engine, or an analysis, on a chessground
// board. chess.js keeps the page's rules, notation, PGN and adjudication;
// the engine (the package's RookeryEngine, in a worker) is the only judge
// of its own moves.
import {Chessground} from "chessground";
import {Chess, validateFen, DEFAULT_POSITION} from "chess.js";
import {RookeryEngine} from "../package/index.js";

const $ = (id) => document.getElementById(id);

const page = {
    game: new Chess(),
    start_fen: DEFAULT_POSITION,
    player: "w",          // the side the person plays
    mode: "play",         // "play" or "analyse"
    searches: [],         // one record per go sent, in order: {kind, fen, stale}
    result: "",
    engine_ready: false,
    engine_failed: false,
    clock: null,          // {w, b, increment, running_since} in milliseconds, or null
    clock_timer: null,
    pending_promotion: null,
};

// ---- the engine ----

let engine = null;

function start_engine() {
    engine = new RookeryEngine({onLine: read_engine_line, onError: engine_failed});
    engine.send("uci");
    engine.send("isready");
}

function engine_failed(error) {
    page.engine_failed = true;
    show_status("The engine could not be started (" + error.message.replace(/^the engine failed to load: /, "") +
                "). Reload the page to try again.");
    sync_board();
}

function read_engine_line(line) {
    if (line === "readyok" && !page.engine_ready) {
        page.engine_ready = true;
        update_status();
        ask_engine_if_its_turn();
    } else if (line.startsWith("info ")) {
        show_thinking(line);
    } else if (line.startsWith("bestmove")) {
        const search = page.searches.shift();
        if (search && !search.stale && search.kind === "move") {
            if (!search.thought) $("think-depth").textContent = "A move from its opening book.";
            play_engine_move(line.split(/\s+/)[1], search);
        }
        update_status();
    }
    if (line.startsWith("info string bad FEN") || line.startsWith("info string illegal move"))
        show_status("The engine refused the position: " + line.slice(12));
}

function position_command() {
    const moves = page.game.history({verbose: true}).map((m) => m.from + m.to + (m.promotion || ""));
    const start = page.start_fen === DEFAULT_POSITION ? "startpos" : "fen " + page.start_fen;
    return "position " + start + (moves.length ? " moves " + moves.join(" ") : "");
}

function engine_busy() { return page.searches.some((s) => !s.stale); }

function stop_searches() {
    if (page.searches.length === 0) return;
    for (const search of page.searches) search.stale = true;
    engine.send("stop");
}

function go_command() {
    if (page.clock) {
        const c = page.clock;
        return `go wtime ${Math.max(1, Math.round(c.w))} btime ${Math.max(1, Math.round(c.b))} winc ${c.increment} binc ${c.increment}`;
    }
    return "go " + $("strength").value;
}

function ask_engine_if_its_turn() {
    if (!page.engine_ready || page.result || page.mode !== "play" || engine_busy()) return;
    if (page.game.turn() === page.player) return;
    engine.send(position_command());
    page.searches.push({kind: "move", fen: page.game.fen(), stale: false});
    engine.send(go_command());
    clear_thinking();
    update_status();
}

function start_analysis() {
    stop_searches();
    clear_thinking();
    if (page.game.isGameOver()) return;
    engine.send(position_command());
    page.searches.push({kind: "analysis", fen: page.game.fen(), stale: false});
    engine.send("go infinite");
    update_status();
}

function play_engine_move(uci, search) {
    if (search.fen !== page.game.fen()) return;
    let move = null;
    try {
        move = page.game.move({from: uci.slice(0, 2), to: uci.slice(2, 4), promotion: uci[4]});
    } catch (error) {
        move = null;
    }
    if (!move) {
        show_status("The engine answered " + uci + ", which is not a legal move here.");
        return;
    }
    add_increment(move.color);
    board.move(move.from, move.to);
    after_move();
}

// ---- the thinking ----

function clear_thinking() {
    $("think-depth").textContent = "–";
    $("think-score").textContent = "";
    $("think-line").textContent = "";
}

function show_thinking(line) {
    const search = page.searches.find((s) => !s.stale);
    if (!search) return;
    const depth = /\bdepth (\d+)/.exec(line);
    const score = /\bscore (cp|mate) (-?\d+)/.exec(line);
    const pv = / pv (.+)$/.exec(line);
    if (!depth || !score) return;
    search.thought = true;
    const white_to_move = search.fen.split(" ")[1] === "w";
    let text;
    if (score[1] === "mate") {
        const n = Number(score[2]);
        const winner = (n > 0) === white_to_move ? "White" : "Black";
        text = `${winner} mates in ${Math.abs(n)}`;
    } else {
        const pawns = Number(score[2]) / 100 * (white_to_move ? 1 : -1);
        text = (pawns > 0 ? "+" : pawns < 0 ? "−" : "") + Math.abs(pawns).toFixed(2) + " (for White)";
    }
    $("think-depth").textContent = "depth " + depth[1] + ",";
    $("think-score").textContent = text;
    if (pv) $("think-line").textContent = line_in_san(search.fen, pv[1].trim().split(/\s+/));
}

function line_in_san(fen, moves) {
    const copy = new Chess(fen);
    const parts = [];
    for (const uci of moves) {
        let move;
        try {
            move = copy.move({from: uci.slice(0, 2), to: uci.slice(2, 4), promotion: uci[4]});
        } catch (error) {
            break;
        }
        if (!move) break;
        const number = copy.moveNumber() - (move.color === "b" ? 1 : 0);
        if (move.color === "w") parts.push(number + ". " + move.san);
        else parts.push(parts.length === 0 ? number + "… " + move.san : move.san);
    }
    return parts.join(" ");
}

// ---- the board ----

function legal_destinations() {
    const dests = new Map();
    if (page.result) return dests;
    for (const m of page.game.moves({verbose: true})) {
        if (!dests.has(m.from)) dests.set(m.from, []);
        dests.get(m.from).push(m.to);
    }
    return dests;
}

function movable_color() {
    if (page.result || page.engine_failed) return undefined;
    const turn = page.game.turn() === "w" ? "white" : "black";
    if (page.mode === "analyse") return turn;
    return page.game.turn() === page.player && !engine_busy() ? turn : undefined;
}

const board = Chessground($("board"), {
    fen: page.game.fen(),
    orientation: "white",
    movable: {free: false, showDests: true, events: {after: person_moved}},
    premovable: {enabled: false},
    animation: {enabled: true, duration: 250},
    highlight: {lastMove: true, check: true},
    coordinates: true,
});

function sync_board() {
    const history = page.game.history({verbose: true});
    const last = history[history.length - 1];
    board.set({
        fen: page.game.fen(),
        turnColor: page.game.turn() === "w" ? "white" : "black",
        lastMove: last ? [last.from, last.to] : undefined,
        check: page.game.inCheck(),
        movable: {color: movable_color(), dests: legal_destinations()},
    });
}

function person_moved(from, to) {
    const piece = page.game.get(from);
    if (piece && piece.type === "p" && (to[1] === "8" || to[1] === "1")) {
        page.pending_promotion = {from, to};
        $("promotion").hidden = false;
        $("promotion").querySelector("button").focus();
        return;
    }
    play_person_move({from, to});
}

function play_person_move(wanted) {
    let move = null;
    try {
        move = page.game.move(wanted);
    } catch (error) {
        move = null;
    }
    if (!move) {
        sync_board();
        return false;
    }
    add_increment(move.color);
    after_move();
    return true;
}

for (const button of document.querySelectorAll("#promotion button")) {
    button.addEventListener("click", () => {
        const pending = page.pending_promotion;
        page.pending_promotion = null;
        $("promotion").hidden = true;
        if (pending) play_person_move({from: pending.from, to: pending.to, promotion: button.dataset.piece});
    });
}

$("move-form").addEventListener("submit", (event) => {
    event.preventDefault();
    const text = $("move-input").value.trim();
    if (!text || movable_color() === undefined) return;
    const wanted = /^[a-h][1-8][a-h][1-8][qrbn]?$/.test(text) ?
        {from: text.slice(0, 2), to: text.slice(2, 4), promotion: text[4]} : text;
    if (play_person_move(wanted)) $("move-input").value = "";
    else show_status("Not a legal move here: " + text);
});

// ---- the game ----

function after_move() {
    judge_game();
    sync_board();
    show_moves();
    run_clock();
    if (page.mode === "analyse") start_analysis();
    else ask_engine_if_its_turn();
    update_status();
}

function judge_game() {
    const g = page.game;
    let text = "";
    if (g.isCheckmate()) text = (g.turn() === "w" ? "Black" : "White") + " wins by checkmate";
    else if (g.isStalemate()) text = "Draw by stalemate";
    else if (g.isInsufficientMaterial()) text = "Draw: neither side can mate";
    else if (g.isThreefoldRepetition()) text = "Draw by threefold repetition";
    else if (g.isDrawByFiftyMoves()) text = "Draw by the fifty-move rule";
    set_result(text, g.isCheckmate() ? (g.turn() === "w" ? "0-1" : "1-0") : text ? "1/2-1/2" : "*");
}

function set_result(text, score) {
    page.result = text;
    page.result_score = score;
    $("result").hidden = !text;
    $("result").textContent = text ? text + " (" + score.replace("1/2", "½").replace("1/2", "½") + ")" : "";
    if (text) {
        stop_clock();
        stop_searches();
    }
}

function show_moves() {
    const list = $("moves");
    list.textContent = "";
    const history = page.game.history({verbose: true});
    let number = Number(page.start_fen.split(" ")[5]) || 1;
    for (let i = 0; i < history.length;) {
        const pair = document.createElement("li");
        if (history[i].color === "b") {
            pair.textContent = number + "… " + history[i].san;
            i += 1;
        } else {
            pair.textContent = number + ". " + history[i].san + (history[i + 1] ? " " + history[i + 1].san : "");
            i += 2;
        }
        number += 1;
        list.appendChild(pair);
    }
    list.scrollTop = list.scrollHeight;
}

function new_game(player, fen) {
    stop_searches();
    if (!fen) $("fen-message").textContent = "";
    page.mode = "play";
    page.player = player;
    page.start_fen = fen || DEFAULT_POSITION;
    page.game = new Chess(page.start_fen);
    set_result("", "*");
    page.pending_promotion = null;
    $("promotion").hidden = true;
    $("analyse").textContent = "Analyse position";
    start_clock_setting();
    board.set({orientation: player === "w" ? "white" : "black"});
    if (engine && page.engine_ready) engine.send("ucinewgame");
    clear_thinking();
    judge_game();
    sync_board();
    show_moves();
    ask_engine_if_its_turn();
    update_status();
}

function take_back() {
    stop_searches();
    const history = page.game.history();
    if (history.length === 0) return;
    page.game.undo();
    // Back to a position where the person is to move.
    if (page.mode === "play" && page.game.turn() !== page.player && page.game.history().length > 0) page.game.undo();
    set_result("", "*");
    judge_game();
    clear_thinking();
    sync_board();
    show_moves();
    if (page.mode === "analyse") start_analysis();
    else ask_engine_if_its_turn();
    update_status();
}

function pgn_text() {
    const copy = new Chess(page.start_fen);
    for (const move of page.game.history()) copy.move(move);
    const engine_name = "rookery (" + $("strength").selectedOptions[0].textContent.split(":")[0] + ")";
    copy.setHeader("Event", "Game in the browser");
    copy.setHeader("Site", "rookery page");
    copy.setHeader("Date", new Date().toISOString().slice(0, 10).replaceAll("-", "."));
    copy.setHeader("White", page.player === "w" ? "Player" : engine_name);
    copy.setHeader("Black", page.player === "b" ? "Player" : engine_name);
    copy.setHeader("Result", page.result_score || "*");
    return copy.pgn() + (page.result_score && page.result_score !== "*" ? "" : "");
}

// ---- the clock ----

function start_clock_setting() {
    stop_clock();
    if (!$("clock-on").checked) {
        page.clock = null;
        $("clock-top").hidden = $("clock-bottom").hidden = true;
        return;
    }
    const minutes = Math.min(180, Math.max(1, Number($("clock-minutes").value) || 5));
    const increment = Math.min(60, Math.max(0, Number($("clock-increment").value) || 0));
    page.clock = {w: minutes * 60000, b: minutes * 60000, increment: increment * 1000, running_since: 0};
    $("clock-top").hidden = $("clock-bottom").hidden = false;
    show_clocks();
}

function clock_text(ms) {
    const s = Math.max(0, Math.ceil(ms / 1000));
    return Math.floor(s / 60) + ":" + String(s % 60).padStart(2, "0");
}

function show_clocks() {
    if (!page.clock) return;
    const top = page.player === "w" ? "b" : "w";
    const bottom = page.player;
    const name = (side) => (side === page.player ? "You " : "rookery ");
    $("clock-top").textContent = name(top) + clock_text(page.clock[top]);
    $("clock-bottom").textContent = name(bottom) + clock_text(page.clock[bottom]);
    const running = page.clock_timer ? page.game.turn() : "";
    $("clock-top").classList.toggle("running", running === top);
    $("clock-bottom").classList.toggle("running", running === bottom);
}

function add_increment(side) {
    if (!page.clock || page.game.history().length <= 1) return;
    settle_clock();
    page.clock[side] += page.clock.increment;
}

function settle_clock() {
    if (!page.clock || !page.clock.running_since) return;
    const now = performance.now();
    // The side that was to move before the move just made paid the time.
    const paying = page.clock.paying;
    page.clock[paying] -= now - page.clock.running_since;
    page.clock.running_since = now;
}

function run_clock() {
    if (!page.clock || page.result || page.mode !== "play") return;
    settle_clock();
    // The clock starts after each side's first move has been made.
    if (page.game.history().length < 2) {
        show_clocks();
        return;
    }
    page.clock.paying = page.game.turn();
    page.clock.running_since = performance.now();
    if (!page.clock_timer) page.clock_timer = setInterval(tick_clock, 100);
    show_clocks();
}

function tick_clock() {
    settle_clock();
    const side = page.clock.paying;
    if (page.clock[side] <= 0) {
        page.clock[side] = 0;
        const loser = side === "w" ? "White" : "Black";
        const opponent_can_mate = !new Chess(page.game.fen()).isInsufficientMaterial();
        set_result(opponent_can_mate ? loser + " lost on time" : "Draw: time out, but no mating material",
                   opponent_can_mate ? (side === "w" ? "0-1" : "1-0") : "1/2-1/2");
        sync_board();
        update_status();
    }
    show_clocks();
}

function stop_clock() {
    if (page.clock_timer) clearInterval(page.clock_timer);
    page.clock_timer = null;
    if (page.clock) page.clock.running_since = 0;
}

// ---- status and controls ----

function show_status(text) { $("status").textContent = text; }

function update_status() {
    if (page.engine_failed) return;
    if (!page.engine_ready) return show_status("Loading the engine…");
    if (page.result) return show_status(page.result + ". Start a new game, take back, or analyse.");
    if (page.mode === "analyse") return show_status("Analysing: move either side; Stop ends the analysis.");
    if (engine_busy()) return show_status("rookery is thinking…");
    show_status("Your move (" + (page.player === "w" ? "White" : "Black") + "): drag or click a piece, or type the move.");
}

$("play-white").addEventListener("click", () => new_game("w"));
$("play-black").addEventListener("click", () => new_game("b"));
$("take-back").addEventListener("click", take_back);
$("analyse").addEventListener("click", () => {
    if (page.mode === "analyse") {
        page.mode = "play";
        page.player = page.game.turn();  // the person goes on with the side to move
        stop_searches();
        $("analyse").textContent = "Analyse position";
        sync_board();
        update_status();
        return;
    }
    page.mode = "analyse";
    stop_clock();
    $("analyse").textContent = "Stop analysis";
    start_analysis();
    sync_board();
    update_status();
});
$("copy-pgn").addEventListener("click", async () => {
    const text = pgn_text();
    try {
        await navigator.clipboard.writeText(text);
        show_status("The game's PGN is on the clipboard.");
    } catch (error) {
        window.prompt("Copy the PGN:", text);
    }
});
$("download-pgn").addEventListener("click", () => {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([pgn_text() + "\n"], {type: "application/x-chess-pgn"}));
    link.download = "rookery-game.pgn";
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
});
$("fen-form").addEventListener("submit", (event) => {
    event.preventDefault();
    const fen = $("fen-input").value.trim().replace(/\s+/g, " ");
    const message = $("fen-message");
    const check = validateFen(fen);
    let usable = check.ok;
    let reason = check.error || "";
    if (usable) {
        try {
            new Chess(fen);
        } catch (error) {
            usable = false;
            reason = error.message;
        }
    }
    if (!usable) {
        message.classList.remove("ok");
        reason = reason.replace(/^Invalid FEN: /, "");
        message.textContent = "Not a usable position; nothing changed. " + reason.charAt(0).toUpperCase() + reason.slice(1) + ".";
        return;
    }
    message.classList.add("ok");
    message.textContent = "Position set up: you play the side to move.";
    new_game(fen.split(" ")[1] === "b" ? "b" : "w", fen);
});

// For tests and curious readers: the page's state, read-only.
window.rookeryPage = {
    fen: () => page.game.fen(),
    pgn: () => pgn_text(),
    result: () => page.result,
    thinking: () => engine_busy(),
    ready: () => page.engine_ready,
    shared: () => (engine ? engine.shared : null),
    history: () => page.game.history({verbose: true}).map((m) => m.from + m.to + (m.promotion || "")),
};

new_game("w");
start_engine();
