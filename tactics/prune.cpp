// Candidate pruning: cleaning the candidate list, picking the depth's share of the
// best candidates onto the move stack, and the next depth's node budget.
//
// Design: picks are taken best first by repeated scans of the small list, each pick
// marked TAC_TAKEN. How many a depth may take shrinks with depth; a pick stops the
// choice when it falls too far below the first (by the level's floor and margin, and
// beyond the level's cut depth by 40). The closer the second pick is to the first, the
// smaller the share of the remaining nodes the first move's subtree gets.
#include <algorithm>

#include "tactics/tactics.h"
#include "tactics/noted_board.h"

namespace {

// A capture by color at p of one single enemy stone in atari that leaves p's stone
// with no liberty but the captured point: the shape of a ko capture.
bool ko_capture_shape(int p, int color)
{
    if (p == PASS || point_empty_nbrs[p] != 0 || point_color_nbrs[2 * p + color] != 0)
        return false;
    int in_atari = 0;
    int singles = 0;
    for (uint16_t c = point_adj_strings[2 * p + 1 - color]; c != EOL; c = list_next[c]) {
        uint16_t s = list_value[c];
        if (string_libcount[s] == 1) {
            in_atari++;
            if (string_size[s] == 1)
                singles++;
        }
    }
    return in_atari == 1 && singles == 1;
}

// What cleaning found: whether a pass is among the candidates, and the best candidate
// above TAC_FORBIDDEN (the earliest on ties; -1 when none is) without the ko check.
struct cleaned {
    bool pass = false;
    int best = -1;
};

// Marks invalid candidates, merges duplicates into their first entry and removes the
// kos side may not take. A merged entry becomes a TAC_TAKEN NOSQUARE one and is never
// picked; a repeat of a forbidden entry is merged without giving it its value. An
// entry's value is settled when the walk reaches it, and only merges raise it later,
// so that the best is followed as the walk goes.
cleaned clean_candidates(int n, int ko_owner, int side)
{
    uint64_t stamp = ++tmv_stamp;
    cleaned out;
    int best_value = TAC_FORBIDDEN;
    for (int i = 0; i < n; i++) {
        int p = tmv_pt[i];
        if (p < 0 || p > PASS || point_string[p] != NOSTRING) {
            tmv_val[i] = TAC_FORBIDDEN;
            continue;
        }
        if (p == NOSQUARE) {
            tmv_val[i] = TAC_TAKEN;
            continue;
        }
        if (tmv_seen[p] == stamp) {
            int f = tmv_first[p];
            if (f >= 0 && tmv_val[i] > tmv_val[f]) {
                tmv_val[f] = tmv_val[i];
                if (tmv_val[f] > best_value || (tmv_val[f] == best_value && f < out.best)) {
                    out.best = f;
                    best_value = tmv_val[f];
                }
            }
            tmv_val[i] = TAC_TAKEN;
            tmv_pt[i] = NOSQUARE;
            continue;
        }
        tmv_seen[p] = stamp;
        if (p == PASS)
            out.pass = true;
        bool ko = side != ko_owner && (p == ko_point || ko_capture_shape(p, side));
        tmv_first[p] = static_cast<int16_t>(ko ? -1 : i);
        if (ko)
            tmv_val[i] = TAC_FORBIDDEN;
        else if (tmv_val[i] > best_value) {
            out.best = i;
            best_value = tmv_val[i];
        }
    }
    return out;
}

// The best candidate above TAC_FORBIDDEN, the earliest on ties; position 0 when none is.
// The first pick passes over ko captures valued above 16 (check_kos); a side that does
// not own the ko has none left after clean_candidates, so its first pick needs no check.
int best_candidate(int n, bool check_kos, int side)
{
    int best = -1;
    int best_value = TAC_FORBIDDEN;
    for (int i = 0; i < n; i++) {
        int v = tmv_val[i];
        if (v <= best_value)
            continue;
        if (check_kos && v > 16 && ko_capture_shape(tmv_pt[i], side))
            continue;
        best = i;
        best_value = v;
    }
    return best < 0 ? 0 : best;
}

} // namespace

// Flattened: the cleaning, the picks and the ko-shape test are taken in.
[[gnu::flatten]] void tac_prune_push(int n, int ko_owner, int d, int breadth, int side, uint16_t sg, int liblimit)
{
    n = std::min(n, TAC_CANDIDATES);
    cleaned clean = clean_candidates(n, ko_owner, side);
    bool pass = clean.pass;

    int k = n;
    if (d > 3)
        k = std::min(k, breadth);
    if (d > 1)
        k = std::min(k, breadth + 1);
    if (d == 1)
        k = std::min(k, breadth + 2);

    int level = play_level;
    int w = td_first[d];
    int first = 0;
    int diff = 0;
    int libs = string_libcount[sg];
    for (int i = 0; i < k; i++) {
        bool check_kos = i == 0 && n > 1 && side == ko_owner;
        int b = i == 0 && !check_kos ? std::max(clean.best, 0) : best_candidate(n, check_kos, side);
        int p = tmv_pt[b];
        if (i == 0)
            first = tmv_val[b];
        if (i == 1) {
            tmv_val[b] = std::min(tmv_val[b], first);
            diff = first - tmv_val[b];
        }
        int v = tmv_val[b];
        if ((i > 0 && v < tac_floor_by_level[level]) || v <= TAC_FORBIDDEN ||
            (v < 80 && v < first - tac_margin_by_level[level] && p != PASS) ||
            (d > tac_cut_depth_by_level[level] && first > v + 40 && (libs > 3 || v < 64)) ||
            (i > 2 && libs > 2 && first > (liblimit + 2) * 32))
            break;
        tmv_val[b] = TAC_TAKEN;
        tac_push_move(w, p, side);
        if (p == PASS)
            pass = false;
    }
    if (pass)
        tac_push_move(w, PASS, side);
    td_last[d] = w;

    int pushed = w - td_first[d];
    int budget = td_budget[d];
    int left = budget - tac_nodes;
    if (pushed < 2 || left < 20 || !(diff < 64 || budget > 30))
        return;
    if (diff <= first / 4 && left >= 30)
        td_budget[d + 1] = tac_nodes + (d + 2) * left / (d + 4);
    else if (diff <= 32 && left > 40)
        td_budget[d + 1] = tac_nodes + (d + 3) * left / (d + 4);
    else if (diff > 48 || left <= 20)
        td_budget[d + 1] = budget - 3;
    else
        td_budget[d + 1] = budget - 5;
}
