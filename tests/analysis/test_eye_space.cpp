// Eye space by size, two-point and dead-end eyes: walled fixtures with known values,
// the cut rule and its mode, trial moves the reading path refuses, the breach memo
// across calls, and the board, the list pool and eye_free as the evaluators found them.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "board/board.h"
#include "support/ascii_board.h"
#include "eye_fixture.h"
#include "engine/engine.h"

namespace {

namespace ab = ascii_board;
using namespace eye_fixture;

using EyeSpace = EyeTest;

// The diagram on the game path with the whole analysis run over it.
void setup(const char* board)
{
    ASSERT_EQ(ab::setup_game(board), 0);
    run_eval_passes(DIRTY_FULL);
}

int level_libs()
{
    return eye_read_libs_by_level[play_level];
}

struct eye_values {
    int min, val, max;
    bool operator==(const eye_values&) const = default;
};

std::ostream& operator<<(std::ostream& os, const eye_values& v)
{
    return os << v.min << "/" << v.val << "/" << v.max;
}

eye_values values_of(int e)
{
    return {eye_min[e], eye_val[e], eye_max[e]};
}

// The first difference from before, with eye_free compared by its values (giving a
// record back may put its id in another cell).
std::string board_diff(const ab::snapshot& before, const values& free_before)
{
    ab::snapshot now;
    if (ab::list_values(eye_free) != free_before)
        return "eye_free order";
    now.free_lists[1] = before.free_lists[1];
    return now.diff(before);
}

bool vital(int e, int p)
{
    values v = ab::list_values(eye_vital_points[e]);
    return std::find(v.begin(), v.end(), static_cast<uint16_t>(p)) != v.end();
}

// The points marked with ch, ascending.
values marked_all(const char* board, char ch)
{
    values out;
    std::vector<std::string> rows = ab::rows(board);
    for (int y = 0; y < board_size; y++)
        for (int x = 0; x < board_size; x++)
            if (rows[y][x] == ch)
                out.push_back(static_cast<uint16_t>(at(x, y)));
    return out;
}

// ---- Two points ------------------------------------------------------------------------

// p and q, each the other's only empty neighbour, inside one Black string.
const char* two_point_board = R"(
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . X X X X . . . . .
    . . . . X p q X . . . . .
    . . . . X X X X . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .)";

// As above, with a safe White block on one diagonal of q and the ko point k on the
// other: q is of class 9, p of class 11, and the table asks for a read of a White
// stone at q.
const char* two_point_read_board = R"(
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . O O . . . .
    . . . . X X X O O . . . .
    . . . . X p q X X . . . .
    . . . . X X X k X . . . .
    . . . . . . X X X . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .)";

TEST_F(EyeSpace, TwoPointsOfSureClassesAreOneEye)
{
    setup(two_point_board);
    int p = ab::marked(two_point_board, 'p');
    int q = ab::marked(two_point_board, 'q');
    EXPECT_EQ(classify_eye_point(p, BLACK, 0, 0, NOSTRING, level_libs()), 11);
    EXPECT_EQ(classify_eye_point(q, BLACK, 0, 0, NOSTRING, level_libs()), 11);
    int e = list_pop_front(eye_free);
    eval_eye(p, e, dep(e), 1, level_libs());
    EXPECT_EQ(eye_type[e], EYE_TWO_POINT);
    EXPECT_EQ(values_of(e), (eye_values{8, 8, 8}));
    EXPECT_EQ(ab::list_values(eye_points[e]), (values{static_cast<uint16_t>(p), static_cast<uint16_t>(q)}));
    EXPECT_EQ(eye_vital_points[e], EOL);
    free_eye_record(e);
}

TEST_F(EyeSpace, HalfEyeTableReadsTheStoneInside)
{
    setup(two_point_read_board);
    int p = ab::marked(two_point_read_board, 'p');
    int q = ab::marked(two_point_read_board, 'q');
    ko_point = static_cast<int16_t>(ab::marked(two_point_read_board, 'k'));
    EXPECT_EQ(classify_eye_point(p, BLACK, 0, 0, NOSTRING, level_libs()), 11);
    EXPECT_EQ(classify_eye_point(q, BLACK, 0, 0, NOSTRING, level_libs()), 9);
    // A White stone at q leaves no Black string in atari: the eye stands.
    int e = list_pop_front(eye_free);
    eval_two_point_eye(p, q, BLACK, e, dep(e), 1, level_libs());
    EXPECT_EQ(values_of(e), (eye_values{0, 8, 8}));
    free_eye_record(e);
}

// With every string id in use the reading path refuses any stone: the read of the
// White stone at q cannot be made, the eye keeps its sound value and the board is left
// as it was.
TEST_F(EyeSpace, RefusedTrialMoveIsTakenBackAndCountsAsImpossible)
{
    setup(two_point_read_board);
    int p = ab::marked(two_point_read_board, 'p');
    int q = ab::marked(two_point_read_board, 'q');
    ko_point = static_cast<int16_t>(ab::marked(two_point_read_board, 'k'));
    uint16_t saved_count = string_count;
    string_count = NOSTRING;
    ab::snapshot before;
    values free_before = ab::list_values(eye_free);
    int e = list_pop_front(eye_free);
    eval_two_point_eye(p, q, BLACK, e, dep(e), 1, level_libs());
    eye_values got = values_of(e);
    free_eye_record(e);
    std::string diff = board_diff(before, free_before);
    string_count = saved_count;
    EXPECT_EQ(got, (eye_values{0, 8, 8}));
    EXPECT_EQ(diff, "");

    // The dead end d opens at j toward White: with the ids in use the owner's stone at j
    // is refused, so d's class with j filled is not read and the dead end keeps no value.
    const char* board = R"(
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . X X X . . . . .
        . . . . . X d X . . . . .
        . . . . . . j . . . . . .
        . . . . . O . O . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .)";
    setup(board);
    int d = ab::marked(board, 'd');
    int j = ab::marked(board, 'j');
    e = list_pop_front(eye_free);
    eval_dead_end_eye(d, j, d, BLACK, e, dep(e), 1, level_libs());
    EXPECT_EQ(eye_type[e], EYE_DEAD_END);
    EXPECT_EQ(values_of(e), (eye_values{0, 0, 8})) << "filling j leaves d a whole eye point";
    free_eye_record(e);
    saved_count = string_count;
    string_count = NOSTRING;
    ab::snapshot before_dead_end;
    free_before = ab::list_values(eye_free);
    e = list_pop_front(eye_free);
    eval_dead_end_eye(d, j, d, BLACK, e, dep(e), 1, level_libs());
    got = values_of(e);
    free_eye_record(e);
    diff = board_diff(before_dead_end, free_before);
    string_count = saved_count;
    EXPECT_EQ(got, (eye_values{0, 0, 0}));
    EXPECT_EQ(diff, "");
}

// ---- Empty spaces ----------------------------------------------------------------------

// Enclosed empty shapes (marked a, the vital point v, s where the record starts) inside
// one Black string.
struct space_case {
    const char* name;
    const char* board;
    bool killable; // eye_min below two eyes, eye_max two eyes or more
};

const space_case space_cases[] = {
    {"bulky five", R"(
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . X X X X . . . . .
        . . . . X a a X . . . . .
        . . . . X s a X . . . . .
        . . . . X a X X . . . . .
        . . . . X X X . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .)",
     true},
    {"rabbity six", R"(
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . X X X . . . . .
        . . . . X X s X X . . . .
        . . . . X a v a X . . . .
        . . . . X X a a X . . . .
        . . . . . X X X X . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .)",
     true},
};

TEST_F(EyeSpace, KillableShapesHaveTheirVitalPoint)
{
    for (const space_case& c : space_cases) {
        SCOPED_TRACE(c.name);
        setup(c.board);
        int v = ab::marked(c.board, 'v');
        int s = ab::marked(c.board, 's');
        int e = list_pop_front(eye_free);
        eval_eye(s, e, dep(e), 1, level_libs());
        EXPECT_EQ(eye_type[e], EYE_SPACE);
        values shape = marked_all(c.board, 'a');
        shape.push_back(static_cast<uint16_t>(s));
        if (v != NOSQUARE)
            shape.push_back(static_cast<uint16_t>(v));
        std::sort(shape.begin(), shape.end());
        EXPECT_EQ(ab::list_values(eye_points[e]), shape);
        EXPECT_LT(eye_min[e], 2 * EYE);
        EXPECT_GE(eye_max[e], 2 * EYE);
        EXPECT_TRUE(vital(e, v == NOSQUARE ? s : v)) << "vital points " << testing::PrintToString(ab::list_values(eye_vital_points[e]));
        free_eye_record(e);
    }
}

// A 5x4 territory: too large to prune, valued by its size index alone.
const char* territory_board = R"(
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . X X X X X X X . . .
    . . . X a s a a a X . . .
    . . . X a a a a a X . . .
    . . . X a a a a a X . . .
    . . . X a a a a a X . . .
    . . . X X X X X X X . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .)";

TEST_F(EyeSpace, LargeTerritoryIsTwoEyesEvenOpponentFirst)
{
    setup(territory_board);
    int s = ab::marked(territory_board, 's');
    int cells = list_cells_in_use();
    int e = list_pop_front(eye_free);
    eval_eye(s, e, dep(e), 1, level_libs());
    EXPECT_EQ(eye_type[e], EYE_SPACE);
    ASSERT_EQ(list_length(eye_points[e]), 20) << "the region is the record's own and stays";
    EXPECT_GE(eye_min[e], 2 * EYE);
    EXPECT_EQ(values_of(e), (eye_values{eye_min_by_size[14], eye_val_by_size[14], eye_max_by_size[14]}));
    free_eye_record(e);
    EXPECT_EQ(list_cells_in_use(), cells);
}

// A set of points, the size index of its region, and what the case shows.
struct size_index_row {
    const char* name;
    std::vector<int> points;
    int expected;
};

void expect_size_indexes(const std::vector<size_index_row>& rows)
{
    for (const size_index_row& r : rows) {
        SCOPED_TRACE(r.name);
        cell_list l = EOL;
        for (int p : r.points)
            list_insert_sorted(static_cast<uint16_t>(p), l);
        EXPECT_EQ(eye_region_perimeter(l), r.expected);
        list_free(l);
    }
}

TEST_F(EyeSpace, SizeIndex)
{
    new_game(9, 325, 1, 1000);
    expect_size_indexes({
        {"a corner point: 2 and two neighbours", {at(0, 0)}, 4},
        {"a first-line point: 1 and three", {at(4, 0)}, 4},
        {"two inside points: six neighbours", {at(4, 4), at(5, 4)}, 6},
        {"a 3x3 inside: twelve neighbours", {at(3, 3), at(4, 3), at(5, 3), at(3, 4), at(4, 4), at(5, 4), at(3, 5), at(4, 5), at(5, 5)}, 12},
        {"a 4x3 inside is capped", {at(2, 3), at(3, 3), at(4, 3), at(5, 3), at(2, 4), at(3, 4), at(4, 4), at(5, 4), at(2, 5), at(3, 5), at(4, 5), at(5, 5)}, 14},
        {"a neighbour shared by two points counts once", {at(3, 4), at(5, 4)}, 7},
    });
}

// On 19x19 a row is not a whole word: a point's row neighbours sit across word ends, and
// a side point's left or right step would land on the next or the previous row.
TEST_F(EyeSpace, SizeIndexAcrossRowEndsAndWordEnds)
{
    new_game(19, 325, 1, 1000);
    expect_size_indexes({
        {"a last-column point: 1 and three, not the next row's first", {at(18, 5)}, 4},
        {"a first-column point: 1 and three, not the row above's last", {at(0, 5)}, 4},
        {"two points either side of a word end (63, 64)", {at(6, 3), at(7, 3)}, 6},
        {"a word's last point, its rows in the next word (127)", {at(13, 6)}, 4},
        {"the last board point, a corner: nothing beyond the board", {at(18, 18)}, 4},
        {"the first board point", {at(0, 0)}, 4},
        {"three points along the right side", {at(18, 7), at(18, 8), at(18, 9)}, 8},
    });
}

// ---- The cut rule ----------------------------------------------------------------------

// The space s is walled by string A (the top, left and bottom walls) and string B (the
// right wall), which the test puts in two armies; Q is their shared liberty next to the
// space, closed behind by A.
const char* cut_board = R"(
    . . . . . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . . . . . .
    . . . . . . . . . X X . . . . . . . .
    . . . . . . X X X X Q X . . . . . . .
    . . . . . . X s s s s X . . . . . . .
    . . . . . . X s s s s X . . . . . . .
    . . . . . . X s s s s X . . . . . . .
    . . . . . . X X X X X . . . . . . . .
    . . . . . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . . . . . .)";

TEST_F(EyeSpace, CutThroughASharedLibertyLowersTheSpace)
{
    setup(cut_board);
    int q = ab::marked(cut_board, 'Q');
    uint16_t a = point_string[at(9, 6)];
    uint16_t b = point_string[at(11, 6)];
    ASSERT_NE(a, b);
    ASSERT_NE(point_conns_e[q], EOL) << "Q is a shared liberty of A and B";
    for (int s = 0; s < string_count; s++)
        if (string_active[s] && string_color[s] == BLACK)
            string_army[s] = string_army[a];
    string_army[b] = static_cast<uint16_t>(string_army[a] == 0 ? 1 : 0);

    values space = marked_all(cut_board, 's');
    auto value = [&](int mode) {
        int e = list_pop_front(eye_free);
        for (uint16_t p : space)
            list_insert_sorted(p, eye_points[e]);
        eval_eye_space(e, BLACK, dep(e), mode, level_libs());
        return e;
    };
    int e0 = value(0);
    EXPECT_GT(eye_val[e0], 15);
    EXPECT_FALSE(vital(e0, q)) << "mode 0 makes no connection checks";
    int e1 = value(1);
    EXPECT_EQ(eye_val[e1], 12);
    EXPECT_EQ(eye_min[e1], 8);
    EXPECT_GT(eye_pot[e1], 15) << "the value before the cut is kept as the potential";
    EXPECT_TRUE(vital(e1, q));
    free_eye_record(e1);
    free_eye_record(e0);
}

// ---- The breach memo -------------------------------------------------------------------

// Each call takes a stamp of its own: a call after the board changed does not reuse
// what an earlier call found, and answers as a call with a cleared memo.
TEST_F(EyeSpace, BreachMemoHoldsForOneCallOnly)
{
    setup(space_cases[0].board);
    int v = ab::marked(space_cases[0].board, 's');
    auto value = [&] {
        int e = list_pop_front(eye_free);
        eval_eye(v, e, dep(e), 1, level_libs());
        std::vector<int> out = {eye_min[e], eye_val[e], eye_max[e], eye_pot[e]};
        for (uint16_t x : ab::list_values(eye_vital_points[e]))
            out.push_back(x);
        free_eye_record(e);
        return out;
    };
    uint32_t calls = eye_breach_calls;
    value();
    EXPECT_EQ(eye_breach_calls, calls + 1);
    // A White stone inside the bulky five.
    ASSERT_EQ(ab::play(at(6, 5), WHITE), 1);
    std::vector<int> after = value();
    eye_breach_stamp.fill(0);
    EXPECT_EQ(after, value());
    ab::undo();
}

// ---- Readers ---------------------------------------------------------------------------

// Every evaluator, on every fixture, from every empty point: the board, the list pool
// and eye_free as they were once the record is given back.
TEST_F(EyeSpace, EvaluatorsLeaveTheBoardAsTheyFoundIt)
{
    std::vector<const char*> boards = {two_point_board, two_point_read_board, territory_board, cut_board};
    for (const space_case& c : space_cases)
        boards.push_back(c.board);
    for (const char* board : boards) {
        SCOPED_TRACE(board);
        setup(board);
        ab::snapshot before;
        values free_before = ab::list_values(eye_free);
        for (int p = 0; p < num_points; p++) {
            if (point_string[p] != NOSTRING || !eye_candidate(p, NOSTRING))
                continue;
            for (int mode : {0, 1}) {
                int e = list_pop_front(eye_free);
                eval_eye(p, e, dep(e), mode, level_libs());
                free_eye_record(e);
            }
            ASSERT_EQ(board_diff(before, free_before), "") << "from point " << p;
        }
    }
}

// Seeded games on the smallest boards, where every point is near a side and the edge
// walks run furthest: the eye pass keeps every record's points and vital points on the
// board, and the evaluators, run from every candidate, leave the board as it was.
TEST_F(EyeSpace, RandomSmallBoardsStayOnTheBoard)
{
    int unordered = 0;
    for (int size : {7, 9}) {
        for (unsigned seed : {3u, 4u}) {
            SCOPED_TRACE(testing::Message() << size << "x" << size << " seed " << seed);
            std::mt19937 rng(seed * 7919 + static_cast<unsigned>(size));
            new_game(size, 325, 1, 1000);
            int color = BLACK;
            for (int i = 0, played = 0; i < 2 * size * size && played < size * size * 2 / 3; i++) {
                if (!ab::random_stone(rng, color))
                    continue;
                played++;
                color = 1 - color;
                run_eval_passes(0);
                for (int e = 1; e < MAX_EYES; e++) {
                    if (eye_type[e] == EYE_FREE)
                        continue;
                    unordered += eye_min[e] > eye_val[e] || eye_val[e] > eye_max[e];
                    for (uint16_t v : ab::list_values(eye_points[e]))
                        ASSERT_LT(v, num_points) << "record " << e;
                    for (uint16_t v : ab::list_values(eye_vital_points[e]))
                        ASSERT_LT(v & EYE_POINT_BITS, num_points) << "record " << e;
                }
                if (played % 5 != 0)
                    continue;
                ab::snapshot before;
                values free_before = ab::list_values(eye_free);
                for (int q = 0; q < num_points; q++) {
                    if (!eye_candidate(q, point_string[q]))
                        continue;
                    int e = list_pop_front(eye_free);
                    eval_eye(q, e, dep(e), 1, level_libs());
                    free_eye_record(e);
                }
                ASSERT_EQ(board_diff(before, free_before), "") << "after move " << played;
            }
        }
    }
    std::cout << "[ eye space ] records with eye_min > eye_val or eye_val > eye_max: " << unordered << "\n";
}

} // namespace
