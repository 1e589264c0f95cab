// The engine's turn and the adjudication after it.
#pragma once

#include <cstdint>

// Consecutive engine turns scored below -970.
extern int16_t losing_streak;

// Takes a book or searched move, applies it, prints it or a result line,
// and announces mates and draws.
void COMPUTERS_MOVE();
