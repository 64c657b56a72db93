// The playing level and its tables: weight values that depend on the rounding, the
// reach by level, and set_level's clamping and its no-op on the current level.
#include "board/board.h"
#include "engine/engine.h"

#include <gtest/gtest.h>

namespace {

// Every test begins on a 19 by 19 board at level 2. The weight tables are globals, so a test that
// needs another level sets it itself.
class Levels : public testing::Test {
protected:
    void SetUp() override
    {
        // set_level evaluates the position, so the board needs a game.
        new_game(19, 325, 1, 1000);
        set_level(2);
    }
};

TEST_F(Levels, TellingValuesAtLevel5)
{
    set_level(5);
    ASSERT_EQ(influence_reach_by_level[5], 10);
    struct Row {
        int distance;
        int infl1, infl9, infl18, score1, score3, dead11, dead20;
    };
    // No column can be derived from its neighbour by simple arithmetic. At distance 2 dead20 is
    // 59, not twice dead11 (60), and at distance 7 infl18 is 1 although a tenth of infl1 cut down
    // would be 0. Reordering the arithmetic that builds the tables can therefore break single
    // entries here.
    const Row rows[] = {
        {1, 113, 56, 11, 113, 79, 45, 90},
        {2, 75, 37, 7, 75, 52, 30, 59},
        {3, 50, 25, 5, 50, 35, 20, 40},
        {7, 9, 4, 1, 9, 6, 1, 3},
        {10, 2, 1, 0, 2, 2, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "distance " << r.distance);
        // Distances count from 1 and table rows from 0, so distance 10, the last one within reach
        // at this level, is row 9.
        const int d = r.distance - 1;
        EXPECT_EQ(influence_weights[d][1], r.infl1);
        EXPECT_EQ(influence_weights[d][9], r.infl9);
        EXPECT_EQ(influence_weights[d][18], r.infl18);
        EXPECT_EQ(scoring_weights[d][1], r.score1);
        EXPECT_EQ(scoring_weights[d][3], r.score3);
        EXPECT_EQ(dead_influence_weights[d][11], r.dead11);
        EXPECT_EQ(dead_influence_weights[d][20], r.dead20);
    }
    EXPECT_EQ(influence_threshold, 33);
}

TEST_F(Levels, RowsBeyondTheReachAreEmpty)
{
    for (int level = 0; level <= MAX_LEVEL; level++) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        set_level(level);
        const int reach = influence_reach_by_level[level];
        for (int d = 1; d <= INFLUENCE_DISTANCES; d++)
            for (int c = 0; c < INFLUENCE_CLASSES; c++) {
                if (d > reach) {
                    EXPECT_EQ(influence_weights[d - 1][c], 0);
                    EXPECT_EQ(dead_influence_weights[d - 1][c], 0);
                    EXPECT_EQ(scoring_weights[d - 1][c], 0);
                }
                // Classes that spread nothing, at every distance.
                if (c == 0 || c >= 24) {
                    EXPECT_EQ(scoring_weights[d - 1][c], 0) << "class " << c;
                }
                if (c == 0 || c >= 19) {
                    EXPECT_EQ(influence_weights[d - 1][c], 0) << "class " << c;
                }
                if (c <= 10) {
                    EXPECT_EQ(dead_influence_weights[d - 1][c], 0) << "class " << c;
                }
            }
        // The checks above would also pass with a reach that is too large. A nonzero weight in the
        // last row within reach shows that the reach is exact.
        EXPECT_NE(scoring_weights[reach - 1][1], 0);
    }
}

TEST_F(Levels, LowLevelsKeepTheNearRows)
{
    // The level cuts off far rows but does not rescale near ones: 113, 37 and 7 are the values
    // level 5 has at the same distances.
    set_level(0);
    EXPECT_EQ(influence_weights[0][1], 113);
    EXPECT_EQ(influence_weights[1][1], 0);
    set_level(2);
    EXPECT_EQ(influence_weights[1][18], 7);
    EXPECT_EQ(influence_weights[1][9], 37);
    EXPECT_EQ(influence_weights[2][1], 0);
    EXPECT_EQ(scoring_weights[1][23], 52);
}

TEST_F(Levels, LevelIsClamped)
{
    set_level(9);
    EXPECT_EQ(play_level, 6);
    // The tables must follow the clamped level too. Class 1 still has weight at distance 6 and
    // none at distance 7, so level 6 reaches less far than level 5.
    EXPECT_EQ(influence_weights[5][1], 15);
    EXPECT_EQ(influence_weights[6][1], 0);
    set_level(-1);
    EXPECT_EQ(play_level, 0);
    EXPECT_EQ(influence_weights[1][1], 0);
}

TEST_F(Levels, SameLevelDoesNothing)
{
    set_level(4);
    changed_count = 5;
    // A weight no build produces, so any rebuild would overwrite it and show.
    influence_weights[0][1] = -1;
    set_level(4);
    EXPECT_EQ(changed_count, 5);
    EXPECT_EQ(influence_weights[0][1], -1);

    // Another level rebuilds the tables and leaves the analysis up to date.
    set_level(3);
    EXPECT_EQ(changed_count, 0);
    EXPECT_EQ(influence_weights[0][1], 113);
}

TEST_F(Levels, TurningDirectionsFollowTheBoardSize)
{
    EXPECT_EQ(dir4_offset, (std::array<int32_t, 4>{1, 19, -1, -19}));
    EXPECT_EQ(dir4_diag, (std::array<int32_t, 4>{20, 18, -20, -18}));
    set_board_size(7);
    // Each turn entry is the next entry of dir4_offset, and each diagonal is a step plus its turn:
    // on size 7, 1 + 7 = 8 and 7 - 1 = 6.
    EXPECT_EQ(dir4_turn, (std::array<int32_t, 4>{7, -1, -7, 1}));
    EXPECT_EQ(dir4_diag, (std::array<int32_t, 4>{8, 6, -8, -6}));
}

} // namespace
