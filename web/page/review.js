// The review of a game: the engine searches every position at the same
// effort (in its worker, one position after another, so the page stays
// free), then each move is judged by how much it lowered the mover's
// expected score, the better move is named, and the graph shows White's
// expectation over the game.
import {Chess} from "chess.js";
import {white_score, white_expectation, score_text, line_in_san} from "./analysis.js";

// The search of each position: the engine's full search (its strongest,
// whose scores do not swing from one depth to the next as the classic
// one's do) for a fixed number of nodes, so that a review takes the same
// work on any machine and gives the same verdicts.
export const REVIEW_GO = "go nodes 60000";
export const REVIEW_OPTIONS = {OwnBook: "false", Search: "full"};

// Drops of the mover's expected score (0 to 1) that make a move an
// inaccuracy, a mistake or a blunder, and their marks.
export const VERDICTS = [
    {name: "blunder", mark: "??", drop: 0.15},
    {name: "mistake", mark: "?", drop: 0.10},
    {name: "inaccuracy", mark: "?!", drop: 0.05},
];

// The positions of a game: [{fen, move (the one played from it, in
// coordinates; none after the last)}].
export function game_positions(start_fen, history) {
    const positions = history.map((move) => ({fen: move.before, played: move}));
    positions.push({fen: history.length ? history[history.length - 1].after : start_fen, played: null});
    return positions;
}

// The score of a position that has no search: mate or a draw.
function final_score(fen) {
    const chess = new Chess(fen);
    if (chess.isCheckmate()) return {result: chess.turn() === "w" ? 0 : 1};
    if (chess.moves().length === 0) return {result: 0.5};
    return null;
}

// Searches the positions one by one. on_progress(results so far) after
// each; resolves with [{score (White's, the deepest), by_depth (White's
// score at each completed depth), best (coordinates), line}], or null when
// stopped. stop() ends it at once.
export function run_review(link, positions, on_progress) {
    let stopped = false;
    const results = [];
    let finish = null;
    const search = (fen) => new Promise((resolve) => {
        const turn = fen.split(" ")[1];
        let best_line = null;
        const by_depth = [];
        const record = link.search({
            position: "position fen " + fen, go: REVIEW_GO, options: REVIEW_OPTIONS,
            on_info: (fields) => {
                if (!fields.score || !fields.pv || !fields.pv.length || (fields.multipv || 1) !== 1 || fields.bound) return;
                best_line = fields;
                by_depth[fields.depth] = white_score(fields.score, turn);
            },
            on_best: (move) => resolve({
                score: best_line ? white_score(best_line.score, turn) : {cp: 0}, by_depth,
                best: move && move !== "0000" ? move : null,
                line: best_line ? line_in_san(fen, best_line.pv.slice(0, 6)) : "",
            }),
        });
        if (record.stale) resolve(null);  // no engine
    });
    const run = async () => {
        for (const position of positions) {
            const end = final_score(position.fen);
            const result = end ? {score: end, by_depth: [], best: null, line: ""} : await search(position.fen);
            if (stopped || !result) return null;
            results.push(result);
            on_progress(results);
        }
        return results;
    };
    const promise = new Promise((resolve) => {
        finish = resolve;
        run().then(resolve);
    });
    return {
        promise,
        stop() {
            stopped = true;
            link.stop();
            finish(null);
        },
    };
}

function uci_of(move) { return move.from + move.to + (move.promotion || ""); }

// The two scores a move is judged by: the position before it at depth d and
// the position after it at depth d - 1, whose lines end on the same ply (a
// search's score swings with the side to move at its last ply, so scores
// of different parity are not compared); d is the deepest both reached.
function scores_around(before, after) {
    if (after.score.result !== undefined) return [before.score, after.score];
    for (let d = Math.min(before.by_depth.length - 1, after.by_depth.length); d >= 2; d--) {
        if (before.by_depth[d] && after.by_depth[d - 1]) return [before.by_depth[d], after.by_depth[d - 1]];
    }
    return [before.score, after.score];
}

// The verdict on each move: {drop, verdict (or null), better (SAN),
// score_after}: the drop of the mover's expected score over the move.
export function judge_moves(positions, results) {
    const verdicts = [];
    for (let i = 0; i + 1 < positions.length; i++) {
        const played = positions[i].played;
        const [before_score, after_score] = scores_around(results[i], results[i + 1]);
        const before = white_expectation(before_score);
        const after = white_expectation(after_score);
        const drop = Math.max(0, played.color === "w" ? before - after : after - before);
        let verdict = null;
        if (results[i].best !== uci_of(played)) verdict = VERDICTS.find((v) => drop >= v.drop) || null;
        let better = "";
        if (verdict && results[i].best) {
            const copy = new Chess(positions[i].fen);
            const move = results[i].best;
            try {
                better = copy.move({from: move.slice(0, 2), to: move.slice(2, 4), promotion: move[4]}).san;
            } catch (error) {
                better = "";
            }
        }
        verdicts.push({drop, verdict, better, score_after: results[i + 1].score});
    }
    return verdicts;
}

// Draws White's expectation over the game in the SVG: the area for White,
// the midline, a dot for each marked move, the current position's line.
// on_select(ply) when the graph is clicked.
export function draw_graph(svg, results, verdicts, current_ply, on_select) {
    const width = 600;
    const height = 120;
    const n = results.length;
    const x = (i) => (n <= 1 ? 0 : (i / (n - 1)) * width);
    const y = (score) => 6 + (1 - white_expectation(score)) * (height - 12);
    const ns = "http://www.w3.org/2000/svg";
    const element = (name, attributes) => {
        const e = document.createElementNS(ns, name);
        for (const [key, value] of Object.entries(attributes)) e.setAttribute(key, value);
        return e;
    };
    svg.textContent = "";
    svg.appendChild(element("rect", {x: 0, y: 0, width, height, class: "graph-black"}));
    if (n > 0) {
        let points = `0,${height} `;
        results.forEach((r, i) => { points += `${x(i).toFixed(1)},${y(r.score).toFixed(1)} `; });
        points += `${x(n - 1).toFixed(1)},${height}`;
        svg.appendChild(element("polygon", {points, class: "graph-white"}));
    }
    svg.appendChild(element("line", {x1: 0, y1: height / 2, x2: width, y2: height / 2, class: "graph-mid"}));
    verdicts.forEach((v, i) => {
        if (!v.verdict) return;
        svg.appendChild(element("circle", {cx: x(i + 1), cy: y(results[i + 1].score), r: 4,
                                           class: "graph-mark " + v.verdict.name}));
    });
    if (current_ply !== null && n > 1) {
        svg.appendChild(element("line", {x1: x(current_ply), y1: 0, x2: x(current_ply), y2: height, class: "graph-now"}));
    }
    svg.onclick = (event) => {
        if (n < 2) return;
        const box = svg.getBoundingClientRect();
        const ply = Math.round(((event.clientX - box.left) / box.width) * (n - 1));
        on_select(Math.max(0, Math.min(n - 1, ply)));
    };
}

export {score_text};
