// The poor-point test inline, for the reader's generators, which ask it at most nodes;
// bad_liberty_test (tactics.h) gives the same answer out of line to callers outside the
// reader. Included last, after tactics/noted_board.h: the board arrays read here are
// the noting views.
#pragma once

#include "tactics/tactics.h"
#include "tactics/noted_board.h"

inline int tac_poor_point(int p, int c, int ko_owner)
{
    // Poor only with at most one empty neighbour and no enemy stone, or with neither
    // an empty neighbour nor more than one enemy stone, of a string of at most two
    // liberties: the common open point is settled before the lists are looked at.
    int e = point_empty_nbrs[p];
    if (e > 1)
        return TAC_POINT_FINE;
    int n = point_color_nbrs[2 * p + 1 - c];
    if (n != 0 && (n != 1 || e != 0))
        return TAC_POINT_FINE;
    cell_list enemies = point_adj_strings[2 * p + 1 - c];
    uint16_t first_enemy = enemies != EOL ? list_value[enemies] : NOSTRING;
    if (n == 1 && (first_enemy == NOSTRING || string_libcount[first_enemy] > 2))
        return TAC_POINT_FINE;

    cell_list friends = point_adj_strings[2 * p + c];
    if (first_enemy != NOSTRING && string_size[first_enemy] == 1 && string_libcount[first_enemy] == 2) {
        bool all_share = true;
        for (uint16_t f = friends; f != EOL; f = list_next[f]) {
            uint16_t s = list_value[f];
            if (string_libcount[s] != 2 ||
                !list_contains_sorted(static_cast<uint16_t>(tac_other_liberty(s, p)), string_libs[first_enemy]))
                all_share = false;
        }
        if (all_share)
            return TAC_POINT_FINE;
    }

    int in_atari = 0;
    int lone_in_atari = 0;
    int two_libs = 0;
    int more_libs = 0;
    bool ok2 = false;
    bool strong = first_enemy != NOSTRING && string_libcount[first_enemy] >= 2;
    for (uint16_t f = friends; f != EOL; f = list_next[f]) {
        uint16_t s = list_value[f];
        int ls = string_libcount[s];
        if (ls == 1) {
            in_atari++;
            if (string_size[s] == 1)
                lone_in_atari++;
            continue;
        }
        if (ls > 2) {
            more_libs++;
            continue;
        }
        two_libs++;
        if (e == 1) {
            int u = tac_only_empty_nbr(p);
            if (point_empty_nbrs[u] == 1 && list_contains_sorted(static_cast<uint16_t>(u), string_libs[s]) &&
                !tac_list_several(point_adj_strings[2 * u + c]))
                return TAC_POINT_FINE;
        }
        if (!ok2) {
            ok2 = true;
            for (uint16_t x = string_enemies[s]; x != EOL; x = list_next[x])
                if (string_libcount[list_value[x]] == 1)
                    ok2 = false;
            int o = tac_other_liberty(s, p);
            int on = point_color_nbrs[2 * o + 1 - c];
            if (on == 0 && point_empty_nbrs[o] <= 1)
                ok2 = false;
            if (on == 1 && point_empty_nbrs[o] == 0 &&
                string_libcount[list_value[point_adj_strings[2 * o + 1 - c]]] <= 2)
                ok2 = false;
        }
    }

    if (in_atari >= 2)
        return TAC_POINT_FINE;
    if (in_atari == 1 && (e > 0 || strong))
        return TAC_POINT_FINE;
    if (e == 0 && in_atari == 1 && lone_in_atari == 1 && ko_owner == 1 - c)
        return TAC_POINT_KO_FILL;
    if (e > 0)
        return TAC_POINT_POOR;
    if (two_libs == 2 && more_libs == 0 && ok2)
        return TAC_POINT_FINE;
    return TAC_POINT_POOR;
}
