// A new game.
#pragma once

// Resets the game: force off, the engine's clock back to its base, material
// 500/500, no losing streak, both histories filled with the filler, the book
// reshuffled, the game record emptied, the start position with White to move
// and the engine playing Black, en-passant files, castling flags and counters.
void start_new_game();
