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

namespace {

namespace ab = ascii_board;
using values = std::vector<uint16_t>;

void use_level(int level)
{
    play_level = level;
    build_level_tables();
}

class EyeLines : public ::testing::Test {
protected:
    void SetUp() override { use_level(5); }
    void TearDown() override
    {
        eval_trace = nullptr;
        use_level(2);
    }
};

void setup(const char* board)
{
    ASSERT_EQ(ab::setup_game(board), 0);
    update_distance_map();
    list_free(eye_dirty_points);
}

int at(int x, int y)
{
    return y * board_size + x;
}

// The points marked with any of marks, ascending.
values marked_points(const char* board, const std::string& marks)
{
    values out;
    std::vector<std::string> rows = ab::rows(board);
    for (int y = 0; y < static_cast<int>(rows.size()); y++)
        for (int x = 0; x < static_cast<int>(rows[y].size()); x++)
            if (marks.find(rows[y][x]) != std::string::npos)
                out.push_back(static_cast<uint16_t>(at(x, y)));
    std::sort(out.begin(), out.end());
    return out;
}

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
        setup(c.board);
        valued v = value_at(ab::marked(c.board, 'p'));
        std::string vit;
        for (uint16_t x : v.vital)
            vit += " (" + std::to_string(point_x[x]) + "," + std::to_string(point_y[x]) + ")";
        std::string calls;
        for (const std::string& n : v.calls)
            calls += " " + n;
        SCOPED_TRACE("vital" + vit + " calls" + calls);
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

} // namespace
