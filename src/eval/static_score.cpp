#include "eval/static_score.h"

void STATIC_SCORE(int16_t) {}
