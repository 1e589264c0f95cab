#include "driver/engine_move.h"

#include "driver/protocol.h"

int16_t losing_streak;

void COMPUTERS_MOVE() {
    // TODO: book and search. Until then the turn simply passes.
    white_to_move = !white_to_move;
}
