// Tactical reads on a table of positions: the answer and the deciding move with
// either colour first, each read leaving the board and the pool as they were.
#include <gtest/gtest.h>

#include <string>

#include "tac_fixture.h"

namespace {

namespace ab = ascii_board;
namespace tf = tac_fixture;

// In a diagram 'x' and 'o' are stones of the target string (Black, White), 'a' marks
// the expected deciding move.
struct position_case {
    const char* name;
    const char* diagram;
    int side;
    int ko_owner;
    int liblimit;
    int maxdepth;
    int expected;
    bool check_move; // whether 'a' must be the deciding move
    int breadth = 2;
};

std::string stones_of(const char* diagram)
{
    std::string out(diagram);
    for (char& ch : out)
        if (ch == 'x')
            ch = 'X';
        else if (ch == 'o')
            ch = 'O';
    return out;
}

int target_point(const char* diagram)
{
    int p = ab::marked(diagram, 'x');
    return p != NOSQUARE ? p : ab::marked(diagram, 'o');
}

const char* const ladder_in_atari = R"(
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . X . . . . . . .
    . . . . X o a . . . . . .
    . . . . . X X . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .)";

const char* const ladder_two_liberties = R"(
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . X . . . . . . .
    . . . . X o . . . . . . .
    . . . . . a X . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .)";

// The white stone at the top right stands on the ladder's path.
const char* const ladder_breaker = R"(
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . O . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . X . . . . . . .
    . . . . X o a . . . . . .
    . . . . . X X . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .)";

const char* const edge_ladder = R"(
    . . . . . . . . .
    . . . X o a . . .
    . . . . X . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .)";

// Black's stone in atari takes the white cutting stone, itself in atari, at 'a'.
const char* const counter_capture = R"(
    . . . . . . . . .
    . . . . . . . . .
    . . . O . . . . .
    . . O x b . . . .
    . . X O X . . . .
    . . . a . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .)";

const char* const snapback_stone = R"(
    X o a X O . . . .
    X X X X O . . . .
    O O O O O . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .)";

const char* const snapback_string = R"(
    X O a X O . . . .
    x X X X O . . . .
    O O O O O . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .)";

// Black at 'a' ataris the target and the two white stones; White saves the older
// string and the target falls.
const char* const double_atari = R"(
    . . . . . . . . .
    . . . . . . . . .
    . . X X . X . . .
    . X O O a o X . .
    . . X . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .)";

const char* const two_stones_in_atari = R"(
    . . . . . . . . .
    . . . . . . . . .
    . . X X . . . . .
    . X o o X . . . .
    . . X a . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .)";

// Black's net at 'a' holds the white stone in: it cannot break through the stones
// around it.
const char* const net = R"(
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . X . . . .
    . . . X o b X . .
    . . . . . a . . .
    . . . . X . . . .
    . . . . . . . . .
    . . . . . . . . .)";

const char* const net_played = R"(
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . X . . . .
    . . . X o . X . .
    . . . . . X . . .
    . . . . X . . . .
    . . . . . . . . .
    . . . . . . . . .)";

// White's two stones in atari-to-be escape by joining the stones beyond their shared
// liberty at 'a'.
const char* const shared_liberty = R"(
    . . . . . . . . .
    . . . . . . . . .
    . X X X X . . . .
    X . o o a O O . .
    . X X X X X . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .)";

// A lone stone on the first line: Black's cap at 'a' kills it, a read that counts
// three liberties as an escape does not see it.
const char* const first_line = R"(
    . . X . . o . . .
    . . . . . a . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .)";

// Two black stones in the corner: with one move per depth White's read misses
// Black's escape at 'a'.
const char* const corner_two = R"(
    x X . . . . . . .
    a . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .)";

const position_case position_cases[] = {
    {"ladder in atari, attacker first", ladder_in_atari, BLACK, BLACK, 3, 40, TAC_CAPTURED, true},
    {"ladder in atari, defender first", ladder_in_atari, WHITE, BLACK, 3, 40, TAC_CAPTURED, false},
    {"ladder from two liberties", ladder_two_liberties, BLACK, BLACK, 3, 40, TAC_CAPTURED, true},
    {"ladder from two liberties, defender first", ladder_two_liberties, WHITE, BLACK, 2, 40, TAC_ESCAPES, false},
    {"ladder broken by a breaker", ladder_breaker, WHITE, BLACK, 2, 40, TAC_ESCAPES, true},
    {"ladder breaker, attacker first", ladder_breaker, BLACK, BLACK, 2, 40, TAC_CAPTURED, true},
    {"ladder along the edge", edge_ladder, BLACK, BLACK, 3, 40, TAC_CAPTURED, true},
    {"ladder along the edge, defender first", edge_ladder, WHITE, BLACK, 3, 40, TAC_ESCAPES, true},
    {"counter-capture of a cutting stone", counter_capture, BLACK, WHITE, 3, 40, TAC_ESCAPES, true},
    {"counter-capture, attacker first", counter_capture, WHITE, WHITE, 3, 40, TAC_CAPTURED, false},
    {"snapback stone, attacker first", snapback_stone, BLACK, WHITE, 3, 40, TAC_ESCAPES, true},
    {"snapback stone, defender first", snapback_stone, WHITE, BLACK, 3, 40, TAC_ESCAPES, true},
    {"string caught in a snapback, defender first", snapback_string, BLACK, BLACK, 3, 40, TAC_CAPTURED, false},
    {"string caught in a snapback, attacker first", snapback_string, WHITE, BLACK, 3, 40, TAC_CAPTURED, true},
    {"double atari", double_atari, BLACK, BLACK, 3, 40, TAC_CAPTURED, true},
    {"double atari, defender first", double_atari, WHITE, BLACK, 3, 40, TAC_ESCAPES, false},
    {"two stones in atari", two_stones_in_atari, BLACK, BLACK, 3, 40, TAC_CAPTURED, true},
    {"two stones in atari, defender first", two_stones_in_atari, WHITE, BLACK, 3, 40, TAC_CAPTURED, false},
    {"ladder breaker, counting three liberties", ladder_breaker, WHITE, BLACK, 3, 40, TAC_ESCAPES, true},
    {"ladder from two liberties, extension", ladder_two_liberties, WHITE, BLACK, 3, 40, TAC_ESCAPES, false},
    {"net", net, BLACK, BLACK, 3, 40, TAC_CAPTURED, true},
    {"net, defender first", net, WHITE, BLACK, 3, 40, TAC_ESCAPES, false},
    {"net played", net_played, WHITE, BLACK, 3, 40, TAC_CAPTURED, false},
    {"net played, attacker first", net_played, BLACK, BLACK, 3, 40, TAC_CAPTURED, false},
    {"escape through a shared liberty", shared_liberty, WHITE, BLACK, 3, 40, TAC_ESCAPES, true},
    {"shared liberty, attacker first", shared_liberty, BLACK, BLACK, 3, 40, TAC_CAPTURED, true},
    {"first-line stone read against 2 liberties", first_line, BLACK, BLACK, 2, 40, TAC_ESCAPES, false},
    {"first-line stone read against 3 liberties", first_line, BLACK, BLACK, 3, 40, TAC_CAPTURED, true},
    {"corner stones read one move deep", corner_two, WHITE, BLACK, 3, 40, TAC_CAPTURED, false, 1},
    {"corner stones read two moves deep", corner_two, WHITE, BLACK, 3, 40, TAC_ESCAPES, true, 3},
};

TEST(Positions, AnswersAndDecidingMoves)
{
    for (const position_case& c : position_cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ab::setup(stones_of(c.diagram)), 0);
        play_level = 5;
        uint16_t s = point_string[target_point(c.diagram)];
        tf::read_result r = tf::checked_read(s, c.side, c.ko_owner, c.maxdepth, 200, c.liblimit, c.breadth, s);
        EXPECT_EQ(r.answer, c.expected);
        if (c.check_move) {
            EXPECT_EQ(r.out, ab::marked(c.diagram, 'a'));
        }
    }
}

TEST(Positions, KoOwnerDecidesTheRetake)
{
    // White has just taken the black stone at 'k' with the stone at 'c'.
    const char* diagram = R"(
        . . O . . . . . .
        . O k O . . . . .
        . X c X . . . . .
        . . X . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)";
    ASSERT_EQ(ab::setup(R"(
        . . O . . . . . .
        . O X O . . . . .
        . X . X . . . . .
        . . X . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)"),
              0);
    play_level = 5;
    int k = ab::marked(diagram, 'k');
    ASSERT_EQ(ab::play(ab::marked(diagram, 'c'), WHITE), 1);
    uint16_t w = point_string[ab::marked(diagram, 'c')];
    for (int ko : {BLACK, TAC_KO_NOBODY}) {
        tf::read_result r = tf::checked_read(w, BLACK, ko);
        EXPECT_EQ(r.answer, TAC_CAPTURED);
        EXPECT_EQ(r.out, k);
    }
    // With White owning kos Black may not retake, and whatever Black plays first White
    // connects.
    for (int depth : {1, 40}) {
        tf::read_result r = tf::checked_read(w, BLACK, WHITE, depth);
        EXPECT_EQ(r.answer, TAC_ESCAPES);
        for (int m = td_last[0]; m < td_last[1]; m++)
            EXPECT_NE(move_point[m], k);
    }
}

TEST(Positions, TranspositionFindsTheStoredValue)
{
    // In the double atari Black's move at 'a' forces White's save at 'b'; the node
    // after them is stored under the hash of both moves, whatever their order.
    const char* diagram = R"(
        . . . . . . . . .
        . . . . . . . . .
        . . X X . X . . .
        . X O O a o X . .
        . . X b . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)";
    ASSERT_EQ(ab::setup(stones_of(diagram)), 0);
    play_level = 5;
    int a = ab::marked(diagram, 'a');
    int b = ab::marked(diagram, 'b');
    uint16_t s = point_string[target_point(diagram)];
    EXPECT_EQ(tf::checked_read(s, BLACK, BLACK).answer, TAC_CAPTURED);

    std::array<uint32_t, 2> key{};
    for (int order = 0; order < 2; order++) {
        board_hash = {0, 0};
        ASSERT_EQ(ab::play(order == 0 ? a : b, order == 0 ? BLACK : WHITE), 1);
        ASSERT_EQ(ab::play(order == 0 ? b : a, order == 0 ? WHITE : BLACK), 1);
        if (order == 0)
            key = board_hash;
        else
            EXPECT_EQ(board_hash, key);
        ab::undo();
        ab::undo();
    }
    int slot = tac_cache_slot(key[0], key[1]);
    EXPECT_EQ(tc_hash[slot], key);
    EXPECT_EQ(tc_side[slot], BLACK);
    EXPECT_EQ(tc_ko[slot], NOSQUARE);
    // Black to move there captures: a win for Black.
    EXPECT_EQ(tc_result[slot], TAC_WIN);
}

} // namespace
