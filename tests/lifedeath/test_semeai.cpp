// Capturing races: 9x9 race diagrams on the game path with the army-life figures set
// as the army pass would leave them, classed from both sides; the approach count with
// its chains of two-liberty strings; the race value; two counts into shared variables;
// and the board and the list pool left as found by every call.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/race_memo.h"
#include "bench/bench_positions.h"
#include "board/board.h"
#include "lifedeath/ld_fixture.h"
#include "lifedeath/lifedeath.h"
#include "movegen/joseki.h"
#include "analysis/patterns.h"
#include "support/adj_orders.h"
#include "support/ascii_board.h"
#include "tactics/tactics.h"
#include "engine/engine.h"

namespace {

namespace ab = ascii_board;

constexpr uint16_t ARMY_X = 300;
constexpr uint16_t ARMY_O = 301;

constexpr auto& pt = ab::vertex_point;

// The figures of one army that the army pass and the life evaluation leave.
struct army_figures {
    int eye_total = 0;
    int eye_sum = 0;
    int eye_pot = 0;
    int best_make = 0;
    int make_after_break = 0;
    int extra_eyes = 0;
    int run_value = 0;
    int link_run = 0;
    std::vector<const char*> eyes; // a point of each eye record of the army
};

class SemeaiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pattern_init();
        joseki_init();
        new_game(9, 325, 1, 1000);
        set_level(2);
    }
    void TearDown() override { set_level(2); }

    // The diagram on the game path with the evaluation run in full up to the eye pass:
    // the army-life figures are the rows' own, not the army pass's.
    void board(const char* diagram)
    {
        ASSERT_EQ(ab::setup_game(diagram), 0);
        pass_dirty(DIRTY_FULL);
        pass_tactics(DIRTY_FULL);
        update_distance_map();
        update_connections(DIRTY_FULL);
        pass_rebuild_armies();
        update_edges();
        update_eyes();
        changed_count = 0;
        // The counts build the neighbour lists they read; build them all now, so that a
        // count that adds a cell shows up.
        for (int a = 0; a < MAX_ARMIES; a++)
            if (army_strings[a] != EOL && army_nbrs[a] == EOL)
                army_find_nbrs(a);
    }

    // Army aid of the strings on the given points, with its figures.
    static void army(uint16_t aid, const std::vector<const char*>& stones, const army_figures& f)
    {
        ld_test::make_army(aid, {});
        for (const char* v : stones) {
            uint16_t s = point_string[pt(v)];
            ASSERT_NE(s, NOSTRING) << "no stone at " << v;
            string_army[s] = aid;
            list_insert_sorted(s, army_strings[aid]);
            army_size[aid] = static_cast<int16_t>(army_size[aid] + string_size[s]);
            list_merge(string_libs[s], army_libs[aid]);
        }
        army_libcount[aid] = static_cast<int16_t>(list_length(army_libs[aid]));
        army_eye_total[aid] = static_cast<int16_t>(f.eye_total);
        army_eye_sum[aid] = static_cast<int16_t>(f.eye_sum);
        army_eye_pot[aid] = static_cast<int16_t>(f.eye_pot);
        army_best_make[aid] = static_cast<int16_t>(f.best_make);
        army_make_after_break[aid] = static_cast<int16_t>(f.make_after_break);
        army_extra_eyes[aid] = static_cast<int16_t>(f.extra_eyes);
        army_run_value[aid] = static_cast<int16_t>(f.run_value);
        army_link_run[aid] = static_cast<int16_t>(f.link_run);
        list_free(army_eyes[aid]);
        for (const char* v : f.eyes) {
            int e = point_eye[pt(v)];
            ASSERT_NE(e, 0) << "no eye record at " << v;
            list_insert_sorted(static_cast<uint16_t>(e), army_eyes[aid]);
        }
    }

    // Two neighbouring armies: each the other's only neighbour.
    static void neighbours(uint16_t a, uint16_t b)
    {
        list_free(army_nbrs[a]);
        list_free(army_nbrs[b]);
        list_insert_sorted(b, army_nbrs[a]);
        list_insert_sorted(a, army_nbrs[b]);
    }
};

struct counts {
    int min, max, second, first, enclosed;
};

counts count(int a, int b)
{
    counts c{};
    int m2, s2, x2;
    c.enclosed = semeai_count(a, b, c.min, c.max, c.second, m2, s2, c.first, x2);
    EXPECT_EQ(m2, c.min);
    EXPECT_EQ(s2, c.second);
    EXPECT_EQ(x2, c.max);
    return c;
}

std::string text(const counts& c)
{
    return "min " + std::to_string(c.min) + " max " + std::to_string(c.max) + " second " +
           std::to_string(c.second) + " first " + std::to_string(c.first) + " enclosed " +
           std::to_string(c.enclosed);
}

struct race_row {
    const char* name;
    const char* diagram;
    std::vector<const char*> x_points; // a stone of each string of the black army
    std::vector<const char*> o_points;
    army_figures x;
    army_figures o;
    int x_class; // class of the black army against the white one
    int o_class;
};

TEST_F(SemeaiTest, RaceDiagramsClassedFromBothSides)
{
    const race_row rows[] = {
        {"three against three outside liberties, no eye, nothing shared", R"(
            . O . X O X X . .
            . O O X O . X . .
            . O . X O X X . .
            . O O X O . X . .
            . O . X O X X . .
            . O O X O . X . .
            . O O X O X X . .
            . O O X O X X . .
            . O O X O X X . .)",
         {"D9"}, {"E9"}, {}, {}, RACE_EVEN, RACE_EVEN},
        {"the same with a shared liberty and an eye for Black", R"(
            O X . X O X X . .
            O X X X O . X . .
            O O . X O X X . .
            . O O X O . X . .
            . O . X O X X . .
            . O O X O . X . .
            . O O X O X X . .
            . O O X O X X . .
            . O O . O X X . .)",
         {"D9"}, {"E9"}, {8, 8, 8, 0, 0, 0, 0, 0, {"C9"}}, {}, RACE_SHARED, RACE_BEHIND},
        {"two eyes each", R"(
            . O . X O X X . .
            . O O X O . X . .
            . O . X O X X . .
            . O O X O . X . .
            . O . X O X X . .
            . O O X O . X . .
            . O O X O X X . .
            . O O X O X X . .
            . O O X O X X . .)",
         {"D9"}, {"E9"}, {16, 16, 16, 0, 0, 0, 0, 0, {}}, {16, 16, 16, 0, 0, 0, 0, 0, {}}, RACE_NONE, RACE_NONE},
        {"two shared liberties and none outside", R"(
            . O O X . X X . .
            . O O X O X X . .
            . O O X O X X . .
            . O O X O X X . .
            . O O X O X X . .
            . O O X O X X . .
            . O O X O X X . .
            . O O X O X X . .
            . O O . O X X . .)",
         {"D9"}, {"E8"}, {}, {}, RACE_SHARED, RACE_SHARED},
    };
    for (const race_row& r : rows) {
        SCOPED_TRACE(r.name);
        board(r.diagram);
        army(ARMY_X, r.x_points, r.x);
        army(ARMY_O, r.o_points, r.o);
        neighbours(ARMY_X, ARMY_O);
        ab::snapshot before;
        int cells = ab::snapshot::cells_in_use();
        EXPECT_EQ(semeai_classify(ARMY_X, ARMY_O), r.x_class);
        EXPECT_EQ(semeai_classify(ARMY_O, ARMY_X), r.o_class);
        int vx = semeai_value(ARMY_X, ARMY_O, 0, 0);
        int vo = semeai_value(ARMY_O, ARMY_X, 0, 0);
        EXPECT_TRUE(vx >= 0 && vx <= 100 && vo >= 0 && vo <= 100) << vx << " " << vo;
        EXPECT_EQ(ab::snapshot().diff(before), "");
        EXPECT_EQ(ab::snapshot::cells_in_use(), cells);
    }
}

TEST_F(SemeaiTest, CountsOfTheDiagrams)
{
    // Three isolated liberties each, none shared: every count is the liberties.
    board(R"(
        . O . X O X X . .
        . O O X O . X . .
        . O . X O X X . .
        . O O X O . X . .
        . O . X O X X . .
        . O O X O . X . .
        . O O X O X X . .
        . O O X O X X . .
        . O O X O X X . .)");
    army(ARMY_X, {"D9"}, {});
    army(ARMY_O, {"E9"}, {});
    neighbours(ARMY_X, ARMY_O);
    EXPECT_EQ(text(count(ARMY_X, ARMY_O)), "min 3 max 3 second 3 first 3 enclosed 0");
    EXPECT_EQ(text(count(ARMY_X, NOARMY)), "min 3 max 3 second 3 first 3 enclosed 0");
    // Two eyes add 20 to all but the first.
    army_eye_total[ARMY_X] = 16;
    EXPECT_EQ(text(count(ARMY_X, ARMY_O)), "min 23 max 23 second 23 first 3 enclosed 0");
    // The first two running points count whole and every later one half.
    army_eye_total[ARMY_X] = 0;
    list_insert_sorted(static_cast<uint16_t>(pt("H9")), army_run_lists[ARMY_X][4]);
    list_insert_sorted(static_cast<uint16_t>(pt("H5")), army_run_lists[ARMY_X][2]);
    list_insert_sorted(static_cast<uint16_t>(pt("H1")), army_run_lists[ARMY_X][9]);
    // run_first 10, run_second 4, run_rest 3, run_sum 14; category 9 is not read.
    EXPECT_EQ(text(count(ARMY_X, ARMY_O)), "min 5 max 13 second 11 first 16 enclosed 0");
}

TEST_F(SemeaiTest, AnUnfillableLibertyWithAnEyeWinsOnceALibertyIsShared)
{
    board(R"(
        . O O O X O X X .
        X . X X X O . X .
        X X X X X O X X .
        O O O O X O . X .
        . . . O X O X X .
        . . O . X O . X .
        . . O O X O X X .
        . . O O X O X X .
        . . O O . O X X .)");
    // The three White stones in the corner are taken as a live string, so White can
    // never fill either of the two liberties beside them.
    uint16_t s = point_string[pt("B9")];
    string_aliveness[s] = 9;
    string_threat[s] = 0;
    army(ARMY_X, {"E9"}, {8, 8, 8, 0, 0, 0, 0, 0, {}});
    army(ARMY_O, {"F9"}, {});
    neighbours(ARMY_X, ARMY_O);
    EXPECT_EQ(semeai_approach_moves(ARMY_X, pt("A9"), WHITE, NOSTRING, NOSTRING), RACE_NEVER + 1);
    counts c = count(ARMY_X, ARMY_O);
    EXPECT_GE(c.min, RACE_NEVER + 1) << text(c);
    EXPECT_EQ(semeai_classify(ARMY_X, ARMY_O), RACE_SHARED);
}

// Black's one running point makes its first count 7 against White's 3 everywhere:
// Black moving first wins (F), White moving first leaves it even (F / 2).
class SemeaiValueTest : public SemeaiTest {
protected:
    void SetUp() override
    {
        SemeaiTest::SetUp();
        board(R"(
            . O . X O X X . .
            . O O X O . X . .
            . O . X O X X . .
            . O O X O . X . .
            . O . X O X X . .
            . O O X O . X . .
            . O O X O X X . .
            . O O X O X X . .
            . O O X O X X . .)");
        army(ARMY_X, {"D9"}, {});
        army(ARMY_O, {"E9"}, {});
        neighbours(ARMY_X, ARMY_O);
        list_insert_sorted(static_cast<uint16_t>(pt("H5")), army_run_lists[ARMY_X][4]);
    }
};

TEST_F(SemeaiValueTest, ValueByTheEnemysRunningAndEyes)
{
    struct value_row {
        const char* name;
        int o_run;
        int o_eyes;
        int expected;
    };
    const value_row rows[] = {
        {"no running: F = 100, the mean of 100 and 50", 0, 0, 75},
        {"running value 3: F = 66", 3, 0, (66 + 33) / 2},
        {"running value 9: nothing", 9, 0, 0},
        {"two eyes: nothing", 0, 16, 0},
    };
    EXPECT_EQ(text(count(ARMY_X, ARMY_O)), "min 3 max 7 second 3 first 7 enclosed 0");
    for (const value_row& r : rows) {
        SCOPED_TRACE(r.name);
        army_run_value[ARMY_O] = static_cast<int16_t>(r.o_run);
        army_eye_total[ARMY_O] = static_cast<int16_t>(r.o_eyes);
        int cells = ab::snapshot::cells_in_use();
        EXPECT_EQ(semeai_value(ARMY_X, ARMY_O, 0, 0), r.expected);
        EXPECT_EQ(ab::snapshot::cells_in_use(), cells);
    }
    army_run_value[ARMY_O] = 0;
    army_eye_total[ARMY_O] = 0;
    // One order alone: a liberty's eighth taken from Black leaves Black moving first
    // the winner; one taken from White makes White moving first lose as well.
    EXPECT_EQ(semeai_value(ARMY_X, ARMY_O, 0, 1), 100);
    EXPECT_EQ(semeai_value(ARMY_X, ARMY_O, 1, 0), 100);
    // From White's side: even moving first (50), lost moving second (0).
    EXPECT_EQ(semeai_value(ARMY_O, ARMY_X, 0, 0), 25);
    EXPECT_EQ(semeai_value(NOARMY, ARMY_X, 0, 0), 0);
    EXPECT_EQ(semeai_value(ARMY_X, NOARMY, 0, 0), 0);
    // No army has no race, and counts only the floor of the least count.
    EXPECT_EQ(semeai_classify(NOARMY, ARMY_X), RACE_NONE);
    EXPECT_EQ(semeai_classify(ARMY_X, NOARMY), RACE_NONE);
    EXPECT_EQ(text(count(NOARMY, ARMY_X)), "min 1 max 0 second 0 first 0 enclosed 0");
}

// The army pass counts two armies one after the other, handing the second count the
// first count's first three variables for its copies.
TEST_F(SemeaiValueTest, TwoCountsIntoSharedVariables)
{
    counts x = count(ARMY_X, ARMY_O);
    counts o = count(ARMY_O, ARMY_X);
    ASSERT_NE(text(x), text(o));
    int v1 = -1, v2 = -1, v3 = -1, c1 = -1, c2 = -1, f1 = -1, c3 = -1;
    int w1 = -1, w2 = -1, w3 = -1, f2 = -1;
    semeai_count(ARMY_X, ARMY_O, v1, v2, v3, c1, c2, f1, c3);
    semeai_count(ARMY_O, ARMY_X, w1, w2, w3, v1, v3, f2, v2);
    EXPECT_EQ((std::vector<int>{c1, c3, c2, f1}), (std::vector<int>{x.min, x.max, x.second, x.first}));
    EXPECT_EQ((std::vector<int>{w1, w2, w3, f2}), (std::vector<int>{o.min, o.max, o.second, o.first}));
    EXPECT_EQ((std::vector<int>{v1, v2, v3}), (std::vector<int>{o.min, o.max, o.second}));
    // One count into its own copies, as the life values ask for it.
    int m, M, sec, first;
    semeai_count(ARMY_X, NOARMY, m, M, sec, m, sec, first, M);
    EXPECT_EQ((std::vector<int>{m, M, sec, first}), (std::vector<int>{x.min, x.max, x.second, x.first}));
}

// Inside a scope a count asked again on the same state is answered from the memo; a
// reading move on one of the liberties it read, or a neighbour turning CAPTURED, makes
// it count afresh, and every answer equals a count made with the memo off.
TEST_F(SemeaiValueTest, KeptCountsAnswerOnlyTheStateTheyWereMadeOn)
{
    auto unkept = [] {
        race_memo_on = false;
        counts c = count(ARMY_X, ARMY_O);
        race_memo_on = true;
        return text(c);
    };
    std::string fresh = text(count(ARMY_X, ARMY_O));
    int64_t hits = race_memo_hits;
    {
        race_memo_scope scope;
        EXPECT_EQ(text(count(ARMY_X, ARMY_O)), fresh);
        EXPECT_EQ(race_memo_hits, hits);
        EXPECT_EQ(text(count(ARMY_X, ARMY_O)), fresh);
        EXPECT_EQ(race_memo_hits, hits + 1);

        // White fills Black's liberty C9, where the liberty room is read.
        ASSERT_TRUE(ab::play(pt("C9"), WHITE));
        std::string filled = text(count(ARMY_X, ARMY_O));
        EXPECT_EQ(race_memo_hits, hits + 1);
        EXPECT_NE(filled, fresh);
        EXPECT_EQ(unkept(), filled);
        // Back on the first state the pair's slot holds the filled count: counted again.
        ab::undo();
        EXPECT_EQ(text(count(ARMY_X, ARMY_O)), fresh);
        EXPECT_EQ(race_memo_hits, hits + 1);
        EXPECT_EQ(text(count(ARMY_X, ARMY_O)), fresh);
        EXPECT_EQ(race_memo_hits, hits + 2);

        // A class other than CAPTURED keeps the counts; CAPTURED drops them.
        army_set_alive(ARMY_O, 12, 0, 0);
        EXPECT_EQ(text(count(ARMY_X, ARMY_O)), fresh);
        EXPECT_EQ(race_memo_hits, hits + 3);
        army_set_alive(ARMY_O, CAPTURED, 0, 0);
        int64_t before = race_memo_hits;
        std::string taken = text(count(ARMY_X, ARMY_O));
        EXPECT_EQ(race_memo_hits, before);
        EXPECT_EQ(unkept(), taken);
    }
    // Out of the scope nothing is kept.
    int64_t after = race_memo_hits;
    count(ARMY_X, ARMY_O);
    count(ARMY_X, ARMY_O);
    EXPECT_EQ(race_memo_hits, after);
}

// The class tests' figures of a pair's liberties and strings are kept by pair inside a
// scope: Black's liberty D9 counts as shared through White's liberty E9 beside it until
// White fills E9 with a reading move, and the figures are worked out again on that
// state, on the first state once more, and after a neighbour turns CAPTURED; every class
// equals one made with the memo off.
TEST_F(SemeaiTest, KeptPairFiguresAnswerOnlyTheStateTheyWereMadeOn)
{
    board(R"(
        X X X . . O O O O
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)");
    army(ARMY_X, {"A9"}, {});
    army(ARMY_O, {"F9"}, {});
    neighbours(ARMY_X, ARMY_O);
    auto unkept = [] {
        race_memo_on = false;
        int r = semeai_classify(ARMY_X, ARMY_O);
        race_memo_on = true;
        return r;
    };
    const race_pair_entry& slot = race_pair_memo[race_pair_hash(ARMY_X, ARMY_O)];
    int64_t hits = race_pair_hits;
    {
        race_memo_scope scope;
        int first = unkept();
        EXPECT_EQ(semeai_classify(ARMY_X, ARMY_O), first);
        EXPECT_EQ(race_pair_hits, hits);
        EXPECT_EQ(slot.shared, 1);
        EXPECT_EQ(semeai_classify(ARMY_X, ARMY_O), first);
        EXPECT_EQ(race_pair_hits, hits + 1);

        ASSERT_TRUE(ab::play(pt("E9"), WHITE));
        int filled = unkept();
        EXPECT_EQ(semeai_classify(ARMY_X, ARMY_O), filled);
        EXPECT_EQ(race_pair_hits, hits + 1);
        EXPECT_EQ(slot.shared, 0);
        ab::undo();
        EXPECT_EQ(semeai_classify(ARMY_X, ARMY_O), first);
        EXPECT_EQ(race_pair_hits, hits + 1);
        EXPECT_EQ(slot.shared, 1);
        EXPECT_EQ(semeai_classify(ARMY_X, ARMY_O), first);
        EXPECT_EQ(race_pair_hits, hits + 2);

        army_set_alive(ARMY_O, CAPTURED, 0, 0);
        int taken = unkept();
        EXPECT_EQ(semeai_classify(ARMY_X, ARMY_O), taken);
        EXPECT_EQ(race_pair_hits, hits + 2);
    }
    // Out of the scope nothing is kept.
    semeai_classify(ARMY_X, ARMY_O);
    semeai_classify(ARMY_X, ARMY_O);
    EXPECT_EQ(race_pair_hits, hits + 2);
}

// A count that reads nothing of the army counted against is kept for every army: the
// counts of Black against White and against no army share one. A small neighbour whose
// capture makes a big eye is passed over only in the count against it: with one, the
// count against it and the count against another army differ, and each is its own;
// every answer equals a count made with the memo off.
TEST_F(SemeaiTest, CountsAgainstAnyArmyAreSharedUnlessASmallNeighbourCounts)
{
    auto unkept = [](uint16_t a, uint16_t b) {
        race_memo_on = false;
        std::string t = text(count(a, b));
        race_memo_on = true;
        return t;
    };
    // Black's wall holds White's two stones C8-D8 in a row of four points.
    board(R"(
        X X X X X X O . .
        X . O O . X O . .
        X X X X X X O . .
        . . . . . . O . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)");
    // The two stones taken as neither captured nor threatened.
    uint16_t s = point_string[pt("C8")];
    string_aliveness[s] = 9;
    string_threat[s] = 0;
    constexpr uint16_t ARMY_P = 302;
    army(ARMY_X, {"A9"}, {});
    army(ARMY_O, {"C8"}, {});
    army(ARMY_P, {"G9"}, {});
    for (uint16_t a : {ARMY_X, ARMY_O, ARMY_P})
        army_find_nbrs(a);
    std::string against_p = unkept(ARMY_X, ARMY_P);
    std::string against_o = unkept(ARMY_X, ARMY_O);
    ASSERT_NE(against_p, against_o) << "the two stones add no liberties";
    {
        race_memo_scope scope;
        EXPECT_EQ(text(count(ARMY_X, ARMY_P)), against_p);
        int64_t hits = race_memo_hits;
        EXPECT_EQ(text(count(ARMY_X, ARMY_O)), against_o);
        EXPECT_EQ(text(count(ARMY_X, NOARMY)), against_p);
        EXPECT_EQ(race_memo_hits, hits);
    }

    // Without the two stones Black's counts are the same against every army.
    board(R"(
        X X X X X X O . .
        X . . . . X O . .
        X X X X X X O . .
        . . . . . . O . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)");
    army(ARMY_X, {"A9"}, {});
    army(ARMY_P, {"G9"}, {});
    for (uint16_t a : {ARMY_X, ARMY_P})
        army_find_nbrs(a);
    std::string alone = unkept(ARMY_X, NOARMY);
    EXPECT_EQ(unkept(ARMY_X, ARMY_P), alone);
    {
        race_memo_scope scope;
        EXPECT_EQ(text(count(ARMY_X, ARMY_P)), alone);
        int64_t hits = race_memo_hits;
        EXPECT_EQ(text(count(ARMY_X, NOARMY)), alone);
        EXPECT_EQ(race_memo_hits, hits + 1);
    }
}

// The counts of one army against its several neighbours share the parts that read
// nothing of the other army (its liberties, and its connections with their link
// reads): kept inside a scope under the same state as the counts, they are worked out
// again after a reading move or once a neighbour turns CAPTURED; every answer, its node
// count and the reading nodes it leaves equal a count made with the memo off.
TEST_F(SemeaiTest, CountsOfOneArmyShareTheirArmyPart)
{
    // Black's two groups on the left are linked across B6-A6; White walls them in.
    board(R"(
        . X O . . . . . .
        . X O . . . . . .
        X X O . . . . . .
        . O . . . . . . .
        . X O . . . . . .
        . X O . . . . . .
        X X O . . . . . .
        . . O . . . . . .
        . . O . . . . . .)");
    constexpr uint16_t ARMY_Y = 302;
    constexpr uint16_t ARMY_P = 303;
    army(ARMY_X, {"B9"}, {});
    army(ARMY_Y, {"B5"}, {});
    army(ARMY_O, {"C9"}, {});
    army(ARMY_P, {"B6"}, {});
    for (uint16_t a : {ARMY_X, ARMY_Y, ARMY_O, ARMY_P})
        army_find_nbrs(a);

    struct traced {
        std::string counts;
        int steps;
        int nodes_left;
    };
    auto traced_count = [](uint16_t a, uint16_t b) {
        int before = node_counter;
        tac_nodes = -7;
        std::string t = text(count(a, b));
        return traced{t, node_counter - before, tac_nodes};
    };
    auto unkept = [&](uint16_t a, uint16_t b) {
        race_memo_on = false;
        traced t = traced_count(a, b);
        race_memo_on = true;
        return t;
    };
    auto same = [](const traced& x, const traced& y) {
        EXPECT_EQ(x.counts, y.counts);
        EXPECT_EQ(x.steps, y.steps);
        EXPECT_EQ(x.nodes_left, y.nodes_left);
    };
    traced alone = unkept(ARMY_X, NOARMY);
    ASSERT_GT(alone.steps, 0) << "the connections read nothing here";

    int64_t links = race_part_hits;
    {
        race_memo_scope scope;
        same(traced_count(ARMY_X, ARMY_O), unkept(ARMY_X, ARMY_O));
        EXPECT_EQ(race_part_hits, links);
        // The count against no army is the same count, kept whole; without that, it
        // shares the part.
        int64_t counts = race_memo_hits;
        same(traced_count(ARMY_X, NOARMY), alone);
        EXPECT_EQ(race_memo_hits, counts + 1);
        EXPECT_EQ(race_part_hits, links);
        race_any_memo[ARMY_X] = {};
        traced shared = traced_count(ARMY_X, NOARMY);
        EXPECT_EQ(race_part_hits, links + 1);
        same(shared, alone);

        // White cuts at A6: the part is worked out on the new state.
        ASSERT_TRUE(ab::play(pt("A6"), WHITE));
        traced cut = traced_count(ARMY_X, ARMY_P);
        EXPECT_EQ(race_part_hits, links + 1);
        same(cut, unkept(ARMY_X, ARMY_P));
        ab::undo();

        // A neighbour turning CAPTURED drops the kept parts with the counts.
        army_set_alive(ARMY_P, CAPTURED, 0, 0);
        traced taken = traced_count(ARMY_X, ARMY_O);
        EXPECT_EQ(race_part_hits, links + 1);
        same(taken, unkept(ARMY_X, ARMY_O));
    }
    // Out of the scope nothing is kept.
    count(ARMY_X, ARMY_O);
    count(ARMY_X, NOARMY);
    EXPECT_EQ(race_part_hits, links + 1);
}

// An army met through two connections: both give the same link liberties, which the
// count takes once per army met; when what they read of that army changes (a threatened
// neighbour of its own), the next count's best link follows it.
TEST_F(SemeaiTest, LinksToOneArmyTwiceFollowItsFigures)
{
    // Black C8 and G8 each reach E6 two steps aside.
    board(R"(
        . . . . . . . . .
        . . X . . . X . .
        . . . . . . . . .
        . . . . X . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . O . .
        . . . . . . . . .
        . . . . . . . . .)");
    constexpr uint16_t ARMY_Y = 302;
    army(ARMY_X, {"C8", "G8"}, {});
    army(ARMY_Y, {"E6"}, {});
    army(ARMY_O, {"G3"}, {});
    for (uint16_t a : {ARMY_X, ARMY_Y, ARMY_O})
        army_find_nbrs(a);
    std::vector<int> to_y;
    for (uint16_t k = army_strings[ARMY_X]; k != EOL; k = list_next[k])
        for (uint16_t j = string_conns[list_value[k]]; j != EOL; j = list_next[j]) {
            int o = -1;
            semeai_link_liberties(ARMY_X, list_value[j], o);
            if (o == ARMY_Y)
                to_y.push_back(list_value[j]);
        }
    ASSERT_EQ(to_y.size(), 2u);
    auto link = [&](int cn) {
        int o = -1;
        return semeai_link_liberties(ARMY_X, cn, o);
    };

    int before = link(to_y[0]);
    EXPECT_EQ(link(to_y[1]), before);
    counts plain = count(ARMY_X, NOARMY);

    // White G3 becomes a threatened neighbour of E6: each link counts its liberties
    // and stones too.
    list_insert_sorted(ARMY_O, army_nbrs[ARMY_Y]);
    string_threat[point_string[pt("G3")]] = 1;
    int after = link(to_y[0]);
    EXPECT_EQ(after, before + army_libcount[ARMY_O] + army_size[ARMY_O]);
    EXPECT_EQ(link(to_y[1]), after);
    counts threatened = count(ARMY_X, NOARMY);
    EXPECT_EQ(threatened.max - plain.max, after - before);
}

struct approach_row {
    const char* name;
    const char* point;
    int color; // the filling colour
    int expected;
};

TEST_F(SemeaiTest, ApproachMoves)
{
    board(R"(
        . O . X O X X . .
        . O O X O . X . .
        . O . X O X X . .
        . O O X O . X . .
        . X X X O X X . .
        . O O . X . X . .
        . X O O X X . . .
        . . O O X . . . .
        . . . O X X . . .)");
    army(ARMY_X, {"D9"}, {});
    const approach_row rows[] = {
        {"an isolated liberty beside a wall of many liberties", "C9", WHITE, 0},
        {"no filling-colour string beside the point", "H1", WHITE, RACE_NEVER},
        {"beside one of three liberties", "C7", WHITE, 0},
        {"a point with one empty neighbour", "F2", WHITE, 1},
    };
    for (const approach_row& r : rows) {
        SCOPED_TRACE(r.name);
        ab::snapshot before;
        EXPECT_EQ(semeai_approach_moves(ARMY_X, pt(r.point), r.color, NOSTRING, NOSTRING), r.expected);
        EXPECT_EQ(ab::snapshot().diff(before), "");
    }
}

// A 19x19 board whose path snakes along the odd rows, turning at the sides through the
// even rows: empty points and single White stones alternate along it, so each White
// stone has the two empty points beside it on the path as its only liberties. After
// `stones` White stones the path has one more empty point and is Black further on;
// every other point is Black.
std::string snake(int stones)
{
    std::vector<int> path;
    for (int r = 1; r < 19; r += 2) {
        bool right = (r / 2) % 2 == 0;
        for (int i = 0; i < 19; i++)
            path.push_back(r * 19 + (right ? i : 18 - i));
        if (r + 2 < 19)
            path.push_back((r + 1) * 19 + (right ? 18 : 0));
    }
    std::string cells(361, 'X');
    for (size_t i = 0; i < path.size(); i++) {
        int k = static_cast<int>(i);
        if (k <= 2 * stones + 1)
            cells[path[i]] = k % 2 == 1 && k < 2 * stones ? 'O' : '.';
    }
    std::string out;
    for (int y = 0; y < 19; y++)
        out += cells.substr(y * 19, 19) + "\n";
    return out;
}

TEST_F(SemeaiTest, ApproachChainsCountExactlyUpToTheDepthBound)
{
    struct chain_row {
        int stones;
        int expected;
    };
    const chain_row rows[] = {
        {2, 3},
        {10, 11},
        {RACE_APPROACH_DEPTH, RACE_APPROACH_DEPTH + 1},
        {RACE_APPROACH_DEPTH + 1, RACE_APPROACH_DEPTH + 1 + RACE_NEVER},
        {89, RACE_APPROACH_DEPTH + 1 + RACE_NEVER},
    };
    for (const chain_row& r : rows) {
        SCOPED_TRACE(r.stones);
        ASSERT_EQ(ab::setup(snake(r.stones)), 0);
        ab::snapshot before;
        EXPECT_EQ(semeai_approach_moves(0, 19, WHITE, NOSTRING, NOSTRING), r.expected);
        EXPECT_EQ(ab::snapshot().diff(before), "");
    }
}

} // namespace

namespace {

using ascii_board::adj_orders;
using ascii_board::on_reversed_list;
using ascii_board::put_adj_orders;

} // namespace

// A kept count checks the orders of the point_adj_strings lists it depended on: after
// one list of two or more strings is put in reverse order, the count is answered from
// the memo when it did not read that list and made afresh when it did, and either way
// its figures, node steps, the reading nodes it leaves, the orders it leaves and
// adj_order_hash equal a count made with the memo off on the same orders.
TEST_F(SemeaiTest, KeptCountsHoldUnderListsInAnotherOrder)
{
    evaluated_middle_game(1, 220, 4);
    std::vector<std::pair<int, int>> pairs;
    for (int a = 0; a < MAX_ARMIES && pairs.size() < 40; a++)
        if (army_strings[a] != EOL)
            for (uint16_t k = army_nbrs[a]; k != EOL; k = list_next[k])
                if (list_value[k] < NOARMY)
                    pairs.push_back({a, list_value[k]});
    ASSERT_GE(pairs.size(), 4u);
    std::vector<int> lists;
    for (int list = 0; list < 2 * num_points; list++)
        if (point_adj_strings[list] != EOL && list_next[point_adj_strings[list]] != EOL)
            lists.push_back(list);

    struct traced {
        std::string counts;
        int steps;
        int nodes_left;
        std::vector<std::vector<uint16_t>> orders;
        uint64_t hash;
        bool operator==(const traced&) const = default;
    };
    auto traced_count = [](int a, int b) {
        int before = node_counter;
        tac_nodes = -7;
        std::string t = text(count(a, b));
        return traced{t, node_counter - before, tac_nodes, adj_orders(), adj_order_hash};
    };
    const auto first = adj_orders();
    int kept = 0, afresh = 0;
    for (auto [a, b] : pairs)
        for (int list : lists) {
            race_memo_scope scope;
            // Kept with the reading nodes at 0, asked again with them at -7: a count
            // that set them to 0 without reading leaves 0 both times.
            tac_nodes = 0;
            count(a, b);
            int64_t hits = race_memo_hits;
            auto [got, want] = on_reversed_list(
                first, list, [&] { return traced_count(a, b); },
                [&] {
                    race_memo_on = false;
                    traced t = traced_count(a, b);
                    race_memo_on = true;
                    return t;
                });
            bool hit = race_memo_hits > hits;
            EXPECT_TRUE(got == want) << "armies " << a << " and " << b << ", list " << list << (hit ? ", kept" : "");
            (hit ? kept : afresh)++;
        }
    // Most lists lie away from a pair; some the counts read.
    EXPECT_GT(kept, afresh);
    EXPECT_GT(afresh, 0);
}

namespace {

// What a one-point link's move list leaves: the moves, node steps, the reading nodes
// left, the list orders, adj_order_hash and the reads counted.
struct traced_link_moves {
    std::vector<uint16_t> moves;
    int steps;
    int nodes_left;
    std::vector<std::vector<uint16_t>> orders;
    uint64_t hash;
    int64_t reads;
    bool operator==(const traced_link_moves&) const = default;
};

traced_link_moves trace_link_moves(cell_list (*moves)(uint16_t, uint16_t), int army, int c)
{
    int before = node_counter;
    int64_t reads = tac_read_calls;
    tac_nodes = -7;
    cell_list m = moves(static_cast<uint16_t>(army), static_cast<uint16_t>(c));
    traced_link_moves t{ab::list_values(m), node_counter - before, tac_nodes, adj_orders(), adj_order_hash,
                        tac_read_calls - reads};
    list_free(m);
    return t;
}

// The reads of a one-point link's moves (break_link_moves or make_link_moves, as moves
// gives them; hits counts the answers of their memo) are kept by connection inside a
// link_break_scope and answered for the armies on both sides of the link; a list they
// depended on put in another order, a string turning CAPTURED or a trial's class patch
// standing has them read afresh; every answer and what it leaves equal a call made with
// the memo off on the same orders. With break_first, the break moves are asked first in
// each scope, and their reads must not answer.
void check_kept_link_reads(cell_list (*moves)(uint16_t, uint16_t), const int64_t& hits_of, bool break_first)
{
    evaluated_middle_game(1, 220, 4);
    auto traced = [moves](int army, int c) { return trace_link_moves(moves, army, c); };
    auto unkept = [&](int army, int c) {
        link_break_memo_on = false;
        traced_link_moves t = traced(army, c);
        link_break_memo_on = true;
        return t;
    };
    // The one-point links whose moves read.
    std::vector<int> links;
    for (int c = 0; c < MAX_CONNS && links.size() < 12; c++)
        if (conn_string1[c] != NOSTRING && conn_string2[c] != NOSTRING && conn_type[c] == 10 &&
            unkept(string_army[conn_string1[c]], c).steps > 0)
            links.push_back(c);
    ASSERT_GE(links.size(), 2u);

    for (int c : links) {
        SCOPED_TRACE("connection " + std::to_string(c));
        int a = string_army[conn_string1[c]], b = string_army[conn_string2[c]];
        link_break_scope scope;
        if (break_first) {
            cell_list broken = break_link_moves(static_cast<uint16_t>(a), static_cast<uint16_t>(c));
            list_free(broken);
        }
        int64_t hits = hits_of;
        EXPECT_TRUE(traced(a, c) == unkept(a, c));
        EXPECT_EQ(hits_of, hits);
        EXPECT_TRUE(traced(b, c) == unkept(b, c));
        EXPECT_EQ(hits_of, hits + 1);

        class_patches_open++;
        EXPECT_TRUE(traced(a, c) == unkept(a, c));
        class_patches_open--;
        EXPECT_EQ(hits_of, hits + 1);

        // An army away from the link turns CAPTURED: its own count reads other links.
        int x = 0;
        while (x == a || x == b || army_strings[x] == EOL)
            x++;
        uint8_t was = string_aliveness[army_first_string(x)];
        army_set_alive(x, CAPTURED, 0, 0);
        hits = hits_of;
        EXPECT_TRUE(traced(a, c) == unkept(a, c));
        EXPECT_EQ(hits_of, hits);
        army_set_alive(x, was, 0, 0);
    }

    std::vector<int> lists;
    for (int list = 0; list < 2 * num_points; list++)
        if (point_adj_strings[list] != EOL && list_next[point_adj_strings[list]] != EOL)
            lists.push_back(list);
    const auto first = adj_orders();
    int kept = 0, afresh = 0;
    for (int c : links)
        for (int list : lists) {
            int a = string_army[conn_string1[c]];
            link_break_scope scope;
            traced(a, c);
            int64_t hits = hits_of;
            auto [got, want] = on_reversed_list(
                first, list, [&] { return traced(a, c); }, [&] { return unkept(a, c); });
            bool hit = hits_of > hits;
            EXPECT_TRUE(got == want) << "connection " << c << ", list " << list << (hit ? ", kept" : "");
            (hit ? kept : afresh)++;
        }
    // Most lists lie away from a link; some the reads depend on.
    EXPECT_GT(kept, afresh);
    EXPECT_GT(afresh, 0);
}

} // namespace

TEST_F(SemeaiTest, KeptLinkReadsAnswerOnlyTheirState)
{
    check_kept_link_reads(break_link_moves, link_break_hits, false);
}

// The make moves' own hits leave out the answers taken from the break moves' reads.
TEST_F(SemeaiTest, KeptLinkMakeReadsAnswerOnlyTheirState)
{
    check_kept_link_reads(make_link_moves, link_make_hits, true);
}

namespace {

traced_link_moves traced_link(cell_list (*moves)(uint16_t, uint16_t), int army, int c, bool kept)
{
    link_break_memo_on = kept;
    traced_link_moves t = trace_link_moves(moves, army, c);
    link_break_memo_on = true;
    return t;
}

} // namespace

// The key points of a one-point link read for one kind of moves answer the other kind
// once, on the same state only: the make moves after the break moves, and the break
// moves after the make moves (their key point's safety read afresh), leave what they
// leave with the memo off; a list the key points depended on in another order has them
// read again.
TEST_F(SemeaiTest, KeptLinkKeyPointsAnswerBothKinds)
{
    evaluated_middle_game(1, 220, 4);
    std::vector<int> links;
    for (int c = 0; c < MAX_CONNS && links.size() < 12; c++)
        if (conn_string1[c] != NOSTRING && conn_string2[c] != NOSTRING && conn_type[c] == 10 &&
            traced_link(make_link_moves, string_army[conn_string1[c]], c, false).steps > 0)
            links.push_back(c);
    ASSERT_GE(links.size(), 2u);

    struct order {
        cell_list (*first)(uint16_t, uint16_t);
        cell_list (*second)(uint16_t, uint16_t);
        const int64_t& own_hits;
    };
    const order orders[] = {{break_link_moves, make_link_moves, link_make_hits},
                            {make_link_moves, break_link_moves, link_break_hits}};
    std::vector<int> lists;
    for (int list = 0; list < 2 * num_points; list++)
        if (point_adj_strings[list] != EOL && list_next[point_adj_strings[list]] != EOL)
            lists.push_back(list);
    const auto first_orders = adj_orders();
    for (const order& o : orders) {
        int kept = 0, afresh = 0;
        for (int c : links) {
            SCOPED_TRACE("connection " + std::to_string(c) + (o.first == break_link_moves ? ", break first" : ""));
            int a = string_army[conn_string1[c]];
            {
                link_break_scope scope;
                EXPECT_TRUE(traced_link(o.first, a, c, true) == traced_link(o.first, a, c, false));
                int64_t shared = link_shared_hits, own = o.own_hits;
                EXPECT_TRUE(traced_link(o.second, a, c, true) == traced_link(o.second, a, c, false));
                EXPECT_EQ(link_shared_hits, shared + 1);
                EXPECT_EQ(o.own_hits, own);
                // Given once to each kind: the second kind's next answer is its own.
                EXPECT_TRUE(traced_link(o.second, a, c, true) == traced_link(o.second, a, c, false));
                EXPECT_EQ(link_shared_hits, shared + 1);
                EXPECT_EQ(o.own_hits, own + 1);
            }
            for (int list : lists) {
                link_break_scope scope;
                traced_link(o.first, a, c, true);
                int64_t shared = link_shared_hits;
                auto [got, want] = on_reversed_list(
                    first_orders, list, [&] { return traced_link(o.second, a, c, true); },
                    [&] { return traced_link(o.second, a, c, false); });
                EXPECT_TRUE(got == want) << "list " << list;
                (link_shared_hits > shared ? kept : afresh)++;
            }
        }
        // Most lists lie away from a link; some the key points depend on.
        EXPECT_GT(kept, afresh);
        EXPECT_GT(afresh, 0);
    }
}

namespace {

// What a race count leaves for the readers: its node steps, the reading nodes it left,
// its reads, the list orders and their hash, and the neighbour lists it built.
struct count_traces {
    int steps;
    int nodes_left;
    int64_t reads;
    std::vector<std::vector<uint16_t>> orders;
    uint64_t hash;
    std::vector<std::vector<uint16_t>> nbrs;
    bool operator==(const count_traces&) const = default;
};

// The traces work leaves, run from the list orders first with every neighbour list
// missing.
template <class Orders, class Work> count_traces traces_of(const Orders& first, const Work& work)
{
    put_adj_orders(first);
    for (cell_list& l : army_nbrs)
        list_free(l);
    int before = node_counter;
    int64_t reads = tac_read_calls;
    tac_nodes = -7;
    work();
    count_traces t{node_counter - before, tac_nodes, tac_read_calls - reads, adj_orders(), adj_order_hash, {}};
    for (cell_list l : army_nbrs)
        t.nbrs.push_back(ab::list_values(l));
    return t;
}

} // namespace

// A count's traces without its counts (for a caller that does not read them) are the
// count's: the same node steps, reading nodes left, reads, list orders and order hash,
// and the same neighbour lists built, from neighbour lists all missing.
TEST_F(SemeaiTest, CountTracesAreTheCountsOwn)
{
    evaluated_middle_game(2, 200, 4);
    const auto first = adj_orders();
    auto run = [&first](const auto& work) { return traces_of(first, work); };
    int reading = 0, armies = 0;
    for (int a = 0; a < NOARMY; a++) {
        if (army_strings[a] == EOL)
            continue;
        SCOPED_TRACE("army " + std::to_string(a));
        count_traces whole = run([a] { count(a, NOARMY); });
        count_traces traces = run([a] { semeai_count_traces(a); });
        EXPECT_TRUE(whole == traces);
        reading += whole.steps > 0;
        armies++;
    }
    EXPECT_GT(reading, 2);
    EXPECT_GT(armies, reading);
}

// The traces-only count skips the connections part for armies whose judged links (types
// 13 and 14) play no trial moves: over several games such armies must leave exactly the
// traces of the whole count.
TEST_F(SemeaiTest, CountTracesSkipOnlyLinksThatPlayNoTrials)
{
    int judged_only = 0;
    for (int seed : {1, 2, 3}) {
        evaluated_middle_game(seed, 200, 4);
        const auto first = adj_orders();
        auto run = [&first](const auto& work) { return traces_of(first, work); };
        for (int a = 0; a < NOARMY; a++) {
            if (army_strings[a] == EOL)
                continue;
            bool judged = false, trials = false;
            for (uint16_t k = army_strings[a]; k != EOL; k = list_next[k])
                for (uint16_t j = string_conns[list_value[k]]; j != EOL; j = list_next[j]) {
                    uint16_t cn = list_value[j];
                    if (conn_strength[cn] < 2)
                        continue;
                    judged |= conn_type[cn] == 13 || conn_type[cn] == 14;
                    trials |= conn_type[cn] == 10;
                }
            if (!judged || trials)
                continue;
            SCOPED_TRACE("seed " + std::to_string(seed) + " army " + std::to_string(a));
            count_traces whole = run([a] { count(a, NOARMY); });
            count_traces traces = run([a] { semeai_count_traces(a); });
            EXPECT_TRUE(whole == traces);
            judged_only++;
        }
    }
    EXPECT_GT(judged_only, 0);
}
