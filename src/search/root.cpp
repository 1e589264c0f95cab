#include "search/root.h"

bool stop_search;
int16_t root_score[MAX_MOVES + 1];
int16_t capture_bias;
movetype predicted_move;
std::string pv_text;
bool post_mode;
int16_t max_depth;

void COMPUTE(bool, movetype&, int16_t&, int32_t) {}
