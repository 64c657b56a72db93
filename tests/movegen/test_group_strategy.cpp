// Group strategy reasons on small evaluated 9x9 diagrams: the reasons against a target
// army by its state (captured, closed in, with eyes in reserve, running, threatened),
// the blocking point of a run, and the link reasons at type-9 connections. Every
// generator leaves the board, move_count, the ko point and the list pool as it found
// them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/patterns.h"
#include "board/board.h"
#include "board/levels.h"
#include "lifedeath/lifedeath.h"
#include "movegen/joseki.h"
#include "movegen/movegen.h"
#include "movegen/reasons.h"
#include "support/ascii_board.h"
#include "tactics/tactics.h"

#include "generator_fixture.h"

namespace {

namespace ab = ascii_board;
using namespace generator_fixture;

class StrategyTest : public generator_fixture::generator_test {
protected:
    // The diagram evaluated at level 5 as the analysis sees it, winning_state 3.
    static void position(const char* diagram)
    {
        evaluated(diagram);
        winning_state = 3;
    }
    static int army_on(const char* v)
    {
        return string_army[string_on(v)];
    }
};

constexpr int SCORE = 1000;

// White's E5 is in atari among Black's E6, D5 and E4 (F5 captures it); White's G2
// stands alone with four liberties, G3, F2, H2 and G1.
constexpr const char* TARGETS = R"(
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . X . . . .
    . . . X O . . . .
    . . . . X . . . .
    . . . . . . . . .
    . . . . . . O . .
    . . . . . . . . .)";

TEST_F(StrategyTest, CapturedArmyCandidatesFall)
{
    position(TARGETS);
    const uint16_t g2 = string_on("G2");
    string_aliveness[g2] = CAPTURED;
    const int u = army_urgency(army_on("G2"), SCORE);
    std::vector<std::string> expected;
    cell_list moves = tac_attack_list(g2);
    const std::vector<uint16_t> order = ab::list_values(moves);
    list_free(moves);
    ASSERT_EQ(order.size(), 4U);
    const int falling[] = {30, 20, 10, 0};
    for (size_t i = 0; i < order.size(); i++)
        expected.push_back(reason(131, order[i], u + falling[i] + 20 * point_empty_nbrs[order[i]]));
    std::sort(expected.begin(), expected.end());
    start();
    target_army_reasons(army_on("G2"), SCORE);
    EXPECT_EQ(reasons(), expected);
    expect_as_found();
}

TEST_F(StrategyTest, TargetArmyByItsState)
{
    // Closed in: no run, no eyes in reserve; every liberty by its empty neighbours.
    {
        SCOPED_TRACE("closed in");
        position(TARGETS);
        const int a = army_on("G2");
        army_run_value[a] = 0;
        army_extra_eyes[a] = 0;
        const int u = army_urgency(a, SCORE);
        start();
        target_army_reasons(a, SCORE);
        std::vector<std::string> expected = {reason(131, "F2", u + 75), reason(131, "G1", u + 50),
                                             reason(131, "G3", u + 75), reason(131, "H2", u + 75)};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(reasons(), expected);
        expect_as_found();
    }
    // Eyes in reserve: the kill moves of at least 10 percent, not at the ko point.
    {
        SCOPED_TRACE("eyes in reserve");
        position(TARGETS);
        const uint16_t e5 = string_on("E5");
        const int a = army_on("E5");
        string_threat[e5] = 0;
        army_run_value[a] = 0;
        army_extra_eyes[a] = 9;
        const int u = army_urgency(a, SCORE);
        cell_list kills = kill_moves_above(e5, 10);
        const std::vector<uint16_t> points = ab::list_values(kills);
        list_free(kills);
        ASSERT_GE(points.size(), 2U);
        ko_point = static_cast<int16_t>(points[1]);
        std::vector<std::string> expected;
        for (uint16_t p : points)
            if (p != points[1] && p != PASS && p != NOSQUARE)
                expected.push_back(reason(131, p, u + 50));
        std::sort(expected.begin(), expected.end());
        start();
        target_army_reasons(a, SCORE);
        EXPECT_EQ(reasons(), expected);
        expect_as_found();
    }
    // Running: the blocking points of the first running category that has points.
    {
        SCOPED_TRACE("running");
        position(TARGETS);
        const int a = army_on("G2");
        ASSERT_NE(army_run_value[a], 0);
        const int u = army_urgency(a, SCORE);
        int cat = 0;
        while (cat < ARMY_RUN_LISTS && army_run_lists[a][cat] == EOL)
            cat++;
        ASSERT_LT(cat, ARMY_RUN_LISTS);
        std::vector<std::string> expected;
        for (uint16_t p : ab::list_values(army_run_lists[a][cat]))
            expected.push_back(reason(131, block_run_point(a, p), u + 50));
        std::sort(expected.begin(), expected.end());
        start();
        target_army_reasons(a, SCORE);
        EXPECT_EQ(reasons(), expected);
        expect_as_found();
    }
    // Threatened: the capture point.
    {
        SCOPED_TRACE("threatened");
        position(TARGETS);
        ASSERT_NE(string_threat[string_on("E5")], 0);
        start();
        target_army_reasons(army_on("E5"), SCORE);
        EXPECT_EQ(reasons(), std::vector<std::string>{"136@F5=0"});
        expect_as_found();
    }
}

TEST_F(StrategyTest, BlockRunPoint)
{
    struct row {
        const char* name;
        const char* diagram;
        const char* expected; // where to block Black D5's run through E5
    };
    const row rows[] = {
        {"contested point", R"(
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . X . O . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .)",
         "E5"},
        {"straight ahead", R"(
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . X . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .)",
         "F5"},
        {"enclosed by the opponent", R"(
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . O . . .
            . . . X . . . . .
            . . . . . O . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .)",
         "E5"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        position(r.diagram);
        EXPECT_EQ(ab::vertex(block_run_point(army_on("D5"), ab::vertex_point("E5"))), r.expected);
    }
}

// Black's single stones D5 and F5 share E5; White's C3 stands apart.
constexpr const char* PAIR = R"(
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . X . X . . .
    . . . . . . . . .
    . . O . . . . . .
    . . . . . . . . .
    . . . . . . . . .)";

TEST_F(StrategyTest, WeakLinks)
{
    struct row {
        const char* name;
        int state;
        int color;
        int type;
        std::vector<std::string> expected;
    };
    const row rows[] = {
        {"type 9", 2, BLACK, 9, {"211@E5=20"}},
        {"another type", 2, BLACK, 1, {}},
        {"the opponent's link", 2, WHITE, 9, {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        position(PAIR);
        winning_state = r.state;
        const int c = conn_find(string_on("D5"), string_on("F5"));
        ASSERT_NE(c, NOCONN);
        conn_type[c] = static_cast<uint8_t>(r.type);
        start();
        weak_army_strategy(r.color, 0, SCORE);
        EXPECT_EQ(reasons(), r.expected);
        expect_as_found();
        start();
        weak_link_reasons(r.color);
        EXPECT_EQ(reasons(), r.expected);
    }
}

// Below winning_state 3 no army is a target: only the link reasons remain.
TEST_F(StrategyTest, OnlyLinksUnlessClearlyAhead)
{
    for (int state : {2, 3}) {
        SCOPED_TRACE(state);
        position(TARGETS);
        winning_state = state;
        for (int r = 0; r < MAX_CONNS; r++)
            if (conn_in_use(r) && conn_points_e[r] != EOL && string_color[conn_string1[r]] == BLACK)
                conn_type[r] = 9;
        start();
        weak_army_strategy(BLACK, 0, SCORE);
        std::vector<std::string> got = reasons();
        const bool attacks = std::any_of(got.begin(), got.end(), [](const std::string& s) { return s.rfind("211@", 0) != 0; });
        EXPECT_EQ(attacks, state == 3);
        EXPECT_TRUE(std::any_of(got.begin(), got.end(), [](const std::string& s) { return s.rfind("211@", 0) == 0; }));
        expect_as_found();
    }
}

} // namespace
