// The page: a game against the engine, an analysis board and the review of
// a game, on a chessground board. This module owns the page's state (the
// `page` record below; no other module writes it) and draws the page from
// it in `refresh`; the other modules each keep one concern:
//   engine_link.js  the engine's worker, the searches and their lines
//   board_view.js   the board, its arrows, the promotion chooser, the bar
//   game.js         the rules' verdicts, the clock, the PGN
//   analysis.js     the engine's lines as a player reads them
//   review.js       the review's searches, verdicts and graph
//   move_list.js    the move list
//   levels.js       the strengths
import {Chess} from "chess.js";
import {EngineLink} from "./engine_link.js";
import {BoardView} from "./board_view.js";
import {DEFAULT_POSITION, GameClock, clock_text, complete_fen, fen_problem, game_end, pgn_text, read_pgn,
        resignation, time_out, uci_of} from "./game.js";
import {SearchLines, show_lines, score_text, white_expectation} from "./analysis.js";
import {draw_graph, game_positions, judge_moves, run_review} from "./review.js";
import {show_move_list} from "./move_list.js";
import {levels, default_level} from "./levels.js";

const $ = (id) => document.getElementById(id);

const page = {
    mode: "play",          // "play", "analyse" or "review"
    player: "w",           // the person's side in a game
    level: default_level,  // the strength of the game being played (index in levels)
    start_fen: DEFAULT_POSITION,
    chess: new Chess(),    // the game: every move from start_fen
    result: null,          // {text, score, termination} once the game has ended
    clock: null,           // a GameClock, or null for a game without one
    clock_timer: null,
    shown_ply: null,       // the position on the board (moves from the start); null: the last
    lines: null,           // SearchLines of the search whose lines are shown
    line_count: 3,         // lines shown in analysis
    book_move: false,      // the engine's last move came from its book
    review: null,          // {positions, results, verdicts, runner, running}
    analysed: null,        // the game's moves and result when the analysis began
    message: "",           // a passing message that replaces the status until the next change
    engine_ready: false,
    engine_failed: "",
};

// ---- positions ----

function history() { return page.chess.history({verbose: true}); }

function last_ply() { return page.chess.history().length; }

function shown_ply() { return page.shown_ply === null ? last_ply() : page.shown_ply; }

function fen_at(ply) {
    const moves = history();
    return ply === 0 ? page.start_fen : moves[ply - 1].after;
}

function position_command(ply) {
    const moves = history().slice(0, ply).map(uci_of);
    const start = page.start_fen === DEFAULT_POSITION ? "startpos" : "fen " + page.start_fen;
    return "position " + start + (moves.length ? " moves " + moves.join(" ") : "");
}

function first_move_number() { return Number(page.start_fen.split(" ")[5]) || 1; }

// ---- the engine ----

const link = new EngineLink({
    on_ready: () => {
        page.engine_ready = true;
        refresh();
        if (page.mode === "play") engine_turn();
        else if (page.mode === "analyse") start_analysis();
    },
    on_failure: (error) => {
        page.engine_failed = error.message.replace(/^the engine failed to load: /, "");
        page.engine_ready = false;
        refresh();
    },
    on_refusal: (reason) => {
        page.message = "The engine refused the position: " + reason;
        refresh();
    },
});

function engine_turn() {
    if (!page.engine_ready || page.result || page.mode !== "play" || link.busy()) return;
    if (page.chess.turn() === page.player) return;
    const level = levels[page.level];
    const fen = page.chess.fen();
    const lines = new SearchLines(fen);
    page.lines = lines;
    page.book_move = false;
    let go = "go " + level.go;
    if (page.clock) {
        const c = page.clock;
        go = `go wtime ${Math.max(1, Math.round(c.left("w")))} btime ${Math.max(1, Math.round(c.left("b")))}` +
             ` winc ${c.increment} binc ${c.increment}`;
    }
    link.search({
        position: position_command(last_ply()), go, options: level_options(level),
        on_info: (fields) => {
            lines.add(fields);
            schedule_lines();
        },
        on_best: (move, ponder, search) => engine_moved(move, fen, search.thought),
    });
    refresh();
}

// The level's setoption lines as option values.
function level_options(level) {
    const options = {};
    for (const line of level.options) {
        const match = /^setoption name (.+?) value (.*)$/.exec(line.trim());
        if (match) options[match[1]] = match[2];
    }
    return options;
}

function engine_moved(uci, fen, thought) {
    if (fen !== page.chess.fen() || page.mode !== "play" || page.result) return;
    if (!uci || uci === "0000") {
        page.message = "The engine has no move here.";
        refresh();
        return;
    }
    let move = null;
    try {
        move = page.chess.move({from: uci.slice(0, 2), to: uci.slice(2, 4), promotion: uci[4]});
    } catch (error) {
        move = null;
    }
    if (!move) {
        page.message = "The engine answered " + uci + ", which is not a legal move here.";
        refresh();
        return;
    }
    page.book_move = !thought;
    after_move(move);
}

function start_analysis() {
    link.stop();
    page.lines = null;
    if (!page.engine_ready || page.mode !== "analyse") return refresh();
    const ply = shown_ply();
    const fen = fen_at(ply);
    if (game_end(new Chess(fen))) return refresh();
    const lines = new SearchLines(fen);
    page.lines = lines;
    link.search({
        position: position_command(ply), go: "go infinite",
        options: {MultiPV: page.line_count, OwnBook: "false", Search: "full"},
        on_info: (fields) => {
            lines.add(fields);
            schedule_lines();
        },
    });
    refresh();
}

// The lines are drawn at most once a frame: the first depths come faster.
let lines_frame = 0;
function schedule_lines() {
    if (lines_frame) return;
    lines_frame = requestAnimationFrame(() => {
        lines_frame = 0;
        show_engine_box();
        show_evaluation();
    });
}

// ---- moves ----

const board = new BoardView({
    board: $("board"), wrap: $("board-wrap"), promotion: $("promotion"), eval_bar: $("eval-bar"),
    on_move: (from, to) => person_moved(from, to),
});

async function person_moved(from, to) {
    const piece = new Chess(fen_at(shown_ply())).get(from);
    let promotion;
    if (piece && piece.type === "p" && (to[1] === "8" || to[1] === "1")) {
        promotion = await board.choose_promotion(to, piece.color);
        if (!promotion) return refresh();  // cancelled: the pawn goes back
    }
    play_person_move({from, to, promotion});
}

function can_move() {
    if (!page.engine_ready || page.result && page.mode === "play") return false;
    if (page.mode === "review") return false;
    if (page.mode === "analyse") return true;
    return page.shown_ply === null && page.chess.turn() === page.player && !link.busy();
}

// Plays the person's move on the shown position; in analysis a move from an
// earlier position replaces the moves after it. Returns the move or null.
function play_person_move(wanted) {
    if (!can_move()) return null;
    if (page.mode === "analyse") {
        while (last_ply() > shown_ply()) page.chess.undo();
        page.result = null;
    }
    let move = null;
    try {
        move = page.chess.move(wanted);
    } catch (error) {
        move = null;
    }
    if (!move) {
        refresh();
        return null;
    }
    after_move(move);
    return move;
}

function after_move(move) {
    page.shown_ply = null;
    page.message = "";
    if (page.clock && page.mode === "play") page.clock.moved(move.color, last_ply(), page.chess.turn());
    const end = game_end(page.chess);
    if (end) finish_game(end);
    refresh();
    if (page.mode === "analyse") start_analysis();
    else engine_turn();
}

function finish_game(result) {
    page.result = result;
    stop_clock();
    if (page.mode === "play") {
        link.stop();
        page.lines = null;
    }
}

// ---- the clock ----

function run_clock() {
    if (!page.clock || page.result || page.mode !== "play") return;
    if (last_ply() >= 2 && !page.clock.running) page.clock.start(page.chess.turn());
    if (page.clock.running && !page.clock_timer) page.clock_timer = setInterval(tick_clock, 100);
}

function stop_clock() {
    if (page.clock) page.clock.stop();
    if (page.clock_timer) clearInterval(page.clock_timer);
    page.clock_timer = null;
}

function tick_clock() {
    const c = page.clock;
    if (!c || !c.running) return stop_clock();
    if (c.left(c.running) <= 0) {
        c.times[c.running] = 0;
        finish_game(time_out(page.chess, c.running));
        refresh();
        return;
    }
    show_clocks();
}

// ---- games ----

function new_game(player, fen) {
    stop_review();
    link.stop();
    stop_clock();
    page.mode = "play";
    page.player = player;
    page.level = Number($("strength").value);
    page.start_fen = fen || DEFAULT_POSITION;
    if (!fen) $("fen-message").textContent = "";
    page.chess = new Chess(page.start_fen);
    page.result = game_end(page.chess);
    page.shown_ply = null;
    page.lines = null;
    page.book_move = false;
    page.message = "";
    page.review = null;
    page.clock = null;
    if ($("clock-on").checked) {
        const minutes = Math.min(180, Math.max(1, Number($("clock-minutes").value) || 5));
        const seconds = Math.min(60, Math.max(0, Number($("clock-increment").value) || 0));
        page.clock = new GameClock(minutes, seconds);
    }
    link.new_game();
    refresh();
    engine_turn();
}

function take_back() {
    if (last_ply() === 0 || page.mode === "review") return;
    link.stop();
    stop_clock();
    page.chess.undo();
    // In a game, back to a position where the person is to move.
    if (page.mode === "play" && page.chess.turn() !== page.player && last_ply() > 0) page.chess.undo();
    if (page.clock) page.clock.return_to(last_ply());
    page.result = game_end(page.chess);
    page.shown_ply = null;
    page.lines = null;
    page.message = "";
    refresh();
    if (page.mode === "analyse") start_analysis();
    else engine_turn();
}

function resign() {
    if (page.mode !== "play" || page.result) return;
    finish_game(resignation(page.player));
    refresh();
}

function toggle_analysis() {
    if (page.mode === "analyse") {
        // Back to the game, the person on the same side as before.
        link.stop();
        page.mode = "play";
        page.lines = null;
        page.shown_ply = null;
        // A game that ended (resigned, lost on time) and was only looked at stays ended.
        const unchanged = page.analysed && page.analysed.moves === page.chess.history().join(" ");
        page.result = unchanged ? page.analysed.result : game_end(page.chess);
        page.analysed = null;
        refresh();
        engine_turn();
        return;
    }
    stop_review();
    stop_clock();
    link.stop();
    page.analysed = {moves: page.chess.history().join(" "), result: page.result};
    page.mode = "analyse";
    page.message = "";
    start_analysis();
}

// ---- the review ----

function start_review() {
    if (last_ply() === 0) {
        page.message = "There are no moves to review yet.";
        return refresh();
    }
    stop_review();
    stop_clock();
    link.stop();
    page.mode = "review";
    page.lines = null;
    page.message = "";
    const positions = game_positions(page.start_fen, history());
    const review = {positions, results: [], verdicts: null, running: true, runner: null};
    page.review = review;
    review.runner = run_review(link, positions, (results) => {
        if (page.review !== review) return;
        review.results = results;
        schedule_review_view();
    });
    refresh();
    // Started from the PGN box far down a phone's page: the board and the
    // graph come into sight.
    if ($("board-column").getBoundingClientRect().top < 0) $("board-column").scrollIntoView({block: "start"});
    review.runner.promise.then((results) => {
        if (page.review !== review) return;
        review.running = false;
        if (results) {
            review.results = results;
            review.verdicts = judge_moves(positions, results);
        }
        refresh();
    });
}

function stop_review() {
    if (page.review && page.review.running) {
        page.review.running = false;
        page.review.runner.stop();
    }
}

let review_frame = 0;
function schedule_review_view() {
    if (review_frame) return;
    review_frame = requestAnimationFrame(() => {
        review_frame = 0;
        refresh();
    });
}

function leave_review() {
    stop_review();
    page.mode = "play";
    page.shown_ply = null;
    page.result = page.result || game_end(page.chess);
    refresh();
    engine_turn();
}

function review_pasted_game() {
    const read = read_pgn($("pgn-input").value);
    const message = $("pgn-message");
    if (read.error) {
        message.textContent = "Not a game the page can read: " + read.error + ".";
        return;
    }
    message.textContent = "";
    new_game("w", read.start_fen === DEFAULT_POSITION ? null : read.start_fen);
    link.stop();
    for (const san of read.moves) page.chess.move(san);
    page.result = game_end(page.chess);
    start_review();
}

// ---- drawing the page ----

function engine_name() {
    if (page.clock) return "rookery";
    return "rookery (" + levels[page.level].name + ")";
}

function side_name(side) {
    if (page.mode !== "play") return side === "w" ? "White" : "Black";
    return side === page.player ? "You" : engine_name();
}

function show_clocks() {
    const bottom = board.orientation() === "white" ? "w" : "b";
    const top = bottom === "w" ? "b" : "w";
    const c = page.clock;
    for (const [id, side] of [["clock-top", top], ["clock-bottom", bottom]]) {
        $(id).textContent = c ? clock_text(c.left(side)) : "";
        $(id).classList.toggle("running", !!(c && c.running === side));
        $(id).classList.toggle("low", !!(c && c.left(side) < 20000));
    }
}

function status_text() {
    if (page.engine_failed) return "The engine could not start (" + page.engine_failed + "). Reload the page to try again.";
    if (page.message) return page.message;
    if (!page.engine_ready) return "Loading the engine…";
    const review = page.review;
    if (page.mode === "review" && review) {
        if (review.running) return `Reviewing the game: position ${review.results.length} of ${review.positions.length}…`;
        if (review.verdicts) return "Review done: click a move or the graph to go there.";
        return "Review stopped.";
    }
    if (page.result && shown_ply() === last_ply()) {
        return page.result.text + " (" + page.result.score.replaceAll("1/2", "½") + ").";
    }
    if (page.mode === "analyse") return "Analysis: move either side; ‹ › go through the moves.";
    if (page.shown_ply !== null) return `An earlier position: » returns to the game.`;
    if (page.result) return page.result.text + ".";
    if (link.busy()) return "rookery is thinking…";
    return "Your move (" + (page.player === "w" ? "White" : "Black") + ").";
}

function shown_evaluation() {
    const fen = fen_at(shown_ply());
    if (page.lines && page.lines.fen === fen && page.lines.best()) return page.lines.best().score;
    const review = page.review;
    if (page.mode === "review" && review && review.results[shown_ply()]) return review.results[shown_ply()].score;
    return null;
}

function show_evaluation() {
    const score = shown_evaluation();
    board.show_evaluation(score ? white_expectation(score) : null, score ? score_text(score) : "");
}

function show_engine_box() {
    const list = $("lines");
    const figures = $("engine-figures");
    const fen = fen_at(shown_ply());
    if (page.mode === "review") {
        const result = page.review && page.review.results[shown_ply()];
        list.textContent = "";
        const item = document.createElement("li");
        if (result && result.line) {
            item.innerHTML = "";
            const score = document.createElement("span");
            score.className = "line-score";
            score.textContent = score_text(result.score);
            const moves = document.createElement("span");
            moves.className = "line-moves";
            moves.textContent = result.line;
            item.append(score, moves);
        } else {
            item.className = "placeholder";
            item.textContent = !result ? "Not searched yet." :
                result.score.result !== undefined ? "The game is over here: " + score_text(result.score) + "." : score_text(result.score);
        }
        list.appendChild(item);
        figures.textContent = "";
        board.show_arrows(result && result.best ?
            [{from: result.best.slice(0, 2), to: result.best.slice(2, 4), rank: 0, brush: "green"}] : []);
        return;
    }
    const lines = page.lines && page.lines.fen === fen ? page.lines : null;
    const in_game = page.mode === "play";
    // In a game the engine's thinking is about the last position.
    const game_lines = in_game && page.lines ? page.lines : lines;
    let placeholder = "";
    if (!page.engine_ready) placeholder = "The engine is loading.";
    else if (in_game && page.book_move && !link.busy()) placeholder = "Its last move came from its opening book.";
    else if (in_game && !page.result) placeholder = link.busy() ? "Thinking…" : "The engine's thinking shows here on its move.";
    else if (page.mode === "analyse" && page.result && shown_ply() === last_ply()) placeholder = "The game is over here.";
    else if (page.mode === "analyse") placeholder = "Thinking…";
    else placeholder = "Analyse or review the game to see the engine's lines.";
    show_lines(list, game_lines, in_game ? 1 : page.line_count, placeholder);
    figures.textContent = game_lines ? game_lines.figures() : "";
    board.show_arrows(page.mode === "analyse" && lines ? lines.arrows(page.line_count) : []);
}

function show_review_box() {
    const box = $("review-box");
    const review = page.review;
    box.hidden = !(page.mode === "review" && review);
    if (box.hidden) return;
    const total = review.positions.length;
    $("review-progress").value = total ? review.results.length / total : 0;
    $("review-stop").hidden = !review.running;
    $("review-figures").textContent = review.running ? `${review.results.length} / ${total}` : "";
    draw_graph($("graph"), review.results, review.verdicts || [], shown_ply(), go_to);
    const note = $("review-note");
    note.textContent = "";
    if (!review.verdicts) {
        note.textContent = review.running ? "The engine looks at every position in turn." : "";
        return;
    }
    const ply = shown_ply();
    const verdict = ply > 0 ? review.verdicts[ply - 1] : null;
    const counts = (side) => ["inaccuracy", "mistake", "blunder"].map((name) =>
        review.verdicts.filter((v, i) => review.positions[i].played.color === side && v.verdict && v.verdict.name === name).length);
    const [wi, wm, wb] = counts("w");
    const [bi, bm, bb] = counts("b");
    const summary = document.createElement("span");
    summary.className = "review-counts";
    const count = (n, one, many) => n + " " + (n === 1 ? one : many);
    const tally = (i, m, b) => `${count(i, "inaccuracy", "inaccuracies")}, ${count(m, "mistake", "mistakes")}, ` +
        count(b, "blunder", "blunders");
    summary.textContent = `White: ${tally(wi, wm, wb)}. Black: ${tally(bi, bm, bb)}.`;
    note.appendChild(summary);
    if (verdict) {
        const move = review.positions[ply - 1].played;
        const text = document.createElement("span");
        text.className = "review-move";
        const plies_before = (first_move_number() - 1) * 2 + (page.start_fen.split(" ")[1] === "b" ? 1 : 0) + ply - 1;
        const number = Math.floor(plies_before / 2) + 1;
        const name = number + (move.color === "w" ? ". " : "… ") + move.san;
        text.textContent = verdict.verdict ?
            ` ${name}${verdict.verdict.mark} is ${verdict.verdict.name === "inaccuracy" ? "an" : "a"} ${verdict.verdict.name}` +
            ` (${score_text(verdict.score_after)}).` + (verdict.better ? ` Better was ${verdict.better}.` : "") :
            ` ${name}: ${score_text(verdict.score_after)}.`;
        note.appendChild(text);
    }
}

function refresh() {
    const ply = shown_ply();
    const fen = fen_at(ply);
    const chess = new Chess(fen);
    const moves = history();
    const last = ply > 0 ? moves[ply - 1] : null;
    const movable = can_move() && ply === shown_ply();
    const dests = new Map();
    if (movable) {
        for (const m of chess.moves({verbose: true})) {
            if (!dests.has(m.from)) dests.set(m.from, []);
            dests.get(m.from).push(m.to);
        }
    }
    const orientation = page.player === "w" ? "white" : "black";
    board.show({
        fen, orientation, turn: chess.turn() === "w" ? "white" : "black",
        last_move: last ? [last.from, last.to] : undefined, check: chess.inCheck(),
        movable_color: movable ? (chess.turn() === "w" ? "white" : "black") : undefined, dests,
    });
    $("status").textContent = status_text();
    $("mode-name").textContent = {play: "Play", analyse: "Analysis", review: "Review"}[page.mode];
    const bottom = orientation === "white" ? "w" : "b";
    $("name-bottom").textContent = side_name(bottom);
    $("name-top").textContent = side_name(bottom === "w" ? "b" : "w");
    show_clocks();
    run_clock();
    show_move_list($("moves"), {
        history: moves, first_number: first_move_number(), shown_ply: ply,
        verdicts: page.mode === "review" && page.review ? page.review.verdicts : null, on_select: go_to,
    });
    show_engine_box();
    show_evaluation();
    show_review_box();
    $("analyse").textContent = page.mode === "analyse" ? "Back to the game" : "Analyse";
    $("review").textContent = page.mode === "review" ? "Close review" : "Review game";
    $("take-back").disabled = last_ply() === 0 || page.mode === "review";
    $("resign").disabled = page.mode !== "play" || !!page.result || last_ply() === 0;
    $("review").disabled = last_ply() === 0 && page.mode !== "review";
    $("engine-box").classList.toggle("analysing", page.mode === "analyse");
}

// Shows the position after `ply` moves; in analysis the engine turns to it.
function go_to(ply) {
    const target = Math.max(0, Math.min(last_ply(), ply));
    page.shown_ply = target === last_ply() ? null : target;
    page.message = "";
    if (page.mode === "analyse") start_analysis();
    else refresh();
}

// ---- controls ----

$("play-white").addEventListener("click", () => new_game("w"));
$("play-black").addEventListener("click", () => new_game("b"));
$("take-back").addEventListener("click", take_back);
$("resign").addEventListener("click", resign);
$("analyse").addEventListener("click", toggle_analysis);
$("review").addEventListener("click", () => (page.mode === "review" ? leave_review() : start_review()));
$("review-stop").addEventListener("click", () => {
    stop_review();
    refresh();
});
$("line-count").addEventListener("change", () => {
    page.line_count = Number($("line-count").value);
    if (page.mode === "analyse") start_analysis();
});
$("go-first").addEventListener("click", () => go_to(0));
$("go-back").addEventListener("click", () => go_to(shown_ply() - 1));
$("go-forward").addEventListener("click", () => go_to(shown_ply() + 1));
$("go-last").addEventListener("click", () => go_to(last_ply()));
document.addEventListener("keydown", (event) => {
    const typing = /^(INPUT|TEXTAREA|SELECT)$/.test(document.activeElement && document.activeElement.tagName);
    if (typing || event.altKey || event.ctrlKey || event.metaKey || board.choosing()) return;
    const moves = {ArrowLeft: shown_ply() - 1, ArrowRight: shown_ply() + 1, Home: 0, End: last_ply()};
    if (event.key in moves) {
        event.preventDefault();
        go_to(moves[event.key]);
    }
});

for (const [index, level] of levels.entries()) {
    const option = document.createElement("option");
    option.value = String(index);
    option.textContent = level.name + ": " + level.description;
    $("strength").appendChild(option);
}
$("strength").value = String(default_level);

$("move-form").addEventListener("submit", (event) => {
    event.preventDefault();
    const text = $("move-input").value.trim();
    const message = $("move-message");
    if (!text) return;
    if (!can_move()) {
        message.textContent = page.mode === "review" ? "Moves are not made in the review." : "Not your move now.";
        return;
    }
    const wanted = /^[a-h][1-8][a-h][1-8][qrbn]?$/.test(text) ?
        {from: text.slice(0, 2), to: text.slice(2, 4), promotion: text[4] || (needs_promotion(text) ? "q" : undefined)} : text;
    if (play_person_move(wanted)) {
        $("move-input").value = "";
        message.textContent = "";
    } else {
        message.textContent = "Not a legal move here: " + text;
    }
});

function needs_promotion(text) {
    const piece = new Chess(fen_at(shown_ply())).get(text.slice(0, 2));
    return piece && piece.type === "p" && /[18]/.test(text[3]);
}

function pgn_now() {
    const white = page.player === "w" ? "Player" : engine_name();
    const black = page.player === "b" ? "Player" : engine_name();
    return pgn_text({start_fen: page.start_fen, moves: page.chess.history(), result: page.result, white, black,
                     clock: page.clock});
}

$("copy-pgn").addEventListener("click", async () => {
    const text = pgn_now();
    try {
        await navigator.clipboard.writeText(text);
        $("pgn-message").textContent = "The game's PGN is on the clipboard.";
    } catch (error) {
        $("pgn-input").value = text;
        $("pgn-message").textContent = "The PGN is in the box above: copy it from there.";
    }
});
$("download-pgn").addEventListener("click", () => {
    const anchor = document.createElement("a");
    anchor.href = URL.createObjectURL(new Blob([pgn_now() + "\n"], {type: "application/x-chess-pgn"}));
    anchor.download = "rookery-game.pgn";
    anchor.click();
    setTimeout(() => URL.revokeObjectURL(anchor.href), 1000);
});
$("load-pgn").addEventListener("click", review_pasted_game);

$("fen-form").addEventListener("submit", async (event) => {
    event.preventDefault();
    const engine_first = event.submitter && event.submitter.id === "fen-engine-first";
    const fen = complete_fen($("fen-input").value);
    const message = $("fen-message");
    message.classList.remove("ok");
    let problem = fen_problem(fen);
    if (!problem && page.engine_ready) {
        message.textContent = "Checking the position…";
        problem = await link.check_position("position fen " + fen);
        problem = problem.replace(/^bad FEN, /, "").replace(/; position unchanged$/, "");
        if (problem) {
            // The engine's position is the refused one's predecessor: the game goes on.
            refresh();
            if (page.mode === "play") engine_turn();
            else if (page.mode === "analyse") start_analysis();
        }
    }
    if (problem) {
        message.textContent = "Not a usable position; nothing changed. " + problem.charAt(0).toUpperCase() + problem.slice(1) + ".";
        return;
    }
    const to_move = fen.split(" ")[1];
    const player = engine_first ? (to_move === "w" ? "b" : "w") : to_move;
    message.classList.add("ok");
    message.textContent = engine_first ? "Position set up: the engine moves first." : "Position set up: you play the side to move.";
    new_game(player, fen);
});

// On a wide screen the new game's settings start open; on a phone folded.
if (window.matchMedia("(min-width: 900px)").matches) $("new-game").open = true;

// For tests and curious readers: the page's state, read-only.
window.rookeryPage = {
    fen: () => page.chess.fen(),
    shown_fen: () => fen_at(shown_ply()),
    pgn: () => pgn_now(),
    result: () => (page.result ? page.result.text : ""),
    mode: () => page.mode,
    player: () => page.player,
    thinking: () => link.busy(),
    ready: () => page.engine_ready,
    shared: () => link.shared(),
    history: () => history().map(uci_of),
    lines: () => (page.lines ? page.lines.lines().map((l) => ({fen: page.lines.fen, moves: l.moves, depth: l.depth})) : []),
    review: () => (page.review ? {done: page.review.results.length, total: page.review.positions.length,
                                  running: page.review.running, verdicts: page.review.verdicts} : null),
    selected: () => board.ground.state.selected || null,
    clock: () => (page.clock ? {w: page.clock.left("w"), b: page.clock.left("b"), running: page.clock.running} : null),
};

new_game("w");
