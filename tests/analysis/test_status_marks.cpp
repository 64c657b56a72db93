// String status changes: what mark_string_results queues around a string, the army
// steps of set_string_aliveness, a safe string taking a captured enemy into its army,
// and NOARMY treated as no army.
#include <gtest/gtest.h>

#include "analysis/analysis.h"
#include "board/game_path.h"
#include "support/ascii_board.h"

namespace {

namespace ab = ascii_board;

// Black A1 B1 in the corner: 'e' is a liberty, 'c' an empty point next to one.
const char* const corner_pair = R"(
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . e c . . . . . .
    X X . . . . . . .)";

TEST(StatusMarks, MarkStringResultsQueuesAroundTheString)
{
    ASSERT_EQ(ab::setup_game(corner_pair), 0);
    uint16_t s = point_string[8 * 9];
    int e = ab::marked(corner_pair, 'e');
    int c = ab::marked(corner_pair, 'c');
    // A connection using a point next to a liberty, and an eye record at a liberty.
    list_insert_sorted(17, point_conns_a[c]);
    point_eye[e] = 5;
    list_insert_sorted(static_cast<uint16_t>(e), eye_points[5]);
    conn_dirty_list = EOL;
    eye_dirty_points = EOL;
    dirty_xmin = dirty_ymin = 100;
    dirty_xmax = dirty_ymax = -100;

    mark_string_results(s);
    EXPECT_TRUE(list_contains_sorted(17, conn_dirty_list));
    EXPECT_TRUE(list_contains(static_cast<uint16_t>(e), eye_dirty_points));
    EXPECT_TRUE(list_contains(8 * 9, eye_dirty_points));
    // Stones at columns 0..1 of row 8, widened by 4 and not clamped to the board.
    EXPECT_EQ(dirty_xmin, -4);
    EXPECT_EQ(dirty_xmax, 5);
    EXPECT_EQ(dirty_ymin, 4);
    EXPECT_EQ(dirty_ymax, 12);
}

// Two black strings of one army, and a white stone beside one of them.
const char* const two_strings = R"(
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . X . X . . .
    . . . O . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .)";

TEST(StatusMarks, ArmyStepsOfSetStringAliveness)
{
    ASSERT_EQ(ab::setup_game(two_strings), 0);
    uint16_t left = point_string[4 * 9 + 3];
    uint16_t right = point_string[4 * 9 + 5];
    uint16_t white = point_string[5 * 9 + 3];
    army_merge(string_army[right], string_army[left]);
    int a = string_army[left];
    ASSERT_EQ(string_army[right], a);

    // One string of a two-string army: the army must be rebuilt without it.
    army_change_list = EOL;
    set_string_aliveness(left, CAPTURED, life_base_by_class[CAPTURED]);
    EXPECT_TRUE(list_contains_sorted(left, army_change_list));
    EXPECT_EQ(string_aliveness[left], CAPTURED);
    EXPECT_EQ(string_mean_life[left], -50);

    // The white stone's one-string army holds the captured left string; setting the
    // white string CAPTURED detaches it.
    int w = string_army[white];
    captured_by_army[left] = static_cast<uint16_t>(w);
    list_insert_sorted(left, army_captured_strings[w]);
    army_change_list = EOL;
    set_string_aliveness(white, CAPTURED, life_base_by_class[CAPTURED]);
    EXPECT_EQ(captured_by_army[left], NOARMY);
    EXPECT_EQ(army_captured_strings[w], EOL);
    EXPECT_FALSE(list_contains_sorted(white, army_change_list));
}

TEST(StatusMarks, SafeStringTakesACapturedEnemy)
{
    ASSERT_EQ(ab::setup_game(two_strings), 0);
    uint16_t left = point_string[4 * 9 + 3];
    uint16_t white = point_string[5 * 9 + 3];
    string_aliveness[left] = CAPTURED;
    clear_tactic_status(white);
    EXPECT_EQ(captured_by_army[left], string_army[white]);
    EXPECT_TRUE(list_contains_sorted(left, army_captured_strings[string_army[white]]));
}

TEST(StatusMarks, NoArmyIsNoArmy)
{
    ASSERT_EQ(ab::setup_game(two_strings), 0);
    uint16_t left = point_string[4 * 9 + 3];
    // A list on the sentinel's slot must survive: nothing treats NOARMY as an army.
    list_insert_sorted(7, army_captured_strings[NOARMY]);
    list_insert_sorted(8, army_eyes[NOARMY]);
    army_size[NOARMY] = 100;
    string_army[left] = NOARMY;
    army_change_list = EOL;
    set_string_aliveness(left, CAPTURED, life_base_by_class[CAPTURED]);
    EXPECT_EQ(army_change_list, EOL);
    EXPECT_TRUE(list_contains_sorted(7, army_captured_strings[NOARMY]));
    EXPECT_TRUE(list_contains_sorted(8, army_eyes[NOARMY]));

    // The rebuild pass never splits NOARMY.
    game_call_trace trace;
    eval_trace = &trace;
    list_insert_sorted(left, army_change_list);
    list_insert_sorted(static_cast<uint16_t>(4 * 9 + 3), army_rebuild_points);
    pass_rebuild_armies();
    eval_trace = nullptr;
    EXPECT_EQ(trace.count, 0);
    EXPECT_EQ(army_change_list, EOL);
    EXPECT_EQ(army_rebuild_points, EOL);
}

} // namespace
