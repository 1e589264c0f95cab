// Shared pieces of the fuzz targets: a fast clock, the position check and
// the check of the engine's output lines. A failed check prints what failed
// and aborts, which libFuzzer reports as a crash with the input saved.
#pragma once

#include <string>
#include <string_view>

// Prints the message and aborts when `condition` is false.
void fuzz_check(bool condition, std::string_view what, std::string_view detail = {});

// Installs a clock that jumps 50 seconds on every reading, so that a
// search has spent any budget of up to 50 seconds at its first clock check
// (after 500 generator calls) and every other budget soon after.
void use_fast_clock();

// The position is whole: the border intact, only piece codes on the board,
// exactly one king of each colour standing on the king squares, at most 16
// pieces a side, no pawn on a back rank, and the material totals after
// count_material equal to a recount from the board. Recounts (calls count_material).
//
// `king_capture_possible`: "white" and "black" can hand the move to a side
// whose opponent stands in check, and a capture of a king is then among the
// legal moves; once a king is gone its square variable keeps the old square.
// With this set, a missing king is accepted (at most one of each colour, and
// a king that is present stands on its square).
void check_position(bool king_capture_possible = false);

// Every line of `output` has one of the engine's forms: "move " and a move,
// "Illegal move: " and text that occurs in `input`, a result line or a
// thinking line.
void check_output(std::string_view output, std::string_view input);

// A thinking line: depth, score, centiseconds, positions, then the moves.
bool is_thinking_line(std::string_view line);
// Four characters a1..h8 a1..h8.
bool is_move_text(std::string_view text);
