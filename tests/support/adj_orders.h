// Test helper: every point_adj_strings list in its present order, taken and put back,
// for the tests that reorder lists between two reads.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "board/board.h"
#include "board/stone_links.h"
#include "support/ascii_board.h"

namespace ascii_board {

// Every point_adj_strings list in its present order, by list.
inline std::vector<std::vector<uint16_t>> adj_orders()
{
    std::vector<std::vector<uint16_t>> v(static_cast<size_t>(2 * num_points));
    for (int list = 0; list < 2 * num_points; list++)
        v[static_cast<size_t>(list)] = list_values(point_adj_strings[list]);
    return v;
}

// Puts the orders v (each list with the strings it holds) back, adj_order_hash with them.
inline void put_adj_orders(const std::vector<std::vector<uint16_t>>& v)
{
    uint64_t h = 0;
    for (int list = 0; list < 2 * num_points; list++) {
        size_t k = 0;
        for (uint16_t c = point_adj_strings[list]; c != EOL; c = list_next[c])
            list_value[c] = v[static_cast<size_t>(list)][k++];
        h ^= adj_list_pairs(list);
    }
    adj_order_hash = h;
}

// With list `list` of the orders first put in reverse order, the work made twice on those
// same orders, kept() with the memo as it stands and unkept() with it off; first is put
// back after. Gives both answers.
template <class Kept, class Unkept>
auto on_reversed_list(const std::vector<std::vector<uint16_t>>& first, int list, Kept kept, Unkept unkept)
{
    std::vector<std::vector<uint16_t>> v = first;
    std::reverse(v[static_cast<size_t>(list)].begin(), v[static_cast<size_t>(list)].end());
    put_adj_orders(v);
    auto got = kept();
    put_adj_orders(v);
    auto want = unkept();
    put_adj_orders(first);
    return std::pair{got, want};
}

} // namespace ascii_board
