// The move list: one row a move pair (number, White's move, Black's move),
// each move a button that goes to the position after it; the shown
// position's move is marked, and a reviewed move carries its verdict's mark.
export function show_move_list(list, {history, first_number, shown_ply, verdicts, on_select}) {
    list.textContent = "";
    let number = first_number;
    let row = null;
    const add_row = () => {
        row = document.createElement("div");
        row.className = "move-row";
        row.setAttribute("role", "listitem");
        const cell = document.createElement("span");
        cell.className = "move-number";
        cell.textContent = number + ".";
        row.appendChild(cell);
        list.appendChild(row);
    };
    history.forEach((move, i) => {
        if (move.color === "w" || row === null) {
            add_row();
            if (move.color === "b") {
                const gap = document.createElement("span");
                gap.className = "move gap";
                gap.textContent = "…";
                row.appendChild(gap);
            }
        }
        const button = document.createElement("button");
        button.type = "button";
        button.className = "move";
        const verdict = verdicts && verdicts[i] && verdicts[i].verdict;
        button.textContent = move.san + (verdict ? verdict.mark : "");
        if (verdict) button.classList.add(verdict.name);
        if (shown_ply === i + 1) {
            button.classList.add("current");
            button.setAttribute("aria-current", "true");
        }
        button.addEventListener("click", () => on_select(i + 1));
        row.appendChild(button);
        if (move.color === "b") number += 1;
    });
    const current = list.querySelector(".current");
    if (current) {
        // Only the list scrolls, so that the rest of the page stays put.
        const row_box = current.parentElement;
        const top = row_box.offsetTop;  // the list is the rows' offset parent
        if (top < list.scrollTop || top + row_box.offsetHeight > list.scrollTop + list.clientHeight)
            list.scrollTop = top + row_box.offsetHeight - list.clientHeight;
    } else {
        list.scrollTop = list.scrollHeight;
    }
}
