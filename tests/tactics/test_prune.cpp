// Candidate pruning: cleaning, the order and number of the pushed moves, and the next
// depth's budget.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tac_fixture.h"

namespace {

namespace ab = ascii_board;

using candidates = std::vector<std::pair<int, int>>; // (point, value)

class PruneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(ab::setup(position), 0);
        play_level = 2;
    }
    // The pruning reads only play_level; the level tables of the evaluation stay out.
    void TearDown() override { play_level = 2; }

    // Runs the pruning of list at depth d, side Black, and returns the pushed points.
    static std::vector<int> prune(const candidates& list, int d, int breadth, int ko_owner = BLACK,
                                  int budget = 100, int liblimit = 3)
    {
        for (int i = 0; i <= d; i++)
            td_last[i] = td_first[i] = move_count + 10 * i;
        td_first[d] = td_last[d - 1];
        td_budget[d] = budget;
        td_budget[d + 1] = budget;
        tac_nodes = 0;
        int n = 0;
        for (auto [p, v] : list)
            tac_cand_add(n, p, v);
        tac_prune_push(n, ko_owner, d, breadth, BLACK, target(), liblimit);
        std::vector<int> pushed;
        for (int m = td_first[d]; m < td_last[d]; m++) {
            EXPECT_EQ(move_color[m], BLACK);
            pushed.push_back(move_point[m]);
        }
        return pushed;
    }

    // The white string the candidates attack (three liberties).
    static uint16_t target() { return point_string[pt(4, 4)]; }
    static int pt(int x, int y) { return y * board_size + x; }

    // 'k' is a ko capture for Black: one white stone in atari at a point walled by white.
    static constexpr const char* position = R"(
        . . . . . . . . .
        . O . . . . . . .
        O k O . . . . . .
        X O X . . . . . .
        . X . . O . . . .
        . . . . X . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)";
};

TEST_F(PruneTest, PicksBestFirstWithinTheDepthsShare)
{
    candidates list = {{pt(6, 6), 80}, {pt(7, 7), 120}, {pt(6, 7), 100}, {pt(7, 6), 120}, {pt(8, 8), 110}};
    // Depth 1 takes breadth + 2, depths 2 and 3 breadth + 1, deeper ones breadth.
    EXPECT_EQ(prune(list, 1, 2), (std::vector<int>{pt(7, 7), pt(7, 6), pt(8, 8), pt(6, 7)}));
    EXPECT_EQ(prune(list, 2, 2), (std::vector<int>{pt(7, 7), pt(7, 6), pt(8, 8)}));
    EXPECT_EQ(prune(list, 3, 1), (std::vector<int>{pt(7, 7), pt(7, 6)}));
    EXPECT_EQ(prune(list, 5, 1), (std::vector<int>{pt(7, 7)}));
    EXPECT_EQ(prune({}, 1, 2), std::vector<int>{});
}

TEST_F(PruneTest, CleaningMergesDuplicatesAndDropsOccupiedPoints)
{
    candidates list = {{pt(6, 6), 30}, {pt(4, 4), 200}, {pt(7, 7), 40}, {pt(6, 6), 50}, {-3, 90}, {PASS + 1, 90}};
    EXPECT_EQ(prune(list, 1, 3), (std::vector<int>{pt(6, 6), pt(7, 7)}));
    // An occupied point stays out whatever value a duplicate of it carries.
    EXPECT_EQ(prune({{pt(4, 4), 10}, {pt(4, 4), 90}, {pt(8, 8), 20}}, 1, 3), std::vector<int>{pt(8, 8)});
    // Repeats give the best of their values to the first entry, which keeps its place
    // among equal values.
    EXPECT_EQ(prune({{pt(6, 6), 30}, {pt(7, 7), 50}, {pt(6, 6), 50}, {pt(6, 6), 45}, {pt(8, 8), 40}}, 1, 3),
              (std::vector<int>{pt(6, 6), pt(7, 7), pt(8, 8)}));
}

// The first pick of a side that does not own kos comes from the cleaning walk itself:
// merges that raise an earlier entry, ties, and lists with nothing valid.
TEST_F(PruneTest, FirstPickWithoutKoCheckFollowsMergesAndTies)
{
    struct first_case {
        const char* what;
        candidates list;
        std::vector<int> pushed;
    };
    const first_case cases[] = {
        {"a merge lifts an earlier entry over a later best",
         {{pt(6, 6), 30}, {pt(7, 7), 60}, {pt(6, 6), 90}}, {pt(6, 6), pt(7, 7)}},
        {"a merge lifts an earlier entry to a tie: the earlier goes first",
         {{pt(7, 7), 20}, {pt(8, 8), 60}, {pt(6, 6), 40}, {pt(7, 7), 60}}, {pt(7, 7), pt(8, 8), pt(6, 6)}},
        {"a merge lifts the second over the best",
         {{pt(6, 6), 50}, {pt(7, 7), 60}, {pt(6, 6), 70}, {pt(8, 8), 55}}, {pt(6, 6), pt(7, 7), pt(8, 8)}},
        {"a merge lifts a third entry to second",
         {{pt(6, 6), 10}, {pt(7, 7), 60}, {pt(8, 8), 40}, {pt(6, 6), 50}}, {pt(7, 7), pt(6, 6), pt(8, 8)}},
        {"a lower repeat leaves the best where it was",
         {{pt(6, 6), 70}, {pt(7, 7), 80}, {pt(6, 6), 10}}, {pt(7, 7), pt(6, 6)}},
        {"a repeat of a later entry does not move an earlier tie",
         {{pt(6, 6), 50}, {pt(7, 7), 40}, {pt(7, 7), 50}}, {pt(6, 6), pt(7, 7)}},
        {"an occupied best is passed over", {{pt(4, 4), 200}, {pt(8, 8), 30}}, {pt(8, 8)}},
        {"nothing valid: nothing is pushed", {{pt(4, 4), 200}, {-5, 100}}, {}},
    };
    for (const first_case& c : cases) {
        SCOPED_TRACE(c.what);
        play_level = 5;
        EXPECT_EQ(prune(c.list, 1, 2, WHITE), c.pushed);
    }
}

TEST_F(PruneTest, PassIsPushedLastWhenNotPicked)
{
    EXPECT_EQ(prune({{pt(7, 7), 90}, {PASS, 10}, {pt(6, 6), 85}}, 5, 1),
              (std::vector<int>{pt(7, 7), PASS}));
    EXPECT_EQ(prune({{PASS, 95}, {pt(6, 6), 90}}, 5, 1), std::vector<int>{PASS});
}

TEST_F(PruneTest, KoCapturesAndTheKoPoint)
{
    int k = pt(1, 2);
    // Black owns kos: the ko capture is a candidate, but the first pick passes over it
    // when it is valued above 16 and others are listed.
    EXPECT_EQ(prune({{k, 90}, {pt(7, 7), 40}}, 1, 2), (std::vector<int>{pt(7, 7), k}));
    EXPECT_EQ(prune({{k, 16}, {pt(7, 7), 10}}, 1, 2), (std::vector<int>{k, pt(7, 7)}));
    // Alone, or with nothing else valid, it is still taken: the first pick falls back
    // to the first entry.
    EXPECT_EQ(prune({{k, 90}}, 1, 2), std::vector<int>{k});
    EXPECT_EQ(prune({{k, 90}, {pt(4, 4), 50}}, 1, 2), std::vector<int>{k});
    EXPECT_EQ(prune({{pt(4, 4), 50}, {pt(4, 4), 40}, {k, 90}}, 1, 2), std::vector<int>{});
    // A colour that does not own kos may not take one, with White or nobody owning.
    for (int owner : {WHITE, TAC_KO_NOBODY})
        EXPECT_EQ(prune({{k, 90}, {pt(7, 7), 40}, {k, 95}}, 1, 2, owner), std::vector<int>{pt(7, 7)});
    // The ko point itself is forbidden to a colour that does not own kos.
    ko_point = static_cast<int16_t>(pt(7, 7));
    EXPECT_EQ(prune({{pt(7, 7), 90}, {pt(6, 6), 85}}, 1, 2, WHITE), std::vector<int>{pt(6, 6)});
    EXPECT_EQ(prune({{pt(7, 7), 90}, {pt(6, 6), 85}}, 1, 2, BLACK), (std::vector<int>{pt(7, 7), pt(6, 6)}));
    ko_point = NOSQUARE;
}

TEST_F(PruneTest, LevelTablesStopWeakPicks)
{
    struct level_case {
        int level;
        int d;
        candidates list;
        size_t pushed;
    };
    const level_case cases[] = {
        // Level 0: a second pick below 10 stops; at level 4 one above -10 goes on.
        {0, 1, {{pt(6, 6), 15}, {pt(7, 7), 9}}, 1},
        {4, 1, {{pt(6, 6), 20}, {pt(7, 7), -9}}, 2},
        // A pick below 80 must be within the level's margin of the first.
        {2, 1, {{pt(6, 6), 100}, {pt(7, 7), 85}, {pt(8, 8), 70}}, 2},
        {2, 1, {{pt(6, 6), 100}, {pt(7, 7), 83}, {pt(8, 8), 83}}, 3},
        {3, 1, {{pt(6, 6), 100}, {pt(7, 7), 40}}, 2},
        // Beyond the cut depth, picks more than 40 below the first go when under 64
        // (the target has three liberties).
        {5, 3, {{pt(6, 6), 100}, {pt(7, 7), 50}}, 2},
        {5, 4, {{pt(6, 6), 100}, {pt(7, 7), 50}}, 1},
        {4, 3, {{pt(6, 6), 100}, {pt(7, 7), 50}}, 1},
    };
    for (const level_case& c : cases) {
        SCOPED_TRACE(c.level);
        play_level = c.level;
        EXPECT_EQ(prune(c.list, c.d, 3).size(), c.pushed);
    }
}

TEST_F(PruneTest, FourthPickOfAStrongFirstAgainstAnOpenString)
{
    candidates list = {{pt(6, 6), 200}, {pt(7, 7), 190}, {pt(8, 8), 180}, {pt(6, 7), 170}};
    // (liblimit + 2) x 32 = 160 < 200: the fourth pick goes.
    EXPECT_EQ(prune(list, 1, 2, BLACK, 100, 3).size(), 3u);
    EXPECT_EQ(prune(list, 1, 2, BLACK, 100, 5).size(), 4u);
}

TEST_F(PruneTest, NextDepthsBudgetFollowsTheGapToTheSecondPick)
{
    play_level = 5;
    struct budget_case {
        int d;
        int budget;
        int first;
        int second;
        int expected;
    };
    const budget_case cases[] = {
        {1, 100, 100, 80, 60},  // a near tie: (d + 2) / (d + 4) of what is left
        {1, 100, 100, 70, 80},  // a gap up to 32: (d + 3) / (d + 4)
        {2, 100, 128, 88, 95},  // a gap above 32 and up to 48: all but 5
        {2, 100, 128, 70, 97},  // a larger gap: all but 3
        {1, 25, 100, 80, 20},   // fewer than 30 left: no near-tie share
        {1, 19, 100, 80, 19},   // fewer than 20 left: unchanged
        {1, 30, 200, 100, 30},  // a gap of 64 or more with 30 or less: unchanged
        {1, 31, 200, 100, 28},
    };
    for (const budget_case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(prune({{pt(6, 6), c.first}, {pt(7, 7), c.second}}, c.d, 2, BLACK, c.budget).size(), 2u);
        EXPECT_EQ(td_budget[c.d + 1], c.expected);
    }
    // A second pick above the first (the ko capture the first pick passed over) is
    // clipped to it: a tie.
    EXPECT_EQ(prune({{pt(1, 2), 150}, {pt(6, 6), 100}}, 1, 2, BLACK, 100), (std::vector<int>{pt(6, 6), pt(1, 2)}));
    EXPECT_EQ(td_budget[2], 60);
    // With one move pushed the caller's budget stays.
    prune({{pt(6, 6), 100}}, 1, 2, BLACK, 100);
    EXPECT_EQ(td_budget[2], 100);
}

TEST_F(PruneTest, FullCandidateListDropsTheLowest)
{
    int n = 0;
    for (int i = 0; i < TAC_CANDIDATES; i++)
        tac_cand_add(n, pt(8, 8), 50 + i);
    EXPECT_EQ(n, TAC_CANDIDATES);
    tac_cand_add(n, pt(7, 7), 10);
    tac_cand_add(n, pt(6, 6), 300);
    EXPECT_EQ(n, TAC_CANDIDATES);
    EXPECT_EQ(tmv_pt[0], pt(6, 6));
    EXPECT_EQ(tmv_val[0], 300);
    for (int i = 1; i < TAC_CANDIDATES; i++)
        EXPECT_EQ(tmv_pt[i], pt(8, 8));
}

} // namespace
