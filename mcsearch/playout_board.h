// Neighbour-mask tables and small inline helpers shared by the playout board's code.
#pragma once

#include <array>
#include <cstdint>

#include "mcsearch/mcsearch.h"

// Neighbour bits and their steps, in the order up, left, right, down.
inline constexpr int MC_UP = 1;
inline constexpr int MC_LEFT = 2;
inline constexpr int MC_RIGHT = 4;
inline constexpr int MC_DOWN = 8;
inline constexpr std::array<int, 4> mc_dir_bits = {MC_UP, MC_LEFT, MC_RIGHT, MC_DOWN};
inline constexpr std::array<int, 4> mc_dir_steps = {-MC_ROW, -1, 1, MC_ROW};
// For the neighbour in direction k, the bit that points back at the centre.
inline constexpr std::array<int, 4> mc_back_bits = {MC_DOWN, MC_RIGHT, MC_LEFT, MC_UP};

struct mc_mask_tables {
    std::array<int, 16> popcount4{};        // set bits
    std::array<int, 16> first_bit_step{};   // step to the first named neighbour, 0 for none
    std::array<int, 16> second_bit_step{};  // step to the second, 0 with fewer than two
    std::array<std::array<int, 4>, 16> bit_steps{};  // steps of all named neighbours
};

inline constexpr mc_mask_tables mc_make_mask_tables()
{
    mc_mask_tables t;
    for (int m = 0; m < 16; ++m) {
        int n = 0;
        for (int k = 0; k < 4; ++k) {
            if (m & mc_dir_bits[k])
                t.bit_steps[m][n++] = mc_dir_steps[k];
        }
        t.popcount4[m] = n;
        t.first_bit_step[m] = n > 0 ? t.bit_steps[m][0] : 0;
        t.second_bit_step[m] = n > 1 ? t.bit_steps[m][1] : 0;
    }
    return t;
}
inline constexpr mc_mask_tables mc_masks = mc_make_mask_tables();
inline constexpr const std::array<int, 16>& popcount4 = mc_masks.popcount4;
inline constexpr const std::array<int, 16>& first_bit_step = mc_masks.first_bit_step;
inline constexpr const std::array<int, 16>& second_bit_step = mc_masks.second_bit_step;
inline constexpr const std::array<std::array<int, 4>, 16>& bit_steps = mc_masks.bit_steps;

// Number of empty neighbours of q.
inline int mc_empty_nbrs(const mc_board& b, int q)
{
    return popcount4[b.empty_mask[q]];
}

// 1 when string sid of colour c is listed at the empty point q.
inline bool mc_lists_string(const mc_board& b, int q, int c, int sid)
{
    const auto& s = b.adj_strings[q][c];
    for (int i = 0, n = b.adj_count[q][c]; i < n; ++i) {
        if (s[i] == sid)
            return true;
    }
    return false;
}

// The first and the second liberty of a string with two or more liberties, in the
// order its stones and their masks (up, left, right, down) give them.
inline void mc_two_liberties(const mc_board& b, int sid, int& first, int& second)
{
    first = 0;
    second = 0;
    for (int s = sid; s != 0; s = b.next_stone[s]) {
        int m = b.lib_mask[s];
        for (int i = 0, n = popcount4[m]; i < n; ++i) {
            int q = s + bit_steps[m][i];
            if (first == 0) {
                first = q;
            } else {
                second = q;
                return;
            }
        }
    }
}

// The liberty other than p of a string with two liberties.
inline int mc_other_liberty(const mc_board& b, int sid, int p)
{
    int first, second;
    mc_two_liberties(b, sid, first, second);
    return first != p ? first : second;
}
