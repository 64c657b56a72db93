// The candidate generators on fixed strings: which points they list, with which
// values, in which order.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tac_fixture.h"

namespace {

namespace ab = ascii_board;

using candidates = std::vector<std::pair<int, int>>; // (point, value) in list order

candidates listed(int n)
{
    candidates out;
    for (int i = 0; i < n; i++)
        out.emplace_back(tmv_pt[i], tmv_val[i]);
    return out;
}

class GeneratorTest : public ::testing::Test {
protected:
    void SetUp() override { play_level = 5; }

    // Sets the frame up for a node at depth 1 of the current position.
    static void root_frame()
    {
        td_first[0] = move_count - 1;
        td_last[0] = move_count;
        td_first[1] = move_count;
        td_budget[1] = 100;
        td_budget[2] = 100;
        tac_nodes = 0;
        tmv_count = 0;
    }

    static int pt(int x, int y) { return y * board_size + x; }
};

TEST_F(GeneratorTest, TwoLibertiesClosedPairTakesTheFirstLiberty)
{
    ASSERT_EQ(ab::setup(R"(
        . O X . . . . . .
        . O X . . . . . .
        X X . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)"),
              0);
    root_frame();
    uint16_t sg = point_string[pt(1, 0)];
    EXPECT_EQ(tac_gen_attack_two(1, pt(1, 0), sg, BLACK, sg, NOSTRING, BLACK), 1);
    EXPECT_EQ(listed(tmv_count), (candidates{{pt(0, 0), 128}}));
}

TEST_F(GeneratorTest, TwoLibertiesDeclinedNextToAnAttackerInAtari)
{
    ASSERT_EQ(ab::setup(R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . O . . . . .
        . . O X O X . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)"),
              0);
    // The black stone left of the target is in atari at the point below it.
    root_frame();
    uint16_t sg = point_string[pt(4, 4)];
    ASSERT_EQ(string_libcount[sg], 2);
    EXPECT_EQ(tac_gen_attack_two(1, pt(4, 4), sg, BLACK, sg, NOSTRING, BLACK), 0);
    EXPECT_EQ(tmv_count, 0);
}

TEST_F(GeneratorTest, TwoDiagonalLibertiesInTheOpen)
{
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
    root_frame();
    uint16_t sg = point_string[pt(3, 3)];
    EXPECT_EQ(tac_gen_attack_two(1, pt(3, 3), sg, BLACK, sg, NOSTRING, BLACK), 1);
    // The net point first, then both liberties weighted alike, then the hane point.
    EXPECT_EQ(listed(tmv_count), (candidates{{pt(4, 4), 20}, {pt(3, 4), 72}, {pt(4, 3), 72}, {pt(4, 4), 90}}));
}

TEST_F(GeneratorTest, AtariEscapesInPushOrder)
{
    // Black's stone in atari at 'e'; the white stone at 'c' is in atari at 'a'.
    const char* diagram = R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . O . . . . .
        . . O X e . . . .
        . . X c X . . . .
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
    root_frame();
    int gpt = pt(3, 3);
    tac_gen_defence(1, gpt, point_string[gpt], BLACK, NOSTRING, 3, WHITE, 2, 1, 1);
    std::vector<int> pushed(move_point.begin() + td_first[1], move_point.begin() + td_last[1]);
    EXPECT_EQ(pushed, (std::vector<int>{ab::marked(diagram, 'a'), ab::marked(diagram, 'e')}));
    for (int m = td_first[1]; m < td_last[1]; m++)
        EXPECT_EQ(move_color[m], BLACK);

    // Taking the cutting stone: its liberty alone, at its full value.
    uint16_t c = point_string[ab::marked(diagram, 'c')];
    int x = 0;
    EXPECT_EQ(tac_enemy_capturable(point_string[gpt], c, 1, x, NOSTRING), 1);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(listed(tac_add_capture_moves(point_string[gpt], NOSTRING, c, 0, 1, 1, 1, BLACK, NOSTRING, WHITE)),
              (candidates{{ab::marked(diagram, 'a'), 204}}));
}

TEST_F(GeneratorTest, SnapbackStoneOffersNoCapture)
{
    ASSERT_EQ(ab::setup(R"(
        X O . X O . . . .
        X X X X O . . . .
        O O O O O . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)"),
              0);
    uint16_t black = point_string[0];
    uint16_t stone = point_string[1];
    EXPECT_EQ(tac_add_capture_moves(black, NOSTRING, stone, 3, 1, 1, 1, BLACK, NOSTRING, WHITE), 3);
    // The attacker's general generator skips the snapback capture too.
    root_frame();
    tac_gen_attack_general(1, 1, stone, BLACK, stone, NOSTRING, 3, WHITE);
    for (int i = 0; i < tmv_count; i++)
        EXPECT_NE(tmv_pt[i], 2);
}

// The target's liberty p has one exit m: taking p leaves White in atari at d, so p
// counts six defender liberties less one (160), and m, worth 64 for a target of three
// liberties, is raised by half of that to 144.
TEST_F(GeneratorTest, OneExitPointRaisesItsExitByHalfThePointsValue)
{
    const char* diagram = R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . X O . . . .
        . . X d p O O . .
        . . . X m . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)";
    ASSERT_EQ(ab::setup(R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . X O . . . .
        . . X O . O O . .
        . . . X . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)"),
              0);
    root_frame();
    uint16_t sg = point_string[pt(4, 3)];
    tac_gen_attack_general(1, pt(4, 3), sg, BLACK, sg, NOSTRING, 3, WHITE);
    candidates at_m;
    for (auto [point, value] : listed(tmv_count))
        if (point == ab::marked(diagram, 'm'))
            at_m.emplace_back(point, value);
    EXPECT_EQ(at_m, (candidates{{ab::marked(diagram, 'm'), 144}}));
}

// A black string of three liberties next to a target of four is weak too: its
// extension at e, which gains two liberties, is offered at 48 + 2 x 8.
TEST_F(GeneratorTest, WeakAttackerOfThreeLibertiesExtends)
{
    const char* diagram = R"(
        . X O . . . . . .
        . X O O . . . . .
        . e . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)";
    ASSERT_EQ(ab::setup(diagram), 0);
    root_frame();
    uint16_t sg = point_string[pt(2, 0)];
    uint16_t e = point_string[pt(1, 0)];
    ASSERT_EQ(string_libcount[sg], 4);
    ASSERT_EQ(string_libcount[e], 3);
    int second = 0;
    ASSERT_LE(eff_liberties(e, 3, NOSTRING, second), 3);
    // A liberty limit no candidate reaches: nothing lets the target escape.
    tac_gen_attack_general(1, pt(2, 0), sg, BLACK, sg, NOSTRING, 10, WHITE);
    candidates at_e;
    for (auto [point, value] : listed(tmv_count))
        if (point == ab::marked(diagram, 'e'))
            at_e.emplace_back(point, value);
    EXPECT_EQ(at_e, (candidates{{ab::marked(diagram, 'e'), 64}}));
}

TEST_F(GeneratorTest, DoubleAtariReplySavesTheOlderString)
{
    const char* diagram = R"(
        . . . . . . . . .
        . . . . . . . . .
        . . X X . X . . .
        . X O O a t X . .
        . . X b . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)";
    ASSERT_EQ(ab::setup(R"(
        . . . . . . . . .
        . . . . . . . . .
        . . X X . X . . .
        . X O O . O X . .
        . . X . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)"),
              0);
    root_frame();
    int t = ab::marked(diagram, 't');
    uint16_t sg = point_string[t];
    // Black's move at 'a' is depth 1's move; White answers at depth 2.
    move_point[td_first[1]] = static_cast<int16_t>(ab::marked(diagram, 'a'));
    move_color[td_first[1]] = BLACK;
    ASSERT_EQ(make_move_update(td_first[1]), 1);
    td_last[1] = td_first[1] + 1;
    tac_gen_defence(2, t, sg, WHITE, NOSTRING, 3, BLACK, 2, 1, 1);
    std::vector<int> pushed(move_point.begin() + td_first[2], move_point.begin() + td_last[2]);
    EXPECT_EQ(pushed, std::vector<int>{ab::marked(diagram, 'b')});
    // Owning kos, White is not held to the reply: it saves the target.
    tac_gen_defence(2, t, sg, WHITE, NOSTRING, 3, WHITE, 2, 1, 1);
    EXPECT_EQ(move_point[td_first[2]], t + board_size);
    undo_move_update(td_first[1]);
}

} // namespace
