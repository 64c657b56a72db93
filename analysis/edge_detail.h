// What the edge analysis's files share: the checked step and the walk limits.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>

#include "analysis/conn_eval_detail.h"

// Inward walks look at most this many points from the side, along-the-side searches
// pass at most this many empty points.
inline constexpr int EDGE_DEPTH = 4;
inline constexpr int EDGE_SEARCH_EMPTY = 4;

// How far the hane test's search along the side looks from p by each unit step: the
// points it passes before the side, a corner, a step onto the first line from off it
// or EDGE_SEARCH_EMPTY points stop it, 0 where its first steps rule the search out.
// Only the geometry decides it, so it is built once for each board size
// (edge_hane_reach_size), by step slot: +1, -1, +board_size, -board_size.
inline constinit std::array<std::array<int8_t, MAX_POINTS>, 4> edge_hane_reach{};
inline constinit int edge_hane_reach_size = 0;

// The point one step of off (+1 or -1 along a row, +board_size or -board_size along a
// column) from p; NOSQUARE past a side or from NOSQUARE, never the wrap into the next
// row: offset_step's answer, inline because the edge scans take this step more than
// any other.
inline int edge_step(int p, int off)
{
    assert(off == 1 || off == -1 || off == board_size || off == -board_size);
    if (!conn_eval::on_board(p))
        return NOSQUARE;
    if (off == 1 || off == -1) {
        int x = point_x[p] + off;
        return static_cast<unsigned>(x) < static_cast<unsigned>(board_size) ? p + off : NOSQUARE;
    }
    // A step along a column leaves the board exactly when it leaves the points' range.
    if (off == board_size || off == -board_size)
        return static_cast<unsigned>(p + off) < static_cast<unsigned>(num_points) ? p + off : NOSQUARE;
    return off == 0 ? p : NOSQUARE;
}
