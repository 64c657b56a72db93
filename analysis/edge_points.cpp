// The edge analysis's point tests: how an empty point near a side stands for the colour
// around it (edge_point_eval), whether the other colour can come in beside it from
// inside (edge_invasion_test) or along the side (edge_hane_test, edge_reach_test).
//
// Every step of in, along or out goes through edge_step, which answers NOSQUARE past a
// side instead of wrapping into the next row; the queries of conn_eval take NOSQUARE as
// a point that holds no stone, is not empty and has no neighbours. The hane search's
// steps along the side stay within a reach worked out through edge_step once per board
// size.
#ifdef VELM_HANE_REACH_VERIFY
#include "analysis/table_verify.h"
#endif

#include "analysis/edge_detail.h"

using namespace conn_eval;

namespace {

bool stone_at(int p)
{
    return string_at(p) != NOSTRING;
}

// p holds a string of the other colour of col that is not CAPTURED.
bool live_enemy_at(int p, int col)
{
    int s = string_at(p);
    return s != NOSTRING && string_color[s] == 1 - col && !captured(s);
}

// p has stones of col next to it and none of the other colour.
bool own_only(int p, int col)
{
    return nbrs_of(p, col) > 0 && nbrs_of(p, 1 - col) == 0;
}

bool first_line(int p)
{
    return edge_of(p) == 1;
}

bool corner(int p)
{
    return edge_of(p) == 0;
}

bool enclosed_shape(int sh)
{
    return sh >= 4 && sh <= 8;
}

// Backing of q by the side n = q + dir when q - dir holds a stone: n is own ground
// that the enemy cannot reach from inside, n lies nearer a side than q, own stones
// stand behind an enemy-free n, or the point beyond n touches own stones only.
bool backed_toward(int q, int dir, int in, int col)
{
    int foe = 1 - col;
    int n = edge_step(q, dir);
    int n_in = edge_step(n, in);
    int beyond = edge_step(n, dir);
    if (own_only(n, col) && (stone_at(n_in) || nbrs_of(n_in, foe) == 0))
        return true;
    int t = string_at(beyond);
    if (point_edge_max[n] >= 2 && t != NOSTRING && string_color[t] == col && string_libcount[t] >= 4)
        return true;
    if (point_edge_max[q] <= 4 && (point_edge_max[n] < point_edge_max[q] || point_edge[n] < point_edge[q]))
        return true;
    if (edge_of(n) >= 2 && nbrs_of(n, foe) == 0 && nbrs_of(n_in, foe) == 0 && nbrs_of(n_in, col) > 0)
        return true;
    return own_only(beyond, col);
}

bool edge_backed(int q, int in, int along, int col, int depth)
{
    if (first_line(q)) {
        if (depth >= 2)
            return true;
        for (int n : {edge_step(q, along), edge_step(q, -along)})
            if (empty_at(n) && own_only(n, col))
                return true;
        return false;
    }
    if (corner(q))
        return false;
    bool m_stone = stone_at(edge_step(q, -along));
    bool n_stone = stone_at(edge_step(q, along));
    if (m_stone && !n_stone)
        return backed_toward(q, along, in, col);
    if (n_stone && !m_stone)
        return backed_toward(q, -along, in, col);
    return m_stone && n_stone;
}

// A contact that does not weaken q: its one empty neighbour u lies nearer the side, its
// own stones are one string or one army, and an enemy stone stands opposite u.
bool contact_held(int q, int col)
{
    if (point_empty_nbrs[q] != 1 || nbrs_of(q, col) < 2)
        return false;
    cell_list own = adj_ordered(2 * q + col);
    if (own == EOL)
        return false;
    uint16_t next = list_next[own];
    if (next != EOL) {
        int a = string_army[list_value[own]];
        if (a == NOARMY || a != string_army[list_value[next]])
            return false;
    }
    int u = list_value[point_empty_list[q]];
    return point_edge[u] < point_edge[q] && color_at(point_beyond(q, u), 1 - col);
}

bool armies_differ(int c)
{
    return string_army[conn_string1[c]] != string_army[conn_string2[c]];
}

// A weak connection of col through q between two armies.
bool weak_link_through(int q)
{
    if (point_conns_e[q] != EOL) {
        for (uint16_t i = point_conns_e[q]; i != EOL; i = list_next[i]) {
            int c = list_value[i];
            if (conn_strength[c] < 4 && armies_differ(c))
                return true;
        }
        return false;
    }
    for (uint16_t i = point_conns_a[q]; i != EOL; i = list_next[i]) {
        int c = list_value[i];
        if (conn_count_e[c] == 0 && conn_type[c] == 3 && conn_strength[c] < 4 && armies_differ(c))
            return true;
    }
    return false;
}

// How many points the hane test's search from p along d looks at (edge_hane_reach):
// it stops past the side, at a corner, on a first-line point entered from off the first
// line, and after EDGE_SEARCH_EMPTY points; from the first line it does not start when
// the side turns away one point on, nor from a corner unless the second point is on the
// first line.
int hane_reach_afresh(int p, int d)
{
    int pd = edge_step(p, d);
    if (pd == NOSQUARE)
        return 0;
    if (first_line(p) && edge_of(pd) <= 1 && edge_of(edge_step(pd, d)) > edge_of(pd))
        return 0;
    if (corner(p) && !first_line(edge_step(pd, d)))
        return 0;
    int n = 0;
    int prev = NOSQUARE;
    for (int x = pd; x != NOSQUARE; x = edge_step(x, d)) {
        n++;
        if (corner(x) || (first_line(x) && prev != NOSQUARE && !first_line(prev)) || n == EDGE_SEARCH_EMPTY)
            break;
        prev = x;
    }
    return n;
}

// The slot of the unit step d in edge_hane_reach.
int hane_slot(int d)
{
    return d == 1 ? 0 : d == -1 ? 1 : d == board_size ? 2 : 3;
}

// Fills edge_hane_reach for the board of the present size.
void build_hane_reach()
{
    for (int slot = 0; slot < 4; slot++) {
        int d = slot == 0 ? 1 : slot == 1 ? -1 : slot == 2 ? board_size : -board_size;
        for (int p = 0; p < num_points; p++)
            edge_hane_reach[static_cast<size_t>(slot)][static_cast<size_t>(p)] =
                static_cast<int8_t>(hane_reach_afresh(p, d));
    }
    edge_hane_reach_size = board_size;
}

#ifdef VELM_HANE_REACH_VERIFY
// Built with VELM_HANE_REACH_VERIFY, every reach taken from the table is worked out
// afresh too and the two are compared.
table_verify_report hane_verify{"hane reach"};
#endif

// The first stone seen from the empty p along d, as the hane test looks for it, within
// the reach of p along d (whose slot in edge_hane_reach is reach_slot); NOSQUARE when
// there is none. k receives the empty points passed.
int hane_stone(int p, int d, int reach_slot, int& k)
{
    int n = edge_hane_reach[static_cast<size_t>(reach_slot)][static_cast<size_t>(p)];
#ifdef VELM_HANE_REACH_VERIFY
    hane_verify.check(n, hane_reach_afresh(p, d), p, d);
#endif
    int x = p;
    for (k = 0; k < n; k++) {
        x += d;
        if (point_string[x] != NOSTRING)
            return x;
    }
    return NOSQUARE;
}

// A weak link through q that lets the other colour of col in, whichever way along.
bool invaded_by_link(int q, int col)
{
    return nbrs_of(q, 1 - col) == 0 && weak_link_through(q);
}

// edge_invasion_test past its link check, the part that depends on along.
int invasion_along(int q, int in, int along, int col)
{
    int foe = 1 - col;
    int q_in = edge_step(q, along);
    int q_diag = edge_step(q_in, in);

    int s1 = string_at(q_in);
    if (s1 != NOSTRING) {
        if (string_color[s1] == foe && captured(s1))
            return 0;
        if (string_libcount[s1] == 1)
            return 1;
        if (string_size[s1] == 1 && string_libcount[s1] == 2 && edge_of(q_in) >= 2)
            for (uint16_t i = string_libs[s1]; i != EOL; i = list_next[i])
                if (list_value[i] != q && point_empty_nbrs[list_value[i]] >= 2)
                    return 1;
        if (string_libcount[s1] <= 3 && point_empty_nbrs[q] == 3 && empty_at(edge_step(q, in)) &&
            live_enemy_at(q_diag, col))
            return 1;
        if (edge_of(q) <= 1)
            return 0;
        int outside = edge_step(q, -in);
        int t = string_at(edge_step(outside, along));
        if (!live_enemy_at(edge_step(outside, along), col))
            return 0;
        if (edge_of(outside) > 2 && string_libcount[t] <= 2)
            return 0;
        return 1;
    }
    if (!empty_at(q_in))
        return 0;
    if (stone_at(q_diag))
        return live_enemy_at(q_diag, col) && nbrs_of(q_in, col) == 0 && point_empty_nbrs[q] >= 2;
    if (!empty_at(q_diag))
        return 0;

    int q_up = edge_step(q, in);
    int diag_along = edge_step(q_diag, along);
    int diag_up = edge_step(q_diag, in);
    if (first_line(q) && edge_of(q_diag) >= 2 &&
        (live_enemy_at(diag_along, col) || (empty_at(q_up) && live_enemy_at(diag_up, col))))
        return 1;
    if (edge_of(q_diag) <= 2 || stone_at(q_up) || stone_at(edge_step(q_in, along)) ||
        stone_at(edge_step(q_in, -in)))
        return 0;
    if (nbrs_of(q_up, foe) > 0 && nbrs_of(q_up, col) == 0)
        return 1;
    int s_along = string_at(diag_along);
    bool own_along = s_along != NOSTRING && string_color[s_along] == col;
    if ((!own_along && live_enemy_at(diag_up, col)) || live_enemy_at(diag_along, col))
        return 1;
    int diag_far = edge_step(diag_along, along);
    return empty_at(diag_along) && edge_of(diag_along) >= 2 && empty_at(edge_step(diag_far, -in)) &&
           nbrs_of(q_in, col) == 0 && live_enemy_at(diag_far, col);
}

} // namespace

int edge_point_eval(int q, int in, int along, int slot_plus, int slot_minus, int depth)
{
    if (!empty_at(q))
        return 0;
    int scanned;
    if (point_adj_strings[2 * q + BLACK] != EOL)
        scanned = BLACK;
    else if (point_adj_strings[2 * q + WHITE] != EOL)
        scanned = WHITE;
    else
        return 0;
    // One ordered walk per list: a second note of the same unchanged list adds nothing.
    cell_list first = adj_ordered(2 * q + scanned);
    int s_main = list_value[first];
    int col = scanned;
    bool met_captured = false;
    for (uint16_t i = first; i != EOL; i = list_next[i]) {
        int s = list_value[i];
        if (captured(s)) {
            col = 1 - col;
            met_captured = true;
            s_main = s;
            break;
        }
        if (string_threat[s] == 2)
            s_main = s;
    }
    // With no black string next to q, the black list's walk would only note q again.
    if (!met_captured && scanned == BLACK)
        for (uint16_t i = adj_ordered(2 * q + WHITE); i != EOL; i = list_next[i])
            if (captured(list_value[i])) {
                met_captured = true;
                s_main = list_value[i];
                break;
            }

    int foe = 1 - col;
    int v = 0;
    if (nbrs_of(q, foe) == 0) {
        int q_in = edge_step(q, in);
        bool closed = stone_at(q_in) || (nbrs_of(q, col) >= 2 && nbrs_of(q_in, col) > 0);
        bool may_invade = (!corner(q) && depth == 1 && closed) || edge_of(q) >= 2;
        // Both ways share the link check, made once (q has no enemy neighbour here).
        if (may_invade && (weak_link_through(q) || invasion_along(q, in, along, col) ||
                           invasion_along(q, in, -along, col)))
            v = EDGE_INVADABLE;
        else if (!closed && !edge_backed(q, in, along, col, depth))
            v = EDGE_OPEN;
        v += edge_hane_test(q, -in, along, col, slot_plus, slot_minus);
        if (empty_at(q_in) && nbrs_of(q_in, foe) > 0 && point_shape[q_in] != 1) {
            int o = point_owner[q_in];
            if (o != NOSTRING && string_color[o] == foe && !captured(o) && !captured(s_main))
                v |= EDGE_MARK;
        }
    } else if (!met_captured && !contact_held(q, col)) {
        v = EDGE_TOUCHED;
    }
    if (string_threat[s_main] == 2)
        v |= EDGE_MARK;
    return v;
}

int edge_invasion_test(int q, int in, int along, int col)
{
    return invaded_by_link(q, col) ? 1 : invasion_along(q, in, along, col);
}

int edge_hane_test(int q, int out, int along, int col, int slot_plus, int slot_minus)
{
    if (!on_board(q))
        return 0;
    if (edge_hane_reach_size != board_size)
        build_hane_reach();
    if (own_only(q, col)) {
        int o = point_owner[q];
        if (o != NOSTRING && string_threat[o] == 2)
            return 0;
    }
    int reached_plus = 0;
    int reached_minus = 0;
    int own_near = 0;
    const int reach_plus = hane_slot(along);
    const int reach_minus = hane_slot(-along);
    // A stone found from p along d (d's reach slot r, p's sight slot) that comes in.
    auto hane_reaches = [col, out](int p, int d, int r, int slot) -> int {
        int k = 0;
        int stone = hane_stone(p, d, r, k);
        if (stone == NOSQUARE)
            return 0;
        int s = point_string[stone];
        if (string_color[s] != col)
            return !captured(s) && string_threat[s] != 2 && edge_reach_test(line_sight_stone[p][slot], out, d, p, k);
        return (captured(s) || string_threat[s] == 2) && k == 0;
    };
    // Only whether each side is reached counts: a side reached is not searched again,
    // and the walk ends once both are.
    for (int p = q; empty_at(p); p = edge_step(p, out)) {
        if (own_only(p, col))
            own_near++;
        if (reached_plus == 0)
            reached_plus = hane_reaches(p, along, reach_plus, slot_plus);
        if (reached_minus == 0)
            reached_minus = hane_reaches(p, -along, reach_minus, slot_minus);
        if (reached_plus == 0 && reached_minus == 0) {
            if (own_near >= 2)
                break;
        } else if (reached_plus != 0 && reached_minus != 0) {
            break;
        }
        if (corner(p) || (first_line(p) && edge_of(edge_step(p, -out)) == 2))
            break;
    }
    return (reached_minus > 0 ? EDGE_REACH_ONE : 0) + (reached_plus > 0 ? EDGE_REACH_ONE : 0);
}

int edge_reach_test(int s, int out, int along, int p, int k)
{
    int str = string_at(s);
    if (str == NOSTRING || captured(str))
        return 0;
    if (k < 1)
        return 1;
    int c = string_color[str];
    int m1 = edge_step(s, -along);
    int m2 = edge_step(m1, -along);
    int m3 = edge_step(m2, -along);
    bool m1_narrow = empty_nbrs(m1) == 1 && nbrs_of(m1, c) == 1;
    if (string_size[str] == 1 && string_libcount[str] == 2 && m1_narrow)
        return 0;
    if (k < 2)
        return 1;
    if (string_threat[str] != 0)
        return 0;
    int ahead = edge_step(p, along);
    int sh = shape_at(ahead);
    if (enclosed_shape(sh))
        return 0;
    if (sh == 3) {
        int t = string_at(edge_step(edge_step(edge_step(p, out), along), along));
        if (t != NOSTRING && string_color[t] == 1 - c && string_libcount[t] >= 4)
            return 0;
    }
    int a = nbrs_of(m2, c);
    if (a == 0) {
        if (empty_nbrs(m2) == 2)
            return 0;
        if (m1_narrow && on_board(m2))
            for (uint16_t i = point_empty_list[m2]; i != EOL; i = list_next[i])
                if (enclosed_shape(point_shape[list_value[i]]))
                    return 0;
    }
    if (k > 2 && nbrs_of(m3, c) == 0) {
        if (empty_nbrs(m3) == 2)
            return 0;
        if (nbrs_of(m3, 1 - c) > 0 && a == 0)
            return 0;
    }
    return 1;
}
