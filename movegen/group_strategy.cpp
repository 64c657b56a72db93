// Group strategy reasons for the side clearly ahead: moves that press every enemy army
// worth attacking now, chosen by what state the army is in, and the link points of the
// side's type-9 connections.
#include "analysis/analysis.h"
#include "analysis/conn_eval_detail.h"
#include "lifedeath/lifedeath.h"
#include "movegen/movegen.h"
#include "movegen/reasons.h"
#include "tactics/tactics.h"

namespace {

using conn_eval::on_board;

constexpr int REASON_ATTACK_TARGET = 131;
constexpr int REASON_CAPTURE_TARGET = 136;
constexpr int REASON_WEAK_LINK = 211;

constexpr int WEAK_LINK_TYPE = 9;
constexpr int WEAK_LINK_STONE_VALUE = 10;
// The attack candidates of a captured army: 30 for the first, 10 less for each next.
constexpr int FIRST_CANDIDATE_BONUS = 30;
constexpr int CANDIDATE_STEP = 10;
constexpr int CANDIDATE_EMPTY_WEIGHT = 20;
constexpr int LIBERTY_EMPTY_WEIGHT = 25;
constexpr int CROWDED_BONUS = 25;
constexpr int KILL_BONUS = 50;
constexpr int KILL_PERCENT_MIN = 10;
constexpr int RUN_BLOCK_BONUS = 50;
constexpr int SHAPE_CONTESTED = 1;
constexpr int SHAPE_ENCLOSED = 2;

void attack(int p, int value)
{
    add_move_reason(static_cast<int16_t>(p), REASON_ATTACK_TARGET, value, NOSQUARE, 0);
}

// The captured army's attack candidates with falling bonuses.
void captured_army_reasons(uint16_t fs, int urgency)
{
    // The list belongs to this function, which frees it after the loop.
    cell_list moves = tac_attack_list(fs);
    int d = FIRST_CANDIDATE_BONUS;
    for (uint16_t c = moves; c != EOL; c = list_next[c]) {
        int p = list_value[c];
        if (on_board(p))
            attack(p, urgency + d + CANDIDATE_EMPTY_WEIGHT * point_empty_nbrs[p]);
        // The step is taken for off-board entries too, so the bonus follows the place in the list:
        // 30, 20, 10, 0, then -10 for a fifth candidate.
        d -= CANDIDATE_STEP;
    }
    list_free(moves);
}

// An army that neither runs nor has eyes in reserve: its liberties, the other liberties
// of the attacker's short strings at its crowded liberties, and the last liberties of
// its neighbour armies.
void closed_army_reasons(int a, int urgency)
{
    const int attacker = 1 - string_color[army_first_string(a)];
    for (uint16_t c = army_libs[a]; c != EOL; c = list_next[c]) {
        const int l = list_value[c];
        attack(l, urgency + LIBERTY_EMPTY_WEIGHT * point_empty_nbrs[l]);
        // The extra moves are for an army with at least two liberties, and only at a liberty with
        // no empty neighbour, where a stone played by the attacker gains no liberty from an
        // adjacent empty point.
        if (army_libcount[a] <= 1 || point_empty_nbrs[l] != 0)
            continue;
        for (uint16_t t = point_adj_strings[2 * l + attacker]; t != EOL; t = list_next[t]) {
            uint16_t s = list_value[t];
            // Strings with more than two liberties are left out. For the others the liberties
            // besides l are proposed, as l has had its reason above.
            if (string_libcount[s] > 2)
                continue;
            for (uint16_t m = string_libs[s]; m != EOL; m = list_next[m])
                if (list_value[m] != l)
                    attack(list_value[m], urgency + CROWDED_BONUS);
        }
    }
    for (uint16_t c = army_nbrs_of(a); c != EOL; c = list_next[c]) {
        const int b = list_value[c];
        if (army_libcount[b] != 1)
            continue;
        const int l = list_value[army_libs[b]];
        // A liberty shared with army a was already proposed by the first loop. Otherwise the value
        // grows with the stones at stake: a neighbour army of 4 stones adds 100.
        if (!list_contains_sorted(static_cast<uint16_t>(l), army_libs[a]))
            attack(l, urgency + LIBERTY_EMPTY_WEIGHT * army_size[b]);
    }
}

// Used when the army cannot run but has eyes in reserve, so the moves come from the kill search
// rather than from the liberties.
void kill_move_reasons(uint16_t fs, int urgency)
{
    cell_list moves = kill_moves_above(fs, KILL_PERCENT_MIN);
    for (uint16_t c = moves; c != EOL; c = list_next[c]) {
        int p = list_value[c];
        // The list may hold PASS or NOSQUARE, which are not points to give a reason to, and the ko
        // point is skipped as well.
        if (p != PASS && p != NOSQUARE && p != ko_point)
            attack(p, urgency + KILL_BONUS);
    }
    list_free(moves);
}

// The run lists are tried in index order and the first one with entries is the only one used;
// later categories add nothing once it has been handled.
void run_block_reasons(int a, int urgency)
{
    for (int cat = 0; cat < ARMY_RUN_LISTS; cat++) {
        cell_list run = army_run_lists[a][cat];
        if (run == EOL)
            continue;
        for (uint16_t c = run; c != EOL; c = list_next[c])
            attack(block_run_point(a, list_value[c]), urgency + RUN_BLOCK_BONUS);
        return;
    }
}

// The points of the army's strings are gathered into one list before a reason is added. Both the
// list returned for each string and the merged one are freed here. The reasons carry value 0, so
// the army's urgency plays no part in them.
void capture_point_reasons(int a)
{
    cell_list points = EOL;
    for (uint16_t c = army_strings[a]; c != EOL; c = list_next[c]) {
        cell_list caps = capture_short_liberty_reasons(list_value[c]);
        list_merge(caps, points);
        list_free(caps);
    }
    for (uint16_t c = points; c != EOL; c = list_next[c])
        if (on_board(list_value[c]))
            add_move_reason(static_cast<int16_t>(list_value[c]), REASON_CAPTURE_TARGET, 0, NOSQUARE, 0);
    list_free(points);
}

} // namespace

// Turns a point the army could run to into the point to play against it: p itself or one of its
// empty neighbours. With no empty neighbour the answer stays p.
int block_run_point(int a, int p)
{
    if (point_shape[p] == SHAPE_CONTESTED)
        return p;
    const int col = string_color[army_first_string(a)];
    int pick = p;
    int best = -1;
    bool own_touch = false;
    bool enemy_touch = false;
    for (uint16_t c = point_empty_list[p]; c != EOL; c = list_next[c]) {
        const int q = list_value[c];
        // Doubling keeps the score even, so the extra 1 for a stone of the running army beyond q
        // can only break ties: 3 empty neighbours score 6 and beat 2 with the extra, which score
        // 5. On equal scores the earlier neighbour stays.
        int score = 2 * point_empty_nbrs[q];
        if (point_edge[q] > 2) {
            int far = point_beyond(p, q);
            if (on_board(far) && point_string[far] != NOSTRING && string_color[point_string[far]] == col)
                score++;
        }
        if (score > best) {
            best = score;
            pick = q;
        }
        own_touch = own_touch || point_color_nbrs[2 * q + col] != 0;
        enemy_touch = enemy_touch || point_color_nbrs[2 * q + 1 - col] != 0;
    }
    // These flags cover the neighbours of every candidate q, not just of the pick. When none
    // touches the running army and one touches the other colour, an enclosed p is the better
    // block.
    if (!own_touch && enemy_touch && point_shape[p] == SHAPE_ENCLOSED)
        return p;
    return pick;
}

// Exactly one kind of reason is made per army, so the order of the tests matters: captured first,
// then unthreatened armies by whether they can run and have extra eyes, and threatened armies
// last.
void target_army_reasons(int a, int score)
{
    const uint16_t fs = army_first_string(a);
    if (fs == NOSTRING)
        return;
    const int urgency = army_urgency(a, score);
    const bool threatened = string_threat[fs] != 0;
    if (string_aliveness[fs] == CAPTURED)
        captured_army_reasons(fs, urgency);
    else if (!threatened && army_run_value[a] == 0 && army_extra_eyes[a] == 0)
        closed_army_reasons(a, urgency);
    else if (!threatened && army_run_value[a] == 0)
        kill_move_reasons(fs, urgency);
    else if (!threatened)
        run_block_reasons(a, urgency);
    else
        capture_point_reasons(a);
}

// Proposes the first point of the connection's e list, valued by the stones it joins: strings of 3
// and 2 stones give 10 * 5 = 50.
void weak_link_reasons(int color)
{
    for (int r = 0; r < MAX_CONNS; r++) {
        if (!conn_in_use(r) || conn_type[r] != WEAK_LINK_TYPE || conn_points_e[r] == EOL)
            continue;
        // A connection whose four counts are all zero is passed over even when its point list has
        // entries.
        if (conn_count_e[r] == 0 && conn_count_a[r] == 0 && conn_count_b[r] == 0 && conn_count_c[r] == 0)
            continue;
        const uint16_t s1 = conn_string1[r];
        const uint16_t s2 = conn_string2[r];
        if (s1 == NOSTRING || s2 == NOSTRING || string_color[s1] != color)
            continue;
        add_move_reason(static_cast<int16_t>(list_value[conn_points_e[r]]), REASON_WEAK_LINK,
                        WEAK_LINK_STONE_VALUE * (string_size[s1] + string_size[s2]), NOSQUARE, 0);
    }
}

// The target armies are collected first and handled afterwards, so the choice of targets is
// finished before the first reason is added.
void weak_army_strategy(int color, int handicap, int score)
{
    cell_list targets = EOL;
    // The scan goes over strings, and several may belong to one army; the lookup in the sorted
    // list keeps an army from being entered twice. Insertion has to keep the order that the lookup
    // relies on.
    for (int s = 0; s < string_count; s++)
        if (string_active[s] && string_army[s] != NOARMY && !list_contains_sorted(string_army[s], targets) &&
            army_is_target(string_army[s], color, handicap) != 0)
            list_insert_sorted(string_army[s], targets);
    for (uint16_t c = targets; c != EOL; c = list_next[c])
        target_army_reasons(list_value[c], score);
    weak_link_reasons(color);
    list_free(targets);
}
