// Eye evaluation dispatch: the owner and the shape of a record's start point decide
// which evaluator values it; the region of empty points and captured stones around
// it, the test whether a point belongs to one colour's eye space, and the probe from
// an empty point toward the edge that the test uses.
//
// Design: armies are compared by number; NOARMY on a string is ignored, NOARMY as the
// reference means any army, and MIXED_ARMIES as the reference matches no army. A
// reference of NOARMY is replaced by the first army met where the steps say so, and
// the replacement is passed down by value into the recursions it starts.
#ifdef VELM_EYE_PROBE_VERIFY
#include <cstdio>
#endif
#ifdef VELM_PROBE_WALK_VERIFY
#include "analysis/table_verify.h"
#endif

#include "analysis/analysis.h"
#include "analysis/class_reads.h"
#include "analysis/conn_eval_detail.h"
#include "analysis/probe_memo.h"
#include "board/work_counts.h"
#ifdef VELM_EYE_PROBE_VERIFY
#include "board/verify_tally.h"
#endif

using conn_eval::anchor_of;
using conn_eval::captured;
using conn_eval::color_at;
using conn_eval::empty_at;
using conn_eval::for_nbrs;
using conn_eval::is_liberty;
using conn_eval::nbrs_of;
using conn_eval::on_board;
using conn_eval::string_at;

namespace {

bool valid_record(int e)
{
    return e > 0 && e < MAX_EYES;
}

bool has_stone_nbr(int p)
{
    return nbrs_of(p, BLACK) + nbrs_of(p, WHITE) > 0;
}

bool both_colors_next_to(int p)
{
    return nbrs_of(p, BLACK) > 0 && nbrs_of(p, WHITE) > 0;
}

// x belongs to reference a (NOARMY on x counts for every reference).
bool in_army(int army, int a)
{
    return army == NOARMY || army == a;
}

// Every own string next to the enemy string t belongs to a or to NOARMY; always true
// for a reference of NOARMY.
bool attached_to(int t, int a)
{
    if (a == NOARMY)
        return true;
    for (uint16_t k = string_enemies[t]; k != EOL; k = list_next[k])
        if (!in_army(string_army[list_value[k]], a))
            return false;
    return true;
}

// Meets the army of string x against the reference a: a NOARMY reference takes the
// first real army; false when x belongs to another army than the reference.
bool meet_army(int x, int& a)
{
    int army = string_army[x];
    if (army == NOARMY)
        return true;
    if (a == NOARMY) {
        a = army;
        return true;
    }
    return army == a;
}

// A direction of the probe: a unit step and its slot in the line-of-sight table.
struct probe_dir {
    int dx;
    int dy;
    int slot;
    int offset() const { return dx + dy * board_size; }
};

probe_dir nbr_dir(int p, int i)
{
    int slot = dir_slot[point_nbr_start[p] + i];
    static constexpr int slot_dx[NUM_DIR_SLOTS] = {0, -1, 1, 0};
    static constexpr int slot_dy[NUM_DIR_SLOTS] = {-1, 0, 0, 1};
    return {slot_dx[slot], slot_dy[slot], slot};
}

int step(int p, const probe_dir& d, int n = 1)
{
    return point_step(p, n * d.dx, n * d.dy);
}

int edge_at(int p)
{
    return on_board(p) ? point_edge[p] : EDGE_OFF_BOARD;
}

// The colour of the stones next to x when they are all of one colour, else color.
int one_color_at(int x, int color)
{
    int black = nbrs_of(x, BLACK);
    int white = nbrs_of(x, WHITE);
    if (black > 0 && white == 0)
        return BLACK;
    if (white > 0 && black == 0)
        return WHITE;
    return color;
}

// The walk of eye_probe_walks from x against in: the points to its end, 0 when it
// leaves the board first.
int walk_length_afresh(int x, const probe_dir& in)
{
    int y = x;
    int count = 1;
    for (;;) {
        if (point_edge[y] == 0 || (point_edge[y] == 1 && edge_at(step(y, in)) != 1))
            return count;
        int next = step(y, in, -1);
        if (!on_board(next))
            return 0;
        y = next;
        count++;
    }
}

// Fills eye_probe_walks for the board of the present size.
void build_probe_walks()
{
    static constexpr int slot_dx[NUM_DIR_SLOTS] = {0, -1, 1, 0};
    static constexpr int slot_dy[NUM_DIR_SLOTS] = {-1, 0, 0, 1};
    for (int slot = 0; slot < NUM_DIR_SLOTS; slot++)
        for (int x = 0; x < num_points; x++)
            eye_probe_walks[static_cast<size_t>(slot)][static_cast<size_t>(x)] =
                static_cast<int8_t>(walk_length_afresh(x, {slot_dx[slot], slot_dy[slot], slot}));
    eye_probe_walks_size = board_size;
}

#ifdef VELM_PROBE_WALK_VERIFY
// Built with VELM_PROBE_WALK_VERIFY, every walk length taken from the table is worked
// out afresh too and the two are compared.
table_verify_report walk_verify{"probe walk"};
#endif

// Walks from the empty x by -in, counting points from 1, to a corner point or to a
// first-line point whose inward neighbour is off the first line; false when a stone
// (or the edge) comes first.
inline bool walk_to_edge(int x, const probe_dir& in, int& count)
{
    if (eye_probe_walks_size != board_size)
        build_probe_walks();
    int n = eye_probe_walks[static_cast<size_t>(in.slot)][static_cast<size_t>(x)];
#ifdef VELM_PROBE_WALK_VERIFY
    walk_verify.check(n, walk_length_afresh(x, in), x, in.slot);
#endif
    int back = -in.offset();
    for (int i = 0, y = x; i < n; i++, y += back)
        if (point_string[y] != NOSTRING)
            return false;
    count = n;
    return n > 0;
}

// Walks from p by d while the point has no stone next to it and keep(x) holds,
// stopping also on reaching a point of point_edge 4 or more; the point it stopped at.
template <class Keep>
int walk_inward(int p, const probe_dir& d, Keep keep)
{
    int x = p;
    while (!has_stone_nbr(x) && keep(x) && point_edge[x] < 4) {
        int next = step(x, d);
        if (!on_board(next))
            break;
        x = next;
    }
    return x;
}

int probe_kind(int p)
{
    int e = point_empty_nbrs[p];
    if (e == 4 || (e == 3 && point_edge[p] == 1) || (e == 2 && point_edge[p] == 0))
        return 9;
    return point_edge[p] == 0 ? 1 : point_edge[p];
}

// The bit-1 rule: p touches both colours and its shape's owner is not CAPTURED.
bool contested_live(int p)
{
    return both_colors_next_to(p) && !captured(point_owner[p]);
}

// edge_point_eval's value at x, turned into a probe code for p.
inline int probe_value(int p, int x, const probe_dir& in, const probe_dir& along, int count)
{
    int r = edge_point_eval(x, in.offset(), along.offset(), along.slot, dir_slot_opposite[along.slot], count);
    if (x == p && (r & 0x1f) != 1 && (r & EDGE_MARK) != 0 && !both_colors_next_to(p))
        r |= 3;
    r &= 0x1f;
    if (contested_live(p))
        r |= 2;
    return r;
}

} // namespace

int one_atari_neighbour(int p)
{
    if (!on_board(p))
        return 0;
    int n = 0;
    for_nbrs(p, [&](int q) {
        int s = string_at(q);
        n += s != NOSTRING && string_libcount[s] == 1;
        return false;
    });
    return n == 1;
}

namespace {

// edge_eye_probe without the memo.
int probe_afresh(int p, int& kind, int& color)
{
    if (!empty_at(p))
        return 0;
    probe_dir s, u, t;
    if (point_edge[p] == point_edge_max[p]) {
        s = nbr_dir(p, 1);
        u = t = nbr_dir(p, 0);
    } else {
        s = nbr_dir(p, 2);
        u = nbr_dir(p, 1);
        probe_dir first = nbr_dir(p, 0);
        int f = step(p, first);
        t = on_board(f) && point_edge_max[f] > point_edge_max[p] ? first : u;
    }
    bool corner = point_edge[p] == 0;

    int x1 = p;
    if (point_edge[p] < 4)
        x1 = walk_inward(p, s, [p](int x) { return point_edge_max[p] >= 4 || point_edge_max[x] < 4; });
    color = one_color_at(x1, color);
    int r1 = -1;
    int count = 0;
    if (has_stone_nbr(x1) && walk_to_edge(x1, s, count)) {
        r1 = probe_value(p, x1, s, u, count);
        kind = probe_kind(p);
    }

    int result = r1;
    if (point_edge_max[p] < 5) {
        int x2 = p;
        if (point_edge[p] < 4)
            x2 = walk_inward(p, t, [](int x) { return point_edge_max[x] < 4; });
        color = one_color_at(x2, color);
        if (has_stone_nbr(x2) && walk_to_edge(x2, t, count)) {
            int r2 = probe_value(p, x2, t, s, count);
            if (contested_live(p))
                r1 |= 2;
            kind = probe_kind(p);
            if (r1 == -1)
                result = r2;
            else if (r1 > 1 || r2 > 1)
                result = r1 | r2;
            else
                result = r1 == 1 && r2 == 1 ? 1 : 0;
        }
    }

    if (color == EMPTY && corner && kind == 0) {
        kind = 0;
        color = EMPTY;
        int d = point_step(p, u.dx + s.dx, u.dy + s.dy);
        return edge_at(d) > 4 ? 0 : edge_eye_probe(d, kind, color);
    }
    if (result != -1)
        return result;
    if (point_edge_max[p] < 3) {
        int q = corner                ? point_step(p, 2 * (u.dx + s.dx), 2 * (u.dy + s.dy))
                : point_edge[p] == 2 ? point_step(p, u.dx + s.dx, u.dy + s.dy)
                                     : point_step(p, 2 * s.dx + t.dx, 2 * s.dy + t.dy);
        if (empty_at(q) && (nbrs_of(q, BLACK) > 0) != (nbrs_of(q, WHITE) > 0)) {
            kind = 0;
            color = EMPTY;
            return point_edge[q] < 5 ? edge_eye_probe(q, kind, color) : 0;
        }
    }
    return 0;
}

#ifdef VELM_EYE_PROBE_VERIFY
// Built with VELM_EYE_PROBE_VERIFY, every probe answered from the memo is made afresh
// too, with the memo off, and the two are compared; the fresh probe must find its notes
// in the open recordings already (counts on stderr at exit).
verify_tally probe_verify{"VERIFY eye probe hits"};

struct probe_recordings {
    std::array<adj_recording, ADJ_RECORDINGS> lists;
    class_read_recording classes;
    static probe_recordings now() { return {adj_recordings, class_reads}; }
    void put() const
    {
        adj_recordings = lists;
        class_reads = classes;
    }
    static bool same(const adj_recording& a, const adj_recording& b)
    {
        return a.serial == b.serial && a.count == b.count && a.overflow == b.overflow && a.at == b.at &&
               a.entry == b.entry && a.list == b.list && a.len == b.len && a.values == b.values &&
               a.flags == b.flags && a.taken == b.taken;
    }
    bool operator==(const probe_recordings& o) const
    {
        for (size_t d = 0; d < lists.size(); d++)
            if (!same(lists[d], o.lists[d]))
                return false;
        const class_read_recording& a = classes;
        const class_read_recording& b = o.classes;
        return a.serial == b.serial && a.count == b.count && a.overflow == b.overflow && a.first_new == b.first_new &&
               a.at == b.at && a.entry == b.entry && a.strings == b.strings && a.bytes == b.bytes && a.tests == b.tests;
    }
};

// The kept answer r at p checked against a fresh probe made with the memo off, which
// must leave the open recordings as they are.
void verify_probe(int p, const eye_probe_entry& r)
{
    probe_recordings before = probe_recordings::now();
    int fresh_kind = 0;
    int fresh_color = EMPTY;
    eye_probe_memo_on = false;
    int fresh = probe_afresh(p, fresh_kind, fresh_color);
    eye_probe_memo_on = true;
    bool same_notes = probe_recordings::now() == before;
    before.put();
    probe_verify.checks++;
    if (fresh != r.result || fresh_kind != r.kind || fresh_color != r.color || !same_notes) {
        if (probe_verify.bad++ < 10)
            fprintf(stderr, "VERIFY eye probe mismatch at %d: %d/%d kind %d/%d colour %d/%d notes %d\n", p, fresh,
                    r.result, fresh_kind, r.kind, fresh_color, r.color, same_notes);
    }
}
#endif

// r's answer where it was kept on the present position (and usable is set), else a
// fresh probe, which r then keeps.
[[gnu::always_inline]] inline int kept_or_afresh(int p, int& kind, int& color, eye_probe_entry& r, bool usable)
{
    if (usable && r.serial == eye_probe_serial && r.path == read_path_hash && r.orders == adj_order_hash &&
        r.move_count == move_count) {
        kind = r.kind;
        color = r.color;
        eye_probe_hits++;
#ifdef VELM_EYE_PROBE_VERIFY
        verify_probe(p, r);
#endif
        return r.result;
    }
    int result = probe_afresh(p, kind, color);
    r = {eye_probe_serial, move_count, read_path_hash, adj_order_hash, result, kind, color};
    return result;
}

// edge_eye_probe with a recording open: answered from a probe kept inside the same
// recordings.
[[gnu::noinline]] int probe_in_recordings(int p, int& kind, int& color)
{
    uint32_t lists = adj_record_on ? adj_record_last->serial : 0;
    uint32_t classes = class_read_on ? class_reads.serial : 0;
    eye_probe_noted_entry& n = eye_probe_noted_memo[static_cast<size_t>(p)];
    bool same = n.lists == lists && n.lists_depth == adj_record_depth && n.classes == classes;
    if (!same) {
        n.lists = lists;
        n.lists_depth = adj_record_depth;
        n.classes = classes;
    }
    return kept_or_afresh(p, kind, color, n.probe, same);
}

} // namespace

int edge_eye_probe(int p, int& kind, int& color)
{
    // Only a probe with kind and colour reset is a function of the position alone.
    if (eye_probe_depth == 0 || !eye_probe_memo_on || kind != 0 || color != EMPTY || !on_board(p))
        return probe_afresh(p, kind, color);
    if (adj_record_on || class_read_on)
        return probe_in_recordings(p, kind, color);
    return kept_or_afresh(p, kind, color, eye_probe_memo[static_cast<size_t>(p)], true);
}

int eye_space_point(int p, int c, int a)
{
    if (!on_board(p))
        return 0;
    int enemy = 1 - c;
    uint16_t ps = point_string[p];
    if (ps != NOSTRING)
        return string_color[ps] == enemy && captured(ps) && attached_to(ps, a);

    for (uint16_t k = point_adj_strings[2 * p + c]; k != EOL; k = list_next[k]) {
        int x = list_value[k];
        if (captured(x))
            return 0;
        if (a != NOARMY && !in_army(string_army[x], a))
            return 0;
    }

    if (nbrs_of(p, enemy) > 0) {
        int counted = 0;
        bool live = false;
        for (uint16_t k = point_adj_strings[2 * p + enemy]; k != EOL; k = list_next[k]) {
            int x = list_value[k];
            if (!captured(x))
                live = true;
            else if (attached_to(x, a))
                counted++;
        }
        if (counted == 0 || (counted == 1 && live))
            return 0;
        return 1;
    }

    int empties = point_empty_nbrs[p];
    int own_dist = dist_to_color[2 * p + c];
    int enemy_dist = dist_to_color[2 * p + enemy];
    // The tests that answer 0 whatever the probe says come first. The probe is made only
    // where its code can decide: with two empty neighbours or fewer, near own stones and
    // far from the enemy's, the point is eye space without it.
    if (empties > 2) {
        for (uint16_t k = point_conns_e[p]; k != EOL; k = list_next[k]) {
            int cn = list_value[k];
            uint16_t s1 = conn_string1[cn];
            uint16_t s2 = conn_string2[cn];
            if (s1 == NOSTRING || s2 == NOSTRING)
                continue;
            if (string_army[s1] != string_army[s2] && string_threat[s1] == 0 && string_threat[s2] == 0)
                return 0;
        }
    }
    int source = dist_source[2 * p + c];
    if (nbrs_of(p, c) == 0 && on_board(source) && a != NOARMY) {
        uint16_t src = string_at(source);
        if (src != NOSTRING && string_army[src] != a)
            return 0;
    }
    bool near_own = own_dist <= 2 && enemy_dist >= 6;
    // The shape's answer: with two empty neighbours or fewer the probe can only add a
    // yes to it, so where the shape says yes the probe is not made.
    auto shape_says_eye = [&](int score) {
        if ((score >= 5 && score <= 8) || (score == 4 && point_edge[p] >= 2))
            return true;
        if (empties <= 2 && score != 0) {
            if (point_edge[p] == 2)
                return true;
            if (point_edge[p] == 0 && color_at(p + diag_offset[point_nbr_start[p]], c))
                return true;
        }
        return false;
    };
    if (empties <= 2 && !near_own && shape_says_eye(empty_point_shape(p)))
        return 1;
    int kind = 0;
    int color = EMPTY;
    int r = 0;
    if (point_edge[p] <= 4 && (empties > 2 || !near_own)) {
        r = edge_eye_probe(p, kind, color);
        if (kind != 0 && empties > 2) {
            if ((r & 3) == 3 && enemy_dist <= 3)
                return 0;
            if (r == 1 && enemy_dist < 10)
                return 0;
        }
    }
    if (near_own)
        return 1;
    if (kind != 0 && color == c && r == 0)
        return 1;
    if (point_edge[p] == 0 && kind != 0 && r == 1)
        return 1;
    // With two empty neighbours or fewer the shape was asked above.
    return empties > 2 && shape_says_eye(empty_point_shape(p));
}

void collect_eye_region(int e, int p, int c, int a)
{
    if (!valid_record(e) || !on_board(p))
        return;
    for (uint16_t k = point_empty_list[p]; k != EOL; k = list_next[k]) {
        int q = list_value[k];
        if (list_contains_sorted(static_cast<uint16_t>(q), eye_points[e]))
            continue;
        int ref = a;
        bool mixed = false;
        for (uint16_t j = point_adj_strings[2 * q + c]; j != EOL && !mixed; j = list_next[j])
            mixed = !meet_army(list_value[j], ref);
        if (mixed || !eye_space_point(q, c, a))
            continue;
        list_insert_sorted(static_cast<uint16_t>(q), eye_points[e]);
        collect_eye_region(e, q, c, a);
    }

    uint16_t ps = point_string[p];
    if (ps == NOSTRING) {
        int enemy = 1 - c;
        for (uint16_t k = adj_ordered(2 * p + enemy); k != EOL; k = list_next[k]) {
            int t = list_value[k];
            if (!captured(t) || list_contains_sorted(static_cast<uint16_t>(anchor_of(t)), eye_points[e]))
                continue;
            bool joins = true;
            for (uint16_t l = string_libs[t]; l != EOL && joins; l = list_next[l])
                for (uint16_t j = adj_ordered(2 * list_value[l] + c); j != EOL && joins; j = list_next[j])
                    joins = meet_army(list_value[j], a);
            for (uint16_t j = string_enemies[t]; j != EOL && joins; j = list_next[j])
                joins = meet_army(list_value[j], a);
            if (!joins)
                continue;
            for (int st = string_first_stone[t]; st != -1; st = stone_next[st]) {
                int x = move_point[st];
                if (list_insert_sorted(static_cast<uint16_t>(x), eye_points[e]))
                    collect_eye_region(e, x, c, a);
            }
        }
    } else {
        for (int st = string_first_stone[ps]; st != -1; st = stone_next[st]) {
            int x = move_point[st];
            if (list_insert_sorted(static_cast<uint16_t>(x), eye_points[e]))
                collect_eye_region(e, x, c, a);
        }
    }
}

void eval_dead_stone_eye(int e, int p, int a, int c, uint16_t d, int m, int L)
{
    if (!valid_record(e) || !on_board(p))
        return;
    uint16_t ps = point_string[p];
    if (ps != NOSTRING && captured(ps)) {
        bool first = true;
        auto other_army = [&](int x) {
            int army = string_army[x];
            if (army == NOARMY)
                return false;
            if (first) {
                a = army;
                first = false;
                return false;
            }
            return army != a;
        };
        for (uint16_t k = string_enemies[ps]; k != EOL; k = list_next[k])
            if (other_army(list_value[k])) {
                eval_between_armies_eye(p, ps, c, e, d, L);
                return;
            }
        for (uint16_t l = string_libs[ps]; l != EOL; l = list_next[l]) {
            bool other = false;
            for (uint16_t k = adj_ordered(2 * list_value[l] + c); k != EOL; k = list_next[k])
                other |= other_army(list_value[k]);
            if (other) {
                eval_between_armies_eye(p, ps, c, e, d, L);
                return;
            }
        }
    }

    list_insert_sorted(static_cast<uint16_t>(p), eye_points[e]);
    if (ps != NOSTRING || a != MIXED_ARMIES)
        collect_eye_region(e, p, c, a);

    uint16_t t = NOSTRING;
    bool one_string = true;
    for (uint16_t k = eye_points[e]; k != EOL && one_string; k = list_next[k]) {
        uint16_t x = point_string[list_value[k]];
        if (x == NOSTRING)
            continue;
        if (t == NOSTRING)
            t = x;
        one_string = x == t;
    }
    if (t != NOSTRING && one_string) {
        bool all_libs = true;
        for (uint16_t k = eye_points[e]; k != EOL && all_libs; k = list_next[k]) {
            int x = list_value[k];
            all_libs = point_string[x] != NOSTRING || is_liberty(x, t);
        }
        if (all_libs) {
            list_free(eye_points[e]);
            eval_between_armies_eye(anchor_of(t), t, c, e, d, L);
            return;
        }
    }
    eval_eye_space(e, c, d, m, L);
    eye_type[e] = EYE_SPACE;
}

namespace {

// eval_eye; known says the caller found p an eye candidate on this same position.
void value_eye(int p, int e, uint16_t d, int m, int L, bool known)
{
    if (!valid_record(e) || !on_board(p))
        return;
    eye_probe_scope probes;
    work_count(WORK_EVAL_EYE, p, m, L, d);
    eye_type[e] = EYE_NEW;
    uint16_t s = point_string[p];
    if (!known && !eye_candidate(p, s)) {
        eye_flag[e] = 0;
        eye_pot[e] = 0;
        eye_max[e] = 0;
        eye_val[e] = 0;
        eye_min[e] = 0;
        return;
    }
    eye_pot[e] = 0;
    eye_flag[e] = 0;
    int c = s != NOSTRING ? 1 - string_color[s] : nbrs_of(p, BLACK) > 0 ? BLACK : WHITE;
    int enemy = 1 - c;
    eye_color[e] = static_cast<int8_t>(c);

    if (s != NOSTRING) {
        if (!captured(s))
            eval_capture_eye(p, s, c, e, d, L);
        else
            eval_dead_stone_eye(e, p, NOARMY, c, d, m, L);
    } else {
        int empties = point_empty_nbrs[p];
        auto dead_end = [enemy](int q) { return point_empty_nbrs[q] == 1 && nbrs_of(q, enemy) == 0; };
        if (empties == 0) {
            eval_single_point_eye(p, c, e, d, m, L);
        } else if (empties == 1) {
            int q = list_value[point_empty_list[p]];
            if (dead_end(q))
                eval_two_point_eye(p, q, c, e, d, m, L);
            else if (point_empty_nbrs[q] == 2 && nbrs_of(q, enemy) == 0)
                eval_line_eye(p, q, p, c, e, d, m, L);
            else
                eval_dead_end_eye(p, q, p, c, e, d, m, L);
        } else if (empties == 2 && nbrs_of(p, c) > 0) {
            eval_corridor_eye(p, c, e, d, m, L);
        } else {
            int q = NOSQUARE;
            for (uint16_t k = point_empty_list[p]; k != EOL && q == NOSQUARE; k = list_next[k])
                if (dead_end(list_value[k]))
                    q = list_value[k];
            if (q != NOSQUARE) {
                eval_dead_end_eye(q, p, p, c, e, d, m, L);
            } else if (point_adj_strings[2 * p + c] != EOL) {
                int a = string_army[list_value[adj_ordered(2 * p + c)]];
                if (eye_space_point(p, c, a))
                    eval_dead_stone_eye(e, p, a, c, d, m, L);
            }
        }
    }
    if (eye_pot[e] < eye_val[e])
        eye_pot[e] = eye_val[e];
}

} // namespace

void eval_eye(int p, int e, uint16_t d, int m, int L)
{
    value_eye(p, e, d, m, L, false);
}

void eval_eye_candidate(int p, int e, uint16_t d, int m, int L)
{
    value_eye(p, e, d, m, L, true);
}
