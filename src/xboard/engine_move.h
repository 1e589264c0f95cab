// The engine's turn in the xboard protocol: its move, result lines and draws.
#pragma once

// Takes a book or searched move, applies it, prints it or a result line,
// and announces mates and draws.
void play_engine_turn();
