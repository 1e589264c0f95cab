#include "driver/player_move.h"

#include "driver/protocol.h"
#include "platform/console.h"

std::string game_line;

std::string MOVE_TEXT(const movetype& move) {
    std::string text(4, ' ');
    text[0] = static_cast<char>(move.from_file + 96);
    text[1] = static_cast<char>(move.from_rank + 48);
    text[2] = static_cast<char>(move.to_file + 96);
    text[3] = static_cast<char>(move.to_rank + 48);
    return text;
}

void RECORD_MOVE(const movetype& move) {
    if (game_line.size() < 252) game_line += MOVE_TEXT(move);
}

void PLAYERS_MOVE() {
    // TODO: legal moves
    WRITELINE("Illegal move: " + input_line.substr(0, 255));
}
