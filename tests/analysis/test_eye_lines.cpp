// Line, corridor and bend eyes: walled shapes on the side, in the centre and at the
// corner with their known values and vital points, the hand-overs between the three
// evaluators, the eye pass over a bent four in the corner, the lengths that are capped,
// and the board and the list pool left as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "board/board.h"
#include "board/game_path.h"
#include "support/ascii_board.h"
#include "eye_fixture.h"

namespace {

namespace ab = ascii_board;
using namespace eye_fixture;

using EyeLines = EyeTest;

// What one valuation left in its record.
struct valued {
    int type = 0;
    int min = 0;
    int val = 0;
    int max = 0;
    values points;
    values vital; // point bits only
    std::vector<std::string> calls;
};

// Values a record started at p (Black owns it) through eval_eye, or through f when
// given, then gives the record back and checks that the board and the list pool are
// as they were.
template <class F>
valued value_with(F f)
{
    int e = list_pop_front(eye_free);
    ab::snapshot before;
    game_call_trace trace;
    eval_trace = &trace;
    f(e, static_cast<uint16_t>(RESULT_EYE_BASE + e));
    eval_trace = nullptr;
    valued v;
    v.type = eye_type[e];
    v.min = eye_min[e];
    v.val = eye_val[e];
    v.max = eye_max[e];
    v.points = ab::list_values(eye_points[e]);
    for (uint16_t x : ab::list_values(eye_vital_points[e]))
        v.vital.push_back(static_cast<uint16_t>(x & EYE_POINT_BITS));
    for (int i = 0; i < std::min(trace.count, game_call_trace::CAPACITY); i++)
        v.calls.push_back(trace.calls[i].name);
    free_eye_record(e);
    list_pop_front(eye_free);
    EXPECT_EQ(before.diff(ab::snapshot()), "");
    list_push_front(static_cast<uint16_t>(e), eye_free);
    return v;
}

valued value_at(int p)
{
    return value_with([p](int e, uint16_t d) { eval_eye(p, e, d, 1, eye_read_libs_by_level[play_level]); });
}

bool has(const values& v, int p)
{
    return std::find(v.begin(), v.end(), static_cast<uint16_t>(p)) != v.end();
}

// ---- Shapes with their known values ----------------------------------------------------

// Black walls; p starts the record, the points marked a..d (and p) are the eye's, v a
// vital point the shape must name (another letter than the eye's when it lies outside).
struct shape_case {
    const char* name;
    const char* board;
    int type;
    int min, val, max;
    const char* eye; // marks of the record's points
    char vital;      // 0 none checked
};

const shape_case shape_cases[] = {
    {"straight three in the centre", R"(
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . X X X X X . . . .
        . . . . X p v a X . . . .
        . . . . X X X X X . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .)",
     EYE_LINE, 8, 8, 16, "pva", 'v'},
    {"straight three on the side", R"(
        . . . . X p v a X . . . .
        . . . . X X X X X . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .)",
     EYE_LINE, 8, 8, 16, "pva", 'v'},
    {"bent three in the centre: the bend is vital", R"(
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . X X X . . . . .
        . . . . . X p X X . . . .
        . . . . . X v a X . . . .
        . . . . . X X X X . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .)",
     EYE_LINE, 8, 8, 16, "pva", 'v'},
    {"straight four on the side", R"(
        . . . X p a b c X . . . .
        . . . X X X X X X . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .)",
     EYE_LINE, 16, 16, 16, "pabc", 0},
    {"four bent round the corner counts as a line of three", R"(
        a b p X . . . . . . . . .
        c X X X . . . . . . . . .
        X X . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .)",
     EYE_LINE, 8, 8, 16, "pabc", 'b'},
    {"long closed line: lengths beyond six are clamped", R"(
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        X X X X X X X X X X X . .
        X p a a a a a a a a X . .
        X X X X X X X X X X X . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .)",
     EYE_LINE, 16, 16, 16, "pa", 0},
    {"corridor ending in a dead end becomes a line", R"(
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . X X X X X X . . .
        . . . . X a p b c X . . .
        . . . . X X X X X X . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .)",
     EYE_LINE, 16, 16, 16, "apbc", 0},
    {"empty 2x2 square: a ring, one eye", R"(
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . X X X X . . . .
        . . . . . X p a X . . . .
        . . . . . X a a X . . . .
        . . . . . X X X X . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .)",
     EYE_CORRIDOR_RING, 8, 8, 8, "pa", 0},
    {"ring round a stone", R"(
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . X X X X X . . . .
        . . . . X p a a X . . . .
        . . . . X a X a X . . . .
        . . . . X a a a X . . . .
        . . . . X X X X X . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .)",
     EYE_CORRIDOR_RING, 8, 8, 8, "pa", 0},
    {"single bend point with an empty diagonal", R"(
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . O . . . . . .
        . . . . . . . . . . . . .
        . . . . . X . v . . . . .
        . . . . . X p . . O . . .
        . . . . . . X . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .)",
     EYE_CORRIDOR, 0, 0, 8, "p", 'v'},
    {"long corridor on the side, capped at eight", R"(
        O x a a a a p a a a a x O
        . X X X X X X X X X X X .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .)",
     EYE_CORRIDOR, 8, 16, 16, "ap", 0},
    {"long corridor round the corner counts one less", R"(
        a a p a x O . . . . . . .
        a X X X X X . . . . . . .
        a X . . . . . . . . . . .
        a X . . . . . . . . . . .
        x X . . . . . . . . . . .
        O X . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .)",
     EYE_CORRIDOR, 8, 8, 16, "ap", 0},
};

TEST_F(EyeLines, ShapesWithTheirKnownValues)
{
    for (const shape_case& c : shape_cases) {
        SCOPED_TRACE(c.name);
        setup_shapes(c.board);
        valued v = value_at(ab::marked(c.board, 'p'));
        EXPECT_EQ(v.type, c.type);
        EXPECT_EQ(v.min, c.min);
        EXPECT_EQ(v.val, c.val);
        EXPECT_EQ(v.max, c.max);
        EXPECT_EQ(v.points, marked_points(c.board, c.eye));
        if (c.vital != 0) {
            EXPECT_TRUE(has(v.vital, ab::marked(c.board, c.vital)));
        }
    }
}

// A ring with a threatened own string next to it is no sure eye.
TEST_F(EyeLines, RingWithThreatenedOwnStringIsOnlyAChance)
{
    const char* board = shape_cases[7].board;
    setup_shapes(board);
    int p = ab::marked(board, 'p');
    uint16_t wall = point_string[p - board_size];
    string_threat[wall] = 1;
    string_capture_point[wall] = static_cast<int16_t>(p);
    string_save_point[wall] = NOSQUARE;
    valued v = value_at(p);
    EXPECT_EQ(v.type, EYE_CORRIDOR_RING);
    EXPECT_EQ(v.min, 0);
    EXPECT_EQ(v.val, 0);
    EXPECT_EQ(v.max, 8);
    EXPECT_TRUE(has(v.vital, p));
    string_threat[wall] = 0;
}

// The eye pass starts the bent four at its first candidate: whichever shape evaluator
// that reaches, the four points make one line record of three, and no corner record.
TEST_F(EyeLines, EyePassValuesTheCornerFourAsALineOfThree)
{
    const char* board = shape_cases[4].board;
    setup_shapes(board);
    for (int p = 0; p < num_points; p++)
        list_push_front(static_cast<uint16_t>(p), eye_dirty_points);
    update_eyes();
    int e = point_eye[0];
    ASSERT_NE(e, 0);
    EXPECT_EQ(eye_type[e], EYE_LINE);
    EXPECT_EQ(eye_val[e], 8);
    EXPECT_EQ(eye_max[e], 16);
    EXPECT_EQ(ab::list_values(eye_points[e]), marked_points(board, "pabc"));
}

// The open end of a line is a corner point next to an enemy stone: nothing beyond the
// corner is read (it lies off the board), and the end is judged as a first-line point.
TEST_F(EyeLines, OpenLineEndingAtACornerNextToAnEnemy)
{
    const char* board = R"(
        x O O . . . . . . . . . .
        a X . . . . . . . . . . .
        a X . . . . . . . . . . .
        p X . . . . . . . . . . .
        X X . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .)";
    for (int mode : {1, 0}) {
        SCOPED_TRACE(mode);
        setup_shapes(board);
        int p = ab::marked(board, 'p');
        valued v = value_with([&](int e, uint16_t d) { eval_line_eye(p, p - board_size, p, BLACK, e, d, mode, 3); });
        EXPECT_EQ(v.type, EYE_LINE);
        EXPECT_EQ(v.points, marked_points(board, "pa"));
        EXPECT_EQ(v.min, 0);
        EXPECT_EQ(v.val, 8);
        EXPECT_EQ(v.max, 12);
        EXPECT_TRUE(has(v.vital, 0));
    }
}

// The open end is a corner point beside a White stone in atari, the wall a lost string
// (threatened, its capture point taken by White). Black taking the stone at the corner
// keeps two liberties, and the last point before the corner, between the corner and
// the lost wall, is no eye: that try names the last point vital. The corner is vital
// all the same, closing the line: nothing beyond it is read, so it counts as off the
// first line.
TEST_F(EyeLines, OpenLineEndingAtACornerBesideAStoneInAtari)
{
    const char* board = R"(
        x O X . . . . . . . . . .
        b X . . . . . . . . . . .
        a X . . . . . . . . . . .
        p X . . . . . . . . . . .
        X X . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . O . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .)";
    setup_shapes(board);
    int c = at(9, 9);
    int p = ab::marked(board, 'p');
    ASSERT_EQ(string_libcount[point_string[1]], 1);
    uint16_t wall = point_string[board_size + 1];
    string_threat[wall] = 1;
    string_aliveness[wall] = 16;
    string_capture_point[wall] = static_cast<int16_t>(c);
    string_save_point[wall] = NOSQUARE;
    valued v = value_with([&](int e, uint16_t d) { eval_line_eye(p, p - board_size, p, BLACK, e, d, 1, 3); });
    string_threat[wall] = 0;
    EXPECT_EQ(v.type, EYE_LINE);
    EXPECT_EQ(v.points, marked_points(board, "pab"));
    EXPECT_TRUE(has(v.vital, ab::marked(board, 'b')));
    EXPECT_TRUE(has(v.vital, 0));
}

// A one-stone own string beside the walk registers its only stone.
TEST_F(EyeLines, OneStoneStringBesideTheLineRegistersItsStone)
{
    const char* board = R"(
        X p a a X . . . . . . . .
        . X X X . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .)";
    setup_shapes(board);
    int p = ab::marked(board, 'p');
    ASSERT_EQ(string_size[point_string[0]], 1);
    int e = list_pop_front(eye_free);
    uint16_t d = static_cast<uint16_t>(RESULT_EYE_BASE + e);
    eval_eye(p, e, d, 1, 3);
    EXPECT_EQ(eye_type[e], EYE_LINE);
    EXPECT_TRUE(list_contains_sorted(d, point_deps[0]));
    for (uint16_t x : ab::list_values(result_points[d]))
        EXPECT_LT(x, num_points);
    free_eye_record(e);
    EXPECT_FALSE(list_contains_sorted(d, point_deps[0]));
}

// An own stone in atari at the end of a closed line: the opponent takes it by playing
// in the eye, so the line is no sure eye, let alone two.
TEST_F(EyeLines, OwnStoneInAtariShortensAClosedLine)
{
    const char* board = R"(
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . O X X X X . . . .
        . . . O X p a a X . . . .
        . . . . O X X X X . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .)";
    setup_shapes(board);
    int p = ab::marked(board, 'p');
    ASSERT_EQ(string_libcount[point_string[p - 1]], 1);
    valued v = value_at(p);
    EXPECT_EQ(v.type, EYE_LINE);
    EXPECT_EQ(v.min, 0);
    EXPECT_EQ(v.val, 8);
    EXPECT_EQ(v.max, 8);
    EXPECT_TRUE(has(v.vital, p));
}

// A one-point corridor on the second line bending to the first goes to the bend
// evaluator, which keeps the bend point; with an arm in open eye space it is a region.
TEST_F(EyeLines, SecondLineBendGoesToTheBendEvaluator)
{
    const char* board = R"(
        . . . . . . . . . . . . .
        . . . . X p . . O . . . .
        . . . . . X . . . . . . .
        . . . . . . O . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .
        . . . . . . . . . . . . .)";
    setup_shapes(board);
    int p = ab::marked(board, 'p');
    valued v = value_at(p);
    EXPECT_EQ(v.type, EYE_BEND);
    EXPECT_TRUE(has(v.points, p));
    EXPECT_EQ(v.min, 0);
    EXPECT_EQ(v.val, 0);
    EXPECT_EQ(v.max, 8);
    // The arm off the first line: the point beyond it touches an enemy stone.
    EXPECT_TRUE(has(v.vital, p + 1));
}

// A line and a corridor that open into eye space of one army are handed over as the
// region around the start point, valued by size.
TEST_F(EyeLines, OpeningIntoEyeSpaceIsARegion)
{
    struct opening_case {
        const char* name;
        const char* board;
    };
    const opening_case cases[] = {
        {"line", R"(
            . . . . . . . . . . . . .
            . . . . X X X X X X . . .
            . . . . X p r r r X . . .
            . . . . X X X r r X . . .
            . . . . . . X X X X . . .
            . . . . . . . . . . . . .
            . . . . . . . . . . . . .
            . . . . . . . . . . . . .
            . . . . . . . . . . . . .
            . . . . . . . . . . . . .
            . . . . . . . . . . . . .
            . . . . . . . . . . . . .
            . . . . . . . . . . . . .)"},
        {"corridor", R"(
            . . . . . . . . . . . . .
            . . . . X X X X X X X . .
            . . . . X r r X r r X . .
            . . . . X r r p r r X . .
            . . . . X X X X X X X . .
            . . . . . . . . . . . . .
            . . . . . . . . . . . . .
            . . . . . . . . . . . . .
            . . . . . . . . . . . . .
            . . . . . . . . . . . . .
            . . . . . . . . . . . . .
            . . . . . . . . . . . . .
            . . . . . . . . . . . . .)"},
    };
    for (const opening_case& c : cases) {
        SCOPED_TRACE(c.name);
        setup_shapes(c.board);
        int p = ab::marked(c.board, 'p');
        int e = list_pop_front(eye_free);
        game_call_trace trace;
        eval_trace = &trace;
        eval_eye(p, e, static_cast<uint16_t>(RESULT_EYE_BASE + e), 1, 3);
        eval_trace = nullptr;
        ASSERT_GT(trace.count, 0);
        EXPECT_EQ(std::string(trace.calls[0].name), "eval_eye_space");
        EXPECT_EQ(ab::list_values(eye_points[e]), marked_points(c.board, "pr"));
        EXPECT_EQ(eye_type[e], EYE_SPACE);
        free_eye_record(e);
    }
}

} // namespace
