// The review of a game: the engine searches every position at the same
// effort (in its worker, one position after another, so the page stays
// free), then each move is judged by how much it lowered the mover's
// expected score, the better move is named, and the graph shows White's
// expectation over the game.
import {Chess} from "chess.js";
import {white_score, white_expectation, score_text, line_in_san} from "./analysis.js";

// The search of each position: a fixed number of nodes, so that a review
// takes the same work on any machine and gives the same verdicts.
export const REVIEW_GO = "go nodes 120000";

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

// Searches the positions one by one. on_progress(results so far) after each;
// resolves with [{score (White's), best (coordinates), line}] or null when
// stopped. stop() ends it at once.
export function run_review(link, positions, on_progress) {
    let stopped = false;
    const results = [];
    let current = null;
    let finish = null;
    const promise = new Promise((resolve) => {
        finish = resolve;
        const next = () => {
            if (stopped) return resolve(null);
            const i = results.length;
            if (i === positions.length) return resolve(results);
            const fen = positions[i].fen;
            const end = final_score(fen);
            if (end) {
                results.push({score: end, best: null, line: ""});
                on_progress(results);
                return next();
            }
            let best_line = null;
            current = link.search({
                position: "position fen " + fen,
                go: REVIEW_GO,
                options: {OwnBook: "false"},
                on_info: (fields) => {
                    if (fields.score && fields.pv && fields.pv.length && (fields.multipv || 1) === 1) best_line = fields;
                },
                on_best: (move) => {
                    const turn = fen.split(" ")[1];
                    results.push({
                        score: best_line ? white_score(best_line.score, turn) : {cp: 0},
                        best: move && move !== "0000" ? move : null,
                        line: best_line ? line_in_san(fen, best_line.pv.slice(0, 6)) : "",
                    });
                    on_progress(results);
                    next();
                },
            });
            if (current.stale) resolve(null);  // no engine
        };
        next();
    });
    return {
        promise,
        stop() {
            stopped = true;
            link.stop();
            finish(null);
        },
        stopped: () => stopped,
    };
}

// The verdict on each move: {drop, verdict (or null), better (SAN), best_line}.
export function judge_moves(positions, results) {
    const verdicts = [];
    for (let i = 0; i + 1 < positions.length; i++) {
        const played = positions[i].played;
        const mover = played.color;
        const before = white_expectation(results[i].score);
        const after = white_expectation(results[i + 1].score);
        const drop = Math.max(0, mover === "w" ? before - after : after - before);
        const played_uci = played.from + played.to + (played.promotion || "");
        let verdict = null;
        if (results[i].best !== played_uci) verdict = VERDICTS.find((v) => drop >= v.drop) || null;
        let better = "";
        if (verdict && results[i].best) {
            const copy = new Chess(positions[i].fen);
            const best = results[i].best;
            try {
                better = copy.move({from: best.slice(0, 2), to: best.slice(2, 4), promotion: best[4]}).san;
            } catch (error) {
                better = "";
            }
        }
        verdicts.push({drop, verdict, better, best_line: results[i].line, score_after: results[i + 1].score});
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
    const y = (score) => height - white_expectation(score) * height;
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
