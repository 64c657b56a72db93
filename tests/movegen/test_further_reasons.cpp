// Dead-group and boundary reasons on small evaluated diagrams whose strings are given
// their classes by hand: the liberties of a captured string beside a dead own one, the
// eye-spoiling points of an army living on little, the save reasons of a dead own army
// with an eye by winning_state, the edge of a weakly enclosed area, and the open middle
// points rated from influence set by hand. Every generator leaves the board,
// move_count, the ko point and the list pool as it found them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/patterns.h"
#include "board/board.h"
#include "board/levels.h"
#include "movegen/joseki.h"
#include "movegen/movegen.h"
#include "movegen/reasons.h"
#include "support/ascii_board.h"

#include "generator_fixture.h"

namespace {

namespace ab = ascii_board;
using namespace generator_fixture;

constexpr int EYE_FLAG = 0x4000;
constexpr int EYE_FLAG2 = 0x8000;

class FurtherTest : public generator_fixture::generator_test {
};

// Black to move. White's E5 is captured among Black's D5, E6 and F5 and keeps E4.
// White's lone H9 lives on little: its liberty J9 has one empty neighbour, J8, and G9
// two, F9 (three empty neighbours) and G8 (four).
constexpr const char* DEAD = R"(
    . . . . . . . O .
    . . . . . . . . .
    . . . . . . . . .
    . . . . X . . . .
    . . . X O X . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .)";

TEST_F(FurtherTest, DeadGroups)
{
    struct row {
        const char* name;
        int d5_class;
        int h9_class;
        std::vector<int> vital; // H9's vital-point entries, flags included
        std::vector<std::string> expected;
    };
    const int h8 = 1 * 9 + 7;
    const int j9 = 8;
    const int off_board = 100;
    const row rows[] = {
        {"captured beside alive strings", 5, 5, {}, {}},
        {"captured beside a dead string", 20, 5, {}, {"134@E4=0"}},
        {"an army living on little", 5, 2, {EYE_FLAG2 | h8, EYE_FLAG | off_board}, {"132@G8=0", "132@H8=0", "132@J8=0"}},
        {"its vital liberty is not widened", 5, 3, {EYE_FLAG | j9}, {"132@G8=0", "132@J9=0"}},
        {"an alive army", 5, 4, {EYE_FLAG | h8}, {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        position(DEAD, 5);
        set_class("E5", CAPTURED);
        set_class("D5", r.d5_class);
        set_class("H9", r.h9_class);
        cell_list& vital = army_vital_points[string_army[string_on("H9")]];
        list_free(vital);
        for (int v : r.vital)
            list_push_front(static_cast<uint16_t>(v), vital);
        winning_state = 1;
        start();
        dead_group_reasons(0, BLACK);
        EXPECT_EQ(reasons(), r.expected);
        expect_as_found();
    }
}

// Black's dead D5 with an eye gets the weak-army reasons only while Black is far behind.
TEST_F(FurtherTest, DeadOwnArmyByWinningState)
{
    for (int ws : {0, 1, 2}) {
        SCOPED_TRACE(ws);
        position(DEAD, 5);
        set_class("E5", CAPTURED);
        set_class("D5", 20);
        army_eye_total[string_army[string_on("D5")]] = 8;
        winning_state = ws;
        start();
        dead_group_reasons(0, BLACK);
        std::vector<std::string> own = reasons();
        own.erase(std::remove(own.begin(), own.end(), "134@E4=0"), own.end());
        EXPECT_EQ(own.empty(), ws != 0);
        expect_as_found();
        // Without an eye the army is left alone.
        position(DEAD, 5);
        set_class("E5", CAPTURED);
        set_class("D5", 20);
        army_eye_total[string_army[string_on("D5")]] = 7;
        winning_state = ws;
        start();
        dead_group_reasons(0, BLACK);
        EXPECT_EQ(reasons(), std::vector<std::string>{"134@E4=0"});
    }
}

// A lone black L7 on the right with White's wall across the top: the shape-2 point L8
// next to it has more than 33 of White's influence, and beyond its open neighbours L9
// and K8 White's influence grows.
constexpr const char* AREA = R"(
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . O . O . O . . . . .
    . . . . . . . . . . . . .
    . . . O . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . X . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . X . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .)";

TEST_F(FurtherTest, EdgeOfAWeaklyEnclosedArea)
{
    struct row {
        const char* name;
        int color;
        int l7_class;
        std::vector<std::string> expected;
    };
    const row rows[] = {
        {"own area", BLACK, 5, {"156@K8=150", "156@L9=150"}},
        {"the opponent's area", WHITE, 5, {"157@K8=150", "157@L9=150"}},
        {"an area of a weak string", BLACK, 8, {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        position(AREA, 5);
        set_class("L7", r.l7_class);
        start();
        boundary_reasons(r.color);
        EXPECT_EQ(reasons({156, 157}), r.expected);
        expect_as_found();
    }
    // A point already given reason 168 gets no 156; 181 zeroes a 157.
    position(AREA, 5);
    start();
    add_move_reason(static_cast<int16_t>(ab::vertex_point("K8")), 168, 0, NOSQUARE, 0);
    add_move_reason(static_cast<int16_t>(ab::vertex_point("L9")), 181, 0, NOSQUARE, 0);
    boundary_reasons(BLACK);
    EXPECT_EQ(reasons({156, 157}), std::vector<std::string>{"156@L9=150"});
    boundary_reasons(WHITE);
    EXPECT_EQ(reasons({157}), (std::vector<std::string>{"157@K8=150", "157@L9=0"}));
}

// An empty 13x13 board whose middle points (fifth line and above) get 20 of each
// colour's influence, but F8 (10 Black, 0 White), G7 (5, 0) and D9 (1, 3); H8 has 30 of
// each, with Black leading on H9 and White on H7.
TEST_F(FurtherTest, OpenMiddlePoints)
{
    struct row {
        const char* name;
        int color;
        int state;
        std::vector<std::string> expected;
    };
    const row rows[] = {
        {"clearly ahead", BLACK, 3, {"106@H8=30", "28@G7=0"}},
        {"even", BLACK, 2, {"106@H8=30"}},
        {"White has no point without Black's influence", WHITE, 4, {"106@H8=30"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        position(R"(
            . . . . . . . . . . . . .
            . . . . . . . . . . . . .
            . . . . . . . . . . . . .
            . . . . . . . . . . . . .
            . . . . . . . . . . . . .
            . . . . . . . . . . . . .
            . . . . . . . . . . . . .
            . . . . . . . . . . . . .
            . . . . . . . . . . . . .
            . . . . . . . . . . . . .
            . . . . . . . . . . . . .
            . . . . . . . . . . . . .
            . . . . . . . . . . . . .)",
                 5);
        influence.fill(0);
        auto set = [](const char* v, int black, int white) {
            int p = ab::vertex_point(v);
            influence[2 * p + BLACK] = static_cast<int16_t>(black);
            influence[2 * p + WHITE] = static_cast<int16_t>(white);
        };
        for (int p = 0; p < num_points; p++)
            if (point_edge[p] > 4)
                set(ab::vertex(p).c_str(), 20, 20);
        set("F8", 10, 0);
        set("G7", 5, 0);
        set("D9", 1, 3);
        set("H8", 30, 30);
        set("H9", 60, 10);
        set("H7", 10, 60);
        winning_state = r.state;
        start();
        boundary_reasons(r.color);
        EXPECT_EQ(reasons(), r.expected);
        expect_as_found();
        // Reason 177 at H8 keeps 106 off it.
        start();
        add_move_reason(static_cast<int16_t>(ab::vertex_point("H8")), 177, 0, NOSQUARE, 0);
        boundary_reasons(r.color);
        EXPECT_EQ(reasons({106}), std::vector<std::string>{});
    }
}

} // namespace
