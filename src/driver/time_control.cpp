/*
 * Holds the time-control state that the sd, st and level handlers and the steps around each search
 * share, all in centiseconds.
 */
#include "driver/time_control.h"

#include "driver/protocol.h"

int32_t move_budget_cs;
int32_t time_left_cs;
int32_t base_time_cs;
int16_t increment_cs;
int16_t level_moves;
int32_t level_base_cs;

int32_t CONVERT_NUMBER(std::string_view) { return 0; }  // TODO
void SD_COMMAND() {}
void ST_COMMAND() {}
void LEVEL_COMMAND() {}
void BUDGET_BEFORE_SEARCH() {}
void CLOCK_AFTER_SEARCH() {}
