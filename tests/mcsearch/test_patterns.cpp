// The playout's 3x3 pattern tables read through the board's 3x3 codes.
#include <gtest/gtest.h>

#include <string>

#include "mc_fixture.h"

using mc_fixture::point;

namespace {

struct pattern_case {
    const char* rows[3];  // '@' the colour to move, 'O' the other, '+' empty
    bool either_colour;   // the shape also holds with the colours exchanged
    int value;
};

// Each shape with its wildcards empty, as it stands on the board.
const pattern_case shapes[] = {
    {{"@+@", "++O", "+++"}, true, 25},
    {{"+O+", "++@", "+++"}, true, 25},
    {{"O+@", "+++", "+++"}, true, 25},
    {{"O+@", "+++", "++O"}, true, 45},
    {{"+O+", "@+@", "@++"}, false, 24},
    {{"+O@", "@++", "+++"}, true, 49},
    {{"@O@", "+++", "+++"}, true, 49},
    {{"@O+", "+++", "+++"}, true, 25},
    {{"@O+", "@++", "+++"}, true, 49},
    {{"@OO", "+++", "+++"}, false, 25},
    {{"@O+", "O+O", "+@+"}, true, 25},
    {{"@O+", "O+@", "+@+"}, true, 25},
    {{"@O+", "O++", "+@+"}, true, 49},
    {{"@O+", "O++", "+++"}, true, 48},
    {{"+@+", "O+O", "+++"}, true, 25},
    {{"+@+", "O+O", "@++"}, true, 49},
    {{"+@+", "O+O", "+@+"}, true, 49},
};

// A 5x5 diagram with the shape in its middle, '@' drawn as mover's stones.
std::string diagram_of(const pattern_case& t, int mover)
{
    std::string d = ".....\n";
    for (const char* row : t.rows) {
        d += '.';
        for (int x = 0; x < 3; ++x) {
            char ch = row[x];
            d += ch == '+' ? '.' : (ch == '@') == (mover == MC_BLACK) ? 'X' : 'O';
        }
        d += ".\n";
    }
    return d + ".....\n";
}

// Rotates and mirrors a 3x3 shape, k = 0..7.
pattern_case transformed(const pattern_case& t, int k, std::string (&rows)[3])
{
    for (int y = 0; y < 3; ++y) {
        rows[y] = "   ";
        for (int x = 0; x < 3; ++x) {
            int sx = x, sy = y;
            for (int r = 0; r < k % 4; ++r) {
                int nx = sy, ny = 2 - sx;
                sx = nx;
                sy = ny;
            }
            if (k >= 4)
                sx = 2 - sx;
            rows[y][x] = t.rows[sy][sx];
        }
    }
    return {{rows[0].c_str(), rows[1].c_str(), rows[2].c_str()}, t.either_colour, t.value};
}

int value_at_centre(const std::string& diagram, int to_move)
{
    auto b = mc_fixture::new_board();
    mc_fixture::setup(*b, diagram, to_move);
    int centre = point(2, 2);
    return pattern3x3[to_move][b->code3x3[centre]];
}

TEST(Patterns, EachShapeUnderEverySymmetryAndColour)
{
    for (size_t i = 0; i < std::size(shapes); ++i) {
        for (int k = 0; k < 8; ++k) {
            std::string rows[3];
            pattern_case t = transformed(shapes[i], k, rows);
            SCOPED_TRACE(testing::Message() << "shape " << i << " symmetry " << k << "\n"
                                            << rows[0] << "\n" << rows[1] << "\n" << rows[2]);
            for (int mover : {MC_BLACK, MC_WHITE}) {
                EXPECT_EQ(value_at_centre(diagram_of(t, mover), mover), t.value);
                // The same stones with the other colour to move.
                int other = value_at_centre(diagram_of(t, mover), 1 - mover);
                if (t.either_colour) {
                    EXPECT_EQ(other, t.value);
                } else {
                    EXPECT_EQ(other, 0);
                }
            }
        }
    }
}

TEST(Patterns, OffBoardPointsReadAsEmpty)
{
    // The shape "O+@" over two empty rows, with its bottom row off the board.
    const char* diagram =
        ".....\n"
        ".....\n"
        ".....\n"
        ".O.X.\n"
        "..*..\n";
    auto b = mc_fixture::new_board();
    mc_fixture::setup(*b, diagram, MC_BLACK);
    EXPECT_EQ(pattern3x3[MC_BLACK][b->code3x3[mc_fixture::find(diagram, '*')]], 25);
    EXPECT_EQ(pattern3x3[MC_BLACK][0], 0);
}

TEST(Patterns, CodesCountTheStoneOnThePoint)
{
    auto b = mc_fixture::new_board();
    mc_fixture::setup(*b, ".....\n.....\n..X..\n.....\n.....\n", MC_WHITE);
    EXPECT_EQ(b->code3x3[point(2, 2)], 1);
    EXPECT_EQ(b->code3x3[point(1, 1)], 2187);
    EXPECT_EQ(b->code3x3[point(3, 3)], 27);
    EXPECT_EQ(b->code3x3[point(3, 2)], 81);
    EXPECT_EQ(b->code3x3[point(0, 0)], 0);
}

}  // namespace
