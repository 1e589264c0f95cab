// The engine's lines as a player reads them: each line in algebraic
// notation with its score (for White) and depth, the search's nodes and
// speed, and what the evaluation bar and the arrows show.
import {Chess} from "chess.js";

// A score in White's terms: {mate: n} (n > 0 White mates in n, n < 0 Black
// does) or {cp}, or {result: 1, 0 or 0.5} for a game over; from the engine's score of the side to move.
export function white_score(score, turn) {
    const sign = turn === "w" ? 1 : -1;
    if (score.kind === "mate") return {mate: sign * score.value};
    return {cp: sign * score.value};
}

// White's expected score (0 to 1) for a score in White's terms: a logistic
// curve over centipawns, as the big sites draw their bars and graphs (a
// pawn up is about 0.59, three pawns about 0.75); a mate is a certain result.
export function white_expectation(score) {
    if (score.result !== undefined) return score.result;
    if (score.mate !== undefined) return score.mate > 0 ? 1 : score.mate < 0 ? 0 : 0.5;
    return 1 / (1 + Math.exp(-0.00368208 * score.cp));
}

export function score_text(score) {
    if (score.result !== undefined) return score.result === 1 ? "1-0" : score.result === 0 ? "0-1" : "½-½";
    if (score.mate !== undefined) return (score.mate < 0 ? "#−" : "#") + Math.abs(score.mate);
    const pawns = score.cp / 100;
    return (pawns > 0 ? "+" : pawns < 0 ? "−" : "") + Math.abs(pawns).toFixed(2);
}

// A line of moves in coordinates as numbered algebraic notation, from the
// position `fen`; stops at the first move that is not legal there.
export function line_in_san(fen, moves) {
    const copy = new Chess(fen);
    const parts = [];
    for (const uci of moves) {
        let move;
        try {
            move = copy.move({from: uci.slice(0, 2), to: uci.slice(2, 4), promotion: uci[4]});
        } catch (error) {
            break;
        }
        const number = copy.moveNumber() - (move.color === "b" ? 1 : 0);
        if (move.color === "w") parts.push(number + ". " + move.san);
        else parts.push(parts.length === 0 ? number + "… " + move.san : move.san);
    }
    return parts.join(" ");
}

function count_text(n) {
    if (n >= 1e6) return (n / 1e6).toFixed(1) + " M";
    if (n >= 1e3) return Math.round(n / 1e3) + " k";
    return String(n);
}

// The lines of one search of one position. `add` takes each info line's
// fields; the view reads `lines` (best first) and `figures`.
export class SearchLines {
    constructor(fen) {
        this.fen = fen;
        this.turn = fen.split(" ")[1];
        this.by_rank = [];
        this.nodes = 0;
        this.nps = 0;
        this.depth = 0;
    }

    add(fields) {
        if (fields.nodes !== undefined) this.nodes = fields.nodes;
        if (fields.nps !== undefined) this.nps = fields.nps;
        if (!fields.score || !fields.pv || fields.pv.length === 0 || fields.depth === undefined) return;
        const rank = (fields.multipv || 1) - 1;
        this.depth = Math.max(this.depth, fields.depth);
        this.by_rank[rank] = {
            rank, depth: fields.depth, moves: fields.pv, score: white_score(fields.score, this.turn),
            san: line_in_san(this.fen, fields.pv),
        };
    }

    lines() { return this.by_rank.filter((line) => line); }

    best() { return this.by_rank[0] || null; }

    figures() {
        if (this.nodes === 0) return "";
        return `depth ${this.depth} · ${count_text(this.nodes)}nodes · ${count_text(this.nps)}nodes/s`;
    }

    arrows(count) {
        return this.lines().slice(0, count).map((line) => ({
            from: line.moves[0].slice(0, 2), to: line.moves[0].slice(2, 4), rank: line.rank,
        }));
    }
}

// Fills the list element with the lines: score, depth, the moves.
export function show_lines(list, lines, count, placeholder) {
    list.textContent = "";
    const shown = lines ? lines.lines().slice(0, count) : [];
    for (const line of shown) {
        const item = document.createElement("li");
        const score = document.createElement("span");
        score.className = "line-score";
        score.textContent = score_text(line.score);
        const depth = document.createElement("span");
        depth.className = "line-depth";
        depth.textContent = "d" + line.depth;
        const moves = document.createElement("span");
        moves.className = "line-moves";
        moves.textContent = line.san;
        item.append(score, depth, moves);
        list.appendChild(item);
    }
    if (shown.length === 0 && placeholder) {
        const item = document.createElement("li");
        item.className = "placeholder";
        item.textContent = placeholder;
        list.appendChild(item);
    }
}
