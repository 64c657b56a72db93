// Link making and breaking moves: for one connection record, the points where the
// owner plays to make the link hold and the points where the attacker plays to cut
// it, chosen by the shape code the connection evaluation left in conn_type.
//
// Design: each shape has its own rule, and the order of a list matters to the readers
// that take its first points, so every rule says whether it pushes a point in front
// or appends it. The make list ends (for every shape but the straight shared liberty
// and the two-space jump) with the save points of the threatened strings appended; the
// break list ends with their capture points pushed in front. The evaluators called
// here get NOSTRING as their dependency id and so register nothing. Rules that reach
// points by arithmetic on the link points go through the checked steps of the
// connection code: the evaluators set those types only for shapes that keep every
// point on the board, and a point off it means the rule does not fit, so it adds
// nothing (debug builds stop there).
#include <cassert>
#include <initializer_list>

#include "analysis/analysis.h"
#include "analysis/conn_eval_detail.h"
#include "analysis/life_moves.h"
#include "analysis/race_memo.h"
#include "board/work_counts.h"

namespace {

using conn_eval::empty_nbrs;
using conn_eval::is_liberty;
using conn_eval::libs_of;
using conn_eval::nbrs_of;
using conn_eval::on_board;
using conn_eval::shape_at;
using conn_eval::string_at;
using conn_eval::threatened;

// The colour of the stone at p; EMPTY for an empty point or NOSQUARE.
int color_at(int p)
{
    int s = string_at(p);
    return s == NOSTRING ? EMPTY : string_color[s];
}
cell_list empty_list_at(int p)
{
    return on_board(p) ? point_empty_list[p] : EOL;
}
bool touches(int p, int s)
{
    if (!on_board(p) || s == NOSTRING)
        return false;
    int start = point_nbr_start[p];
    for (int i = start; i < nbr_end[start]; i++)
        if (point_string[p + nbr_offset[i]] == s)
            return true;
    return false;
}

void push(cell_list& l, int p)
{
    list_push_front(static_cast<uint16_t>(p), l);
}
void append(cell_list& l, int p)
{
    list_append(static_cast<uint16_t>(p), l);
}
bool holds(cell_list l, int p)
{
    return list_contains(static_cast<uint16_t>(p), l) != 0;
}
cell_list copy_of(cell_list src)
{
    cell_list out = EOL;
    list_copy(src, out);
    return out;
}
// The first two cells of a link-point list; false when it has fewer.
bool first_two(cell_list l, int& p1, int& p2)
{
    if (l == EOL || list_next[l] == EOL)
        return false;
    p1 = list_value[l];
    p2 = list_value[list_next[l]];
    return true;
}
int first_of(cell_list l)
{
    return l == EOL ? NOSQUARE : list_value[l];
}

// Whether every point a shape rule computed is on the board.
bool all_on_board(std::initializer_list<int> points)
{
    for (int p : points)
        if (!on_board(p)) {
            assert(false && "a link shape rule stepped off the board");
            return false;
        }
    return true;
}

// The colour of army a's key string; EMPTY when it has none.
int key_string_color(uint16_t a)
{
    if (a >= MAX_ARMIES)
        return EMPTY;
    uint16_t k = army_key_string(army_strings[a]);
    return k == NOSTRING ? EMPTY : string_color[k];
}

// The string of the record in army a, and the other one (s1 when neither is).
void own_and_other(uint16_t a, int s1, int s2, int& own, int& other)
{
    bool second = s2 != NOSTRING && string_army[s2] == a && (s1 == NOSTRING || string_army[s1] != a);
    own = second ? s2 : s1;
    other = second ? s1 : s2;
}

// The save point of s when s is threatened and the point is on the board; NOSQUARE else.
int board_save_point(int s)
{
    if (!threatened(s))
        return NOSQUARE;
    int sp = string_save_point[s];
    return on_board(sp) ? sp : NOSQUARE;
}

// Fewer than two empty neighbours of x are walled by color: two or more of its stones
// next to them and none of the other colour.
bool few_walled(int x, int color)
{
    int walled = 0;
    for (uint16_t i = empty_list_at(x); i != EOL; i = list_next[i]) {
        int e = list_value[i];
        if (nbrs_of(e, color) >= 2 && nbrs_of(e, 1 - color) == 0)
            walled++;
    }
    return walled < 2;
}

// The line-of-sight step of slot from x.
int slot_step(int x, int slot)
{
    static constexpr int dx[NUM_DIR_SLOTS] = {0, -1, 1, 0};
    static constexpr int dy[NUM_DIR_SLOTS] = {-1, 0, 0, 1};
    return point_step(x, dx[slot], dy[slot]);
}

// Type 0: for each link point x of the list, the points between x and every stone of
// color seen along a line dist empty points away (order by `between`), then x.
void append_line_points(cell_list points, int dist, int color, cell_list& l)
{
    for (uint16_t i = points; i != EOL; i = list_next[i]) {
        int x = list_value[i];
        int start = point_nbr_start[x];
        for (int j = start; j < nbr_end[start]; j++) {
            int slot = dir_slot[j];
            if (line_sight_dist[x][slot] != dist || color_at(line_sight_stone[x][slot]) != color)
                continue;
            int o = nbr_offset[j];
            if (dist == 1) {
                append(l, x + o);
            } else if (dist == 2) {
                append(l, x + o);
                append(l, x + 2 * o);
            } else {
                append(l, x + 2 * o);
                append(l, x + 3 * o);
                append(l, x + o);
            }
        }
        append(l, x);
    }
}

// Type 7 with three or more B or C points: beside each point untouched by the
// attacker, the first step toward the other string seen dist empty points away along
// a line; a touched point itself.
void push_sight_points(cell_list points, int dist, int s1, int s2, int color, cell_list& l)
{
    for (uint16_t i = points; i != EOL; i = list_next[i]) {
        int x = list_value[i];
        if (nbrs_of(x, 1 - color) > 0) {
            push(l, x);
            continue;
        }
        int t = touches(x, s1) ? s2 : s1;
        for (int slot = 0; slot < NUM_DIR_SLOTS; slot++)
            if (line_sight_dist[x][slot] == dist && string_at(line_sight_stone[x][slot]) == t && t != NOSTRING)
                push(l, slot_step(x, slot));
    }
}

cell_list common_enemies(int s1, int s2)
{
    cell_list common = EOL;
    if (s1 != NOSTRING && s2 != NOSTRING)
        list_add_intersection(string_enemies[s1], string_enemies[s2], common);
    return common;
}

// The guard loop of line_link_guard_points: for each empty neighbour q of p off the
// first line that the enemy does not crowd, the first and the last empty neighbour t
// of q off the line through p and q (q itself when there is none).
template <class F>
void for_guard_pairs(int p, int color, F f)
{
    for (uint16_t i = empty_list_at(p); i != EOL; i = list_next[i]) {
        int q = list_value[i];
        int beyond = point_beyond(q, p);
        if (conn_eval::edge_of(q) == 1 || nbrs_of(q, 1 - color) >= 2)
            continue;
        if (color_at(beyond) != 1 - color && nbrs_of(q, 1 - color) != 0)
            continue;
        int t1 = q, t2 = q;
        bool found = false;
        for (uint16_t j = point_empty_list[q]; j != EOL; j = list_next[j]) {
            int e = list_value[j];
            if (e == p || e == beyond)
                continue;
            if (!found)
                t1 = e;
            found = true;
            t2 = e;
        }
        f(q, t1);
        f(q, t2);
    }
}

// p + 2(t - q): the point two steps from p the way t lies from q.
int twice_aside(int p, int q, int t)
{
    return point_step(p, 2 * (point_x[t] - point_x[q]), 2 * (point_y[t] - point_y[q]));
}

// A link read kept in slot: while on and when it holds for this state, its traces are
// put back and the slot handed to answer (true); otherwise read() works it out, its
// answer is handed on and, while on, it is kept in slot as fill completes it (false).
// key_points tells the two reads apart in the verify counts.
template <class Holds, class Read, class Answer, class Fill>
bool kept_link_read(bool on, link_break_entry& slot, Holds holds, Read read, Answer answer, Fill fill,
                    [[maybe_unused]] bool key_points)
{
    if (on && holds(slot) && traces_hold(slot.kept, link_break_serial)) {
#ifdef VELM_RACE_MEMO_VERIFY
        race_verify_state before = race_verify_state::now();
        put_back_traces_and_reads(slot.kept);
        race_verify_state expect = race_verify_state::now();
        before.restore();
        link_break_entry fresh = read();
        (key_points ? race_verify().makes : race_verify().links)++;
        race_verify().check(fresh.key == slot.key && fresh.second == slot.second && fresh.safe == slot.safe, expect,
                            key_points ? "link key points" : "link key point safety");
        answer(fresh);
#else
        put_back_traces_and_reads(slot.kept);
        answer(slot);
#endif
        return true;
    }
    // The reads open a recording of their own inside this one.
    trace_watch watch(on && adj_record_depth + 2 <= ADJ_RECORDINGS);
    link_break_entry r = read();
    answer(r);
    if (watch.finish(r.kept, link_break_serial)) {
        fill(r);
        slot = r;
    }
    return false;
}

// The reads of one-point link conn at its link point p: eval_link_a_one's key and
// second points into key and second and, with Safe (the break moves' reads),
// link_point_safe of the key point for the owner colour color, returned (-1 when the key
// point is off the board, or without Safe). From the memo while a link_break_scope is
// open and it holds them for this state: the key and second points from link_make_memo,
// whichever kind of moves read them, and the key point's safety from link_break_memo
// (the reads' traces put back, the calls counted in tac_read_calls among them);
// otherwise read, and kept while a scope is open.
template <bool Safe> int kept_one_point_link_reads(uint16_t conn, int p, int color, int16_t& key, int16_t& second)
{
    bool on = link_break_depth > 0 && link_break_memo_on && class_patches_open == 0 && board_changing == 0;
    constexpr uint8_t kind = Safe ? LINK_READ_BREAK : LINK_READ_MAKE;
    link_break_entry& points = link_make_memo[conn];
    uint8_t given = points.given;
    bool points_kept = kept_link_read(
        on, points, [&](const link_break_entry& e) { return e.point == p; },
        [&] {
            link_break_entry e;
            eval_link_a_one(conn, p, e.key, e.second, NOSTRING);
            return e;
        },
        [&](const link_break_entry& e) {
            key = e.key;
            second = e.second;
        },
        [&](link_break_entry& e) {
            e.point = static_cast<int16_t>(p);
            e.given = kind;
        },
        true);
    bool shared = points_kept && (given & kind) == 0;
    if (points_kept)
        points.given = static_cast<uint8_t>(given | kind);
    if (!Safe || !on_board(key)) {
        if (points_kept)
            (shared ? link_shared_hits : Safe ? link_break_hits : link_make_hits)++;
        return -1;
    }
    int16_t k = key;
    int safe = -1;
    bool safe_kept = kept_link_read(
        on, link_break_memo[conn],
        [&](const link_break_entry& e) { return e.point == p && e.color == color && e.key == k; },
        [&] {
            link_break_entry e;
            e.key = k;
            e.safe = static_cast<int8_t>(link_point_safe(k, color, NOSTRING));
            return e;
        },
        [&](const link_break_entry& e) { safe = e.safe; },
        [&](link_break_entry& e) {
            e.point = static_cast<int16_t>(p);
            e.color = static_cast<int16_t>(color);
        },
        false);
    if (points_kept && shared)
        link_shared_hits++;
    else if (points_kept && safe_kept)
        link_break_hits++;
    return safe;
}

} // namespace

void add_between_points(int conn, cell_list& list)
{
    int p1 = NOSQUARE, p2 = NOSQUARE;
    if (!first_two(conn_points_a[conn], p1, p2))
        return;
    int dx = point_x[p2] - point_x[p1];
    int first = NOSQUARE, second = NOSQUARE;
    if (dx == -1) {
        first = point_step(p1, 0, 1);
        second = point_step(p1, -1, 1);
    } else if (dx == 1) {
        first = point_step(p1, 0, 1);
        second = point_step(p1, 1, 1);
    } else if (dx == 2) {
        first = point_step(p1, 1, 0);
        second = point_step(p1, 1, 1);
    } else if (dx == -2) {
        first = point_step(p2, 1, -1);
        second = point_step(p2, 1, 0);
    } else {
        return;
    }
    if (!all_on_board({first, second}))
        return;
    push(list, first);
    push(list, second);
}

void knight_link_points(int16_t p1, int16_t p2, int16_t a, int16_t b, int color, cell_list& list)
{
    int pa = offset_step(p1, a);
    int pab = offset_step(pa, b);
    int p2a = offset_steps(p1, a, 2);
    int pb = offset_step(p1, b);
    if (!all_on_board({p1, p2, pa, pab, p2a, pb}))
        return;
    int enemy = 1 - color;
    bool near_side = nbrs_of(pa, enemy) == 0 && libs_of(string_at(p2a)) > 3;
    bool far_side = nbrs_of(pab, enemy) == 0 && libs_of(string_at(pb)) > 3;
    push(list, pa);
    push(list, pab);
    if (near_side)
        push(list, p1);
    if (far_side)
        push(list, p2);
    for (int end : {static_cast<int>(p1), static_cast<int>(p2)}) {
        bool side = end == p1 ? near_side : far_side;
        if (nbrs_of(end, enemy) != 0 || !side)
            continue;
        for (uint16_t i = point_empty_list[end]; i != EOL; i = list_next[i])
            if (point_empty_nbrs[list_value[i]] == 4)
                push(list, list_value[i]);
    }
}

cell_list line_link_guard_points(int16_t p, uint16_t conn)
{
    if (!on_board(p) || point_shape[p] == 1)
        return EOL;
    int s1 = conn_string1[conn], s2 = conn_string2[conn];
    int color = s1 == NOSTRING ? EMPTY : string_color[s1];
    if (color == EMPTY)
        return EOL;
    cell_list l = EOL;
    for (uint16_t i = point_empty_list[p]; i != EOL; i = list_next[i]) {
        int q = list_value[i];
        if (point_empty_nbrs[q] > 1 || nbrs_of(q, color) > 0)
            push(l, q);
    }
    for_guard_pairs(p, color, [&](int q, int t) {
        if (conn_eval::edge_of(t) <= 1 || t == q)
            return;
        int far = twice_aside(p, q, t);
        assert(on_board(far));
        if (color_at(far) != color)
            push(l, t);
    });
    if (libs_of(s1) > 2 && libs_of(s2) > 2)
        for_guard_pairs(p, color, [&](int q, int t) {
            if (conn_eval::edge_of(t) <= 1 || point_empty_nbrs[t] != 3 || t == q)
                return;
            int aside = point_step(t, point_x[q] - point_x[p], point_y[q] - point_y[p]);
            int far = twice_aside(p, q, t);
            int beyond = point_beyond(t, q);
            if (!all_on_board({aside, far, beyond}))
                return;
            if (point_empty_nbrs[aside] == 4)
                push(l, aside);
            if (color_at(far) != color)
                push(l, beyond);
        });
    return l;
}

int16_t capture_neighbour_liberty(int16_t p, uint16_t army)
{
    int color = key_string_color(army);
    if (color == EMPTY || !on_board(p))
        return NOSQUARE;
    int start = point_nbr_start[p];
    for (int i = start; i < nbr_end[start]; i++) {
        int s = point_string[p + nbr_offset[i]];
        if (s == NOSTRING || string_color[s] != color || string_libcount[s] != 1)
            continue;
        for (uint16_t j = string_enemies[s]; j != EOL; j = list_next[j]) {
            int e = list_value[j];
            if (string_libcount[e] == 1)
                return static_cast<int16_t>(list_value[string_libs[e]]);
        }
    }
    return NOSQUARE;
}

cell_list break_link_moves(uint16_t army, uint16_t conn)
{
    work_count(WORK_BREAK_LINK, army, conn);
    cell_list l = EOL;
    int s1 = conn_string1[conn], s2 = conn_string2[conn];
    int color = s1 == NOSTRING ? EMPTY : string_color[s1];
    int enemy = 1 - color;
    int s = board_size;
    // The first two points of a list, read by the types that use them.
    int a1 = NOSQUARE, a2 = NOSQUARE, b1 = NOSQUARE, b2 = NOSQUARE, c1 = NOSQUARE, c2 = NOSQUARE;
    // Only types 10, 13 and 14 ask the link judges, which read: break_link_reads names
    // them, and a type that starts to read is added there.
    switch (conn_type[conn]) {
    case 0:
        if (conn_points_e[conn] != EOL) {
            l = copy_of(conn_points_e[conn]);
        } else {
            int own = key_string_color(army);
            if (own == EMPTY)
                own = color;
            append_line_points(conn_points_a[conn], 1, own, l);
            append_line_points(conn_points_b[conn], 2, own, l);
            append_line_points(conn_points_c[conn], 3, own, l);
        }
        break;
    case 1:
    case 4:
        l = copy_of(conn_points_e[conn]);
        if (conn_strength[conn] == 4)
            for (uint16_t i = empty_list_at(first_of(conn_points_e[conn])); i != EOL; i = list_next[i])
                push(l, list_value[i]);
        break;
    case 2:
        add_between_points(conn, l);
        break;
    case 3: {
        if (!first_two(conn_points_a[conn], a1, a2))
            break;
        bool reverse = shape_at(a2) == 1 || (shape_at(a1) != 1 && shape_at(a2) < shape_at(a1));
        int first = reverse ? a2 : a1, second = reverse ? a1 : a2;
        append(l, first);
        append(l, second);
        if (shape_at(first) == 1 && empty_nbrs(second) == 3)
            for (uint16_t i = point_empty_list[second]; i != EOL; i = list_next[i]) {
                int r = list_value[i];
                if (point_empty_nbrs[r] == 4 || nbrs_of(r, enemy) > 0)
                    push(l, r);
            }
        break;
    }
    case 6:
        l = copy_of(conn_points_e[conn]);
        break;
    case 7:
        if (conn_count_a[conn] > 2)
            l = copy_of(conn_points_a[conn]);
        else if (conn_count_b[conn] > 2)
            push_sight_points(conn_points_b[conn], 2, s1, s2, color, l);
        else if (conn_count_c[conn] > 2)
            push_sight_points(conn_points_c[conn], 3, s1, s2, color, l);
        break;
    case 9: {
        int p = first_of(conn_points_e[conn]);
        cell_list common = common_enemies(s1, s2);
        for (uint16_t i = common; i != EOL; i = list_next[i]) {
            int e = list_value[i];
            if (!threatened(e))
                continue;
            int sp = string_save_point[e];
            if (sp == NOSQUARE || sp == PASS || is_liberty(p, e)) {
                cell_list libs = copy_of(string_libs[e]);
                list_prepend_list(libs, l);
                for (uint16_t j = string_enemies[e]; j != EOL; j = list_next[j])
                    if (string_libcount[list_value[j]] == 1)
                        push(l, list_value[string_libs[list_value[j]]]);
            } else {
                push(l, sp);
            }
        }
        list_free(common);
        break;
    }
    case 10: {
        if (conn_points_a[conn] == EOL)
            break;
        a1 = list_value[conn_points_a[conn]];
        int16_t w1 = NOSQUARE, w2 = NOSQUARE;
        int safe = kept_one_point_link_reads<true>(conn, a1, color, w1, w2);
        if (empty_nbrs(a1) > 1)
            l = copy_of(conn_points_a[conn]);
        if (on_board(w2))
            push(l, w2);
        if (on_board(w1) && safe != 1)
            push(l, w1);
        break;
    }
    case 11: {
        if (!first_two(conn_points_b[conn], b1, b2))
            break;
        int m = point_step(b1, (point_x[b2] - point_x[b1]) / 2, (point_y[b2] - point_y[b1]) / 2);
        if (!all_on_board({m}))
            break;
        l = copy_of(conn_points_b[conn]);
        push(l, m);
        if (nbrs_of(m, enemy) > 0)
            for (uint16_t i = point_empty_list[m]; i != EOL; i = list_next[i])
                if (!holds(l, list_value[i]))
                    push(l, list_value[i]);
        break;
    }
    case 12: {
        if (!first_two(conn_points_b[conn], b1, b2))
            break;
        int base = point_y[b2] - point_y[b1] == 3 ? point_step(b1, 0, 1) : b1;
        int dx = point_x[b2] - point_x[b1];
        if (dx == -1)
            base = point_step(base, -1, 0);
        else if (dx == 3)
            base = point_step(base, 1, 0);
        else if (dx == -3)
            base = point_step(base, -2, 0);
        int right = point_step(base, 1, 0), below = point_step(base, 0, 1), corner = point_step(base, 1, 1);
        if (!all_on_board({base, right, below, corner}))
            break;
        push(l, base);
        push(l, right);
        push(l, below);
        push(l, corner);
        break;
    }
    case 13: {
        if (conn_points_b[conn] == EOL)
            break;
        int b = list_value[conn_points_b[conn]];
        int16_t w1 = NOSQUARE, w2 = NOSQUARE;
        eval_link_b_one(conn, w1, w2, NOSTRING);
        if (b != w1 && b != w2 && (shape_at(b) == 1 || empty_nbrs(b) > 2))
            push(l, b);
        if (on_board(w2) && !(nbrs_of(w2, enemy) == 0 && point_empty_nbrs[w2] < 2)) {
            for (uint16_t i = point_empty_list[w2]; i != EOL; i = list_next[i])
                if (list_value[i] != w1)
                    push(l, list_value[i]);
            push(l, w2);
        }
        if (on_board(w1))
            push(l, w1);
        break;
    }
    case 14: {
        cell_list d = EOL;
        eval_link_d(s1, s2, color, conn, NOSTRING, &d);
        if (d == EOL)
            d = copy_of(conn_points_d[conn]);
        int n1 = 0, n2 = 0, last1 = NOSQUARE, last2 = NOSQUARE;
        for (uint16_t i = d; i != EOL; i = list_next[i]) {
            int x = list_value[i];
            for (uint16_t j = empty_list_at(x); j != EOL; j = list_next[j]) {
                int e = list_value[j];
                if (is_liberty(e, s1)) {
                    n1++;
                    last1 = e;
                }
                if (is_liberty(e, s2)) {
                    n2++;
                    last2 = e;
                }
            }
            if (n1 == 1)
                push(l, last1);
            if (n2 == 1)
                push(l, last2);
            if (few_walled(x, color))
                for (uint16_t j = empty_list_at(x); j != EOL; j = list_next[j]) {
                    int e = list_value[j];
                    if (nbrs_of(e, enemy) > 0 && !holds(l, e))
                        push(l, e);
                }
        }
        list_prepend_list(d, l);
        break;
    }
    case 16:
        l = copy_of(conn_points_a[conn]);
        break;
    case 17: {
        if (!first_two(conn_points_c[conn], c1, c2))
            break;
        int d = c2 - c1, p = NOSQUARE, q = NOSQUARE;
        if (d == s + 4) {
            p = point_step(c1, 2, 0);
            q = point_step(c2, -2, 0);
        } else if (d == s - 4) {
            p = point_step(c1, -2, 0);
            q = point_step(c2, 2, 0);
        } else if (d == 4 * s + 1 || d == 4 * s - 1) {
            p = point_step(c1, 0, 2);
            q = point_step(c2, 0, -2);
        } else {
            break;
        }
        if (!all_on_board({p, q}))
            break;
        push(l, p);
        push(l, q);
        break;
    }
    case 18: {
        if (conn_points_c[conn] == EOL)
            break;
        int x = list_value[conn_points_c[conn]];
        int t = is_liberty(x, s1) ? s2 : s1;
        if (t == NOSTRING)
            break;
        int start = point_nbr_start[x];
        for (int j = start; j < nbr_end[start]; j++) {
            int slot = dir_slot[j];
            if (line_sight_dist[x][slot] != 3 || string_at(line_sight_stone[x][slot]) != t)
                continue;
            int o = nbr_offset[j];
            push(l, nbrs_of(x + o, 1 - string_color[t]) == 0 ? x + 2 * o : x + o);
            break;
        }
        break;
    }
    case 19: {
        if (!first_two(conn_points_c[conn], c1, c2))
            break;
        int dx = (point_x[c2] - point_x[c1]) / 3, dy = (point_y[c2] - point_y[c1]) / 3;
        int p = point_step(c1, dx, dy), q = point_step(c2, -dx, -dy);
        if (!all_on_board({p, q}))
            break;
        push(l, p);
        push(l, q);
        push(l, c1);
        push(l, c2);
        break;
    }
    default:
        break;
    }
    for (int t : {s1, s2})
        if (threatened(t) && string_capture_point[t] != NOSQUARE && !holds(l, string_capture_point[t]))
            push(l, string_capture_point[t]);
    return l;
}

cell_list make_link_moves(uint16_t army, uint16_t conn)
{
    cell_list l = EOL;
    int s1 = conn_string1[conn], s2 = conn_string2[conn];
    int own = NOSTRING, other = NOSTRING;
    own_and_other(army, s1, s2, own, other);
    // The owner's colour, which few link types read: the key string's, else own's.
    auto owner_color = [&] {
        int color = key_string_color(army);
        return color == EMPTY && own != NOSTRING ? string_color[own] : color;
    };
    int s = board_size;
    int p = first_of(conn_points_e[conn]);
    // The first two points of a list, read by the types that use them.
    int a1 = NOSQUARE, a2 = NOSQUARE, b1 = NOSQUARE, b2 = NOSQUARE, c1 = NOSQUARE, c2 = NOSQUARE;
    int own_save = board_save_point(own);
    int other_save = own != NOSTRING && string_threat[own] != 2 ? board_save_point(other) : NOSQUARE;

    switch (conn_type[conn]) {
    case 1: {
        l = copy_of(conn_points_e[conn]);
        auto push_new = [&](int q) {
            if (q != NOSQUARE && !holds(l, q))
                push(l, q);
        };
        push_new(own_save);
        push_new(other_save);
        push_new(find_cut_point(s1, s2, p));
        push_new(capture_neighbour_liberty(static_cast<int16_t>(p), army));
        int l1 = libs_of(s1), l2 = libs_of(s2);
        if (shape_at(p) != 1 && l1 > 1 && l2 > 1 && (l1 > 2 || l2 > 2)) {
            cell_list x = line_link_guard_points(static_cast<int16_t>(p), conn);
            list_prepend_list(x, l);
        }
        return l;
    }
    case 2: {
        if (!first_two(conn_points_a[conn], a1, a2))
            break;
        int color = owner_color();
        int dx = point_x[a2] - point_x[a1];
        int16_t i1 = static_cast<int16_t>(a1), i2 = static_cast<int16_t>(a2);
        if (dx == -1)
            knight_link_points(i1, i2, static_cast<int16_t>(s), -1, color, l);
        else if (dx == 1)
            knight_link_points(i1, i2, static_cast<int16_t>(s), 1, color, l);
        else if (dx == 2)
            knight_link_points(i1, i2, 1, static_cast<int16_t>(s), color, l);
        else if (dx == -2)
            knight_link_points(i1, i2, -1, static_cast<int16_t>(s), color, l);
        break;
    }
    case 3: {
        if (!first_two(conn_points_a[conn], a1, a2))
            return l;
        int h1 = shape_at(a1), h2 = shape_at(a2);
        bool first_a1 = h1 == 1 || (h2 != 1 && h1 >= 3);
        append(l, first_a1 ? a1 : a2);
        append(l, first_a1 ? a2 : a1);
        bool contested = h1 == 1 || h2 == 1;
        for (int t : {s1, s2}) {
            if (t == NOSTRING || string_libcount[t] > 3 || contested)
                continue;
            for (uint16_t i = string_libs[t]; i != EOL; i = list_next[i]) {
                int q = list_value[i];
                if (point_empty_nbrs[q] > 2 && !holds(l, q))
                    push(l, q);
            }
        }
        return l;
    }
    case 4: {
        int color = owner_color();
        if (!threatened(s1) && !threatened(s2) && nbrs_of(p, color) == 2 && nbrs_of(p, 1 - color) == 0)
            l = copy_of(empty_list_at(p));
        cell_list x = copy_of(conn_points_e[conn]);
        if (own_save != NOSQUARE)
            push(x, own_save);
        if (other_save != NOSQUARE)
            push(x, other_save);
        list_prepend_list(x, l);
        int cn = capture_neighbour_liberty(static_cast<int16_t>(p), army);
        if (cn != NOSQUARE)
            push(l, cn);
        break;
    }
    case 5:
        break;
    case 6: {
        int color = owner_color();
        l = copy_of(conn_points_e[conn]);
        for (uint16_t i = conn_points_e[conn]; i != EOL; i = list_next[i]) {
            int q = list_value[i];
            if (point_empty_nbrs[q] == 1 && nbrs_of(q, 1 - color) == 0 && link_point_safe(q, color, NOSTRING) == 1)
                append(l, list_value[point_empty_list[q]]);
        }
        break;
    }
    case 9: {
        if (on_board(p))
            push(l, p);
        cell_list common = common_enemies(s1, s2);
        for (uint16_t i = common; i != EOL; i = list_next[i]) {
            int e = list_value[i];
            if (threatened(e) && !is_liberty(p, e) && string_capture_point[e] != NOSQUARE)
                push(l, string_capture_point[e]);
        }
        list_free(common);
        break;
    }
    case 10: {
        if (conn_points_a[conn] == EOL)
            break;
        int16_t w1 = NOSQUARE, w2 = NOSQUARE;
        kept_one_point_link_reads<false>(conn, list_value[conn_points_a[conn]], EMPTY, w1, w2);
        if (on_board(w1))
            push(l, w1);
        if (on_board(w2))
            push(l, w2);
        break;
    }
    case 11: {
        if (!first_two(conn_points_b[conn], b1, b2) || s1 == NOSTRING)
            break;
        int16_t m = NOSQUARE;
        eval_jump_midpoint(s1, s2, string_color[s1], conn, b1, b2, m, NOSTRING);
        if (shape_at(b1) == 1)
            push(l, b1);
        if (shape_at(b2) == 1)
            push(l, b2);
        if (on_board(m))
            push(l, m);
        break;
    }
    case 12: {
        if (!first_two(conn_points_b[conn], b1, b2))
            break;
        int q1 = NOSQUARE, q2 = NOSQUARE;
        if (point_y[b2] - point_y[b1] == 3) {
            q1 = point_step(b1, 0, 1);
            q2 = point_step(b2, 0, -1);
        } else if (point_x[b2] < point_x[b1]) {
            q1 = point_step(b1, -1, 0);
            q2 = point_step(b2, 1, 0);
        } else {
            q1 = point_step(b1, 1, 0);
            q2 = point_step(b2, -1, 0);
        }
        if (!all_on_board({q1, q2}))
            break;
        push(l, q1);
        push(l, q2);
        break;
    }
    case 13: {
        if (conn_points_b[conn] == EOL)
            break;
        int16_t w1 = NOSQUARE, w2 = NOSQUARE;
        eval_link_b_one(conn, w1, w2, NOSTRING);
        if (on_board(w1))
            push(l, w1);
        break;
    }
    case 14:
        if (s1 != NOSTRING)
            eval_link_d(s1, s2, string_color[s1], conn, NOSTRING, &l);
        if (l == EOL)
            l = copy_of(conn_points_d[conn]);
        break;
    case 17: {
        if (!first_two(conn_points_c[conn], c1, c2))
            break;
        int d = c2 - c1;
        int k = d == s + 4 ? 1 : d == s - 4 ? -1 : s;
        int in1 = offset_steps(c1, k, 2), in2 = offset_steps(c2, -k, 2);
        int near2 = offset_step(c2, -k), near1 = offset_step(c1, k);
        int probe2 = offset_steps(c2, -k, 3), probe1 = offset_steps(c1, k, 3);
        if (!all_on_board({in1, in2, near1, near2, probe1, probe2}))
            break;
        push(l, in1);
        push(l, in2);
        if (point_shape[probe2] > 3)
            push(l, near2);
        if (point_shape[probe1] > 3)
            push(l, near1);
        break;
    }
    default:
        l = break_link_moves(army, conn);
        break;
    }
    for (int t : {s1, s2}) {
        int sp = board_save_point(t);
        if (sp != NOSQUARE && !holds(l, sp))
            append(l, sp);
    }
    return l;
}
