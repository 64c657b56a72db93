// What the edge analysis's files share: the checked step and the walk limits.
#pragma once

#include <cassert>

#include "analysis/conn_eval_detail.h"

// Inward walks look at most this many points from the side, along-the-side searches
// pass at most this many empty points.
inline constexpr int EDGE_DEPTH = 4;
inline constexpr int EDGE_SEARCH_EMPTY = 4;

// The point one step of off (+1 or -1 along a row, +board_size or -board_size along a
// column) from p; NOSQUARE past a side or from NOSQUARE, never the wrap into the next
// row.
inline int edge_step(int p, int off)
{
    assert(off == 1 || off == -1 || off == board_size || off == -board_size);
    return offset_step(p, off);
}
