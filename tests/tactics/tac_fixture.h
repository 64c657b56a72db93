// Test helpers of the tactical reader: reading a string at a diagram point, the live
// strings of a position, and reads that must leave the board and the pool as they were.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/adj_orders.h"
#include "support/ascii_board.h"
#include "tactics/tactics.h"

namespace tac_fixture {

namespace ab = ascii_board;

// The string on the stone at p.
inline uint16_t string_at(int p)
{
    return point_string[p];
}

// Every string on the board, once each, in point order.
inline std::vector<uint16_t> live_strings()
{
    std::vector<uint16_t> out;
    for (int p = 0; p < num_points; p++) {
        uint16_t s = point_string[p];
        if (s != NOSTRING && move_point[string_first_stone[s]] == p)
            out.push_back(s);
    }
    return out;
}

struct read_result {
    int answer;
    int16_t out;
    int nodes;
};

// Reads string s with the given limits, checking that the board, the move stack and
// the pool are as before (the dependencies registered under depid are dropped first).
inline read_result checked_read(uint16_t s, int side, int ko_owner, int maxdepth = 20, int budget = 200,
                                int liblimit = 3, int breadth = 2, uint16_t depid = NOSTRING)
{
    board_hash = {0, 0};
    ab::snapshot before;
    read_result r{};
    r.out = -7;
    r.answer = tac_read(s, maxdepth, budget, liblimit, breadth, side, depid, r.out, ko_owner);
    r.nodes = tac_nodes;
    if (depid != NOSTRING)
        drop_dependencies(depid);
    ab::snapshot after;
    EXPECT_EQ(after.diff(before), "");
    EXPECT_EQ(board_check(), BOARD_CHECK_OK);
    return r;
}

// Reads every string of the position with both colours first and every ko owner, with
// and without a dependency id; each read must leave everything as it was.
inline void read_every_string(int budget = 200, int liblimit = 3)
{
    for (uint16_t s : live_strings())
        for (int side = BLACK; side <= WHITE; side++)
            for (int ko = 0; ko <= TAC_KO_NOBODY; ko++) {
                SCOPED_TRACE("string " + std::to_string(s) + " side " + std::to_string(side) + " ko " +
                             std::to_string(ko));
                checked_read(s, side, ko, 20, budget, liblimit, 2, (side + ko) % 2 ? s : NOSTRING);
            }
}

// The ladder of the white stone at 'o', White to move, works for Black until White
// stands at 'b', on its path.
inline const char* const ladder = R"(
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . b . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . X . . . . . . .
    . . . . X o . . . . . . .
    . . . . . X X . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .
    . . . . . . . . . . . . .)";

using ascii_board::adj_orders;

} // namespace tac_fixture
