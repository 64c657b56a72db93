// The attacker's shape-based candidates against a string with two liberties: the
// closed pair, the net on two diagonal liberties, the atari from the better side, the
// hane beyond a liberty.
//
// Design: each liberty is scanned once for what stands around it (friends of the
// target, attacker strings, cramped exits); the flags decide which liberties are urgent
// or pointless, and the rest are weighted by their empty neighbours, the attackers'
// safety and the edge. The generator declines (returns 0) wherever the general
// generator judges better: an attacker string in atari, a target joined to friends.
#include "tactics/tactics.h"
#include "tactics/noted_board.h"

namespace {

// What stands around one liberty of the target.
struct liberty_scan {
    bool friend_at = false;          // a defender string other than the target
    bool friend_in_atari = false;
    bool attacker_at = false;
    bool two_attackers = false;
    uint16_t attacker = NOSTRING;    // the last attacker string seen
    bool cramped_exit = false;       // an empty neighbour with at most two exits and no defender stone
    bool two_lib_attacker = false;   // an empty neighbour touched by an attacker string of two liberties
    bool single_exit = false;
    bool urgent = false;
    bool skip = false;
};

bool has_friend(int p, int c, uint16_t sg)
{
    for (uint16_t f = point_adj_strings[2 * p + c]; f != EOL; f = list_next[f])
        if (list_value[f] != sg)
            return true;
    return false;
}

bool attacker_in_atari_at(int p, int a)
{
    for (uint16_t f = point_adj_strings[2 * p + a]; f != EOL; f = list_next[f])
        if (string_libcount[list_value[f]] == 1)
            return true;
    return false;
}

// The closed pair: l has only o as empty neighbour and no attacker stone, and o is
// closed off the same way with the target its only defender string.
bool closed_pair(int l, int o, int c, int a)
{
    return point_empty_nbrs[l] == 1 && tac_only_empty_nbr(l) == o && point_color_nbrs[2 * l + a] == 0 &&
           point_empty_nbrs[o] == 1 && tac_list_single(point_adj_strings[2 * o + c]) &&
           !attacker_in_atari_at(o, a);
}

// Scans the neighbours of liberty l (o the other liberty) and adds the 105 points.
void scan_liberty(liberty_scan& ls, int l, int o, uint16_t sg, int c, int a)
{
    int start = point_nbr_start[l];
    for (int i = start; i < nbr_end[start]; i++) {
        int n = l + nbr_offset[i];
        uint16_t s = point_string[n];
        if (s == sg)
            continue;
        if (s == NOSTRING) {
            if (point_empty_nbrs[n] <= 2 && point_color_nbrs[2 * n + c] == 0) {
                ls.cramped_exit = true;
            } else {
                for (uint16_t f = point_adj_strings[2 * n + a]; f != EOL; f = list_next[f])
                    if (string_libcount[list_value[f]] == 2)
                        ls.two_lib_attacker = true;
            }
        } else if (string_color[s] == c) {
            ls.friend_at = true;
            if (string_libcount[s] == 1) {
                ls.friend_in_atari = true;
            } else if (point_empty_nbrs[l] <= 2 && string_libcount[s] <= 5 - point_empty_nbrs[l] &&
                       point_color_nbrs[2 * o + c] == 1 && tac_adjacent(l, o) && point_empty_nbrs[o] == 3) {
                for (uint16_t e = point_empty_list[o]; e != EOL; e = list_next[e]) {
                    int m = list_value[e];
                    if (m != l && (point_empty_nbrs[m] == 3 || point_color_nbrs[2 * m + a] > 0) &&
                        list_contains_sorted(static_cast<uint16_t>(m), string_libs[s]))
                        tac_cand_add(tmv_count, m, 105);
                }
            }
        } else {
            ls.attacker_at = true;
            if (ls.attacker != NOSTRING && ls.attacker != s)
                ls.two_attackers = true;
            ls.attacker = s;
        }
    }
}

// Which liberties are urgent, which are not worth playing.
void decide_liberty(liberty_scan& ls, int l, int o, int d, int c, int ko_owner)
{
    int el = point_empty_nbrs[l];
    int eo = point_empty_nbrs[o];
    bool free = !ls.attacker_at && !ls.friend_in_atari;
    if (free && el == 1) {
        ls.single_exit = true;
        int n = tac_only_empty_nbr(l);
        int color = EMPTY;
        if (point_empty_nbrs[n] == 1 && point_color_nbrs[2 * n + c] == 0 && is_ko_point(l, color))
            ls.urgent = true;
    }
    if (free && el == 1 && ls.friend_at) {
        int n = tac_only_empty_nbr(l);
        if (!tac_adjacent(l, o)) {
            if (point_empty_nbrs[n] <= 2 || list_contains_sorted(static_cast<uint16_t>(o), point_empty_list[n]))
                ls.urgent = true;
        } else if (eo == 1) {
            ls.urgent = true;
        } else if (eo == 2) {
            bool touches = d < 3;
            for (uint16_t e = point_empty_list[o]; e != EOL; e = list_next[e])
                if (list_value[e] != l && point_color_nbrs[2 * list_value[e] + c] > 0)
                    touches = true;
            if (touches)
                ls.urgent = true;
        } else if (d < 3) {
            ls.urgent = true;
        }
    }
    if (free && el == 0)
        ls.skip = true;
    else if (l == ko_point && ko_owner == c)
        ls.skip = true;
    if (ls.attacker_at && !ls.friend_in_atari && !ls.two_attackers) {
        int t = el + string_libcount[ls.attacker];
        if (t == 1 || (t == 2 && string_size[ls.attacker] > 1))
            ls.skip = true;
    }
}

} // namespace

int tac_gen_attack_two(int d, int, uint16_t, int side, uint16_t sg, uint16_t depid, int ko_owner)
{
    int c = string_color[sg];
    int a = side;
    int k2 = 0;
    int k3 = 0;
    for (uint16_t e = string_enemies[sg]; e != EOL; e = list_next[e]) {
        uint16_t s = list_value[e];
        tac_register_string(s, depid);
        if (string_libcount[s] == 1)
            return 0;
        k2 += string_libcount[s] == 2;
        k3 += string_libcount[s] == 3;
    }
    int lib[2] = {list_value[string_libs[sg]], list_value[list_next[string_libs[sg]]]};
    for (int i = 0; i < 2; i++)
        if (closed_pair(lib[i], lib[1 - i], c, a)) {
            tac_cand_add(tmv_count, lib[i], 128);
            return 1;
        }
    int e1 = point_empty_nbrs[lib[0]];
    int e2 = point_empty_nbrs[lib[1]];
    if (e1 == 0 && e2 == 0 && k2 > 0)
        return 0;
    bool friend1 = has_friend(lib[0], c, sg);
    bool friend2 = has_friend(lib[1], c, sg);
    if (friend1 && friend2)
        return 0;
    for (int i = 0; i < 2; i++)
        if ((i == 0 ? friend1 : friend2) && point_empty_nbrs[lib[i]] <= 1 && point_color_nbrs[2 * lib[i] + a] == 0)
            return 0;

    bool diagonal = tac_diagonal(lib[0], lib[1]);
    bool adjacent = tac_adjacent(lib[0], lib[1]);
    if (diagonal && k2 == 0 && e1 == 2 && e2 == 2 && point_color_nbrs[2 * lib[0] + c] == 1 &&
        point_color_nbrs[2 * lib[1] + c] == 1) {
        int q = tac_square_beside(lib[1], lib[0]);
        if (point_string[q] != NOSTRING)
            q = tac_square_beside(lib[0], lib[1]);
        if (point_string[q] == NOSTRING && point_color_nbrs[2 * q + a] < 2)
            tac_cand_add(tmv_count, q, 20);
    }
    if (d > 3 && diagonal && (point_color_nbrs[2 * lib[0] + c] == 1 || point_color_nbrs[2 * lib[1] + c] == 1))
        for (int i = 0; i < 2; i++)
            if (point_empty_nbrs[lib[i]] == 3 && point_empty_nbrs[lib[1 - i]] == 2) {
                tac_cand_add(tmv_count, lib[i], 128);
                return 1;
            }

    liberty_scan ls[2];
    for (int i = 0; i < 2; i++)
        scan_liberty(ls[i], lib[i], lib[1 - i], sg, c, a);
    for (int i = 0; i < 2; i++)
        decide_liberty(ls[i], lib[i], lib[1 - i], d, c, ko_owner);

    for (int i = 0; i < 2; i++) {
        int l = lib[i];
        if ((ls[i].friend_at && !ls[i].skip && !ls[i].single_exit) || ls[i].urgent) {
            int v = 64;
            if (!ls[i].single_exit) {
                v = 128;
            } else {
                int n = tac_only_empty_nbr(l);
                if (point_empty_nbrs[l] == 1 && point_color_nbrs[2 * n + c] == 0 && point_empty_nbrs[n] == 1)
                    v = 16;
            }
            tac_cand_add(tmv_count, l, v);
            ls[i].skip = true;
        }
    }

    int w[2] = {0, 0};
    for (int i = 0; i < 2; i++) {
        if (ls[i].skip)
            continue;
        int l = lib[i];
        w[i] += 32 * point_empty_nbrs[l];
        if (ls[i].attacker_at) {
            if (string_libcount[ls[i].attacker] < 3 && point_empty_nbrs[l] > 1)
                w[i] += 32;
            w[i] += 8;
        }
        if (ls[i].cramped_exit)
            w[1 - i] += 6;
        if (ls[i].two_lib_attacker)
            w[i] += 3;
    }
    int edge1 = point_edge[lib[0]];
    int edge2 = point_edge[lib[1]];
    if (edge2 <= 3 && edge2 < edge1)
        w[0] += 4 * (4 - edge2);
    else if (edge1 <= 3 && edge1 < edge2)
        w[1] += 4 * (4 - edge1);

    if (!ls[1].skip && !ls[1].single_exit)
        tac_cand_add(tmv_count, lib[1], w[1]);
    if (!ls[0].skip && !ls[0].single_exit)
        tac_cand_add(tmv_count, lib[0], w[0]);
    if (ls[0].single_exit)
        tac_cand_add(tmv_count, tac_only_empty_nbr(lib[0]), 32);
    if (ls[1].single_exit)
        tac_cand_add(tmv_count, tac_only_empty_nbr(lib[1]), 32);

    if (!friend1 && !friend2 && !adjacent && k2 <= 1 && (e1 == 2 || e2 == 2)) {
        for (int i = 0; i < 2; i++) {
            uint16_t at = ls[i].attacker;
            if (at != NOSTRING && string_libcount[at] < 3 &&
                list_count_common(string_libs[at], point_empty_list[lib[i]]) == 0)
                return tmv_count > 0;
        }
        int h = k2 != 0 ? 110 - 30 * (k3 + k2) : 90;
        if (diagonal)
            for (int q : {tac_square_beside(lib[0], lib[1]), tac_square_beside(lib[1], lib[0])})
                if (point_string[q] == NOSTRING)
                    tac_cand_add(tmv_count, q, h);
    }
    return tmv_count > 0;
}
