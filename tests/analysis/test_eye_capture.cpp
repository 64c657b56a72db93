// Single-point eyes, the eye space of captured stones (nakade), eyes made by capturing,
// the one-eye test of capturing an army, the tested capturing points of a string, and
// trial moves the reading path refuses: walled fixtures with known answers, and the
// board, the free cells and eye_free left as found.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "board/board.h"
#include "support/ascii_board.h"
#include "eye_fixture.h"

namespace {

namespace ab = ascii_board;
using namespace eye_fixture;

using EyeCapture = EyeTest;

// A diagram on the game path with the distance map current; the point marked stone,
// if any, holds a White stone.
void setup(const char* board, char stone = 0)
{
    std::string diagram(board);
    if (stone != 0)
        diagram[diagram.find(stone)] = 'O';
    setup_shapes(diagram);
}

struct eye_values {
    int min, val, max, pot;
    bool operator==(const eye_values&) const = default;
};

eye_values values_of(int e)
{
    return {eye_min[e], eye_val[e], eye_max[e], eye_pot[e]};
}

std::ostream& operator<<(std::ostream& os, const eye_values& v)
{
    return os << v.min << "/" << v.val << "/" << v.max << " pot " << v.pot;
}

// The points of vital entries with the given flag bits (0: plain).
values vital_with(int e, uint16_t flags)
{
    values out;
    for (uint16_t v : ab::list_values(eye_vital_points[e]))
        if ((v & ~EYE_POINT_BITS) == flags)
            out.push_back(v & EYE_POINT_BITS);
    return out;
}

// The board, the cells in use and the eye_free order before a reader runs; check()
// compares after the record's lists are given back.
struct left_as_found {
    ab::snapshot before;
    values free_before = ab::list_values(eye_free);
    std::string check(int e, bool keep_points = false) const
    {
        drop_dependencies(dep(e));
        if (!keep_points)
            list_free(eye_points[e]);
        list_free(eye_vital_points[e]);
        if (ab::list_values(eye_free) != free_before)
            return "eye_free order changed";
        ab::snapshot after;
        // The free list's head cell may differ while its values and order do not.
        after.free_lists = before.free_lists;
        return after.diff(before);
    }
};

// ---- Single points ------------------------------------------------------------------

struct single_case {
    const char* name;
    const char* board;
    eye_values expected;
};

const single_case single_cases[] = {
    {"real eye: four own diagonals", R"(
        . . . . . . . . .
        . . . . . . . . .
        . . X X X . . . .
        . . X p X . . . .
        . . X X X . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     {8, 8, 8, 8}},
    {"false eye: two safe enemy diagonals", R"(
        . . . . . . . . .
        . . . O O . . . .
        . . X X O . . . .
        . . X p X . . . .
        . . X X O O . . .
        . . . . O . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     {0, 0, 0, 0}},
};

TEST_F(EyeCapture, SinglePointByItsClass)
{
    for (const single_case& c : single_cases) {
        SCOPED_TRACE(c.name);
        setup(c.board);
        int p = ab::marked(c.board, 'p');
        int e = list_pop_front(eye_free);
        eval_eye(p, e, dep(e), 1, 2);
        EXPECT_EQ(eye_type[e], EYE_SINGLE_POINT);
        EXPECT_EQ(ab::list_values(eye_points[e]), values{static_cast<uint16_t>(p)});
        EXPECT_EQ(values_of(e), c.expected);
        free_eye_record(e);
    }
}

// A real eye whose own wall is threatened: White can take its last outside liberties.
const char* threatened_wall = R"(
    . . . . . . . . .
    . . O O O . . . .
    . O X X X O . . .
    . O X p X O . . .
    . O X X X . . . .
    . . O O . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .)";

TEST_F(EyeCapture, SinglePointNextToThreatenedOwnString)
{
    setup(threatened_wall);
    int p = ab::marked(threatened_wall, 'p');
    uint16_t t = point_string[at(2, 2)];
    ASSERT_EQ(point_string[at(4, 4)], t);
    int gap = at(5, 4);
    for (int threat : {1, 2}) {
        SCOPED_TRACE(threat);
        string_threat[t] = static_cast<uint8_t>(threat);
        string_capture_point[t] = static_cast<int16_t>(gap);
        string_save_point[t] = static_cast<int16_t>(gap);
        int e = list_pop_front(eye_free);
        left_as_found guard;
        eval_single_point_eye(p, BLACK, e, dep(e), 1, 2);
        EXPECT_EQ(eye_val[e], threat == 1 ? 4 : 0);
        EXPECT_EQ(eye_min[e], 0);
        EXPECT_EQ(eye_max[e], 8);
        if (threat == 1) {
            EXPECT_EQ(eye_flag[e], 4);
        }
        values attack = vital_with(e, EYE_ATTACK);
        EXPECT_NE(std::find(attack.begin(), attack.end(), gap), attack.end()) << "the capture point spoils the eye";
        EXPECT_FALSE(vital_with(e, EYE_DEFEND).empty()) << "the saving moves secure it";
        EXPECT_EQ(guard.check(e), "");
        // Mode 0 does not read the save: the string counts only through an atari.
        eval_single_point_eye(p, BLACK, e, dep(e), 0, 2);
        EXPECT_EQ(values_of(e), (eye_values{8, 8, 8, 8}));
        free_eye_record(e);
    }
}

// ---- Captured stones ----------------------------------------------------------------

// A White string (its first stone at s) inside a Black wall, taken as CAPTURED and
// valued as the eye between armies.
struct nakade_case {
    const char* name;
    const char* board;
    eye_values expected;
};

const nakade_case nakade_cases[] = {
    {"square four, six points: one eye", R"(
        . . . . . . . . .
        . X X X X X . . .
        . X s O . X . . .
        . X O O . X . . .
        . X X X X X . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     {8, 8, 8, 8}},
    {"square four, seven points: two with the first move", R"(
        . . . . . . . . .
        . X X X X X . . .
        . X s O . X . . .
        . X O O . X . . .
        . X . X X X . . .
        . X X . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     {8, 8, 16, 8}},
    {"straight four: two eyes", R"(
        . . . . . . . . .
        X X X X X X X X .
        X . s O O O . X .
        X X X X X X X X .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     {16, 16, 16, 16}},
    {"rabbity six in seven points: one eye", R"(
        . . . . . . . . .
        . . . X . . . . .
        . . X s X . . . .
        . X O O O X . . .
        . X O O . X . . .
        . . X X X . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     {8, 8, 8, 8}},
    {"straight three in five points: two eyes with the first move", R"(
        . . . . . . . . .
        X X X X X X X . .
        X . s O O . X . .
        X X X X X X X . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     {8, 16, 16, 16}},
    {"pyramid four in six points, a liberty touching two stones: one eye", R"(
        . . . . . . . . .
        . X X X X X . . .
        X . s O O X . . .
        . X X O . X . . .
        . . X X X . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     {8, 8, 8, 8}},
    {"seven stones: two eyes", R"(
        . . . . . . . . .
        X X X X X X . . .
        X s O O O X . . .
        X O O O . X . . .
        X X X X X X . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     {16, 16, 16, 16}},
    {"two stones worth a point each: one eye", R"(
        . . . . . . . . .
        . X X X X X X . .
        X . s O . X . . .
        . X X X X X . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     {8, 8, 8, 8}},
};

TEST_F(EyeCapture, CapturedStonesBetweenArmies)
{
    for (const nakade_case& c : nakade_cases) {
        SCOPED_TRACE(c.name);
        setup(c.board, 's');
        int p = ab::marked(c.board, 's');
        uint16_t s = point_string[p];
        ASSERT_NE(s, NOSTRING);
        string_aliveness[s] = CAPTURED;
        int e = list_pop_front(eye_free);
        left_as_found guard;
        eval_between_armies_eye(p, s, BLACK, e, dep(e), 2);
        EXPECT_EQ(eye_type[e], EYE_BETWEEN_ARMIES);
        EXPECT_EQ(values_of(e), c.expected);
        EXPECT_EQ(list_length(eye_points[e]), string_size[s]) << "the record holds the stones";
        EXPECT_EQ(guard.check(e), "");
        free_eye_record(e);
    }
}

// A captured single stone in atari whose liberty Black fills to capture it: the point
// left is a real eye. With no string id left that move is refused and counts as
// impossible; the eye then has no value, and its sure part is no more than its value.
TEST_F(EyeCapture, OneCapturedStoneInAtari)
{
    const char* board = R"(
        . . . . . . . . .
        . . X X X . . . .
        . . X s X . . . .
        . . X l X . . . .
        . . . X . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)";
    setup(board, 's');
    int p = ab::marked(board, 's');
    uint16_t s = point_string[p];
    string_aliveness[s] = CAPTURED;
    for (bool ids_left : {true, false}) {
        SCOPED_TRACE(ids_left);
        int e = list_pop_front(eye_free);
        left_as_found guard;
        int real = string_count;
        if (!ids_left)
            string_count = NOSTRING;
        eval_between_armies_eye(p, s, BLACK, e, dep(e), 2);
        string_count = static_cast<uint16_t>(real);
        EXPECT_EQ(values_of(e), ids_left ? (eye_values{8, 8, 8, 8}) : (eye_values{0, 0, 0, 0}));
        EXPECT_EQ(vital_with(e, 0), values{static_cast<uint16_t>(ab::marked(board, 'l'))});
        EXPECT_EQ(guard.check(e), "");
        free_eye_record(e);
    }
}

// ---- Eyes made by capturing ------------------------------------------------------------

// The threatened White string at s, captured by Black at c.
struct capture_case {
    const char* name;
    const char* board;
    int max;
};

const capture_case capture_cases[] = {
    {"seven stones captured: two eyes", R"(
        . . . . . . . . .
        X X X X X X . . .
        X s O O O X . . .
        X O O O c X . . .
        X X X X X X . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     16},
    {"one stone captured leaves a real single-point eye", R"(
        . . . . . . . . .
        . . X X X . . . .
        . . X s X . . . .
        . . X c X . . . .
        . . . X . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     8},
};

TEST_F(EyeCapture, CaptureEyeWorthIsInItsMaximum)
{
    for (const capture_case& c : capture_cases) {
        SCOPED_TRACE(c.name);
        setup(c.board, 's');
        int p = ab::marked(c.board, 's');
        int cp = ab::marked(c.board, 'c');
        uint16_t s = point_string[p];
        string_threat[s] = 1;
        string_capture_point[s] = static_cast<int16_t>(cp);
        string_save_point[s] = static_cast<int16_t>(cp);
        int e = list_pop_front(eye_free);
        left_as_found guard;
        eval_capture_eye(p, s, BLACK, e, dep(e), 2);
        EXPECT_EQ(eye_type[e], EYE_CAPTURE);
        EXPECT_EQ(values_of(e), (eye_values{0, 0, c.max, 0}));
        EXPECT_TRUE(list_contains_sorted(static_cast<uint16_t>(p), eye_points[e]));
        EXPECT_EQ(vital_with(e, 0), values{static_cast<uint16_t>(cp)}) << "worth two eyes or the save point";
        EXPECT_EQ(guard.check(e), "");
        free_eye_record(e);
    }
}

// A seven-stone string that one move does not capture: valued as it stands.
TEST_F(EyeCapture, StandingStringIsValuedAsTheEyeBetweenArmies)
{
    const char* board = R"(
        . . . . . . . . .
        X X X X X X . . .
        X s O O O X . . .
        X O O O . . . . .
        X X X X X X . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)";
    setup(board, 's');
    int p = ab::marked(board, 's');
    uint16_t s = point_string[p];
    string_threat[s] = 1;
    string_capture_point[s] = static_cast<int16_t>(at(5, 3));
    int e = list_pop_front(eye_free);
    left_as_found guard;
    eval_capture_eye(p, s, BLACK, e, dep(e), 2);
    EXPECT_EQ(eye_type[e], EYE_CAPTURE);
    EXPECT_EQ(values_of(e), (eye_values{0, 0, 16, 0}));
    EXPECT_EQ(list_length(eye_points[e]), 7);
    EXPECT_EQ(guard.check(e), "");
    free_eye_record(e);
}

// Capturing two stones leaves a two-point eye: needs the two-point evaluator.
TEST_F(EyeCapture, CapturingTwoStonesLeavesOneEye)
{
    const char* board = R"(
        . . . . . . . . .
        . X X X X . . . .
        X X s O X . . . .
        . X c X X . . . .
        . . X . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)";
    setup(board, 's');
    int p = ab::marked(board, 's');
    uint16_t s = point_string[p];
    string_threat[s] = 1;
    string_capture_point[s] = static_cast<int16_t>(ab::marked(board, 'c'));
    int e = list_pop_front(eye_free);
    eval_capture_eye(p, s, BLACK, e, dep(e), 2);
    EXPECT_EQ(values_of(e), (eye_values{0, 0, 8, 0}));
    free_eye_record(e);
}

// ---- army_nakade_shape -------------------------------------------------------------

struct nakade_shape_case {
    const char* name;
    const char* board;
    int expected;
};

// The White army at a.
const nakade_shape_case nakade_shape_cases[] = {
    {"one stone with three liberties and no wider space", R"(
        . . . . . . . . .
        . . . X . . . . .
        . . X . X . . . .
        . X . a . X . . .
        . . X X X . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     1},
    {"a straight region of five off the corner", R"(
        . . . . . . . . .
        . . . . . . . . .
        . X X X X X X X .
        . X . . a . . X .
        . X X X X X X X .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     0},
    {"seven points around a stone with four region neighbours", R"(
        . . . . . . . . .
        . . . . X . . . .
        . . . X . X . . .
        . . X X . X . . .
        . X . . a . X . .
        . . X X . X . . .
        . . . . X . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     1},
    {"a point walled in by the other colour diagonal to a stone", R"(
        . . . . . . . . .
        . . . X . . . . .
        . . X . X . . . .
        . . X a X X . . .
        . . . X . X . . .
        . . . . X . . . .
        . . . . . . . . .
        . . . . . . . . .
        . . . . . . . . .)",
     0},
};

TEST_F(EyeCapture, ArmyNakadeShape)
{
    for (const nakade_shape_case& c : nakade_shape_cases) {
        SCOPED_TRACE(c.name);
        setup(c.board, 'a');
        int p = ab::marked(c.board, 'a');
        uint16_t s = point_string[p];
        ASSERT_NE(s, NOSTRING);
        ab::snapshot before;
        EXPECT_EQ(army_nakade_shape(string_army[s]), c.expected);
        EXPECT_EQ(ab::snapshot().diff(before), "");
    }
}

// ---- capture_short_liberty_reasons --------------------------------------------------

TEST_F(EyeCapture, CaptureShortLibertyReasons)
{
    const char* board = R"(
        . . . . . . . . .
        . . . . . . . . .
        . . . X . . . . .
        . . X O c . . . .
        . . . X . . . . .
        . . . . . . . . .
        . . . . . . O . .
        . . . . . . . . .
        . . . . . . . . .)";
    setup(board);
    uint16_t weak = point_string[at(3, 3)];
    int cp = ab::marked(board, 'c');
    string_capture_point[weak] = static_cast<int16_t>(cp);
    ab::snapshot before;
    cell_list r = capture_short_liberty_reasons(weak);
    EXPECT_EQ(ab::list_values(r), values{static_cast<uint16_t>(cp)}) << "the atari's point only";
    list_free(r);
    uint16_t safe = point_string[at(6, 6)];
    string_capture_point[safe] = NOSQUARE;
    r = capture_short_liberty_reasons(safe);
    EXPECT_EQ(r, EOL) << "no capture point and no working move";
    list_free(r);
    EXPECT_EQ(ab::snapshot().diff(before), "");
}

// ---- Refused trial moves -------------------------------------------------------------

// Two Black dead ends meeting at the junction j, owner Black.
const char* junction_board = R"(
    . . . . . . . . .
    . . X X X . . . .
    . X d j d X . . .
    . . X . X . . . .
    . . . X . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .)";

// With the string ids used up every trial move is refused, and with one id short of
// the reading limit the stone stands but is refused. Either way no read runs on the
// refused White stone at the junction, the board is left as found and the eye stands:
// with no id at all Black's own stone there counts as one full point, and with the
// limit only the White stone is refused, leaving the values of the full reading.
TEST_F(EyeCapture, RefusedTrialMovesLeaveTheBoardAndTheEyeStands)
{
    setup(junction_board);
    int j = ab::marked(junction_board, 'j');
    int e = list_pop_front(eye_free);
    for (int d : {at(2, 2), at(4, 2)})
        list_insert_sorted(static_cast<uint16_t>(d), eye_points[e]);
    auto junction = [&](int used) {
        int real = string_count;
        string_count = static_cast<uint16_t>(used);
        eval_dead_ends_junction(e, j, BLACK, 1, 0, dep(e), at(3, 3), 2);
        string_count = static_cast<uint16_t>(real);
        return values_of(e);
    };
    eye_values read = junction(string_count);
    list_free(eye_vital_points[e]);
    drop_dependencies(dep(e));
    struct refusal {
        int used;
        eye_values expected;
    };
    for (const refusal& r : {refusal{NOSTRING, {8, 8, 8, 0}}, refusal{READ_STRING_LIMIT - 1, read}}) {
        SCOPED_TRACE(r.used);
        left_as_found guard;
        EXPECT_EQ(junction(r.used), r.expected);
        EXPECT_EQ(vital_with(e, 0), values{static_cast<uint16_t>(j)});
        EXPECT_EQ(guard.check(e, true), "");
    }
    free_eye_record(e);
}

// With no spare record the captured stones' points join the eye unvalued.
TEST_F(EyeCapture, CaptureEyeWithoutSpareRecord)
{
    const char* board = capture_cases[1].board;
    setup(board, 's');
    int p = ab::marked(board, 's');
    int cp = ab::marked(board, 'c');
    uint16_t s = point_string[p];
    string_threat[s] = 1;
    string_capture_point[s] = static_cast<int16_t>(cp);
    string_save_point[s] = static_cast<int16_t>(cp);
    int e = list_pop_front(eye_free);
    cell_list held = eye_free;
    eye_free = EOL;
    left_as_found guard;
    eval_capture_eye(p, s, BLACK, e, dep(e), 2);
    EXPECT_EQ(eye_free, EOL);
    EXPECT_EQ(eye_type[e], EYE_CAPTURE);
    EXPECT_EQ(ab::list_values(eye_points[e]), values{static_cast<uint16_t>(p)});
    EXPECT_EQ(values_of(e), (eye_values{0, 0, 0, 0}));
    EXPECT_EQ(guard.check(e), "");
    eye_free = held;
    free_eye_record(e);
}

} // namespace
