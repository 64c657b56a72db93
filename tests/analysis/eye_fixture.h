// What the eye tests share: the playing level and its tables, a fixture that puts the
// level and the trace back, diagrams set up with the distance map current, and point
// lookups by coordinates and by the marks of a diagram.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "board/board.h"
#include "board/stone_links.h"
#include "support/adj_orders.h"
#include "support/ascii_board.h"

namespace eye_fixture {

using values = std::vector<uint16_t>;

inline void use_level(int level)
{
    play_level = level;
    build_level_tables();
}

// Level 5 for the test; the trace, the ko point and level 2 put back after it.
class EyeTest : public ::testing::Test {
protected:
    void SetUp() override { use_level(5); }
    void TearDown() override
    {
        eval_trace = nullptr;
        ko_point = NOSQUARE;
        use_level(2);
    }
};

// A diagram on the game path with the distance map current, the eye points the game
// path queued given back.
inline void setup_shapes(const std::string& board)
{
    ASSERT_EQ(ascii_board::setup_game(board), 0);
    update_distance_map();
    list_free(eye_dirty_points);
}

inline int at(int x, int y)
{
    return y * board_size + x;
}

inline uint16_t dep(int e)
{
    return static_cast<uint16_t>(RESULT_EYE_BASE + e);
}

// The points marked with any of marks, ascending.
inline values marked_points(const char* board, const std::string& marks)
{
    values out;
    std::vector<std::string> rows = ascii_board::rows(board);
    for (int y = 0; y < static_cast<int>(rows.size()); y++)
        for (int x = 0; x < static_cast<int>(rows[y].size()); x++)
            if (marks.find(rows[y][x]) != std::string::npos)
                out.push_back(static_cast<uint16_t>(at(x, y)));
    std::sort(out.begin(), out.end());
    return out;
}

using ascii_board::adj_orders;
using ascii_board::put_adj_orders;

} // namespace eye_fixture
