// The entry points for other readers: the unsearched candidate lists and the read
// after one move; and seeded random positions read for every string with every
// setting, which must leave the board and the pool as they were.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tac_fixture.h"
#include "engine/engine.h"

namespace {

namespace ab = ascii_board;
namespace tf = tac_fixture;

std::vector<int> values(cell_list head)
{
    std::vector<int> out;
    for (uint16_t c = head; c != EOL; c = list_next[c])
        out.push_back(list_value[c]);
    return out;
}

class ListTest : public ::testing::Test {
protected:
    void SetUp() override { play_level = 5; }

    // The list of s made by make, checked to leave everything as it was and freed.
    template <typename F>
    static std::vector<int> list_of(uint16_t s, F make)
    {
        board_hash = {0, 0};
        ab::snapshot before;
        cell_list list = make(s);
        std::vector<int> out = values(list);
        list_free(list);
        EXPECT_EQ(ab::snapshot().diff(before), "");
        return out;
    }
};

TEST_F(ListTest, DefenceListOfAStringInAtariKeepsThePushOrder)
{
    // Black's stone is in atari at 'e'; the white cutting stone is in atari at 'a'.
    const char* diagram = R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . O . . . . .
        . . O x e . . . .
        . . X O X . . . .
        . . . a . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)";
    ASSERT_EQ(ab::setup(R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . O . . . . .
        . . O X . . . . .
        . . X O X . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)"),
              0);
    uint16_t s = point_string[ab::marked(diagram, 'x')];
    EXPECT_EQ(list_of(s, tac_defence_list), (std::vector<int>{ab::marked(diagram, 'a'), ab::marked(diagram, 'e')}));
    // The attacker's list: the capture on the last liberty.
    EXPECT_EQ(list_of(s, tac_attack_list), std::vector<int>{ab::marked(diagram, 'e')});
}

TEST_F(ListTest, AttackListsBestFirst)
{
    const char* diagram = R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . X X . . . .
        . . X o b . . . .
        . . X c a . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)";
    ASSERT_EQ(ab::setup(R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . X X . . . .
        . . X O . . . . .
        . . X . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)"),
              0);
    uint16_t s = point_string[ab::marked(diagram, 'o')];
    // The hane point first, then the two liberties in list order.
    EXPECT_EQ(list_of(s, tac_attack_list),
              (std::vector<int>{ab::marked(diagram, 'a'), ab::marked(diagram, 'c'), ab::marked(diagram, 'b')}));
    std::vector<int> defence = list_of(s, tac_defence_list);
    EXPECT_LE(defence.size(), 5u);
    EXPECT_FALSE(defence.empty());
}

TEST_F(ListTest, ListsAfterPruningAreShort)
{
    ASSERT_EQ(ab::setup(R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . O . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)"),
              0);
    // Breadth 2 at depth 1: at most four moves and a pass.
    uint16_t s = point_string[40];
    for (auto make : {tac_attack_list, tac_defence_list}) {
        std::vector<int> list = list_of(s, make);
        EXPECT_LE(list.size(), 5u);
        EXPECT_FALSE(list.empty());
    }
    // Against a lone stone Black tries its liberties.
    for (int p : list_of(s, tac_attack_list))
        EXPECT_TRUE(list_contains_sorted(static_cast<uint16_t>(p), string_libs[s]));
}

TEST_F(ListTest, ReadAfterMove)
{
    const char* diagram = R"(
        . . . . . . . . .
        . . . X . . . . .
        . . X o a . . . .
        . . . X . . . . .
        . . . . . . . . .
        . . . . . . X . .
        . . . . . X s X .
        . . . . . . X . .
        . . . . . . . . .)";
    ASSERT_EQ(ab::setup(R"(
        . . . . . . . . .
        . . . X . . . . .
        . . X O . . . . .
        . . . X . . . . .
        . . . . . . . . .
        . . . . . . X . .
        . . . . . X . X .
        . . . . . . X . .
        . . . . . . . . .)"),
              0);
    int o = ab::marked(diagram, 'o');
    int a = ab::marked(diagram, 'a');
    int s = ab::marked(diagram, 's');
    auto checked = [](int p, int color, int target, int side) {
        board_hash = {0, 0};
        ab::snapshot before;
        int r = read_after_move(p, color, target, side, BLACK, 20, 100, 3, NOSTRING);
        EXPECT_EQ(ab::snapshot().diff(before), "");
        return r;
    };
    // Black's capture: 1 without reading.
    tac_nodes = 55;
    EXPECT_EQ(checked(a, BLACK, o, WHITE), 1);
    EXPECT_EQ(tac_nodes, 55);
    // White's extension: read with Black to move; it escapes towards the open side.
    EXPECT_EQ(checked(a, WHITE, o, BLACK), TAC_ESCAPES);
    // A pass leaves the stone in atari with Black to move.
    EXPECT_EQ(checked(PASS, WHITE, o, BLACK), TAC_CAPTURED);
    // A suicide, and moves on a stone or off the board, are refused.
    EXPECT_EQ(checked(s, WHITE, o, BLACK), 0);
    EXPECT_EQ(checked(o, BLACK, o, WHITE), 0);
    EXPECT_EQ(checked(num_points, BLACK, o, WHITE), 0);
    EXPECT_EQ(checked(-1, BLACK, o, WHITE), 0);
}

// Plays `moves` random reading-path moves from a new game of the given size.
void random_position(unsigned seed, int size, int moves)
{
    std::mt19937 rng(seed);
    new_game(size, 325, 1, 1000);
    int color = BLACK;
    for (int i = 0; i < moves; i++) {
        int p = static_cast<int>(rng() % num_points);
        if (point_string[p] != NOSTRING || p == ko_point)
            continue;
        if (ab::play(p, color) == 1)
            color = 1 - color;
        else
            ab::undo();
    }
}

// Cells in use once the undo lists above the stack, which the next move with their
// number would give back, are given back now.
int settled_cells()
{
    for (int m = move_count; m < MAX_MOVES; m++) {
        list_free(move_captured[m]);
        list_free(move_merged[m]);
    }
    return list_cells_in_use();
}

// Every string with both colours first, every ko owner, liberty limits 2 to 4 and
// breadths 1 to 3, then the lists and a read after a move at each liberty; cheap
// checks after each call, the board check after each string, the whole snapshot at
// the end.
void read_everything()
{
    play_level = 5;
    board_hash = {0, 0};
    ab::snapshot before;
    int cells = settled_cells();
    auto changed = [&]() -> std::string {
        if (settled_cells() != cells)
            return "cells in use";
        if (move_count != before.move_count || string_count != before.string_count || ko_point != before.ko_point)
            return "move count, string count or ko point";
        return "";
    };
    for (uint16_t s : tf::live_strings()) {
        SCOPED_TRACE(s);
        for (int side = BLACK; side <= WHITE; side++)
            for (int ko = 0; ko <= TAC_KO_NOBODY; ko++)
                for (int liblimit = 2; liblimit <= 4; liblimit++)
                    for (int breadth = 1; breadth <= 3; breadth++) {
                        int16_t out = -7;
                        int r = tac_read(s, 20, 100, liblimit, breadth, side, NOSTRING, out, ko);
                        ASSERT_TRUE(r == TAC_CAPTURED || r == TAC_ESCAPES);
                        ASSERT_TRUE(out == NOSQUARE || out == PASS || (out >= 0 && out < num_points));
                        ASSERT_EQ(changed(), "");
                    }
        for (int defence = 0; defence < 2; defence++) {
            cell_list list = defence ? tac_defence_list(s) : tac_attack_list(s);
            ASSERT_LE(list_length(list), 5);
            list_free(list);
            ASSERT_EQ(changed(), "");
        }
        // The moves change the liberty list, so it is copied first.
        int target = move_point[string_first_stone[s]];
        std::vector<int> libs = values(string_libs[s]);
        for (int p : libs)
            for (int color = BLACK; color <= WHITE; color++) {
                read_after_move(p, color, target, 1 - color, color, 20, 60, 3, NOSTRING);
                ASSERT_EQ(changed(), "");
            }
        ASSERT_EQ(board_check(), BOARD_CHECK_OK);
    }
    board_hash = {0, 0};
    EXPECT_EQ(ab::snapshot().diff(before), "");
}

TEST(RandomPositions, NineByNine)
{
    for (unsigned seed : {11u, 12u, 13u, 14u}) {
        SCOPED_TRACE(seed);
        random_position(seed, 9, 30 + 10 * static_cast<int>(seed % 4));
        read_everything();
    }
}

TEST(RandomPositions, NineteenByNineteen)
{
    for (unsigned seed : {21u, 22u}) {
        SCOPED_TRACE(seed);
        random_position(seed, 19, 150);
        read_everything();
    }
}

} // namespace
