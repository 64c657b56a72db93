// Life-source moves: for one life_source record of an army, the points where the owner
// makes the source good and the points where the attacker takes it away, with the
// checked capture and saving moves of threatened armies that several kinds use.
//
// Design: every rule is a short run of looks at the points around the target, taken
// in order with each test short-circuiting the next, and the order of a list matters
// to the readers that take its first points, so each rule says whether it pushes,
// appends or inserts sorted. Points found by arithmetic (beyond a neighbour, one step
// aside, toward the edge) go through the checked steps of the connection code: a point
// off the board is NOSQUARE, which reads as occupied with no neighbours, so no rule
// puts it in a list. The capture and saving checks play one move on the reading path
// above the top of the move stack, read, and take it back; board_hash is put back too.
// While the army pass keeps them (analysis/cand_memo.h), a string's candidate lists and
// an army's capture and saving moves into an empty list come from the memo.
#include <cassert>

#include "analysis/analysis.h"
#include "analysis/cand_memo.h"
#include "analysis/conn_eval_detail.h"
#include "analysis/life_moves.h"
#include "board/work_counts.h"
#include "tactics/tactics.h"

namespace {

using conn_eval::anchor_of;
using conn_eval::empty_at;
using conn_eval::empty_nbrs;
using conn_eval::libs_of;
using conn_eval::nbrs_of;
using conn_eval::on_board;
using conn_eval::shape_at;
using conn_eval::string_at;
using conn_eval::threatened;

int edge(int p)
{
    return conn_eval::edge_of(p);
}
int edge_max(int p)
{
    return on_board(p) ? point_edge_max[p] : EDGE_OFF_BOARD;
}
// The colour of the stone at p; EMPTY for an empty point or NOSQUARE.
int color_at(int p)
{
    int s = string_at(p);
    return s == NOSTRING ? EMPTY : string_color[s];
}
// The colour of the string that owns p's shape class; EMPTY for none.
int owner_color(int p)
{
    if (!on_board(p))
        return EMPTY;
    int s = point_owner[p];
    return s < MAX_STRINGS ? string_color[s] : EMPTY;
}
int flags_at(int p)
{
    return on_board(p) ? edge_flags[p] : 0;
}
int size_of(int s)
{
    return s == NOSTRING ? 0 : string_size[s];
}
cell_list empty_list_at(int p)
{
    return on_board(p) ? point_empty_list[p] : EOL;
}

void push(cell_list& l, int p)
{
    assert(on_board(p));
    list_push_front(static_cast<uint16_t>(p), l);
}
// Pushes p when it is on the board.
void push_on(cell_list& l, int p)
{
    if (on_board(p))
        push(l, p);
}
void insert_sorted_on(cell_list& l, int p)
{
    if (on_board(p))
        list_insert_sorted(static_cast<uint16_t>(p), l);
}
bool holds(cell_list l, int p)
{
    return list_contains(static_cast<uint16_t>(p), l) != 0;
}
// A copy of src put in front of l.
void prepend_copy(cell_list src, cell_list& l)
{
    cell_list copy = EOL;
    list_copy(src, copy);
    list_prepend_list(copy, l);
}

// The save point of s when it is a board point; NOSQUARE otherwise (none, or PASS).
int board_save_point(int s)
{
    int sp = string_save_point[s];
    return on_board(sp) ? sp : NOSQUARE;
}

// An owner move x that may save string s: false when the move is refused, takes the
// string off or leaves it captured with the attacker to move and no side owning kos.
bool saves_string(int x, int s)
{
    if (move_count >= READ_MOVE_LIMIT)
        return false;
    int color = string_color[s];
    int target = anchor_of(s);
    conn_eval::hash_keeper hash;
    int m = move_count;
    move_point[m] = static_cast<int16_t>(x);
    move_color[m] = static_cast<int8_t>(color);
    bool saved = false;
    if (make_move_update(m)) {
        move_count = m + 1;
        uint16_t now = point_string[target];
        if (now != NOSTRING) {
            int16_t out = NOSQUARE;
            saved = tac_read(now, SOURCE_READ_DEPTH, link_read_nodes_by_level[play_level],
                             link_read_libs_by_level[play_level], tac_breadth_by_level[play_level], 1 - color,
                             NOSTRING, out, TAC_KO_NOBODY) != TAC_CAPTURED;
        }
        move_count = m;
    }
    undo_move_update(m);
    return saved;
}

// An attacker move x that captures string s, ko_owner owning the kos: a refused move
// fails, a move that takes s off works.
bool captures_string(int x, int s, int ko_owner)
{
    int color = string_color[s];
    return read_after_move(x, 1 - color, anchor_of(s), color, ko_owner, SOURCE_READ_DEPTH,
                           link_read_nodes_by_level[play_level], link_read_libs_by_level[play_level],
                           NOSTRING) == TAC_CAPTURED;
}

// Kinds 2 and 3 without reading: the neighbour army's single liberty, else its key
// string's capture point.
void lost_neighbour_moves(uint16_t n, cell_list& l)
{
    int k = army_first_string_checked(n);
    if (k == NOSTRING)
        return;
    if (army_libcount[n] == 1 && army_libs[n] != EOL) {
        push(l, list_value[army_libs[n]]);
        return;
    }
    int cp = string_capture_point[k];
    if (on_board(cp))
        push(l, cp);
}

// The threatened neighbour armies of e (army_nbrs built first when empty), each handed
// to f.
template <class F>
void for_threatened_nbrs(uint16_t e, F f)
{
    if (e >= MAX_ARMIES)
        return;
    if (army_nbrs[e] == EOL)
        army_find_nbrs(e);
    for (uint16_t c = army_nbrs[e]; c != EOL; c = list_next[c]) {
        uint16_t m = list_value[c];
        if (threatened(army_first_string_checked(m)))
            f(m);
    }
}

int source_tests()
{
    return capture_tests_by_level[play_level];
}

// l without repeated points; a list of one point or none has none, and one of two
// points has one only when they are the same.
cell_list without_repeats(cell_list l)
{
    if (l == EOL || list_next[l] == EOL)
        return l;
    uint16_t second = list_next[l];
    if (list_next[second] == EOL && list_value[second] != list_value[l])
        return l;
    return list_remove_duplicates(l);
}

// The moves of an eye point source t, unless it has the bit skip: the eye point itself
// when empty, else the liberties of the string on it. No repeats. Inline for the two
// entry points, which answer most of their calls with it.
[[gnu::always_inline]] inline cell_list eye_source_moves(int t, int skip)
{
    int p = t & EYE_POINT_BITS;
    if ((t & skip) != 0 || !on_board(p))
        return EOL;
    cell_list l = EOL;
    if (point_string[p] == NOSTRING)
        push(l, p);
    else
        list_copy(string_libs[point_string[p]], l);
    return l;
}

// source_make_moves for the kinds other than an eye point.
[[gnu::noinline]] cell_list other_make_moves(uint16_t army, int id)
{
    cell_list l = EOL;
    int t = life_sources[id].target;
    switch (life_sources[id].kind) {
    case SOURCE_RUN_POINT:
        run_point_make_moves(army, id, l);
        break;
    case SOURCE_LOST_NEIGHBOUR:
    case SOURCE_WEAK_NEIGHBOUR:
        if (t >= MAX_ARMIES)
            break;
        if (play_level <= 3) {
            lost_neighbour_moves(static_cast<uint16_t>(t), l);
            break;
        }
        // army_capture_moves leaves its list without repeats, kept or made afresh.
        army_capture_moves(static_cast<uint16_t>(t), l, source_tests());
        return l;
    case SOURCE_LINK:
        if (t < MAX_CONNS)
            l = make_link_moves(army, static_cast<uint16_t>(t));
        break;
    case SOURCE_RUN_SPACE:
        // run_space_moves takes the repeats out itself.
        return run_space_moves(army, t, 0);
    case SOURCE_CAPTURED_NEIGHBOUR:
        // Each army_capture_moves takes the repeats out of the whole list.
        for_threatened_nbrs(static_cast<uint16_t>(t), [&](uint16_t m) { army_capture_moves(m, l, source_tests()); });
        return l;
    default:
        break;
    }
    return without_repeats(l);
}

// source_break_moves for the kinds other than an eye point.
[[gnu::noinline]] cell_list other_break_moves(uint16_t army, int id)
{
    cell_list l = EOL;
    int t = life_sources[id].target;
    switch (life_sources[id].kind) {
    case SOURCE_RUN_POINT:
        l = run_point_break_moves(army, t);
        break;
    case SOURCE_LOST_NEIGHBOUR:
    case SOURCE_WEAK_NEIGHBOUR:
        if (t < MAX_ARMIES)
            army_saving_moves(static_cast<uint16_t>(t), l);
        break;
    case SOURCE_LINK:
        if (t < MAX_CONNS)
            l = break_link_moves(army, static_cast<uint16_t>(t));
        break;
    case SOURCE_RUN_SPACE:
        return run_space_moves(army, t, 1);
    case SOURCE_CAPTURED_NEIGHBOUR:
        for_threatened_nbrs(static_cast<uint16_t>(t), [&](uint16_t m) { army_saving_moves(m, l); });
        break;
    default:
        break;
    }
    return without_repeats(l);
}

} // namespace

// The eye points, about half the sources asked, are answered here; the other kinds go
// out of line, so that an eye point pays nothing for their frame.
cell_list source_make_moves(uint16_t army, int id)
{
    if (id <= 0 || id >= MAX_LIFE_SOURCES)
        return EOL;
    if (life_sources[id].kind == SOURCE_EYE_POINT)
        return eye_source_moves(life_sources[id].target, EYE_ATTACK);
    return other_make_moves(army, id);
}

cell_list source_break_moves(uint16_t army, int id)
{
    if (id <= 0 || id >= MAX_LIFE_SOURCES)
        return EOL;
    if (life_sources[id].kind == SOURCE_EYE_POINT)
        return eye_source_moves(life_sources[id].target, EYE_DEFEND);
    return other_break_moves(army, id);
}

namespace {

// army_capture_moves without the memo.
void capture_moves_afresh(uint16_t army, cell_list& list, int tests)
{
    cell_list work = EOL;
    list_copy(army_strings[army], work);
    int used = 0;
    int k = 0;
    while (work != EOL) {
        if (used >= tests) {
            list_free(work);
            break;
        }
        int s = list_value[work];
        for (uint16_t c = list_next[work]; c != EOL; c = list_next[c])
            if (string_size[list_value[c]] > string_size[s])
                s = list_value[c];
        list_remove(static_cast<uint16_t>(s), work);
        if (string_threat[s] == 0)
            continue;
        int color = string_color[s];
        int ko_owner = string_threat[s] == 2 ? color : 1 - color;

        cell_list cand = kept_candidates(CAND_ATTACK, static_cast<uint16_t>(s));
        int e = point_eye[anchor_of(s)];
        if (e != 0)
            for (uint16_t c = eye_vital_points[e]; c != EOL; c = list_next[c]) {
                int x = list_value[c] & EYE_POINT_BITS;
                if (empty_at(x) && !holds(cand, x))
                    list_append(static_cast<uint16_t>(x), cand);
            }
        int cp = string_capture_point[s];
        list_remove(static_cast<uint16_t>(cp), cand);

        cell_list found = EOL;
        for (uint16_t c = cand; c != EOL && used < tests; c = list_next[c]) {
            int x = list_value[c];
            if (holds(list, x) || !empty_at(x) || x == cp)
                continue;
            if (captures_string(x, s, ko_owner))
                push(found, x);
            used++;
        }
        list_free(cand);
        if (on_board(cp))
            push(found, cp);
        if (list == EOL)
            list = found;
        else
            list_interleave(found, list, k - 1);
        k++;
    }
    list_remove_duplicates(list);
}

// army_saving_moves without the memo.
void saving_moves_afresh(uint16_t army, cell_list& list)
{
    for (uint16_t i = army_strings[army]; i != EOL; i = list_next[i]) {
        int s = list_value[i];
        if (string_threat[s] == 0)
            continue;
        int sp = string_save_point[s];
        cell_list cand = kept_candidates(CAND_DEFENCE, static_cast<uint16_t>(s));
        list_remove(static_cast<uint16_t>(sp), cand);
        int tested = 0;
        for (uint16_t c = cand; c != EOL && tested < source_tests(); c = list_next[c]) {
            int x = list_value[c];
            if (!empty_at(x) || x == sp)
                continue;
            tested++;
            if (saves_string(x, s))
                list_append(static_cast<uint16_t>(x), list);
        }
        if (list == EOL && sp == NOSQUARE) {
            // The unread candidates, as board points only.
            while (list_remove(NOSQUARE, cand) || list_remove(PASS, cand)) {
            }
            list = cand;
        } else {
            list_free(cand);
            if (on_board(sp))
                push(list, sp);
        }
    }
}

// What army_capture_moves reads of the army's figures: the test budget and level, its
// strings in order, and of each threatened one its threat, capture point and the eye
// record at its anchor with that record's vital points.
void capture_figures(uint16_t army, int tests, army_figures& f)
{
    f.put(tests);
    f.put(play_level);
    for (uint16_t k = army_strings[army]; k != EOL; k = list_next[k]) {
        int s = list_value[k];
        f.put(s);
        f.put(string_threat[s]);
        if (string_threat[s] == 0)
            continue;
        f.put(string_capture_point[s]);
        int e = point_eye[anchor_of(s)];
        f.put(e);
        if (e != 0)
            for (uint16_t c = eye_vital_points[e]; c != EOL; c = list_next[c])
                f.put(list_value[c]);
        f.put(-1);
    }
}

// What army_saving_moves reads of them: the level, its strings in order, and of each
// threatened one its threat and save point.
void saving_figures(uint16_t army, army_figures& f)
{
    f.put(play_level);
    for (uint16_t k = army_strings[army]; k != EOL; k = list_next[k]) {
        int s = list_value[k];
        f.put(s);
        f.put(string_threat[s]);
        if (string_threat[s] != 0)
            f.put(string_save_point[s]);
    }
}

} // namespace

void army_capture_moves(uint16_t army, cell_list& list, int tests)
{
    if (army >= MAX_ARMIES)
        return;
    work_count(WORK_CAPTURE_MOVES, army, tests, list == EOL ? -1 : list_value[list], list_length(list));
    if (list != EOL) {
        capture_moves_afresh(army, list, tests);
        return;
    }
    kept_army_moves(
        CAND_ATTACK, army, list, [&](army_figures& f) { capture_figures(army, tests, f); },
        [&](cell_list& l) { capture_moves_afresh(army, l, tests); });
}

void army_saving_moves(uint16_t army, cell_list& list)
{
    if (army >= MAX_ARMIES)
        return;
    work_count(WORK_SAVING_MOVES, army, list == EOL ? -1 : list_value[list], list_length(list));
    if (list != EOL) {
        saving_moves_afresh(army, list);
        return;
    }
    kept_army_moves(
        CAND_DEFENCE, army, list, [&](army_figures& f) { saving_figures(army, f); },
        [&](cell_list& l) { saving_moves_afresh(army, l); });
}

void run_point_make_moves(uint16_t army, int id, cell_list& list)
{
    if (id <= 0 || id >= MAX_LIFE_SOURCES)
        return;
    int c = army_color(army);
    int p0 = life_sources[id].target;
    if (c == EMPTY || !on_board(p0))
        return;
    int enemy = 1 - c;
    auto own = [&](int x) { return nbrs_of(x, c); };
    auto opp = [&](int x) { return nbrs_of(x, enemy); };

    // Step outward toward a point of the line beyond the target.
    int p = p0;
    bool stepped = false;
    if (shape_at(p0) != 1)
        for (uint16_t i = point_empty_list[p0]; i != EOL; i = list_next[i]) {
            int q = list_value[i];
            int sc = shape_at(q);
            if (edge(p) < edge(q) && empty_at(p) && (sc == 3 || sc == 4) && empty_nbrs(q) == 3 &&
                owner_color(q) == owner_color(p) && empty_at(point_beyond(q, p))) {
                stepped = true;
                int t = p;
                if (edge(q) < 5) {
                    t = point_beyond(q, p);
                    p = q;
                }
                int st = shape_at(t);
                if ((st == 3 || st == 4) && empty_nbrs(t) == 3 && empty_at(t) && owner_color(t) == owner_color(p) &&
                    edge(t) < 5)
                    p = t;
            }
        }

    // The neighbour along the line and the step toward the edge (outward on the first line).
    if (empty_nbrs(p) == 0) {
        push(list, p);
        return;
    }
    int side = NOSQUARE;
    int off = 0;
    for (uint16_t i = point_empty_list[p]; i != EOL; i = list_next[i]) {
        int q = list_value[i];
        if (edge(q) == edge(p))
            side = q;
        if (edge(q) < edge(p))
            off = q - p;
        if (edge(p) == 1 && edge(q) == 2)
            off = p - q;
    }
    if (side == NOSQUARE) {
        push(list, p);
        return;
    }
    int e = edge(p);
    int p_off = offset_step(p, off), side_off = offset_step(side, off), side_back = offset_step(side, -off);
    int back = point_beyond(p, side);

    // An own stone beyond the line.
    if (e > 1 && color_at(side_off) == c) {
        push(list, empty_at(p_off) ? p_off : p);
        return;
    }
    // A point backed by a short-of-liberties own string along the line.
    if (shape_at(p) != 1 && (e == 1 || color_at(p_off) != c) && color_at(back) == c) {
        int bs = string_at(back);
        bool three_one = libs_of(bs) == 3 && size_of(bs) == 1;
        if (libs_of(bs) < 3 || three_one) {
            push(list, p);
            if (three_one)
                push(list, side);
            return;
        }
    }
    // A contested point.
    if (shape_at(p) == 1) {
        if (e < 3 || own(p_off) == 0) {
            if (color_at(back) == c && libs_of(string_at(back)) > 4 && e > 1 && color_at(p_off) != enemy) {
                push(list, p);
                push(list, side);
            } else {
                push(list, p);
            }
        } else if (own(p) > 0 || empty_nbrs(side) == 4) {
            push(list, side);
        }
        if (e >= 3 && empty_nbrs(side_off) == 4 && empty_at(side_off))
            insert_sorted_on(list, side_off);
        return;
    }
    if (opp(side) == 0) {
        if (army_libcount[army] < 4) {
            push(list, side);
            push(list, p);
            return;
        }
        if (e == 2) {
            push(list, side);
            if (empty_at(side_back) && empty_nbrs(side_back) == 4 && empty_nbrs(side) == 4)
                push(list, side_back);
            return;
        }
        if (e == 1) {
            int p_back = offset_step(p, -off);
            push_on(list, p_back);
            if (empty_at(side_back) && opp(p_back) == 0)
                push(list, side_back);
            return;
        }
        if (e == 0)
            return;
        int r = NOSQUARE;
        for (uint16_t i = point_empty_list[side]; i != EOL; i = list_next[i])
            if (list_value[i] != p && edge(list_value[i]) == e) {
                r = list_value[i];
                break;
            }
        if (r == NOSQUARE) {
            int far_off = offset_step(point_beyond(side, p), off);
            if (color_at(point_beyond(side, p)) == c && empty_at(far_off))
                push(list, far_off);
            else
                push(list, p);
            return;
        }
        int r_off = offset_step(r, off);
        if (color_at(r_off) == c) {
            push_on(list, p);
            push_on(list, p_off);
            push_on(list, side_off);
            return;
        }
        if (empty_nbrs(r) == 4) {
            if (edge(r) == 3 && own(offset_step(r, -off)) > 0 && empty_at(side_back)) {
                push(list, side_back);
                return;
            }
            if (e != 4 || !empty_at(back)) {
                push(list, r);
                int r2 = point_beyond(r, side);
                if (stepped && edge(r) > 2 && edge_max(r) > 3 && empty_nbrs(r2) == 4)
                    push(list, r2);
                if (e != 4)
                    return;
                push_on(list, opp(r_off) == 0 ? r_off : side_off);
                int r2_off = offset_step(r2, off);
                if (stepped && edge(r) >= 3 && edge_max(r) >= 4 && empty_at(r2_off) && empty_nbrs(r2_off) == 4)
                    push(list, r2_off);
                return;
            }
            push(list, side);
            return;
        }
        if (opp(r) == 0) {
            push(list, side);
            if (edge(r) == 3 && empty_nbrs(side_back) == 4 && empty_at(side_back))
                push(list, side_back);
            if (edge(r) == 4 && empty_nbrs(side_off) == 4)
                push_on(list, side_off);
            return;
        }
        if (empty_at(r_off) && empty_nbrs(r_off) == 4) {
            push(list, r_off);
            return;
        }
        if (empty_at(side_off) && empty_nbrs(side_off) > 2) {
            push(list, side_off);
            if (empty_nbrs(side_off) == 3 && empty_nbrs(p_off) == 4)
                push(list, p_off);
            return;
        }
        push(list, side);
        return;
    }
    // The enemy next to the point along the line. On the first line side + off is
    // beyond the edge and reads as occupied.
    if (color_at(side_back) == enemy && (own(side) > 0 || empty_nbrs(side) == 3))
        insert_sorted_on(list, side);
    if (empty_nbrs(side_off) == 4 && empty_at(side_off)) {
        insert_sorted_on(list, side_off);
        return;
    }
    if (edge(side) == 2 && empty_nbrs(side_off) == 3 && empty_at(side_off) && empty_nbrs(side) == 3) {
        push(list, side);
        return;
    }
    push(list, p);
}

cell_list run_point_break_moves(uint16_t army, int p)
{
    cell_list l = EOL;
    int c = army_color(army);
    if (c == EMPTY || !on_board(p))
        return l;
    int enemy = 1 - c;
    auto opp = [&](int x) { return nbrs_of(x, enemy); };

    if (shape_at(p) == 1) {
        if (edge(p) < 3 || empty_nbrs(p) == 0) {
            push(l, p);
            return l;
        }
        for (uint16_t i = point_empty_list[p]; i != EOL; i = list_next[i])
            if (edge(list_value[i]) < edge(p))
                push(l, list_value[i]);
        push(l, p);
        return l;
    }
    int start = p;
    for (uint16_t i = point_empty_list[start]; i != EOL; i = list_next[i]) {
        int q = list_value[i];
        int sc = shape_at(q);
        if (edge(p) < edge(q) && edge(q) < 5 && empty_at(p) && (sc == 3 || sc == 4) && empty_nbrs(q) == 3 &&
            owner_color(q) == owner_color(p))
            p = q;
    }
    if (empty_nbrs(p) == 0)
        return EOL;
    int e = edge(p);
    bool found = false;
    for (uint16_t i = point_empty_list[p]; i != EOL; i = list_next[i]) {
        int q = list_value[i];
        if (!found && opp(q) > 0) {
            int r = NOSQUARE;
            for (uint16_t j = point_empty_list[p]; j != EOL; j = list_next[j]) {
                int x = list_value[j];
                if (1 < edge(x) && edge(x) < e && empty_nbrs(x) == 4) {
                    r = x;
                    break;
                }
            }
            if (r != NOSQUARE) {
                push(l, r);
                found = true;
            } else {
                push(l, p);
            }
        }
        if (edge(q) == e) {
            int t = point_beyond(q, p);
            if (empty_nbrs(q) == 4) {
                if (empty_nbrs(t) == 4 && edge(t) == e)
                    push(l, t);
                push(l, q);
                for (uint16_t j = point_empty_list[q]; j != EOL; j = list_next[j]) {
                    int s = list_value[j];
                    if (2 < edge(s) && edge(s) < edge(q) && empty_nbrs(s) == 4)
                        push(l, s);
                }
            } else if (color_at(t) == enemy || e < 2) {
                for (uint16_t j = point_empty_list[q]; j != EOL; j = list_next[j]) {
                    int s = list_value[j];
                    if ((2 <= edge(s) && edge(s) < edge(q) && empty_nbrs(s) == 4) || (e == 1 && edge(s) == 2))
                        push(l, s);
                }
            } else {
                push(l, q);
            }
        }
        if (e == 1 && edge(q) == 2)
            push(l, q);
    }
    if (l == EOL)
        list_copy(point_empty_list[p], l);
    return l;
}

cell_list run_space_moves(uint16_t army, int p, int side)
{
    cell_list l = EOL;
    int c = army_color(army);
    if (c == EMPTY || !on_board(p))
        return l;
    int enemy = 1 - c;
    auto own = [&](int x) { return nbrs_of(x, c); };
    auto opp = [&](int x) { return nbrs_of(x, enemy); };
    int fl = edge_flags[p];
    int ep = edge(p);

    bool own_threatened = false;
    if (fl == 7)
        for (uint16_t i = point_adj_strings[2 * p + c]; i != EOL; i = list_next[i])
            if (threatened(list_value[i]))
                own_threatened = true;

    if (fl == 4 || fl == 5 || (fl == 7 && !own_threatened)) {
        for (uint16_t i = point_empty_list[p]; i != EOL; i = list_next[i]) {
            int q = list_value[i];
            if (edge(q) == ep && edge_max(p) < 5 && edge_max(q) < edge_max(p) && flags_at(q) > 3)
                run_space_dir_moves(p, q, l, c, side);
            if (ep == 1 && edge(q) == 1 && opp(q) > 0 && (own(q) > 0 || empty_nbrs(q) > 1 || side == 1))
                push(l, q);
            if (flags_at(q) == 2)
                push(l, q);
            if (edge(q) < ep)
                run_space_dir_moves(p, q, l, c, side);
        }
        if (side == 1 && fl == 7 && !holds(l, p))
            for (uint16_t i = point_empty_list[p]; i != EOL; i = list_next[i])
                if (opp(list_value[i]) > 0) {
                    push(l, p);
                    break;
                }
        if (l == EOL)
            push(l, p);
    } else if (fl == 3 || fl == 7) {
        for (uint16_t i = point_adj_strings[2 * p + c]; i != EOL; i = list_next[i]) {
            int s = list_value[i];
            if (string_libcount[s] != 2)
                continue;
            for (uint16_t j = string_libs[s]; j != EOL; j = list_next[j])
                if (empty_nbrs(list_value[j]) > 1)
                    push(l, list_value[j]);
        }
        if (own(p) == 1)
            push(l, p);
        for (uint16_t i = point_empty_list[p]; i != EOL; i = list_next[i]) {
            int q = list_value[i];
            int eq = edge(q);
            int t = point_beyond(q, p);
            if (ep < eq && eq < 5 && ep < army_libcount[army] && opp(q) == 1 && empty_nbrs(q) == 3 &&
                color_at(t) != enemy)
                push(l, q);
            if (flags_at(q) == 2)
                push(l, q);
            if (eq != ep)
                continue;
            if (eq == 1) {
                for (uint16_t j = point_empty_list[q]; j != EOL; j = list_next[j]) {
                    int s = list_value[j];
                    if (edge(s) != 2)
                        continue;
                    int u = point_step(s, point_x[q] - point_x[p], point_y[q] - point_y[p]);
                    if (shape_at(s) == 1 || (empty_at(u) && opp(u) > 0))
                        push(l, s);
                }
            } else if (opp(q) == 0) {
                if (empty_at(t) && opp(t) > 0) {
                    push(l, q);
                    if (own(q) > 0)
                        push(l, t);
                } else if (empty_nbrs(q) == 4) {
                    for (int from : {p, q}) {
                        for (uint16_t j = point_empty_list[from]; j != EOL; j = list_next[j]) {
                            int s = list_value[j];
                            if (edge(s) > ep && opp(s) > 0) {
                                push(l, s);
                                push(l, q);
                                break;
                            }
                        }
                    }
                    for (uint16_t j = empty_list_at(t); j != EOL; j = list_next[j])
                        if (opp(list_value[j]) > 0) {
                            push(l, t);
                            push(l, q);
                            break;
                        }
                }
            } else {
                push(l, q);
                if (empty_nbrs(q) < 3 || side == 1)
                    push(l, p);
            }
        }
        if (l == EOL || side == 1)
            push(l, p);
    } else {
        if (shape_at(p) == 1) {
            int along = NOSQUARE;
            for (uint16_t i = point_empty_list[p]; i != EOL; i = list_next[i]) {
                int q = list_value[i];
                if (edge(q) == ep)
                    along = q;
                if (ep == 2 && edge(q) == 1 && color_at(point_beyond(p, q)) == c && empty_nbrs(p) == 2 &&
                    empty_nbrs(q) == 3)
                    push(l, q);
            }
            if (own(p) < 2 && along != NOSQUARE && empty_nbrs(along) == 3 && own(along) == 1) {
                push(l, along);
                push(l, p);
            } else {
                push(l, p);
            }
        } else if (threatened(point_owner[p])) {
            push(l, p);
        }
        for (uint16_t i = point_empty_list[p]; i != EOL; i = list_next[i]) {
            int q = list_value[i];
            int eq = edge(q);
            if (!(eq == ep || (eq > ep && edge_max(p) <= 3 && edge_max(q) == edge_max(p))))
                continue;
            if (opp(q) == 0) {
                int t = point_beyond(q, p);
                if (empty_at(t) && opp(t) > 0)
                    push(l, q);
            } else {
                int o = point_owner[q];
                bool captured_enemy = o < MAX_STRINGS && string_color[o] == enemy && conn_eval::captured(o);
                if (!captured_enemy)
                    push(l, q);
                if (empty_nbrs(q) < 3)
                    push(l, p);
            }
        }
    }
    return list_remove_duplicates(l);
}

void run_space_dir_moves(int p, int q, cell_list& list, int color, int side)
{
    if (!on_board(p) || !on_board(q) || (color != BLACK && color != WHITE))
        return;
    int c = color;
    int enemy = 1 - c;
    auto own = [&](int x) { return nbrs_of(x, c); };
    auto opp = [&](int x) { return nbrs_of(x, enemy); };
    int dir = q - p;
    int ep = edge(p);

    // An own threatened string seen along a line: its save point, else its liberties.
    auto rescue = [&](int s) {
        int sp = board_save_point(s);
        if (sp != NOSQUARE)
            push(list, sp);
        else
            prepend_copy(string_libs[s], list);
    };

    for (int slot = 0; slot < NUM_DIR_SLOTS; slot++) {
        int o = slot == 0 ? -board_size : slot == 1 ? -1 : slot == 2 ? 1 : board_size;
        int stone = line_sight_stone[p][slot];
        int d = line_sight_dist[p][slot];
        int sc = color_at(stone);
        if (o == dir)
            continue;
        if (o == -dir) {
            int s = string_at(stone);
            if (sc == c && threatened(s) && d < 3)
                rescue(s);
            continue;
        }
        if (side == 1 && (flags_at(p) & 4) != 0 && sc == enemy && ep >= 2) {
            int ahead_o = offset_step(q, o);
            if (d == 1) {
                if (own(ahead_o) == 0 && own(q) == 0) {
                    push(list, q);
                    int ahead_back = offset_step(q, -o);
                    if (ep == 2 && edge(offset_step(p, o)) == 2 && empty_nbrs(ahead_back) == 3)
                        push(list, ahead_back);
                }
                continue;
            }
            if (d == 2) {
                if (empty_at(ahead_o) && own(ahead_o) == 0) {
                    push(list, ahead_o);
                    if ((ep == 2 && empty_nbrs(q) == 3) ||
                        (own(q) == 0 && own(offset_step(p, o)) == 0 && own(offset_steps(p, o, 2)) == 0))
                        push(list, q);
                }
                continue;
            }
        }

        // Walk along the step from p while the points stay empty, watching this side.
        int best = 100;
        int y = NOSQUARE;
        int x = p;
        while (empty_at(x)) {
            int xs = line_sight_stone[x][slot];
            int xd = line_sight_dist[x][slot];
            int s = string_at(xs);
            int xc = color_at(xs);
            if (xc == c && threatened(s) && string_save_point[s] != x) {
                rescue(s);
            } else if (xc == enemy && xd <= best) {
                if (xd < 2 || opp(offset_step(x, o)) == 0) {
                    y = offset_steps(x, o, xd);
                    best = xd;
                } else {
                    y = offset_step(x, o);
                    best = 1;
                }
                if (best > 0) {
                    int y_in = offset_step(y, -o), y_back = offset_step(y, -dir);
                    bool near = own(y) > 0 || own(y_in) > 0 || (own(y_back) > 0 && empty_at(y_back)) ||
                                (xd < 2 && (edge(y) != 1 || xd < 1)) || libs_of(s) < 3;
                    if (!near || opp(y) >= 2)
                        y = y_in;
                } else {
                    // Beside an adjacent enemy stone; on the first line with o inward
                    // the point behind x is off the board, and x stays.
                    int x_in = offset_step(x, -o);
                    y = opp(x) < 2 || !on_board(x_in) ? x : x_in;
                    push_on(list, offset_step(x, -dir));
                }
            }
            bool more = (ep >= 2 && edge(x) >= 2) || (ep == 1 && edge(x) >= 1);
            if (!more)
                break;
            x = offset_step(x, dir);
        }
        if (best < 100 && empty_at(y)) {
            int y_in = offset_step(y, -o), y_back = offset_step(y, -dir);
            if (best < 1 || opp(y) == 0 || own(y) > 0 || edge(y) == 0 || (edge(y) == 1 && edge(offset_step(y, o)) == 2) ||
                !empty_at(y_in)) {
                push(list, y);
            } else {
                push(list, y_in);
                if (opp(y_back) == 0 && own(y_back) > 0)
                    push(list, y);
            }
        }
    }
}
