// The defence dispatch: the defender's moves at a search node. A friend that the
// attacker's last move put in atari, and the target in atari, are answered by moves
// pushed straight on the move stack; otherwise the counter-attacks and the liberty
// moves fill the candidate list for pruning.
#include "board/stone_links.h"
#include "tactics/tactics.h"
#include "tactics/noted_board.h"
#include "tactics/eff_liberties.h"
#include "tactics/poor_point.h"

namespace {

// The liberties an extension to L (with m < 2 empty neighbours) would reach: L's
// empty neighbours, what friends there bring, and captures of attacker strings in
// atari there. Returns whether that is more than one.
bool extension_gains(uint16_t sg, int l, int c)
{
    int a = 1 - c;
    int n = point_empty_nbrs[l];
    tac_point_set reach;
    reach.add_list(point_empty_list[l]);
    reach.add(l);
    for (uint16_t fc = point_adj_strings[2 * l + c]; fc != EOL; fc = list_next[fc])
        if (list_value[fc] != sg)
            n += reach.add_list(string_libs[list_value[fc]]);
    for (uint16_t ac = point_adj_strings[2 * l + a]; ac != EOL; ac = list_next[ac]) {
        uint16_t s = list_value[ac];
        if (string_libcount[s] != 1)
            continue;
        n += string_size[s];
        if (n < 2)
            for (uint16_t hc = string_enemies[s]; hc != EOL; hc = list_next[hc])
                if (list_value[hc] != sg)
                    n += reach.add_list(string_libs[list_value[hc]]);
    }
    return n > 1;
}

} // namespace

void tac_escape_atari(int d, int, uint16_t, int side, uint16_t sg, uint16_t depid, int ko_owner)
{
    int c = side;
    int a = 1 - c;
    int l = tac_liberty(sg);
    int w = td_first[d];
    bool l_pushed = false;
    for (uint16_t ec = string_enemies[sg]; ec != EOL; ec = list_next[ec]) {
        uint16_t e = list_value[ec];
        tac_register_string(e, depid);
        if (string_libcount[e] != 1)
            continue;
        int le = tac_liberty(e);
        if (le == ko_point && ko_owner != c)
            continue;
        if (le == l && point_empty_nbrs[l] == 0 && string_size[e] == 1)
            continue;
        tac_push_move(w, le, side);
        if (le == l)
            l_pushed = true;
    }

    int m = point_empty_nbrs[l];
    bool open = m >= 2;
    bool gains = m < 2 && extension_gains(sg, l, c);
    if (m == 2 && point_color_nbrs[2 * l + c] == 1 && !gains) {
        int n1 = list_value[point_empty_list[l]];
        int n2 = list_value[list_next[point_empty_list[l]]];
        int e1 = point_empty_nbrs[n1];
        int e2 = point_empty_nbrs[n2];
        if (point_color_nbrs[2 * n1 + a] == 0 && point_color_nbrs[2 * n2 + a] == 0 &&
            ((e1 >= 2 && e2 <= 2) || (e2 >= 2 && e1 <= 2)))
            open = false;
    }
    if (!l_pushed && (open || gains))
        tac_push_move(w, l, side);

    if (ko_owner == c && string_size[sg] == 1 && point_color_nbrs[2 * l + a] == 0 && m == 1) {
        int n = tac_only_empty_nbr(l);
        if (point_empty_nbrs[n] > 1 || point_color_nbrs[2 * n + c] > 0)
            tac_push_move(w, n, side);
    }
    td_last[d] = w;
}

int tac_double_atari_reply(int d, uint16_t, int side, uint16_t sg, int last, int ko_owner)
{
    int c = side;
    int a = 1 - c;
    if (ko_owner == c || last == PASS)
        return 0;
    uint16_t played = point_string[last];
    int w = td_first[d];
    int start = point_nbr_start[last];
    for (int i = start; i < nbr_end[start]; i++) {
        uint16_t f = point_string[last + nbr_offset[i]];
        if (f == NOSTRING || f == sg || string_color[f] != c || string_libcount[f] > 1)
            continue;
        if (string_size[f] < string_size[sg] - 2 && string_first_stone[f] > td_first[0])
            continue;
        for (uint16_t ec = string_enemies[f]; ec != EOL; ec = list_next[ec]) {
            uint16_t e = list_value[ec];
            if (string_libcount[e] == 1 && (string_size[e] > 2 || e == played))
                tac_push_move(w, tac_liberty(e), side);
        }
        int lf = tac_liberty(f);
        if (list_contains_sorted(static_cast<uint16_t>(lf), string_libs[sg]))
            continue;
        int n = point_empty_nbrs[lf];
        for (uint16_t hc = point_adj_strings[2 * lf + c]; hc != EOL; hc = list_next[hc]) {
            uint16_t h = list_value[hc];
            if (string_libcount[h] > 1)
                n += list_count_missing(point_empty_list[lf], string_libs[h]) - 1;
        }
        for (uint16_t ac = point_adj_strings[2 * lf + a]; ac != EOL; ac = list_next[ac])
            if (string_libcount[list_value[ac]] == 1)
                n += string_size[list_value[ac]];
        if (n > 1)
            tac_push_move(w, lf, side);
        for (uint16_t ec = string_enemies[f]; ec != EOL; ec = list_next[ec]) {
            uint16_t e = list_value[ec];
            if (string_libcount[e] != 1 || string_size[e] >= 3 || e == played)
                continue;
            int le = tac_liberty(e);
            if (le != ko_point && le != lf)
                tac_push_move(w, le, side);
        }
        td_last[d] = w;
        if (w > td_first[d])
            return 1;
    }
    return 0;
}

int capture_gain(uint16_t s, cell_list libs, int p)
{
    int c = string_color[s];
    tac_point_set gained;
    int n = 0;
    int gained_count = 0;
    for (uint16_t xc = point_adj_strings[2 * p + 1 - c]; xc != EOL; xc = list_next[xc]) {
        uint16_t x = list_value[xc];
        if (string_libcount[x] != 1)
            continue;
        n += string_size[x];
        for (uint16_t yc = string_enemies[x]; yc != EOL; yc = list_next[yc])
            if (list_value[yc] != s)
                gained_count += gained.add_list(string_libs[list_value[yc]]);
    }
    n += gained_count;
    cell_list friends = point_adj_strings[2 * p + c];
    if (gained_count == 0 && !tac_list_several(friends))
        return list_count_missing(libs, point_empty_list[p]) - 1 + n;

    gained.add_list(libs);
    n = n - 1 + gained.add_list(point_empty_list[p]);
    for (uint16_t fc = friends; fc != EOL; fc = list_next[fc]) {
        uint16_t f = list_value[fc];
        if (f == s)
            continue;
        n += gained.add_list(string_libs[f]);
        if (n >= 1)
            break;
        for (uint16_t lc = string_libs[f]; lc != EOL; lc = list_next[lc]) {
            int l = list_value[lc];
            if (l == p || point_empty_nbrs[l] > 1 || point_color_nbrs[2 * l + 1 - c] > 0)
                continue;
            for (uint16_t hc = point_adj_strings[2 * l + c]; hc != EOL; hc = list_next[hc])
                if (list_value[hc] != f)
                    n += gained.add_list(string_libs[list_value[hc]]);
        }
    }
    return n;
}

// Beside its one caller, tac_gen_defence, which takes it in.
int tac_enemy_capturable(uint16_t sg, uint16_t en, int e2, int& x, uint16_t id)
{
    tac_register_string(en, id);
    int k = string_libcount[sg] < 2 ? 0 : list_count_common(string_libs[sg], string_libs[en]);
    int n = k + e2;
    int le = string_libcount[en];
    if (n < le)
        return 0;
    if (le == 1) {
        x = 1;
        return 1;
    }
    int second = 0;
    x = tac_eff_liberties(en, n + 1, id, second);
    if (x <= e2)
        return 1;
    if (x > 5 || (x == 5 && k < 3) || k == 0)
        return 0;
    if (k == 1) {
        if ((x > 3 && x > e2 + 1) || (e2 == 2 && x > 3))
            return 0;
        if (x == 3)
            for (uint16_t lc = string_libs[en]; lc != EOL; lc = list_next[lc])
                if (list_contains_sorted(list_value[lc], string_libs[sg]) &&
                    capture_gain(en, string_libs[en], list_value[lc]) > 0)
                    return 0;
    }
    for (uint16_t lc = string_libs[en]; lc != EOL; lc = list_next[lc]) {
        int s = list_value[lc];
        if (list_contains_sorted(static_cast<uint16_t>(s), string_libs[sg]) &&
            list_count_common(point_empty_list[s], string_libs[en]) < point_empty_nbrs[s] - 1)
            return 0;
    }
    return 1;
}

// Flattened: the escape and double-atari replies and the board's inline queries are taken in.
[[gnu::flatten]] void tac_gen_defence(int d, int gpt, uint16_t g, int side, uint16_t depid, int liblimit,
                                      int ko_owner, int breadth, int e, int e2)
{
    int c = side;
    int a = 1 - c;
    uint16_t sg = point_string[gpt];
    td_first[d] = td_last[d - 1];
    if (d > 1 && tac_double_atari_reply(d, g, side, sg, move_point[td_first[d - 1]], ko_owner))
        return;
    if (string_libcount[sg] == 1) {
        int l = tac_liberty(sg);
        bool own_eye = ko_owner != a && string_size[sg] == 1 && point_color_nbrs[2 * l + a] == 0 &&
                       point_empty_nbrs[l] == 0;
        if (!own_eye) {
            tac_escape_atari(d, gpt, g, side, sg, depid, ko_owner);
            return;
        }
    }

    int count = 0;
    cell_list handled = EOL;
    for (uint16_t ec = string_enemies[sg]; ec != EOL; ec = list_next[ec]) {
        uint16_t en = list_value[ec];
        int x = 0;
        if (tac_enemy_capturable(sg, en, e2, x, depid)) {
            count = tac_add_capture_moves(sg, NOSTRING, en, count, e, e2, x, side, depid, ko_owner);
            list_insert_sorted(en, handled);
        } else if (string_libcount[en] == 2 && tac_two_lib_enemy(sg, en, count, side)) {
            list_insert_sorted(en, handled);
        }
    }

    if (e >= 2) {
        bool full = false;
        for (uint16_t lc = string_libs[sg]; lc != EOL && !full; lc = list_next[lc]) {
            int l = list_value[lc];
            int b = tac_poor_point(l, c, ko_owner);
            if (b == TAC_POINT_FINE)
                continue;
            // l is a liberty of sg, which the walk passes over.
            for (uint16_t fc = adj_ordered(2 * l + c, 3); fc != EOL && !full; fc = list_next[fc]) {
                uint16_t f = list_value[fc];
                if (f == sg)
                    continue;
                for (uint16_t ec = string_enemies[f]; ec != EOL; ec = list_next[ec]) {
                    uint16_t en = list_value[ec];
                    if (list_contains_sorted(en, handled))
                        continue;
                    if (count > 60) {
                        full = true;
                        break;
                    }
                    int x = 0;
                    if (b == TAC_POINT_POOR) {
                        if (tac_enemy_capturable(sg, en, e, x, depid)) {
                            count = tac_add_capture_moves(sg, f, en, count, e, e2, x, side, depid, ko_owner);
                            list_insert_sorted(en, handled);
                        } else if (string_libcount[en] == 2 && tac_two_lib_enemy(sg, en, count, side)) {
                            list_insert_sorted(en, handled);
                        }
                    } else if (string_libcount[en] == 1) {
                        count = tac_add_capture_moves(sg, f, en, count, e, e2, 1, side, depid, ko_owner);
                    }
                }
            }
        }
    }
    list_free(handled);

    if (d <= 2)
        count = tac_add_shared_lib_moves(sg, count);
    count = tac_add_liberty_moves(sg, count, e, liblimit, depid, ko_owner);
    if (count == 0)
        for (uint16_t ec = string_enemies[sg]; ec != EOL; ec = list_next[ec]) {
            uint16_t en = list_value[ec];
            int k = list_count_common(string_libs[sg], string_libs[en]);
            if (k >= 1 && string_libcount[en] <= k + e)
                count = tac_add_capture_moves(sg, NOSTRING, en, count, e, e2, string_libcount[en], side, depid,
                                              ko_owner);
        }
    tmv_count = count;
    tac_prune_push(count, ko_owner, d, breadth, side, sg, liblimit);
}
