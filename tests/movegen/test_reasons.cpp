// Move reasons and the reason table: table rows, the edge cases of add_move_reason in one
// table (with the faults mended: negative points, codes outside the table, a layer
// outside the rows, no free list cell, unchecked targets), the re-anchoring of army
// reasons, row 0 against the record totals, the layer-0 set-up giving every cell back,
// the rule order of reason_is_valid, the merge of point_reason_value, and the follow-up
// reasons of a played point. Boards are 9x9 on the reading path with the armies and
// figures set by hand.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/patterns.h"
#include "board/board.h"
#include "lifedeath/ld_fixture.h"
#include "lifedeath/lifedeath.h"
#include "movegen/joseki.h"
#include "movegen/reasons.h"
#include "support/ascii_board.h"

namespace {

namespace ab = ascii_board;
using ld_test::make_army;

// The diagram: black strings B8, D8 and F8 (one army of three strings, made by hand),
// White's pair E6-F6 (army T) and stone C3 (army U); the point E5 (P) below the pair is
// where the reasons go.
constexpr const char* DIAGRAM = R"(
    . . . . . . . . .
    . X . X . X . . .
    . . . . . . . . .
    . . . . O O . . .
    . . . . . . . . .
    . . . . . . . . .
    . . O . . . . . .
    . . . . . . . . .
    . . . . . . . . .)";

constexpr uint16_t ARMY_B = 10;
constexpr uint16_t ARMY_T = 11;
constexpr uint16_t ARMY_U = 12;

class ReasonRecordTest : public ::testing::Test {
protected:
    int P = NOSQUARE;

    void SetUp() override
    {
        pattern_init();
        joseki_init();
        new_game(9, 325, 1, 1000);
        ASSERT_EQ(ab::setup(DIAGRAM), 0);
        make_army(ARMY_B, {pt("F8"), pt("B8"), pt("D8")});
        make_army(ARMY_T, {pt("E6")});
        make_army(ARMY_U, {pt("C3")});
        P = pt("E5");
        winning_state = 2;
        init_move_reasons(0, 0);
    }
    void TearDown() override
    {
        reason_layer = 0;
        winning_state = 2;
        ko_point = NOSQUARE;
    }
    static int pt(const char* v)
    {
        return ab::vertex_point(v);
    }
    static uint16_t string_on(const char* v)
    {
        return point_string[pt(v)];
    }
    // Class, mean life and threat of every string of the army on v.
    static void figures(const char* v, int cls, int mean, int threat = 0)
    {
        int a = string_army[string_on(v)];
        for (uint16_t s : ab::list_values(army_strings[a])) {
            string_aliveness[s] = static_cast<uint8_t>(cls);
            string_mean_life[s] = static_cast<int8_t>(mean);
            string_threat[s] = static_cast<uint8_t>(threat);
        }
    }
    // The records on p's list, newest first, as "code value target total" lines, marked
    // "used", and "match" where a match field is set.
    static std::string records(int p)
    {
        std::string out;
        for (uint16_t n : ab::list_values(point_reasons[p])) {
            const move_reason& r = reason_records[n];
            out += std::to_string(r.code) + " " + std::to_string(r.value) + " " + std::to_string(r.target) + " " +
                   std::to_string(r.total) + (r.used ? " used" : "") +
                   (r.pattern || r.match_point || r.orientation || r.color_flag || r.move_index ? " match" : "") + "\n";
        }
        return out;
    }
};

// ---- The table ------------------------------------------------------------------------

TEST_F(ReasonRecordTest, TableRows)
{
    EXPECT_EQ(reason_table.size(), 216u);
    struct expected_row {
        int code;
        int base;
        int extra;
        int limit;
        int flags;
    };
    for (const expected_row& e : {expected_row{10, 0, 300, 2055, 0}, expected_row{89, -3000, -3000, 25, 0},
                                  expected_row{145, 0, 400, 18, 0x840}, expected_row{183, 0, 100, 25, 0x84},
                                  expected_row{200, -50, -200, 25, 0x400}}) {
        SCOPED_TRACE(e.code);
        const reason_kind& k = reason_table[e.code];
        EXPECT_EQ(k.base, e.base);
        EXPECT_EQ(k.extra, e.extra);
        EXPECT_EQ(k.limit, e.limit);
        EXPECT_EQ(k.flags, e.flags);
    }
}

// ---- add_move_reason --------------------------------------------------------------------

// One call of add_move_reason.
struct reason_args {
    int point;
    int code;
    int value;
    int target;
    int bonus;
};

TEST_F(ReasonRecordTest, AddEdgeCases)
{
    const int p = P;
    const int empty = pt("H1");
    struct add_row {
        const char* name;
        std::function<void()> before; // set-up; the row's calls follow
        std::vector<reason_args> calls;
        int layer_value;   // move_value[reason_layer][p] afterwards
        int count;         // reason_count afterwards
        std::string kept;  // p's records
    };
    // Codes 177 and 178 are pattern kinds of extra 100.
    const std::vector<add_row> rows = {
        {"two pattern reasons 300 then 500: 500 in all", nullptr, {{p, 177, 200, 0, 0}, {p, 178, 400, 0, 0}}, 500, 2,
         "178 400 0 500\n177 200 0 300\n"},
        {"500 then 300: 500 in all, the weaker one's total 0", nullptr, {{p, 177, 400, 0, 0}, {p, 178, 200, 0, 0}},
         500, 2, "178 200 0 0\n177 400 0 500\n"},
        {"the total is base + extra + value + bonus", nullptr, {{p, 14, 30, empty, 7}}, 437, 1,
         "14 30 " + std::to_string(empty) + " 437\n"},
        {"NOSQUARE, PASS and points below 0: nothing", nullptr,
         {{NOSQUARE, 14, 30, 0, 0}, {PASS, 14, 30, 0, 0}, {-1, 14, 30, 0, 0}, {-400, 14, 30, 0, 0}}, 0, 0, ""},
        {"the ko point: nothing", [p] { ko_point = static_cast<int16_t>(p); }, {{p, 14, 30, 0, 0}}, 0, 0, ""},
        {"codes outside 0..215: nothing", nullptr, {{p, -1, 30, 0, 0}, {p, 216, 30, 0, 0}, {p, 258, 30, 0, 0}}, 0, 0,
         ""},
        {"layer 3: its row only, no record", [] { init_move_reasons(3, 0); }, {{p, 14, 30, 0, 0}, {p, 177, 50, 0, 0}}, 580,
         0, ""},
        {"layer 30: nothing", [] { reason_layer = REASON_LAYERS; }, {{p, 14, 30, 0, 0}}, 0, 0, ""},
        {"layer -1: nothing", [] { reason_layer = -1; }, {{p, 14, 30, 0, 0}}, 0, 0, ""},
        {"the 20,001st reason: counted, not stored",
         [p] {
             for (int i = 0; i < REASON_RECORDS; i++)
                 add_move_reason(static_cast<int16_t>(i % p), 15, 1, NOSQUARE, 0);
         },
         {{p, 14, 30, 0, 0}}, 430, REASON_RECORDS, ""},
        {"pattern targets outside 1..2999 copy nothing", nullptr, {{p, 168, 1, 3000, 0}, {p, 168, 2, 0, 0}}, 2, 2,
         "168 2 0 2\n168 1 3000 1\n"},
        {"an army reason aimed off the board or at an empty point keeps its target", nullptr,
         {{p, 198, 5, 5000, 0}, {p, 198, 6, NOSQUARE, 0}, {p, 198, 7, empty, 0}}, 18, 3,
         "198 7 " + std::to_string(empty) + " 7\n198 6 361 6\n198 5 5000 5\n"},
    };
    for (const add_row& r : rows) {
        SCOPED_TRACE(r.name);
        init_move_reasons(0, 0);
        if (r.before)
            r.before();
        int layer = reason_layer;
        std::array<int32_t, MAX_POINTS> row0 = move_value[0];
        for (const reason_args& a : r.calls)
            add_move_reason(static_cast<int16_t>(a.point), a.code, a.value, a.target, a.bonus);
        if (layer >= 0 && layer < REASON_LAYERS) {
            EXPECT_EQ(move_value[layer][p], r.layer_value);
        }
        if (layer != 0) {
            EXPECT_EQ(move_value[0], row0);
        }
        EXPECT_EQ(reason_count, r.count);
        EXPECT_EQ(records(p), r.kept);
        for (int q : {int{NOSQUARE}, int{PASS}})
            EXPECT_EQ(point_reasons[q], EOL);
        reason_layer = 0;
        ko_point = NOSQUARE;
    }
    // A pattern reason in the row above 0 sets best_pattern_value; a match number copies
    // the match's fields.
    init_move_reasons(0, 0);
    pattern_matches[5] = pattern_match{3, 1, static_cast<int16_t>(empty), 77, 12, 0};
    add_move_reason(static_cast<int16_t>(p), 181, 50, 5, 0);
    const move_reason& r = reason_records[0];
    EXPECT_EQ(r.pattern, 77);
    EXPECT_EQ(r.match_point, empty);
    EXPECT_EQ(r.orientation, 3);
    EXPECT_EQ(r.color_flag, 1);
    EXPECT_EQ(r.move_index, 12);
    EXPECT_EQ(best_pattern_value[p], 150);
    pattern_matches[5] = pattern_match{};
}

// With no free list cell a reason is counted in move_value but stores no record, as past
// 20,000.
TEST_F(ReasonRecordTest, NoFreeCellStoresNoRecord)
{
    cell_list taken = EOL;
    while (list_free_head != EOL) {
        uint16_t c = list_take_cell();
        list_next[c] = taken;
        taken = c;
    }
    add_move_reason(static_cast<int16_t>(P), 198, 100, pt("B8"), 0);
    EXPECT_EQ(move_value[0][P], 100);
    EXPECT_EQ(reason_count, 0);
    EXPECT_EQ(point_reasons[P], EOL);
    EXPECT_EQ(group_reason_max[pt("B8")], 0);
    list_free(taken);
    list_pool_exhausted = false;
}

// An army reason aimed at any stone of the three-string army is stored with the army's
// anchor point (the first stone of its first string), and every stone of the army keeps
// the largest value given.
TEST_F(ReasonRecordTest, ArmyReasonReanchored)
{
    uint16_t lowest = army_first_string(ARMY_B);
    ASSERT_EQ(ab::list_values(army_strings[ARMY_B]).size(), 3u);
    const int anchor = move_point[string_first_stone[lowest]];
    for (const char* v : {"B8", "D8", "F8"}) {
        SCOPED_TRACE(v);
        init_move_reasons(0, 0);
        add_move_reason(static_cast<int16_t>(P), 199, 120, pt(v), 30);
        add_move_reason(static_cast<int16_t>(P), 205, 80, pt(v), 500);
        EXPECT_EQ(records(P), "205 80 " + std::to_string(anchor) + " 580\n199 120 " + std::to_string(anchor) + " 150\n");
        for (const char* w : {"B8", "D8", "F8"})
            EXPECT_EQ(group_reason_max[pt(w)], 120) << w;
        EXPECT_EQ(group_reason_max[pt("E6")], 0);
        EXPECT_EQ(group_reason_max[P], 0);
    }
}

// Row 0 of a point is the sum of its records' totals, the pattern kinds' counted by
// their best one (best_pattern_value).
TEST_F(ReasonRecordTest, RowZeroIsTheSumOfRecordTotals)
{
    std::mt19937 rng(48);
    for (int i = 0; i < 3000; i++) {
        int p = static_cast<int>(rng() % num_points);
        int code = static_cast<int>(rng() % REASON_CODES);
        int value = static_cast<int>(rng() % 600) - 200;
        int target = static_cast<int>(rng() % 3001);
        add_move_reason(static_cast<int16_t>(p), code, value, target, static_cast<int>(rng() % 100));
    }
    ASSERT_EQ(reason_count, 3000);
    for (int p = 0; p < num_points; p++) {
        SCOPED_TRACE(p);
        int64_t sum = 0;
        int best = 0;
        for (uint16_t n : ab::list_values(point_reasons[p])) {
            const move_reason& r = reason_records[n];
            if (reason_table[r.code].flags & REASON_PATTERN)
                best = std::max<int>(best, r.total);
            else
                sum += r.total;
        }
        EXPECT_EQ(best_pattern_value[p], best);
        EXPECT_EQ(move_value[0][p], sum + best);
    }
}

// A layer-0 set-up gives every record's cell back; a deeper one keeps the records and
// clears its own row.
TEST_F(ReasonRecordTest, LayerZeroInitFreesEveryRecordCell)
{
    int cells = list_cells_in_use();
    for (int i = 0; i < 500; i++)
        add_move_reason(static_cast<int16_t>(i % num_points), 198, i, pt("D8"), 0);
    point_reason_holds[P] = 1;
    lookahead_score[P] = 5;
    EXPECT_EQ(list_cells_in_use(), cells + 500);
    init_move_reasons(2, 0);
    EXPECT_EQ(reason_count, 500);
    EXPECT_EQ(reason_layer, 2);
    add_move_reason(static_cast<int16_t>(P), 14, 0, NOSQUARE, 0);
    EXPECT_EQ(move_value[2][P], 400);
    init_move_reasons(2, 0);
    EXPECT_EQ(move_value[2][P], 0);
    EXPECT_NE(move_value[0][P], 0);
    init_move_reasons(0, 0);
    EXPECT_EQ(list_cells_in_use(), cells);
    EXPECT_EQ(reason_count, 0);
    for (int p = 0; p < MAX_POINTS; p++) {
        EXPECT_EQ(point_reasons[p], EOL);
        EXPECT_EQ(move_value[0][p], 0);
        EXPECT_EQ(group_reason_max[p], 0);
        EXPECT_EQ(point_reason_holds[p], 0);
        EXPECT_EQ(lookahead_score[p], LOOKAHEAD_NOT_SEARCHED);
    }
}

// ---- reason_is_valid and point_reason_value -----------------------------------------------

// Black has played P; the rows set the figures of its stone and of the pair above it
// (the target T, on E6) now, after the snapshot was taken with the pair at class 12.
class PlayedPointTest : public ReasonRecordTest {
protected:
    uint16_t mover = NOSTRING;
    int target = NOSQUARE;

    void SetUp() override
    {
        ReasonRecordTest::SetUp();
        figures("E6", 12, -10);
        army_run_value[ARMY_T] = 6;
        init_move_reasons(0, 0);
        ASSERT_EQ(reason_snap_aliveness[pt("E6")], 12);
        ASSERT_EQ(ab::play(P, BLACK), 1);
        mover = point_string[P];
        string_aliveness[mover] = 7;
        target = army_anchor(ARMY_T);
    }
    void TearDown() override
    {
        ab::undo();
        ReasonRecordTest::TearDown();
    }
};

TEST_F(PlayedPointTest, ReasonIsValidRuleOrder)
{
    struct valid_row {
        const char* name;
        std::function<void()> now;
        int code;
        int colour;
        bool at_target; // the target T, else an empty point
        int expected;
    };
    auto mover_class = [this](int cls, int threat = 0) {
        return [this, cls, threat] {
            string_aliveness[mover] = static_cast<uint8_t>(cls);
            string_threat[mover] = static_cast<uint8_t>(threat);
        };
    };
    auto target_now = [](int cls, int mean, int run) {
        return [cls, mean, run] {
            figures("E6", cls, mean);
            army_run_value[ARMY_T] = static_cast<int16_t>(run);
        };
    };
    const std::vector<valid_row> rows = {
        {"a pattern kind never holds", nullptr, 168, BLACK, false, 0},
        {"limit 2055 never binds but keeps the colour test", mover_class(24), 10, WHITE, false, 0},
        {"limit 2055 for the mover's colour", mover_class(24), 10, BLACK, false, 1},
        {"limit 25 waives the colour test", nullptr, 6, WHITE, false, 1},
        {"limit 7: class 7 holds", nullptr, 1, BLACK, false, 1},
        {"limit 7: class 8 does not", mover_class(8), 1, BLACK, false, 0},
        {"threatened above class 10", mover_class(11, 1), 12, BLACK, false, 0},
        {"threatened at class 10", mover_class(10, 1), 12, BLACK, false, 1},
        // Attack kind 38 at T.
        {"attack: the target grew weaker", target_now(16, -10, 6), 38, BLACK, true, 1},
        {"attack: the target grew stronger", target_now(8, -10, 6), 38, BLACK, true, 0},
        {"attack: as it was, running as much", target_now(12, -10, 6), 38, BLACK, true, 0},
        {"attack: as it was, running less", target_now(12, -10, 5), 38, BLACK, true, 1},
        {"attack: as it was, its life down by 21", target_now(12, -31, 5), 38, BLACK, true, 0},
        {"attack: for White, the target rules are skipped", target_now(8, -10, 6), 38, WHITE, true, 1},
        // Defence kind 80 (limit 7) at T.
        {"defence: the target grew stronger and alive", target_now(7, 40, 6), 80, BLACK, true, 1},
        {"defence: stronger, above the limit", target_now(8, 40, 6), 80, BLACK, true, 0},
        {"defence: the target grew weaker", target_now(16, -10, 6), 80, BLACK, true, 0},
        {"defence: no colour test", target_now(7, 40, 6), 80, WHITE, true, 1},
        {"215: the target not alive", target_now(8, 0, 6), 215, BLACK, true, 1},
        {"215: the target alive", target_now(7, 40, 6), 215, BLACK, true, 0},
        {"214: the target not dead", target_now(17, -30, 6), 214, BLACK, true, 1},
        {"214: the target dead", target_now(18, -40, 6), 214, BLACK, true, 0},
    };
    for (const valid_row& r : rows) {
        SCOPED_TRACE(r.name);
        string_aliveness[mover] = 7;
        string_threat[mover] = 0;
        figures("E6", 12, -10);
        army_run_value[ARMY_T] = 6;
        if (r.now)
            r.now();
        EXPECT_EQ(reason_is_valid(r.code, P, r.colour, r.at_target ? target : pt("H1")), r.expected);
    }
}

TEST_F(PlayedPointTest, PointReasonValueMerges)
{
    const int x = pt("H1");
    const int y = pt("J1");
    struct value_row {
        const char* name;
        std::vector<reason_args> calls; // at P
        int holds;                      // point_reason_holds[P]
        int mover;                      // the class of the stone on P
        int expected;
        bool adds_15;
    };
    // 198, 205: save class (limit 25); 30: plain; 201: kill class; 145: kill class with
    // by-max (limit 18); 6: by-max; 27: by-max left out beside a pattern reason; 168:
    // pattern; 1: limit 7; 14: base 200.
    const std::vector<value_row> rows = {
        {"save class on one target: the larger, and the plain one",
         {{P, 198, 200, x, 0}, {P, 205, 300, x, 0}, {P, 30, 50, x, 0}}, 0, 7, 350, false},
        {"save class on two targets: both", {{P, 198, 200, x, 0}, {P, 205, 300, y, 0}, {P, 30, 50, x, 0}}, 0, 7, 550,
         false},
        {"kill class on one target: the larger", {{P, 201, 100, x, 0}, {P, 201, 40, x, 0}}, 0, 7, 100, false},
        {"0x840 merges as kill, beside a by-max", {{P, 145, 100, x, 0}, {P, 6, 250, x, 0}}, 0, 7, 350, false},
        {"by-max: the largest only", {{P, 6, 100, x, 0}, {P, 6, 250, y, 0}, {P, 6, 30, x, 0}}, 0, 7, 250, false},
        {"by-max below 0 counts 0", {{P, 6, -100, x, 0}}, 1, 7, 0, false},
        {"the base counts, the bonus does not", {{P, 14, 50, x, 900}}, 0, 7, 250, false},
        {"left out beside a pattern reason", {{P, 27, 100, x, 0}, {P, 168, 5, 0, 0}}, 0, 7, 0, false},
        {"counted without one", {{P, 27, 100, x, 0}}, 0, 7, 100, false},
        {"nothing holds and nothing held: -5000 and a code-15 reason", {{P, 1, 100, x, 0}}, 0, 8, REASON_NONE_HOLDS,
         true},
        {"nothing holds, but something held when tried: 0", {{P, 1, 100, x, 0}}, 1, 8, 0, false},
        {"a pattern reason holds", {{P, 1, 100, x, 0}, {P, 168, 5, 0, 0}}, 0, 8, 0, false},
    };
    for (const value_row& r : rows) {
        SCOPED_TRACE(r.name);
        init_move_reasons(0, 0);
        string_aliveness[mover] = static_cast<uint8_t>(r.mover);
        for (const reason_args& a : r.calls)
            add_move_reason(static_cast<int16_t>(a.point), a.code, a.value, a.target, a.bonus);
        point_reason_holds[P] = static_cast<uint8_t>(r.holds);
        int count = reason_count;
        EXPECT_EQ(point_reason_value(P, BLACK), r.expected);
        EXPECT_EQ(reason_count, count + (r.adds_15 ? 1 : 0));
        EXPECT_EQ(point_has_reason(P, REASON_NO_LONGER_VALID), r.adds_15 ? 1 : 0);
    }
    init_move_reasons(0, 0);
    EXPECT_EQ(point_reason_value(P, BLACK), 0);
}

// ---- Follow-up reasons ---------------------------------------------------------------------

// A kill reason at P whose target T (class 12 at the snapshot) is class 16 after the move
// gives 214, valued (liberties + stones) x (life + 50) x 3 / 4 of T; the capture of U
// (class 12 at the snapshot, 25 now), which the move had no kill reason for, gives 90
// worth U's kill value. Each is marked used, and so are the reasons that still hold.
TEST_F(PlayedPointTest, WeakenedKillTargetAndCapture)
{
    figures("C3", 12, -10);
    init_move_reasons(0, 0);
    ASSERT_EQ(reason_snap_aliveness[pt("C3")], 12);
    add_move_reason(static_cast<int16_t>(P), REASON_KILL, 400, target, 0);
    add_move_reason(static_cast<int16_t>(P), REASON_KILL, 300, target, 0);
    figures("E6", 16, -20);
    figures("C3", CAPTURED, -50);
    string_kill_value[army_first_string(ARMY_U)] = 333;
    const uint16_t t = string_on("E6");
    ASSERT_EQ(string_libcount[t], 5);
    const int v214 = (5 + 2) * (-20 + 50) * 3 / 4;
    adjust_point_reasons(move_count - 1);
    const std::string T = std::to_string(target);
    const std::string U = std::to_string(pt("C3"));
    EXPECT_EQ(records(P), "90 333 " + U + " 533 used\n214 " + std::to_string(v214) + " " + T + " " +
                              std::to_string(v214) + " used\n201 300 " + T + " 300 used\n201 400 " + T + " 400 used\n");
    EXPECT_EQ(point_reason_holds[P], 1);

    // T dead now: no 214, and no follow-up for it beside the kill reason; U dead but not
    // captured: 95 for it, (1 stone + 4 liberties) x 50 (class 20).
    figures("E6", 12, -10);
    figures("C3", 12, -10);
    init_move_reasons(0, 0);
    add_move_reason(static_cast<int16_t>(P), REASON_KILL, 400, target, 0);
    figures("E6", 18, -40);
    figures("C3", 20, -50);
    adjust_point_reasons(move_count - 1);
    EXPECT_EQ(records(P), "95 250 " + U + " 250 used\n201 400 " + T + " 400 used\n");
}

// The pattern kinds 181 and 183 carry a match number as their target (up to 2999): the
// follow-up leaves them out of its test of the snapshot armies (which the sanitizer and
// assertion builds would catch reading past the points), so U's 95 is still given, even
// for a match whose number is the point of U's anchor.
TEST_F(PlayedPointTest, PatternKindInTheFollowUp)
{
    figures("C3", 12, -10);
    init_move_reasons(0, 0);
    add_move_reason(static_cast<int16_t>(P), 181, 10, LAST_MATCH_ID, 0);
    add_move_reason(static_cast<int16_t>(P), 183, 10, 2000, 0);
    add_move_reason(static_cast<int16_t>(P), 181, 10, pt("C3"), 0);
    add_move_reason(static_cast<int16_t>(P), 182, 10, LAST_MATCH_ID, 0);
    figures("C3", 20, -50);
    group_followup_reasons(P);
    EXPECT_TRUE(point_has_reason(P, REASON_ATTACK_FOLLOWUP));
    EXPECT_EQ(reason_records[reason_count - 1].code, REASON_ATTACK_FOLLOWUP);
    EXPECT_EQ(reason_records[reason_count - 1].used, 1);
}

} // namespace
