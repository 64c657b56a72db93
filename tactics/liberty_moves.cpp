// The defender's liberty moves: points beside two liberties, and for each liberty the
// extension valued by what it gains (new liberties, captures, friends joined), with
// the points around it that gain liberties too; then the friends to save or join, and
// a pass when nothing gains.
//
// Design: stage 1 weighs each liberty p in turn. Points that the rules put in front of
// p are buffered and listed just before p; p itself is listed only when the extension
// leaves two or more liberties and gains something; the points found around p follow
// it. Friends met on the way are kept for stage 2, which lists their liberties and the
// captures of their weak enemies.
#include <algorithm>
#include <array>

#include "board/stone_links.h"
#include "tactics/tactics.h"
#include "tactics/noted_board.h"
#include "tactics/poor_point.h"

namespace {

bool contains(cell_list list, int v)
{
    // Gives a right answer only for a list kept in sorted order. The lists built here (friends,
    // seen, offered, collected) are filled through list_insert_sorted for that reason.
    return list_contains_sorted(static_cast<uint16_t>(v), list);
}

// The points listed just before the liberty being weighed. Only the first n entries
// are ever read, so the arrays are left unset: one is made for every liberty weighed.
struct front_buffer {
    std::array<int16_t, TAC_CANDIDATES> pt;
    std::array<int32_t, TAC_CANDIDATES> val;
    int n = 0;

    // A point that comes when the buffer is full is dropped and the overflow noted, so nothing is
    // written past the arrays. The same point may be held more than once, because no duplicate
    // test is made here.
    void add(int p, int v)
    {
        if (n == TAC_CANDIDATES) {
            adj_note_overflow();
            return;
        }
        pt[n] = static_cast<int16_t>(p);
        val[n] = v;
        n++;
    }
};

// Everything one call of tac_add_liberty_moves works with.
struct liberty_context {
    uint16_t sg;
    // Defender's colour, 0 or 1. With a = 1 - c it picks the half of the per-point tables that are
    // indexed by 2 * point + colour.
    int c;
    int a;
    int L;
    // Enters the weighing once, in the starting reach of each liberty: e - 1 + n.
    int e;
    // Upper bound on the joined liberty count in stage 2. A friend is searched for further strings
    // only while lt - 1 + L stays within it.
    int limit;
    uint16_t id;
    int ko_owner;
    cell_list libs;
    const tac_point_set* lib_set = nullptr; // the same liberties, to test points against
    // Strings that stage 2 will expand. Like seen and offered, the list is built up over all
    // liberties and freed at the end of tac_add_liberty_moves.
    cell_list friends = EOL;
    // Friends met once by the plain branch of weigh_friends. Meeting one again at another liberty
    // moves it on to friends.
    cell_list seen = EOL;
    // Points already listed by the first block of run_points, so that two liberties leading to the
    // same point list it once.
    cell_list offered = EOL;
    // Stands until some liberty shows a larger gain, and is not set again within the call. While
    // it stands, a liberty may be listed merely for touching a friend, and the pass may be listed,
    // so the order of the liberties matters.
    bool bonus_small = true;
    // Stays set for the liberties weighed later, which then escape the 32 taken off points with no
    // empty neighbour and no attacker.
    bool friend_in_atari_met = false;
    int pass_counter = 0;
};

// What one liberty's weighing keeps.
struct liberty_state {
    int p;
    int ep;      // p's empty neighbours
    int ap;      // p's attacker stones
    int n;       // new liberties
    int after;   // liberties after the extension
    // Starts at e - 1 + n and grows by the stones captured and by f. It is compared with the
    // weakest attacker's liberties.
    int reach;
    int f = 0;   // liberties gained from friends
    // The largest share any single open neighbour added, taken off val once after all the steps.
    int penalty = 0;
    int val;
    // Wider than stones taken off at once: an attacker that the move presses hard enough, such as
    // one brought down to its last liberty, sets it too.
    bool capture = false;
    bool second_line = false;
    int max_alib = 0;
    // A figure no string reaches, so with no attacker at p the test reach > min_alib fails.
    int min_alib = 1 << 20;
    bool other_friend = false;    // a defender string other than the target at p
    bool friend_in_atari = false; // a defender string in atari at p
    // Points at a set local to weigh_liberty and is cleared once the steps that use it are done.
    tac_point_set_over* reach_set = nullptr; // U: the string's liberties and what the extension reaches
};

// Whether v is a liberty of the defended string.
bool is_lib(const liberty_context& lc, int v)
{
    return lc.lib_set->contains(v);
}

// How many values of the sorted list l are liberties of the defended string, and how
// many are not.
int lib_common(const liberty_context& lc, cell_list l)
{
    return lc.lib_set->count_in(l);
}

int lib_missing(const liberty_context& lc, cell_list l)
{
    int n = 0;
    for (; l != EOL; l = list_next[l])
        n += is_lib(lc, list_value[l]) ? 0 : 1;
    return n;
}

int swapped_owner(int ko_owner)
{
    return ko_owner == TAC_KO_NOBODY ? ko_owner : 1 - ko_owner;
}

// The runs an attacker string of two liberties at p would have (r1 from p's side, r2
// from its other liberty o).
void weigh_run(const liberty_context& lc, liberty_state& ls, uint16_t as, int o, int& kept)
{
    int p = ls.p;
    // With no exit from p outside the string's liberties r1 stays at -1, so the smaller of the two
    // runs is negative and adds nothing.
    int r1 = -1;
    {
        tac_point_set run;
        run.add_list(lc.libs);
        for (uint16_t wc = point_empty_list[p]; wc != EOL; wc = list_next[wc]) {
            int w = list_value[wc];
            if (is_lib(lc, w))
                continue;
            // add_list counts the points that were not yet in the set, so an empty point reached
            // from two exits counts once. Each defender string beside w adds its new liberties
            // less one.
            r1 += run.add_list(point_empty_list[w]);
            for (uint16_t dc = point_adj_strings[2 * w + lc.c]; dc != EOL; dc = list_next[dc])
                r1 += run.add_list(string_libs[list_value[dc]]) - 1;
        }
    }
    tac_point_set_over run(*lc.lib_set);
    // The second run starts from the string's liberties alone, not from what the first one
    // gathered. Two attacker stones, one new empty point at o and another defender string with two
    // new liberties give 1 + 1 + 2 = 4.
    int r2 = string_size[as] - 1 + run.add_list(point_empty_list[o]);
    for (uint16_t yc = string_enemies[as]; yc != EOL; yc = list_next[yc])
        if (list_value[yc] != lc.sg)
            r2 += run.add_list(string_libs[list_value[yc]]);
    // Each run after the first adds 24 times the smallest r2 so far. Figures of 2, 3, 4 in that
    // order add 48 + 48, but 4, 3, 2 add 72 + 48, which is why three runs depend on the order
    // while two do not.
    if (kept != 0) {
        kept = std::min(kept, r2);
        ls.val += 24 * kept;
    } else {
        kept = r2;
    }
    int r = std::min(r1, r2);
    if (r > 0) {
        ls.val += 24 * r;
        if (point_color_nbrs[2 * o + lc.c] == 0 && point_empty_nbrs[o] < 2)
            ls.val += 24;
    }
}

// Step 4: the attacker strings at p.
void weigh_attackers(liberty_context& lc, liberty_state& ls, front_buffer& front)
{
    int p = ls.p;
    int ep = ls.ep;
    // Fixed before the walk, because captures raise ls.after as they are met. Every attacker is
    // thus tested against the same count, whatever its place in the list.
    int after_start = lc.L + ls.n - 1;
    cell_list attackers = point_adj_strings[2 * p + lc.a];
    cell_list defenders = point_adj_strings[2 * p + lc.c];
    bool only_one = tac_list_single(attackers);
    bool first_crowded = true;
    int kept = 0;
    // The walk is order-free but for the points two or more attackers offer in turn
    // and the runs' kept minimum, which from the third run on depends on the first two.
    int offering = 0;
    int runs = 0;
    for (uint16_t ac = attackers; ac != EOL; ac = list_next[ac]) {
        uint16_t as = list_value[ac];
        int m = string_libcount[as];
        ls.max_alib = std::max(ls.max_alib, m);
        ls.min_alib = std::min(ls.min_alib, m);
        if (m > 2 && ep == 0 && tac_list_several(defenders)) {
            // The 16, and the 16 more for each other defender string with two liberties, are given
            // once for p, however many strong attackers stand there.
            if (first_crowded) {
                first_crowded = false;
                ls.val += 16;
                for (uint16_t tc = defenders; tc != EOL; tc = list_next[tc])
                    if (list_value[tc] != lc.sg && string_libcount[list_value[tc]] == 2)
                        ls.val += 16;
            }
            // The attacker's other two liberties are offered by how open they are to the defender:
            // one defender stone and two empty neighbours give 8 * 3 = 24. A point with neither is
            // left out.
            if (m == 3) {
                offering++;
                for (uint16_t zc = string_libs[as]; zc != EOL; zc = list_next[zc]) {
                    int z = list_value[zc];
                    int cz = point_color_nbrs[2 * z + lc.c];
                    if (z != p && (point_empty_nbrs[z] > 0 || cz > 0))
                        front.add(z, 8 * (cz + point_empty_nbrs[z]));
                }
            }
        }
        if (m == 2 && only_one && ep == 1) {
            // If u is a liberty of this attacker too, then p and u are its two liberties, and u is
            // offered at 16 for each of its stones.
            int u = tac_only_empty_nbr(p);
            if (contains(string_libs[as], u))
                front.add(u, 16 * string_size[as]);
        }
        if (m == 2 && only_one && ep == 0) {
            int o = tac_other_liberty(as, p);
            // o is a liberty of as, which the walk passes over.
            cell_list at_o = adj_ordered(2 * o + lc.a, 3);
            // Here o has no empty neighbour and no defender stone, and two or more attacker
            // strings meet there. The liberties of those other strings, if they have four or
            // fewer, are offered instead of o.
            if (point_color_nbrs[2 * o + lc.c] == 0 && point_empty_nbrs[o] == 0 && tac_list_several(at_o))
                for (uint16_t bc = at_o; bc != EOL; bc = list_next[bc]) {
                    uint16_t b = list_value[bc];
                    if (b == as || string_libcount[b] > 4)
                        continue;
                    for (uint16_t zc = string_libs[b]; zc != EOL; zc = list_next[zc]) {
                        int z = list_value[zc];
                        int cz = point_color_nbrs[2 * z + lc.c];
                        if (cz > 0 || point_empty_nbrs[z] >= 2)
                            front.add(z, 8 * (cz + point_empty_nbrs[z]));
                    }
                }
        }
        if (m == 1) {
            // An attacker that does not touch the defended string gets its worth here: two stones
            // give 64 - 16 = 48. One that does touch it skips this part, but still adds its stones
            // to reach and after below.
            if (!contains(string_enemies[lc.sg], as)) {
                ls.val += 32 * string_size[as] - 16;
                for (uint16_t xc = string_enemies[as]; xc != EOL; xc = list_next[xc]) {
                    uint16_t x = list_value[xc];
                    if (x == lc.sg)
                        continue;
                    // One liberty that x shares with the string and that is a poor point is enough
                    // to deny the bonus for x's other liberties.
                    bool poor = false;
                    for (uint16_t wc = string_libs[x]; wc != EOL && !poor; wc = list_next[wc])
                        if (is_lib(lc, list_value[wc]) &&
                            tac_poor_point(list_value[wc], lc.c, lc.ko_owner) == TAC_POINT_POOR)
                            poor = true;
                    if (!poor)
                        ls.val += 32 * (string_libcount[x] - lib_common(lc, string_libs[x]));
                }
            }
            // The captured string touches no defender but this one. It adds 32 when p has two
            // empty neighbours or another attacker stands at p.
            cell_list nbrs = string_enemies[as];
            if (tac_list_single(nbrs) && list_value[nbrs] == lc.sg && (ep >= 2 || tac_list_several(attackers)))
                ls.val += 32;
            ls.reach += string_size[as];
            ls.after += string_size[as];
            lc.bonus_small = false;
            ls.capture = true;
        } else if (m > after_start) {
            int shared = lib_common(lc, string_libs[as]);
            // With L = 2 and n = 1 an attacker of three liberties that shares two of them earns 16
            // but does not count as a capture, so this case must come before the next one. The
            // next one can hold only when m equals L + n, since m is already above L + n - 1.
            if (m == 3 && ls.n == 1 && lc.L == 2 && shared >= 2) {
                ls.val += 16;
            } else if (m <= lc.L + ls.n && shared >= m - 1) {
                ls.val += 16;
                ls.capture = true;
            }
        } else if (m >= 2) {
            for (uint16_t tc = defenders; tc != EOL; tc = list_next[tc])
                if (string_libcount[list_value[tc]] == 1)
                    ls.val += 16;
            if (m == 2) {
                int o = tac_other_liberty(as, p);
                ls.capture = true;
                int eo = point_empty_nbrs[o];
                bool summed = false;
                // The attacker's other liberty o leads nowhere much: fewer than two empty
                // neighbours, or two of which one is p, and a single attacker stone beside it.
                if ((eo < 2 || (eo == 2 && contains(point_empty_list[o], p))) &&
                    point_color_nbrs[2 * o + lc.a] == 1) {
                    bool all_safe = true;
                    int sum = 0;
                    for (uint16_t yc = string_enemies[as]; yc != EOL; yc = list_next[yc]) {
                        uint16_t y = list_value[yc];
                        sum += string_libcount[y];
                        // A defender string in atari around this attacker spoils the case unless p
                        // is its last liberty, where the move itself joins it.
                        if (string_libcount[y] <= 1 && !contains(string_libs[y], p))
                            all_safe = false;
                    }
                    if (all_safe) {
                        // One attacker stone between defender strings of two and three liberties
                        // gives 32 * 5 - 24 + 24 = 160. This replaces the run figures; if the test
                        // fails, weigh_run supplies them.
                        ls.val += 32 * sum - 24 + 24 * string_size[as];
                        summed = true;
                    }
                }
                if (!summed) {
                    weigh_run(lc, ls, as, o, kept);
                    runs++;
                }
            }
        }
        // Adds 4 for an attacker of two liberties and 1 for one of three.
        if (m == 2 || m == 3)
            ls.val += 10 - 3 * m;
    }
    // The remaining front points of this step come with a lone attacker, where there is no order
    // to depend on.
    if (offering >= 2 || runs >= 3)
        adj_order_counts(2 * p + lc.a);
}

// Step 5: the defender strings at p.
void weigh_friends(liberty_context& lc, liberty_state& ls, front_buffer& front)
{
    int p = ls.p;
    int ep = ls.ep;
    int ap = ls.ap;
    // NOSQUARE unless p has exactly one exit. Every read of a table at u below stands behind a
    // test of ep == 1, and a new one must too.
    int u = ep == 1 ? tac_only_empty_nbr(p) : NOSQUARE;
    cell_list attackers = point_adj_strings[2 * p + lc.a];
    cell_list defenders = point_adj_strings[2 * p + lc.c];
    // Two or more defender strings at p, and exactly two.
    bool several = tac_list_several(defenders);
    bool two = several && list_next[list_next[defenders]] == EOL;
    // The walk is order-free but for the count of new other liberties among three or
    // more two-liberty friends, a value taken while the sum is running, and the halved
    // shares of the reach when two or more friends take them.
    int two_libs = 0;
    bool running_value = false;
    int halved = 0;
    // Some attacker at p has more than 2 - ep liberties: the most any has, from step 4.
    bool flag_f = attackers == EOL ? ep == 1 && point_empty_nbrs[u] == 1 && point_color_nbrs[2 * u + lc.c] == 0
                                   : ep + ls.max_alib > 2;
    int prev_o = NOSQUARE;
    // p's two poor-point tests, each made once when first needed.
    int poor_here = -1;
    int poor_swapped = -1;
    auto poor_test = [&](int& kept, int ko_owner) {
        if (kept < 0)
            kept = tac_poor_point(p, lc.c, ko_owner);
        return kept;
    };
    // The tests of p's one exit u that hold for every friend (weigh_liberty has read u
    // whenever p has one exit).
    bool open_exit = several && ap == 0 && ep == 1 && point_color_nbrs[2 * u + lc.a] == 0;
    bool closed_exit = ep == 1 && ap == 0 && lc.L == 2 && point_empty_nbrs[u] == 1 && is_lib(lc, u) &&
                       !tac_list_several(point_adj_strings[2 * u + lc.c]);
    for (uint16_t tc = defenders; tc != EOL; tc = list_next[tc]) {
        uint16_t t = list_value[tc];
        int lt = string_libcount[t];
        if (t != lc.sg)
            ls.other_friend = true;
        if (lt == 1)
            ls.friend_in_atari = true;
        if (several && flag_f && lt == 2) {
            two_libs++;
            int o = tac_other_liberty(t, p);
            // Compared with the previous friend's other liberty alone, so among three friends the
            // liberties 5, 5, 7 count twice and 5, 7, 5 three times. The defended string itself
            // takes part here when it has two liberties.
            if (o != prev_o && point_color_nbrs[2 * o + lc.a] == 0 && point_empty_nbrs[o] == 0)
                ls.val += 32;
            prev_o = o;
        }
        // The tests above include the defended string; from here on t is another string that the
        // move at p would join.
        if (t == lc.sg)
            continue;
        if (open_exit && lt == 2)
            ls.val += contains(string_libs[t], u) ? 32 : 64;
        // For a friend sharing two liberties with the string, each attacker that touches both, has
        // at most two liberties, lies away from p and shares a liberty with the string adds 64.
        if (ap > 0 && lc.lib_set->count_in(string_libs[t], 3) == 2)
            for (uint16_t yc = string_enemies[lc.sg]; yc != EOL; yc = list_next[yc]) {
                uint16_t y = list_value[yc];
                if (string_libcount[y] <= 2 && contains(string_enemies[t], y) && !contains(string_libs[y], p) &&
                    lib_common(lc, string_libs[y]) > 0)
                    ls.val += 64;
            }
        if (lt == 1) {
            ls.val += 32;
            lc.friend_in_atari_met = true;
            if (lc.ko_owner == lc.c && string_size[t] == 1 && ep == 1 && ap == 0) {
                // The value offered is what ls.val has reached at this moment, with step 4 and the
                // friends so far but without later friends or step 6.
                front.add(u, ls.val);
                running_value = true;
            }
        }
        if (lc.L == 2 && lt == 2 && (ep >= 2 || (ap > 0 && ep >= 1)))
            ls.val += 48;

        // First of four exclusive cases. Each adds the friend's liberties to the same set, so a
        // liberty shared by two friends counts for the first one met. This case records the friend
        // in neither list.
        if (closed_exit) {
            int k = ls.reach_set->add_list(string_libs[t]);
            ls.after += k;
            ls.f += k;
        } else if (poor_test(poor_here, lc.ko_owner) == TAC_POINT_POOR) {
            list_insert_sorted(t, lc.friends);
            int k = ls.reach_set->add_list(string_libs[t]);
            ls.after += k;
            if (poor_test(poor_swapped, swapped_owner(lc.ko_owner)) == TAC_POINT_KO_FILL) {
                ls.f += k;
            } else {
                // Halving rounds down for each friend, so order matters. If one friend brings
                // three new liberties and another two, one of them common, the first order gives
                // 3/2 + 1/2 = 1 and the other 2/2 + 2/2 = 2. The count in after takes the full
                // share.
                ls.f += k / 2;
                halved++;
            }
        } else if (lc.L == 2 && lt == 2 && two) {
            // Exactly two strings meet at p, both with two liberties. If t's other liberty is new,
            // k is 1 and f grows by 2; that liberty is also offered at 5.
            int k = ls.reach_set->add_list(string_libs[t]);
            ls.after += k;
            ls.f += k + 1;
            front.add(tac_other_liberty(t, p), 5);
        } else {
            // The insertion fails when t was met before, so a friend goes on to stage 2 from here
            // only if it shares at least two liberties with the string.
            if (!list_insert_sorted(t, lc.seen))
                list_insert_sorted(t, lc.friends);
            int k = ls.reach_set->add_list(string_libs[t]);
            ls.after += k;
            ls.f += k;
        }
    }
    if (two_libs >= 3 || (running_value && several) || halved >= 2)
        adj_order_counts(2 * p + lc.c);
}

// Step 6: the empty neighbours of p.
void weigh_neighbours(const liberty_context& lc, liberty_state& ls)
{
    int p = ls.p;
    int ep = ls.ep;
    int ap = ls.ap;
    for (uint16_t qc = point_empty_list[p]; qc != EOL; qc = list_next[qc]) {
        int q = list_value[qc];
        int eq = point_empty_nbrs[q];
        int aq = point_color_nbrs[2 * q + lc.a];
        bool own_lib = is_lib(lc, q);
        // The neighbours of an open q outside the string's liberties, counted once.
        int k = eq >= 3 && !own_lib ? lib_missing(lc, point_empty_list[q]) : 0;
        // The one empty neighbour of q is p, so q is enclosed without an attacker beside it.
        if (eq == 1 && aq == 0) {
            ls.val += ep < 2 && ap == 0 ? 32 : 64;
            ls.second_line = true;
        } else if (k >= 2) {
            if (aq == 0)
                ls.val += 8;
            ls.val += 16 * (k - 1);
            // The largest share is taken back later, so one neighbour with k = 3 and no attacker
            // nets 40 - 32 = 8, while two of them net 80 - 32 = 48.
            ls.penalty = std::max(ls.penalty, 16 * (k - 1));
        } else if ((ep >= 2 || ap > 0) && eq == 2 && aq == 0) {
            for (uint16_t zc = point_empty_list[q]; zc != EOL; zc = list_next[zc]) {
                int z = list_value[zc];
                int ez = point_empty_nbrs[z];
                if (z == p || ez >= 3 || point_color_nbrs[2 * z + lc.a] > 0)
                    continue;
                // One of q's two empty neighbours is p, so a single z is weighed: 48 if q is its
                // one empty neighbour, otherwise 16.
                ls.val += ez == 1 ? 48 : 16;
                if (point_edge[q] != 0)
                    ls.second_line = true;
            }
        }
        if (!own_lib && ls.n > 0 && lc.L + ls.n - 1 > 2)
            for (uint16_t dc = point_adj_strings[2 * q + lc.c]; dc != EOL; dc = list_next[dc]) {
                int ld = string_libcount[list_value[dc]];
                // Cannot go negative, since ld is at least 3 and n at least 1: the least is 8 * (3
                // - 4 + 2) = 8.
                if (ld > 2)
                    ls.val += 8 * (ld - 4 + 2 * ls.n);
            }
        if (aq == 0)
            for (uint16_t zc = point_empty_list[q]; zc != EOL; zc = list_next[zc]) {
                int z = list_value[zc];
                if (!is_lib(lc, z) && point_color_nbrs[2 * z + lc.c] > 0)
                    ls.val += 4 * (4 - eq) + (point_color_nbrs[2 * z + lc.a] == 0 ? 4 : 0);
            }
    }
}

// The liberty count of the attacker string next to p (p has one attacker stone).
int lone_attacker_libs(int p, int a)
{
    // With a single attacker stone the list has one string, so its head is enough. With more
    // stones this would give the first string's count alone, so callers test for one stone first.
    cell_list at = point_adj_strings[2 * p + a];
    return at == EOL ? 0 : string_libcount[list_value[at]];
}

// The figures of liberty p that steps 9 and 10 start from: its empty neighbours, its
// attacker stones and, with one, the liberties of that stone's string.
struct point_counts {
    int ep;
    int ap;
    int lone_libs;
};

// Step 9: captures that save a friend in atari at p.
void save_neighbours(const liberty_context& lc, int p, const point_counts& pc, int& count)
{
    int ep = pc.ep;
    int ap = pc.ap;
    // Goes on only where p has fewer than two empty neighbours, and either no attacker or one
    // stone whose string has fewer than three liberties.
    if (!((ap == 0 && ep < 2) || (ap == 1 && pc.lone_libs < 3 && ep < 2)))
        return;
    for (uint16_t tc = adj_ordered(2 * p + lc.c); tc != EOL; tc = list_next[tc]) {
        uint16_t t = list_value[tc];
        if (t == lc.sg || string_libcount[t] != 1)
            continue;
        for (uint16_t xc = string_enemies[t]; xc != EOL; xc = list_next[xc]) {
            uint16_t x = list_value[xc];
            if (string_libcount[x] != 1)
                continue;
            // The candidate is the capturing point, not p. Capturing two stones gives 80, plus 32
            // for each liberty of the other defender strings that touch them.
            int v = 32 * string_size[x] + 16;
            for (uint16_t yc = string_enemies[x]; yc != EOL; yc = list_next[yc])
                if (list_value[yc] != lc.sg && list_value[yc] != t)
                    v += 32 * string_libcount[list_value[yc]];
            tac_cand_add(count, tac_liberty(x), v);
        }
    }
}

// 32 for each liberty of d outside the defended string's, less 32.
int outside_value(const liberty_context& lc, uint16_t d)
{
    // Three outside liberties give 64, one gives 0 and none gives -32, so a value from here may be
    // negative.
    return 32 * lib_missing(lc, string_libs[d]) - 32;
}

// Step 10: the empty points beyond p.
void second_line_points(const liberty_context& lc, int p, const point_counts& pc, int& count)
{
    int ep = pc.ep;
    int ap = pc.ap;
    if (!((ap == 0 && ep < 3) || (point_edge[p] == 2 && ap == 0 && lc.L > 2) ||
          (ap == 1 && pc.lone_libs < 3 && ep == 1)))
        return;
    for (uint16_t qc = point_empty_list[p]; qc != EOL; qc = list_next[qc]) {
        int q = list_value[qc];
        if (is_lib(lc, q))
            continue;
        for (uint16_t ac = adj_ordered(2 * q + lc.a); ac != EOL; ac = list_next[ac])
            if (string_libcount[list_value[ac]] == 1) {
                tac_cand_add(count, q, 32 * string_size[list_value[ac]] + 16);
                // Ends the search for captures after the first one; q may still be listed again by
                // the tests below.
                break;
            }
        int eq = point_empty_nbrs[q];
        if (point_color_nbrs[2 * q + lc.c] == 0) {
            if (eq <= 1) {
                if (point_edge[q] >= 2 || (point_edge[q] == 1 && point_edge[p] == 1)) {
                    // q - p is the direction of the step, so beyond is the next point on the
                    // straight line from p through q. NOSQUARE must be ruled out before the tables
                    // are read.
                    int beyond = tac_step(q, q - p);
                    if (beyond != NOSQUARE && point_string[beyond] == NOSTRING &&
                        point_color_nbrs[2 * beyond + lc.c] > 0)
                        for (uint16_t dc = point_adj_strings[2 * beyond + lc.c]; dc != EOL; dc = list_next[dc]) {
                            uint16_t d = list_value[dc];
                            // Strings already among the friends have their liberties listed in
                            // stage 2.
                            if (contains(lc.friends, d))
                                continue;
                            int v = outside_value(lc, d);
                            if (point_color_nbrs[2 * beyond + lc.a] > 0)
                                v /= 2;
                            tac_cand_add(count, q, v);
                        }
                }
            } else {
                // p is always one of the shared points, so this is at most 32 * (L - 1): with L =
                // 3 and nothing else shared it is 64.
                tac_cand_add(count, q, 32 * (lc.L - lib_common(lc, point_empty_list[q])));
            }
        } else {
            for (uint16_t dc = point_adj_strings[2 * q + lc.c]; dc != EOL; dc = list_next[dc])
                if (!contains(lc.friends, list_value[dc]))
                    tac_cand_add(count, q, outside_value(lc, list_value[dc]));
        }
    }
}

// Step 12: whether the point u beyond a one-exit liberty p is worth a move.
bool exit_qualifies(const liberty_context& lc, int p, int u)
{
    // A capture at u is accepted before any of the refusals below is tried.
    for (uint16_t ac = point_adj_strings[2 * u + lc.a]; ac != EOL; ac = list_next[ac])
        if (string_libcount[list_value[ac]] == 1)
            return true;
    int au = point_color_nbrs[2 * u + lc.a];
    int eu_edge = point_edge[u];
    if (au == 3 || (eu_edge == 1 && au == 2))
        return false;
    if (eu_edge == 1 && au == 1 && point_edge[p] == 1) {
        int beyond = tac_step(u, u - p);
        if (beyond != NOSQUARE && point_string[beyond] == NOSTRING)
            return false;
    }
    if (eu_edge == 0 && au == 1 && lone_attacker_libs(u, lc.a) >= 2)
        return false;
    // The one empty neighbour of u is then p. A single defender stone there whose string has two
    // liberties makes u not worth the move.
    if (point_empty_nbrs[u] == 1 && point_color_nbrs[2 * u + lc.c] == 1)
        for (uint16_t dc = point_adj_strings[2 * u + lc.c]; dc != EOL; dc = list_next[dc])
            if (string_libcount[list_value[dc]] == 2)
                return false;
    // Where point_edge is 0 or 1 the count starts at one, so a single attacker stone of a string
    // with two or more liberties on a diagonal refuses u. Elsewhere it takes two.
    int diagonal = point_edge[p] <= 1 ? 1 : 0;
    int start = point_nbr_start[p];
    for (int i = start; i < diag_end[start]; i++) {
        uint16_t s = point_string[p + diag_offset[i]];
        if (s != NOSTRING && string_color[s] == lc.a && string_libcount[s] >= 2)
            diagonal++;
    }
    return diagonal < 2;
}

// Steps 11 to 13: the points beyond p that a run along it would take.
void run_points(liberty_context& lc, const liberty_state& ls, int& count)
{
    int p = ls.p;
    int ep = ls.ep;
    int ap = ls.ap;
    if (ls.second_line && ap == 0 && ep == 2) {
        // ep == 2 guarantees the second entry read on the next line.
        int lo = list_value[point_empty_list[p]];
        int hi = list_value[list_next[point_empty_list[p]]];
        int x = point_color_nbrs[2 * lo + lc.a] > 0 ? lo : hi;
        if (!is_lib(lc, x) && !contains(lc.offered, x) &&
            ((point_color_nbrs[2 * x + lc.c] > 0 && point_color_nbrs[2 * x + lc.a] > 0) ||
             point_empty_nbrs[x] >= 3)) {
            tac_cand_add(count, x, 64);
            list_insert_sorted(static_cast<uint16_t>(x), lc.offered);
        }
    }
    if (ep == 1 && point_adj_strings[2 * p + lc.a] == EOL && lc.L >= 2) {
        int u = tac_only_empty_nbr(p);
        if (!is_lib(lc, u) && exit_qualifies(lc, p, u) &&
            (point_color_nbrs[2 * u + lc.a] > 0 || point_empty_nbrs[u] >= 2)) {
            bool low = point_edge[p] == 1 && point_edge[u] == 1 && point_color_nbrs[2 * u + lc.c] == 0;
            tac_cand_add(count, u, low ? 20 : 64);
            // One of u's two empty neighbours is p, so this adds the one point past u, at the same
            // 64 even when u itself was listed at 20.
            if (point_color_nbrs[2 * u + lc.a] == 0 && point_empty_nbrs[u] == 2)
                for (uint16_t zc = point_empty_list[u]; zc != EOL; zc = list_next[zc]) {
                    int z = list_value[zc];
                    if (z != p && !is_lib(lc, z))
                        tac_cand_add(count, z, 64);
                }
        }
    }
    if (point_edge[p] == 1 && ep == 2 && lc.L >= 3)
        for (uint16_t qc = point_empty_list[p]; qc != EOL; qc = list_next[qc]) {
            int q = list_value[qc];
            if (point_empty_nbrs[q] != 2 || point_color_nbrs[2 * q + lc.a] != 1 || point_edge[q] != 1)
                continue;
            // 32, or 64 when the point past q, away from p, has a defender stone beside it.
            int v = 32;
            for (uint16_t zc = point_empty_list[q]; zc != EOL; zc = list_next[zc])
                if (list_value[zc] != p && point_color_nbrs[2 * list_value[zc] + lc.c] > 0)
                    v += 32;
            tac_cand_add(count, q, v);
            lc.bonus_small = false;
        }
}

// Stage 1 for one liberty p.
void weigh_liberty(liberty_context& lc, int p, int& count, int& reach)
{
    liberty_state ls;
    ls.p = p;
    int ep = point_empty_nbrs[p];
    int ap = point_color_nbrs[2 * p + lc.a];
    ls.ep = ep;
    ls.ap = ap;
    // A fresh layer for each liberty: what the extension reaches is added to it, while the shared
    // set of liberties below stays as it is for the next one.
    tac_point_set_over reach_set(*lc.lib_set);
    ls.reach_set = &reach_set;
    // p's empty neighbours that are no liberties of the string.
    ls.n = reach_set.add_list(point_empty_list[p]);
    // The move fills p and opens n points: three liberties with two new ones become 3 + 2 - 1 = 4.
    ls.after = lc.L + ls.n - 1;
    ls.reach = lc.e - 1 + ls.n;
    if (ls.n >= 2)
        lc.bonus_small = false;

    ls.val = 32 * ls.n - 32;
    if (ep == 1) {
        int u = tac_only_empty_nbr(p);
        int eu = point_empty_nbrs[u];
        if (lc.L >= 3)
            ls.val += 4 * eu;
        // p is among u's empty neighbours but cannot set this, because a defender stone stands
        // beside it. Another point with few empty neighbours and no defender stone does.
        bool cramped = false;
        for (uint16_t wc = point_empty_list[u]; wc != EOL; wc = list_next[wc])
            if (point_empty_nbrs[list_value[wc]] < 3 && point_color_nbrs[2 * list_value[wc] + lc.c] == 0)
                cramped = true;
        if (point_color_nbrs[2 * u + lc.a] == 0 && eu != 4 && !(lc.L == 2 && eu == 3) && !cramped)
            ls.val += 4 * eu;
    }
    int d = point_edge[p];
    // Rises from -6 at 1 to 10 at 5 and stays at 10 beyond, so there is no jump at the limit.
    ls.val += d <= 5 ? 4 * d - 10 : 10;

    front_buffer front;
    // The order of the three steps matters: weigh_friends reads max_alib, which this step fills,
    // and may offer a front point at the value reached by then, which must not yet include
    // weigh_neighbours.
    weigh_attackers(lc, ls, front);
    weigh_friends(lc, ls, front);
    weigh_neighbours(lc, ls);

    ls.reach_set = nullptr;
    ls.reach += ls.f;
    if (ls.f >= 2)
        lc.bonus_small = false;
    cell_list attackers = point_adj_strings[2 * p + lc.a];
    if (ls.n == 0 && ls.max_alib <= lc.L)
        lc.pass_counter++;
    if ((attackers != EOL && ls.f >= 1) || ls.f >= 2)
        ls.val += 32 * ls.f + 12;
    // Adds to the sum above rather than replacing it: one liberty gained from a friend, with an
    // attacker at p and no capture, gives 32 + 12 + 40 = 84.
    if (!ls.capture && ls.f == 1 && ls.max_alib <= lc.L) {
        ls.val += 40;
    } else {
        if (!ls.capture && ls.reach > ls.min_alib)
            ls.val += 32;
        if (ls.f >= 3 && attackers != EOL)
            lc.bonus_small = false;
    }
    ls.val -= ls.penalty;
    if (ep == 0 && ap == 0 && !ls.capture && !lc.friend_in_atari_met)
        ls.val -= 32;

    // Listed even if p itself is then turned down.
    for (int i = 0; i < front.n; i++)
        tac_cand_add(count, front.pt[i], front.val[i]);
    // An extension that would leave fewer than two liberties is not listed, whatever its value.
    if (ls.after >= 2 && (ls.n + ls.f > 0 || ls.capture || ep >= 2 || ls.second_line ||
                          (lc.bonus_small && ls.other_friend) || ls.friend_in_atari))
        tac_cand_add(count, p, ls.val);

    // Both steps ask the lone attacker's liberties whenever p has one attacker stone.
    point_counts pc{ep, ap, ap == 1 ? lone_attacker_libs(p, lc.a) : 0};
    save_neighbours(lc, p, pc, count);
    second_line_points(lc, p, pc, count);
    run_points(lc, ls, count);
    // Overwritten by each call, so after the caller's loop it holds the figure of the last liberty
    // walked.
    reach = ls.reach;
}

// Stage 2: the liberties of the friends to join and the captures that free them.
void friend_moves(liberty_context& lc, int& count)
{
    // Kept apart from friends during the walk, so the strings found here are not searched in turn:
    // the search goes one step out from the original friends.
    cell_list collected = EOL;
    for (uint16_t tc = lc.friends; tc != EOL; tc = list_next[tc]) {
        uint16_t t = list_value[tc];
        int lt = string_libcount[t];
        // Joining at a shared point costs one liberty: with L = 3, lt = 4 and a limit of 5 the sum
        // is 6, and the friend is not searched. It still has its own liberties listed below.
        if (lt - 1 + lc.L > lc.limit)
            continue;
        for (uint16_t wc = string_libs[t]; wc != EOL; wc = list_next[wc]) {
            int w = list_value[wc];
            cell_list at_w = point_adj_strings[2 * w + lc.c];
            if (point_empty_nbrs[w] >= 2 || point_color_nbrs[2 * w + lc.a] > 0 || !tac_list_several(at_w) ||
                is_lib(lc, w) || tac_poor_point(w, lc.c, TAC_KO_NOBODY) != TAC_POINT_POOR)
                continue;
            for (uint16_t dc = at_w; dc != EOL; dc = list_next[dc]) {
                uint16_t d = list_value[dc];
                // Two joins cost two liberties, and the combined count must again stay within the
                // limit.
                if (d != t && lt + string_libcount[d] + lc.L - 2 <= lc.limit)
                    list_insert_sorted(d, collected);
            }
        }
    }
    list_merge(collected, lc.friends);
    list_free(collected);

    for (uint16_t tc = lc.friends; tc != EOL; tc = list_next[tc]) {
        uint16_t t = list_value[tc];
        int lt = string_libcount[t];
        for (uint16_t xc = string_enemies[t]; xc != EOL; xc = list_next[xc])
            tac_register_string(list_value[xc], lc.id);
        for (uint16_t wc = string_libs[t]; wc != EOL; wc = list_next[wc]) {
            int w = list_value[wc];
            int ew = point_empty_nbrs[w];
            int aw = point_color_nbrs[2 * w + lc.a];
            if (is_lib(lc, w)) {
                // A shared liberty was already weighed in stage 1. It gets 16 more when both
                // strings have two liberties and this is the one they share.
                if (lc.L == 2 && lt == 2 && lc.lib_set->count_in(string_libs[t], 2) == 1)
                    tac_cand_add(count, w, 16);
                continue;
            }
            if (ew == 0 && aw == 0 && lt >= 2)
                lc.pass_counter++;
            if (ew == 0 && point_color_nbrs[2 * w + lc.c] == 1)
                continue;
            int v;
            if (ew < 2 && aw == 0)
                v = 16;
            else
                v = std::max(19, 24 * (ew - list_count_common(point_empty_list[w], string_libs[t]) -
                                       lib_common(lc, point_empty_list[w])) -
                                     5);
            for (uint16_t dc = point_adj_strings[2 * w + lc.c]; dc != EOL; dc = list_next[dc]) {
                uint16_t d = list_value[dc];
                if (d == lc.sg || contains(lc.friends, d) || string_libcount[d] < 3)
                    continue;
                // Sets the value rather than adding to it: a closed w that touches another strong
                // string drops from 16 to 8.
                if (ew == 0 && aw == 0)
                    v = 8;
                else
                    v += 24 * std::min(5, string_libcount[d] - list_count_common(string_libs[d], string_libs[t]) - 1);
            }
            tac_cand_add(count, w, v);
        }
        for (uint16_t xc = string_enemies[t]; xc != EOL; xc = list_next[xc]) {
            uint16_t x = list_value[xc];
            int lx = string_libcount[x];
            if (lx == 1) {
                tac_cand_add(count, tac_liberty(x), 32 * string_size[x]);
            } else if (lx <= lc.L && lx <= lt) {
                for (uint16_t zc = string_libs[x]; zc != EOL; zc = list_next[zc]) {
                    int z = list_value[zc];
                    if (!is_lib(lc, z) && !contains(string_libs[t], z))
                        tac_cand_add(count, z, 8 * point_empty_nbrs[z]);
                }
                for (uint16_t yc = string_enemies[x]; yc != EOL; yc = list_next[yc])
                    if (string_libcount[list_value[yc]] == 1)
                        tac_cand_add(count, tac_liberty(list_value[yc]), 24);
            }
        }
    }
}

} // namespace

int tac_add_shared_lib_moves(uint16_t sg, int count)
{
    // Offers points one step away from the string that tie its liberties together. First come the
    // neighbours of a liberty that has another liberty beside it, then points touching two
    // liberties at once. The new count is returned.
    int c = string_color[sg];
    int a = 1 - c;
    cell_list libs = string_libs[sg];
    // The same liberties, to test points against.
    tac_point_set lib_set;
    lib_set.add_list(libs);
    cell_list seen = EOL;
    for (uint16_t pc = libs; pc != EOL; pc = list_next[pc]) {
        int p = list_value[pc];
        if (point_empty_nbrs[p] >= 2 && lib_set.holds_any(point_empty_list[p]))
            for (uint16_t qc = point_empty_list[p]; qc != EOL; qc = list_next[qc]) {
                int q = list_value[qc];
                // The insertion comes last in the test, so q is marked as seen only if it is
                // really listed here. Otherwise the second loop may still judge it.
                if (point_color_nbrs[2 * q + a] == 0 && !lib_set.contains(q) &&
                    list_insert_sorted(static_cast<uint16_t>(q), seen))
                    tac_cand_add(count, q, 40);
            }
        for (uint16_t qc = point_empty_list[p]; qc != EOL; qc = list_next[qc]) {
            int q = list_value[qc];
            // Here q is marked before its value is known, so a point that earns nothing is not
            // judged again from its other liberty.
            if (lib_set.contains(q) || lib_set.count_in(point_empty_list[q], 3) != 2 ||
                !list_insert_sorted(static_cast<uint16_t>(q), seen))
                continue;
            if (point_empty_nbrs[q] == 4) {
                tac_cand_add(count, q, 40);
            } else if (point_color_nbrs[2 * q + c] == 0) {
                if (point_edge[q] == 1 && point_color_nbrs[2 * q + a] == 1 && lone_attacker_libs(q, a) <= 3)
                    tac_cand_add(count, q, 30);
            } else {
                int g = 0;
                for (uint16_t tc = point_adj_strings[2 * q + c]; tc != EOL; tc = list_next[tc]) {
                    uint16_t t = list_value[tc];
                    // q is itself one of t's liberties outside the string's, and the 1 taken off
                    // stands for it. A friend with four liberties, one of them shared, gives g = 2
                    // and a value of 64.
                    g += string_libcount[t] - lib_set.count_in(string_libs[t]) - 1;
                }
                if (g > 0)
                    tac_cand_add(count, q, 32 * g);
            }
        }
    }
    list_free(seen);
    return count;
}

// Flattened: the weighing helpers above and the board's inline queries are taken in.
[[gnu::flatten]] int tac_add_liberty_moves(uint16_t sg, int count, int e, int limit, uint16_t id, int ko_owner)
{
    liberty_context lc;
    lc.sg = sg;
    lc.c = string_color[sg];
    lc.a = 1 - lc.c;
    lc.L = string_libcount[sg];
    lc.e = e;
    lc.limit = limit;
    lc.id = id;
    lc.ko_owner = ko_owner;
    lc.libs = string_libs[sg];
    tac_point_set lib_set;
    lib_set.add_list(lc.libs);
    // lc keeps a pointer to this local set, so the set must live as long as lc is used.
    lc.lib_set = &lib_set;

    int reach = 0;
    // Liberties are weighed in list order. friends, seen, offered, bonus_small and the counters
    // carry over from one to the next, so changing the order can change the candidates.
    for (uint16_t pc = lc.libs; pc != EOL; pc = list_next[pc])
        weigh_liberty(lc, list_value[pc], count, reach);
    if (reach > 1 && lc.friends != EOL)
        friend_moves(lc, count);
    // The pass needs two or more counts, which come from liberties that gain nothing against
    // attackers no stronger than the string and from closed points of friends, and no larger gain
    // met on the way.
    if (lc.bonus_small && lc.pass_counter > 1)
        tac_cand_add(count, PASS, 10);
    // These three lists were built during the call. lc.libs belongs to the board's string and must
    // not be freed.
    list_free(lc.friends);
    list_free(lc.seen);
    list_free(lc.offered);
    return count;
}
