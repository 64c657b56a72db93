// Judging single link points: whether the cutter can live on a point, the one kind-A
// and one kind-B links, and a point from which a shared liberty can be attacked. The
// move generator and the life-and-death reader call these for their own points too.
#include "analysis/conn_eval_detail.h"
#include "analysis/cut_memo.h"
#include "analysis/race_memo.h"
#include "board/stone_links.h"
#include "board/work_counts.h"

#include <cstdio>

using namespace conn_eval;

namespace {

// The cutter plays p and its stone is read: 1 when the move is refused or the stone is
// captured, else 0.
int safe_read_afresh(int p, int col, uint16_t depid)
{
    int cutter = 1 - col;
    int lim = tactic_libs_by_level[play_level];
    trial_moves moves;
    int m = move_count;
    if (!moves.play(p, cutter, NOSTRING))
        return 1;
    int x = point_string[p];
    bool ko_capture = string_size[x] == 1 && move_captured[m] != EOL && string_size[list_value[move_captured[m]]] == 1;
    if (string_libcount[x] == 1 && !ko_capture) {
        register_point(list_value[string_libs[x]], depid);
        return 1;
    }
    if (string_libcount[x] > 3)
        return 0;
    int16_t out = NOSQUARE;
    return tac_read(static_cast<uint16_t>(x), link_read_depth_by_level[play_level], link_read_nodes_by_level[play_level],
                    lim, tac_breadth_by_level[play_level], col, depid, out, cutter) == TAC_CAPTURED;
}

cut_key safe_key_for(int p, int col)
{
    uint64_t args = (static_cast<uint64_t>(static_cast<uint32_t>(p)) & 0x3FF) | static_cast<uint64_t>(col & 1) << 10 |
                    static_cast<uint64_t>(static_cast<uint32_t>(play_level) & 0xFF) << 11 |
                    static_cast<uint64_t>(static_cast<uint32_t>(move_count)) << 19;
    return cut_key_of(args);
}

// Built with VELM_CUT_MEMO_VERIFY, every kept read found is checked against the same
// read made afresh, as the exchange tests' answers are.
cut_verify_report safe_verify{"SAFE VERIFY"};

// safe_read_afresh; a read asked with no result id is kept in safe_memo as the exchange
// tests keep theirs (analysis/cut_memo.h) and answered from it when asked again.
int safe_read(int p, int col, uint16_t depid)
{
    if (depid != NOSTRING || !safe_memo_on || board_changing != 0 || list_pool_exhausted ||
        dep_record_id != NOSTRING || move_count + 1 > MAX_MOVES)
        return safe_read_afresh(p, col, depid);
    bool no_room = adj_record_depth + 2 > ADJ_RECORDINGS;
    return cut_kept_test<safe_memo, safe_memo_ring>(
        safe_key_for(p, col), true, no_room, safe_memo_written, safe_memo_hits,
        [&] { return safe_read_afresh(p, col, depid); }, [] { free_move_lists_above(1); }, safe_verify, p, -1);
}

} // namespace

int link_point_safe(int p, int col, uint16_t depid)
{
    work_count(WORK_LINK_SAFE, p, col, depid);
    int lim = tactic_libs_by_level[play_level];
    if (p != PASS && depid != NOSTRING)
        depend(p, depid);
    if (!empty_at(p))
        return 1;
    int empties = point_empty_nbrs[p];
    if (empties > lim)
        return 0;
    int open = 0, own_atari = 0, own_atari_size = 0;
    bool cutter_near = false;
    int answer = -1;
    for_nbrs(p, [&](int n) {
        int s = point_string[n];
        if (s == NOSTRING) {
            if (point_empty_nbrs[n] > lim + 1)
                open++;
        } else if (string_color[s] == col) {
            if (string_libcount[s] == 1) {
                own_atari++;
                own_atari_size = string_size[s];
            }
        } else {
            cutter_near = true;
            if (captured(s)) {
                answer = 1;
            } else if (string_libcount[s] + empties > lim + 1) {
                register_point(anchor_of(s), depid);
                answer = 0;
            }
        }
        return answer >= 0;
    });
    if (answer >= 0)
        return answer;
    if (!cutter_near) {
        if (empties == 0 && own_atari == 1)
            return own_atari_size > 1 ? 1 : 2;
        if (empties < 2 && own_atari == 0)
            return 1;
    }
    if (open > 1)
        return 0;
    if (p == ko_point)
        return 2;
    if (own_atari > 0)
        return 0;
    return safe_read(p, col, depid);
}

namespace {

// The first string of the cutter's list of strings that have the empty p as a liberty.
int first_adjacent(int p, int color)
{
    cell_list l = on_board(p) ? adj_ordered(2 * p + color) : EOL;
    return l == EOL ? NOSTRING : list_value[l];
}

} // namespace

int eval_link_b_one(int conn, int16_t& p1, int16_t& p2, uint16_t)
{
    p1 = p2 = NOSQUARE;
    int q = list_value[conn_points_b[conn]];
    int A = is_liberty(q, conn_string1[conn]) ? conn_string1[conn] : conn_string2[conn];
    int F = A == conn_string1[conn] ? conn_string2[conn] : conn_string1[conn];
    int col = string_color[A], cutter = 1 - col;
    int N = NOSQUARE, m1 = NOSQUARE, m2 = NOSQUARE;
    int start = point_nbr_start[q];
    for (int i = start; i < nbr_end[start]; i++) {
        int n = q + nbr_offset[i];
        if (N == NOSQUARE && holds(n, A))
            N = n;
        int slot = dir_slot[i];
        if (m1 == NOSQUARE && line_sight_dist[q][slot] == 2 && holds(line_sight_stone[q][slot], F)) {
            m1 = n;
            m2 = point_beyond(n, q);
        }
        if (N != NOSQUARE && m1 != NOSQUARE)
            break;
    }
    if (N == NOSQUARE || m2 == NOSQUARE)
        return 0;
    int ux = point_x[N] - point_x[q], uy = point_y[N] - point_y[q];
    int dx = point_x[m1] - point_x[q], dy = point_y[m1] - point_y[q];
    auto E = [&](int p) { return nbrs_of(p, cutter); };
    auto pair = [&](int a, int b) {
        p1 = static_cast<int16_t>(a);
        p2 = static_cast<int16_t>(b);
    };
    auto final_rule = [&]() {
        if (E(m2) > 0)
            pair(m2, m1);
        else
            pair(m1, m2);
        return owner_captured(m1) || owner_captured(m2) ? 6 : 0;
    };
    int sq = point_shape[q];

    // Along the edge.
    if (point_edge[q] <= 2 && point_edge[m2] == point_edge[q] && sq != 1) {
        if (E(m2) > 0 && (E(m1) > 0 || string_libcount[F] <= 2)) {
            int s = first_adjacent(m1, cutter);
            if (E(m1) > 0 && s != NOSTRING && string_libcount[s] == 2) {
                pair(m1, m2);
                return 2;
            }
            s = first_adjacent(m2, cutter);
            if (point_edge[m1] == 1 && point_edge[m2] == 1 && point_shape[m2] == 1 && E(m1) == 1 && s != NOSTRING &&
                string_libcount[s] == 3) {
                pair(m1, m2);
                return 2;
            }
            return final_rule();
        }
        if (point_shape[m2] == 1 || (string_libcount[F] <= 2 && E(m1) == 0))
            pair(m2, m1);
        else
            pair(m1, m2);
        return owner_captured(m1) || owner_captured(m2) ? 6 : 2;
    }
    if (sq >= 4 && E(m1) == 0 && E(m2) == 0) {
        if (string_libcount[A] > 2)
            pair(m2, m1);
        else
            pair(point_step(N, dx, dy), m2);
        return 2;
    }
    int m2u = point_step(m2, ux, uy);
    if (point_edge[m2] > 2 && empty_at(m2u) &&
        (shape_at(point_step(q, 3 * dx - ux, 3 * dy - uy)) >= 4 || nbrs_of(point_step(m1, -ux, -uy), col) > 0) &&
        point_shape[m2] != 1 && E(m1) == 0) {
        pair(m1, m2);
        return 2;
    }
    if (E(q) == 0 && point_edge[q] <= 3 && point_edge[q] < point_edge[N] && point_shape[m2] != 1 && E(m1) == 0) {
        pair(m2, m1);
        return 2;
    }
    int Y = point_step(m1, ux, uy);
    if (color_at(m2u, col) && empty_at(Y)) {
        pair(m1, m2);
        if (E(Y) > 0)
            return 0;
        if (nbrs_of(Y, col) == 3 && point_edge[Y] > 1 && libs_of(string_at(point_step(m1, 2 * ux, 2 * uy))) == 1)
            return 0;
        if (E(m2) == 0)
            return 2;
        return final_rule();
    }
    if (point_shape[m2] != 1 && E(m1) == 1) {
        pair(m1, m2);
        if (owner_captured(m1))
            return 6;
        if (sq >= 4 && string_libcount[F] > 2)
            return 2;
        if (string_libcount[A] > 2 && string_libcount[F] > 2 && sq != 1 && (string_size[A] > 1 || sq > 2))
            return 1;
        return final_rule();
    }
    if (sq >= 4 && E(m1) == 0 && point_empty_nbrs[m1] < 4) {
        pair(m2, m2);
        return owner_captured(m2) ? 6 : 2;
    }
    return final_rule();
}

int eval_link_a_one(int conn, int a, int16_t& p1, int16_t& p2, uint16_t depid)
{
    p1 = p2 = NOSQUARE;
    int s1 = conn_string1[conn], s2 = conn_string2[conn];
    if (captured(s1) || captured(s2) || !list_contains_sorted(static_cast<uint16_t>(a), conn_points_a[conn]))
        return 0;
    bool thr = threatened(s1) || threatened(s2);
    int col = string_color[s1], cutter = 1 - col;
    int N = NOSQUARE;
    for_nbrs(a, [&](int n) {
        if (holds(n, s1) || holds(n, s2))
            N = n;
        return N != NOSQUARE;
    });
    if (N == NOSQUARE)
        return 0;
    int near = point_string[N], far = near == s1 ? s2 : s1;
    int back = point_beyond(a, N);
    int M = NOSQUARE;
    for_nbrs(a, [&](int e) {
        if (e != back && empty_at(e) && holds(point_beyond(e, a), far))
            M = e;
        return M != NOSQUARE;
    });
    if (M == NOSQUARE)
        return 0;
    p1 = static_cast<int16_t>(M);
    int dx = point_x[M] - point_x[a], dy = point_y[M] - point_y[a];
    int ux = point_x[N] - point_x[a], uy = point_y[N] - point_y[a];
    int X = point_step(N, dx, dy), Z = point_step(N, 2 * dx, 2 * dy);
    int Y = point_edge[a] <= 1 ? a : point_step(a, -dx, -dy);
    bool roomy = string_libcount[s1] > 2 && string_libcount[s2] > 2;
    auto E = [&](int p) { return nbrs_of(p, cutter); };

    if (roomy && !thr && owner_captured(X))
        return 6;
    if (empty_at(X)) {
        for (uint16_t i = point_adj_strings[2 * X + col]; i != EOL; i = list_next[i])
            if (string_libcount[list_value[i]] == 2)
                return 2;
        if (point_edge[M] == 1 && roomy && !thr)
            return 6;
        if (point_shape[M] != 1 && point_shape[a] != 1 && (color_at(Y, col) || E(Y) == 0) && !thr && roomy &&
            cut_test_two_strings(M, X, Z, depid, col) == 0 && cut_test_three_moves(X, M, a, depid, col) == 0)
            return 6;
        int zs = string_at(Z);
        if ((zs != NOSTRING && string_color[zs] == cutter && string_libcount[zs] <= 2) ||
            (E(M) == 0 && cut_test_exchange(Z, X, M, depid, col) == 0))
            p2 = static_cast<int16_t>(X);
        return 2;
    }
    int x = string_at(X);
    if (x == NOSTRING)
        return 0;
    register_point(X, depid);
    if (point_edge[M] == 1 && point_shape[a] != 1 && string_libcount[s1] >= 2 && string_libcount[s2] >= 2)
        return 2;
    if (point_edge[M] != 1 && holds(point_step(M, -ux, -uy), far) && string_libcount[s1] > 3 &&
        string_libcount[s2] > 3 && !color_at(back, cutter) && string_libcount[x] == 2)
        return 6;
    if (string_libcount[x] == 1)
        return 2;
    if (string_libcount[x] == 2) {
        int W = point_step(X, ux, uy);
        bool w_atari = false;
        if (on_board(W))
            for (uint16_t i = point_adj_strings[2 * W + cutter]; i != EOL; i = list_next[i])
                w_atari = w_atari || string_libcount[list_value[i]] == 1;
        if (string_size[x] > 1 || empty_at(Z) || empty_nbrs(W) > 0 || nbrs_of(W, col) > 0 || w_atari)
            return 2;
        return 5;
    }
    if (point_empty_nbrs[a] >= 3 || point_shape[a] == 1)
        return cut_test_exchange(X, M, a, depid, col) != 0 ? 0 : 2;
    return 2;
}

int find_cut_point(int s1, int s2, int p)
{
    if (!on_board(p) || point_edge[p] <= 2)
        return NOSQUARE;
    for (uint16_t i = point_empty_list[p]; i != EOL; i = list_next[i]) {
        int e = list_value[i];
        int found = NOSQUARE;
        for_nbrs(e, [&](int n) {
            if (holds(n, s1) || holds(n, s2)) {
                int f = point_beyond(e, n);
                if (empty_at(f) && f != p)
                    found = f;
            }
            return found != NOSQUARE;
        });
        if (found != NOSQUARE)
            return found;
    }
    return NOSQUARE;
}
