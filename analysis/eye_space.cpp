// Eye space by size: the value of a region of one colour's eye space (empty points,
// perhaps with captured enemy stones) from the size of its core, corrected by rules for
// the usual small shapes, with the points where the opponent breaks in, the centre of
// the shape and the cutting points between armies marked vital.
//
// Design: the core K and the body B start as the region R and lose points in a pruning
// pass (skipped for EYE_SPACE_UNPRUNED points or more): a point the opponent can reach
// from outside leaves the core, a point that is itself no eye leaves both. The working
// sets are point words, scanned in ascending point order as the lists they stand for
// would be; only the between list of the link helper lives in the list pool, and it is
// given back before the routine returns. The region itself is the record's point list
// and stays. The breach test is asked once per point and call through its memo.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "analysis/analysis.h"
#include "analysis/conn_eval_detail.h"
#include "analysis/life_moves.h"

using conn_eval::anchor_of;
using conn_eval::captured;
using conn_eval::color_at;
using conn_eval::empty_at;
using conn_eval::for_nbrs;
using conn_eval::nbrs_of;
using conn_eval::on_board;
using conn_eval::register_point;
using conn_eval::string_at;
using conn_eval::threatened;

namespace {

using point_set = conn_eval::point_words;

// Every vital point the walk marks is a board point: one of the region, a listed
// neighbour, a liberty, a point of a connection between.
void add_vital(int e, int p)
{
    list_insert_sorted(static_cast<uint16_t>(p), eye_vital_points[e]);
}

// The point tests of conn_eval, for a point known to be on the board (a point of the
// region or the board's list of a point's neighbours): without the board check.
bool vacant(int p)
{
    return point_string[p] == NOSTRING;
}
int stones_by(int p, int col)
{
    return point_color_nbrs[2 * p + col];
}

bool first_line_or_corner(int p)
{
    return point_edge[p] <= 1;
}

// The probe code of the board point p (kind and colour reset first); 0 beyond the
// fourth line.
int probe_of(int p, int& kind, int& color)
{
    kind = 0;
    color = EMPTY;
    return point_edge[p] < 5 ? edge_eye_probe(p, kind, color) : 0;
}

int probe_of(int p)
{
    int kind, color;
    return probe_of(p, kind, color);
}

// Whether the shape score of p (empty_point_shape, 99 at a stone) would be SHAPE_OPEN:
// a stone, or an empty point next to no stone.
bool open_shape(int p)
{
    return !vacant(p) || (stones_by(p, BLACK) == 0 && stones_by(p, WHITE) == 0);
}

// f(y) for each empty neighbour y of p, in the order of p's list, for an f that plays
// no move (so leaves the list as it is): it only tests and marks.
template <class F>
void for_listed_empty_nbrs(int p, F f)
{
    for (uint16_t k = point_empty_list[p]; k != EOL; k = list_next[k])
        f(static_cast<int>(list_value[k]));
}

// f(y) for each empty neighbour y of p, ascending. The neighbours are taken first, since
// f may read moves, which rebuild p's list.
template <class F>
void for_empty_nbrs(int p, F f)
{
    std::array<int, 4> ys{};
    int n = 0;
    for (uint16_t k = point_empty_list[p]; k != EOL && n < 4; k = list_next[k])
        ys[n++] = list_value[k];
    for (int i = 0; i < n; i++)
        f(ys[i]);
}

// The points of list as a set, with n set to their number.
point_set set_of(cell_list list, int& n)
{
    point_set s;
    n = 0;
    for (uint16_t k = list; k != EOL; k = list_next[k])
        n += s.add(list_value[k]);
    return s;
}

point_set set_of(cell_list list)
{
    int n = 0;
    return set_of(list, n);
}

// s holds two points or more.
bool several(const point_set& s)
{
    bool seen = false;
    for (uint64_t x : s.w) {
        if (x == 0)
            continue;
        if (seen || (x & (x - 1)) != 0)
            return true;
        seen = true;
    }
    return false;
}

int first_of(const point_set& s)
{
    for (size_t k = 0; k < point_set::WORDS; k++)
        if (s.w[k] != 0)
            return static_cast<int>(k * 64) + std::countr_zero(s.w[k]);
    return NOSQUARE;
}

// The board's points as words, by the board size: all of them, the first and last
// columns, and the first and second lines.
struct board_words {
    int size = -1;
    point_set all;
    point_set first_column;
    point_set last_column;
    point_set first_line;
    point_set second_line;
};

const board_words& words_of_board()
{
    static board_words b;
    if (b.size != board_size) {
        b = board_words{};
        b.size = board_size;
        for (int p = 0; p < num_points; p++) {
            b.all.set(p);
            if (point_x[p] == 0)
                b.first_column.set(p);
            if (point_x[p] == board_size - 1)
                b.last_column.set(p);
            if (point_edge[p] == 0)
                b.first_line.set(p);
            if (point_edge[p] == 1)
                b.second_line.set(p);
        }
    }
    return b;
}

// The size index of the board points s: two for each first-line point, one for each
// second-line one, one for each point next to the set, at most EYE_SIZE_INDEX_MAX. The
// neighbours are the set's words shifted a column and a row either way.
int size_index(const point_set& s)
{
    const board_words& b = words_of_board();
    constexpr size_t W = point_set::WORDS;
    const int row = board_size;
    // The set without its last column (those points step right) and without its first
    // (those step left), word by word.
    std::array<uint64_t, W + 2> r{};
    std::array<uint64_t, W + 2> l{};
    std::array<uint64_t, W + 2> x{};
    for (size_t k = 0; k < W; k++) {
        x[k + 1] = s.w[k];
        r[k + 1] = s.w[k] & ~b.last_column.w[k];
        l[k + 1] = s.w[k] & ~b.first_column.w[k];
    }
    // The build has no popcount instruction; the words are sparse.
    auto bits = [](uint64_t v) {
        int n = 0;
        for (; v != 0; v &= v - 1)
            n++;
        return n;
    };
    int total = 0;
    for (size_t k = 1; k <= W; k++) {
        if ((x[k - 1] | x[k] | x[k + 1]) == 0)
            continue;
        uint64_t right = r[k] << 1 | r[k - 1] >> 63;
        uint64_t left = l[k] >> 1 | l[k + 1] << 63;
        uint64_t up = x[k] << row | x[k - 1] >> (64 - row);
        uint64_t down = x[k] >> row | x[k + 1] << (64 - row);
        uint64_t nbrs = (right | left | up | down) & b.all.w[k - 1] & ~x[k];
        total += 2 * bits(x[k] & b.first_line.w[k - 1]) + bits(x[k] & b.second_line.w[k - 1]) + bits(nbrs);
    }
    return std::min(total, EYE_SIZE_INDEX_MAX);
}

// An enemy string next to the empty p is threatened, or CAPTURED with its first stone
// outside the region.
bool enemy_loose_next_to(int p, int enemy, const point_set& region)
{
    for (uint16_t k = point_adj_strings[2 * p + enemy]; k != EOL; k = list_next[k]) {
        int t = list_value[k];
        if (threatened(t) || (captured(t) && !region.test(anchor_of(t))))
            return true;
    }
    return false;
}

// The one enemy string next to p, when p has exactly one enemy stone next to it.
int single_enemy_string(int p, int enemy)
{
    if (stones_by(p, enemy) != 1)
        return NOSTRING;
    int t = NOSTRING;
    for_nbrs(p, [&](int n) {
        if (color_at(n, enemy))
            t = point_string[n];
        return t != NOSTRING;
    });
    return t;
}

// Everything one call collects on its way through the region.
struct space_walk {
    int e;
    int c;
    int enemy;
    uint16_t d;
    int m;
    int L;
    uint32_t stamp;
    point_set region;
    point_set core;
    point_set body;
    point_set outside;
    cell_list between = EOL;
    int cuts = 0;
    int open_points = 0;
    int end_max = 0;
    int end_pot = 0;
    uint32_t vitals = 0; // the stamp of the points known to be in the record's vital list
};

// Per point: the walk's vitals stamp when the point was found in or put into the vital
// list of its record. The list only grows while the stamp stands (whatever else writes
// it within the walk adds entries too), so a stamped point is there; a new stamp voids
// them all.
std::array<uint32_t, MAX_POINTS> vital_known{};
uint32_t vital_stamp = 0;

void new_vitals_stamp(space_walk& w)
{
    if (++vital_stamp == 0) {
        vital_known.fill(0);
        vital_stamp = 1;
    }
    w.vitals = vital_stamp;
}

// add_vital where the walk meets the same points again and again (the roomy neighbours
// of the points next to the region): a point stamped already is passed over.
[[gnu::always_inline]] inline void add_vital_known(space_walk& w, int p)
{
    uint32_t& known = vital_known[static_cast<size_t>(p)];
    if (known == w.vitals)
        return;
    uint16_t* link = list_place_sorted(static_cast<uint16_t>(p), eye_vital_points[w.e]);
    if (list_value[*link] == p || list_insert_at(static_cast<uint16_t>(p), link) != 0)
        known = w.vitals;
}

// eye_breach_point at the empty point q.
[[gnu::always_inline]] inline int breach_at_empty(int q, int x, int r, int s, uint16_t d, int L)
{
    int c = 1 - x;
    for (uint16_t k = point_adj_strings[2 * q + c]; k != EOL; k = list_next[k])
        if (string_libcount[list_value[k]] == 1)
            return 1;
    for (uint16_t k = point_adj_strings[2 * q + x]; k != EOL; k = list_next[k])
        if (captured(list_value[k]))
            return 0;
    // Next to an enemy stone (both colours' stones among them) q is a breach.
    if (stones_by(q, x) > 0)
        return 1;
    if (r == 3 || r == 5 || r == 7 || r == 11 || r == 2 || (r == 4 && s == 99))
        return 1;
    if (point_empty_nbrs[q] > 2) {
        int touched = 0;
        for (uint16_t k = point_empty_list[q]; k != EOL; k = list_next[k]) {
            int y = list_value[k];
            if (stones_by(y, x) == 0)
                continue;
            if (stones_by(y, c) == 0)
                return 1;
            touched++;
        }
        return touched >= 2;
    }
    return opponent_stone_fails(q, c, d, L) != 0 ? 0 : 1;
}

// The breach test at q with probe code r. The test reads the shape score only as
// whether it is SHAPE_OPEN (99), and only under probe code 4.
int breach(space_walk& w, int q, int r)
{
    if (eye_breach_stamp[q] != w.stamp) {
        int s = r == 4 && open_shape(q) ? SHAPE_OPEN : 0;
        int v = vacant(q) ? breach_at_empty(q, w.enemy, r, s, w.d, w.L) : 0;
        eye_breach_value[q] = static_cast<uint8_t>(v);
        eye_breach_stamp[q] = w.stamp;
    }
    return eye_breach_value[q];
}

// A connection of the owner's colour between strings of two armies, neither threatened.
bool cutting_conn(int cn, int c)
{
    uint16_t s1 = conn_string1[cn];
    uint16_t s2 = conn_string2[cn];
    if (s1 == NOSTRING || s2 == NOSTRING)
        return false;
    return string_army[s1] != string_army[s2] && string_color[s1] == c && !threatened(s1) && !threatened(s2);
}

void drop_empty_nbrs(point_set& s, int q)
{
    for_listed_empty_nbrs(q, [&](int y) { s.reset(y); });
}

// The connection checks at the empty neighbour q of a region point.
void check_cuts(space_walk& w, int q)
{
    if (point_conns_e[q] != EOL) {
        for (uint16_t k = point_conns_e[q]; k != EOL; k = list_next[k]) {
            if (!cutting_conn(list_value[k], w.c))
                continue;
            w.core.reset(q);
            w.body.reset(q);
            add_vital(w.e, q);
            w.cuts++;
            drop_empty_nbrs(w.core, q);
        }
        return;
    }
    for (uint16_t k = point_conns_a[q]; k != EOL; k = list_next[k]) {
        int cn = list_value[k];
        if (conn_count_e[cn] != 0 || !cutting_conn(cn, w.c))
            continue;
        if (conn_type[cn] == 3) {
            add_vital(w.e, q);
            w.core.reset(q);
            w.body.reset(q);
            drop_empty_nbrs(w.core, q);
        } else if (conn_type[cn] == 2) {
            add_between_points(cn, w.between);
            w.core.reset(q);
        }
    }
}

// The walk from y away from q along the points whose probe code has bit 1: marks where
// it ends. It stops at an occupied point, a point without the bit or with an enemy
// neighbour, after a step onto a corner point, and where the next step would leave the
// board.
void walk_open_line(space_walk& w, int q, int y)
{
    int dx = point_x[y] - point_x[q];
    int dy = point_y[y] - point_y[q];
    int x0 = y;
    int x = y;
    for (;;) {
        if (!vacant(x) || (probe_of(x) & 2) == 0 || stones_by(x, w.enemy) > 0)
            break;
        x0 = x;
        int next = point_step(x, dx, dy);
        if (!on_board(next))
            break;
        x = next;
        if (point_edge[x] == 0)
            break;
    }
    int x1 = x;
    if (vacant(x1) && stones_by(x1, w.enemy) > 0)
        add_vital(w.e, x1);
    if ((probe_of(x1) & 2) == 0)
        add_vital(w.e, x0);
    for_listed_empty_nbrs(x0, [&](int z) {
        if (point_edge[z] == point_edge[x0] && point_empty_nbrs[z] == 4)
            add_vital(w.e, z);
    });
}

// The vital points around the breach point q, seen from the region point p.
void breach_vitals(space_walk& w, int p, int q, int r, int k)
{
    if (r & 2)
        for_listed_empty_nbrs(q, [&](int y) {
            if ((probe_of(y) & 2) != 0 && point_edge[y] > point_edge[q])
                walk_open_line(w, q, y);
        });
    if (r == 2 && point_edge[q] == point_edge[p] && stones_by(p, w.c) > 0)
        for_listed_empty_nbrs(q, [&](int y) {
            if (point_edge[y] < point_edge[q])
                return;
            int beyond = point_step(y, point_x[q] - point_x[p], point_y[q] - point_y[p]);
            add_vital(w.e, color_at(beyond, w.enemy) ? q : y);
        });
    if (r == 3 || r == 7) {
        if (stones_by(q, w.c) > 0)
            for_listed_empty_nbrs(q, [&](int y) {
                if (point_empty_nbrs[y] == 3 && stones_by(y, w.enemy) > 0)
                    add_vital(w.e, y);
            });
        if (vacant(p) && stones_by(p, w.enemy) == 0 && point_empty_nbrs[p] >= 3)
            add_vital(w.e, p);
    }
    if ((stones_by(q, w.enemy) > 0 && !captured(point_owner[q])) || (k != 0 && stones_by(q, w.c) > 0) ||
        (r > 2 && point_empty_nbrs[q] == 4)) {
        add_vital(w.e, q);
        if (!first_line_or_corner(q))
            for_listed_empty_nbrs(q, [&](int y) {
                if (point_edge[y] == point_edge[q] && point_empty_nbrs[y] == 4)
                    add_vital(w.e, y);
            });
    }
}

// The pruning pass over the region point p.
void prune_point(space_walk& w, int p)
{
    int n = stones_by(p, w.enemy);
    int weak = 0;
    int last_weak = 0;
    bool open = false;
    for_empty_nbrs(p, [&](int q) {
        int eq = point_empty_nbrs[q];
        // The vital points these two add hang on q alone, and the list keeps them: a q
        // whose breach test this call made already (it follows below) adds nothing more.
        // The vital points these two add hang on q alone, and the list keeps them: a q
        // whose breach test this call made already (it follows below) adds nothing more.
        if (eye_breach_stamp[q] != w.stamp && eq > 1) {
            int enemies = stones_by(q, w.enemy);
            if (enemies == 0 && eq <= 3 && stones_by(q, w.c) > 0)
                for_listed_empty_nbrs(q, [&](int y) {
                    if (point_empty_nbrs[y] > 2)
                        add_vital_known(w, y);
                });
            if (enemies > 0)
                for_listed_empty_nbrs(q, [&](int y) {
                    if (w.region.test(y) && point_empty_nbrs[y] > 2)
                        add_vital_known(w, y);
                });
        }
        if (w.m != 0)
            check_cuts(w, q);
        int k = 0;
        int color = EMPTY;
        int r = probe_of(q, k, color);
        if (r != 0 || (k == 0 && open_shape(q))) {
            open = true;
            if (stones_by(p, w.c) >= 2 && stones_by(p, w.enemy) == 0 &&
                (!first_line_or_corner(q) || (!first_line_or_corner(p) && point_empty_nbrs[p] < 3)))
                add_vital(w.e, q);
        }
        if (w.region.test(q))
            n++;
        if (breach(w, q, r)) {
            weak++;
            last_weak = r;
            breach_vitals(w, p, q, r, k);
        }
    });
    if (open)
        w.open_points++;

    if (weak > 0) {
        w.core.reset(p);
        if (point_edge[p] == 1 && point_empty_nbrs[p] == 3 && (weak > 1 || (last_weak & 3) == 2))
            for_listed_empty_nbrs(p, [&](int y) {
                if (first_line_or_corner(y))
                    w.core.reset(y);
            });
        return;
    }
    bool empty = vacant(p);
    if (empty && enemy_loose_next_to(p, w.enemy, w.region)) {
        w.core.reset(p);
        return;
    }
    int kind = 0;
    int color = EMPTY;
    int r = probe_of(p, kind, color);
    if (empty && kind == 0 && point_empty_nbrs[p] == 4 && dist_to_color[2 * p + w.enemy] < 10) {
        w.core.reset(p);
        return;
    }
    if (empty && kind != 0 && color == w.c && r >= 2) {
        w.core.reset(p);
        return;
    }
    if (n >= 2)
        return;
    int cls = point_empty_nbrs[p] < 3 ? classify_eye_point(p, w.c, w.e, 1, w.d, w.L) : 3;
    bool end = stones_by(p, w.enemy) + point_empty_nbrs[p] == 1;
    if (end) {
        w.end_max = std::max<int>(w.end_max, eye_max_by_class[cls]);
        if (cls < 6) {
            w.core.reset(p);
            w.body.reset(p);
        } else {
            w.end_pot = 8;
        }
    } else if (cls < 11) {
        w.core.reset(p);
    }
    if (cls == 0) {
        if (empty && (end || point_empty_nbrs[p] < 4))
            add_vital(w.e, p);
        for_listed_empty_nbrs(p, [&](int y) {
            if (w.region.test(y))
                w.core.reset(y);
        });
    }
}

// What the second pass counts over the core.
struct core_counts {
    int points = 0; // of the core
    int size = 0;
    bool short_lib = false;
    bool all_stones = true;
    bool bridge = false;
    bool atari = false;
    int stones = 0;
    int two_point_stones = 0;
    int linked_stones = 0;
    int ends = 0;
    int small_isolated = 0;
    int big_isolated = 0;
    int best = NOSQUARE;
    int second = NOSQUARE;
    int best_centrality = 0;
    int second_centrality = 0;
};

core_counts count_core(space_walk& w)
{
    core_counts t;
    w.core.each([&](int p) {
        t.points++;
        bool empty = vacant(p);
        if (empty) {
            if (point_edge[p] == 0)
                for_listed_empty_nbrs(p, [&](int y) { add_vital(w.e, y); });
            // The order decides only the order in which the strings are registered.
            for (uint16_t k = point_adj_strings[2 * p + w.c]; k != EOL; k = list_next[k]) {
                int s = list_value[k];
                register_point(anchor_of(s), w.d);
                if (string_libcount[s] == 2 && point_empty_nbrs[p] > 1)
                    t.short_lib = true;
                if (string_libcount[s] <= 2)
                    add_vital(w.e, p);
            }
        } else {
            t.stones++;
        }
        t.size += point_edge[p] == 0 ? 2 : point_edge[p] == 1 ? 1 : 0;
        int t2 = 0;
        int kn = 0;
        for_nbrs(p, [&](int n) {
            if (point_empty_nbrs[n] == 2)
                t2++;
            if (w.core.test(n)) {
                kn++;
                return false;
            }
            if (w.outside.test(n))
                return false;
            w.outside.set(n);
            t.size++;
            if (vacant(n)) {
                t.all_stones = false;
                int in_core = 0;
                for_listed_empty_nbrs(n, [&](int y) { in_core += w.core.test(y); });
                if (in_core == 2)
                    t.bridge = true;
            } else if (string_libcount[point_string[n]] == 1) {
                t.atari = true;
                add_vital(w.e, list_value[string_libs[point_string[n]]]);
            }
            return false;
        });
        if (t2 > 1) {
            if (empty)
                add_vital(w.e, p);
            else
                t.two_point_stones++;
        }
        if (kn > 1 && !empty)
            t.linked_stones++;
        if (kn > 1) {
            int centrality = t2 + 4 * kn;
            if (centrality > t.best_centrality) {
                t.second = t.best;
                t.second_centrality = t.best_centrality;
                t.best = p;
                t.best_centrality = centrality;
            } else if (centrality > t.second_centrality) {
                t.second = p;
                t.second_centrality = centrality;
            }
        }
        if (empty && point_edge[p] == 1 && point_edge_max[p] == 2 && kn > 0)
            add_vital(w.e, p);
        if (kn == 1) {
            t.ends++;
        } else if (kn == 0 && stones_by(p, w.enemy) == 0 && point_empty_nbrs[p] == 0) {
            if (classify_eye_point(p, w.c, w.e, 1, w.d, w.L) < 10)
                t.small_isolated++;
            else
                t.big_isolated++;
        }
    });
    return t;
}

void raise_to(int8_t& field, int v)
{
    if (field < v)
        field = static_cast<int8_t>(v);
}

// The values of a one-point core at x.
void value_one_point(space_walk& w, int x, const core_counts& t)
{
    int e = w.e;
    int cls = classify_eye_point(x, w.c, e, 1, w.d, w.L);
    eye_max[e] = eye_max_by_class[cls];
    eye_val[e] = eye_val_by_class[cls];
    eye_min[e] = eye_min_by_class[cls];
    bool weak = false;
    if (vacant(x)) {
        int t1 = single_enemy_string(x, w.enemy);
        if (t1 != NOSTRING && string_size[t1] == 1 && string_libcount[t1] <= 2)
            weak = true;
        if (point_empty_nbrs[x] == 1) {
            int y = list_value[point_empty_list[x]];
            int t2 = single_enemy_string(y, w.enemy);
            if (t2 != NOSTRING && captured(t2) && string_size[t2] <= 2 && !w.region.test(anchor_of(t2)))
                weak = true;
        }
    }
    if (weak) {
        eye_pot[e] = eye_val[e];
        eye_val[e] = 0;
        eye_min[e] = 0;
    }
    if (!t.all_stones) {
        eye_min[e] = 0;
        if (several(w.body))
            raise_to(eye_max[e], eye_val_by_size[size_index(w.body)]);
    }
}

bool holds_stone(int p)
{
    return on_board(p) && point_string[p] != NOSTRING;
}

bool holds_empty(int p)
{
    return empty_at(p);
}

// The corrections for the usual small shapes, by the core's size index I and point
// count k.
void shape_rules(space_walk& w, const core_counts& t, int I, int k, int region_points)
{
    int e = w.e;
    auto set = [](std::array<int8_t, MAX_EYES>& field, int e, int v) { field[e] = static_cast<int8_t>(v); };
    bool best_empty = holds_empty(t.best);
    bool best_stone = holds_stone(t.best);
    bool second_empty = holds_empty(t.second);
    bool second_stone = holds_stone(t.second);

    if (t.small_isolated > 1 && k < 5 && I > 9) {
        set(eye_val, e, 12);
        set(eye_pot, e, 16);
    }
    if (k == 3) {
        if (t.big_isolated == 0) {
            if (t.stones == 2 && best_empty && t.all_stones && !t.atari)
                set(eye_val, e, 16);
        } else {
            set(eye_pot, e, 16);
        }
    }
    auto rule_x = [&] {
        if (t.two_point_stones == 0 && t.all_stones && t.stones == 3)
            set(eye_val, e, 16);
    };
    switch (I) {
    case 6:
        if (t.big_isolated > 1) {
            set(eye_max, e, 16);
            set(eye_min, e, 0);
        }
        break;
    case 7:
        if (t.small_isolated > 1) {
            set(eye_max, e, 16);
            set(eye_min, e, 0);
        }
        if (k == 3 && t.bridge)
            set(eye_max, e, 8);
        break;
    case 8:
        if (t.small_isolated == 3)
            set(eye_val, e, 16);
        if (t.ends == 0) {
            set(eye_max, e, region_points > 4 ? 12 : 8);
        } else if (k == 4 && t.ends == 2 && !t.bridge && best_empty && second_empty) {
            if (!t.short_lib) {
                set(eye_val, e, 16);
            } else {
                set(eye_val, e, 8);
                set(eye_pot, e, 16);
            }
        }
        break;
    case 9:
        if (k == 4 && t.ends == 2) {
            if (!t.bridge && best_empty && second_empty)
                set(eye_val, e, 16);
            else
                rule_x();
        } else if (k == 4 && t.ends == 3) {
            if (best_empty && second_empty)
                set(eye_val, e, 16);
            else if (best_stone && second_stone)
                set(eye_max, e, 8);
        } else if (k == 5) {
            if (best_empty) {
                if (t.two_point_stones == 0 && t.all_stones && t.stones == 4)
                    set(eye_val, e, 16);
            } else if (best_stone) {
                set(eye_max, e, 8);
            }
        } else if (k == 4) {
            rule_x();
        }
        break;
    case 10:
        if (k == 6) {
            if (best_stone && second_stone) {
                set(eye_val, e, 8);
                set(eye_max, e, 8);
            } else if (best_stone || second_stone) {
                set(eye_val, e, 8);
                set(eye_max, e, 16);
            } else {
                set(eye_val, e, 12);
                set(eye_pot, e, 16);
            }
        } else if (k == 5 && t.ends > 2) {
            if (best_stone && second_stone) {
                set(eye_val, e, 8);
                set(eye_max, e, 8);
            } else if (best_stone || second_stone) {
                set(eye_val, e, 8);
                if (best_stone)
                    set(eye_max, e, 16);
            }
        } else if (k == 4 && t.linked_stones > 0) {
            set(eye_val, e, 8);
            set(eye_max, e, t.linked_stones == 1 ? 16 : 8);
        }
        break;
    case 11:
        if (k == 7) {
            if (region_points <= 9) {
                set(eye_val, e, 12);
                set(eye_pot, e, 16);
            }
        } else if (k == 6 && t.stones > 1 && t.best != NOSQUARE) {
            int enemies = nbrs_of(t.best, w.enemy);
            if (best_empty && nbrs_of(t.best, w.c) == 0 && enemies > 1) {
                if (enemies == 3) {
                    set(eye_max, e, t.stones == 3 ? 8 : 16);
                    set(eye_val, e, 8);
                } else if (enemies == 2 && t.stones == 2) {
                    set(eye_max, e, 16);
                    set(eye_val, e, 8);
                }
            } else if (best_stone) {
                set(eye_min, e, 8);
                set(eye_val, e, 8);
            }
        } else if (k == 5 && (t.stones == 2 || t.stones == 3) && t.linked_stones == 2 && best_empty &&
                   point_edge[t.best] == 0) {
            set(eye_min, e, 8);
            set(eye_val, e, 8);
            int empties = point_empty_nbrs[t.best];
            if (empties == 0) {
                set(eye_max, e, 8);
                list_free(eye_vital_points[e]);
                new_vitals_stamp(w);
            } else {
                int z = list_value[point_empty_list[t.best]];
                set(eye_max, e, 16);
                if (empties == 1 && point_empty_nbrs[z] == 1 && stones_by(z, w.enemy) == 0)
                    set(eye_flag, e, 1);
            }
        } else if (k == 5 && t.stones == 1 && t.linked_stones == 1 && best_empty && point_edge[t.best] == 0 &&
                   point_empty_nbrs[t.best] == 1 && nbrs_of(t.best, w.enemy) == 1) {
            int z = list_value[point_empty_list[t.best]];
            if (point_empty_nbrs[z] == 2) {
                set(eye_min, e, 8);
                set(eye_val, e, 8);
                set(eye_max, e, 16);
                add_vital(e, z);
            }
        }
        break;
    default:
        break;
    }
}

} // namespace

int eye_region_perimeter(cell_list list)
{
    return size_index(set_of(list));
}

int eye_breach_point(int q, int x, int r, int s, uint16_t d, int L)
{
    return empty_at(q) ? breach_at_empty(q, x, r, s, d, L) : 0;
}

void eval_eye_space(int e, int c, uint16_t d, int m, int L)
{
    if (e <= 0 || e >= MAX_EYES)
        return;
    eval_trace_call("eval_eye_space", e, c);
    if (++eye_breach_calls == 0) {
        eye_breach_stamp.fill(0);
        eye_breach_calls = 1;
    }
    int region_points = 0;
    space_walk w{e, c, 1 - c, d, m, L, eye_breach_calls, set_of(eye_points[e], region_points), {}, {}, {}};
    w.core = w.region;
    w.body = w.region;
    new_vitals_stamp(w);

    if (region_points < EYE_SPACE_UNPRUNED)
        w.region.each([&](int p) { prune_point(w, p); });

    core_counts t = count_core(w);
    int I = std::min(t.size, EYE_SIZE_INDEX_MAX);
    int k = t.points;

    if (k == 1) {
        value_one_point(w, first_of(w.core), t);
    } else {
        eye_min[e] = eye_min_by_size[I];
        eye_val[e] = eye_val_by_size[I];
        eye_max[e] = eye_max_by_size[I];
        if (I < EYE_SIZE_INDEX_MAX && t.short_lib) {
            eye_min[e] = 8;
            eye_val[e] = std::min<int8_t>(eye_val[e], 16);
        }
        if (!t.all_stones && several(w.body))
            raise_to(eye_max[e], eye_val_by_size[size_index(w.body)]);
    }
    raise_to(eye_max[e], w.end_max);
    raise_to(eye_pot[e], w.end_pot);

    shape_rules(w, t, I, k, region_points);

    if (region_points >= 6 && eye_max[e] == 8)
        eye_max[e] = 12;
    if (t.best != NOSQUARE && t.best_centrality > 7 && empty_at(t.best) && w.open_points < 4 &&
        ((eye_val[e] < eye_max[e] && eye_val[e] < 24) || (eye_max[e] > 0 && w.cuts > 0)))
        add_vital(e, t.best);
    // The points next to the core and outside the region, ascending.
    for (size_t k = 0; k < point_set::WORDS; k++)
        for (uint64_t x = w.outside.w[k] & ~w.region.w[k]; x != 0; x &= x - 1) {
            int p = point_set::at(k, x);
            if (vacant(p) && point_edge[p] > 4 && point_empty_nbrs[p] == 4)
                add_vital(e, p);
        }
    bool settled = (eye_min[e] >= 16 || eye_vital_points[e] != EOL) && (eye_val[e] >= 24 || eye_max[e] <= eye_val[e]) &&
                   (eye_max[e] >= 16 || region_points <= k + 1);
    if (!settled)
        w.region.each([&](int p) {
            if (point_empty_nbrs[p] == 1)
                add_vital(e, list_value[point_empty_list[p]]);
        });
    if (w.cuts > 0) {
        eye_pot[e] = eye_val[e];
        if (eye_val[e] > 15) {
            eye_val[e] = 12;
            eye_min[e] = 8;
        }
        if (eye_max[e] > 0)
            for (uint16_t j = w.between; j != EOL; j = list_next[j])
                add_vital(e, list_value[j]);
    }
    list_free(w.between);
}
