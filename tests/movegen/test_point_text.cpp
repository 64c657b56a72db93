// Point texts: columns skip "i", rows count from the bottom, and the texts for points
// off the board.
#include <gtest/gtest.h>

#include <string>

#include "board/board.h"
#include "movegen/movegen.h"

namespace {

struct text_case {
    int size;
    int point;
    const char* text;
};

TEST(PointText, Vertices)
{
    const text_case cases[] = {
        {9, 8, "j9 "},    {9, 80, "j1 "},     {9, 0, "a9 "},      {9, 7, "h9 "},
        {19, 0, "a19 "},  {19, 18, "t19 "},   {19, 342, "a1 "},   {19, 360, "t1 "},
        {19, 190, "a9 "}, {19, 171, "a10 "},  {19, NOSQUARE, "NO  "}, {19, PASS, "BAD "},
        {9, 81, "BAD "},  {9, -1, "BAD "},
    };
    for (const text_case& c : cases) {
        SCOPED_TRACE(c.point);
        set_board_size(c.size);
        char out[POINT_TEXT_SIZE];
        EXPECT_EQ(point_text(c.point, out), out);
        EXPECT_EQ(std::string(out), c.text);
    }
}

} // namespace
