// The shape map: classes and owners on small boards, a point turning contested and
// back, territory dropped where a point opens, and seeded random games on 7x7, 9x9
// and 19x19 checked against a recompute after every move and every take-back.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "board/board.h"
#include "support/ascii_board.h"
#include "engine/engine.h"

namespace {

namespace ab = ascii_board;

// ---- Helpers ----------------------------------------------------------------------

using ab::neighbours;

// Bit 1 << colour for each colour of stone next to p.
int stone_colors_next_to(int p)
{
    int mask = 0;
    for (int n : neighbours(p))
        if (point_string[n] != NOSTRING)
            mask |= 1 << string_color[point_string[n]];
    return mask;
}

bool owner_is_next_to(int p)
{
    for (int n : neighbours(p))
        if (point_string[n] != NOSTRING && point_string[n] == point_owner[p])
            return true;
    return false;
}

// The class of every point from the stones alone, compared with the map; "" when they
// agree. Owners: a stone's own string; for a contested or enclosed point a string next
// to it, of the enclosing colour; none for an open point. territory_total must be the
// sum, and an open point hold none.
std::string shape_recompute_diff()
{
    int sum = 0;
    for (int p = 0; p < num_points; p++) {
        std::string at = " at point " + std::to_string(p);
        int cls = point_shape[p];
        sum += point_territory[p];
        if (point_string[p] != NOSTRING) {
            if (cls != 0 || point_owner[p] != point_string[p])
                return "stone" + at;
            continue;
        }
        int mask = stone_colors_next_to(p);
        if (mask == 0) {
            if (cls != SHAPE_OPEN || point_owner[p] != NOSTRING || point_territory[p] != 0)
                return "open point" + at;
            continue;
        }
        if (!owner_is_next_to(p))
            return "owner not next to the point" + at;
        if (mask == 3) {
            if (cls != 1)
                return "contested class " + std::to_string(cls) + at;
            continue;
        }
        int color = mask == 1 ? BLACK : WHITE;
        if (string_color[point_owner[p]] != color)
            return "owner colour" + at;
        int expected = 2 * (4 - static_cast<int>(neighbours(p).size()));
        for (int n : neighbours(p))
            if (point_string[n] != NOSTRING)
                expected += 2;
            else if (stone_colors_next_to(n) == mask)
                expected += 1;
        if (cls != expected)
            return "class " + std::to_string(cls) + " for " + std::to_string(expected) + at;
    }
    if (sum != territory_total)
        return "territory_total " + std::to_string(territory_total) + " for " + std::to_string(sum);
    return "";
}

// The map drawn one character a point: X and O stones, '+' contested, the class digit
// of an enclosed point, '.' open, '?' anything else.
std::string render_shape()
{
    std::string out;
    for (int p = 0; p < num_points; p++) {
        int cls = point_shape[p];
        if (cls == 0)
            out.push_back(string_color[point_string[p]] == BLACK ? 'X' : 'O');
        else if (cls == 1)
            out.push_back('+');
        else if (cls >= 2 && cls <= 8)
            out.push_back(static_cast<char>('0' + cls));
        else
            out.push_back(cls == SHAPE_OPEN ? '.' : '?');
        if (point_x[p] == board_size - 1)
            out.push_back('\n');
    }
    return out;
}

// The expected map without its blanks, in render_shape's form.
std::string map_of(const char* diagram)
{
    std::string out;
    for (const std::string& row : ab::rows(diagram))
        out += row + "\n";
    return out;
}

class ShapeMapTest : public ::testing::Test {
protected:
    void SetUp() override { new_game(7, 325, 1, 1000); }
};

// ---- Classes on fixtures ----------------------------------------------------------

struct shape_case {
    const char* name;
    const char* board;
    const char* map;
};

const shape_case shape_cases[] = {
    {"a lone stone in the centre", R"(
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . X . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)",
     R"(
        . . . . . . .
        . . . . . . .
        . . . 2 . . .
        . . 2 X 2 . .
        . . . 2 . . .
        . . . . . . .
        . . . . . . .)"},
    {"stones beside a corner and on the edge", R"(
        . X . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . O . . .)",
     R"(
        6 X 4 . . . .
        . 2 . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . 2 . . .
        . . 4 O 4 . .)"},
    {"two walls", R"(
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . X . X . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)",
     R"(
        . . . . . . .
        . . . . . . .
        . . 2 . 2 . .
        . 2 X 4 X 2 .
        . . 2 . 2 . .
        . . . . . . .
        . . . . . . .)"},
    {"four walls", R"(
        . . . . . . .
        . . . . . . .
        . . . O . . .
        . . O . O . .
        . . . O . . .
        . . . . . . .
        . . . . . . .)",
     R"(
        . . . . . . .
        . . . 2 . . .
        . . 4 O 4 . .
        . 2 O 8 O 2 .
        . . 4 O 4 . .
        . . . 2 . . .
        . . . . . . .)"},
    {"enclosed pairs count each other", R"(
        . . . . . . .
        . . X X . . .
        . X . . X . .
        . . X X . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)",
     R"(
        . . 5 5 . . .
        . 4 X X 4 . .
        4 X 7 7 X 2 .
        . 4 X X 4 . .
        . . 3 3 . . .
        . . . . . . .
        . . . . . . .)"},
    {"a point between the colours", R"(
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . X . O . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)",
     R"(
        . . . . . . .
        . . . . . . .
        . . 2 . 2 . .
        . 2 X + O 2 .
        . . 2 . 2 . .
        . . . . . . .
        . . . . . . .)"},
};

TEST_F(ShapeMapTest, ClassesOnFixtures)
{
    for (const shape_case& sc : shape_cases) {
        SCOPED_TRACE(sc.name);
        ASSERT_EQ(ab::setup_game(sc.board), 0);
        EXPECT_EQ(render_shape(), map_of(sc.map));
        EXPECT_EQ(shape_recompute_diff(), "");
        // Taking the stones back opens every point again.
        while (move_count > 0)
            take_back_move();
        EXPECT_EQ(render_shape(), ab::render());
    }
}

// ---- Changes ----------------------------------------------------------------------

TEST_F(ShapeMapTest, PointTurnsContestedAndBack)
{
    const char* board = R"(
        . . . . . . .
        . . . . . . .
        . . . a . . .
        . . X b X . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)";
    ASSERT_EQ(ab::setup_game(board), 0);
    std::string before = render_shape();
    int b = ab::marked(board, 'b');
    ASSERT_EQ(point_shape[b], 4);
    // White on a makes b and the two points beside a contested.
    ASSERT_EQ(place_stone(ab::marked(board, 'a'), WHITE, 1), PLACE_LEGAL);
    EXPECT_EQ(render_shape(), map_of(R"(
        . . . . . . .
        . . . 2 . . .
        . . + O + . .
        . 2 X + X 2 .
        . . 2 . 2 . .
        . . . . . . .
        . . . . . . .)"));
    EXPECT_EQ(shape_recompute_diff(), "");
    // Taken back, b is recomputed as enclosed by Black.
    take_back_move();
    EXPECT_EQ(render_shape(), before);
    EXPECT_EQ(string_color[point_owner[b]], BLACK);
    EXPECT_EQ(shape_recompute_diff(), "");
}

// A White enclosure of two points is made contested by a Black stone inside and
// comes back when White captures it.
TEST_F(ShapeMapTest, CapturedStoneLeavesItsPointEnclosed)
{
    const char* board = R"(
        . . . . . . .
        . . O O . . .
        . O a b O . .
        . . O O . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)";
    ASSERT_EQ(ab::setup_game(board), 0);
    std::string before = render_shape();
    int a = ab::marked(board, 'a');
    int b = ab::marked(board, 'b');
    ASSERT_EQ(point_shape[a], 7);
    ASSERT_EQ(place_stone(a, BLACK, 1), PLACE_LEGAL);
    EXPECT_EQ(point_shape[b], 1);
    EXPECT_EQ(shape_recompute_diff(), "");
    ASSERT_EQ(place_stone(b, WHITE, 1), PLACE_LEGAL);
    EXPECT_EQ(point_string[a], NOSTRING);
    EXPECT_EQ(point_shape[a], 8);
    EXPECT_EQ(string_color[point_owner[a]], WHITE);
    EXPECT_EQ(shape_recompute_diff(), "");
    take_back_move();
    take_back_move();
    EXPECT_EQ(render_shape(), before);
    EXPECT_EQ(shape_recompute_diff(), "");
}

// A point that opens gives its territory back; one that stays enclosed keeps it.
TEST_F(ShapeMapTest, OpenedPointDropsItsTerritory)
{
    const char* board = R"(
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . X b X . .
        . . . a . . .
        . . . . . . .
        . . . . . . .)";
    ASSERT_EQ(ab::setup_game(board), 0);
    int a = ab::marked(board, 'a');
    int b = ab::marked(board, 'b');
    ASSERT_EQ(place_stone(a, BLACK, 1), PLACE_LEGAL);
    for (int p = 0; p < num_points; p++)
        if (point_string[p] == NOSTRING && point_shape[p] != SHAPE_OPEN) {
            point_territory[p] = -20;
            territory_total -= 20;
        }
    int below = a + board_size;
    ASSERT_EQ(point_territory[below], -20);
    int total = territory_total;
    take_back_move();
    // Only the point below a opens: b and the points beside a keep walls of their own.
    EXPECT_EQ(point_shape[below], SHAPE_OPEN);
    EXPECT_EQ(point_territory[below], 0);
    EXPECT_EQ(point_shape[b], 4);
    EXPECT_EQ(point_territory[b], -20);
    EXPECT_EQ(point_territory[a - 1], -20);
    EXPECT_EQ(territory_total, total + 20);
    EXPECT_EQ(shape_recompute_diff(), "");
}

// ---- Seeded random games ------------------------------------------------------------

// One random move of colour: a random empty point other than the ko point that
// place_stone accepts, or a pass after a few refusals. Counts the captures.
void random_move(std::mt19937& rng, int color, int forbid_suicide, int& captures)
{
    for (int tries = 0; tries < 12; tries++) {
        if (rng() % 40 == 0)
            break;
        int p = static_cast<int>(rng() % num_points);
        if (point_string[p] != NOSTRING || p == ko_point)
            continue;
        if (place_stone(p, color, forbid_suicide) == PLACE_LEGAL) {
            captures += move_captured[move_count - 1] != EOL;
            return;
        }
        take_back_move();
    }
    ASSERT_EQ(place_stone(PASS, color, forbid_suicide), PLACE_LEGAL);
}

// Territory on every empty point that is not open, as the influence pass would leave it.
void set_random_territory(std::mt19937& rng)
{
    for (int p = 0; p < num_points; p++) {
        if (point_string[p] != NOSTRING || point_shape[p] == SHAPE_OPEN)
            continue;
        int v = static_cast<int>(rng() % 101) - 50;
        territory_total += v - point_territory[p];
        point_territory[p] = static_cast<int16_t>(v);
    }
}

struct random_case {
    int size;
    int moves;
    int forbid_suicide;
    unsigned seed;
};

class RandomShapeGame : public ShapeMapTest, public ::testing::WithParamInterface<random_case> {};

TEST_P(RandomShapeGame, MatchesTheRecomputeThroughPlayAndTakeBack)
{
    const random_case& rc = GetParam();
    new_game(rc.size, 325, 1, 1000);
    std::mt19937 rng(rc.seed);
    int captures = 0;
    for (int i = 0; i < rc.moves; i++) {
        random_move(rng, i & 1, rc.forbid_suicide, captures);
        ASSERT_EQ(shape_recompute_diff(), "") << "move " << i << "\n" << render_shape();
        set_random_territory(rng);
    }
    EXPECT_GT(captures, 10);
    while (move_count > 0) {
        take_back_move();
        ASSERT_EQ(shape_recompute_diff(), "") << "at move " << move_count << "\n" << render_shape();
        set_random_territory(rng);
    }
    EXPECT_EQ(render_shape(), ab::render());
    EXPECT_EQ(territory_total, 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, RandomShapeGame,
                         ::testing::Values(random_case{7, 200, 1, 21}, random_case{9, 300, 1, 22},
                                           random_case{9, 300, 0, 23}, random_case{19, 500, 1, 24}),
                         [](const testing::TestParamInfo<random_case>& info) {
                             return std::to_string(info.param.size) + (info.param.forbid_suicide ? "" : "_suicide");
                         });

} // namespace
