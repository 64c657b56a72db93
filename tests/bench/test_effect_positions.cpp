// The reader of pattern_effect's positions: a good file, and each fault it refuses with
// the line it is on.
#include "bench/effect_positions.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(EffectPositions, ReadsPositionsAndSkipsCommentsAndBlankLines)
{
    std::istringstream in("# size komi | moves | accepted\n\n"
                          "19 7.5 | Q16 d4 pass | C3 R4\n"
                          "13 -2.5 |  | G7\n");
    std::vector<effect_position> list;
    ASSERT_EQ(effect_read_positions(in, list), "");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].line, 3);
    EXPECT_EQ(list[0].size, 19);
    EXPECT_EQ(list[0].komi50, 375);
    EXPECT_EQ(list[0].moves, (std::vector<int>{3 * 19 + 15, 15 * 19 + 3, PASS}));
    EXPECT_EQ(list[0].accepted, (std::vector<int>{16 * 19 + 2, 15 * 19 + 16}));
    EXPECT_EQ(list[1].line, 4);
    EXPECT_EQ(list[1].komi50, -125);
    EXPECT_TRUE(list[1].moves.empty());
    EXPECT_EQ(list[1].accepted, (std::vector<int>{6 * 13 + 6}));
}

TEST(EffectPositions, RefusesBadLinesWithTheirNumber)
{
    struct bad_line {
        const char* text;
        const char* fault;
    } cases[] = {
        {"19 7.5 | D4", "expected \"size komi | moves | accepted moves\""},
        {"19 7.5 | D4 | C3 | Q16", "expected \"size komi | moves | accepted moves\""},
        {"19 | D4 | C3", "expected the board size and the komi before the first '|'"},
        {"19 7.5 1 | D4 | C3", "expected the board size and the komi before the first '|'"},
        {"21 7.5 | D4 | C3", "board size '21' is not 9..19"},
        {"8 7.5 | D4 | C3", "board size '8' is not 9..19"},
        {"19x 7.5 | D4 | C3", "board size '19x' is not 9..19"},
        {"19 seven | D4 | C3", "komi 'seven' is not a number of at most 100 points"},
        {"19 nan | D4 | C3", "komi 'nan' is not a number of at most 100 points"},
        {"19 7.5 | D4 I5 | C3", "move 'I5' is not a vertex of the board"},
        {"13 7.5 | D4 Q16 | C3", "move 'Q16' is not a vertex of the board"},
        {"19 7.5 | D4 D20 | C3", "move 'D20' is not a vertex of the board"},
        {"19 7.5 | D0 | C3", "move 'D0' is not a vertex of the board"},
        {"19 7.5 | D4 | pass", "accepted move 'pass' is not a point of the board"},
        {"19 7.5 | D4 | C3 Z9", "accepted move 'Z9' is not a point of the board"},
        {"19 7.5 | D4 |  ", "no accepted move"},
    };
    for (const bad_line& c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream in(std::string("# header\n") + c.text + "\n19 7.5 | | D4\n");
        std::vector<effect_position> list;
        EXPECT_EQ(effect_read_positions(in, list), std::string("line 2: ") + c.fault);
    }
}

} // namespace
