// Running room: the categories of liberties on real positions, the run lists and the
// running value they give, the influence decisions with the army's own radiation cut
// in double, the touch test at the edge, and the running threshold of a game that
// was never assessed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/run_lists.h"
#include "board/game_path.h"
#include "board/levels.h"
#include "support/ascii_board.h"

namespace {

namespace ab = ascii_board;

int army_at(int p)
{
    return string_army[point_string[p]];
}

int at(int x, int y)
{
    return y * board_size + x;
}

// A 19x19 board with the given black stones and nothing else.
std::string board19(std::vector<std::pair<int, int>> stones)
{
    std::vector<std::string> rows(19, std::string(19, '.'));
    for (auto [x, y] : stones)
        rows[y][x] = 'X';
    std::string d;
    for (const std::string& r : rows)
        d += r + "\n";
    return d;
}

// The army's run lists rebuilt from empty, as the army pass builds them.
void rebuild_runs(int a)
{
    for (cell_list& l : army_run_lists[a])
        list_free(l);
    army_run_value[a] = 0;
    army_build_run_lists(a);
}

class RunningRoomTest : public ::testing::Test {
protected:
    // The tests write the scoring weights; the level tables come back afterwards.
    void TearDown() override { set_level(play_level); }
};

// A lone stone in the open: every liberty opens on empty space without influence
// (category 1, weight 8); the lists share no point, and each later liberty brings
// fewer new empty neighbours: 8 + 8*2/3 + 8*2/3 + 8*1/3 = 20.
TEST_F(RunningRoomTest, LoneStoneInTheOpen)
{
    ASSERT_EQ(ab::setup_game(board19({{9, 9}})), 0);
    run_eval_passes(2);
    int a = army_at(at(9, 9));
    rebuild_runs(a);
    EXPECT_EQ(ab::list_values(army_run_lists[a][1]),
              (std::vector<uint16_t>{uint16_t(at(9, 8)), uint16_t(at(8, 9)), uint16_t(at(10, 9)), uint16_t(at(9, 10))}));
    for (int c = 0; c < ARMY_RUN_LISTS; c++)
        if (c != 1) {
            EXPECT_EQ(army_run_lists[a][c], EOL) << "list " << c;
        }
    EXPECT_EQ(army_run_value[a], 20);
}

// The four-at-a-time test of the run lists sees a point in any one of the fourteen,
// the last two (past the three whole words) among them, and none once they are freed.
TEST_F(RunningRoomTest, AnyRunListIsSeen)
{
    ASSERT_EQ(ab::setup_game(board19({{9, 9}})), 0);
    run_eval_passes(2);
    int a = army_at(at(9, 9));
    rebuild_runs(a);
    EXPECT_TRUE(army_has_run_lists(a));
    for (cell_list& l : army_run_lists[a])
        list_free(l);
    EXPECT_FALSE(army_has_run_lists(a));
    for (int c = 0; c < ARMY_RUN_LISTS; c++) {
        SCOPED_TRACE(c);
        list_insert_sorted(static_cast<uint16_t>(at(9, 8)), army_run_lists[a][c]);
        EXPECT_TRUE(army_has_run_lists(a));
        EXPECT_FALSE(army_has_run_lists(a + 1));
        list_free(army_run_lists[a][c]);
        EXPECT_FALSE(army_has_run_lists(a));
    }
}

// A pair: the two liberties above it and the two below are neighbours within list 1
// and count the shared weight 4; the two at the ends count 8*2/3 each: 4*4 + 5 + 5.
TEST_F(RunningRoomTest, PairSharesItsNeighbouringLiberties)
{
    ASSERT_EQ(ab::setup_game(board19({{9, 9}, {10, 9}})), 0);
    run_eval_passes(2);
    int a = army_at(at(9, 9));
    rebuild_runs(a);
    EXPECT_EQ(ab::list_values(army_run_lists[a][1]).size(), 6u);
    EXPECT_EQ(army_run_value[a], 26);
}

// Liberties that give no room at all.
TEST_F(RunningRoomTest, NoRoom)
{
    const char* diagram = R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . O . . . . .
        . . . a . . . . .
        . . . X . . . . .
        . . . . . . . . .
        . O c . . . . . .
        . X b X . . . . .
    )";
    ASSERT_EQ(ab::setup_game(diagram), 0);
    run_eval_passes(2);
    // A contested straight passage between the stones.
    EXPECT_EQ(lib_room_value(army_at(at(3, 5)), ab::marked(diagram, 'a')), -1);
    // A first-line liberty, and a second-line liberty with two empty neighbours.
    EXPECT_EQ(lib_room_value(army_at(at(1, 8)), ab::marked(diagram, 'b')), -1);
    EXPECT_EQ(point_edge[ab::marked(diagram, 'c')], 2);
    EXPECT_EQ(lib_room_value(army_at(at(1, 8)), ab::marked(diagram, 'c')), -1);
}

// The decisions of run_category_by_influence on hand-set influence, from the lone stone
// at (9, 9) through l = (10, 9), n = (11, 9), b = (12, 9), on the fifth line and beyond
// (no runner). The own radiation is r2 = 50 at distance 2, nothing at 3; l is enclosed
// (shape class 3), so 50 * 1.66 is taken off own(n), cut to 82 in double.
TEST_F(RunningRoomTest, InfluenceDecisions)
{
    EXPECT_EQ(run_own_scaled(50, 1.66), 82);
    EXPECT_EQ(run_own_scaled(50, 1.75), 87);
    EXPECT_EQ(run_own_scaled(7, 0.25), 1);
    EXPECT_EQ(run_own_scaled(7, 0.5), 3);

    ASSERT_EQ(ab::setup_game(board19({{9, 9}})), 0);
    int a = army_at(at(9, 9));
    int cls = aliveness_class(string_aliveness[point_string[at(9, 9)]]);
    int l = at(10, 9), n = at(11, 9), b = at(12, 9);
    struct row {
        const char* name;
        int own_n, enemy_n, own_b, enemy_b, enemy_bb, expected;
    };
    const row rows[] = {
        {"own2 of 26 is not below enemy 26: own at least as strong", 108, 26, 100, 0, 0, 2},
        {"own2 of 25 is below enemy 26", 107, 26, 100, 0, 0, 3},
        {"quiet, own room at both points", 82 + 30, 0, 30, 0, 0, 0},
        {"quiet, no own room", 82, 0, 0, 0, 0, 1},
        {"strong enemy beyond, no own influence there", 0, 0, 5, 250, 0, 13},
        {"strong enemy beyond, weaker at n", 0, 100, 300, 200, 0, 13},
        {"weaker at both, quieter further on", 82, 150, 0, 150, 0, 5},
        {"weaker at both, as strong further on", 82, 150, 0, 150, 150, 6},
    };
    for (const row& r : rows) {
        scoring_influence.fill(0);
        scoring_weights[1][cls] = 50;
        scoring_weights[2][cls] = 0;
        point_shape[l] = 3;
        scoring_influence[2 * n + BLACK] = static_cast<int16_t>(r.own_n);
        scoring_influence[2 * n + WHITE] = static_cast<int16_t>(r.enemy_n);
        scoring_influence[2 * b + BLACK] = static_cast<int16_t>(r.own_b);
        scoring_influence[2 * b + WHITE] = static_cast<int16_t>(r.enemy_b);
        scoring_influence[2 * at(13, 9) + WHITE] = static_cast<int16_t>(r.enemy_bb);
        EXPECT_EQ(run_category_by_influence(a, l, n, BLACK), r.expected) << r.name;
    }
}

// The touch test looks at most three points past n, and stops at the first line:
// with bb on the edge the next point lies off the board (in row order it would be the
// last point of the row above, a liberty of the far stone here).
TEST_F(RunningRoomTest, SpaceTouchesArmyStopsAtTheEdge)
{
    const char* diagram = R"(
        . . . . . . . . .
        . . . . X . . . .
        . . . . . . . . .
        . . . . . . . X .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
    )";
    ASSERT_EQ(ab::setup_game(diagram), 0);
    int far = army_at(at(7, 3));
    int top = army_at(at(4, 1));
    struct row {
        const char* name;
        int army, l, n, b, expected;
    };
    const row rows[] = {
        {"leftwards to the edge", far, at(3, 4), at(2, 4), at(1, 4), 0},
        {"upwards, a liberty three points past n", top, at(4, 6), at(4, 5), at(4, 4), 1},
        {"upwards, a liberty next to bb", top, at(4, 5), at(4, 4), at(4, 3), 1},
        {"a stone next to b", top, at(4, 4), at(4, 3), at(4, 2), 1},
        {"rightwards to the edge", far, at(5, 6), at(6, 6), at(7, 6), 0},
        {"downwards to the edge", top, at(4, 5), at(4, 6), at(4, 7), 0},
    };
    for (const row& r : rows)
        EXPECT_EQ(run_space_touches_army(r.army, BLACK, r.l, r.n, r.b), r.expected) << r.name;
}

// Before any assessment the threshold is the no-handicap row, and a new game or an
// evaluation alone leaves it there. Checked in a fresh run of the test program, since
// other tests of this process assess positions.
// Exits with 0 when the threshold starts at the no-handicap row and keeps it through a
// new game and an evaluation.
[[noreturn]] void check_threshold_of_fresh_run()
{
    const std::array<int32_t, 2> start = run_threshold;
    const std::array<int32_t, 2> row0 = {run_threshold_black[0], run_threshold_white[0]};
    if (ab::setup_game(board19({{9, 9}})) != 0)
        std::exit(2);
    evaluate_position(BLACK, 0, 0);
    std::exit(start == row0 && run_threshold == row0 ? 0 : 1);
}

TEST_F(RunningRoomTest, RunThresholdWithoutAssessment)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(check_threshold_of_fresh_run(), ::testing::ExitedWithCode(0), "");
}

} // namespace
