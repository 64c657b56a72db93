// The small shape tests the node test (tac_node_eval, in read.cpp beside the search that
// asks it at every node) and the generators share: the snapback stone and the ko point.
#include <algorithm>

#include "tactics/tactics.h"
#include "tactics/noted_board.h"

// Both tests judge a capture from neighbour counts and liberty lists, without playing it. The
// first asks whether taking a lone stone in atari leaves the capturers only the vacated point as a
// liberty, the second whether p has the shape of a ko. The node test uses them so that such a
// string is not counted as captured outright.
int is_snapback_stone(uint16_t s, int)
{
    if (string_libcount[s] != 1 || string_size[s] > 1)
        return 0;
    int lib = list_value[string_libs[s]];
    if (point_empty_nbrs[lib] != 0)
        return 0;
    int color = string_color[s];
    // Filling lib would take such a friendly string too, and its points would give the capturers
    // further liberties.
    for (uint16_t c = point_adj_strings[2 * lib + color]; c != EOL; c = list_next[c])
        if (list_value[c] != s && string_libcount[list_value[c]] == 1)
            return 0;
    cell_list enemies = point_adj_strings[2 * lib + 1 - color];
    if (enemies == EOL)
        return 0;
    bool touches = false;
    for (uint16_t c = enemies; c != EOL; c = list_next[c]) {
        uint16_t e = list_value[c];
        if (string_libcount[e] != 1)
            return 0;
        if (list_contains_sorted(e, string_enemies[s]))
            touches = true;
    }
    return touches ? 1 : 0;
}

int is_ko_point(int p, int& color)
{
    int w = point_color_nbrs[2 * p + WHITE] > 0 ? WHITE : BLACK;
    color = w;
    if (p == ko_point)
        return 1;
    if (point_empty_nbrs[p] == 1) {
        int q = list_value[point_empty_list[p]];
        // p and q are each other's only empty neighbour, p walled by w and q by the other colour.
        if (point_color_nbrs[2 * p + 1 - w] == 0 && point_empty_nbrs[q] == 1 && point_color_nbrs[2 * q + w] == 0) {
            bool atari = false;
            for (uint16_t c = point_adj_strings[2 * p + w]; c != EOL; c = list_next[c])
                if (string_libcount[list_value[c]] == 1)
                    atari = true;
            for (uint16_t c = point_adj_strings[2 * q + 1 - w]; c != EOL; c = list_next[c])
                if (string_libcount[list_value[c]] == 1)
                    atari = true;
            if (!atari)
                return 1;
        }
    } else if (point_empty_nbrs[p] == 0 && point_color_nbrs[2 * p + 1 - w] == 0) {
        int singles = 0;
        bool larger = false;
        for (uint16_t c = point_adj_strings[2 * p + w]; c != EOL; c = list_next[c]) {
            uint16_t s = list_value[c];
            if (string_libcount[s] != 1)
                continue;
            if (string_size[s] == 1)
                singles++;
            else
                larger = true;
        }
        // One lone stone taken leaves the stone on p a single liberty; with singles at 2 it would
        // have two.
        if (singles == 1 && !larger)
            return 1;
    }
    // Clears the colour set at the top, so an answer of 0 comes with EMPTY.
    color = EMPTY;
    return 0;
}
