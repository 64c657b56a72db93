// The static test of a search node, and the small shape tests it asks: the snapback
// stone and the ko point.
//
// Design: the node test settles what a few dozen nodes could not read out: a string
// that can extend beyond the liberty limit, or that has enough neighbours to capture,
// counts as escaped; a string in atari with the attacker to move counts as captured
// unless its capture is a snapback or a ko the defender owns. The read's limits (depth,
// node budget, move stack) settle a node for the defender.
#include <algorithm>

#include "tactics/tactics.h"
#include "tactics/noted_board.h"

namespace {

// Attacker strings in atari next to s that the defender can take at no risk: their
// liberty is closed, they are its only attacker string, and no defender string next to
// them is in atari. Counts them into natari and maxsize.
void safe_captures(uint16_t s, int attacker, uint16_t depid, int& natari, int& maxsize)
{
    for (uint16_t c = string_enemies[s]; c != EOL; c = list_next[c]) {
        uint16_t e = list_value[c];
        if (string_libcount[e] != 1)
            continue;
        int lp = list_value[string_libs[e]];
        if (point_empty_nbrs[lp] > 1 || !tac_list_single(point_adj_strings[2 * lp + attacker]))
            continue;
        bool risky = false;
        for (uint16_t f = string_enemies[e]; f != EOL; f = list_next[f]) {
            tac_register_string(list_value[f], depid);
            if (string_libcount[list_value[f]] == 1)
                risky = true;
        }
        if (!risky) {
            natari++;
            maxsize = std::max(maxsize, static_cast<int>(string_size[e]));
        }
    }
}

} // namespace

int tac_node_eval(int gpt, int liblimit, int side, int defender, int d, uint16_t depid, int& e_out, int& e2_out,
                  int maxdepth, int& value_out, int ko_owner, int budget_d)
{
    int attacker = 1 - defender;
    bool defender_moves = side == defender;
    int escaped = defender_moves ? TAC_WIN : TAC_LOSS;
    int captured = -escaped;

    int limit = liblimit;
    if (budget_d < 5)
        limit = 2;
    else if (budget_d < 20)
        limit = std::min(liblimit, 3);

    uint16_t s = point_string[gpt];
    if (s == NOSTRING) {
        value_out = TAC_LOSS;
        return 1;
    }
    int libs = string_libcount[s];

    if (libs == 1 && !defender_moves && !is_snapback_stone(s, ko_owner)) {
        int color = EMPTY;
        int lib = list_value[string_libs[s]];
        if (ko_owner != defender || lib == NOSQUARE || !is_ko_point(lib, color)) {
            value_out = captured;
            return 1;
        }
    }

    if (d > maxdepth || (tac_nodes >= budget_d && ko_owner == defender) || td_last[d - 1] > TAC_STACK_LIMIT) {
        value_out = escaped;
        return 1;
    }

    int cnt1 = 0;
    int cnt2 = 0;
    int natari = 0;
    int maxsize = 0;
    if (defender_moves) {
        for (uint16_t c = string_libs[s]; c != EOL; c = list_next[c]) {
            int lib = list_value[c];
            if (point_empty_nbrs[lib] - 1 + libs > limit &&
                list_count_missing(string_libs[s], point_empty_list[lib]) - 1 + libs > limit) {
                tac_add_dependency(lib, depid);
                value_out = escaped;
                return 1;
            }
        }
        for (uint16_t c = string_enemies[s]; c != EOL; c = list_next[c]) {
            uint16_t e = list_value[c];
            if (string_libcount[e] <= libs)
                for (uint16_t l = string_libs[e]; l != EOL; l = list_next[l])
                    if (point_empty_nbrs[list_value[l]] >= 2) {
                        cnt1++;
                        if (string_libcount[e] <= 2)
                            cnt2++;
                        break;
                    }
            if (string_libcount[e] == 1) {
                natari++;
                maxsize = std::max(maxsize, static_cast<int>(string_size[e]));
            }
        }
    } else if (libs >= 2) {
        safe_captures(s, attacker, depid, natari, maxsize);
    }

    if (libs == 1 && natari == 0 && defender_moves) {
        int lib = list_value[string_libs[s]];
        tac_add_dependency(lib, depid);
        bool attacker_in_atari = false;
        for (uint16_t c = point_adj_strings[2 * lib + attacker]; c != EOL; c = list_next[c])
            if (string_libcount[list_value[c]] == 1)
                attacker_in_atari = true;
        if (point_empty_nbrs[lib] < 2 && !attacker_in_atari && point_color_nbrs[2 * lib + defender] == 1 &&
            point_edge[lib] != 0) {
            value_out = TAC_LOSS;
            return 1;
        }
    }

    if (libs > limit || cnt2 > 2 || cnt1 > 3 || natari > 2 || (maxsize > 3 && libs > 1) ||
        (libs - 1 + maxsize > limit && libs > 1)) {
        value_out = escaped;
        return 1;
    }

    int e2 = 0;
    int e = eff_liberties(s, limit, depid, e2);
    e_out = e;
    e2_out = e2;
    int k = 0;
    if (e == limit)
        for (uint16_t c = string_libs[s]; c != EOL; c = list_next[c])
            if (list_count_missing(string_libs[s], point_empty_list[list_value[c]]) == 3)
                k++;
    if ((k > 1 && !defender_moves) || (k > 0 && defender_moves) || e > limit) {
        value_out = escaped;
        return 1;
    }
    return 0;
}

int is_snapback_stone(uint16_t s, int)
{
    if (string_libcount[s] != 1 || string_size[s] > 1)
        return 0;
    int lib = list_value[string_libs[s]];
    if (point_empty_nbrs[lib] != 0)
        return 0;
    int color = string_color[s];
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
        if (singles == 1 && !larger)
            return 1;
    }
    color = EMPTY;
    return 0;
}
