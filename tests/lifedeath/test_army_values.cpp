// Army values: one table per operation on one 19x19 diagram, evaluated in full, with the
// figures each row reads set by hand afterwards (class, life values, running, eyes,
// threats, edge counts, winning state, margin, level, cached readings). Every value is
// counted by hand in its row's comment; every call leaves the list pool as it found it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/patterns.h"
#include "board/board.h"
#include "lifedeath/ld_fixture.h"
#include "lifedeath/lifedeath.h"
#include "movegen/joseki.h"
#include "support/ascii_board.h"

namespace {

namespace ab = ascii_board;
using ld_test::tree;

// The diagram: every stone alone in open space but for the pair F14-G14 (army B),
// touched by the white stones F15 (W1, three liberties) and G13 (W2, three liberties),
// which share no liberty. A = K10 and C = O14 are lone black stones of four liberties;
// G = E6-E5 a black pair of six; L = P4, the last stone played.
//
// Extents, every liberty with three empty neighbours and no edge count:
//   A: save 1 + 8 open points + 3 = 12, above 2 so 13; kill 4 x (3 open + 1) + 4 = 20,
//      at most 5 for a single stone.
//   G: save 2 + 10 open points + 5 = 17, so 18; kill 2 x (3 + 1) + 4 x (2 + 1) + 7 = 27
//      (each liberty counts its open points afresh: 14 in all, against 10 once).
constexpr const char* DIAGRAM = R"(
    . . . . . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . . . . . .
    . . . . . O . . . . . . . . . . . . .
    . . . . . X X . . . . . . X . . . . .
    . . . . . . O . . . . . . . . . . . .
    . . . . . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . . . . . .
    . . . . . . . . . X . . . . . . . . .
    . . . . . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . . . . . .
    . . . . X . . . . . . . . . . . . . .
    . . . . X . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . X . . . .
    . . . . . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . . . . . .)";

// The figures of one army that the values read, set on all of its strings.
struct fig {
    int cls = 7;
    int l1 = 50; // own side first
    int l2 = 50; // opponent first
    int mean = 50;
    int threat = 0;
    int run = 0;
    int link = 0;
    int eyes = 0;  // army_eye_total
    int best = 0;  // army_best_make (gain1)
    int after = 0; // army_make_after_break (gain3)
    int extra = 0; // army_extra_eyes (the reserve)
};

fig life(int cls, int l1, int l2, int mean)
{
    fig f;
    f.cls = cls;
    f.l1 = l1;
    f.l2 = l2;
    f.mean = mean;
    return f;
}

class ArmyValueTest : public ::testing::Test {
protected:
    static inline const std::vector<const char*> ARMIES = {"K10", "O14", "F14", "F15", "G13", "E6", "P4"};

    void SetUp() override
    {
        pattern_init();
        joseki_init();
        new_game(19, 325, 1, 1000);
        set_level(2);
        ASSERT_EQ(ab::setup_game(DIAGRAM), 0);
        run_eval_passes(DIRTY_FULL);
        for (const char* v : ARMIES)
            army_nbrs_of(army(v));
        ASSERT_EQ(army_size[army("F14")], 2);
        ASSERT_EQ(army_size[army("E6")], 2);
        ASSERT_EQ(ab::list_values(army_nbrs[army("F14")]).size(), 2u);
        ASSERT_EQ(move_point[move_count - 1], ab::vertex_point("P4"));
        reset();
    }
    void TearDown() override
    {
        life_cache_clear();
        winning_state = 2;
        set_level(2);
    }

    static int army(const char* v)
    {
        return string_army[point_string[ab::vertex_point(v)]];
    }
    static int first(const char* v)
    {
        return army_first_string(army(v));
    }
    static void set(const char* v, const fig& f)
    {
        int a = army(v);
        for (uint16_t s : ab::list_values(army_strings[a])) {
            string_aliveness[s] = static_cast<uint8_t>(f.cls);
            string_life_values[s] = {f.l1, f.l2};
            string_mean_life[s] = static_cast<int8_t>(f.mean);
            string_threat[s] = static_cast<uint8_t>(f.threat);
        }
        army_run_value[a] = static_cast<int16_t>(f.run);
        army_link_run[a] = static_cast<int16_t>(f.link);
        army_eye_total[a] = static_cast<int16_t>(f.eyes);
        army_best_make[a] = static_cast<int16_t>(f.best);
        army_make_after_break[a] = static_cast<int16_t>(f.after);
        army_extra_eyes[a] = static_cast<int16_t>(f.extra);
    }

    // One row: the figures of some armies (the others keep the defaults), more set-up,
    // the call and its value.
    struct row {
        const char* name;
        std::vector<std::pair<const char*, fig>> figs;
        std::function<void()> more;
        std::function<int()> call;
        int expected;
    };
    static void run_rows(const std::vector<row>& rows)
    {
        for (const row& r : rows) {
            SCOPED_TRACE(r.name);
            reset();
            for (const auto& [v, f] : r.figs)
                set(v, f);
            if (r.more)
                r.more();
            int cells = list_cells_in_use();
            EXPECT_EQ(r.call(), r.expected);
            EXPECT_EQ(list_cells_in_use(), cells);
        }
    }
    // Every army to the default figures, no edge counts, no readings, an even game at
    // level 2 with a margin of 100 and the threshold 16.
    static void reset()
    {
        for (const char* v : ARMIES)
            set(v, fig{});
        edge_count.fill(0);
        edge_flags.fill(0);
        life_cache_clear();
        winning_state = 2;
        phase_margin = 100;
        run_threshold = {16, 16};
        play_level = 2;
    }
    // Edge count n (no flags) on every liberty of the army.
    static void edges(const char* v, int n)
    {
        for (uint16_t p : ab::list_values(army_libs[army(v)]))
            edge_count[p] = static_cast<uint8_t>(n);
    }
    // A cached reading of the army with a root of kind and confidence and no children.
    static void reading(const char* v, int aim, int kind, int conf)
    {
        uint16_t fs = static_cast<uint16_t>(first(v));
        int color = string_color[fs];
        life_cache_store(ld_key_of(fs), aim, aim == LD_SAVE ? color : 1 - color, tree(kind, conf, {}));
    }
};


// The figures with a change.
fig with(fig f, const std::function<void(fig&)>& change)
{
    change(f);
    return f;
}

// Every operation gives 0 for a number that is not an army, or an army without strings.
TEST_F(ArmyValueTest, NoArmyGivesZero)
{
    winning_state = 4;
    int a = army("K10");
    int empty = 0;
    while (army_strings[empty] != EOL)
        empty++;
    for (int n : {int{NOARMY}, -1, MAX_ARMIES, 5000, empty}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(army_save_value(n, 0), 0);
        EXPECT_EQ(army_kill_value(n, 0, 1000), 0);
        EXPECT_EQ(army_urgency(n, 1000), 0);
        EXPECT_EQ(army_is_target(n, WHITE, 9), 0);
        EXPECT_EQ(army_is_target(n, BLACK, 9), 0);
        EXPECT_EQ(army_neighbour_value(n), 0);
        EXPECT_EQ(connect_armies_value(n, a), 0);
        EXPECT_EQ(connect_armies_value(a, n), 0);
        EXPECT_EQ(cut_armies_value(n, a), 0);
        EXPECT_EQ(cut_armies_value(a, n), 0);
        EXPECT_EQ(armies_linked(n, a, NOARMY), 0);
        EXPECT_EQ(armies_linked(a, n, NOARMY), 0);
        EXPECT_EQ(army_stronger(n, a), 0);
        EXPECT_EQ(army_stronger(a, n), 0);
    }
}

TEST_F(ArmyValueTest, SaveValue)
{
    auto save = [](const char* v) { return [v] { return army_save_value(army(v), string_life_values[first(v)][1]); }; };
    const std::vector<row> rows = {
        {"equal life values: swing 0", {{"K10", life(16, 20, 20, 20)}}, nullptr, save("K10"), 0},
        // D = -10 - -40 = 30, h = 15 not below -40 + 50: d = 30 + 10 / 2 = 35; 35 x 13.
        {"the swing times the extent, each open point once", {{"K10", life(16, 20, -40, -10)}}, nullptr,
         save("K10"), 35 * 13},
        // D = 20, h = 10 below 20: d = 30; 30 x 18.
        {"the pair: h below L2 + 50", {{"E6", life(16, 10, -30, -10)}}, nullptr, save("E6"), 30 * 18},
        // D = 10, h = 5: d = 15, + 5 (even game) + 9 (no running) + 1.
        {"class 3", {{"K10", life(3, 50, 30, 40)}}, nullptr, save("K10"), 30 * 13},
        // r + l = 4 + 6 / 2 = 7: + 2 for the running.
        {"class 3 with some running", {{"K10", with(life(3, 50, 30, 40), [](fig& f) { f.run = 4, f.link = 6; })}},
         nullptr, save("K10"), 23 * 13},
        {"class 3 behind: no 5", {{"K10", life(3, 50, 30, 40)}}, [] { winning_state = 1; }, save("K10"), 25 * 13},
        // d = 15 + 5 + (16 - 0) / 2 + 1.
        {"class 8", {{"K10", life(8, 50, 30, 40)}}, nullptr, save("K10"), 29 * 13},
        // D = 80, h = 40 not below 0: d = 80 + 14, cut to 75.
        {"the swing at most 75", {{"K10", life(8, 50, -50, 30)}}, nullptr, save("K10"), 75 * 13},
        // The attacker's sure kill reads 75 - 25 = 50: m + v = 40 above 35.
        {"a kill reading raises the swing", {{"K10", life(16, 20, -40, -10)}},
         [] { reading("K10", LD_KILL, LD_SUCCESS, 100); }, save("K10"), 40 * 13},
        // Unknown reads -m: m + v = 0.
        {"an unknown kill reading changes nothing", {{"K10", life(16, 20, -40, -10)}},
         [] { reading("K10", LD_KILL, LD_UNKNOWN, 70); }, save("K10"), 35 * 13},
        {"one eye to make, a second after the break: a quarter of the margin",
         {{"K10", with(life(16, 20, -40, -10), [](fig& f) { f.best = 8, f.after = 8; })}}, nullptr, save("K10"),
         35 * 13 + 25},
        {"one eye to make, none after: half the margin",
         {{"K10", with(life(16, 20, -40, -10), [](fig& f) { f.best = 8; })}}, nullptr, save("K10"), 35 * 13 + 50},
        // Edge counts 21 on the four liberties: n = 1 + 4 x 20 + 3 = 84, so 85; d = 50 + 14.
        {"class 8: the extent at most 25", {{"K10", life(8, 50, -50, 0)}}, [] { edges("K10", 21); }, save("K10"),
         64 * 25},
        {"class 12: the value at most 3000", {{"K10", life(12, 50, -50, 0)}}, [] { edges("K10", 21); },
         save("K10"), 3000},
        {"edge flags 2: the open points count instead", {{"K10", life(12, 50, -50, 0)}},
         [] {
             edges("K10", 21);
             edge_flags.fill(2);
         },
         save("K10"), 64 * 13},
        // The pair F14-G14 with the swing 0: only the neighbours term is left.
        {"neighbours not stronger: 50 each", {{"F14", life(7, 50, 50, 50)}, {"F15", life(10, 50, 50, 50)},
                                              {"G13", life(10, 50, 50, 50)}},
         nullptr, save("F14"), 100},
        {"a threatened neighbour adds nothing",
         {{"F14", life(7, 50, 50, 50)}, {"F15", with(life(10, 50, 50, 50), [](fig& f) { f.threat = 1; })},
          {"G13", life(10, 50, 50, 50)}},
         nullptr, save("F14"), 50},
        // Each white stone: kill value 50 x 5 = 250, + (3 + 1) x 30: 370; 740 in all.
        {"stronger neighbours: their kill values and weights, at most 400",
         {{"F14", life(16, 50, 50, 50)}, {"F15", life(10, 50, -50, 0)}, {"G13", life(10, 50, -50, 0)}}, nullptr,
         save("F14"), 400},
        {"threatened without an eye: no neighbours term",
         {{"F14", with(life(16, 50, 50, 50), [](fig& f) { f.threat = 1; })}, {"F15", life(10, 50, -50, 0)},
          {"G13", life(10, 50, -50, 0)}},
         nullptr, save("F14"), 0},
        {"a single stone: no neighbours term", {{"K10", life(16, 20, 20, 20)}}, nullptr, save("K10"), 0},
        // (32 - 24) x (455 - 50) / 16 + 50.
        {"damping at run 24", {{"K10", with(life(16, 20, -40, -10), [](fig& f) { f.eyes = 8, f.run = 24; })}},
         nullptr, save("K10"), 8 * 405 / 16 + 50},
        {"damping at run 32", {{"K10", with(life(16, 20, -40, -10), [](fig& f) { f.eyes = 8, f.run = 32; })}},
         nullptr, save("K10"), 50},
        {"no damping at run 16", {{"K10", with(life(16, 20, -40, -10), [](fig& f) { f.eyes = 8, f.run = 16; })}},
         nullptr, save("K10"), 35 * 13},
        {"no damping without an eye", {{"K10", with(life(16, 20, -40, -10), [](fig& f) { f.run = 32; })}},
         nullptr, save("K10"), 35 * 13},
    };
    run_rows(rows);
}

TEST_F(ArmyValueTest, KillValue)
{
    auto kill = [](const char* v, int score) {
        return [v, score] { return army_kill_value(army(v), string_life_values[first(v)][0], score); };
    };
    const std::vector<row> rows = {
        {"equal life values: swing 1, a single stone's extent at most 5", {{"K10", life(16, 20, 20, 20)}}, nullptr,
         kill("K10", 0), 5},
        // s = 10 - (10 - 30) / 2 = 20.
        {"a single stone of class 16", {{"K10", life(16, 10, -30, -10)}}, nullptr, kill("K10", 0), 20 * 5},
        // s = 50 - 30 = 20.
        {"class 6: the extent at most 6", {{"E6", life(6, 50, 10, 30)}}, nullptr, kill("E6", 0), 20 * 6},
        {"class 10: at most 15", {{"E6", life(10, 10, -30, -10)}}, nullptr, kill("E6", 0), 20 * 15},
        {"class 16: open points afresh for each liberty", {{"E6", life(16, 10, -30, -10)}}, nullptr, kill("E6", 0),
         20 * 27},
        {"running at the threshold: at most 200", {{"E6", with(life(16, 10, -30, -10), [](fig& f) { f.run = 16; })}},
         nullptr, kill("E6", 0), 200},
        {"running below it", {{"E6", with(life(16, 10, -30, -10), [](fig& f) { f.run = 15; })}}, nullptr,
         kill("E6", 0), 20 * 27},
        // At most 200, then (32 - 24) x 150 / 16 + 50.
        {"damping at run 24", {{"E6", with(life(16, 10, -30, -10), [](fig& f) { f.eyes = 8, f.run = 24; })}},
         nullptr, kill("E6", 0), 125},
        {"damping at run 32", {{"E6", with(life(16, 10, -30, -10), [](fig& f) { f.eyes = 8, f.run = 32; })}},
         nullptr, kill("E6", 0), 50},
        // s = 50; n = 14 open points + 6 x 20 + 7 = 141.
        {"at most 2500", {{"E6", life(16, 50, -50, 0)}}, [] { edges("E6", 21); }, kill("E6", 0), 2500},
        {"readings of kinds 2 and 3 keep r1 and r2", {{"E6", life(16, 10, -30, -10)}},
         [] {
             reading("E6", LD_SAVE, LD_KO, 100);
             reading("E6", LD_KILL, LD_UNKNOWN, 100);
         },
         kill("E6", 0), 20 * 27},
        // r1 = max(10, 75 - 25): s = 50 - (50 - 30) / 2.
        {"a sure save reading raises r1", {{"E6", life(16, 10, -30, -10)}},
         [] { reading("E6", LD_SAVE, LD_SUCCESS, 100); }, kill("E6", 0), 40 * 27},
        // The attacker's failure reads -(0 / 2 - 50) = 50: r2 = max(-30, 50), kept at r1 = 10.
        {"a failed kill reading raises r2 up to r1", {{"E6", life(16, 10, -30, -10)}},
         [] { reading("E6", LD_KILL, LD_FAILURE, 0); }, kill("E6", 0), 1 * 27},
        {"one eye to make: the margin", {{"E6", with(life(16, 10, -30, -10), [](fig& f) { f.best = 8; })}}, nullptr,
         kill("E6", 0), 20 * 27 + 100},
        {"eyes and make reaching two: no margin",
         {{"E6", with(life(16, 10, -30, -10), [](fig& f) { f.eyes = 4, f.best = 12; })}}, nullptr, kill("E6", 0),
         20 * 27},
        {"class 19 behind: half the swing", {{"E6", life(19, 10, -30, -10)}}, nullptr, kill("E6", -1000), 10 * 27},
        {"class 19 far behind: swing 1", {{"E6", life(19, 10, -30, -10)}}, nullptr, kill("E6", -3000), 1 * 27},
        // 540 x (100.0 - 66.66) / 80.0 = 225.04 (in integers 229).
        {"ahead by 3333: scaled in double", {{"E6", life(16, 10, -30, -10)}}, [] { winning_state = 3; },
         kill("E6", 3333), 225},
        {"ahead by 1000: not scaled", {{"E6", life(16, 10, -30, -10)}}, [] { winning_state = 3; },
         kill("E6", 1000), 20 * 27},
        {"ahead by 5000: a quarter", {{"E6", life(16, 10, -30, -10)}}, [] { winning_state = 3; }, kill("E6", 5000),
         20 * 27 / 4},
        {"threatened twice: not scaled", {{"E6", with(life(16, 10, -30, -10), [](fig& f) { f.threat = 2; })}},
         [] { winning_state = 3; }, kill("E6", 5000), 20 * 27},
        {"a sure save reading: not scaled", {{"E6", life(16, 10, -30, -10)}},
         [] {
             winning_state = 3;
             reading("E6", LD_SAVE, LD_LIKELY_SUCCESS, 50);
         },
         kill("E6", 5000), 20 * 27},
        // A target of class 19 with six liberties: urgency (6 + 4) x 15 = 150, not the last
        // move: 150 / 4 + 100 = 137, x 1000 / 2500 = 54.
        {"a target gets its urgency", {{"E6", life(19, 10, -30, -10)}}, [] { winning_state = 3; },
         kill("E6", 1000), 20 * 27 + 54},
        {"no urgency below winning state 3", {{"E6", life(19, 10, -30, -10)}}, nullptr, kill("E6", 1000), 20 * 27},
    };
    run_rows(rows);
}

TEST_F(ArmyValueTest, UrgencyAndTarget)
{
    auto urgency = [](const char* v, int score) { return [v, score] { return army_urgency(army(v), score); }; };
    auto target = [](const char* v, int color) { return [v, color] { return army_is_target(army(v), color, 0); }; };
    auto ahead = [] { winning_state = 3; };
    const std::vector<row> rows = {
        {"urgency: 0 below winning state 3", {}, nullptr, urgency("K10", 1000), 0},
        // (4 + 2) x 15 = 90, not above 100; x 1000 / 2500.
        {"urgency of a single stone", {}, ahead, urgency("K10", 1000), 36},
        {"urgency with a lead of 2500 or more", {}, ahead, urgency("K10", -3000), 90},
        {"urgency of the last move's army", {}, ahead, urgency("P4", 1000), 340 * 1000 / 2500},
        // (4 + 4) x 15 = 120: 130, and 100 for two neighbours.
        {"urgency with two neighbour armies", {}, ahead, urgency("F14", 1250), 230 / 2},
        {"target: 0 below winning state 3", {{"E6", life(19, 10, -30, -10)}}, nullptr, target("E6", WHITE), 0},
        {"target: class 19 with more than 3 liberties", {{"E6", life(19, 10, -30, -10)}}, ahead,
         target("E6", WHITE), 1},
        {"target: not for the army's own colour", {{"E6", life(19, 10, -30, -10)}}, ahead, target("E6", BLACK), 0},
        {"target: class 16, nothing else", {{"E6", life(16, 10, -30, -10)}}, ahead, target("E6", WHITE), 0},
        {"target: captured next to a class-2 enemy", {{"F15", life(25, -50, -50, -50)}, {"F14", life(2, 50, 50, 50)}},
         ahead, target("F15", BLACK), 1},
        {"target: captured next to a class-4 enemy", {{"F15", life(25, -50, -50, -50)}, {"F14", life(4, 50, 50, 50)}},
         ahead, target("F15", BLACK), 0},
        {"target: captured next to an enemy of class 1 without eyes",
         {{"F15", life(25, -50, -50, -50)}, {"F14", life(1, 50, 50, 50)}}, ahead, target("F15", BLACK), 1},
    };
    run_rows(rows);
}

TEST_F(ArmyValueTest, NeighbourValue)
{
    auto nbr = [](const char* v) { return [v] { return army_neighbour_value(army(v)); }; };
    const fig alive = life(7, 50, 50, 50);
    // The cut value of the two white stones: both alive, 30 x (3 - 1 + 1, + 1 below 6).
    const int cut = 30 * 4;
    const std::vector<row> rows = {
        {"two enemy armies: their cut value", {{"F15", alive}, {"G13", alive}}, nullptr, nbr("F14"), cut},
        {"running scales it down", {{"F14", with(alive, [](fig& f) { f.run = 5; })}, {"F15", alive}, {"G13", alive}},
         nullptr, nbr("F14"), 11 * cut / 16},
        {"running at the threshold: 0", {{"F14", with(alive, [](fig& f) { f.run = 16; })}, {"F15", alive},
                                         {"G13", alive}},
         nullptr, nbr("F14"), 0},
        {"one enemy army: 0", {{"F14", alive}}, nullptr, nbr("F15"), 0},
        {"no enemy army: 0", {}, nullptr, nbr("K10"), 0},
        {"the second enemy captured: 0", {{"F15", alive}, {"G13", life(25, -50, -50, -50)}}, nullptr, nbr("F14"), 0},
        {"the second enemy threatened: 0", {{"F15", alive}, {"G13", with(alive, [](fig& f) { f.threat = 1; })}},
         nullptr, nbr("F14"), 0},
        // Half the base, and the split weight of class 16 for each of its 2 stones.
        {"the army threatened", {{"F14", with(life(16, 0, -50, -25), [](fig& f) { f.threat = 1; })}, {"F15", alive},
                                 {"G13", alive}},
         nullptr, nbr("F14"), cut / 2 + 40 * 2},
        {"the army threatened with one enemy army: 0",
         {{"F14", with(life(16, 0, -50, -25), [](fig& f) { f.threat = 1; })}, {"F15", alive},
          {"G13", life(25, -50, -50, -50)}},
         nullptr, nbr("F14"), 0},
    };
    run_rows(rows);
}

TEST_F(ArmyValueTest, CutValue)
{
    // A = K10 and C = O14: sizes min(4, 10) - 1 + 1, + 1 below 6 = 5.
    auto cut = [](const char* a, const char* b) { return [a, b] { return cut_armies_value(army(a), army(b)); }; };
    auto cls = [](int c) { return life(c, 0, 0, 0); };
    auto level = [](int l) { return [l] { play_level = l; }; };
    auto ahead = [] { winning_state = 3; };
    const std::vector<row> rows = {
        {"both alive, level 2", {{"K10", cls(7)}, {"O14", cls(7)}}, level(2), cut("K10", "O14"), 150},
        {"both alive, level 1", {{"K10", cls(7)}, {"O14", cls(7)}}, level(1), cut("K10", "O14"), 75},
        {"both alive, level 0", {{"K10", cls(7)}, {"O14", cls(7)}}, level(0), cut("K10", "O14"), 37},
        // t = 150 x 8 / 16 = 75; (85 x 5 + 75) x (50 + 20) / 100.
        {"one alive", {{"K10", cls(7)}, {"O14", with(life(16, 0, 0, -20), [](fig& f) { f.eyes = 8; })}}, nullptr,
         cut("K10", "O14"), 350},
        {"one alive, the other way round",
         {{"K10", cls(7)}, {"O14", with(life(16, 0, 0, -20), [](fig& f) { f.eyes = 8; })}}, nullptr,
         cut("O14", "K10"), 350},
        {"both unsettled, few eyes: the smaller", {{"K10", cls(10)}, {"O14", cls(12)}}, nullptr, cut("K10", "O14"),
         250},
        {"both unsettled, 24 eighths of eyes: the sum at most 600",
         {{"K10", with(cls(10), [](fig& f) { f.extra = 12; })}, {"O14", with(cls(12), [](fig& f) { f.eyes = 12; })}},
         nullptr, cut("K10", "O14"), 600},
        {"both weak: at most 300", {{"K10", cls(16)}, {"O14", cls(17)}}, nullptr, cut("K10", "O14"), 300},
        {"both dead and ahead: at most 300", {{"K10", cls(20)}, {"O14", cls(21)}}, ahead, cut("K10", "O14"), 300},
        {"both dead, even game: 0", {{"K10", cls(20)}, {"O14", cls(21)}}, nullptr, cut("K10", "O14"), 0},
        {"one dead: its product", {{"K10", cls(16)}, {"O14", cls(20)}}, nullptr, cut("K10", "O14"), 500},
        {"one dead, ahead: + 100", {{"K10", cls(16)}, {"O14", cls(20)}}, ahead, cut("K10", "O14"), 600},
        {"one threatened: at most 200", {{"K10", with(cls(16), [](fig& f) { f.threat = 1; })}, {"O14", cls(20)}},
         nullptr, cut("K10", "O14"), 200},
        {"captured and dead: 0", {{"K10", cls(25)}, {"O14", cls(20)}}, nullptr, cut("K10", "O14"), 0},
        {"captured and class 19: the captured one's product", {{"K10", cls(25)}, {"O14", cls(19)}}, nullptr,
         cut("K10", "O14"), 25 * 5},
    };
    run_rows(rows);
}

TEST_F(ArmyValueTest, ConnectValue)
{
    // A = K10 and C = O14: sizes 1 + 4 - 1 = 4.
    auto connect = [](const char* a, const char* b) {
        return [a, b] { return connect_armies_value(army(a), army(b)); };
    };
    auto cls = [](int c) { return life(c, 0, 0, 0); };
    auto ws = [](int w) { return [w] { winning_state = w; }; };
    const std::vector<row> rows = {
        {"one army: 0", {{"K10", cls(7)}}, nullptr, connect("K10", "K10"), 0},
        {"captured: 0", {{"K10", cls(25)}, {"O14", cls(7)}}, nullptr, connect("K10", "O14"), 0},
        {"both 22 or more: 0", {{"K10", cls(22)}, {"O14", cls(23)}}, nullptr, connect("K10", "O14"), 0},
        {"both dead, ahead: 0", {{"K10", cls(20)}, {"O14", cls(21)}}, ws(3), connect("K10", "O14"), 0},
        {"both dead, even game: 100", {{"K10", cls(20)}, {"O14", cls(21)}}, ws(2), connect("K10", "O14"), 100},
        {"both dead, behind: 50", {{"K10", cls(20)}, {"O14", cls(21)}}, ws(1), connect("K10", "O14"), 50},
        {"both unconditionally alive: a share of the margin", {{"K10", cls(1)}, {"O14", cls(1)}}, ws(3),
         connect("K10", "O14"), 50},
        {"both unconditionally alive: at most 100", {{"K10", cls(1)}, {"O14", cls(1)}},
         [] {
             winning_state = 4;
             phase_margin = 300;
         },
         connect("K10", "O14"), 100},
        {"both alive: half the larger product", {{"K10", cls(7)}, {"O14", cls(2)}}, nullptr, connect("K10", "O14"),
         25 * 4 / 2},
        {"both alive at level 0: the same", {{"K10", cls(7)}, {"O14", cls(2)}}, [] { play_level = 0; },
         connect("K10", "O14"), 25 * 4 / 2},
        // (32 - 24) x 25 / 16 = 12.
        {"running 17 to 32 lowers the weight", {{"K10", with(cls(7), [](fig& f) { f.run = 24; })}, {"O14", cls(2)}},
         nullptr, connect("K10", "O14"), 12 * 4 / 2},
        {"running above 32: weight 5", {{"K10", with(cls(7), [](fig& f) { f.run = 40; })}, {"O14", cls(2)}}, nullptr,
         connect("K10", "O14"), 5 * 4 / 2},
        // 25 / 4 = 6: 6 x 4 + 50 x 4, and the bonus 50 ahead.
        {"one alive, ahead", {{"K10", cls(7)}, {"O14", cls(16)}}, ws(3), connect("K10", "O14"), 274},
        {"one alive, even game", {{"K10", cls(7)}, {"O14", cls(16)}}, nullptr, connect("K10", "O14"), 224},
        {"one alive, one threatened: no bonus", {{"K10", with(cls(7), [](fig& f) { f.threat = 1; })},
                                                 {"O14", cls(16)}},
         ws(3), connect("K10", "O14"), 224},
        // C of class 18 takes A's mean + 50 as its weight, A's becomes 0.
        {"a dying army weighed by its partner's life", {{"K10", life(16, 0, 0, -10)}, {"O14", cls(18)}}, nullptr,
         connect("K10", "O14"), 40 * 4 / 2},
        {"the same the other way round", {{"K10", cls(18)}, {"O14", life(16, 0, 0, -20)}}, nullptr,
         connect("K10", "O14"), 30 * 4 / 2},
        // (20 x 4 + 50 x 4) / 2, then 25 x C's 4 liberties.
        {"class 13: 25 for each liberty of the other", {{"K10", cls(13)}, {"O14", cls(16)}}, nullptr,
         connect("K10", "O14"), 140 + 100},
    };
    run_rows(rows);
}

} // namespace
