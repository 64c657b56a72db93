// The links between a stone and its neighbours, shared by the reading path, the game
// path and the take-back: emptying a point and filling it again.
#pragma once

#include "board/lists.h"
#include "board/state.h"

// x was emptied: its neighbours count one more empty point and one stone of colour
// less, and x becomes a liberty of every string other than s next to it.
inline void unlink_stone(int x, int s, int color)
{
    int start = point_nbr_start[x];
    for (int i = start; i < nbr_end[start]; i++) {
        int y = x + nbr_offset[i];
        point_empty_nbrs[y]++;
        point_color_nbrs[2 * y + color]--;
        list_insert_sorted(static_cast<uint16_t>(x), point_empty_list[y]);
        uint16_t u = point_string[y];
        if (u != NOSTRING && u != s && list_insert_sorted(static_cast<uint16_t>(x), string_libs[u])) {
            string_libcount[u]++;
            list_push_front(u, point_adj_strings[2 * x + string_color[u]]);
        }
    }
}

// The stone at x joins string s again: its neighbours lose an empty point, x stops
// being a liberty of the strings next to it, which become enemies of s.
inline void link_stone(int x, int s)
{
    int color = string_color[s];
    int start = point_nbr_start[x];
    for (int i = start; i < nbr_end[start]; i++) {
        int y = x + nbr_offset[i];
        point_empty_nbrs[y]--;
        point_color_nbrs[2 * y + color]++;
        list_remove_sorted(static_cast<uint16_t>(x), point_empty_list[y]);
        uint16_t u = point_string[y];
        if (u == NOSTRING || u == s)
            continue;
        if (list_remove_sorted(static_cast<uint16_t>(x), string_libs[u])) {
            string_libcount[u]--;
            list_remove(u, point_adj_strings[2 * x + string_color[u]]);
        }
        if (string_color[u] != color) {
            list_insert_sorted(u, string_enemies[s]);
            list_insert_sorted(static_cast<uint16_t>(s), string_enemies[u]);
        }
    }
}
