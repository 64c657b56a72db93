// Two-point and dead-end eyes: an eye of two empty points valued from the classes of
// both points (with a short read when the table gives half an eye), and a dead end
// beside a junction, valued by what filling the junction leaves, or handed over as a
// region when the junction opens into wider eye space.
//
// Design: every trial move goes through try_play, which takes a move the reading path
// refuses back at once; a refused move counts as one that cannot be played, and the
// read that would follow it is skipped. All moves are taken back before returning.
#include "analysis/analysis.h"
#include "analysis/conn_eval_detail.h"

using conn_eval::captured;
using conn_eval::color_at;
using conn_eval::empty_at;
using conn_eval::for_nbrs;
using conn_eval::nbrs_of;
using conn_eval::on_board;
using conn_eval::string_at;
using conn_eval::threatened;
using conn_eval::trial_moves;

namespace {

void add_vital(int e, int p)
{
    if (on_board(p))
        list_insert_sorted(static_cast<uint16_t>(p), eye_vital_points[e]);
}

void add_point(int e, int p)
{
    list_insert_sorted(static_cast<uint16_t>(p), eye_points[e]);
}

// Plays color at p (registered under d); false, with the move already taken back, when
// the reading path refuses it.
bool try_play(trial_moves& moves, int p, int color, uint16_t d)
{
    int before = move_count;
    if (moves.play(p, color, d))
        return true;
    if (move_count > before)
        moves.take_back_last();
    return false;
}

int first_liberty(int s)
{
    return s == NOSTRING || string_libs[s] == EOL ? NOSQUARE : list_value[string_libs[s]];
}

// An own string next to p is CAPTURED.
bool own_captured_next_to(int p, int c)
{
    for (uint16_t k = point_adj_strings[2 * p + c]; k != EOL; k = list_next[k])
        if (captured(list_value[k]))
            return true;
    return false;
}

bool joins_eye(int j, int c)
{
    return nbrs_of(j, 1 - c) == 0 && nbrs_of(j, c) > 0 && !own_captured_next_to(j, c);
}

// The opponent's read at the junction j of a dead end worth eye_max 4 or more: when the
// owner captures a stone there and j then makes a sure eye point, the dead end is worth
// an eye.
void junction_capture_read(int j, int c, int e, uint16_t d, int L)
{
    trial_moves moves;
    if (!try_play(moves, j, 1 - c, d))
        return;
    int16_t x = NOSQUARE;
    int r = tac_read(point_string[j], eye_capture_depth_by_level[play_level], eye_capture_nodes_by_level[play_level],
                     eye_capture_libs_by_level[play_level], tactic_libs_by_level[play_level], c, d, x, TAC_KO_NOBODY);
    if (r != TAC_CAPTURED || !empty_at(x) || !try_play(moves, x, c, d))
        return;
    int cls = classify_eye_point(j, c, e, 0, d, L);
    if (cls == 10 || cls == 11) {
        if (eye_max[e] == 8)
            eye_val[e] = 8;
        else
            eye_max[e] = 8;
    }
}

} // namespace

void eval_two_point_eye(int p, int q, int c, int e, uint16_t d, int m, int L)
{
    if (e <= 0 || e >= MAX_EYES || !on_board(p) || !on_board(q))
        return;
    eval_trace_call("eval_two_point_eye", p, q);
    eye_type[e] = EYE_TWO_POINT;
    add_point(e, p);
    add_point(e, q);
    eye_min[e] = eye_val[e] = eye_max[e] = 0;

    int t = NOSTRING;
    for (int x : {p, q})
        for (uint16_t k = adj_ordered(2 * x + c); k != EOL; k = list_next[k]) {
            int s = list_value[k];
            if (captured(s) && !threatened(s))
                return;
            if (threatened(s))
                t = s;
        }

    int cp = classify_eye_point(p, c, e, 0, d, L);
    int cq = classify_eye_point(q, c, e, 0, d, L);
    int col_p = pair_col_by_class[cp];
    int row_q = pair_row_by_class[cq];
    int k = col_p + row_q;
    eye_max[e] = pair_eye_max[k];
    eye_val[e] = pair_eye_val[k];
    eye_min[e] = pair_eye_min[k];
    if (col_p == 0 && (row_q == 8 || row_q == 12))
        add_vital(e, p);
    if ((col_p == 2 || col_p == 3) && row_q == 0)
        add_vital(e, q);

    if (eye_val[e] == PAIR_READ) {
        eye_val[e] = 8;
        int x = pair_col_by_class[cq] == 3 ? p : q;
        trial_moves moves;
        if (try_play(moves, x, 1 - c, d)) {
            uint16_t sx = point_string[x];
            cell_list around = EOL;
            list_copy(string_enemies[sx], around);
            for (uint16_t j = around; j != EOL; j = list_next[j]) {
                int s = list_value[j];
                if (string_libcount[s] != 1)
                    continue;
                int lib = first_liberty(s);
                if (lib == first_liberty(sx)) {
                    eye_val[e] = 0;
                    add_vital(e, x);
                    break;
                }
                if (try_play(moves, lib, c, d)) {
                    if (string_libcount[point_string[lib]] == 1) {
                        eye_val[e] = 0;
                        add_vital(e, x);
                    }
                    moves.take_back_last();
                }
            }
            list_free(around);
        }
    }

    if (eye_val[e] == 0 && eye_max[e] == 8) {
        classify_eye_point(p, c, e, 1, d, L);
        classify_eye_point(q, c, e, 1, d, L);
    }
    if (eye_val[e] == 8 && t != NOSTRING) {
        eye_pot[e] = 8;
        int sp = string_save_point[t];
        bool save_taken = on_board(sp) && point_string[sp] != NOSTRING;
        if (!(m == 0 && save_taken))
            eye_val[e] = 4;
        eye_min[e] = 0;
        if (empty_at(sp))
            add_vital(e, sp);
    }
}

void eval_dead_end_eye(int D, int J, int S, int c, int e, uint16_t d, int m, int L)
{
    if (e <= 0 || e >= MAX_EYES || !on_board(D) || !on_board(J))
        return;
    eval_trace_call("eval_dead_end_eye", D, J);
    eye_type[e] = EYE_DEAD_END;
    add_point(e, D);
    eye_min[e] = eye_val[e] = eye_max[e] = 0;
    int enemy = 1 - c;

    int a = NOARMY;
    bool one_army = true;
    for (uint16_t k = adj_ordered(2 * J + c); k != EOL; k = list_next[k]) {
        int army = string_army[list_value[k]];
        if (a == NOARMY) {
            a = army;
        } else if (army != a) {
            a = NOARMY;
            one_army = false;
            break;
        }
    }

    int dead_ends = 0;
    int enemies = 0;
    int others = 0;
    int last_other = NOSQUARE;
    bool opens = false;
    // Empty neighbours that may open into the army's eye space. They are asked only when
    // the junction has dead ends and no captured stone opens it, and only until one does.
    int open_tests[4];
    int tests = 0;
    for_nbrs(J, [&](int n) {
        if (empty_at(n) && point_empty_nbrs[n] == 1 && !own_captured_next_to(n, c) && nbrs_of(n, enemy) == 0 &&
            nbrs_of(n, c) > 0) {
            add_point(e, n);
            dead_ends++;
        } else if (color_at(n, enemy)) {
            if (captured(point_string[n]) && one_army)
                opens = true;
            enemies++;
        } else if (empty_at(n)) {
            if (one_army && tests < 4)
                open_tests[tests++] = n;
            if (nbrs_of(n, enemy) > 0)
                add_vital(e, n);
            others++;
            last_other = n;
        }
        return false;
    });

    auto opens_into_space = [&] {
        if (opens)
            return true;
        for (int i = 0; i < tests; i++)
            if (eye_space_point(open_tests[i], c, a))
                return true;
        return false;
    };
    if ((dead_ends == 0 || opens_into_space()) && eye_space_point(J, c, a)) {
        list_free(eye_points[e]);
        list_free(eye_vital_points[e]);
        eval_dead_stone_eye(e, S, eye_strings_army(S, c), c, d, m, L);
        return;
    }

    if (dead_ends >= 2) {
        eval_dead_ends_junction(e, J, c, others, enemies, d, last_other, L);
        if (joins_eye(J, c))
            add_point(e, J);
    } else {
        if (joins_eye(J, c))
            add_point(e, J);
        int cls = -1;
        {
            trial_moves moves;
            if (try_play(moves, J, c, d))
                cls = classify_eye_point(D, c, e, 0, d, L);
        }
        if (cls >= 0)
            eye_max[e] = dead_end_max_by_class[cls];
        int beyond = point_beyond(J, D);
        if (eye_max[e] < 4) {
            if (eye_max[e] > 0)
                add_vital(e, J);
        } else if (point_empty_nbrs[J] == 3 && (point_edge[J] == 1 || empty_at(beyond)) && nbrs_of(J, enemy) == 0) {
            int y = NOSQUARE;
            for (uint16_t k = point_empty_list[J]; k != EOL && y == NOSQUARE; k = list_next[k])
                if (list_value[k] != D && list_value[k] != beyond)
                    y = list_value[k];
            add_vital(e, y);
            if (on_board(y) && point_edge[y] > 1) {
                int z = point_step(y, point_x[J] - point_x[D], point_y[J] - point_y[D]);
                if (empty_at(z) && point_empty_nbrs[z] > 2)
                    add_vital(e, z);
            }
            add_vital(e, J);
        } else {
            add_vital(e, J);
            if (cls == 3)
                classify_eye_point(D, c, e, 1, d, L);
        }

        if (cls >= 0 && eye_max[e] > 3 && nbrs_of(J, enemy) == 0 && point_empty_nbrs[J] < 4)
            junction_capture_read(J, c, e, d, L);

        if (eye_val[e] == 8) {
            bool lost = false;
            for_nbrs(D, [&](int n) {
                int s = string_at(n);
                if (s == NOSTRING || string_libcount[s] != 2)
                    return false;
                int b = NOSQUARE;
                for (uint16_t k = string_libs[s]; k != EOL; k = list_next[k])
                    if (list_value[k] != D)
                        b = list_value[k];
                if (!on_board(b))
                    return false;
                bool enemy_in_atari = false;
                for (uint16_t k = string_enemies[s]; k != EOL; k = list_next[k])
                    enemy_in_atari |= string_libcount[list_value[k]] == 1;
                if (point_empty_nbrs[b] > 1 ||
                    (nbrs_of(b, enemy) > 0 && !enemy_in_atari && opponent_stone_fails(b, c, d, L) == 0)) {
                    eye_val[e] = 0;
                    add_vital(e, b);
                    lost = true;
                }
                return lost;
            });
            if (!lost && classify_eye_point(D, c, e, 1, d, L) < 4)
                eye_val[e] = 0;
        } else if (eye_max[e] == 8) {
            classify_eye_point(D, c, e, 1, d, L);
        }
    }

    if (nbrs_of(J, c) == 1)
        for (uint16_t k = point_empty_list[J]; k != EOL; k = list_next[k]) {
            int y = list_value[k];
            if (point_empty_nbrs[y] > 1 || nbrs_of(y, c) > 0)
                add_vital(e, y);
        }
}
