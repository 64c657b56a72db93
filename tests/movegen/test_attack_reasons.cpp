// Reasons for attacking the opponent's armies on small evaluated 9x9 diagrams whose
// classes and values are set by hand: the two-liberty strings' liberties (61 then 51
// in string-id order, class 4, the exemptions), class 1 without threat 2, reason 75
// only with a ko, kill moves of value 0, a cached kill reading, and the dead army's
// gate. After every generator the board, move_count, ko point, board_hash and list pool
// are as found.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "board/board.h"
#include "board/levels.h"
#include "lifedeath/lifedeath.h"
#include "movegen/movegen.h"
#include "movegen/reasons.h"
#include "support/ascii_board.h"

#include "generator_fixture.h"

namespace {

namespace ab = ascii_board;
using namespace generator_fixture;

// White D7 (string 1) and F7-F6 (string 2) have two liberties each and share E7, which
// touches black D6-E6, itself of two liberties (E5, E7). White C6 has two liberties,
// D5 three.
constexpr const char* SHARED = R"(
    . . . . . . . . .
    . . . . . . . . .
    . . X O . O X . .
    . . O X X O X . .
    . . . O . X . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .)";

// A white stone E5 inside black's stones, in atari at E4; played last or not.
constexpr const char* INSIDE = R"(
    . . . . . . . . .
    . . . . . . . . .
    . . . X X X . . .
    . . X . X . X . .
    . . X X . X X . .
    . . X . . . X . .
    . . . X X X . . .
    . . . . . . . . .
    . . . . . . . . .)";

class AttackTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        ko_point = NOSQUARE;
        winning_state = 2;
        life_cache_reset();
    }
    static void evaluate()
    {
        play_level = 5;
        build_level_tables();
        run_eval_passes(DIRTY_FULL);
        init_move_reasons(0, 0);
    }
    static void position(const char* diagram)
    {
        ASSERT_EQ(ab::setup_game(diagram), 0);
        evaluate();
    }
    static int army_on(const char* v)
    {
        return string_army[point_string[ab::vertex_point(v)]];
    }
    // Every string of colour given class cls, no threat, and kill value kill.
    static void set_color(int color, int cls, int kill)
    {
        for (int s = 0; s < string_count; s++)
            if (string_active[s] && string_color[s] == color) {
                string_aliveness[s] = static_cast<uint8_t>(cls);
                string_threat[s] = 0;
                string_kill_value[s] = kill;
            }
    }
    // The codes of the records aimed at target.
    static std::set<int> codes_at(int target)
    {
        std::set<int> out;
        for (int i = 0; i < reason_count; i++)
            if (reason_records[i].target == target)
                out.insert(reason_records[i].code);
        return out;
    }
};

// Phase 1 by White's class: the first string rates E7 with 61, the second with 51
// (25 x the least stones + liberties, D7's 3); class 4 gives -60 and leaves out E7,
// contested and next to black's two-liberty string; dead strings are not rated.
TEST_F(AttackTest, TwoLibertyStrings)
{
    struct row {
        int cls;
        std::vector<std::string> expected;
    };
    const row rows[] = {
        {10, {"51@E7=75", "61@B6=-10", "61@C5=-10", "61@D8=-10", "61@E7=-10", "61@F8=-10"}},
        {3, {"51@E7=75", "61@B6=-60", "61@C5=-60", "61@D8=-60", "61@E7=-10", "61@F8=-60"}},
        {4, {"61@B6=-60", "61@C5=-60", "61@D8=-60", "61@F8=-60"}},
        {20, {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.cls);
        position(SHARED);
        set_color(BLACK, 3, 0);
        set_color(WHITE, r.cls, 0);
        ASSERT_LT(point_string[ab::vertex_point("D7")], point_string[ab::vertex_point("F7")]);
        found f;
        attack_group_reasons(0, BLACK);
        f.expect_same();
        EXPECT_EQ(reasons({51, 61}), r.expected);
    }
}

// Class 1 armies are no targets unless a string is threatened even when its owner owns
// the kos; kill moves valued 0 give no 38; 75 at the vital points only with a ko point.
TEST_F(AttackTest, TargetsKillMovesAndVitalPoints)
{
    position(SHARED);
    set_color(BLACK, 3, 0);
    set_color(WHITE, 1, 300);
    attack_group_reasons(0, BLACK);
    EXPECT_EQ(reasons({38, 62, 75}), std::vector<std::string>{});

    position(SHARED);
    set_color(BLACK, 3, 0);
    set_color(WHITE, 1, 300);
    const int d7 = point_string[ab::vertex_point("D7")];
    string_threat[d7] = 2;
    attack_group_reasons(0, BLACK);
    EXPECT_FALSE(reasons({62}).empty());

    for (int kill : {0, 300}) {
        SCOPED_TRACE(kill);
        position(SHARED);
        set_color(BLACK, 3, 0);
        set_color(WHITE, 10, kill);
        found f;
        kill_move_reasons(army_on("D7"), 0);
        f.expect_same();
        EXPECT_EQ(reasons({38}).empty(), kill == 0);
    }

    for (bool ko : {false, true}) {
        SCOPED_TRACE(ko);
        position(SHARED);
        set_color(BLACK, 3, 0);
        set_color(WHITE, 5, 300);
        const int a = army_on("D5");
        list_free(army_vital_points[a]);
        list_insert_sorted(static_cast<uint16_t>(ab::vertex_point("D4") | EYE_ATTACK), army_vital_points[a]);
        if (ko)
            ko_point = static_cast<int16_t>(ab::vertex_point("A1"));
        found f;
        attack_group_reasons(0, BLACK);
        f.expect_same();
        EXPECT_EQ(reasons({75}), ko ? std::vector<std::string>{"75@D4=400"} : std::vector<std::string>{});
    }
}

// An army with a good cached kill reading gets the reading's reasons and no other.
TEST_F(AttackTest, CachedKillReading)
{
    position(SHARED);
    set_color(BLACK, 3, 0);
    set_color(WHITE, 10, 300);
    const int k = point_string[ab::vertex_point("D5")];
    uint16_t root = ld_new_root();
    ASSERT_NE(root, NONODE);
    ld_set_result(root, 90, LD_SUCCESS);
    uint16_t child = ld_add_child(root, ab::vertex_point("D4"), 90);
    ASSERT_NE(child, NONODE);
    ld_set_result(child, 90, LD_SUCCESS);
    life_cache_store(ld_key_of(static_cast<uint16_t>(k)), LD_KILL, BLACK, root);
    found f;
    attack_group_reasons(0, BLACK);
    f.expect_same();
    std::set<int> got = codes_at(ab::vertex_point("D5"));
    EXPECT_FALSE(got.empty());
    for (int code : got)
        EXPECT_GE(code, REASON_KILL_UNKNOWN) << code;
}

// A dead white stone beside no weak black army is captured only right after White
// played it and with winning_state at least 2.
TEST_F(AttackTest, DeadArmyGate)
{
    struct row {
        const char* name;
        bool last;
        int winning;
        bool captured;
    };
    const row rows[] = {
        {"played last, even", true, 2, true},
        {"played last, behind", true, 1, false},
        {"not played last", false, 2, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_EQ(ab::setup_game(INSIDE), 0);
        ASSERT_EQ(place_stone(ab::vertex_point("E5"), WHITE, 1), PLACE_LEGAL);
        if (!r.last) {
            ASSERT_EQ(place_stone(ab::vertex_point("A1"), BLACK, 1), PLACE_LEGAL);
        }
        evaluate();
        set_color(BLACK, 1, 0);
        set_color(WHITE, 20, 200);
        const int e5 = point_string[ab::vertex_point("E5")];
        string_threat[e5] = 2;
        winning_state = r.winning;
        const int a = string_army[e5];
        ASSERT_EQ(army_neighbour_value(a), 0);
        found f;
        capture_army_reasons(a, 0);
        f.expect_same();
        EXPECT_EQ(reasons({62}), r.captured ? std::vector<std::string>{"62@E4=300"} : std::vector<std::string>{});
    }
}

} // namespace
