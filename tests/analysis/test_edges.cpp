// Edge analysis: the box the pass clears and scans, the point test's closed and open
// points, secure edge territory under a wall, the hane test's search at the sides,
// the eye work queued for changed points, every corner and side under play, and seeded
// random games whose incremental arrays are compared with a rerun over the whole band.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "board/board.h"
#include "support/ascii_board.h"
#include "engine/engine.h"

namespace {

namespace ab = ascii_board;

constexpr uint8_t SENTINEL_COUNT = 200;
constexpr uint8_t SENTINEL_FLAGS = 0x10;

int pt(int x, int y)
{
    return y * board_size + x;
}

void set_box(int xmin, int xmax, int ymin, int ymax)
{
    dirty_xmin = static_cast<int16_t>(xmin);
    dirty_xmax = static_cast<int16_t>(xmax);
    dirty_ymin = static_cast<int16_t>(ymin);
    dirty_ymax = static_cast<int16_t>(ymax);
}

bool box_empty()
{
    return dirty_xmin > dirty_xmax && dirty_ymin > dirty_ymax;
}

class Edges : public ::testing::Test {
protected:
    void SetUp() override
    {
        play_level = 2;
        build_level_tables();
    }
    void TearDown() override { list_free(eye_dirty_points); }
};

// What the pass clears on an empty board, where no scan finds a point to judge: every
// point of the expected rectangle within four lines of a side, and nothing else.
struct box_case {
    const char* name;
    int size;
    int xmin, xmax, ymin, ymax;     // the dirty box as the game path leaves it
    int cx0, cx1, cy0, cy1;         // the rectangle the pass works on; cx0 > cx1 none
};

const box_case box_cases[] = {
    {"empty box as the pass leaves it, 7x7", 7, 18, 0, 18, 0, 1, 0, 1, 0},
    {"empty box as the pass leaves it, 9x9", 9, 18, 0, 18, 0, 1, 0, 1, 0},
    {"empty box as the pass leaves it, 19x19", 19, 18, 0, 18, 0, 1, 0, 1, 0},
    {"empty box of a new game, 7x7", 7, 6, 0, 6, 0, 1, 0, 1, 0},
    {"empty box of a new game, 8x8", 8, 7, 0, 7, 0, 1, 0, 1, 0},
    {"empty box of a new game, 19x19", 19, 18, 0, 18, 0, 1, 0, 1, 0},
    {"fourth line near the top, 19x19", 19, 9, 9, 3, 3, 6, 12, 0, 6},
    {"fourth line near the top, 9x9", 9, 4, 4, 3, 3, 0, 8, 0, 8},
    {"centre of 7x7", 7, 3, 3, 3, 3, 0, 6, 0, 6},
    {"first line at the left, 19x19: five lines deep", 19, 0, 0, 9, 9, 0, 4, 6, 12},
    {"game path box at A1, unclamped, 19x19", 19, -3, 3, 15, 21, 0, 6, 12, 18},
    {"seven lines from the left and top, 19x19", 19, 7, 7, 7, 7, 0, 10, 0, 10},
    {"eight lines from every side, 19x19", 19, 8, 10, 8, 10, 1, 0, 1, 0},
    {"centre of 19x19", 19, 9, 9, 9, 9, 1, 0, 1, 0},
};

TEST_F(Edges, BoxClearsTheBandAroundTheChanges)
{
    for (const box_case& c : box_cases) {
        SCOPED_TRACE(c.name);
        new_game(c.size, 325, 1, 1000);
        edge_count.fill(SENTINEL_COUNT);
        edge_flags.fill(SENTINEL_FLAGS);
        edge_owner.fill(WHITE);
        set_box(c.xmin, c.xmax, c.ymin, c.ymax);
        update_edges();
        EXPECT_TRUE(box_empty());
        EXPECT_EQ(eye_dirty_points, EOL);
        std::string wrong;
        for (int p = 0; p < num_points; p++) {
            int x = point_x[p], y = point_y[p];
            bool in_rect = x >= c.cx0 && x <= c.cx1 && y >= c.cy0 && y <= c.cy1;
            bool cleared = in_rect && point_edge[p] <= 4;
            bool was_cleared = edge_count[p] == 0 && edge_flags[p] == 0 && edge_owner[p] == EMPTY;
            bool kept = edge_count[p] == SENTINEL_COUNT && edge_flags[p] == SENTINEL_FLAGS && edge_owner[p] == WHITE;
            if (cleared ? !was_cleared : !kept)
                wrong += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
        }
        EXPECT_EQ(wrong, "");
    }
}

// With stones everywhere near the sides and the whole board in the box, nothing on the
// fifth line or further in is cleared or flagged.
TEST_F(Edges, FifthLineIsNeverTouched)
{
    for (int size : {7, 9, 19}) {
        SCOPED_TRACE(size);
        std::mt19937 rng(static_cast<unsigned>(size));
        new_game(size, 325, 1, 1000);
        int color = BLACK;
        for (int i = 0; i < size * 3; i++) {
            int p = static_cast<int>(rng() % num_points);
            if (point_string[p] != NOSTRING)
                continue;
            if (place_stone(p, color, 1) == PLACE_LEGAL)
                color = 1 - color;
            else
                take_back_move();
        }
        run_eval_passes(0);
        for (int p = 0; p < num_points; p++)
            if (point_edge[p] > 4) {
                edge_count[p] = SENTINEL_COUNT;
                edge_flags[p] = SENTINEL_FLAGS;
            }
        set_box(0, size - 1, 0, size - 1);
        update_edges();
        for (int p = 0; p < num_points; p++) {
            if (point_edge[p] <= 4)
                continue;
            EXPECT_EQ(edge_count[p], SENTINEL_COUNT) << p;
            EXPECT_EQ(edge_flags[p], SENTINEL_FLAGS) << p;
        }
    }
}

// The point test of the top side's E8 or E9 (marked '*'), alone on 9x9.
struct point_case {
    const char* name;
    const char* board;
    int depth;
    int expected; // the value, EDGE_MARK included
};

const point_case point_cases[] = {
    {"closed by a stone inward", R"(
        . . . . * . . . .
        . . . . X . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", 1, 0},
    {"closed, an enemy stone beyond the diagonal comes in", R"(
        . . . . * . . . .
        . . . . X . O . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", 1, EDGE_INVADABLE},
    {"open and unbacked beside a lone stone", R"(
        . . . . . . . . .
        . . . X * . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", 2, EDGE_OPEN},
    {"touching both colours", R"(
        . . . . . . . . .
        . . . X * O . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", 2, EDGE_TOUCHED},
    // The stone beside it backs E8 from the other side: F8 touches White, but G8 beyond
    // it touches Black only. Open but backed (0); the hane from F9 reaches one way.
    {"backed by own stones beyond a contested neighbour", R"(
        . . . . . O . . .
        . . . X * . . . .
        . . . . . . X . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)", 2, EDGE_REACH_ONE},
};

TEST_F(Edges, PointTestOfClosedOpenAndTouchedPoints)
{
    for (const point_case& c : point_cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ab::setup_game(c.board), 0);
        run_eval_passes(0);
        int q = ab::marked(c.board, '*');
        EXPECT_EQ(edge_point_eval(q, board_size, 1, 2, 1, c.depth), c.expected);
    }
}

// Walks every side of random positions: a closed point (a stone just inward, no enemy
// stone next to it) is never merely open.
TEST_F(Edges, ClosedPointIsNeverOnlyOpen)
{
    for (int size : {7, 9, 19}) {
        SCOPED_TRACE(size);
        std::mt19937 rng(static_cast<unsigned>(size) * 31);
        new_game(size, 325, 1, 1000);
        int color = BLACK;
        int closed_seen = 0;
        for (int i = 0; i < size * size / 2; i++) {
            if (!ab::random_stone(rng, color))
                continue;
            color = 1 - color;
            run_eval_passes(0);
            // Side by side: its first point, inward step, along step and slots.
            const int sides[4][5] = {{0, size, 1, 2, 1},
                                     {num_points - size, -size, 1, 2, 1},
                                     {0, 1, size, 3, 0},
                                     {size - 1, -1, size, 3, 0}};
            for (const auto& s : sides)
                for (int j = 0; j < size; j++) {
                    int b = s[0] + j * s[2];
                    for (int depth = 1; depth <= 4; depth++) {
                        int q = b + (depth - 1) * s[1];
                        if (point_string[q] != NOSTRING)
                            break;
                        // Stones of one colour next to q, none captured, and a stone
                        // just inward: closed for that colour.
                        bool black = point_adj_strings[2 * q + BLACK] != EOL;
                        bool white = point_adj_strings[2 * q + WHITE] != EOL;
                        if (black == white || point_string[q + s[1]] == NOSTRING)
                            continue;
                        bool lost = false;
                        for (uint16_t c = point_adj_strings[2 * q + (black ? BLACK : WHITE)]; c != EOL; c = list_next[c])
                            lost |= string_aliveness[list_value[c]] == CAPTURED;
                        if (lost)
                            continue;
                        closed_seen++;
                        int v = edge_point_eval(q, s[1], s[2], s[3], s[4], depth);
                        EXPECT_NE(v & EDGE_INVADABLE, EDGE_OPEN) << "at " << q;
                    }
                }
        }
        EXPECT_GT(closed_seen, 0);
    }
}

// A Black wall across 9x9 on the fourth line: the three lines below it are Black's.
TEST_F(Edges, WallMakesSecureEdgeTerritory)
{
    const char* board = R"(
        . . . . e . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        X X X X X X X X X
        . . . . c . . . .
        . . . . b . . . .
        . . . . a . . . .)";
    ASSERT_EQ(ab::setup_game(board), 0);
    run_eval_passes(0);
    for (char ch : {'a', 'b', 'c'}) {
        SCOPED_TRACE(ch);
        int p = ab::marked(board, ch);
        EXPECT_NE(edge_count[p], 0);
        EXPECT_EQ(edge_flags[p], 0);
        EXPECT_EQ(edge_owner[p], BLACK);
    }
    EXPECT_EQ(edge_count[ab::marked(board, 'e')], 0);
    for (int p = 0; p < pt(0, 4); p++)
        EXPECT_EQ(edge_count[p], 0) << "above the wall at " << p;
}

// The hane test's search along the side at the sides and corners: a stone in the row
// above or below is not seen across the side, the bottom-right corner's step past the
// last point reads nothing (run under the sanitizer build), and an own stone in atari
// beside the walk counts as one side's reach. The search's reach is built for each board
// size: on 13x13 after 9x9 the point that is 9x9's left column looks along its own row.
TEST_F(Edges, HaneSearchStopsAtTheSide)
{
    struct row {
        const char* name;
        int size, qx, qy, out_dy, out_dx, along, sx, sy, expected;
    };
    // out_dx/out_dy give the step toward the side; along is +1 or -1 on the row.
    const row rows[] = {
        {"left column, the row above holds the stone", 9, 0, 2, -1, 0, 1, 8, 1, 0},
        {"right column, the row below holds the stone", 9, 8, 2, -1, 0, 1, 0, 3, 0},
        {"bottom-right corner, past the last point", 7, 6, 6, 1, 0, 1, 0, 0, 0},
        {"the walk reaches the first line beside a stone in atari", 9, 3, 1, -1, 0, 1, 4, 0, EDGE_REACH_ONE},
        {"the same on 13x13, where 9x9 has its left column", 13, 9, 1, -1, 0, -1, 8, 0, EDGE_REACH_ONE},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        new_game(r.size, 325, 1, 1000);
        ASSERT_EQ(place_stone(pt(r.sx, r.sy), BLACK, 1), PLACE_LEGAL);
        string_threat[point_string[pt(r.sx, r.sy)]] = 2;
        int out = r.out_dy * board_size + r.out_dx;
        int q = pt(r.qx, r.qy);
        EXPECT_EQ(edge_hane_test(q, out, r.along, BLACK, 2, 1), r.expected);
        EXPECT_EQ(edge_hane_test(q, out, -r.along, BLACK, 1, 2), r.expected);
    }
}

// Beside the last column, q + 2 along lies past the side: read as a point it would be
// the first point of the next row, where a Black string with five liberties would back
// the open point q (one Black stone beside it, nothing else near).
TEST_F(Edges, BackingIsNotReadPastTheSide)
{
    new_game(19, 325, 1, 1000);
    for (int p : {pt(16, 9), pt(0, 10), pt(1, 10)})
        ASSERT_EQ(place_stone(p, BLACK, 1), PLACE_LEGAL);
    run_eval_passes(0);
    EXPECT_EQ(edge_point_eval(pt(17, 9), board_size, 1, 2, 1, 2), EDGE_OPEN);
}

// Hand-made eye records: 5 covers two points, 7 is registered at a point it does not
// cover, 8 is registered there but has no points left.
struct eye_fixture {
    int covered, registered, covered_first, other_point;
    eye_fixture()
    {
        covered = pt(3, 0);
        registered = pt(5, 0);
        covered_first = pt(2, 0);
        other_point = pt(6, 0);
        point_eye[covered] = 5;
        list_insert_sorted(static_cast<uint16_t>(covered), eye_points[5]);
        list_insert_sorted(static_cast<uint16_t>(covered_first), eye_points[5]);
        list_insert_sorted(static_cast<uint16_t>(other_point), eye_points[7]);
        list_insert_sorted(RESULT_EYE_BASE + 7, point_deps[registered]);
        list_insert_sorted(RESULT_EYE_BASE + 8, point_deps[registered]);
    }
    ~eye_fixture()
    {
        point_eye[covered] = 0;
        list_free(eye_points[5]);
        list_free(eye_points[7]);
        list_remove_sorted(RESULT_EYE_BASE + 7, point_deps[registered]);
        list_remove_sorted(RESULT_EYE_BASE + 8, point_deps[registered]);
    }
};

TEST_F(Edges, ChangedFlagsQueueTheEyeRecordsAround)
{
    new_game(9, 325, 1, 1000);
    eye_fixture eyes;
    int p = pt(4, 0);
    edge_flags_before[p] = 0;
    edge_flags[p] = EDGE_OPEN;
    edge_count[p] = 2;
    eye_dirty_points = EOL;
    edge_point_changed(p);
    // p is open, so only the first points of records 5 and 7, ascending by record.
    EXPECT_EQ(ab::list_values(eye_dirty_points), (std::vector<uint16_t>{6, 2}));

    // Flags that did not change queue nothing.
    list_free(eye_dirty_points);
    edge_flags_before[p] = EDGE_OPEN;
    edge_point_changed(p);
    EXPECT_EQ(eye_dirty_points, EOL);
    edge_flags[p] = edge_flags_before[p] = 0;
    edge_count[p] = 0;
}

TEST_F(Edges, SecurePointQueuesItselfAndTheCapturedStonesNearIt)
{
    const char* board = R"(
        . . . . . . . . .
        . . . . . O . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)";
    ASSERT_EQ(ab::setup_game(board), 0);
    eye_fixture eyes;
    uint16_t white = point_string[pt(5, 1)];
    uint8_t saved = string_aliveness[white];
    string_aliveness[white] = CAPTURED;
    int p = pt(4, 0);
    edge_flags_before[p] = 0;
    edge_flags[p] = 0;
    edge_count[p] = 3;
    eye_dirty_points = EOL;
    edge_point_changed(p);
    // p first, then the captured stone once for each of p's empty neighbours next to
    // it (5,0 and 4,1), then the first point of record 5 at 3,0.
    uint16_t w = static_cast<uint16_t>(pt(5, 1));
    EXPECT_EQ(ab::list_values(eye_dirty_points), (std::vector<uint16_t>{2, w, w, static_cast<uint16_t>(p)}));
    string_aliveness[white] = saved;
    edge_count[p] = 0;
}

// Stones on every corner and side point and next to them: every pass and every point
// test in every direction stays on the board (run under the sanitizer build).
TEST_F(Edges, StonesOnEveryCornerAndSide)
{
    for (int size : {7, 19}) {
        SCOPED_TRACE(size);
        new_game(size, 325, 1, 1000);
        int color = BLACK;
        for (int p = 0; p < num_points; p++) {
            if (point_edge[p] > 2 || point_string[p] != NOSTRING || (p * 7) % 3 == 0)
                continue;
            if (place_stone(p, color, 1) == PLACE_LEGAL)
                color = 1 - color;
            else
                take_back_move();
            run_eval_passes(0);
        }
        set_box(0, size - 1, 0, size - 1);
        update_edges();
        const int steps[4] = {1, -1, size, -size};
        int sum = 0;
        for (int q = 0; q < num_points; q++)
            for (int in : steps)
                for (int along : steps) {
                    if (along == in || along == -in)
                        continue;
                    sum += edge_point_eval(q, in, along, 2, 1, 1);
                    sum += edge_invasion_test(q, in, along, BLACK);
                    sum += edge_hane_test(q, -in, along, WHITE, 2, 1);
                    sum += edge_reach_test(q, -in, along, q + in, 2);
                }
        EXPECT_GE(sum, 0);
        for (int p = 0; p < num_points; p++) {
            EXPECT_EQ(edge_flags[p] & ~EDGE_FLAG_MASK, 0);
            EXPECT_LE(edge_owner[p], EMPTY);
        }
    }
}

// The passes as the driver runs them, with the edge arrays compared right after the edge
// pass with a rerun over the whole band on the same inputs; the incremental arrays are
// put back and the rerun's eye work dropped. Returns the points that differ.
std::vector<int> run_passes_comparing_edges()
{
    list_free(army_change_list);
    pass_dirty(0);
    pass_tactics(0);
    update_distance_map();
    update_connections(0);
    pass_rebuild_armies();
    update_edges();

    auto count = edge_count;
    auto flags = edge_flags;
    auto owner = edge_owner;
    cell_list queued = eye_dirty_points;
    set_box(0, board_size - 1, 0, board_size - 1);
    update_edges();
    std::vector<int> differ;
    for (int p = 0; p < num_points; p++)
        if (count[p] != edge_count[p] || flags[p] != edge_flags[p] || owner[p] != edge_owner[p])
            differ.push_back(p);
    edge_count = count;
    edge_flags = flags;
    edge_owner = owner;
    while (eye_dirty_points != queued)
        list_pop_front(eye_dirty_points);

    update_eyes();
    pass_armies();
    update_point_owners();
    update_influence(EOL);
    changed_count = 0;
    return differ;
}

// Seeded random games with take-backs: the stored flags stay within their bits, the
// fifth line stays untouched, and the points where the incremental arrays differ from
// a rerun over the whole band are reported.
TEST_F(Edges, RandomGamesAgainstAFullRerun)
{
    for (int size : {7, 9, 19}) {
        for (unsigned seed : {1u, 2u}) {
            SCOPED_TRACE(testing::Message() << size << "x" << size << " seed " << seed);
            std::mt19937 rng(seed * 104729 + static_cast<unsigned>(size));
            new_game(size, 325, 1, 1000);
            int color = BLACK;
            int steps = 0, differing_steps = 0, differing_points = 0;
            std::string first_diff;
            int moves = size * size;
            for (int i = 0; i < moves; i++) {
                bool back = move_count > 0 && rng() % 5 == 0;
                if (back) {
                    take_back_move();
                    color = 1 - color;
                } else {
                    if (!ab::random_stone(rng, color))
                        continue;
                    color = 1 - color;
                }
                std::vector<int> differ = run_passes_comparing_edges();
                steps++;
                if (!differ.empty()) {
                    differing_steps++;
                    differing_points += static_cast<int>(differ.size());
                    if (first_diff.empty()) {
                        std::ostringstream out;
                        out << "step " << steps << ":";
                        for (int p : differ)
                            out << ' ' << p;
                        first_diff = out.str();
                    }
                }
                for (int p = 0; p < num_points; p++) {
                    ASSERT_EQ(edge_flags[p] & ~EDGE_FLAG_MASK, 0) << p;
                    if (point_edge[p] > 4) {
                        ASSERT_EQ(edge_count[p], 0) << p;
                        ASSERT_EQ(edge_flags[p], 0) << p;
                    }
                }
            }
            std::printf("edges %dx%d seed %u: %d of %d steps differ from a full rerun, %d points in all%s%s\n",
                        size, size, seed, differing_steps, steps, differing_points, first_diff.empty() ? "" : "; first ",
                        first_diff.c_str());
        }
    }
}

} // namespace
