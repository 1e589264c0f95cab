// The game and its clock: the moves (chess.js keeps the rules and the
// notation), the result and how the game ended, the clock with the times at
// every position (so that a take back returns the clock too), the PGN.
import {Chess, validateFen, DEFAULT_POSITION} from "chess.js";

export {DEFAULT_POSITION};

// A FEN as the page takes it: blanks squeezed, and the two counters added
// to a FEN of four fields ("0 1", as engines read one).
export function complete_fen(text) {
    const fields = text.trim().split(/\s+/);
    if (fields.length === 4) fields.push("0", "1");
    return fields.join(" ");
}

// The page's own reading of a FEN: "" when chess.js can play from it, else
// the reason. (The engine has the last word: see EngineLink.check_position.)
export function fen_problem(fen) {
    const check = validateFen(fen);
    if (!check.ok) return check.error.replace(/^Invalid FEN: /, "");
    try {
        new Chess(fen);
    } catch (error) {
        return error.message.replace(/^Invalid FEN: /, "");
    }
    return "";
}

export function uci_of(move) { return move.from + move.to + (move.promotion || ""); }

// The clock of a game: milliseconds for each side and the increment. It
// runs for the side to move once both sides have made a move; each move
// from the second on earns its mover the increment.
export class GameClock {
    constructor(minutes, seconds_added) {
        this.minutes = minutes;
        this.seconds_added = seconds_added;
        this.increment = seconds_added * 1000;
        this.times = {w: minutes * 60000, b: minutes * 60000};
        this.at_ply = [{...this.times}];  // the times when each position arose
        this.running = null;              // the side whose time runs
        this.since = 0;
    }

    settle() {
        if (!this.running) return;
        const now = performance.now();
        this.times[this.running] -= now - this.since;
        this.since = now;
    }

    // After the move that made `ply` moves in all.
    moved(mover, ply, to_move) {
        this.settle();
        if (ply > 1) this.times[mover] += this.increment;
        this.at_ply[ply] = {...this.times};
        this.at_ply.length = ply + 1;
        this.running = null;
        if (ply >= 2) this.start(to_move);
    }

    start(side) {
        this.settle();
        this.running = side;
        this.since = performance.now();
    }

    stop() {
        this.settle();
        this.running = null;
    }

    // Back to the times of the position after `ply` moves.
    return_to(ply) {
        this.running = null;
        this.times = {...this.at_ply[Math.min(ply, this.at_ply.length - 1)]};
        this.at_ply.length = ply + 1;
    }

    left(side) {
        this.settle();
        return Math.max(0, this.times[side]);
    }

    control_tag() { return `${this.minutes * 60}+${this.seconds_added}`; }
}

export function clock_text(ms) {
    const s = Math.max(0, Math.ceil(ms / 1000));
    return Math.floor(s / 60) + ":" + String(s % 60).padStart(2, "0");
}

// How a finished game ended, from the position alone; null while it goes on.
export function game_end(chess) {
    if (chess.isCheckmate()) {
        const winner = chess.turn() === "w" ? "Black" : "White";
        return {text: winner + " wins by checkmate", score: chess.turn() === "w" ? "0-1" : "1-0", termination: "normal"};
    }
    const draw = (text) => ({text, score: "1/2-1/2", termination: "normal"});
    if (chess.isStalemate()) return draw("Draw by stalemate");
    if (chess.isInsufficientMaterial()) return draw("Draw: neither side can mate");
    if (chess.isThreefoldRepetition()) return draw("Draw by threefold repetition");
    if (chess.isDrawByFiftyMoves()) return draw("Draw by the fifty-move rule");
    return null;
}

export function time_out(chess, side) {
    const loser = side === "w" ? "White" : "Black";
    // Only material decides: the side with time left needs something to mate with.
    const winner_can_mate = !only_king_and_minor(chess, side === "w" ? "b" : "w");
    return winner_can_mate ?
        {text: loser + " lost on time", score: side === "w" ? "0-1" : "1-0", termination: "time forfeit"} :
        {text: "Draw: time out, but no mating material", score: "1/2-1/2", termination: "time forfeit"};
}

function only_king_and_minor(chess, side) {
    const pieces = chess.board().flat().filter((p) => p && p.color === side && p.type !== "k");
    return pieces.length === 0 || (pieces.length === 1 && (pieces[0].type === "b" || pieces[0].type === "n"));
}

export function resignation(side) {
    const name = side === "w" ? "White" : "Black";
    return {text: name + " resigns", score: side === "w" ? "0-1" : "1-0", termination: "normal"};
}

// The game's PGN: the Seven Tag Roster, the set-up position, TimeControl
// and Termination.
export function pgn_text({start_fen, moves, result, white, black, clock}) {
    const copy = new Chess(start_fen);
    for (const move of moves) copy.move(move);
    copy.setHeader("Event", "Game in the browser");
    copy.setHeader("Site", "rookery page");
    copy.setHeader("Date", new Date().toISOString().slice(0, 10).replaceAll("-", "."));
    copy.setHeader("Round", "-");
    copy.setHeader("White", white);
    copy.setHeader("Black", black);
    copy.setHeader("Result", result ? result.score : "*");
    copy.setHeader("TimeControl", clock ? clock.control_tag() : "-");
    copy.setHeader("Termination", result ? result.termination : "unterminated");
    return copy.pgn();
}

// A pasted PGN: {start_fen, moves (SAN)} or {error}.
export function read_pgn(text) {
    const chess = new Chess();
    try {
        chess.loadPgn(text);
    } catch (error) {
        return {error: error.message};
    }
    const headers = chess.getHeaders();
    const start_fen = headers.FEN || DEFAULT_POSITION;
    const moves = chess.history();
    if (moves.length === 0) return {error: "no moves in it"};
    return {start_fen, moves};
}
