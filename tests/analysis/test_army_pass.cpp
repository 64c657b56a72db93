// The army pass: the eyes counted for an army (hand-set records on real positions),
// the weak-neighbour sources, settling by eyes, repeat runs after random games, army
// numbers reused after a split, and the neighbour lists against a brute-force set.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "analysis/analysis.h"
#include "board/game_path.h"
#include "engine/engine.h"
#include "random_games.h"
#include "support/ascii_board.h"

namespace {

namespace ab = ascii_board;

int army_at(int p)
{
    return string_army[point_string[p]];
}

int first_of(int a)
{
    return list_value[army_strings[a]];
}

std::vector<int> values(cell_list l)
{
    std::vector<int> v;
    for (uint16_t c = l; c != EOL; c = list_next[c])
        v.push_back(list_value[c]);
    return v;
}

// The records of army a as (kind, target, lo, hi).
std::vector<std::array<int, 4>> sources_of(int a)
{
    std::vector<std::array<int, 4>> v;
    for (uint16_t c = army_life_sources[a]; c != EOL; c = list_next[c]) {
        const life_source& r = life_sources[list_value[c]];
        v.push_back({r.kind, r.target, r.lo, r.hi});
    }
    return v;
}

// A hand-set eye record e of owner c on the points pts.
void set_eye(int e, int c, int type, int mn, int val, int mx, std::vector<int> pts, std::vector<int> vital = {})
{
    eye_type[e] = static_cast<uint8_t>(type);
    eye_color[e] = static_cast<int8_t>(c);
    eye_min[e] = static_cast<int8_t>(mn);
    eye_val[e] = static_cast<int8_t>(val);
    eye_max[e] = static_cast<int8_t>(mx);
    eye_pot[e] = static_cast<int8_t>(mx);
    list_free(eye_vital_points[e]);
    for (int v : vital)
        list_insert_sorted(static_cast<uint16_t>(v), eye_vital_points[e]);
    for (int p : pts)
        point_eye[p] = static_cast<uint16_t>(e);
}

// Every point without a record, and army a without eyes or sources, ready for
// army_collect_eyes.
void clear_eyes_of(int a)
{
    point_eye.fill(0);
    list_free(army_eyes[a]);
    list_free(army_life_sources[a]);
    life_source_next = 1;
}

// A black two-stone string in the open with six liberties, no white stones near.
const char* const open_pair = R"(
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . X X . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .)";

struct collect_case {
    const char* name;
    int expect_total;
    int expect_sources; // SOURCE_EYE_POINT records
};

TEST(ArmyEyes, CollectedEyesAndTheirTotal)
{
    ASSERT_EQ(ab::setup_game(open_pair), 0);
    run_eval_passes(0);
    int a = army_at(4 * 9 + 3);
    std::vector<int> libs = values(army_libs[a]);
    ASSERT_EQ(libs.size(), 6u);
    int v = libs[0]; // any empty point serves as the shared vital point

    struct setup_case {
        collect_case c;
        void (*setup)(const std::vector<int>&, int);
    };
    const setup_case cases[] = {
        {{"opponent-colour eye at a liberty", 0, 0},
         [](const std::vector<int>& l, int) { set_eye(401, WHITE, EYE_SINGLE_POINT, 8, 8, 8, {l[0]}); }},
        {{"eye made by capturing", 0, 0},
         [](const std::vector<int>& l, int) { set_eye(401, BLACK, EYE_CAPTURE, 8, 8, 8, {l[0]}); }},
        {{"two spoilable eyes sharing a vital point", 8, 1},
         [](const std::vector<int>& l, int vp) {
             set_eye(401, BLACK, EYE_SINGLE_POINT, 0, 8, 8, {l[1]}, {vp});
             set_eye(402, BLACK, EYE_SINGLE_POINT, 0, 8, 8, {l[2]}, {vp});
         }},
        {{"two spoilable eyes, separate vital points", 16, 0},
         [](const std::vector<int>& l, int) {
             set_eye(401, BLACK, EYE_SINGLE_POINT, 0, 8, 8, {l[1]}, {l[3]});
             set_eye(402, BLACK, EYE_SINGLE_POINT, 0, 8, 8, {l[2]}, {l[4]});
         }},
        {{"six eyes capped at 40", ARMY_EYES_MAX, 0},
         [](const std::vector<int>& l, int) {
             for (int i = 0; i < 6; i++)
                 set_eye(401 + i, BLACK, EYE_SINGLE_POINT, 8, 8, 8, {l[i]});
         }},
    };
    for (const setup_case& sc : cases) {
        SCOPED_TRACE(sc.c.name);
        clear_eyes_of(a);
        sc.setup(libs, v);
        int pot = 0;
        EXPECT_EQ(army_collect_eyes(a, pot), sc.c.expect_total);
        auto src = sources_of(a);
        ASSERT_EQ(static_cast<int>(src.size()), sc.c.expect_sources);
        if (sc.c.expect_sources == 1) {
            EXPECT_EQ(src[0], (std::array<int, 4>{SOURCE_EYE_POINT, v, 8, 8}));
        }
    }
    point_eye.fill(0);
}

// Black A and B (of different armies: White can cut at p) share the one liberty p, a
// captured-stone region. The region counts for the army with more liberties plus
// stones, and for neither when the counts are equal.
TEST(ArmyEyes, SharedCapturedRegionGoesToTheLargerArmy)
{
    const char* const bigger = R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . O . . . .
        . X X a p B . . .
        . . . . O . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)";
    const char* const equal = R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . O . . . .
        . . . a p B . . .
        . . . . O . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)";
    for (const char* d : {bigger, equal}) {
        std::string diagram(d);
        int pa = ab::marked(d, 'a');
        int pb = ab::marked(d, 'B');
        int p = ab::marked(d, 'p');
        // a and B stand for black stones.
        for (char& ch : diagram)
            if (ch == 'a' || ch == 'B')
                ch = 'X';
        ASSERT_EQ(ab::setup_game(diagram), 0);
        run_eval_passes(0);
        int a = army_at(pa);
        int b = army_at(pb);
        ASSERT_NE(a, b);
        int ca = army_libcount[a] + army_size[a];
        int cb = army_libcount[b] + army_size[b];
        int pot = 0;
        clear_eyes_of(a);
        list_free(army_eyes[b]);
        set_eye(401, BLACK, EYE_SPACE, 8, 8, 8, {p});
        int ea = army_collect_eyes(a, pot);
        int eb = army_collect_eyes(b, pot);
        EXPECT_EQ(ea, ca > cb ? 8 : 0);
        EXPECT_EQ(eb, cb > ca ? 8 : 0);
        point_eye.fill(0);
    }
}

// White E5 alone in atari (threat 2), and White D4 in atari at a ko (threat 1), next to
// the black stones around them.
TEST(ArmyEyes, WeakNeighbourSourceKinds)
{
    const char* const atari = R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . X . . . .
        . . . X O X . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)";
    const char* const ko = R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . X . . . . .
        . . X O X . . . .
        . . O . O . . . .
        . . . O . . . . .
        . . . . . . . . .)";
    struct kind_case {
        const char* diagram;
        int black;
        int white;
        int kind;
    };
    const kind_case cases[] = {
        {atari, 3 * 9 + 4, 4 * 9 + 4, SOURCE_LOST_NEIGHBOUR},
        {ko, 4 * 9 + 3, 5 * 9 + 3, SOURCE_WEAK_NEIGHBOUR},
    };
    for (const kind_case& c : cases) {
        ASSERT_EQ(ab::setup_game(c.diagram), 0);
        play_level = 2;
        run_eval_passes(0);
        int a = army_at(c.black);
        int n = army_at(c.white);
        ASSERT_NE(string_threat[first_of(n)], 0);
        list_free(army_life_sources[a]);
        army_weak_nbr_sources(a);
        auto src = sources_of(a);
        ASSERT_EQ(src.size(), 1u);
        EXPECT_EQ(src[0][0], c.kind);
        EXPECT_EQ(src[0][1], n);
        EXPECT_EQ(src[0][2], src[0][3]);
        EXPECT_LE(src[0][2], WEAK_NBR_SOURCE_MAX);
    }
}

// A CAPTURED white corner string next to one black army only gives that army no
// source.
TEST(ArmyEyes, CapturedNeighbourOfOneArmyGivesNoSource)
{
    ASSERT_EQ(ab::setup_game(R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        X X X . . . . . .
        O O O X . . . . .
        . . O X . . . . .)"),
              0);
    play_level = 2;
    run_eval_passes(0);
    int w = point_string[7 * 9];
    ASSERT_EQ(string_aliveness[w], CAPTURED);
    int a = army_at(6 * 9);
    ASSERT_EQ(values(army_nbrs_of(string_army[w])), std::vector<int>{a});
    // The captured string keeps its class; its army has its liberties.
    EXPECT_EQ(army_libcount[string_army[w]], string_libcount[w]);
    list_free(army_life_sources[a]);
    army_weak_nbr_sources(a);
    EXPECT_TRUE(sources_of(a).empty());
}

// Long open edges next to a weak neighbour: the edge sum reaches far beyond the table,
// which is read at its last entry, and the value stays within its cap.
TEST(ArmyEyes, WeakNeighbourEdgeSumBeyondTheTable)
{
    ASSERT_EQ(ab::setup_game(R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . X . . . .
        . . . X O X . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)"),
              0);
    run_eval_passes(0);
    int a = army_at(3 * 9 + 4);
    int n = army_at(4 * 9 + 4);
    list_free(army_life_sources[a]);
    army_weak_nbr_sources(a);
    int plain = sources_of(a).at(0)[2];
    // The edge index: 100 x (255 - 1) less what the neighbour's liberties take off.
    for (int p = 0; p < num_points; p++) {
        edge_flags[p] = EDGE_OPEN;
        edge_count[p] = 255;
    }
    list_free(army_life_sources[a]);
    army_weak_nbr_sources(a);
    int far = sources_of(a).at(0)[2];
    EXPECT_GT(far, plain);
    EXPECT_LE(far, WEAK_NBR_SOURCE_MAX);
    EXPECT_EQ(sources_of(a).at(0)[1], n);
}

// White n between black armies A and B, with C at one of its liberties: capturing it
// joins the three. The records their lists hold count once each, those of the army
// asking not at all, and a record's open potential adds half.
TEST(ArmyEyes, CaptureSharesEachJoinedRecordOnce)
{
    const char* const d = R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . X X A n B X X .
        . . . . . . . . .
        . . . . C X . . .
        . . . . . . . . .
        . . . . . . . . .)";
    std::string diagram(d);
    int pa = ab::marked(d, 'A');
    int pb = ab::marked(d, 'B');
    int pc = ab::marked(d, 'C');
    int pn = ab::marked(d, 'n');
    for (char& ch : diagram)
        ch = ch == 'A' || ch == 'B' || ch == 'C' ? 'X' : ch == 'n' ? 'O' : ch;
    ASSERT_EQ(ab::setup_game(diagram), 0);
    run_eval_passes(0);
    int a = army_at(pa);
    int b = army_at(pb);
    int c = army_at(pc);
    int n = army_at(pn);
    ASSERT_TRUE(a != b && b != c && a != c);
    for (int m : {a, b, c})
        list_free(army_eyes[m]);
    set_eye(401, BLACK, EYE_SINGLE_POINT, 8, 8, 8, {});
    set_eye(402, BLACK, EYE_SINGLE_POINT, 8, 8, 16, {});
    set_eye(403, BLACK, EYE_SINGLE_POINT, 4, 4, 4, {});
    auto give = [](int m, std::vector<int> eyes) {
        for (int e : eyes)
            list_insert_sorted(static_cast<uint16_t>(e), army_eyes[m]);
    };
    give(a, {401});
    give(b, {401, 402});
    give(c, {402, 403});
    // 402: 8 and half of the 8 it may still grow; 403: 4; 401 is A's.
    EXPECT_EQ(capture_shared_eyes(a, n), 12 + 4);
    // Seen from B, A's 401 joins too, and B's own 401 and 402 do not count.
    EXPECT_EQ(capture_shared_eyes(b, n), 4);
    for (int m : {a, b, c})
        list_free(army_eyes[m]);
}

// Two solid one-point eyes in the corner.
const char* const two_eyes = R"(
    . X . X . . . . .
    X X X X . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . O .
    . . . . . . . . .
    . . . . . . . . .)";

TEST(ArmyPass, TwoSolidEyesSettle)
{
    ASSERT_EQ(ab::setup_game(two_eyes), 0);
    run_eval_passes(0);
    int a = army_at(9);
    int s = first_of(a);
    EXPECT_GE(army_eye_total[a], 16);
    EXPECT_GE(army_min_eyes[a], 16);
    EXPECT_EQ(string_aliveness[s], ALIVE_UNCONDITIONAL);
    EXPECT_EQ(string_life_values[s], (std::array<int32_t, 2>{50, 50}));

    // The same army with its first string threatened: class 12, base 0, second +50.
    string_threat[s] = 1;
    pass_armies();
    EXPECT_EQ(string_aliveness[s], 12);
    EXPECT_EQ(string_base_life[s], 0);
    EXPECT_EQ(string_second_life[s], 50);
    string_threat[s] = 0;
}

// The settling thresholds on hand-set records at the liberties of an open pair: 24
// eighths or a sure 16 settle as class 1 (class 12 with second +50 when threatened);
// 20 to 23 as class 1 (class 12 with second -50 when threatened).
TEST(ArmyPass, SettlingThresholds)
{
    struct settle_case {
        const char* name;
        int mn, val; // each of two records
        int threat;
        int cls, second;
    };
    const settle_case cases[] = {
        {"24 eighths", 0, 12, 0, ALIVE_UNCONDITIONAL, -50},
        {"24 eighths, threatened", 0, 12, 1, 12, 50},
        {"a sure 16", 8, 8, 1, 12, 50},
        {"20 eighths", 0, 10, 0, ALIVE_UNCONDITIONAL, -50},
        {"20 eighths, threatened", 0, 10, 1, 12, -50},
    };
    for (const settle_case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ab::setup_game(open_pair), 0);
        run_eval_passes(0);
        int a = army_at(4 * 9 + 3);
        int s = first_of(a);
        std::vector<int> libs = values(army_libs[a]);
        point_eye.fill(0);
        set_eye(401, BLACK, EYE_SINGLE_POINT, c.mn, c.val, 16, {libs[0]});
        set_eye(402, BLACK, EYE_SINGLE_POINT, c.mn, c.val, 16, {libs[5]});
        string_threat[s] = static_cast<uint8_t>(c.threat);
        pass_armies();
        EXPECT_EQ(string_aliveness[s], c.cls);
        EXPECT_EQ(string_second_life[s], c.second);
        string_threat[s] = 0;
        point_eye.fill(0);
    }
}

// Everything a run of the pass leaves, to compare two runs.
struct pass_result {
    std::vector<uint8_t> aliveness;
    std::vector<std::array<int32_t, 2>> life;
    std::vector<std::vector<int>> fields;
    std::vector<std::vector<std::array<int, 4>>> sources;
    int cells = 0;
    int32_t total = 0;

    static pass_result take()
    {
        pass_result r;
        for (int s = 0; s < string_count; s++) {
            r.aliveness.push_back(string_aliveness[s]);
            r.life.push_back(string_life_values[s]);
        }
        for (int a = 0; a < NOARMY; a++) {
            if (army_strings[a] == EOL)
                continue;
            r.fields.push_back({a, army_libcount[a], army_eye_total[a], army_eye_sum[a], army_eye_pot[a],
                                army_min_eyes[a], army_run_value[a], army_link_run[a], army_weak_nbr_count[a],
                                army_link_eyes[a], army_link_eye_pot[a], army_spare_ways[a],
                                static_cast<int>(values(army_libs[a]).size()),
                                static_cast<int>(values(army_eyes[a]).size()),
                                static_cast<int>(values(army_vital_points[a]).size())});
            r.sources.push_back(sources_of(a));
        }
        // Less the cells a reading move's capture and merge lists keep after its undo,
        // until that move number is made again: the second pass may be given a read
        // from a memo the first one filled, and so leave other such lists.
        r.cells = list_cells_in_use();
        for (int m = move_count; m < MAX_MOVES; m++)
            r.cells -= list_length(move_captured[m]) + list_length(move_merged[m]);
        r.total = life_total;
        return r;
    }
    bool operator==(const pass_result&) const = default;
};

TEST(ArmyPass, SecondRunGivesTheSameResult)
{
    for (int size : {9, 13}) {
        for (unsigned seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(testing::Message() << size << "x" << size << " seed " << seed);
            ab::random_game_steps(size, seed * 7919 + static_cast<unsigned>(size), 2, [](int i) {
                if (i % 5 != 0)
                    return;
                for (int a = 0; a < NOARMY; a++)
                    list_free(army_nbrs[a]);
                pass_armies();
                pass_result first = pass_result::take();
                for (int a = 0; a < NOARMY; a++)
                    list_free(army_nbrs[a]);
                pass_armies();
                pass_result second = pass_result::take();
                ASSERT_TRUE(first == second) << "step " << i;
            });
        }
    }
}

// An army number freed by a split and handed to a new army: the new army starts from
// nothing, however the old one was valued.
TEST(ArmyPass, ReusedArmyNumberCarriesNothingOver)
{
    ASSERT_EQ(ab::setup_game(two_eyes), 0);
    run_eval_passes(0);
    int a = army_at(9);
    // Figures the life evaluation would leave on the old army.
    army_link_eyes[a] = 40;
    army_link_eye_pot[a] = 30;
    army_spare_ways[a] = 3;
    army_best_make[a] = 20;
    army_best_make_point[a] = 5;
    // Merged into a fresh army, it hands the number back; the next new army, a lone
    // white stone, takes it.
    merge_armies(a, army_take_number());
    ASSERT_NE(army_at(9), a);
    ASSERT_EQ(place_stone(8 * 9 + 8, WHITE, 1), PLACE_LEGAL);
    ASSERT_EQ(army_at(8 * 9 + 8), a);
    pass_armies();
    // What the pass left is the new army's own life evaluation.
    life_eval_result r;
    army_life_eval(a, r);
    EXPECT_EQ(army_link_eyes[a], r.link_eyes);
    EXPECT_EQ(army_link_eye_pot[a], r.link_eye_pot);
    EXPECT_EQ(army_spare_ways[a], r.spare_ways);
    EXPECT_EQ(army_best_make[a], r.best_make);
    EXPECT_EQ(army_best_make_point[a], r.best_make_point);
    EXPECT_NE(army_best_make_point[a], 5);
    EXPECT_EQ(army_libcount[a], 2);
}

// A class-12 army valued with link eyes from another army: clear_army_data clears them.
TEST(ArmyPass, ClearArmyDataResetsTheLinkResults)
{
    ASSERT_EQ(ab::setup_game(open_pair), 0);
    run_eval_passes(0);
    int a = army_at(4 * 9 + 3);
    army_link_eyes[a] = 24;
    army_link_eye_pot[a] = 24;
    army_spare_ways[a] = 2;
    clear_army_data(a);
    EXPECT_EQ(army_link_eyes[a], 0);
    EXPECT_EQ(army_link_eye_pot[a], 0);
    EXPECT_EQ(army_spare_ways[a], 0);
    EXPECT_EQ(army_libs[a], EOL);
    EXPECT_EQ(army_life_sources[a], EOL);
    // NOARMY and MIXED_ARMIES are no armies.
    clear_army_data(NOARMY);
    clear_army_data(MIXED_ARMIES);
    army_find_nbrs(NOARMY);
    EXPECT_EQ(army_nbrs_of(MIXED_ARMIES), EOL);
}

// The neighbour armies by their definition, from the board's coordinates.
std::set<int> brute_nbrs(int a)
{
    std::set<int> out;
    int c = string_color[first_of(a)];
    auto enemy_army = [&](int q) {
        uint16_t s = point_string[q];
        if (s != NOSTRING && string_color[s] == 1 - c && string_army[s] != NOARMY)
            out.insert(string_army[s]);
    };
    for (int p = 0; p < num_points; p++) {
        uint16_t s = point_string[p];
        if (s == NOSTRING || string_army[s] != a)
            continue;
        for (int q : ab::neighbours(p)) {
            if (point_string[q] != NOSTRING) {
                enemy_army(q);
                continue;
            }
            if (point_shape[q] == 1) {
                for (int r : ab::neighbours(q))
                    enemy_army(r);
                continue;
            }
            for (int r : ab::neighbours(q))
                if (point_string[r] == NOSTRING)
                    for (int t : ab::neighbours(r))
                        enemy_army(t);
        }
    }
    return out;
}

TEST(ArmyPass, NeighboursMatchABruteForceSet)
{
    for (unsigned seed : {5u, 6u}) {
        std::mt19937 rng(seed);
        new_game(13, 325, 1, 1000);
        int color = BLACK;
        for (int i = 0; i < 90; i++) {
            if (!ab::random_stone(rng, color))
                continue;
            color = 1 - color;
        }
        run_eval_passes(0);
        for (int a = 0; a < NOARMY; a++) {
            if (army_strings[a] == EOL || !string_active[first_of(a)])
                continue;
            army_find_nbrs(a);
            std::vector<int> got = values(army_nbrs[a]);
            std::set<int> want = brute_nbrs(a);
            EXPECT_EQ(got, std::vector<int>(want.begin(), want.end())) << "army " << a;
        }
    }
}

} // namespace
