// The effective liberty count inline, for the node test and the counter-attack test,
// which ask it at most nodes; eff_liberties (tactics.h) gives the same answer out of
// line. Included last, after tactics/noted_board.h: the board arrays read here are the
// noting views.
//
// Design of eff_liberties: one pass over the string's liberties weighs what each
// would gain on extension (new empty points, the liberties of friends joined there),
// notes points that are closed off (eyes, dead ends), one-exit points and the points
// shared with friends of two liberties, and keeps the best two gains; a second pass
// adds what capturing adjacent strings in atari would give. The early returns end the
// work once the estimate is known to exceed the limit.
#pragma once

#include <algorithm>

#include "tactics/tactics.h"
#include "tactics/noted_board.h"

namespace tac_eff {

inline void keep_best_two(int gain, int& best, int& second_best)
{
    if (gain > best) {
        second_best = best;
        best = gain;
    } else {
        second_best = std::max(second_best, gain);
    }
}

// What one liberty p of the string gives on extension.
struct liberty_gain {
    int gain = 0;
    bool unsafe = false;
    uint16_t friend_string = NOSTRING; // the other friend at p, when there is one
    bool several = false;              // two or more other friends at p
};

// Weighs the liberty p of s (colour c, L liberties, the set libs) against its other
// friends there.
inline liberty_gain weigh_liberty(uint16_t s, int p, int c, int L, const tac_point_set& lib_set, uint16_t id, int& shared2,
                           int& extra)
{
    liberty_gain lg;
    cell_list libs = string_libs[s];
    int ep = point_empty_nbrs[p];
    bool enemy_stone = point_color_nbrs[2 * p + 1 - c] > 0;
    // The strings other than s are registered in list order.
    cell_list friends = tac_registering_walk(2 * p + c, id, 3);
    if (tac_list_single(friends)) {
        lg.gain = ep - lib_set.count_in(point_empty_list[p]) - 1;
        return lg;
    }

    int u = ep == 1 ? tac_only_empty_nbr(p) : NOSQUARE;
    bool marked = false;
    int in_atari = 0;
    for (uint16_t f = friends; f != EOL; f = list_next[f]) {
        uint16_t t = list_value[f];
        if (t == s)
            continue;
        if (string_libcount[t] == 1) {
            in_atari++;
            if (string_size[t] == 1 || ep > 0 || enemy_stone)
                lg.unsafe = true;
        } else if (!enemy_stone && ep == 1 && point_empty_nbrs[u] == 1 && string_libcount[t] == 2 &&
                   list_contains_sorted(static_cast<uint16_t>(u), string_libs[t]) &&
                   tac_list_single(point_adj_strings[2 * u + c])) {
            lg.unsafe = true;
        } else if (string_libcount[t] == 2 && (ep >= 2 || enemy_stone)) {
            marked = true;
        }
    }
    if (marked)
        shared2++;
    if (in_atari >= 2)
        lg.unsafe = true;

    bool weigh_extra =
        !lg.unsafe && !enemy_stone &&
        (ep == 0 || (ep == 1 && (point_empty_nbrs[u] >= 2 || L >= 3 ||
                                 (!lib_set.contains(u) &&
                                  tac_list_several(point_adj_strings[2 * u + c])))));
    int own_beyond = ep == 1 && point_color_nbrs[2 * u + c] > 0 ? 1 : 0;
    tac_point_set reach;
    reach.add_list(point_empty_list[p]);
    lg.gain = ep - 1;
    for (uint16_t f = friends; f != EOL; f = list_next[f]) {
        uint16_t t = list_value[f];
        if (t == s)
            continue;
        if (weigh_extra)
            extra = std::max(extra, string_libcount[t] - lib_set.count_in(string_libs[t]) - own_beyond);
        if (lg.friend_string == NOSTRING)
            lg.friend_string = t;
        else if (t != lg.friend_string)
            lg.several = true;
        lg.gain += reach.add_list(string_libs[t]);
        tac_register_string(t, id);
    }
    if (lg.gain > 0)
        lg.gain -= reach.count_in(libs);
    return lg;
}

} // namespace tac_eff

inline int tac_eff_liberties(uint16_t s, int limit, uint16_t id, int& second)
{
    int c = string_color[s];
    int L = string_libcount[s];
    cell_list libs = string_libs[s];
    if (L == 1) {
        second = 1;
        return 1;
    }
    if (L > limit) {
        second = L;
        return L;
    }
    if (L == 2) {
        auto open = [c](int p) { return point_empty_nbrs[p] >= 2 || point_color_nbrs[2 * p + 1 - c] > 0; };
        if (open(list_value[libs]) && open(list_value[list_next[libs]])) {
            second = 2;
            return 2;
        }
    }

    tac_point_set lib_set;
    lib_set.add_list(libs);
    int dead_ends = 0;
    int eyes_alone = 0;
    int eyes_shared = 0;
    int runs = 0;
    int shared2 = 0;
    int best = 0;
    int second_best = 0;
    int run_best = 0;
    int extra = 0;
    bool tail = false;
    uint16_t shared_friend = NOSTRING;
    for (uint16_t l = libs; l != EOL; l = list_next[l]) {
        int p = list_value[l];
        int ep = point_empty_nbrs[p];
        bool enemy_stone = point_color_nbrs[2 * p + 1 - c] > 0;
        tac_eff::liberty_gain lg = tac_eff::weigh_liberty(s, p, c, L, lib_set, id, shared2, extra);
        int gain = lg.gain;
        if (gain <= 0 && !enemy_stone && !lg.unsafe)
            dead_ends++;

        bool run_step = false;
        bool general = true;
        if (ep == 0 && !enemy_stone && !lg.unsafe) {
            general = false;
            run_step = true;
            if (lg.friend_string == NOSTRING) {
                eyes_alone++;
            } else if (!lg.several && (shared_friend == NOSTRING || shared_friend == lg.friend_string)) {
                eyes_shared++;
                shared_friend = lg.friend_string;
            }
        } else if (ep == 1 && !enemy_stone && !lg.unsafe) {
            int u = tac_only_empty_nbr(p);
            if (!lib_set.contains(u)) {
                general = false;
                run_step = true;
                if (point_empty_nbrs[u] == 1 && point_color_nbrs[2 * u + c] == 0)
                    tail = true;
            }
        }
        if (general) {
            bool closed_by_enemies = false;
            if (ep == 0 && !lg.unsafe) {
                int k = 0;
                for (uint16_t e = tac_registering_walk(2 * p + 1 - c, id); e != EOL; e = list_next[e]) {
                    k += string_libcount[list_value[e]] - 1;
                    tac_register_string(list_value[e], id);
                }
                closed_by_enemies = k <= 1;
            }
            if (closed_by_enemies) {
                run_step = true;
            } else if (gain > 0) {
                tac_eff::keep_best_two(gain, best, second_best);
                int est = L - shared2 - 1 + second_best;
                if (est > limit) {
                    second = est;
                    return est;
                }
            }
        }
        if (run_step) {
            if (gain > run_best) {
                run_best = gain;
                if (L >= 3 && L + gain - 1 > limit) {
                    second = L + gain - 1;
                    return second;
                }
            }
            runs++;
        }
    }
    if (eyes_alone >= 2 || eyes_shared >= 2) {
        second = 10;
        return 10;
    }
    if (dead_ends == 4) {
        second = 5;
        return 5;
    }

    int cap = 0;
    for (uint16_t x = string_enemies[s]; x != EOL; x = list_next[x]) {
        uint16_t xs = list_value[x];
        if (string_libcount[xs] != 1)
            continue;
        int q = list_value[string_libs[xs]];
        tac_register_string(xs, id);
        int v = string_size[xs];
        bool considered;
        if (lib_set.contains(q)) {
            v -= 1;
            considered = cap == 1;
        } else if (string_size[xs] >= 2) {
            cap = 1;
            considered = true;
        } else {
            considered = cap == 1;
        }
        if (!considered)
            continue;
        int est = L - shared2 - 1 + std::max(v, second_best);
        if (est > 2) {
            bool met = false;
            bool dropped = false;
            for (uint16_t y = string_enemies[xs]; y != EOL; y = list_next[y]) {
                uint16_t ys = list_value[y];
                tac_register_string(ys, id);
                if (string_libcount[ys] == 1) {
                    met = true;
                    if (lib_set.contains(list_value[string_libs[ys]])) {
                        cap = 0;
                        dropped = true;
                    }
                    break;
                }
            }
            if (dropped)
                continue;
            if (!met && est > limit) {
                second = est;
                return est;
            }
        }
        tac_eff::keep_best_two(v, best, second_best);
    }

    int R = L - shared2 + cap;
    if (runs >= 2) {
        R += runs - 1;
        if (tail)
            R -= 1;
    }
    if (second_best >= 2)
        R += second_best - 1;
    int O = R + (runs >= 2 && tail ? 1 : 0);
    if (extra >= 3) {
        O += extra - 2;
        if (shared2 == 0 || L >= 4)
            R += extra - 2;
    }
    second = shared2 + O + (extra == 1 || extra == 2 ? 1 : 0);
    return R;
}
