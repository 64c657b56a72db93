// The defender's counter-attacks: the moves that capture, atari or fill an enemy string
// next to the defended string, with a pass when nothing is urgent. Whether the enemy can
// be taken at all (tac_enemy_capturable) is judged in defence.cpp, its one caller.
//
// Design of tac_add_capture_moves: a base value V from the race (the defender's
// liberties against what it must take) is refined per liberty of the enemy into a
// value W. Liberties where the defender's stone would be in the open, or that take the
// enemy's last liberty, are deferred (at most ten, the best kept at full value); those
// that only approach are replaced by the points around them; fills of a closed
// liberty are judged by what the defender's strings there keep. When the enemy has
// four or more liberties and two of them let it escape, the call gives up.
#include <algorithm>
#include <array>

#include "board/stone_links.h"
#include "tactics/tactics.h"
#include "tactics/noted_board.h"
#include "tactics/poor_point.h"

namespace {

// Liberties of E whose neighbourhood the deferring step holds back.
struct deferred_points {
    static constexpr int MAX = 10;
    std::array<int16_t, MAX> pt{};
    std::array<int32_t, MAX> val{};
    int n = 0;
    int best = NOSQUARE;
    int best_value = 0;

    void add(int p, int v)
    {
        if (n == MAX)
            return;
        pt[n] = static_cast<int16_t>(p);
        val[n] = v;
        n++;
        if (v > best_value) {
            best_value = v;
            best = p;
        }
    }
};

bool contains(cell_list list, int v)
{
    return list_contains_sorted(static_cast<uint16_t>(v), list);
}

// The first defender string at q, NOSTRING when none.
uint16_t first_at(int q, int color)
{
    cell_list l = point_adj_strings[2 * q + color];
    return l == EOL ? NOSTRING : list_value[l];
}

// Whether defender t keeps two liberties or more once the enemy fills q.
bool keeps_two(uint16_t t, int q)
{
    return string_libcount[t] - 1 + list_count_missing(string_libs[t], point_empty_list[q]) >= 2;
}

// An enemy in atari: the capture's value, what it frees and the approach beside it.
// Returns false when the capture is a snapback.
bool value_capture(uint16_t sg, const tac_point_set& sg_libs, uint16_t f, uint16_t en, int& count, int c,
                   int ko_owner, int& v, bool& friend_in_atari)
{
    int a = 1 - c;
    int q = tac_liberty(en);
    v = 32 * point_empty_nbrs[q];
    if (string_size[en] == 1 && is_snapback_stone(en, ko_owner))
        return false;
    v += string_size[en] == 1 ? 40 : 32 * string_size[en] + 8;
    // sg's liberties are sg_libs'; the caller noted sg when it made them.
    tac_point_set_over reach(sg_libs);
    reach.add_list(point_empty_list[q]);
    if (f != NOSTRING)
        reach.add_list(string_libs[f]);
    int gained = 0;
    for (uint16_t gc = string_enemies[en]; gc != EOL; gc = list_next[gc]) {
        uint16_t g = list_value[gc];
        if (g == sg || g == f)
            continue;
        bool poor = false;
        for (uint16_t wc = string_libs[g]; wc != EOL && !poor; wc = list_next[wc])
            if (sg_libs.contains(list_value[wc]) &&
                tac_poor_point(list_value[wc], c, ko_owner) == TAC_POINT_POOR)
                poor = true;
        int added = reach.add_list(string_libs[g]);
        if (!poor)
            gained += added;
        if (string_libcount[g] == 1)
            friend_in_atari = true;
    }
    if (friend_in_atari)
        v += 16;
    v += 32 * std::min(gained, 5);
    if (!friend_in_atari && point_empty_nbrs[q] <= 1 && point_color_nbrs[2 * q + a] == 1) {
        v -= 32;
        if (point_empty_nbrs[q] == 1)
            tac_cand_add(count, tac_only_empty_nbr(q), v - 16);
    }
    return true;
}

} // namespace

int tac_two_lib_enemy(uint16_t sg, uint16_t en, int& count, int c)
{
    int a = 1 - c;
    int result = 0;
    for (uint16_t qc = string_libs[en]; qc != EOL; qc = list_next[qc]) {
        int q = list_value[qc];
        if (point_empty_nbrs[q] < 2 && point_color_nbrs[2 * q + c] == 0)
            continue;
        bool shared = contains(string_libs[sg], q) || list_count_common(point_empty_list[q], string_libs[sg]) > 0;
        cell_list defenders = point_adj_strings[2 * q + c];
        bool bad = tac_list_single(defenders) &&
                   string_libcount[list_value[defenders]] + point_empty_nbrs[q] <= 2;
        int v = 0;
        bool twos = false;
        bool threes = false;
        for (uint16_t ac = point_adj_strings[2 * q + a]; ac != EOL; ac = list_next[ac]) {
            uint16_t s = list_value[ac];
            if (s == en)
                continue;
            if (string_libcount[s] == 2) {
                v = 96;
                twos = true;
            } else if (string_libcount[s] == 3) {
                v = 64;
                threes = true;
            }
        }
        // The last of a two-liberty and a three-liberty attacker gives the value.
        if (twos && threes)
            adj_order_counts(2 * q + a);
        if (bad)
            continue;
        if (shared)
            v += 8;
        if (v > 0) {
            tac_cand_add(count, q, v);
            result = 1;
        }
    }
    return result;
}

int tac_add_capture_moves(uint16_t sg, uint16_t f, uint16_t en, int count, int e, int e2, int x, int c, uint16_t id,
                          int ko_owner)
{
    int a = 1 - c;
    int count0 = count;
    int lce = string_libcount[en];
    int v = std::max(0, 16 * (e - x));
    if (lce == 2)
        v += string_size[en] <= 4 ? 8 * string_size[en] : 40;
    bool pass = true;
    bool friend_in_atari = false;
    // The liberties of the defended string and of the enemy, to test points against.
    tac_point_set sg_libs;
    sg_libs.add_list(string_libs[sg]);
    tac_point_set en_libs;
    en_libs.add_list(string_libs[en]);

    if (lce == 1) {
        pass = false;
        if (!value_capture(sg, sg_libs, f, en, count, c, ko_owner, v, friend_in_atari))
            return count0;
    } else {
        int nopen = 0;
        int edge = 0;
        for (uint16_t qc = string_libs[en]; qc != EOL; qc = list_next[qc]) {
            int q = list_value[qc];
            if (point_empty_nbrs[q] == 3 || tac_list_several(point_adj_strings[2 * q + a]))
                nopen++;
            edge = std::max(edge, static_cast<int>(point_edge[q]));
        }
        edge = std::min(edge, 5);
        v += 18 - 8 * nopen - 2 * edge;
        int maxlib = 0;
        for (uint16_t gc = string_enemies[en]; gc != EOL; gc = list_next[gc]) {
            uint16_t g = list_value[gc];
            if (g != sg && g != f && !sg_libs.holds_any(string_libs[g]))
                maxlib = std::max(maxlib, static_cast<int>(string_libcount[g]));
        }
        maxlib = std::min(maxlib, 4);
        if (nopen == 1)
            v += 4 * maxlib;
        else if (nopen == 0)
            v += 6 * maxlib;
    }

    for (uint16_t gc = string_enemies[en]; gc != EOL; gc = list_next[gc]) {
        uint16_t g = list_value[gc];
        if (string_libcount[g] != 1)
            continue;
        friend_in_atari = true;
        pass = false;
        if (string_size[g] >= 3)
            v /= 2;
    }

    // Only strings in atari are offered: none is when no friend is in atari.
    if (v > 0 && x <= e && friend_in_atari)
        for (uint16_t gc = string_enemies[en]; gc != EOL; gc = list_next[gc]) {
            uint16_t g = list_value[gc];
            if (g == sg || g == f || string_libcount[g] != 1)
                continue;
            int w = tac_liberty(g);
            if (sg_libs.contains(w))
                continue;
            if (point_empty_nbrs[w] >= 2 || point_color_nbrs[2 * w + c] >= 2 || tac_list_several(string_enemies[g])) {
                int val = x == 1 ? v - 8 : v + 8 * string_size[g] + 16;
                if (x == e)
                    val /= 2;
                tac_cand_add(count, w, val);
                pass = false;
            }
            for (uint16_t hc = string_enemies[g]; hc != EOL; hc = list_next[hc]) {
                uint16_t h = list_value[hc];
                if (string_libcount[h] == 1) {
                    tac_cand_add(count, tac_liberty(h), v + 4 * string_size[h] + 8 * string_size[g] + 16);
                    pass = false;
                }
            }
        }

    deferred_points deferred;
    int ext_point = NOSQUARE;
    int escapes = 0;
    for (uint16_t qc = string_libs[en]; qc != EOL; qc = list_next[qc]) {
        int q = list_value[qc];
        int eq = point_empty_nbrs[q];
        int cq = point_color_nbrs[2 * q + c];
        int aq = point_color_nbrs[2 * q + a];
        bool shared = sg_libs.contains(q);
        if (eq >= 2)
            pass = false;
        int w = v + point_edge[q];
        if (lce >= 2)
            w += 16 * (eq - en_libs.count_in(point_empty_list[q])) - 16;
        if (lce == 2 && !friend_in_atari) {
            int o = tac_other_liberty(en, q);
            bool holds = eq > 1;
            if (!holds && cq > 0) {
                uint16_t t = first_at(q, c);
                holds = t != NOSTRING && keeps_two(t, q);
                // The first string decides: the order counts when the others differ.
                if (adj_record_on && t != NOSTRING)
                    for (uint16_t dc = list_next[point_adj_strings[2 * q + c]]; dc != EOL; dc = list_next[dc])
                        if (keeps_two(list_value[dc], q) != holds) {
                            adj_order_counts(2 * q + c);
                            break;
                        }
            }
            if (tac_list_single(point_adj_strings[2 * o + a]) && point_empty_nbrs[o] <= 1 && holds) {
                w += 24 * string_size[en];
                for (uint16_t dc = point_adj_strings[2 * q + c]; dc != EOL; dc = list_next[dc])
                    if (list_value[dc] != sg)
                        w += 24 * string_libcount[list_value[dc]] - 24;
            }
        }
        if (cq > 0 && shared)
            w += 8 * (eq - sg_libs.count_in(point_empty_list[q])) - 8;
        if (q == ko_point)
            w /= 2;
        if (lce >= 2 && eq == 1 && cq > 0) {
            cell_list ds = point_adj_strings[2 * q + c];
            int u = tac_only_empty_nbr(q);
            if (tac_list_single(ds)) {
                uint16_t d = list_value[ds];
                if (string_libcount[d] == 2 && d != sg && d != f && contains(string_libs[d], u))
                    tac_cand_add(count, u, w + 8 * string_size[d]);
            }
        }
        if (!shared && (sg_libs.holds_any(point_empty_list[q]) ||
                        (f != NOSTRING && list_count_common(point_empty_list[q], string_libs[f]) > 0))) {
            if (eq >= 3 || (cq > 0 && eq >= 2)) {
                int n = eq - 1;
                for (uint16_t dc = point_adj_strings[2 * q + c]; dc != EOL; dc = list_next[dc])
                    if (list_value[dc] != f)
                        n += string_libcount[list_value[dc]] - 1;
                n = std::min(n, 5);
                w += lce == 2 ? 32 * n - 16 : 8 * n;
            }
        }

        bool trap = lce == 1;
        int gain = 0;
        bool other_in_atari = false;
        // q is a liberty of en, which the walks below pass over; they are order-free but
        // for the points two attackers offer in turn and the registrations.
        cell_list attackers = point_adj_strings[2 * q + a];
        bool scanned = lce >= 2 && tac_list_several(attackers);
        if (scanned) {
            pass = false;
            uint16_t t = first_at(q, c);
            // q closed to the defender: attackers of two or more liberties there count
            // for nothing. (t is read below in this case whatever the walk meets.)
            bool closed = (eq <= 1 && cq == 0) || (eq == 0 && cq == 1 && string_libcount[t] == 2);
            for (uint16_t sc = attackers; sc != EOL; sc = list_next[sc]) {
                uint16_t s = list_value[sc];
                if (s == en)
                    continue;
                int m = string_libcount[s];
                if (m == 1)
                    other_in_atari = true;
                if (m > 1 && closed)
                    continue;
                int k = en_libs.count_in(string_libs[s], 2);
                if (k >= 2) {
                    if (m >= 5)
                        w += 16 * (4 - m);
                    continue;
                }
                gain += m - k + (shared ? 1 : 0) + (eq - list_count_common(point_empty_list[q], string_libs[s]));
                if (m == 1 || (m == 2 && lce == 2))
                    w += 16 * string_size[en];
                else if (m == 3 && lce == 2)
                    w += 8 * string_size[en] + 16;
                else
                    w += m <= 5 ? 12 * (m - 2) : 20;
            }
            if (eq == 0 && cq == 1 && string_size[t] == 1 && string_libcount[t] == 2)
                trap = true;
        }
        if (eq == 1 && cq == 0) {
            int u = tac_only_empty_nbr(q);
            int eu = point_empty_nbrs[u];
            if ((en_libs.contains(u) && eu == 1) || (lce == 2 && eu <= 2 && point_color_nbrs[2 * u + c] == 0) ||
                (eu == 1 && point_color_nbrs[2 * u + a] == 0) || (scanned && lce == 2 && eu < 4))
                trap = true;
        }
        if (eq <= 1 && cq == 1) {
            uint16_t d = first_at(q, c);
            if (d != NOSTRING && d != sg && string_libcount[d] == 2 && string_size[d] <= 2 &&
                en_libs.count_in(string_libs[d], 3) == 2)
                trap = true;
        }
        if (lce + gain - 2 > e)
            escapes++;
        if (eq == 1 && cq == 0 && x < e2 && lce >= 2)
            ext_point = tac_only_empty_nbr(q);

        if (lce >= 2 && cq == 0 && !other_in_atari && (eq == 0 || (eq == 1 && !trap))) {
            if (eq == 1 && lce < e) {
                int u = tac_only_empty_nbr(q);
                if (point_empty_nbrs[u] >= 2 && !sg_libs.contains(u))
                    tac_cand_add(count, u, w - 10);
            }
            int offering = 0;
            for (uint16_t sc = attackers; sc != EOL && w > 10; sc = list_next[sc]) {
                uint16_t s = list_value[sc];
                if (s == en || string_libcount[s] != 2)
                    continue;
                offering++;
                for (uint16_t zc = string_libs[s]; zc != EOL; zc = list_next[zc]) {
                    int z = list_value[zc];
                    if (z != q && (point_empty_nbrs[z] > 0 || point_color_nbrs[2 * z + c] > 0))
                        tac_cand_add(count, z, w);
                }
            }
            if (offering >= 2)
                adj_order_counts(2 * q + a);
        } else if (eq >= 2 || lce == 1) {
            deferred.add(q, w);
        } else {
            int r = eq + 1 - (eq == 0 && shared ? 1 : 0);
            int mode = 0;
            tac_point_set reach;
            int reached = 0;
            for (uint16_t dc = tac_registering_walk(2 * q + c, id); dc != EOL; dc = list_next[dc]) {
                uint16_t d = list_value[dc];
                reached += reach.add_list(string_libs[d]);
                if (d == sg || d == f)
                    continue;
                tac_register_string(d, id);
                int ld = string_libcount[d];
                if (tac_list_single(point_adj_strings[2 * q + c]) && ld == 2 && eq == 1 &&
                    contains(string_libs[d], tac_only_empty_nbr(q))) {
                    mode = 2;
                    break;
                }
                if (ld >= 2 && ld <= 5) {
                    r += ld - 1;
                    w += 4 * ld - 4;
                } else if (ld >= 6) {
                    r += 5;
                    w += 20;
                }
            }
            if (aq > 0 && eq + reached <= 2)
                mode = 2;
            for (uint16_t sc = tac_registering_walk(2 * q + a, id, 3); sc != EOL; sc = list_next[sc]) {
                uint16_t s = list_value[sc];
                if (s == en)
                    continue;
                tac_register_string(s, id);
                if (string_libcount[s] == 1 && !(q == ko_point && ko_owner != c))
                    mode = 0;
                if (string_libcount[s] <= 2 && q != ko_point)
                    w += 16;
            }
            if (r <= 0 && string_libcount[sg] == lce)
                mode = 1;
            if (mode == 0) {
                deferred.add(q, w);
            } else {
                for (uint16_t dc = adj_ordered(2 * q + c); dc != EOL; dc = list_next[dc])
                    for (uint16_t zc = string_libs[list_value[dc]]; zc != EOL; zc = list_next[zc]) {
                        int z = list_value[zc];
                        if (z != q && tac_list_several(point_adj_strings[2 * z + c]))
                            tac_cand_add(count, z, w - 5);
                    }
                // The fill itself is dropped, or kept with no value unless it traps.
                if (trap)
                    deferred.add(q, x <= 2 ? w : 0);
                else if (eq != 0 && mode != 2)
                    deferred.add(q, 0);
            }
        }
    }

    if (escapes >= 2 && lce >= 4)
        return count0;
    for (int i = 0; i < deferred.n; i++) {
        int p = deferred.pt[i];
        int val = deferred.val[i];
        if (!(p == deferred.best || (e <= 2 && val >= 64)))
            val /= 2;
        tac_cand_add(count, p, val);
        if (p == ext_point)
            ext_point = NOSQUARE;
    }
    if (ext_point != NOSQUARE)
        tac_cand_add(count, ext_point, std::min(v, 16));
    if (pass)
        tac_cand_add(count, PASS, 10);
    return count;
}
