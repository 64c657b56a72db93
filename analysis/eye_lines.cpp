// Line eyes: a line of empty points from a dead end, walked while each point has at
// most two empty neighbours and no enemy stone next to it, and valued by its length.
//
// Design: the walk counts the points (n) and notes the weak own strings along the line
// (threatened ones that can be saved, strings in atari, strings with two liberties).
// A line closed at both ends starts from its length and is shortened for the weak
// strings and for ends that are not real eye points; a line that opens is shortened
// for what lies beyond its open end, or handed over as a region when that end is eye
// space of one army. Separate counts feed eye_val (n), eye_min (k), eye_max and
// eye_pot; each is kept within the tables before it is read. Every point formed by
// arithmetic goes through the checked step, and every move tried is taken back.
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
using conn_eval::trial_moves;

namespace {

// first as the walk starts: no saveable threatened string met yet.
constexpr int NO_WALK_INDEX = 1000;

void add_vital(int e, int p)
{
    if (on_board(p))
        list_insert_sorted(static_cast<uint16_t>(p), eye_vital_points[e]);
}

// p is an entry of e's vital points, flags ignored.
bool is_vital(int e, int p)
{
    for (uint16_t k = eye_vital_points[e]; k != EOL; k = list_next[k])
        if ((list_value[k] & EYE_POINT_BITS) == p)
            return true;
    return false;
}

// Off the first line; a corner point counts as on it.
bool off_first_line(int p)
{
    return on_board(p) && point_edge[p] > 1;
}

// The first empty neighbour of p (ascending) other than skip; NOSQUARE none.
int first_empty_nbr(int p, int skip = NOSQUARE)
{
    for (uint16_t k = point_empty_list[p]; k != EOL; k = list_next[k])
        if (list_value[k] != skip)
            return list_value[k];
    return NOSQUARE;
}

// The first string of color next to p; NOSTRING none.
int first_string_of(int p, int color)
{
    cell_list h = adj_ordered(2 * p + color);
    return h == EOL ? NOSTRING : list_value[h];
}

int own_string_count(int p, int c)
{
    return list_length(point_adj_strings[2 * p + c]);
}

// The empty neighbours of the corner point that have exactly two empty neighbours
// become vital.
void corner_nbrs_vital(int e, int corner)
{
    for (uint16_t k = point_empty_list[corner]; k != EOL; k = list_next[k])
        if (point_empty_nbrs[list_value[k]] == 2)
            add_vital(e, list_value[k]);
}

int clamp6(int v)
{
    return std::clamp(v, 0, 6);
}

// What the walk along the line found.
struct line_walk {
    int n = 0;                    // points counted
    bool atari = false;           // an own string in atari or saveable threatened
    bool saved = false;           // a saveable threatened own string
    int first = NO_WALK_INDEX;    // least n at which a saveable threatened string was met
    int last = 0;                 // greatest such n
    int w = 0;                    // two-liberty strings met where the line widens
    cell_list two_libs = EOL;     // sorted: points where a two-liberty string was met
    int corner = NOSQUARE;        // the corner point walked
    int end = NOSQUARE;           // X: where the walk ended
    int prev = NOSQUARE;          // the last point before X
};

// The own strings next to cur: registers them, notes the weak ones, and answers false
// when a CAPTURED one ends the walk at cur.
bool note_strings(line_walk& lw, int cur, int c, int e, uint16_t d)
{
    for (uint16_t k = adj_ordered(2 * cur + c); k != EOL; k = list_next[k]) {
        int s = list_value[k];
        int st = string_first_stone[s];
        register_point(move_point[st], d);
        if (stone_next[st] != -1)
            register_point(move_point[stone_next[st]], d);
        if (captured(s))
            return false;
        if (threatened(s) && empty_at(string_save_point[s])) {
            lw.atari = true;
            lw.saved = true;
            lw.first = std::min(lw.first, lw.n);
            lw.last = std::max(lw.last, lw.n);
            add_vital(e, string_capture_point[s]);
            add_vital(e, string_save_point[s]);
        } else if (string_libcount[s] == 2) {
            if (point_empty_nbrs[cur] > 1)
                lw.w++;
            list_insert_sorted(static_cast<uint16_t>(cur), lw.two_libs);
            bool dead_end_lib = false;
            for (uint16_t l = string_libs[s]; l != EOL; l = list_next[l]) {
                int q = list_value[l];
                dead_end_lib |= list_contains_sorted(static_cast<uint16_t>(q), point_empty_list[cur]) &&
                                point_empty_nbrs[q] == 1;
            }
            if (dead_end_lib)
                for (uint16_t j = point_empty_list[cur]; j != EOL; j = list_next[j])
                    if (point_empty_nbrs[list_value[j]] > 1) {
                        add_vital(e, list_value[j]);
                        break;
                    }
        } else if (string_libcount[s] == 1) {
            lw.atari = true;
            add_vital(e, list_value[string_libs[s]]);
        }
    }
    return true;
}

line_walk walk_line(int S0, int c, int e, uint16_t d)
{
    line_walk lw;
    int enemy = 1 - c;
    int cur = S0;
    int prev = S0;
    for (;;) {
        if (!note_strings(lw, cur, c, e, d))
            break;
        lw.n++;
        list_insert_sorted(static_cast<uint16_t>(cur), eye_points[e]);
        if (point_edge[cur] == 0)
            lw.corner = cur;
        int own = own_string_count(cur, c);
        if (point_empty_nbrs[cur] == 2 && own > 0 && (own > 1 || point_edge[cur] == 1))
            add_vital(e, cur);
        int next = first_empty_nbr(cur, prev);
        if (next == NOSQUARE || list_contains_sorted(static_cast<uint16_t>(next), eye_points[e]))
            break;
        prev = cur;
        cur = next;
        if (point_empty_nbrs[cur] >= 3 || nbrs_of(cur, enemy) > 0)
            break;
    }
    lw.end = cur;
    lw.prev = prev;
    return lw;
}

bool on_two_libs(const line_walk& lw, int p)
{
    return on_board(p) && list_contains_sorted(static_cast<uint16_t>(p), lw.two_libs);
}

void set_values(int e, int val, int pot, int max, int min)
{
    eye_type[e] = EYE_LINE;
    eye_val[e] = static_cast<int8_t>(val);
    eye_pot[e] = static_cast<int8_t>(pot);
    eye_max[e] = static_cast<int8_t>(max);
    eye_min[e] = static_cast<int8_t>(min);
}

// A line whose far end X is a dead end too.
void value_closed_line(line_walk& lw, int S0, int J, int c, int e, uint16_t d, int mode, int L)
{
    const int N = lw.n;
    const int X = lw.end;
    int n = lw.n;
    int k = n;
    int extra = 0;
    bool raised = false;
    if (lw.atari) {
        int t = n - lw.last - 2;
        // Only a saveable threatened string sets first; a line with nothing but strings
        // in atari is shortened by the two points.
        if (lw.first != NO_WALK_INDEX && t < lw.first - 1) {
            t = lw.first - 1;
            raised = true;
        }
        if (mode == 0 && lw.saved)
            extra = n - t;
        k = t - 1;
        n = t;
    }
    int mark = NOSQUARE;
    if (lw.w > 0) {
        if (!on_two_libs(lw, J) && !on_two_libs(lw, lw.prev) && !on_two_libs(lw, S0) && !on_two_libs(lw, X))
            lw.w++;
        n -= lw.w;
        k -= 2 + lw.w;
        list_merge(lw.two_libs, eye_vital_points[e]);
        mark = J;
    }
    list_free(lw.two_libs);

    int m = N;
    if (n < 8) {
        int cX = classify_eye_point(X, c, e, 1, d, L);
        m = cX < 10 ? N - 1 : N;
        if (!(lw.atari && raised)) {
            if (cX == 3 || cX == 8) {
                n--;
                k--;
            } else if (cX < 10) {
                n -= 2;
                k -= 2;
                add_vital(e, X);
            }
        }
        int cS = classify_eye_point(S0, c, e, 1, d, L);
        if (cS < 10)
            m--;
        if (!(lw.atari && !raised)) {
            if (cS == 3 || cS == 8) {
                n--;
                k--;
                mark = lw.prev;
            } else if (cS < 10) {
                n -= 2;
                k -= 2;
                add_vital(e, S0);
            }
        }
        if (cX < 10 && cS < 10)
            m--;
        if (m == 3 && N == 3 && !lw.atari) {
            add_vital(e, J);
            m = 4;
        }
        if ((n == 4 || n == 5) && lw.corner != NOSQUARE && point_empty_nbrs[lw.corner] > 1) {
            corner_nbrs_vital(e, lw.corner);
            if (n == 4) {
                n = 3;
                k--;
            }
        }
    }

    int pot = clamp6(extra + n);
    n = clamp6(n);
    k = clamp6(k);
    m = clamp6(std::max(m, n));
    set_values(e, line_eye_val[n], line_eye_val[pot], line_eye_val[m], line_eye_min[k]);
    if (n == 3 && mark != J && mark != NOSQUARE)
        add_vital(e, mark);
    if (eye_val[e] != eye_max[e] && lw.corner != NOSQUARE && n >= 4)
        add_vital(e, lw.corner);
}

// Rule 6.2's shortening of an open end X next to enemy stones.
void open_end_by_enemy(const line_walk& lw, int J, int c, int& n, int& k, int& extra)
{
    const int X = lw.end;
    const int prev = lw.prev;
    int enemy = 1 - c;
    int eX = nbrs_of(X, enemy);
    int es = first_string_of(X, enemy);
    if (eX == 1 && ((off_first_line(X) && color_at(point_beyond(X, prev), enemy)) || libs_of(es) == 1)) {
        k--;
        n--;
        return;
    }
    extra++;
    k -= 2;
    if (lw.corner != NOSQUARE && point_edge[prev] == 1 && point_edge_max[prev] == 2) {
        n -= 3;
        k--;
        return;
    }
    n -= 2;
    if (n == 1 && own_string_count(J, c) == 1 && libs_of(first_string_of(J, c)) == 3) {
        n = 0;
        k--;
    }
}

// Step 6 of the open line: what lies beyond the open end X.
void open_end(int e, const line_walk& lw, int J, int c, uint16_t d, int L, int& n, int& k, int& extra)
{
    const int X = lw.end;
    const int prev = lw.prev;
    int enemy = 1 - c;
    int eX = nbrs_of(X, enemy);
    int oX = nbrs_of(X, c);
    bool by_enemy = eX != 0 && oX == 0;
    if (eX == 0 || oX != 0) {
        int s1 = first_string_of(X, c);
        int beyond = point_beyond(X, prev);
        if (point_empty_nbrs[X] == 1 && oX == 1 && s1 != NOSTRING &&
            (libs_of(s1) < 3 || (libs_of(s1) == 3 && off_first_line(X) && color_at(beyond, enemy)))) {
            by_enemy = true;
        } else if (eX != 0 && oX != 0 && off_first_line(prev) && point_empty_nbrs[prev] == 2 &&
                   string_at(point_beyond(prev, X)) != NOSTRING && classify_eye_point(prev, c, e, 0, d, L) == 0) {
            add_vital(e, prev);
            add_vital(e, X);
            k -= 3;
            n -= 3;
        } else if (point_edge[X] == 1 && point_edge[prev] == 1 && oX == 0 && nbrs_of(beyond, c) == 0 &&
                   nbrs_of(beyond, enemy) > 0 && !owner_captured(beyond)) {
            add_vital(e, prev);
            k -= 2;
            n -= 2;
        } else if (eX == 0 || (owner_captured(X) && string_color[point_owner[X]] == enemy)) {
            if (eX == 0 && opponent_stone_fails(X, c, d, L) == 0) {
                if (off_first_line(X))
                    add_vital(e, X);
                k -= 2;
                n -= 1;
            }
        } else {
            add_vital(e, X);
            k -= 2;
            n -= 1;
        }
    }
    if (by_enemy)
        open_end_by_enemy(lw, J, c, n, k, extra);

    if (eX != 0)
        return;
    for (uint16_t j = point_empty_list[X]; j != EOL; j = list_next[j]) {
        int Y = list_value[j];
        int eY = nbrs_of(Y, enemy);
        if (eY == 0) {
            if (point_edge[X] == 1 && point_edge[Y] != 1)
                add_vital(e, Y);
            continue;
        }
        add_vital(e, Y);
        int es = first_string_of(Y, enemy);
        if (eY != 1 || libs_of(es) != 2)
            continue;
        for (uint16_t z = point_empty_list[Y]; z != EOL; z = list_next[z]) {
            int Z = list_value[z];
            if (list_count_common(string_libs[es], point_empty_list[Z]) == 2)
                add_vital(e, Z);
        }
    }
}

// A line whose far end X is not a dead end.
void value_open_line(line_walk& lw, int S0, int J, int P, int c, int e, uint16_t d, int mode, int L)
{
    const int X = lw.end;
    const int prev = lw.prev;
    int enemy = 1 - c;
    int a = NOARMY;
    for (uint16_t k = adj_ordered(2 * X + c); k != EOL && a == NOARMY; k = list_next[k])
        a = string_army[list_value[k]];
    if (eye_space_point(X, c, a) && eye_space_point(prev, c, a)) {
        list_free(eye_points[e]);
        list_free(lw.two_libs);
        list_free(eye_vital_points[e]);
        eval_dead_stone_eye(e, P, eye_strings_army(P, c), c, d, mode, L);
        return;
    }

    int n = lw.n;
    int m = n;
    int k = n;
    int extra = 0;
    if (lw.atari && lw.first - 1 < n) {
        if (mode == 0 && lw.saved)
            extra = n - lw.first + 1;
        else if (n > 1)
            m = n - 1;
        k = lw.first - 2;
        n = lw.first - 1;
    }
    if (lw.w > 0) {
        if (!on_two_libs(lw, J)) {
            lw.w++;
            m--;
        }
        n -= lw.w;
        k -= lw.w;
        list_merge(lw.two_libs, eye_vital_points[e]);
    }
    list_free(lw.two_libs);

    int cS = classify_eye_point(S0, c, e, 1, d, L);
    if (cS == 10) {
        if (is_vital(e, X)) {
            n--;
            k--;
        }
        add_vital(e, J);
    } else if (cS == 11) {
        add_vital(e, J);
    } else if (cS == 3 || cS == 5) {
        bool point_vital = false;
        for (uint16_t j = eye_points[e]; j != EOL && !point_vital; j = list_next[j])
            point_vital = is_vital(e, list_value[j]);
        if (point_vital) {
            n -= 2;
            k -= 2;
        }
        if (m > 1)
            m--;
        k--;
        n--;
    } else {
        m -= 2;
        k -= 2;
        add_vital(e, S0);
        int q = first_empty_nbr(S0);
        bool corner_atari = on_board(q) && point_edge[q] == 0 && libs_of(string_at(point_beyond(S0, q))) == 1;
        n -= corner_atari ? 3 : 2;
    }

    if (nbrs_of(X, enemy) > 0 && nbrs_of(X, c) == 0 && !owner_captured(X)) {
        trial_moves t;
        if (!t.play(X, c, d)) {
            add_vital(e, X);
        } else if (libs_of(string_at(X)) < 2 || classify_eye_point(prev, c, e, 0, d, L) > 9) {
            add_vital(e, X);
        } else {
            m--;
            add_vital(e, prev);
        }
    }

    if (!lw.atari || mode == 0)
        open_end(e, lw, J, c, d, L, n, k, extra);

    for (uint16_t j = point_adj_strings[2 * prev + c]; j != EOL; j = list_next[j])
        if (string_libcount[list_value[j]] < 4)
            k--;
    if (point_edge[prev] == 0)
        add_vital(e, first_empty_nbr(prev, X));
    if (n == 3)
        add_vital(e, first_empty_nbr(S0));
    if (point_edge[S0] == 1 && point_edge_max[S0] < 4 && n == 4 && lw.corner != NOSQUARE) {
        corner_nbrs_vital(e, lw.corner);
        m--;
        n = 3;
        k--;
    }
    if (prev == lw.corner) {
        n--;
        k--;
    }

    int pot = clamp6(extra + n);
    n = clamp6(n);
    m = clamp6(m);
    k = clamp6(k);
    set_values(e, line_eye_val[n], line_eye_val[pot], line_eye_max[m], line_eye_min[k]);

    // Nothing beyond X is read here, so a corner end counts as off the first line.
    if (point_edge[X] != 1 || nbrs_of(X, enemy) == 0) {
        bool closes = false;
        for (uint16_t j = point_empty_list[X]; j != EOL && !closes; j = list_next[j])
            closes = nbrs_of(list_value[j], enemy) == 0 && point_empty_nbrs[list_value[j]] < 3;
        if (closes)
            add_vital(e, X);
    }
    if (!(eye_val[e] == eye_max[e] && eye_max[e] == eye_min[e])) {
        if (lw.corner != NOSQUARE && lw.corner != S0)
            add_vital(e, lw.corner);
        add_vital(e, prev);
    }
}

} // namespace

int eye_strings_army(int p, int c)
{
    int a = NOARMY;
    for (uint16_t k = point_adj_strings[2 * p + c]; k != EOL; k = list_next[k]) {
        int army = string_army[list_value[k]];
        if (army == NOARMY)
            continue;
        if (a == NOARMY)
            a = army;
        else if (army != a)
            return MIXED_ARMIES;
    }
    return a;
}

void eval_line_eye(int S0, int J, int P, int c, int e, uint16_t d, int m, int L)
{
    if (e <= 0 || e >= MAX_EYES || !empty_at(S0))
        return;
    line_walk lw = walk_line(S0, c, e, d);
    int X = lw.end;
    if (point_empty_nbrs[X] == 1 && nbrs_of(X, 1 - c) == 0)
        value_closed_line(lw, S0, J, c, e, d, m, L);
    else
        value_open_line(lw, S0, J, P, c, e, d, m, L);
}
