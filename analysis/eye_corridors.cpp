// Corridor and bend eyes: a corridor of empty points through a point with two empty
// neighbours, followed both ways while each point has at most two empty neighbours and
// no enemy stone next to it, and valued by its length; and the short bend on the
// second line or at a corner.
//
// Design: the two walks collect the corridor in a sorted list of their own and note
// the weak own strings they meet; the corridor becomes the record's points only once
// no other evaluator takes the shape over (a dead end makes it a line, an end in eye
// space of one army a region, a one-point bend on the second line a bend eye). Every
// point formed by arithmetic goes through the checked step.
#include <algorithm>

#include "analysis/analysis.h"
#include "analysis/conn_eval_detail.h"

using conn_eval::anchor_of;
using conn_eval::captured;
using conn_eval::color_at;
using conn_eval::empty_at;
using conn_eval::empty_nbrs;
using conn_eval::libs_of;
using conn_eval::nbrs_of;
using conn_eval::on_board;
using conn_eval::owner_captured;
using conn_eval::register_point;
using conn_eval::string_at;
using conn_eval::threatened;

namespace {

void add_vital(int e, int p)
{
    if (on_board(p))
        list_insert_sorted(static_cast<uint16_t>(p), eye_vital_points[e]);
}

int edge_of(int p)
{
    return on_board(p) ? point_edge[p] : EDGE_OFF_BOARD;
}

int army_at(int p)
{
    int s = string_at(p);
    return s == NOSTRING ? NOARMY : string_army[s];
}

// a + (b - c) on the board's rows and columns; NOSQUARE off it.
int point_plus(int a, int b, int c)
{
    if (!on_board(b) || !on_board(c))
        return NOSQUARE;
    return point_step(a, point_x[b] - point_x[c], point_y[b] - point_y[c]);
}

bool adjacent(int a, int b)
{
    return on_board(a) && on_board(b) && list_contains_sorted(static_cast<uint16_t>(b), point_empty_list[a]);
}

void set_values(int e, uint8_t type, int val, int max, int min)
{
    eye_type[e] = type;
    eye_val[e] = static_cast<int8_t>(val);
    eye_max[e] = static_cast<int8_t>(max);
    eye_min[e] = static_cast<int8_t>(min);
}

// The corridor and what its walks met.
struct corridor {
    cell_list points = EOL;  // sorted
    int count = 0;
    bool atari = false;      // an own string with one liberty or threatened
    bool two_libs = false;   // an own string with exactly two liberties
    int corner = NOSQUARE;   // the corner point in the corridor

    bool holds(int p) const { return on_board(p) && list_contains_sorted(static_cast<uint16_t>(p), points); }
    void add(int p)
    {
        list_insert_sorted(static_cast<uint16_t>(p), points);
        count++;
        if (point_edge[p] == 0)
            corner = p;
    }
};

// One side of the corridor: the army met, the last corridor point and the point where
// the walk stopped.
struct corridor_side {
    int army = NOARMY;
    int end = NOSQUARE;
    int stop = NOSQUARE;
};

// A corner point with two empty neighbours whose diagonal point is empty.
bool open_corner(int p)
{
    if (point_edge[p] != 0 || point_empty_nbrs[p] != 2)
        return false;
    return empty_at(point_step(p, point_x[p] == 0 ? 1 : -1, point_y[p] == 0 ? 1 : -1));
}

// Notes an own string s the corridor touches: the atari flag and its capture and save
// points, or the two-liberty flag; two_first tests two liberties before atari.
void note_string(corridor& cor, int s, int e, bool two_first)
{
    bool weak = string_libcount[s] == 1 || threatened(s);
    if (two_first && string_libcount[s] == 2) {
        cor.two_libs = true;
    } else if (weak) {
        cor.atari = true;
        add_vital(e, string_capture_point[s]);
        add_vital(e, string_save_point[s]);
    } else if (string_libcount[s] == 2) {
        cor.two_libs = true;
    }
}

enum class walk_end { STOPPED, RING, DEAD_END };

// Walks from start away from the corridor; ring_at is the point that closes a ring
// (NOSQUARE for none). A dead end leaves its point in side.stop.
walk_end walk_corridor(corridor& cor, corridor_side& side, int start, int ring_at, int c, int e, uint16_t d,
                       bool two_first)
{
    int enemy = 1 - c;
    int cur = start;
    for (int steps = 0; steps < num_points; steps++) {
        side.stop = cur;
        if (point_empty_nbrs[cur] > 2 || nbrs_of(cur, enemy) > 0 || open_corner(cur))
            return walk_end::STOPPED;
        bool stops = false;
        for (uint16_t k = adj_ordered(2 * cur + c); k != EOL; k = list_next[k]) {
            int s = list_value[k];
            if (string_army[s] != NOARMY)
                side.army = string_army[s];
            register_point(anchor_of(s), d);
            if (captured(s))
                stops = true;
            else
                note_string(cor, s, e, two_first);
        }
        if (stops)
            return walk_end::STOPPED;
        if (point_empty_nbrs[cur] == 1)
            return walk_end::DEAD_END;
        cor.add(cur);
        side.end = cur;
        if (cur == ring_at)
            return walk_end::RING;
        int next = NOSQUARE;
        for (uint16_t k = point_empty_list[cur]; k != EOL && next == NOSQUARE; k = list_next[k])
            if (!cor.holds(list_value[k]))
                next = list_value[k];
        if (next == NOSQUARE)
            return walk_end::STOPPED;
        cur = next;
    }
    return walk_end::STOPPED;
}

// Hands the corridor over: its points and the record's vital points are given back.
void drop_corridor(corridor& cor, int e)
{
    list_free(cor.points);
    list_free(eye_vital_points[e]);
}

// Shapes of one and two points, and the closed corridors; true when one valued it.
bool value_short_corridor(corridor& cor, int p, const corridor_side& s1, const corridor_side& s2, int c, int e,
                          uint16_t d, int m, int L)
{
    int enemy = 1 - c;
    int X1 = s1.stop;
    int X2 = s2.stop;
    int E1 = s1.end;
    int E2 = s2.end;
    if (cor.count == 1) {
        int D = point_plus(X1, X2, p);
        bool opposite = point_beyond(p, X1) == X2;
        if (empty_at(D) && !opposite && (empty_nbrs(X1) < 4 || empty_nbrs(X2) < 4) && nbrs_of(X1, enemy) == 0 &&
            nbrs_of(X2, enemy) == 0) {
            set_values(e, EYE_CORRIDOR, 0, nbrs_of(D, c) == 2 && empty_nbrs(D) == 2 ? EYE / 2 : EYE, 0);
            add_vital(e, D);
            return true;
        }
        if (!opposite && color_at(D, c)) {
            auto loose = [](int x) {
                int b = nbrs_of(x, BLACK);
                int w = nbrs_of(x, WHITE);
                return b + w == 0 || ((b == 0 || w == 0) && empty_point_shape(x) > 2);
            };
            if (loose(X1) || loose(X2)) {
                bool both = false;
                for (int x : {X1, X2})
                    both |= nbrs_of(x, BLACK) > 0 && nbrs_of(x, WHITE) > 0;
                set_values(e, EYE_CORRIDOR, 0, both ? EYE / 2 : EYE, 0);
                add_vital(e, X1);
                add_vital(e, X2);
                return true;
            }
        }
        if (opposite) {
            add_vital(e, X1);
            add_vital(e, X2);
        }
        return false;
    }
    if (cor.count == 2 && adjacent(X1, X2) && nbrs_of(X1, enemy) == 0 && nbrs_of(X2, enemy) == 0) {
        if (point_beyond(E1, X1) != E2 && (edge_of(E1) == 2 || edge_of(E2) == 0)) {
            eval_bend_eye(e, E1, X1, E2, c, d, m, L);
            return true;
        }
        if (point_beyond(E2, X2) != E1 && (edge_of(E2) == 2 || edge_of(E1) == 0)) {
            eval_bend_eye(e, E2, X2, E1, c, d, m, L);
            return true;
        }
        bool own_both = nbrs_of(X1, c) > 0 && nbrs_of(X2, c) > 0;
        set_values(e, EYE_CORRIDOR, own_both ? EYE : 0, EYE, 0);
        if (!own_both) {
            add_vital(e, X1);
            add_vital(e, X2);
        }
        return true;
    }
    if (cor.count == 3 && X1 == X2) {
        bool sure = !cor.atari && !cor.two_libs && (nbrs_of(X1, c) > 0 || edge_of(X1) <= 1) && nbrs_of(X1, enemy) == 0;
        set_values(e, EYE_CORRIDOR, sure ? EYE : 0, EYE, 0);
        add_vital(e, X1);
        return true;
    }
    if (cor.count > 3 && X1 == X2) {
        int v = cor.atari ? 0 : EYE;
        set_values(e, EYE_CORRIDOR_RING, v, EYE, v);
        return true;
    }
    return false;
}

// The vital points beside the stop point X of a corridor.
void stop_point_vitals(const corridor& cor, int X, int c, int e)
{
    int enemy = 1 - c;
    if (empty_nbrs(X) > 2)
        add_vital(e, X);
    for (uint16_t k = point_empty_list[X]; k != EOL; k = list_next[k]) {
        int Y = list_value[k];
        if (nbrs_of(Y, enemy) == 0 && (point_empty_nbrs[Y] < 3 || point_edge[Y] == 2) && !cor.holds(Y))
            add_vital(e, X);
        if (nbrs_of(X, enemy) == 0 && point_empty_nbrs[X] < 4 && nbrs_of(Y, c) > 0 &&
            (nbrs_of(Y, enemy) > 0 || point_empty_nbrs[Y] > 2))
            add_vital(e, Y);
    }
}

// E on the first line with two empty neighbours.
bool first_line_end(int E)
{
    return point_edge[E] == 1 && point_empty_nbrs[E] == 2;
}

// The end E of a corridor stopped at X as a vital point, or for a first-line end the
// last second-line empty neighbour of X; unless it lies quiet on the second line.
void end_vital(int E, int X, int c, int e)
{
    int enemy = 1 - c;
    int v = E;
    if (first_line_end(E)) {
        v = NOSQUARE;
        for (uint16_t k = point_empty_list[X]; k != EOL; k = list_next[k])
            if (point_edge[list_value[k]] == 2)
                v = list_value[k];
    }
    if (!on_board(v))
        return;
    bool quiet = point_edge[v] == 2 && point_empty_nbrs[v] <= 2 && nbrs_of(v, enemy) == 0 && nbrs_of(X, enemy) == 0;
    if (!quiet)
        add_vital(e, v);
}

// The general valuation of a corridor by its length.
void value_long_corridor(corridor& cor, corridor_side s1, corridor_side s2, int c, int e, uint16_t d, int L)
{
    int enemy = 1 - c;
    eye_type[e] = EYE_CORRIDOR;
    int count = cor.count;
    for (corridor_side* s : {&s1, &s2}) {
        int X = s->stop;
        if (play_level < 3) {
            int owner = on_board(X) ? point_owner[X] : NOSTRING;
            if (nbrs_of(X, enemy) == 0 || (owner_captured(X) && string_color[owner] == enemy)) {
                count++;
                s->end = X;
            }
        } else if (!cor.holds(X) && classify_eye_point(s->end, c, e, 0, d, L) > 9) {
            count++;
            add_vital(e, s->end);
            s->end = X;
        }
    }
    for (const corridor_side* s : {&s1, &s2})
        if (s->end != s->stop && edge_of(s->end) == 1 && edge_flags[s->end] == 0)
            count++;
    bool own_beyond = false;
    for (const corridor_side* s : {&s1, &s2})
        own_beyond |= s->end != s->stop && nbrs_of(s->stop, c) > 0;
    int m = std::min(count + (own_beyond ? 2 : 1), CORRIDOR_LENGTHS - 1);
    if (cor.two_libs)
        count--;
    if (cor.atari)
        count -= 3;
    count = std::min(count, CORRIDOR_LENGTHS - 1);
    int n = count - 1;
    if (cor.corner != NOSQUARE) {
        bool long_side = count == CORRIDOR_LENGTHS - 1 && (point_edge_max[s1.stop] == 7 || point_edge_max[s2.stop] == 7);
        if (!long_side)
            count = n;
        for (uint16_t k = point_empty_list[cor.corner]; k != EOL; k = list_next[k])
            add_vital(e, list_value[k]);
    }
    n = std::clamp(n, 0, CORRIDOR_LENGTHS - 1);
    count = std::clamp(count, 0, CORRIDOR_LENGTHS - 1);
    m = std::clamp(m, 0, CORRIDOR_LENGTHS - 1);
    eye_val[e] = static_cast<int8_t>(corridor_eye_by_length[count]);
    eye_max[e] = static_cast<int8_t>(corridor_eye_by_length[m]);
    eye_min[e] = static_cast<int8_t>(corridor_eye_by_length[n]);

    stop_point_vitals(cor, s1.stop, c, e);
    stop_point_vitals(cor, s2.stop, c, e);

    if (eye_min[e] == eye_val[e] && eye_val[e] == eye_max[e] && count != 3 && count != 6 &&
        (count < 4 || cor.corner == NOSQUARE))
        return;
    if (cor.corner != NOSQUARE && !adjacent(cor.corner, s1.end) && !adjacent(cor.corner, s2.end))
        add_vital(e, cor.corner);

    end_vital(s1.end, s1.stop, c, e);
    if (first_line_end(s2.end))
        return;
    end_vital(s2.end, s2.stop, c, e);
}

} // namespace

void eval_corridor_eye(int p, int c, int e, uint16_t d, int m, int L)
{
    if (e <= 0 || e >= MAX_EYES || !empty_at(p) || point_empty_nbrs[p] != 2)
        return;
    if (point_adj_strings[2 * p + c] == EOL)
        return;
    corridor cor;
    // The order decides only the order in which the strings are registered.
    for (uint16_t k = point_adj_strings[2 * p + c]; k != EOL; k = list_next[k]) {
        int s = list_value[k];
        register_point(anchor_of(s), d);
        note_string(cor, s, e, false);
    }
    int a = eye_strings_army(p, c);
    int N1 = list_value[point_empty_list[p]];
    int N2 = list_value[list_next[point_empty_list[p]]];
    cor.add(p);
    corridor_side s1{a, p, NOSQUARE};
    corridor_side s2{a, p, NOSQUARE};

    walk_end w1 = walk_corridor(cor, s1, N1, N2, c, e, d, false);
    if (w1 == walk_end::DEAD_END) {
        drop_corridor(cor, e);
        eval_line_eye(s1.stop, list_value[point_empty_list[s1.stop]], p, c, e, d, m, L);
        return;
    }
    if (s1.stop == N2) {
        s2.stop = N2;
    } else {
        walk_end w2 = walk_corridor(cor, s2, N2, NOSQUARE, c, e, d, true);
        if (w2 == walk_end::DEAD_END) {
            drop_corridor(cor, e);
            eval_line_eye(s2.stop, list_value[point_empty_list[s2.stop]], p, c, e, d, m, L);
            return;
        }
    }

    if (cor.count == 1 && point_edge[p] == 2 && point_beyond(p, N1) != N2 && (point_edge[N1] == 1 || point_edge[N2] == 1)) {
        drop_corridor(cor, e);
        eval_bend_eye(e, p, N1, N2, c, d, m, L);
        return;
    }

    bool closed = s1.stop == s2.stop && empty_nbrs(s1.stop) == 2;
    if (!closed && ((s1.army != NOARMY && eye_space_point(s1.stop, c, s1.army) && eye_space_point(s1.end, c, s1.army)) ||
                    (s2.army != NOARMY && eye_space_point(s2.stop, c, s2.army) && eye_space_point(s2.end, c, s2.army)))) {
        drop_corridor(cor, e);
        eval_dead_stone_eye(e, p, a, c, d, m, L);
        return;
    }

    list_free(eye_points[e]);
    eye_points[e] = cor.points;
    if (value_short_corridor(cor, p, s1, s2, c, e, d, m, L))
        return;
    value_long_corridor(cor, s1, s2, c, e, d, L);
}

void eval_bend_eye(int e, int B, int A1, int A2, int c, uint16_t d, int m, int L)
{
    if (e <= 0 || e >= MAX_EYES || !empty_at(B) || !empty_at(A1) || !empty_at(A2))
        return;
    int enemy = 1 - c;
    int V = point_edge[A1] < point_edge[A2] ? A1 : A2;
    int U = V == A1 ? A2 : A1;
    int W1 = point_beyond(B, V);
    int W2 = point_edge[V] == 0 ? W1 : point_beyond(B, U);

    if (eye_space_point(U, c, NOARMY) || eye_space_point(V, c, NOARMY)) {
        int army = army_at(W1);
        if (string_at(W2) != NOSTRING && army_at(W2) != army)
            army = MIXED_ARMIES;
        eval_dead_stone_eye(e, B, army, c, d, m, L);
        return;
    }

    int T = point_edge[U] == 2 ? point_beyond(U, B) : U;
    register_point(T, d);
    int Z = point_plus(U, B, V);
    set_values(e, EYE_BEND, 0, 0, 0);
    list_insert_sorted(static_cast<uint16_t>(B), eye_points[e]);

    if (nbrs_of(V, enemy) == 0 && !eye_space_point(V, enemy, NOARMY))
        list_insert_sorted(static_cast<uint16_t>(V), eye_points[e]);
    int facing = point_plus(W2, V, B);
    if (nbrs_of(V, enemy) == 1 && color_at(facing, enemy)) {
        add_vital(e, V);
        if (libs_of(string_at(facing)) < 3 && nbrs_of(U, enemy) == 0)
            eye_max[e] = EYE;
    }
    if (edge_flags[U] & EDGE_REACH_ONE) {
        static constexpr int slot_dx[NUM_DIR_SLOTS] = {0, -1, 1, 0};
        static constexpr int slot_dy[NUM_DIR_SLOTS] = {-1, 0, 0, 1};
        for (int slot = 0; slot < NUM_DIR_SLOTS; slot++) {
            if (!color_at(line_sight_stone[U][slot], enemy))
                continue;
            int dist = line_sight_dist[U][slot];
            add_vital(e, point_step(U, dist * slot_dx[slot], dist * slot_dy[slot]));
        }
    }
    if (nbrs_of(V, enemy) > 0)
        return;

    eye_max[e] = EYE;
    bool T_open = empty_at(T) && nbrs_of(T, enemy) == 0;
    bool settled = libs_of(string_at(W1)) > 2 && libs_of(string_at(W2)) > 2 && nbrs_of(U, enemy) == 0 &&
                   (edge_flags[B] & EDGE_REACH_ONE) == 0 &&
                   ((T_open && color_at(Z, c)) || (T_open && nbrs_of(Z, enemy) == 0 && nbrs_of(T, c) > 0) ||
                    (color_at(T, c) && libs_of(string_at(T)) > 3) || point_edge[U] == 1 || point_edge_max[U] == 2);
    if (settled) {
        eye_val[e] = EYE;
        add_vital(e, U);
        return;
    }
    int l = libs_of(string_at(W2));
    if (l < 3) {
        if (l == 2)
            add_vital(e, U);
        add_vital(e, B);
        if (nbrs_of(U, enemy) == 0)
            add_vital(e, V);
        return;
    }
    if (color_at(Z, c) && empty_at(T))
        add_vital(e, T);
    else
        add_vital(e, U);
    if (empty_at(Z) && empty_at(T) && point_empty_nbrs[T] == 4)
        add_vital(e, T);
    if (empty_nbrs(V) == 3 && nbrs_of(U, enemy) == 0) {
        if (color_at(Z, c) || (empty_at(Z) && color_at(point_plus(T, B, V), c)))
            add_vital(e, V);
    }
}
