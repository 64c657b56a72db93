// Eye-move reading: the records made per vital point (occupied points, points listed
// with two flags, an army in atari), the gains of the owner's stone on small diagrams,
// everything the trial moves touch left as found on random middle games, and the spare
// valuations kept within an army pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/cut_memo.h"
#include "analysis/eye_stone_memo.h"
#include "analysis/probe_memo.h"
#include "analysis/spare_memo.h"
#include "board/board.h"
#include "eye_fixture.h"
#include "support/ascii_board.h"
#include "engine/engine.h"
#include "tactics/tactics.h"

namespace {

namespace ab = ascii_board;
using namespace eye_fixture;

using EyeMoves = EyeTest;

// A diagram on the game path, fully evaluated.
void setup_evaluated(const char* board)
{
    ASSERT_EQ(ab::setup_game(board), 0);
    run_eval_passes(2);
}

int army_at(int p)
{
    return string_army[point_string[p]];
}

// A record of army a as (target, lo, hi).
struct eye_source {
    int target, lo, hi;
    bool operator==(const eye_source&) const = default;
};

std::ostream& operator<<(std::ostream& os, const eye_source& r)
{
    return os << "target " << (r.target & EYE_POINT_BITS) << " flags " << (r.target & ~EYE_POINT_BITS) << " " << r.lo
              << "/" << r.hi;
}

// The SOURCE_EYE_POINT records army_read_eye_moves(a) adds, oldest first.
std::vector<eye_source> read_sources(int a)
{
    int first = life_source_next;
    army_read_eye_moves(a);
    std::vector<eye_source> out;
    for (int id = first; id < life_source_next; id++) {
        const life_source& r = life_sources[id];
        EXPECT_EQ(r.kind, SOURCE_EYE_POINT);
        out.push_back({r.target, r.lo, r.hi});
    }
    return out;
}

// Replaces the eyes of army a by one spare record of its colour with the given vital
// entries and values; the record is linked to no point.
int hand_record(int a, std::vector<uint16_t> vital, int val = 0, int max = 0)
{
    list_free(army_eyes[a]);
    int e = list_pop_front(eye_free);
    eye_type[e] = EYE_SPACE;
    eye_color[e] = static_cast<int8_t>(army_color(a));
    eye_min[e] = 0;
    eye_val[e] = static_cast<int8_t>(val);
    eye_max[e] = static_cast<int8_t>(max);
    eye_pot[e] = static_cast<int8_t>(max);
    for (uint16_t v : vital)
        list_insert_sorted(v, eye_vital_points[e]);
    list_insert_sorted(static_cast<uint16_t>(e), army_eyes[a]);
    return e;
}

// ---- Records per vital point ---------------------------------------------------------

// A black army in the lower left with one liberty (L) next to a white stone in atari
// whose liberty is P; Q is an empty point elsewhere.
const char* const army_in_atari = R"(
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . Q . . .
    . . . . . . . . .
    . O O . . . . . .
    O X X O . . . . .
    L X O P . . . . .
)";

TEST_F(EyeMoves, OccupiedVitalPointGivesNothing)
{
    setup_evaluated(army_in_atari);
    int a = army_at(at(1, 8));
    int hi = -1;
    EXPECT_EQ(read_eye_move(at(2, 8), a, BLACK, hi), 0);
    EXPECT_EQ(hi, 0);

    int stone = at(3, 7);
    hand_record(a, {static_cast<uint16_t>(stone)}, 8, 16);
    int32_t nodes = node_counter;
    EXPECT_EQ(read_sources(a), (std::vector<eye_source>{{stone, 0, 0}}));
    EXPECT_EQ(node_counter, nodes);
}

TEST_F(EyeMoves, PointListedWithTwoFlagsServesBothSides)
{
    setup_evaluated(army_in_atari);
    int a = army_at(at(1, 8));
    uint16_t p = static_cast<uint16_t>(ab::marked(army_in_atari, 'L'));
    struct row {
        const char* name;
        uint16_t first, second;
        uint16_t target;
    } rows[] = {
        {"attack and defend", static_cast<uint16_t>(p | EYE_ATTACK), static_cast<uint16_t>(p | EYE_DEFEND), p},
        {"plain and attack", p, static_cast<uint16_t>(p | EYE_ATTACK), p},
        {"defend twice", static_cast<uint16_t>(p | EYE_DEFEND), static_cast<uint16_t>(p | EYE_DEFEND),
         static_cast<uint16_t>(p | EYE_DEFEND)},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        hand_record(a, {r.first});
        int second = list_pop_front(eye_free);
        eye_type[second] = EYE_SPACE;
        eye_color[second] = BLACK;
        list_insert_sorted(r.second, eye_vital_points[second]);
        list_insert_sorted(static_cast<uint16_t>(second), army_eyes[a]);
        std::vector<eye_source> got = read_sources(a);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].target, r.target);
    }
}

TEST_F(EyeMoves, ArmyInAtariReadsOnlyItsLibertyAndTheCapture)
{
    setup_evaluated(army_in_atari);
    int a = army_at(at(1, 8));
    ASSERT_EQ(army_libcount[a], 1);
    struct row {
        char mark;
        bool read;
    } rows[] = {{'L', true}, {'P', true}, {'Q', false}};
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(1, r.mark));
        int p = ab::marked(army_in_atari, r.mark);
        hand_record(a, {static_cast<uint16_t>(p)}, 8, 16);
        int32_t nodes = node_counter;
        std::vector<eye_source> got = read_sources(a);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].target, p);
        EXPECT_EQ(node_counter > nodes, r.read);
        if (!r.read) {
            EXPECT_EQ(got[0].lo, 0);
            EXPECT_EQ(got[0].hi, 0);
        }
    }
}

// ---- Gains on small diagrams -----------------------------------------------------------

// Black armies walled in by White, each with one eye shape whose vital point V the read
// tries. A straight or bent three worth nothing with the opponent first becomes two
// single-point eyes (8 each, for sure): 16 for sure and at best. Beside a single-point
// eye, a straight three worth one eye becomes two: 8 more. Neither has points left for
// a new eye beside V.
TEST_F(EyeMoves, VitalPointOfAThreeSpaceGivesTwoEyes)
{
    struct row {
        const char* name;
        const char* board;
        int lo, hi;
    } rows[] = {
        {"straight three", R"(
            . . . . . . . . .
            . . . . . . . . .
            . . O O O O O O .
            . O X X X X X O .
            . O X . V . X O .
            . O X X X X X O .
            . . O O O O O . .
            . . . . . . . . .
            . . . . . . . . .)", 16, 16},
        {"bent three", R"(
            . . . . . . . . .
            . . O O O O O . .
            . O X X X X X O .
            . O X . V X X O .
            . O X X . X O . .
            . O O X X X O . .
            . . . O O O . . .
            . . . . . . . . .
            . . . . . . . . .)", 16, 16},
        {"straight three beside an eye", R"(
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            . . . . . . . . .
            O O O O O O O . .
            X X X X X X O . .
            X . X . V . X O .
            X X X X X X X O .
            . . . . . . . . .)", 8, 8},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        setup_evaluated(r.board);
        int v = ab::marked(r.board, 'V');
        int a = army_at(v - board_size);
        std::vector<eye_source> got;
        for (const eye_source& s : read_sources(a))
            if ((s.target & EYE_POINT_BITS) == v)
                got.push_back(s);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].lo, r.lo);
        EXPECT_EQ(got[0].hi, r.hi);

        // Were V a point where the opponent spoils the eye, the best case would be at
        // least the sure gain plus what the eye loses then (eye_max - eye_val, 8).
        int e = point_eye[v];
        ASSERT_NE(e, 0);
        ASSERT_EQ(eye_max[e] - eye_val[e], 8);
        for (uint16_t k = point_eye_vital[v]; k != EOL; k = list_next[k])
            if ((list_value[k] & EYE_POINT_BITS) == e)
                list_value[k] |= EYE_ATTACK;
        int hi = 0;
        EXPECT_EQ(read_eye_move(v, a, BLACK, hi), r.lo);
        EXPECT_EQ(hi, r.lo + 8);
    }
}

// ---- State left as found ---------------------------------------------------------------

// Cells held by the dependency registrations and by the armies' life-source lists: the
// reading adds to both and gives every other cell back (snapshot::cells_in_use leaves
// out the undo lists kept above the stack).
int kept_cells()
{
    int n = 0;
    for (cell_list h : point_deps)
        n += list_length(h);
    for (cell_list h : result_points)
        n += list_length(h);
    for (cell_list h : army_life_sources)
        n += list_length(h);
    return n;
}

std::vector<uint16_t> sorted_eye_free()
{
    std::vector<uint16_t> v = ab::list_values(eye_free);
    std::sort(v.begin(), v.end());
    return v;
}

// Reads every army with eyes and checks that the board, every class and threat,
// move_count, board_hash, the free eye records and the list pool are as before.
void expect_left_as_found()
{
    int armies = 0;
    for (int a = 0; a < NOARMY; a++) {
        if (army_strings[a] == EOL || army_eyes[a] == EOL)
            continue;
        SCOPED_TRACE("army " + std::to_string(a));
        armies++;
        ab::snapshot before;
        std::vector<uint16_t> free_before = sorted_eye_free();
        int other_cells = ab::snapshot::cells_in_use() - kept_cells();
        army_read_eye_moves(a);
        ab::snapshot after;
        EXPECT_EQ(sorted_eye_free(), free_before);
        EXPECT_EQ(ab::snapshot::cells_in_use() - kept_cells(), other_cells);
        after.free_lists[1] = before.free_lists[1];
        after.cells = before.cells;
        EXPECT_EQ(after.diff(before), "");
    }
    EXPECT_GT(armies, 0);
}

// A seeded random game of 150 stones on 19x19, evaluated after every stone.
void play_middle_game(unsigned seed)
{
    std::mt19937 rng(seed);
    new_game(19, 325, 1, 1000);
    int color = BLACK;
    for (int placed = 0; placed < 150;) {
        run_eval_passes(0);
        if (ab::random_stone(rng, color)) {
            color = 1 - color;
            placed++;
        }
    }
    run_eval_passes(0);
}

TEST_F(EyeMoves, ReadingLeavesEverythingAsFound)
{
    setup_evaluated(army_in_atari);
    expect_left_as_found();
    for (unsigned seed : {3u, 11u, 29u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        play_middle_game(seed);
        expect_left_as_found();
    }
}

// The sources, node count, eye free list and dependency registrations of every army's
// eye-move reading on a random middle game, with the edge probes kept or not.
struct reading_outcome {
    std::vector<std::vector<eye_source>> sources;
    int32_t nodes = 0;
    std::vector<uint16_t> eye_free_order;
    std::vector<std::vector<uint16_t>> deps;
    bool operator==(const reading_outcome&) const = default;
};

reading_outcome read_every_army(unsigned seed, bool probe_memo, int64_t& probe_hits)
{
    play_middle_game(seed);
    eye_probe_memo_on = probe_memo;
    reading_outcome out;
    int32_t start = node_counter;
    int64_t hits = eye_probe_hits;
    for (int a = 0; a < NOARMY; a++)
        if (army_strings[a] != EOL && army_eyes[a] != EOL)
            out.sources.push_back(read_sources(a));
    eye_probe_memo_on = true;
    probe_hits = eye_probe_hits - hits;
    out.nodes = node_counter - start;
    out.eye_free_order = ab::list_values(eye_free);
    for (cell_list h : point_deps)
        out.deps.push_back(ab::list_values(h));
    for (cell_list h : result_points)
        out.deps.push_back(ab::list_values(h));
    return out;
}

TEST_F(EyeMoves, KeptEdgeProbesChangeNothing)
{
    for (unsigned seed : {3u, 11u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        int64_t hits = 0;
        reading_outcome fresh = read_every_army(seed, false, hits);
        reading_outcome kept = read_every_army(seed, true, hits);
        EXPECT_GT(hits, 0);
        EXPECT_FALSE(fresh.sources.empty());
        EXPECT_TRUE(fresh == kept);
    }
}

// The vital points of the eyes of army a, ascending.
values vital_points_of(int a)
{
    values out;
    for (uint16_t k = army_eyes[a]; k != EOL; k = list_next[k])
        for (uint16_t j = eye_vital_points[list_value[k]]; j != EOL; j = list_next[j])
            out.push_back(static_cast<uint16_t>(list_value[j] & EYE_POINT_BITS));
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// What one army pass's eye-move readings of two armies leave: their sources, the node
// count and node figure, every list order, the free eye records with their colours and
// every registration.
struct pair_outcome {
    std::vector<eye_source> first, second;
    int32_t nodes = 0;
    int32_t nodes_left = 0;
    std::vector<values> orders;
    uint64_t hash = 0;
    values eye_free_order;
    values eye_free_colors;
    std::vector<values> deps;
    bool operator==(const pair_outcome&) const = default;
};

// Reads army a, makes change, reads army b, inside one army pass's span with the
// spare valuations kept (or not); then puts back the orders, classes, registrations
// and life sources it found. hits: the valuations b's reading was given from the memo.
pair_outcome read_pair(int a, int b, bool kept, const std::function<void()>& change, int64_t& hits)
{
    std::vector<values> orders = adj_orders();
    auto classes = string_aliveness;
    std::vector<int> registered;
    for (cell_list h : result_points)
        registered.push_back(list_length(h));
    int sources = life_source_next;
    int own_a = list_length(army_life_sources[a]);
    int own_b = list_length(army_life_sources[b]);

    // Each reading starts from empty read, exchange-test and trial-stone memos: what they
    // hold (left by earlier readings, or earlier tests) decides which lists a recording
    // notes, and so which spare valuations can be given back.
    tac_memo_clear();
    cut_memo_clear();
    eye_stone_memo_clear();
    pair_outcome out;
    spare_memo_on = kept;
    tac_nodes = -7;
    int32_t start = node_counter;
    {
        spare_memo_scope scope;
        cell_list queue = EOL;
        list_push_front(static_cast<uint16_t>(b), queue);
        list_push_front(static_cast<uint16_t>(a), queue);
        spare_memo_expect(queue);
        list_free(queue);
        out.first = read_sources(a);
        change();
        int64_t before = spare_memo_hits;
        out.second = read_sources(b);
        hits = spare_memo_hits - before;
    }
    spare_memo_on = true;
    out.nodes = node_counter - start;
    out.nodes_left = tac_nodes;
    out.orders = adj_orders();
    out.hash = adj_order_hash;
    out.eye_free_order = ab::list_values(eye_free);
    for (uint16_t e : out.eye_free_order)
        out.eye_free_colors.push_back(static_cast<uint16_t>(eye_color[e]));
    for (cell_list h : point_deps)
        out.deps.push_back(ab::list_values(h));
    for (cell_list h : result_points)
        out.deps.push_back(ab::list_values(h));

    put_adj_orders(orders);
    string_aliveness = classes;
    for (size_t id = 0; id < registered.size(); id++) {
        if (list_length(result_points[id]) == registered[id])
            continue;
        while (list_length(result_points[id]) > registered[id]) {
            int p = list_pop_front(result_points[id]);
            list_remove_sorted(static_cast<uint16_t>(id), point_deps[p]);
        }
        // Kept trial stones replay what an eye record registered once it was dropped.
        if (id >= RESULT_EYE_BASE)
            eye_stone_drop(static_cast<int>(id) - RESULT_EYE_BASE);
    }
    forget_dependency_marks();
    life_source_next = static_cast<uint16_t>(sources);
    while (list_length(army_life_sources[a]) > own_a)
        list_pop_front(army_life_sources[a]);
    while (list_length(army_life_sources[b]) > own_b)
        list_pop_front(army_life_sources[b]);
    return out;
}

// Gives every free eye record the colour, as if it was last used for an eye of it.
void paint_free_records(int colour)
{
    for (uint16_t k = eye_free; k != EOL; k = list_next[k])
        eye_color[list_value[k]] = static_cast<int8_t>(colour);
}

bool near(int p, int q, int steps)
{
    return std::abs(point_x[p] - point_x[q]) + std::abs(point_y[p] - point_y[q]) <= steps;
}

// A vital point read for a second army of its colour in the same army pass revalues the
// same eyes on the same trial position, and those spare valuations are kept. Between
// the first army's reading and the second's, one list of two or more strings near the
// shared point is put in reverse order, or one string there changes its class to
// CAPTURED or back: the second reading is given the valuations that read nothing of
// what changed from the memo and makes the others afresh, and either way everything it
// leaves equals a reading with the memo off on the same orders and classes (without the
// check of the orders, or of the classes, some readings differ). The colour a free eye
// record keeps from its last use is read by no valuation that sets it: with the free
// records of the army's colour for the first reading and of the other for the second,
// the second reading is given all its valuations again.
TEST_F(EyeMoves, KeptSpareValuationsFollowOrdersAndClasses)
{
    play_middle_game(11);
    enum change_kind { ORDERS, CLASSES, COLOURS };
    int pairs = 0, kept = 0, redone_orders = 0, redone_classes = 0;
    for (int a = 0; a < NOARMY && pairs < 10; a++) {
        if (army_strings[a] == EOL || army_eyes[a] == EOL)
            continue;
        for (int b = a + 1; b < NOARMY && pairs < 10; b++) {
            if (army_strings[b] == EOL || army_eyes[b] == EOL || army_color(b) != army_color(a))
                continue;
            values va = vital_points_of(a);
            values vb = vital_points_of(b);
            values shared;
            std::set_intersection(va.begin(), va.end(), vb.begin(), vb.end(), std::back_inserter(shared));
            if (shared.empty())
                continue;
            int p = shared.front();
            SCOPED_TRACE("armies " + std::to_string(a) + " " + std::to_string(b) + ", point " + std::to_string(p));
            int64_t hits = 0, base_hits = 0, fresh_hits = 0;
            pair_outcome base = read_pair(a, b, true, [] {}, base_hits);
            EXPECT_TRUE(base == read_pair(a, b, false, [] {}, fresh_hits));
            if (base_hits == 0)
                continue;
            pairs++;
            kept++;
            std::vector<std::function<void()>> changes;
            std::vector<change_kind> kinds;
            for (int list = 0; list < 2 * num_points; list++) {
                if (!near(list / 2, p, 3) || list_length(point_adj_strings[list]) < 2)
                    continue;
                changes.push_back([list] {
                    std::vector<values> v = adj_orders();
                    std::reverse(v[static_cast<size_t>(list)].begin(), v[static_cast<size_t>(list)].end());
                    put_adj_orders(v);
                });
                kinds.push_back(ORDERS);
            }
            for (int s = 0; s < string_count; s++) {
                if (!string_active[s] || !near(move_point[string_first_stone[s]], p, 3))
                    continue;
                changes.push_back([s] {
                    string_aliveness[s] = string_aliveness[s] == CAPTURED ? ALIVE_UNDECIDED : CAPTURED;
                });
                kinds.push_back(CLASSES);
            }
            int own = army_color(a);
            changes.push_back([own] { paint_free_records(1 - own); });
            kinds.push_back(COLOURS);
            for (size_t i = 0; i < changes.size(); i++) {
                SCOPED_TRACE("change " + std::to_string(i));
                if (kinds[i] == COLOURS)
                    paint_free_records(own);
                pair_outcome got = read_pair(a, b, true, changes[i], hits);
                if (kinds[i] == COLOURS)
                    paint_free_records(own);
                EXPECT_TRUE(got == read_pair(a, b, false, changes[i], fresh_hits));
                kept += hits > 0;
                if (kinds[i] == COLOURS)
                    EXPECT_EQ(hits, base_hits);
                else if (hits < base_hits)
                    (kinds[i] == ORDERS ? redone_orders : redone_classes)++;
            }
        }
    }
    EXPECT_EQ(pairs, 10);
    EXPECT_GT(kept, 2 * pairs);
    EXPECT_GT(redone_orders, 0);
    EXPECT_GT(redone_classes, 0);
}

} // namespace
