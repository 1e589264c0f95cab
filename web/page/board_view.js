// The board and what sits on it: the chessground board, the arrows of the
// engine's lines, the promotion chooser over the promotion square, and the
// evaluation bar beside the board.
//
// The board maps a pointer to a square from its box on the screen, which it
// measures once and keeps; it is told to measure again whenever that box
// may have moved: at every press on the board (before the board reads the
// press), and when the page's layout changes size, scrolls or resizes.
import {Chessground} from "chessground";

const PROMOTION_PIECES = [["q", "Queen"], ["n", "Knight"], ["r", "Rook"], ["b", "Bishop"]];
const PIECE_ROLES = {q: "queen", r: "rook", b: "bishop", n: "knight"};

export class BoardView {
    constructor({board, wrap, promotion, eval_bar, on_move}) {
        this.wrap = wrap;
        this.promotion = promotion;
        this.eval_bar = eval_bar;
        this.pending_choice = null;
        this.ground = Chessground(board, {
            orientation: "white",
            movable: {free: false, showDests: true, events: {after: (from, to) => on_move(from, to)}},
            premovable: {enabled: false},
            animation: {enabled: true, duration: 200},
            highlight: {lastMove: true, check: true},
            drawable: {enabled: true, visible: true},
            coordinates: true,
        });
        // A press reads the board's box as it is now.
        for (const type of ["mousedown", "touchstart"])
            board.addEventListener(type, () => this.remeasure(), {capture: true, passive: true});
        const observer = new ResizeObserver(() => this.remeasure());
        observer.observe(document.body);
        observer.observe(wrap);
        window.addEventListener("resize", () => this.remeasure(), {passive: true});
        document.addEventListener("scroll", () => this.remeasure(), {passive: true, capture: true});
        document.addEventListener("keydown", (event) => {
            if (event.key === "Escape" && this.pending_choice) this.finish_choice(null);
        });
    }

    // Forgets the board's measured box; the hidden drag ghost goes back to
    // the corner so that it never widens the page after a resize.
    remeasure() {
        const state = this.ground.state;
        if (state.dom && state.dom.bounds) state.dom.bounds.clear();
        const ghost = state.dom && state.dom.elements.ghost;
        if (ghost && ghost.style.visibility !== "visible") ghost.style.transform = "";
    }

    show({fen, orientation, turn, last_move, check, movable_color, dests}) {
        if (this.pending_choice && movable_color === undefined) this.finish_choice(null);
        this.ground.set({
            fen, orientation, turnColor: turn, lastMove: last_move, check,
            movable: {color: movable_color, dests},
        });
    }

    orientation() { return this.ground.state.orientation; }

    // One arrow per engine line: [{from, to, rank}], rank 0 the best.
    show_arrows(arrows) {
        const brushes = ["blue", "paleBlue", "paleGrey", "paleGrey", "paleGrey"];
        this.ground.setAutoShapes(arrows.map((a) => ({
            orig: a.from, dest: a.to, brush: a.brush || brushes[Math.min(a.rank, brushes.length - 1)],
            modifiers: a.rank > 0 ? {lineWidth: 8} : undefined,
        })));
    }

    // Shows the four pieces over the promotion square, toward the board's
    // middle, and a cancel button; resolves with "q", "r", "b", "n" or null.
    choose_promotion(square, color) {
        if (this.pending_choice) this.finish_choice(null);
        const box = this.promotion;
        box.textContent = "";
        const flip = this.orientation() === "black";
        const file = square.charCodeAt(0) - 97;
        const column = flip ? 7 - file : file;
        const from_top = (square[1] === "8") !== flip;
        box.style.left = (column * 12.5) + "%";
        box.style.top = from_top ? "0" : "";
        box.style.bottom = from_top ? "" : "0";
        box.classList.toggle("from-bottom", !from_top);
        for (const [letter, name] of PROMOTION_PIECES) {
            const button = document.createElement("button");
            button.type = "button";
            button.className = "promotion-piece";
            button.setAttribute("aria-label", "Promote to " + name.toLowerCase());
            const piece = document.createElement("piece");
            piece.className = `${color === "w" ? "white" : "black"} ${PIECE_ROLES[letter]}`;
            button.appendChild(piece);
            button.addEventListener("click", () => this.finish_choice(letter));
            box.appendChild(button);
        }
        const cancel = document.createElement("button");
        cancel.type = "button";
        cancel.className = "promotion-cancel";
        cancel.textContent = "✕";
        cancel.setAttribute("aria-label", "Cancel the promotion");
        cancel.addEventListener("click", () => this.finish_choice(null));
        box.appendChild(cancel);
        box.hidden = false;
        this.wrap.classList.add("choosing");
        box.querySelector("button").focus();
        return new Promise((resolve) => { this.pending_choice = resolve; });
    }

    finish_choice(letter) {
        const resolve = this.pending_choice;
        this.pending_choice = null;
        this.promotion.hidden = true;
        this.wrap.classList.remove("choosing");
        if (resolve) resolve(letter);
    }

    choosing() { return this.pending_choice !== null; }

    // The evaluation bar: white_share from 0 (Black wins) to 1 (White
    // wins), or null when there is no evaluation; text as "+0.35" or "M3".
    show_evaluation(white_share, text) {
        const bar = this.eval_bar;
        const share = white_share === null ? 0.5 : Math.min(1, Math.max(0, white_share));
        bar.style.setProperty("--white-share", (share * 100).toFixed(1) + "%");
        bar.classList.toggle("flipped", this.orientation() === "black");
        bar.classList.toggle("unknown", white_share === null);
        bar.querySelector(".eval-text").textContent = white_share === null ? "" : text;
        bar.setAttribute("aria-label", white_share === null ? "No evaluation" : "Evaluation " + text);
    }
}
