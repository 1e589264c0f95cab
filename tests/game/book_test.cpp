/*
 * Tests the opening book: its creation, its contents, legal replay of every line, probing and
 * shuffling. The fixture builds the book after the base engine setup and releases it before the
 * base teardown, so each test starts from the unshuffled order. Creation fills the 1-based slots
 * from book_lines. probe_book takes the next move from the highest slot whose text strictly
 * extends game_line, and only before ply 16. start_new_game shuffles by swapping the texts of
 * fixed string objects.
 */
#include "game/book.h"

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "board/position.h"
#include "game/game.h"
#include "game/new_game.h"
#include "platform/console.h"
#include "platform/random.h"
#include "support/engine_test.h"
#include "xboard/input_line.h"
#include "xboard/player_move.h"
#include "xboard/protocol.h"

namespace {

class BookTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        create_book();
    }
    void TearDown() override {
        release_book();
        EngineTest::TearDown();
    }

    // Index 0 stays empty so that indexes match the 1-based slots. The texts are copied, so a
    // later shuffle leaves the snapshot unchanged.
    static std::vector<std::string> slot_texts() {
        std::vector<std::string> texts(BOOK_SLOTS + 1);
        for (int i = 1; i <= BOOK_SLOTS; ++i) texts[i] = *book[i];
        return texts;
    }

    // The probe's move as text, or "" for none.
    static std::string probe() {
        // probe_book's return value decides between the move's text and the empty string.
        Move move{};
        return probe_book(move) ? move_text(move) : "";
    }
};

TEST_F(BookTest, CreationFillsTheSlotsInOrder) {
    // Right after creation, each slot holds book_lines at the same index.
    for (int i = 1; i <= BOOK_SLOTS; ++i) EXPECT_EQ(*book[i], book_lines[i]) << i;

    EXPECT_EQ(*book[1], "e2e4g8f6e4e5f6d5d2d4d7d6c2c4d5b6e5d6c7d6g1f3g7g6f1e2f8g7e1g1e8g8");
    EXPECT_EQ(*book[2], "e2e4g8f6e4e5f6d5d2d4d7d6c2c4d5b6f2f4d6e5f4e5b8c6c1e3c8f5b1c3e7e6");
    EXPECT_EQ(*book[3], "e2e4g8f6e4e5f6d5d2d4d7d6g1f3g7g6f1c4d5b6c4b3f8g7f3g5e7e6d1f3d8e7");
    EXPECT_EQ(*book[4], "e2e4g8f6e4e5f6d5c2c4d5b6c4c5b6d5f1c4e7e6b1c3d5c3d2c3b8c6c1f4f8c5");
    EXPECT_EQ(*book[5], "e2e4e7e6d2d4d7d5c2c4d5e4b1c3g8f6c1e3b8c6g2g3f8b4f1g2e8g8g1e2e6e5");

    // The lines that fill several slots, and only those slots.
    const std::vector<std::pair<std::vector<int>, std::string>> repeated = {
        {{6, 130, 190}, "e2e4e7e5g1f3b8c6f1b5a7a6b5a4g8f6e1g1f8e7f1e1b7b5a4b3d7d6c2c3e8g8"},
        {{11, 53, 122, 179}, "e2e4e7e5g1f3b8c6f1b5a7a6b5a4g8f6e1g1f6e4d2d4b7b5a4b3d7d5d4e5c8e6"},
        {{40, 124}, "d2d4d7d5c2c4e7e6b1c3g8f6c1g5f8e7e2e3e8g8g1f3b8d7a1c1c7c6f1d3d5c4"},
        {{49, 51}, "c2c4e7e5b1c3g8f6g1f3b8c6g2g3d7d5c4d5f6d5d2d3d5b6f1g2f8e7e1g1e8g8"},
        {{60, 82, 206, 208}, "d2d4g8f6c2c4g7g6b1c3f8g7e2e4d7d6g1f3e8g8f1e2e7e5e1g1b8c6d4d5c6e7"},
        {{86, 97}, "d2d4d7d5c2c4e7e6b1c3g8f6c1g5f8e7e2e3e8g8a1c1b8d7g1f3c7c6f1d3d5c4"},
        {{147, 148}, "d2d4g8f6c2c4c7c5d4d5e7e6b1c3e6d5c4d5d7d6g1f3g7g6e2e4f8g7f1e2e8g8"},
        {{164, 166}, "d2d4d7d5c2c4c7c6g1f3g8f6b1c3d5c4a2a4c8f5e2e3e7e6f1c4f8b4e1g1e8g8"},
        {{176, 185}, "d2d4d7d5c2c4e7e6b1c3c7c5c4d5e6d5g1f3b8c6g2g3g8f6f1g2f8e7e1g1e8g8"},
    };
    // Slot numbers are pushed in ascending order, so each list comes out sorted. The nine repeated
    // texts fill 3+4+2+2+4+2+2+2+2 = 23 slots, which is 14 more than their count, and 236 + 14 =
    // 250 slots.
    std::map<std::string, std::vector<int>> slots_of;
    for (int i = 1; i <= BOOK_SLOTS; ++i) slots_of[book_lines[i]].push_back(i);
    EXPECT_EQ(slots_of.size(), 236u);
    size_t repeated_lines = 0;
    for (const auto& [text, slots] : slots_of) {
        if (slots.size() > 1) ++repeated_lines;
    }
    EXPECT_EQ(repeated_lines, repeated.size());
    for (const auto& [slots, text] : repeated) EXPECT_EQ(slots_of[text], slots) << text;
}

TEST_F(BookTest, LinesHaveTheirFirstMovesAndLengths) {
    // Both tallies add up to 250, and the 207 lines of length 64 are 16 moves of four characters
    // each.
    std::map<std::string, int> first_moves;
    std::map<size_t, int> lengths;
    for (int i = 1; i <= BOOK_SLOTS; ++i) {
        const std::string text = book_lines[i];
        ++first_moves[text.substr(0, 4)];
        ++lengths[text.size()];
    }
    const std::map<std::string, int> want_first = {{"e2e4", 130}, {"d2d4", 86}, {"c2c4", 15}, {"g1f3", 12},
                                                   {"f2f4", 5},   {"c2c3", 1},  {"b2b3", 1}};
    EXPECT_EQ(first_moves, want_first);
    const std::map<size_t, int> want_lengths = {{16, 2}, {24, 7}, {28, 2}, {32, 5}, {36, 4},  {40, 6},
                                                {44, 3}, {48, 3}, {52, 2}, {56, 7}, {60, 2}, {64, 207}};
    EXPECT_EQ(lengths, want_lengths);
}

// Every line is played from the start position through the engine's own move
// input, which must accept every move silently.
TEST_F(BookTest, EveryLineIsLegalThroughTheMoveInput) {
    std::string output;
    console_use_strings("", &output);
    int castlings = 0;
    int promotions = 0;
    std::vector<std::string> en_passant;
    for (int slot = 1; slot <= BOOK_SLOTS; ++slot) {
        const std::string text = book_lines[slot];
        start_new_game();
        // Moves are four characters; at + 4 <= size ignores any trailing partial move.
        for (size_t at = 0; at + 4 <= text.size(); at += 4) {
            const std::string move = text.substr(at, 4);
            // 'a' (97) maps to file 1 and '1' (49) maps to rank 1.
            const int from_file = move[0] - 96, from_rank = move[1] - 48;
            const int to_file = move[2] - 96, to_rank = move[3] - 48;
            ASSERT_TRUE(from_file >= 1 && from_file <= 8 && from_rank >= 1 && from_rank <= 8 && to_file >= 1 &&
                        to_file <= 8 && to_rank >= 1 && to_rank <= 8)
                << "slot " << slot << " move " << move;
            // The board is read before the move is applied, since the from-square is empty
            // afterwards.
            const int moving = board[from_file][from_rank];
            const int captured = board[to_file][to_rank];
            // A king moving two files is counted as castling.
            if (std::abs(moving) == KING && std::abs(to_file - from_file) == 2) ++castlings;
            // A pawn changing file onto an empty square is en passant, recorded as
            // slot:move-number:move.
            if (std::abs(moving) == PAWN && to_file != from_file && captured == EMPTY)
                en_passant.push_back(std::to_string(slot) + ":" + std::to_string(at / 4 + 1) + ":" + move);
            if ((moving == PAWN && to_rank == 8) || (moving == -PAWN && to_rank == 1)) ++promotions;

            // A rise of exactly one ply shows the move input accepted the move; the empty output
            // checked later shows it printed nothing.
            const int ply_before = game_ply;
            input_line = move;
            apply_opponent_move();
            ASSERT_EQ(game_ply, ply_before + 1) << "slot " << slot << " move " << at / 4 + 1 << " " << move;
        }
        // game_line collects the accepted moves, so after the whole line it equals the slot's
        // text.
        EXPECT_EQ(game_line, text) << slot;
    }
    console_use_stdio();
    EXPECT_EQ(output, "");
    EXPECT_EQ(castlings, 204);
    EXPECT_EQ(promotions, 0);
    EXPECT_EQ(en_passant, std::vector<std::string>{"111:15:e5f6"});
}

TEST_F(BookTest, ProbeFollowsTheGameRecord) {
    // Unshuffled, an empty record matches every slot and slot 250 wins.
    EXPECT_EQ(probe(), std::string(book_lines[BOOK_SLOTS]).substr(0, 4));

    // After e2e4: the second move of the highest slot that begins with e2e4.
    game_line = "e2e4";
    game_ply = 1;
    std::string want;
    // The loop runs in ascending order, so want ends up as the highest matching slot's second
    // move.
    for (int i = 1; i <= BOOK_SLOTS; ++i) {
        const std::string text = *book[i];
        if (text.compare(0, 4, "e2e4") == 0) want = text.substr(4, 4);
    }
    ASSERT_NE(want, "");
    EXPECT_EQ(probe(), want);

    // No line begins with a2a3; game_ply stays at 1.
    game_line = "a2a3";
    EXPECT_EQ(probe(), "");
}

TEST_F(BookTest, ProbeMatchesOnlyLongerLinesAndOnlyBeforePly16) {
    // Clearing every slot leaves only the four lines set below to match.
    for (int i = 1; i <= BOOK_SLOTS; ++i) book[i]->clear();
    *book[3] = "e2e4c7c5g1f3";
    *book[7] = "e2e4e7e5";
    *book[200] = "e2e4e7e6d2d4";
    *book[250] = "d2d4g8f6";

    // A record equal to a whole line yields nothing, because only strictly longer lines match.
    game_line = "e2e4e7e5";  // the whole of slot 7: nothing follows it
    game_ply = 2;
    EXPECT_EQ(probe(), "");

    game_line = "e2e4";  // slots 3, 7 and 200 match; the highest wins
    game_ply = 1;
    EXPECT_EQ(probe(), "e7e6");

    game_line = "e2e4e7e6";
    game_ply = 2;
    EXPECT_EQ(probe(), "d2d4");

    // The record is compared, not the ply count; but from ply 16 on the book
    // is never consulted.
    *book[250] = std::string(book_lines[1]);
    // Sixty characters are 15 moves, and the 16th move of that line is e8g8.
    game_line = std::string(book_lines[1]).substr(0, 60);
    game_ply = 15;
    EXPECT_EQ(probe(), "e8g8");
    game_ply = 16;
    EXPECT_EQ(probe(), "");
    // Even an empty record, which every line extends, yields nothing at ply 16.
    game_line = "";
    EXPECT_EQ(probe(), "");
}

TEST_F(BookTest, ShuffleGoesOnFromTheOrderItLeft) {
    // The string pointers are kept to show that shuffling moves texts, not objects.
    std::vector<std::string*> references(BOOK_SLOTS + 1);
    for (int i = 1; i <= BOOK_SLOTS; ++i) references[i] = book[i];

    // The expected orders: 250 swaps of slot i with a random slot j per
    // shuffle, each shuffle starting where the one before stopped.
    seed_random(4711);
    std::vector<std::string> order(BOOK_SLOTS + 1);
    for (int i = 1; i <= BOOK_SLOTS; ++i) order[i] = book_lines[i];
    std::vector<std::vector<std::string>> expected;
    for (int game = 0; game < 2; ++game) {
        // random_below(BOOK_SLOTS) + 1 gives 1..250, so a slot may be swapped with itself.
        for (int i = 1; i <= BOOK_SLOTS; ++i) std::swap(order[i], order[random_below(BOOK_SLOTS) + 1]);
        expected.push_back(order);
    }

    // Reseeding with the same value makes start_new_game draw the same numbers as the expected
    // orders did.
    seed_random(4711);
    start_new_game();
    const std::vector<std::string> first = slot_texts();
    EXPECT_EQ(first, expected[0]);
    // The second shuffle starts from the first shuffled order and continues with later random
    // numbers.
    start_new_game();
    EXPECT_EQ(slot_texts(), expected[1]);
    EXPECT_NE(slot_texts(), first);

    // Only the texts move; every line keeps its number of slots.
    std::multiset<std::string> all(expected[1].begin() + 1, expected[1].end());
    // The multiset ignores order but keeps duplicates, so each repeated line keeps its slot count.
    EXPECT_EQ(all, std::multiset<std::string>(book_lines + 1, book_lines + BOOK_SLOTS + 1));
    for (int i = 1; i <= BOOK_SLOTS; ++i) EXPECT_EQ(book[i], references[i]);
}

}  // namespace
