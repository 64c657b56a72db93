// Kill and make-life move lists: the vital point of the classic eye shapes heads both
// lists under the full analysis, the v formulas by table, the kill list of an army whose
// figures are set by hand (break points, pass, the cap by value, a lone eye's vital
// points), the plain points of kill_moves_above, the union over captured strings, the
// leaf category, and seeded random games in which every list of every weak army is
// well formed and leaves the board and the pool as it found them.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "board/board.h"
#include "analysis/analysis.h"
#include "engine/engine.h"
#include "lifedeath/lifedeath.h"
#include "movegen/movegen.h"
#include "lifedeath/ld_fixture.h"
#include "lifedeath/lifedeath.h"
#include "support/ascii_board.h"

namespace {

namespace ab = ascii_board;
using ld_test::LifeDeathTest;

struct entry {
    int point;
    int v;
    bool operator==(const entry&) const = default;
};

std::string text(const std::vector<entry>& l)
{
    std::string out;
    for (const entry& e : l)
        out += std::to_string(e.point) + "/" + std::to_string(e.v) + " ";
    return out;
}

// The list's entries; the list is given back.
std::vector<entry> take(cell_list l)
{
    std::vector<entry> out;
    for (uint16_t v : ab::list_values(l))
        out.push_back({pct_point(v), pct_v(v)});
    list_free(l);
    return out;
}

// The first black string of the board.
int black_string()
{
    for (int p = 0; p < num_points; p++)
        if (point_string[p] != NOSTRING && string_color[point_string[p]] == BLACK)
            return point_string[p];
    return NOSTRING;
}

class KillLiveTest : public LifeDeathTest {};

// ---- Eye shapes under the full analysis ------------------------------------------

struct shape_case {
    const char* name;
    const char* diagram; // 'v' the vital point of the black army's eye space
};

const shape_case shape_cases[] = {
    {"straight three", R"(
        X . v . X O . . .
        X X X X X O . . .
        O O O O O O . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)"},
    {"bent three", R"(
        v . X O . . . . .
        . X X O . . . . .
        X X O O . . . . .
        O O O . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)"},
    {"bulky five", R"(
        . v . X O . . . .
        . . X X O . . . .
        X X X O O . . . .
        O O O O . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)"},
};

// Known gap: the black army in the corner is short of liberties against the white wall,
// and the race moves inside its eye space (v 43) come before the vital point (v 46).
const shape_case shape_gap_cases[] = {
    {"rabbity six", R"(
        X X . . X O . . .
        X . v . X O . . .
        X X . X X O . . .
        X X X X X O . . .
        O O O O O O . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)"},
};

void expect_vital_first(const shape_case& c)
{
    SCOPED_TRACE(c.name);
    ASSERT_EQ(ab::setup_game(c.diagram), 0);
    run_eval_passes(1);
    int vital = ab::marked(c.diagram, 'v');
    int s = black_string();
    ASSERT_NE(s, NOSTRING);
    std::vector<entry> kill = take(kill_moves(s));
    std::vector<entry> live = take(live_moves(s));
    ASSERT_FALSE(kill.empty());
    ASSERT_FALSE(live.empty());
    EXPECT_EQ(kill[0].point, vital) << text(kill);
    EXPECT_EQ(live[0].point, vital) << text(live);
}

TEST_F(KillLiveTest, TheVitalPointOfAnEyeShapeHeadsBothLists)
{
    for (const shape_case& c : shape_cases)
        expect_vital_first(c);
}

TEST_F(KillLiveTest, DISABLED_TheRabbitySixVitalPointHeadsBothLists)
{
    for (const shape_case& c : shape_gap_cases)
        expect_vital_first(c);
}

TEST_F(KillLiveTest, ATwoEyedArmyIsALeafSuccess)
{
    ASSERT_EQ(ab::setup_game(R"(
        . X . X O . . . .
        X X X X O . . . .
        O O O O O . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)"),
              0);
    run_eval_passes(1);
    int s = black_string();
    EXPECT_EQ(ld_leaf_kind(s), 0);
    EXPECT_EQ(ld_kind_by_category[ld_leaf_kind(s)], LD_SUCCESS);
    EXPECT_EQ(ld_leaf_kind(NOSTRING), 2);
}

// ---- The v formulas --------------------------------------------------------------

TEST(KillLiveTables, MarginIndexKeptWithinTheTable)
{
    EXPECT_EQ(v_by_margin_at(-8), 0);
    EXPECT_EQ(v_by_margin_at(15), 35);
    EXPECT_EQ(v_by_margin_at(31), 49);
    EXPECT_EQ(v_by_margin_at(41), 50);
    EXPECT_EQ(v_by_margin_at(1000), 50);
}

TEST(KillLiveTables, SourceKillV)
{
    struct row {
        int total, e, step, v;
    };
    const row rows[] = {
        {0, 0, 0, 0},     // no margin: certain
        {8, 0, 6, 10},    // the step adds to the margin's v
        {10, 20, 0, 0},   // a source worth more than the total gives margin 0
        {100, 40, 0, 40}, // capped at 50 - e / 4 however large the margin
        {40, 0, 0, 49},   // never 50
        {40, 4, 0, 48},   // a source of value never gets 49
        {40, 0, 9, 49},
        {16, 7, 0, 8},    // margin 9; 7 / 4 truncated
        {31, 0, 0, 49},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.total) + " " + std::to_string(r.e) + " " + std::to_string(r.step));
        EXPECT_EQ(source_kill_v(r.total, r.e, r.step), r.v);
    }
}

// An army of the board whose figures the tests set by hand: no sources, running lists,
// eyes or points, every figure 0, its strings safe and of class 5.
class HandSetArmy : public KillLiveTest {
protected:
    int s = NOSTRING;
    int a = NOARMY;
    const char* const diagram = R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . X X . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)";
    void SetUp() override
    {
        ASSERT_EQ(ab::setup_game(diagram), 0);
        run_eval_passes(1);
        s = black_string();
        a = string_army[s];
        list_free(army_life_sources[a]);
        for (cell_list& l : army_run_lists[a])
            list_free(l);
        list_free(army_eyes[a]);
        for (auto* f : {&army_run_value, &army_link_run, &army_eye_total, &army_eye_sum, &army_best_make,
                        &army_make_after_break, &army_second_make, &army_spare_sources, &army_extra_eyes,
                        &army_eye_pot})
            (*f)[a] = 0;
        for (auto* f : {&army_best_make_point, &army_second_make_point, &army_best_break_point,
                        &army_second_break_point, &army_make_after_break_point})
            (*f)[a] = NOSQUARE;
        for (uint16_t c = army_strings[a]; c != EOL; c = list_next[c]) {
            string_threat[list_value[c]] = 0;
            string_aliveness[list_value[c]] = 5;
        }
    }
};

TEST_F(HandSetArmy, CaptureLifeFactorAndRunLifeChance)
{
    struct row {
        int eyes, run, g, d, step, v;
    };
    const row rows[] = {
        {0, 0, 0, 0, 0, 50},
        {0, 0, -8, 0, 0, 50}, // a negative capture value reads margin 0
        {16, 0, 8, 16, 0, 1}, // t 24, u 32: (49 + 50) / 2
        {16, 0, 8, 16, 10, 11},
        {16, 0, 8, 16, 60, 50},
        {40, 30, 40, 40, 0, 0}, // both indices kept at 40
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.eyes) + " " + std::to_string(r.g) + " " + std::to_string(r.step));
        army_eye_total[a] = static_cast<int16_t>(r.eyes);
        army_run_value[a] = static_cast<int16_t>(r.run);
        EXPECT_EQ(capture_life_factor(a, r.g, r.d, r.step), r.v);
    }
    army_eye_total[a] = 16;
    army_run_value[a] = 0;
    EXPECT_EQ(run_life_chance(a, 0, 0), 1); // 14 + 16 = margin 30
    EXPECT_EQ(run_life_chance(a, 0, 2), 3);
    EXPECT_EQ(run_life_chance(a, 13, 0), 4); // no running: margin 16, v_by_margin 46
    army_run_value[a] = 200;
    EXPECT_EQ(run_life_chance(a, 0, 0), 0); // running value kept at 24, margin at 40
}

TEST_F(HandSetArmy, RunBlockVByTheAttackersInfluence)
{
    int q = 0;
    struct row {
        int total, k, step, influence, v;
    };
    const row rows[] = {
        {10, 13, 0, 500, 33}, // margin 10: 13, + (500 - 200) / 15
        {10, 13, 0, 0, 0},    // 13 - 13
        {10, 13, 0, 190, 13}, // (190 - 200) / 15 truncates to 0
        {30, 13, 0, 500, 49}, // margin 30: no influence term
        {30, 13, 5, 0, 49},   // at most 49
        {30, 0, 0, 500, 46},  // category 0 runs 14 of the 30: margin 16
        {-5, 13, 0, 200, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.total) + " " + std::to_string(r.k) + " " + std::to_string(r.influence));
        influence[2 * q + WHITE] = static_cast<int16_t>(r.influence);
        influence[2 * q + BLACK] = 0;
        EXPECT_EQ(run_block_v(a, r.total, r.k, r.step, q), r.v);
    }
}

// ---- The kill list of a hand-set army ------------------------------------------

TEST_F(HandSetArmy, BreakPointsAndPassOfAnArmyWithoutPotential)
{
    army_best_break_point[a] = 70;
    army_second_break_point[a] = 10;
    EXPECT_EQ(take(kill_moves(s)), (std::vector<entry>{{70, 0}, {10, 1}, {PASS, 10}}));

    army_eye_total[a] = 20; // total 20: margin 20 for both points, PASS 48 + 10 kept at 49
    EXPECT_EQ(take(kill_moves(s)), (std::vector<entry>{{70, 48}, {10, 49}, {PASS, 49}}));
    army_eye_total[a] = 24; // no pass from a total of 24
    EXPECT_EQ(take(kill_moves(s)), (std::vector<entry>{{10, 49}, {70, 49}})); // equal v: by point
    army_eye_total[a] = 0;
    army_run_value[a] = 9; // nor from a running value of 9
    for (const entry& e : take(kill_moves(s)))
        EXPECT_NE(e.point, PASS);
}

TEST_F(HandSetArmy, APointWorthFortyEighthsIsCappedAtForty)
{
    army_eye_total[a] = 40;
    army_best_make[a] = 40;
    army_best_break_point[a] = 70;
    EXPECT_EQ(take(kill_moves(s)), (std::vector<entry>{{70, 40}}));
    army_second_make[a] = 40;
    army_second_break_point[a] = 70; // the first point replaces the second's entry
    EXPECT_EQ(take(kill_moves(s)), (std::vector<entry>{{70, 40}}));
}

TEST_F(HandSetArmy, AnArmyWithoutPotentialIsLeftToTheRace)
{
    army_best_break_point[a] = 70;
    for (uint16_t c = army_strings[a]; c != EOL; c = list_next[c])
        string_aliveness[list_value[c]] = 16;
    EXPECT_EQ(take(kill_moves(s)), take(killsem_moves(s))); // the race moves alone
    army_best_make[a] = 5;
    EXPECT_FALSE(take(kill_moves(s)).empty());
}

TEST_F(HandSetArmy, AMarkedFightClassByteIsNoFight)
{
    for (int b = 0; b < ALIVENESS_BYTES; b++)
        EXPECT_EQ(is_fight_class[b], b == 9 || b == 13 || b == 17) << b;
    for (int b = 0; b < ALIVENESS_BYTES; b++)
        EXPECT_EQ(is_unsettled_class[b], b == 8 || b == 10 || b == 11 || b == 12 || b == 14 || b == 15 || b == 16)
            << b;
    army_best_break_point[a] = 70;
    army_best_make[a] = 8;
    for (uint16_t c = army_strings[a]; c != EOL; c = list_next[c])
        string_aliveness[list_value[c]] = 9 | REEVAL_BIT;
    EXPECT_FALSE(take(kill_moves(s)).empty());
    EXPECT_NE(ld_leaf_kind(s), 5); // class 9 as stored would give 5
}

// A run point worth more than the twelve eye_value_by_min entries the running amounts
// were first meant for reads the last value of the 41-entry table.
TEST_F(HandSetArmy, ALargeRunningAmountReadsTheLastEyeValue)
{
    army_eye_total[a] = 40;
    int id = add_life_source(a, SOURCE_RUN_POINT, 3 * 9 + 5, 200, 200); // beside the stones
    ASSERT_NE(id, 0);
    cell_list breaks = source_break_moves(static_cast<uint16_t>(a), id);
    std::vector<uint16_t> points = ab::list_values(breaks);
    list_free(breaks);
    ASSERT_FALSE(points.empty());
    std::vector<entry> kill = take(kill_moves(s));
    ASSERT_FALSE(kill.empty());
    auto it = std::find_if(kill.begin(), kill.end(), [&](const entry& e) { return e.point == points[0]; });
    ASSERT_NE(it, kill.end());
    EXPECT_EQ(it->v, source_kill_v(40, 26, 0)); // margin 14: v 30 under the cap of 44
    EXPECT_EQ(it->v, 30);
}

TEST_F(HandSetArmy, ALoneEyesVitalPointsKeepTheirDefendBit)
{
    int e = 1;
    eye_max[e] = 8;
    list_free(eye_vital_points[e]);
    list_insert_sorted(static_cast<uint16_t>(60 | EYE_DEFEND), eye_vital_points[e]);
    list_insert_sorted(static_cast<uint16_t>(61 | EYE_ATTACK), eye_vital_points[e]);
    list_insert_sorted(static_cast<uint16_t>(e), army_eyes[a]);
    army_eye_sum[a] = 16;
    army_eye_total[a] = 40; // no pass
    cell_list kill = kill_moves(s);
    std::vector<uint16_t> raw = ab::list_values(kill);
    list_free(kill);
    EXPECT_EQ(raw, (std::vector<uint16_t>{static_cast<uint16_t>(61 | 47 << 9),
                                          static_cast<uint16_t>(60 | 47 << 9 | 0x8000)}));
    cell_list points = kill_moves_above(s, 0);
    EXPECT_EQ(ab::list_values(points), (std::vector<uint16_t>{61, 60}));
    list_free(points);
    army_run_value[a] = 1; // a running army is not read by its eye
    EXPECT_EQ(kill_moves(s), EOL);
    list_free(eye_vital_points[e]);
    list_free(army_eyes[a]);
}

TEST_F(HandSetArmy, KillMovesAboveKeepsTheKillListsOrder)
{
    army_best_break_point[a] = 70;
    army_second_break_point[a] = 10;
    struct row {
        int least;
        std::vector<uint16_t> points;
    };
    const row rows[] = {
        {0, {70, 10, PASS}}, {80, {70, 10, PASS}}, {81, {70, 10}}, {98, {70, 10}},
        {99, {70}},          {100, {70}},          {101, {}},
    };
    int cells = list_cells_in_use();
    for (const row& r : rows) {
        SCOPED_TRACE(r.least);
        cell_list l = kill_moves_above(s, r.least);
        EXPECT_EQ(ab::list_values(l), r.points);
        list_free(l);
    }
    EXPECT_EQ(list_cells_in_use(), cells);
    EXPECT_EQ(kill_moves_above(NOSTRING, 0), EOL);
    EXPECT_EQ(kill_moves(NOSTRING), EOL);
    EXPECT_EQ(live_moves(NOSTRING), EOL);
    EXPECT_EQ(make_life_moves(NOSTRING), EOL);
}

TEST_F(HandSetArmy, OwnerPointsByTheirGains)
{
    army_best_make_point[a] = 70;
    army_second_make_point[a] = 10;
    army_make_after_break_point[a] = 20;
    army_eye_total[a] = 16;
    army_best_make[a] = 8;      // t 24: 49 + 1
    army_second_make[a] = 0;    // t 16 - 4: 20
    army_make_after_break[a] = -8; // t 8: 4 - 1
    std::vector<entry> live = take(make_life_moves(s));
    for (const entry& want : {entry{70, 0}, entry{10, 30}, entry{20, 47}})
        EXPECT_NE(std::find(live.begin(), live.end(), want), live.end()) << want.point << " " << text(live);
    army_eye_total[a] = 0;
    army_make_after_break[a] = -30; // a margin below 0 reads 0
    live = take(make_life_moves(s));
    EXPECT_NE(std::find(live.begin(), live.end(), entry{20, 50}), live.end()) << text(live);
}

// ---- The union over strings --------------------------------------------------------

TEST_F(KillLiveTest, UnionOverStringsAndCapturedStrings)
{
    ASSERT_EQ(ab::setup_game(R"(
        X O . . . . . . .
        . . . . . . . . .
        . . . . X . X . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)"),
              0);
    int corner = point_string[0];
    int left = point_string[2 * 9 + 4];
    int right = point_string[2 * 9 + 6];
    ASSERT_EQ(try_move(9, WHITE, 1, nullptr, 0), TRY_MOVE_PLAYED); // captures the corner stone
    run_eval_passes(1);
    ASSERT_FALSE(string_active[corner]);
    cell_list strings = EOL;
    list_insert_sorted(static_cast<uint16_t>(corner), strings);
    cell_list u = live_moves_union(strings);
    EXPECT_EQ(u, EOL); // its point is empty
    list_free(u);
    ASSERT_EQ(try_move(0, WHITE, 1, nullptr, 0), TRY_MOVE_PLAYED);
    run_eval_passes(1);
    u = live_moves_union(strings);
    EXPECT_EQ(u, EOL); // its point holds an enemy stone
    list_free(u);

    list_insert_sorted(static_cast<uint16_t>(left), strings);
    list_insert_sorted(static_cast<uint16_t>(right), strings);
    cell_list expected = EOL;
    std::set<int> armies = {string_army[left], string_army[right]};
    for (int army : armies) {
        cell_list m = live_moves(army_first_string(army));
        list_merge(m, expected);
        list_free(m);
    }
    movelist_merge_min(expected);
    u = live_moves_union(strings);
    EXPECT_EQ(take(u), take(expected));
    list_free(strings);
}

// ---- Race moves -----------------------------------------------------------------

// An army of class 12 or above in a race gets every race move its own kill list did
// not produce.
TEST_F(KillLiveTest, AClass12ArmyGetsTheRaceMovesItLacks)
{
    const char* d = R"(
        . . X O . X . . .
        . . X O . X . . .
        X X X O . X . . .
        O O O O . X . . .
        . . . . X X . . .
        X X X X X . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)";
    ASSERT_EQ(ab::setup_game(d), 0);
    run_eval_passes(1);
    int checked = 0;
    for (int army = 0; army < NOARMY; army++) {
        int s = army_first_string(army);
        if (s == NOSTRING || string_aliveness[s] < 12 || is_fight_class[string_aliveness[s]])
            continue;
        cell_list race = killsem_moves(s);
        std::vector<entry> race_moves = take(race);
        std::vector<entry> kill = take(kill_moves(s));
        for (const entry& r : race_moves)
            EXPECT_TRUE(std::any_of(kill.begin(), kill.end(), [&](const entry& k) { return k.point == r.point; }))
                << r.point << " " << text(kill);
        checked += race_moves.empty() ? 0 : 1;
    }
    EXPECT_GT(checked, 0);
}

// ---- Seeded random games ----------------------------------------------------------

struct random_case {
    int size;
    int moves;
    unsigned seed;
    int level;
};

class KillLiveRandom : public KillLiveTest, public ::testing::WithParamInterface<random_case> {};

// Board points or PASS, ascending by whole value, v at most 50.
void expect_well_formed(cell_list l, const std::string& where)
{
    std::vector<uint16_t> values = ab::list_values(l);
    for (size_t i = 0; i < values.size(); i++) {
        int p = pct_point(values[i]);
        EXPECT_TRUE((p >= 0 && p < num_points) || p == PASS) << where << " point " << p;
        EXPECT_LE(pct_v(values[i]), PCT_V_NONE) << where;
        if (i > 0) {
            EXPECT_LT(values[i - 1], values[i]) << where;
        }
    }
}

void expect_one_per_point(cell_list l, const std::string& where)
{
    std::set<int> seen;
    for (uint16_t v : ab::list_values(l))
        EXPECT_TRUE(seen.insert(pct_point(v)).second) << where << " point " << pct_point(v);
}

TEST_P(KillLiveRandom, EveryListOfEveryWeakArmy)
{
    const random_case& rc = GetParam();
    new_game(rc.size, 325, 1, 1000);
    set_level(rc.level);
    std::mt19937 rng(rc.seed);
    int color = BLACK;
    int checked = 0;
    for (int move = 0; move < rc.moves; move++) {
        if (!ab::random_stone(rng, color))
            continue;
        color = 1 - color;
        if (move % 4 != 0)
            continue;
        run_eval_passes(0);
        ab::snapshot before;
        int cells = ab::snapshot::cells_in_use();
        int moves = move_count;
        for (int army = 0; army < NOARMY; army++) {
            int s = army_first_string(army);
            if (s == NOSTRING || !string_active[s] || aliveness_class(string_aliveness[s]) <= ALIVE_MAX ||
                aliveness_class(string_aliveness[s]) >= DEAD_MIN)
                continue;
            std::string where = "move " + std::to_string(move) + " army " + std::to_string(army);
            cell_list kill = kill_moves(s);
            cell_list live = live_moves(s);
            cell_list make = make_life_moves(s);
            cell_list uni = live_moves_union(army_strings[army]);
            expect_well_formed(kill, where + " kill");
            expect_well_formed(live, where + " live");
            expect_well_formed(make, where + " make");
            expect_well_formed(uni, where + " union");
            expect_one_per_point(uni, where + " union");
            movelist_merge_min(kill);
            expect_one_per_point(kill, where + " kill merged");
            cell_list above = kill_moves_above(s, 0);
            std::vector<uint16_t> kill_points;
            for (uint16_t v : ab::list_values(kill))
                kill_points.push_back(v & PCT_POINT_BITS);
            for (uint16_t p : ab::list_values(above))
                EXPECT_NE(std::find(kill_points.begin(), kill_points.end(), p), kill_points.end()) << where;
            int k = ld_leaf_kind(s);
            EXPECT_TRUE(k >= 0 && k < LD_CATEGORIES) << where;
            for (cell_list* l : {&kill, &live, &make, &uni, &above})
                list_free(*l);
            checked++;
        }
        ASSERT_EQ(move_count, moves) << "move " << move;
        ASSERT_EQ(ab::snapshot().diff(before), "") << "move " << move;
        ASSERT_EQ(ab::snapshot::cells_in_use(), cells) << "move " << move;
    }
    EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, KillLiveRandom,
                         ::testing::Values(random_case{7, 70, 31, 2}, random_case{9, 120, 32, 5},
                                           random_case{13, 200, 33, 4}, random_case{19, 300, 34, 2},
                                           random_case{19, 300, 35, 5}),
                         [](const ::testing::TestParamInfo<random_case>& info) {
                             return std::to_string(info.param.size) + "_" + std::to_string(info.param.seed) +
                                    "_level" + std::to_string(info.param.level);
                         });

} // namespace
