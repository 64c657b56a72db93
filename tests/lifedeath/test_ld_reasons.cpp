// Reading and race results as move reasons: hand-built save and kill trees turned into
// reasons pass by pass, read back from the reason records in the order they were added;
// the save reasons of an army found through the cache; and the race reasons of a weak
// army, its capture reasons, its base value and the pairing of race moves with their
// scores.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "board/board.h"
#include "lifedeath/ld_fixture.h"
#include "lifedeath/lifedeath.h"
#include "movegen/joseki.h"
#include "analysis/patterns.h"
#include "movegen/reasons.h"
#include "support/ascii_board.h"
#include "engine/engine.h"

namespace {

using namespace ld_test;
namespace ab = ascii_board;

// One recorded reason, its target left out (checked for every call at once).
struct call {
    int point;
    int code;
    int value;
    int bonus;
    bool operator==(const call&) const = default;
};

std::string text(const std::vector<call>& calls)
{
    std::string out;
    for (const call& c : calls)
        out += std::to_string(c.point) + ":" + std::to_string(c.code) + " " + std::to_string(c.value) + " +" +
               std::to_string(c.bonus) + "\n";
    return out;
}

// Empties the reason records (a layer-0 set-up, which also refreshes the string save and
// kill values: tests set those afterwards).
void start_records()
{
    init_move_reasons(0, 0);
}

// The reasons recorded since start_records, in the order they were added, each with the
// point whose list holds it and its bonus (the total less base, extra and value); every
// one of them must aim at target.
std::vector<call> recorded(int target)
{
    std::vector<int> point_of(reason_count, -1);
    for (int p = 0; p < num_points; p++)
        for (cell_list c = point_reasons[p]; c != EOL; c = list_next[c])
            point_of[list_value[c]] = p;
    std::vector<call> out;
    for (int i = 0; i < reason_count; i++) {
        const move_reason& r = reason_records[i];
        const reason_kind& k = reason_table[r.code];
        EXPECT_EQ(r.target, target) << "reason " << i;
        EXPECT_NE(point_of[i], -1) << "reason " << i << " on no point's list";
        out.push_back({point_of[i], r.code, r.value, r.total - k.base - k.extra - r.value});
    }
    return out;
}

// Black army 0 of two strings: the first string (on 10) gives the anchor point, the
// second (on 40, with more liberties) is the key string. Two white stones (armies 1 and
// 2, alive) touch the first string; while they count, army_neighbour_value of army 0 is
// NBR_VALUE, the cut value of the two (class 7, 3 points of size: 30 x 3, no common
// liberty) spread over them; marked CAPTURED they count for nothing and the value is 0.
constexpr int NBR_VALUE = 90;

class ReasonTest : public LifeDeathTest {
protected:
    int anchor = NOSQUARE;
    uint16_t first = NOSTRING;
    uint16_t key = NOSTRING;
    int level = 0;

    void SetUp() override
    {
        LifeDeathTest::SetUp();
        level = play_level;
        play_level = 4;
        ASSERT_EQ(ab::setup(R"(
            . . O . . . . . .
            O X X . . . . . .
            . X . . . . . . .
            . . . . . . . . .
            . . . . X X X . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .)"),
                  0);
        make_army(0, {10, 40});
        make_army(1, {2});
        make_army(2, {9});
        first = point_string[10];
        key = point_string[40];
        ASSERT_LT(first, key);
        ASSERT_EQ(ld_key_of(first), key);
        anchor = move_point[string_first_stone[first]];
        ASSERT_NE(anchor, move_point[string_first_stone[key]]);
        winning_state = 2;
        neighbours(true);
        ASSERT_EQ(army_neighbour_value(0), NBR_VALUE);
        neighbours(false);
        ASSERT_EQ(army_neighbour_value(0), 0);
        start_records();
    }
    void TearDown() override
    {
        winning_state = 2;
        play_level = level;
    }
    // Whether the two white armies count as army 0's neighbours.
    static void neighbours(bool on)
    {
        for (int p : {2, 9})
            string_aliveness[point_string[p]] = on ? 7 : CAPTURED;
    }
};

// A first move of a hand-built tree.
spec_node read(int move, int kind, int conf)
{
    return {move, kind, conf, true, {}};
}
spec_node unread(int move, int chance)
{
    return {move, LD_UNKNOWN, chance, false, {}};
}

struct tree_row {
    const char* name;
    int own;    // string_save_value of a save tree, string_kill_value of a kill tree
    int other;  // the other of the two
    int nbr;    // army_neighbour_value: NBR_VALUE with the white neighbours, else 0
    int winning;
    std::vector<spec_node> children;
    int result;
    std::vector<call> expected;
};

TEST_F(ReasonTest, SaveTreePassByPass)
{
    const tree_row rows[] = {
        {"a sure save weighs down every later pass and turns failures into warnings",
         600, 400, NBR_VALUE, 2,
         {read(30, LD_SUCCESS, 80), read(31, LD_LIKELY_SUCCESS, 70), unread(32, 30), read(33, LD_KO, 60),
          read(34, LD_UNKNOWN, 50), read(35, LD_LIKELY_FAILURE, 70), read(36, LD_LIKELY_FAILURE, 25),
          read(37, LD_FAILURE, 90), read(PASS, LD_SUCCESS, 100)},
         1,
         {{30, 198, 480, 1000}, {30, 208, 72, 0},
          {31, 198, 420 - 100, 1000 - 300}, {31, 208, 63 * 4 / 5, 0},
          {32, 210, 180 * 2 / 3, 200},
          {33, 199, 240 / 2, 333 + 300}, {33, 209, 30, 0},
          {34, 210, 300 * 2 / 3, 333 + 200},
          {35, 210, 180 * 2 / 3, 0},
          {36, 200, 2 * (-90 * 2 / 3), 0},
          {32, 200, -150, 0}, {37, 200, -600, 0}}},
        {"a likely save alone: no 100 off, no neighbour reason without a neighbour value",
         600, 400, 0, 2,
         {read(30, LD_LIKELY_SUCCESS, 50), unread(31, 60), read(32, LD_FAILURE, 80)},
         1,
         {{30, 198, 300, 700}, {31, 210, 360 * 2 / 3, 200}, {31, 200, -150, 0}, {32, 200, -600, 0}}},
        {"a ko: two thirds of its share, and likely failures become unsure saves",
         600, 400, NBR_VALUE, 0,
         {read(30, LD_KO, 90), read(31, LD_LIKELY_FAILURE, 50), read(32, LD_FAILURE, 80), unread(33, 40)},
         1,
         {{33, 210, 240, 200}, {30, 199, 360, 633}, {30, 209, 30, 0}, {31, 210, 60, 0}, {32, 200, -600, 0}}},
        {"nothing saves and the game is not won: a likely failure is a hopeless reason",
         600, 400, 0, 1,
         {read(30, LD_LIKELY_FAILURE, 70), read(31, LD_FAILURE, 90), unread(32, 40)},
         0,
         {{32, 210, 240, 200}, {30, 132, 600 / 20 * 70 / 10 + 150, 0}}},
        {"the same ahead in the game: the likely failure is an unsure save",
         600, 400, 0, 3,
         {read(30, LD_LIKELY_FAILURE, 70), read(31, LD_FAILURE, 90), unread(32, 40)},
         0,
         {{32, 210, 240, 200}, {30, 210, 180, 0}}},
        {"a likely failure below 40 warns; negative values truncate toward zero",
         610, 0, 0, 2,
         {read(30, LD_LIKELY_FAILURE, 25), read(31, LD_LIKELY_FAILURE, 40), read(32, LD_LIKELY_FAILURE, 10)},
         0,
         {{30, 200, 2 * (-15 * 610 / 100), 0}, {31, 210, 0, 0}, {32, 200, 2 * (-30 * 610 / 100), 0}}},
        {"a small army: the hopeless reason without its 150",
         140, 0, 0, 1,
         {read(30, LD_LIKELY_FAILURE, 60)},
         0,
         {{30, 132, 140 / 20 * 60 / 10, 0}}},
        {"only a pass: nothing", 600, 400, NBR_VALUE, 2, {read(PASS, LD_SUCCESS, 100), unread(PASS, 50)}, 0, {}},
    };
    for (const tree_row& r : rows) {
        SCOPED_TRACE(r.name);
        start_records();
        string_save_value[key] = r.own;
        string_kill_value[key] = r.other;
        neighbours(r.nbr != 0);
        winning_state = r.winning;
        uint16_t root = tree(LD_LIKELY_SUCCESS, 70, r.children);
        EXPECT_EQ(save_result_reasons(key, root), r.result);
        EXPECT_EQ(text(recorded(anchor)), text(r.expected));
        ld_free_nodes(root);
    }
}

TEST_F(ReasonTest, KillTreePassByPass)
{
    const tree_row rows[] = {
        {"a sure kill of 100 gives the full value; failures lose half the best kill",
         500, 300, NBR_VALUE, 2,
         {read(30, LD_SUCCESS, 100), read(31, LD_SUCCESS, 40), read(32, LD_LIKELY_SUCCESS, 90), read(33, LD_KO, 70),
          read(34, LD_UNKNOWN, 60), unread(35, 30), read(36, LD_FAILURE, 80), read(37, LD_LIKELY_FAILURE, 30),
          read(PASS, LD_SUCCESS, 100)},
         1,
         {{30, 201, 500, 800}, {30, 206, NBR_VALUE / 10 * 100 / 10, 0},
          {31, 201, 320, 800}, {31, 206, NBR_VALUE / 10 * 64 / 10, 0},
          {32, 201, 495 * 3 / 4, 800}, {32, 206, NBR_VALUE / 10 * 99 / 10 * 3 / 4, 0},
          {33, 202, 455 / 2, 533}, {33, 207, 2 * NBR_VALUE / 3, 0},
          {34, 193, 300 / 2, 400}, {35, 41, 150 / 2, 400},
          {36, 203, -(371 / 2), 0}, {37, 203, -(371 / 2), 0}}},
        {"a likely kill alone: failures lose a quarter of it",
         500, 300, 0, 2,
         {read(30, LD_LIKELY_SUCCESS, 60), read(31, LD_FAILURE, 50), read(32, LD_UNKNOWN, 40)},
         1,
         {{30, 201, 420, 800}, {32, 193, 200 / 2, 400}, {31, 203, -(420 / 4), 0}}},
        {"a sure kill of 50 or less counts as likely",
         500, 0, 0, 2,
         {read(30, LD_SUCCESS, 50), read(31, LD_FAILURE, 50)},
         1,
         {{30, 201, 50 * 75 / 10, 500}, {31, 203, -(375 / 4), 0}}},
        {"nothing kills, an unknown outcome: failures give nothing",
         600, 0, 0, 2,
         {read(30, LD_UNKNOWN, 40), read(31, LD_FAILURE, 80)},
         0,
         {{30, 193, 40 * 60 / 10 + 150, 300}}},
        {"nothing kills and nothing is unclear: failures keep a small attacking reason",
         600, 200, 0, 2,
         {read(30, LD_FAILURE, 80), read(31, LD_LIKELY_FAILURE, 20), unread(32, 50)},
         0,
         {{32, 41, 50 * 60 / 10, 400}, {30, 41, 80 * 30 / 10 + 50, 0}, {31, 41, 600 / 8 + 50, 0}}},
        {"a ko alone: its whole share, and no neighbour reason without a neighbour value",
         500, 300, 0, 2,
         {read(30, LD_KO, 100), read(31, LD_FAILURE, 90)},
         1,
         {{30, 202, 500, 533}}},
    };
    for (const tree_row& r : rows) {
        SCOPED_TRACE(r.name);
        start_records();
        string_kill_value[key] = r.own;
        string_save_value[key] = r.other;
        neighbours(r.nbr != 0);
        winning_state = r.winning;
        uint16_t root = tree(LD_LIKELY_SUCCESS, 70, r.children);
        EXPECT_EQ(kill_result_reasons(key, root), r.result);
        EXPECT_EQ(text(recorded(anchor)), text(r.expected));
        ld_free_nodes(root);
    }
}

// The save reasons of an army come from its valid save reading in the cache, whichever
// of its strings is asked; a kill reading, a stale reading or none gives nothing.
TEST_F(ReasonTest, SaveReasonsFromTheCache)
{
    string_save_value[key] = 600;
    string_kill_value[key] = 400;
    EXPECT_EQ(save_reasons_for_army(first), 0);
    EXPECT_EQ(save_reasons_for_army(NOSTRING), 0);
    EXPECT_EQ(reason_count, 0);

    life_cache_store(key, LD_KILL, WHITE, tree(LD_SUCCESS, 90, {read(30, LD_SUCCESS, 90)}));
    EXPECT_EQ(save_reasons_for_army(first), 0);
    EXPECT_EQ(reason_count, 0);

    life_cache_store(key, LD_SAVE, BLACK, tree(LD_SUCCESS, 80, {read(30, LD_SUCCESS, 80), read(31, LD_FAILURE, 90)}));
    EXPECT_EQ(save_reasons_for_army(first), 1);
    EXPECT_EQ(text(recorded(anchor)), text({{30, 198, 480, 1000}, {31, 200, -600, 0}}));

    // White on a first move: the reading no longer holds.
    start_records();
    string_save_value[key] = 600;
    string_kill_value[key] = 400;
    ASSERT_EQ(ab::play(31, WHITE), 1);
    EXPECT_EQ(save_reasons_for_army(key), 0);
    EXPECT_EQ(reason_count, 0);
    ab::undo();
    EXPECT_EQ(ld_nodes_unaccounted(), 0);
}

// Points off the board (negative ones too) and the ko point get no reason.
TEST_F(ReasonTest, OnlyBoardPointsOffTheKoGetReasons)
{
    add_move_reason(NOSQUARE, 198, 1, 0, 0);
    add_move_reason(PASS, 198, 1, 0, 0);
    add_move_reason(-1, 198, 1, 0, 0);
    ko_point = 30;
    add_move_reason(30, 198, 1, 0, 0);
    ko_point = NOSQUARE;
    EXPECT_EQ(reason_count, 0);
    add_move_reason(30, 198, 2, 7, 3);
    EXPECT_EQ(text(recorded(7)), text({{30, 198, 2, 3}}));
}

// ---- Race reasons ----------------------------------------------------------------------

constexpr auto& pt = ab::vertex_point;

constexpr uint16_t ARMY_X = 300;
constexpr uint16_t ARMY_O = 301;

// A race of Black's column of stones (army 300, one running point) against White's
// (army 301), the evaluation run up to the eye pass and the two armies set by hand.
class FightTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pattern_init();
        joseki_init();
        new_game(9, 325, 1, 1000);
        set_level(2);
        ASSERT_EQ(ab::setup_game(R"(
            . O . X O X X . .
            . O O X O . X . .
            . O . X O X X . .
            . O O X O . X . .
            . O . X O X X . .
            . O O X O . X . .
            . O O X O X X . .
            . O O X O X X . .
            . O O X O X X . .)"),
                  0);
        pass_dirty(DIRTY_FULL);
        pass_tactics(DIRTY_FULL);
        update_distance_map();
        update_connections(DIRTY_FULL);
        pass_rebuild_armies();
        update_edges();
        update_eyes();
        changed_count = 0;
        army(ARMY_X, "D9");
        army(ARMY_O, "E9");
        list_free(army_nbrs[ARMY_X]);
        list_free(army_nbrs[ARMY_O]);
        list_insert_sorted(ARMY_O, army_nbrs[ARMY_X]);
        list_insert_sorted(ARMY_X, army_nbrs[ARMY_O]);
        list_insert_sorted(static_cast<uint16_t>(pt("H5")), army_run_lists[ARMY_X][4]);
        start_records();
    }
    void TearDown() override
    {
        semeai_emit_count = 0;
        semeai_emit_point.fill(NOSQUARE);
        set_level(2);
    }
    static void army(uint16_t aid, const char* stone)
    {
        make_army(aid, {});
        uint16_t s = point_string[pt(stone)];
        ASSERT_NE(s, NOSTRING);
        string_army[s] = aid;
        list_insert_sorted(s, army_strings[aid]);
        army_size[aid] = string_size[s];
        list_merge(string_libs[s], army_libs[aid]);
        army_libcount[aid] = static_cast<int16_t>(list_length(army_libs[aid]));
    }
    static int anchor(uint16_t aid)
    {
        return move_point[string_first_stone[army_first_string(aid)]];
    }
};

// A threatened target gives its capture point, once per done list, with the size of the
// target's army (not the size stored under the string's own id), and the value capped.
TEST_F(FightTest, CapturePointOfAThreatenedTarget)
{
    uint16_t t = point_string[pt("E9")];
    ASSERT_NE(t, NOSTRING);
    string_threat[t] = 1;
    string_capture_point[t] = static_cast<int16_t>(pt("F8"));
    const int16_t kept = army_size[t];
    army_size[t] = 77; // the army numbered like the string is another army
    ASSERT_NE(army_size[ARMY_O], 77);
    cell_list done = EOL;
    fight_target_reasons(ARMY_X, t, done, 9000);
    fight_target_reasons(ARMY_X, t, done, 100);
    EXPECT_EQ(text(recorded(anchor(ARMY_X))), text({{pt("F8"), 195, FIGHT_VALUE_MAX, 50 * army_size[ARMY_O]}}));
    EXPECT_EQ(list_length(done), 1);

    // No capture point on the board: nothing, and nothing listed.
    start_records();
    for (int c : {int{NOSQUARE}, int{PASS}}) {
        string_capture_point[t] = static_cast<int16_t>(c);
        fight_target_reasons(ARMY_X, t, done, 100);
    }
    EXPECT_EQ(reason_count, 0);
    EXPECT_EQ(list_length(done), 1);
    list_free(done);
    army_size[t] = kept;
}

// Before a's move the race is valued with the target side's first emitted score; when it
// emitted nothing, with none, whatever an earlier call left in the first slot.
TEST_F(FightTest, RaceBaseReadsOnlyWhatWasEmitted)
{
    ASSERT_NE(semeai_value(ARMY_X, ARMY_O, 0, 1), semeai_value(ARMY_X, ARMY_O, 0, 0));
    semeai_emit_score[0] = 1;
    semeai_emit_count = 0;
    EXPECT_EQ(fight_race_base(ARMY_X, ARMY_O), semeai_value(ARMY_X, ARMY_O, 0, 0));
    semeai_emit_count = 1;
    EXPECT_EQ(fight_race_base(ARMY_X, ARMY_O), semeai_value(ARMY_X, ARMY_O, 0, 1));
}

// Each race move is valued by the score emitted for its own point, whatever its place in
// the list; a pass, a point that was not emitted and a point already done get nothing.
TEST_F(FightTest, RaceMovesPairWithTheScoreOfTheirPoint)
{
    const int far = semeai_value(ARMY_X, ARMY_O, 8, 0);
    const int near = semeai_value(ARMY_X, ARMY_O, 0, 0);
    ASSERT_NE(far, near);
    const int base = 20;
    const int value = 800;
    auto worth = [&](int val) { return (val - base) * (value / 16) / 100 * 16; };
    int f8 = pt("F8"), f6 = pt("F6"), h5 = pt("H5"), f4 = pt("F4");
    // Emitted: F6 with 8, F8 with 0, PASS, F4 (already done); the list holds F8 first
    // (lower v) and H5, which was not emitted.
    semeai_emit_count = 4;
    semeai_emit_point[0] = static_cast<int16_t>(f6);
    semeai_emit_score[0] = 8;
    semeai_emit_point[1] = static_cast<int16_t>(f8);
    semeai_emit_score[1] = 0;
    semeai_emit_point[2] = PASS;
    semeai_emit_score[2] = 8;
    cell_list moves = EOL;
    for (pct_move m : {pct_make(f8, 10), pct_make(f6, 12), pct_make(PASS, 14), pct_make(h5, 20), pct_make(f4, 30)})
        list_insert_sorted(m, moves);
    semeai_emit_point[3] = static_cast<int16_t>(f4);
    semeai_emit_score[3] = 8;
    cell_list done = EOL;
    list_insert_sorted(static_cast<uint16_t>(f4), done);
    fight_move_reasons(ARMY_X, ARMY_O, moves, base, done, value, 123, 9);
    EXPECT_EQ(text(recorded(123)), text({{f8, 195, worth(near), 9}, {f6, 195, worth(far), 9}}));
    EXPECT_EQ(list_length(done), 3);

    // Asked again with the same done list: every point has had its reason.
    start_records();
    fight_move_reasons(ARMY_X, ARMY_O, moves, base, done, value, 123, 9);
    EXPECT_EQ(reason_count, 0);
    list_free(moves);
    list_free(done);
}

// Black's race against the safe White column gives reasons 195 at White's liberties,
// aimed at Black's anchor with the size of White's army, each point once and listed as
// done; the race lists go back to the pool (the reasons keep a cell each).
TEST_F(FightTest, RaceMovesAgainstASafeTarget)
{
    uint16_t t = point_string[pt("E9")];
    string_threat[t] = 0;
    int cells = ab::snapshot::cells_in_use();
    cell_list done = EOL;
    fight_target_reasons(ARMY_X, t, done, 800);
    std::vector<call> calls = recorded(anchor(ARMY_X));
    EXPECT_FALSE(calls.empty());
    std::vector<int> points;
    for (const call& c : calls) {
        EXPECT_EQ(c.code, 195);
        EXPECT_EQ(c.bonus, army_size[ARMY_O]);
        EXPECT_TRUE(list_contains_sorted(static_cast<uint16_t>(c.point), army_libs[ARMY_O])) << c.point;
        EXPECT_TRUE(list_contains_sorted(static_cast<uint16_t>(c.point), done)) << c.point;
        points.push_back(c.point);
    }
    std::sort(points.begin(), points.end());
    EXPECT_EQ(std::adjacent_find(points.begin(), points.end()), points.end());
    list_free(done);
    // Each stored reason holds one cell of its point's list.
    EXPECT_EQ(ab::snapshot::cells_in_use(), cells + reason_count);
}

} // namespace
