// The move lists of the plies and what the search and the static score
// read of them; see moves.h.
#include "board/moves.h"

Move move_list[MAX_PLY + 1][MAX_MOVES + 1];
int16_t move_count[MAX_PLY + 1];
bool has_quiet_move[MAX_PLY + 1];
int16_t capture_count[MAX_PLY + 1];
int16_t max_moves[MAX_PLY + 1];
int16_t line_index[MAX_PLY + 1];
