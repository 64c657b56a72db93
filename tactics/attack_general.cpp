// The attacker's general candidate generator: every liberty-reducing move against the
// target valued by the liberties the defender keeps, the cuts between the target and
// its weak friends, the net, and the moves that save the attacker's own weak strings
// next to the target.
//
// Design: the target's liberties are widened into a set A by the liberties of friends
// it would join by extending on a poor point; each point of A is then valued by the
// defender's liberties after the attacker plays there (32 a liberty) and by the
// attacker stone's own safety. A move that would leave the defender more liberties than
// the limit sets the escape flag; when nothing else holds the defender in, the
// generator gives up and the defender escapes.
#include <algorithm>

#include "board/stone_links.h"
#include "tactics/tactics.h"
#include "tactics/noted_board.h"
#include "tactics/poor_point.h"
#include "tactics/eff_liberties.h"

namespace {

// Everything one call works with.
struct attack_context {
    uint16_t sg;
    int c;              // the defender's colour
    int a;              // the attacker's colour
    int nsg;            // liberties of the target
    uint16_t depid;
    int liblimit;
    int ko_owner;
    const tac_point_set* sg_libs = nullptr; // the target's liberties, to test points against
    cell_list set_a = EOL;      // the target's liberties widened by weak friends'
    cell_list weak = EOL;       // B: the weak friends joined into set_a
    cell_list cut_friends = EOL; // W: friends of two or three liberties next to candidates
    cell_list open_points = EOL; // O: candidates with two open neighbours
    bool escape = false;
    bool held_in = false;        // a one-exit point was added for a bonus or a friend in atari
    int last_lo = NOSQUARE;
};

int size_a(const attack_context& ac)
{
    return list_length(ac.set_a);
}

// Offers the capture of every defender string in atari next to attacker string s.
void offer_captures(uint16_t s, int value_base, int per_stone)
{
    for (uint16_t e = string_enemies[s]; e != EOL; e = list_next[e]) {
        uint16_t f = list_value[e];
        if (string_libcount[f] == 1)
            tac_cand_add(tmv_count, tac_liberty(f), value_base + per_stone * string_size[f]);
    }
}

// Points beside a liberty shared with a friend that cut the target from the friend.
void shared_liberty_cuts(const attack_context& ac)
{
    for (uint16_t l = string_libs[ac.sg]; l != EOL; l = list_next[l]) {
        int lp = list_value[l];
        if (!tac_list_several(point_adj_strings[2 * lp + ac.c]))
            continue;
        int start = point_nbr_start[lp];
        for (int i = start; i < nbr_end[start]; i++) {
            int n = lp + nbr_offset[i];
            uint16_t f = point_string[n];
            if (f == NOSTRING || f == ac.sg || string_color[f] != ac.c)
                continue;
            if (string_libcount[f] + ac.nsg > 6)
                break;
            for (uint16_t e = point_empty_list[lp]; e != EOL; e = list_next[e]) {
                int m = list_value[e];
                if (!ac.sg_libs->contains(m))
                    continue;
                int q = tac_step(m, nbr_offset[i]);
                if (q != NOSQUARE && q != lp && point_string[q] == NOSTRING &&
                    list_contains_sorted(static_cast<uint16_t>(q), string_libs[f]))
                    tac_cand_add(tmv_count, q, 64);
            }
        }
    }
}

// Set A: the target's liberties and those of the weak friends it would join.
void widen_liberties(attack_context& ac)
{
    list_copy(string_libs[ac.sg], ac.set_a);
    for (uint16_t l = string_libs[ac.sg]; l != EOL; l = list_next[l]) {
        int lp = list_value[l];
        if (tac_poor_point(lp, ac.c, ac.ko_owner) == TAC_POINT_FINE)
            continue;
        for (uint16_t fc = point_adj_strings[2 * lp + ac.c]; fc != EOL; fc = list_next[fc]) {
            uint16_t f = list_value[fc];
            if (f == ac.sg || ac.nsg - 2 + string_libcount[f] >= ac.liblimit)
                continue;
            list_insert_sorted(f, ac.weak);
            list_merge(string_libs[f], ac.set_a);
            if (string_libcount[f] != 2)
                continue;
            for (uint16_t mc = string_libs[f]; mc != EOL; mc = list_next[mc]) {
                int m = list_value[mc];
                if (m == lp || point_empty_nbrs[m] >= 2 || point_color_nbrs[2 * m + ac.a] > 0)
                    continue;
                for (uint16_t gc = point_adj_strings[2 * m + ac.c]; gc != EOL; gc = list_next[gc]) {
                    uint16_t g = list_value[gc];
                    if (g != f && string_libcount[g] == 2)
                        list_merge(string_libs[g], ac.set_a);
                }
            }
        }
    }
}

// What a candidate point P of set A knows about itself.
struct point_eval {
    int p;
    int v = 0;
    int dl = 0;      // the defender's liberty estimate after the move
    int al = 0;      // the attacker stone's liberties after the move
    bool flag = false;
    bool bonus = false;
    int friends_in_atari = 0;    // defender strings at p in atari
    bool friend_two_libs = false; // a defender string at p with two liberties
};

void set_escape_on_drop(attack_context& ac, const point_eval& pe)
{
    if (pe.dl > ac.liblimit && ac.nsg > 2 &&
        (ac.nsg != 3 || ac.sg_libs->contains(pe.p)))
        ac.escape = true;
}

// A point with no empty neighbour: the attacker's stone there would be in atari
// unless it captures. Returns whether the point is a candidate.
bool closed_point(attack_context& ac, point_eval& pe)
{
    int p = pe.p;
    int ca = pe.friends_in_atari;
    bool t2 = pe.friend_two_libs;
    bool sh = false;
    if (ac.nsg >= 3)
        for (uint16_t dc = point_adj_strings[2 * p + ac.c]; dc != EOL; dc = list_next[dc]) {
            uint16_t d = list_value[dc];
            if (d != ac.sg && string_libcount[d] <= ac.nsg && ac.sg_libs->count_in(string_libs[d], 2) >= 2)
                sh = true;
        }
    if (pe.al == 1 && ca == 0) {
        if (pe.dl > ac.liblimit && ac.nsg > 2)
            ac.escape = true;
        for (uint16_t sc = adj_ordered(2 * p + ac.a); sc != EOL; sc = list_next[sc]) {
            uint16_t s = list_value[sc];
            if (string_libcount[s] != 2)
                continue;
            offer_captures(s, 32 * ac.nsg - 32, 8);
            int lo = tac_other_liberty(s, p);
            if (lo == ac.last_lo)
                continue;
            int elo = point_empty_nbrs[lo];
            int alo = point_color_nbrs[2 * lo + ac.a];
            if (elo >= 2) {
                tac_cand_add(tmv_count, lo, 32 * ac.nsg - 32);
                ac.last_lo = lo;
            }
            if (elo < 2 && alo <= 1) {
                int u = elo == 1 ? tac_only_empty_nbr(lo) : NOSQUARE;
                if (elo == 1 && !list_contains_sorted(static_cast<uint16_t>(u), ac.set_a) &&
                    point_color_nbrs[2 * u + ac.a] > 0) {
                    tac_cand_add(tmv_count, lo, 32 * ac.nsg - 40);
                    ac.last_lo = lo;
                } else if (string_size[s] < 5) {
                    pe.bonus = true;
                }
            }
            if (alo >= 2) {
                cell_list at_lo = adj_ordered(2 * lo + ac.a);
                bool crowded = tac_list_several(at_lo) && list_next[list_next[at_lo]] != EOL;
                for (uint16_t s2c = at_lo; s2c != EOL; s2c = list_next[s2c]) {
                    uint16_t s2 = list_value[s2c];
                    if (s2 == s)
                        continue;
                    int n2 = string_libcount[s2];
                    if (n2 >= 3 || crowded) {
                        tac_cand_add(tmv_count, lo, (n2 + 4 * ac.nsg) * 8 - 32);
                        ac.last_lo = lo;
                        continue;
                    }
                    offer_captures(s2, 16 * ac.nsg - 16, 0);
                    if (n2 == 2)
                        for (uint16_t xc = at_lo; xc != EOL; xc = list_next[xc]) {
                            uint16_t x = list_value[xc];
                            if (string_libcount[x] == 2 &&
                                list_contains_sorted(static_cast<uint16_t>(p), string_libs[x])) {
                                tac_cand_add(tmv_count, lo, 32 * ac.nsg - 8);
                                ac.last_lo = lo;
                            }
                        }
                }
            }
        }
    }
    if (sh || ca > 0 || pe.bonus || (pe.al > 1 && !(pe.al == 2 && ac.nsg >= 3 && !t2)))
        return true;
    set_escape_on_drop(ac, pe);
    return false;
}

// A point with one empty neighbour m. Returns whether the point is a candidate.
bool one_exit_point(attack_context& ac, point_eval& pe, const tac_point_set& u_set)
{
    int p = pe.p;
    int m = tac_only_empty_nbr(p);
    int ca = 0;
    int start = point_nbr_start[p];
    for (int i = start; i < nbr_end[start]; i++) {
        uint16_t d = point_string[p + nbr_offset[i]];
        if (d == NOSTRING || string_color[d] != ac.c)
            continue;
        int nd = string_libcount[d];
        if (nd == 2 && !pe.bonus) {
            bool enclosed = point_empty_nbrs[m] <= 1;
            if (!enclosed) {
                enclosed = true;
                for (uint16_t e = point_empty_list[m]; e != EOL; e = list_next[e])
                    if (!u_set.contains(list_value[e]))
                        enclosed = false;
            }
            if (enclosed) {
                pe.v += 32;
                pe.bonus = true;
            } else if (point_empty_nbrs[m] == 2 && point_edge[m] != 0 && point_color_nbrs[2 * m + ac.c] == 0) {
                int beyond = tac_step(m, m - p);
                if (beyond != NOSQUARE && point_string[beyond] == NOSTRING &&
                    point_color_nbrs[2 * beyond + ac.c] == 0 &&
                    (point_empty_nbrs[beyond] >= 2 || point_color_nbrs[2 * beyond + ac.a] > 0)) {
                    pe.v += 8;
                    pe.bonus = true;
                }
            }
        }
        if (d != ac.sg && nd > 2 && !pe.bonus && point_empty_nbrs[m] == 1 &&
            ac.sg_libs->count_in(string_libs[d], 2) == 1) {
            pe.v += 16;
            pe.bonus = true;
        }
        if (nd == 1)
            ca++;
    }
    for (uint16_t sc = point_adj_strings[2 * p + ac.a]; sc != EOL; sc = list_next[sc])
        if (string_libcount[list_value[sc]] > 1)
            return true;
    if (!ac.sg_libs->contains(m) && point_color_nbrs[2 * p + ac.a] == 0) {
        // The exit is worth a liberty less than the target has, and half of P's value on
        // top when that is more.
        int w = 32 * ac.nsg - 32;
        if (w < pe.v / 2)
            w += pe.v / 2;
        tac_cand_add(tmv_count, m, w);
    }
    for (uint16_t sc = adj_ordered(2 * p + ac.a); sc != EOL; sc = list_next[sc]) {
        uint16_t s = list_value[sc];
        if (!list_contains_sorted(s, string_enemies[ac.sg]))
            offer_captures(s, pe.v + 8, 0);
    }
    if (pe.bonus || ca > 0) {
        ac.held_in = true;
        return true;
    }
    set_escape_on_drop(ac, pe);
    return false;
}

// Adds candidate P with its value adjusted by the edge and its neighbours.
void add_point(attack_context& ac, point_eval& pe)
{
    int p = pe.p;
    int v = pe.v;
    int edge = point_edge[p];
    int ep = point_empty_nbrs[p];
    if (edge == 0) {
        v -= 8;
    } else if (edge == 1) {
        v -= 4;
        if (ep == 2) {
            bool both = true;
            for (uint16_t e = point_empty_list[p]; e != EOL; e = list_next[e])
                if (point_color_nbrs[2 * list_value[e] + ac.a] == 0)
                    both = false;
            if (both)
                v += 16;
        }
    } else if (edge == 2) {
        v -= 2;
    }
    if (point_color_nbrs[2 * p + ac.a] > 0)
        v += 8;

    int open = 0;
    int start = point_nbr_start[p];
    for (int i = start; i < nbr_end[start]; i++) {
        int n = p + nbr_offset[i];
        uint16_t s = point_string[n];
        if (s == NOSTRING) {
            int an = point_color_nbrs[2 * n + ac.a];
            int cn = point_color_nbrs[2 * n + ac.c];
            if (an == 0 && cn > 0) {
                v += 8;
                for (uint16_t dc = point_adj_strings[2 * n + ac.c]; dc != EOL; dc = list_next[dc])
                    if (string_libcount[list_value[dc]] < 5)
                        v += (4 - string_libcount[list_value[dc]]) * 2;
            }
            if (!pe.bonus && ac.nsg >= 3 && cn > 0 &&
                !ac.sg_libs->contains(n)) {
                if (!pe.flag) {
                    v += 16;
                    if (an == 0) {
                        v += 16;
                        if (point_empty_nbrs[n] <= 2)
                            v += 32;
                    }
                } else {
                    v += 8;
                }
            } else if (point_empty_nbrs[n] == 4 || (point_empty_nbrs[n] == 3 && cn == 0)) {
                if (++open == 2)
                    list_insert_sorted(static_cast<uint16_t>(p), ac.open_points);
            }
        } else if (string_color[s] == ac.a) {
            int ns = string_libcount[s];
            int cap = std::min(pe.al, ns + 2);
            if (ns > ac.nsg) {
                if (cap > ns && ns < 5)
                    v += (cap - ns) * 8;
            } else if (cap > ns) {
                if (cap >= ac.nsg)
                    v += (ac.nsg - ns) * 8 + 8;
                else
                    v += (cap - ns) * 8;
                if (ns == 1) {
                    v += 32 * string_size[s] - 32;
                    for (uint16_t fc = string_enemies[s]; fc != EOL; fc = list_next[fc])
                        if (list_value[fc] != ac.sg)
                            v += 32 * string_libcount[list_value[fc]];
                }
            }
            v -= 2 + ns;
        } else if (s != ac.sg && !list_contains_sorted(s, ac.weak) && !pe.bonus) {
            int nd = string_libcount[s];
            if (nd == 2)
                v += 64;
            else if (nd < ac.nsg)
                v += 32;
            if (nd == 2 || nd == 3)
                list_insert_sorted(s, ac.cut_friends);
        }
    }
    if (open >= 2)
        v += 16 * open - 24;
    tac_cand_add(tmv_count, p, v);
    if (edge == 1 && ep == 2)
        for (uint16_t e = point_empty_list[p]; e != EOL; e = list_next[e]) {
            int q = list_value[e];
            if (point_color_nbrs[2 * q + ac.a] > 0 && point_empty_nbrs[q] >= 2)
                tac_cand_add(tmv_count, q, v - 16);
        }
}

// Values every point of set A.
void main_candidates(attack_context& ac)
{
    int na = size_a(ac);
    for (uint16_t pc = ac.set_a; pc != EOL; pc = list_next[pc]) {
        point_eval pe;
        pe.p = list_value[pc];
        int p = pe.p;
        bool own_lib = ac.sg_libs->contains(p);
        if (ac.nsg == 1 && own_lib && is_snapback_stone(ac.sg, ac.a))
            continue;
        int ep = point_empty_nbrs[p];

        tac_point_set u_set;
        u_set.add_list(ac.set_a);
        int dg = 0;
        bool flag = ep >= 2;
        for (uint16_t dc = point_adj_strings[2 * p + ac.c]; dc != EOL; dc = list_next[dc]) {
            dg += u_set.add_list(string_libs[list_value[dc]]);
            int nd = string_libcount[list_value[dc]];
            if (nd == 1) {
                flag = true;
                pe.friends_in_atari++;
            } else if (nd == 2) {
                pe.friend_two_libs = true;
            }
        }
        int ag = ep;
        {
            tac_point_set t_set;
            t_set.add_list(point_empty_list[p]);
            for (uint16_t sc = point_adj_strings[2 * p + ac.a]; sc != EOL; sc = list_next[sc]) {
                ag += t_set.add_list(string_libs[list_value[sc]]);
                if (string_libcount[list_value[sc]] + ep >= 3)
                    flag = true;
            }
        }
        pe.flag = flag;
        pe.al = ag - 1;
        int base = flag ? na + dg : na;
        int k = 0;
        for (uint16_t e = point_empty_list[p]; e != EOL; e = list_next[e])
            k += u_set.contains(list_value[e]) ? 0 : 1;
        pe.dl = base - 2 + k;
        pe.v = 32 * pe.dl;
        if (flag && ac.nsg >= 3 && pe.al < ac.nsg)
            pe.v -= 32;
        if (ac.nsg == 1 && own_lib)
            pe.v = 50;
        if (ac.nsg == 2) {
            if (pe.al >= 2 && (ep >= 2 || point_color_nbrs[2 * p + ac.a] > 0))
                pe.v += own_lib ? 32 : -32;
            if (!own_lib)
                pe.v -= 32;
        }

        bool add = true;
        if (ep == 0) {
            add = closed_point(ac, pe);
        } else if (ep == 1) {
            add = one_exit_point(ac, pe, u_set);
        } else {
            pe.v += 16;
        }
        if (add)
            add_point(ac, pe);
    }
}

// Cuts between the target and friends of two or three liberties next to candidates.
void second_order_cuts(const attack_context& ac)
{
    if (ac.cut_friends == EOL)
        return;
    int na = size_a(ac);
    for (uint16_t dc = ac.cut_friends; dc != EOL; dc = list_next[dc]) {
        uint16_t d = list_value[dc];
        if (string_libcount[d] - 2 + ac.nsg > 4)
            continue;
        for (uint16_t mc = string_libs[d]; mc != EOL; mc = list_next[mc]) {
            int m = list_value[mc];
            if (list_contains_sorted(static_cast<uint16_t>(m), ac.set_a))
                continue;
            if (point_empty_nbrs[m] < 2 && point_color_nbrs[2 * m + ac.a] == 0)
                continue;
            // m is a liberty of d: the first other string is one of two or more.
            cell_list at_m = adj_ordered(2 * m + ac.c, 3);
            if (!tac_list_several(at_m))
                continue;
            int v = 32 * (na - 2);
            for (uint16_t oc = at_m; oc != EOL; oc = list_next[oc])
                if (list_value[oc] != d) {
                    int n = string_libcount[list_value[oc]];
                    v += n == 2 ? 64 : n == 3 ? 32 : 0;
                    break;
                }
            tac_cand_add(tmv_count, m, v);
        }
    }
}

// The net: two open candidates diagonal to each other, the point between them.
void net_point(const attack_context& ac)
{
    if (ac.escape || (ac.nsg != 2 && ac.nsg != 3) || !tac_list_several(ac.open_points) ||
        list_next[list_next[ac.open_points]] != EOL)
        return;
    int o1 = list_value[ac.open_points];
    int o2 = list_value[list_next[ac.open_points]];
    if (!tac_diagonal(o1, o2))
        return;
    int q1 = tac_square_beside(o1, o2);
    int q2 = tac_square_beside(o2, o1);
    int q = point_string[std::min(q1, q2)] == NOSTRING ? std::min(q1, q2) : std::max(q1, q2);
    if (point_string[q] != NOSTRING || point_edge[q] <= 1)
        return;
    int v = 110;
    for (int o : {o1, o2})
        if (point_color_nbrs[2 * o + ac.a] > 0) {
            v += 8;
            cell_list at = adj_ordered(2 * o + ac.a);
            if (at != EOL && string_libcount[list_value[at]] > 3)
                v += 8;
        }
    tac_cand_add(tmv_count, q, v);
}

// The target in atari beside a single attacker stone in atari: the point beyond.
void ko_like_reply(const attack_context& ac)
{
    if (ac.nsg != 1)
        return;
    int l = tac_liberty(ac.sg);
    if (point_empty_nbrs[l] != 1 || !tac_list_single(point_adj_strings[2 * l + ac.c]) ||
        point_color_nbrs[2 * l + ac.a] != 1)
        return;
    cell_list at = point_adj_strings[2 * l + ac.a];
    if (at == EOL)
        return;
    uint16_t s = list_value[at];
    if (string_size[s] != 1 || string_libcount[s] != 1)
        return;
    int m = tac_only_empty_nbr(l);
    if (point_empty_nbrs[m] < 2)
        return;
    for (uint16_t ec = string_enemies[ac.sg]; ec != EOL; ec = list_next[ec])
        if (list_value[ec] != s && string_libcount[list_value[ec]] == 1)
            return;
    tac_cand_add(tmv_count, m, 45);
}

// An attacker string in atari next to the target: its extension and the captures of
// its neighbours.
void save_in_atari(const attack_context& ac, uint16_t e)
{
    int le = tac_liberty(e);
    int w = (point_empty_nbrs[le] - 2 + ac.nsg + string_size[e]) * 32;
    for (uint16_t fc = string_enemies[e]; fc != EOL; fc = list_next[fc])
        if (list_value[fc] != ac.sg)
            w += 32 * string_libcount[list_value[fc]];
    for (uint16_t mc = point_empty_list[le]; mc != EOL; mc = list_next[mc]) {
        int m = list_value[mc];
        if (point_empty_nbrs[m] >= 3 || point_color_nbrs[2 * m + ac.a] > 0)
            continue;
        std::array<uint16_t, 4> seen{};
        int nseen = 0;
        int start = point_nbr_start[m];
        for (int i = start; i < nbr_end[start]; i++) {
            uint16_t x = point_string[m + nbr_offset[i]];
            if (x == NOSTRING || x == ac.sg || std::find(seen.begin(), seen.begin() + nseen, x) != seen.begin() + nseen)
                continue;
            seen[nseen++] = x;
            w += 32 * string_libcount[x] - 32;
        }
    }
    if (string_size[e] == 1 && point_empty_nbrs[le] <= 1)
        w = std::min(w, 256);
    for (uint16_t fc = string_enemies[e]; fc != EOL; fc = list_next[fc])
        tac_register_string(list_value[fc], ac.depid);
    for (uint16_t fc = string_enemies[e]; fc != EOL; fc = list_next[fc]) {
        uint16_t f = list_value[fc];
        if (string_libcount[f] == 1 && tac_liberty(f) != le)
            tac_cand_add(tmv_count, tac_liberty(f), w - 16 + 16 * string_size[f]);
    }
    if (ac.ko_owner == ac.a && string_size[e] == 1 && point_color_nbrs[2 * le + ac.c] == 0 &&
        point_empty_nbrs[le] == 1)
        tac_cand_add(tmv_count, tac_only_empty_nbr(le), w);
    if (!ac.sg_libs->contains(le))
        tac_cand_add(tmv_count, le, w);
}

// The liberty a defender string of two liberties next to a weak attacker string is
// best attacked at; NOSQUARE for none.
int best_two_liberty_point(const attack_context& ac, uint16_t f, int& best_score)
{
    int best = NOSQUARE;
    best_score = -1;
    for (uint16_t qc = string_libs[f]; qc != EOL; qc = list_next[qc]) {
        int q = list_value[qc];
        int score = point_empty_nbrs[q];
        bool friend_in_atari = false;
        for (uint16_t dc = point_adj_strings[2 * q + ac.c]; dc != EOL; dc = list_next[dc]) {
            uint16_t d = list_value[dc];
            if (string_libcount[d] == 1)
                friend_in_atari = true;
            if (d != f)
                score += string_libcount[d] - 1;
        }
        if (score > 3) {
            int eq = point_empty_nbrs[q];
            if (best_score > 3 ||
                (!friend_in_atari && (eq == 0 || (eq == 1 && point_empty_nbrs[tac_only_empty_nbr(q)] > 1))))
                return NOSQUARE;
        }
        if (score > best_score || (score == best_score && point_edge[q] > point_edge[best])) {
            best = q;
            best_score = score;
        }
    }
    return best;
}

// A weak attacker string of two or more liberties next to the target: its best
// extension, else attacks on the defender strings that hold it in. A string of two
// liberties is first examined liberty by liberty: whether it is urgent, whether it has
// room (it is passed over without) and whether it is open (its extension counts
// without its base when not); a string of more liberties is not examined and goes on
// as one with room that is neither urgent nor closed.
void save_weak(const attack_context& ac, uint16_t e, int th)
{
    int ne = string_libcount[e];
    int base = std::min(16 * string_size[e], 96);
    bool examined = ne == 2 && ac.nsg > 2;
    bool urgent = false;
    bool room = !examined;
    bool any_open = !examined;
    if (examined)
        for (uint16_t mc = string_libs[e]; mc != EOL; mc = list_next[mc]) {
            int m = list_value[mc];
            int em = point_empty_nbrs[m];
            if ((em < 2 || (em == 2 && point_edge[m] <= 1)) && point_color_nbrs[2 * m + ac.a] == 1) {
                urgent = true;
                base = std::min((ac.nsg + string_size[e]) * 32, 96);
            }
            if (em >= 2 || point_color_nbrs[2 * m + ac.c] > 0)
                room = true;
            if (tac_list_several(point_adj_strings[2 * m + ac.a]) ||
                list_count_missing(string_libs[e], point_empty_list[m]) > 1)
                any_open = true;
        }
    if (!room)
        return;
    if (!urgent)
        base += 16;
    for (uint16_t fc = string_enemies[e]; fc != EOL && base < 128; fc = list_next[fc]) {
        uint16_t f = list_value[fc];
        if (f == ac.sg)
            continue;
        int nf = string_libcount[f];
        if (urgent) {
            base += 32 * nf;
        } else if (nf > 4) {
            base += 48;
            break;
        } else {
            base += 8 * nf - 8;
        }
    }
    base = std::min(base, 128);

    int best = NOSQUARE;
    int best_value = 0;
    int best_g = 0;
    for (uint16_t mc = string_libs[e]; mc != EOL; mc = list_next[mc]) {
        int m = list_value[mc];
        if (!urgent && ac.sg_libs->contains(m))
            continue;
        tac_point_set libs;
        libs.add_list(string_libs[e]);
        int g = libs.add_list(point_empty_list[m]) - 1;
        for (uint16_t sc = point_adj_strings[2 * m + ac.a]; sc != EOL; sc = list_next[sc])
            if (list_value[sc] != e)
                g += libs.add_list(string_libs[list_value[sc]]);
        // g only grows here: a two-liberty friend's share follows the order only when g
        // starts at zero or less and a friend in atari may raise it before or after.
        bool first_positive = g > 0;
        bool ataris = false;
        bool twos = false;
        for (uint16_t dc = point_adj_strings[2 * m + ac.c]; dc != EOL; dc = list_next[dc]) {
            uint16_t d = list_value[dc];
            if (string_libcount[d] == 1) {
                ataris = true;
                g += string_size[d];
                for (uint16_t xc = string_enemies[d]; xc != EOL; xc = list_next[xc])
                    if (list_value[xc] != e)
                        g += libs.add_list(string_libs[list_value[xc]]);
            } else if (string_libcount[d] == 2) {
                twos = true;
                if (g > 0)
                    g += 2;
            }
        }
        if (!first_positive && ataris && twos)
            adj_order_counts(2 * m + ac.c);
        int v = base + (g + 2 * (point_color_nbrs[2 * m + ac.c] > 0 ? 1 : 0)) * 8;
        if ((g < 1 && base <= 96) || !any_open)
            v -= base;
        if (best == NOSQUARE || v > best_value) {
            best = m;
            best_value = v;
            best_g = g;
        }
    }
    if (best != NOSQUARE) {
        if (point_empty_nbrs[best] < 2 && point_color_nbrs[2 * best + ac.c] == 0)
            best_value = std::min(best_value, 28);
        tac_cand_add(tmv_count, best, best_value);
        if (best_g + ne > th + 1 && best_g + ne > 2)
            return;
    }

    for (uint16_t fc = string_enemies[e]; fc != EOL; fc = list_next[fc]) {
        uint16_t f = list_value[fc];
        if (string_libcount[f] == 1) {
            int l = tac_liberty(f);
            int outside = 0;
            for (uint16_t xc = string_enemies[f]; xc != EOL; xc = list_next[xc])
                if (list_value[xc] != e)
                    outside += list_count_missing(string_libs[e], string_libs[list_value[xc]]);
            tac_cand_add(tmv_count, l,
                         base + 8 * std::min(5, point_empty_nbrs[l] + string_size[f] + outside));
        } else if (string_libcount[f] == 2) {
            int score = 0;
            int q = best_two_liberty_point(ac, f, score);
            if (q != NOSQUARE && score >= 2)
                tac_cand_add(tmv_count, q, score + 16 + base);
        }
    }
}

// The attacker's own strings next to the target that are weaker than it.
void save_own_strings(const attack_context& ac)
{
    int th = ac.nsg - 1;
    if (ac.nsg == 1)
        th = point_empty_nbrs[tac_liberty(ac.sg)] < 2 ? 1 : 0;
    for (uint16_t ec = string_enemies[ac.sg]; ec != EOL; ec = list_next[ec]) {
        uint16_t e = list_value[ec];
        int ne = string_libcount[e];
        if (ne > th)
            continue;
        if (ne > 1) {
            int second = 0;
            if (tac_eff_liberties(e, th, ac.depid, second) > th)
                continue;
        }
        if (ne == 1)
            save_in_atari(ac, e);
        else
            save_weak(ac, e, th);
    }
}

} // namespace

// Flattened, as are the reader's other per-node entry points: the helpers of its file and
// the board's inline queries are taken in, whose calls cost about as much as their work.
[[gnu::flatten]] void tac_gen_attack_general(int d, int, uint16_t, int side, uint16_t sg, uint16_t depid,
                                             int liblimit, int ko_owner)
{
    int entry = tmv_count;
    attack_context ac;
    ac.sg = sg;
    ac.c = string_color[sg];
    ac.a = side;
    ac.nsg = string_libcount[sg];
    ac.depid = depid;
    ac.liblimit = liblimit;
    ac.ko_owner = ko_owner;
    tac_point_set sg_libs;
    sg_libs.add_list(string_libs[sg]);
    ac.sg_libs = &sg_libs;

    if (d <= 2)
        shared_liberty_cuts(ac);
    widen_liberties(ac);
    main_candidates(ac);
    list_free(ac.weak);
    if (ac.escape && !ac.held_in) {
        tmv_count = entry;
    } else {
        second_order_cuts(ac);
        net_point(ac);
        ko_like_reply(ac);
        if (!ac.escape)
            save_own_strings(ac);
    }
    list_free(ac.set_a);
    list_free(ac.cut_friends);
    list_free(ac.open_points);
}
