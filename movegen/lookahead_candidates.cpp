// The candidate moves of a lookahead node. A node with depth left takes every point the
// light reason generation values; a quiescence node takes only the moves that settle
// the fight its line is about: the book's follow-ups when the last move is a book move
// in a corner, else kills and saves of the armies the line touches, ko retakes, reply
// shapes, capture points of the root move's targets and escapes of the last move's
// string. The plies' lists are stacked in one pool, each rebuilt when a node of its ply
// is entered.
#include <algorithm>

#include "analysis/analysis.h"
#include "analysis/conn_eval_detail.h"
#include "analysis/life_moves.h"
#include "analysis/patterns.h"
#include "lifedeath/lifedeath.h"
#include "movegen/joseki.h"
#include "movegen/lookahead.h"
#include "movegen/movegen.h"
#include "movegen/reasons.h"

namespace {

using conn_eval::on_board;

// Reply shapes: the kind matched around a move, the first value and the step down.
constexpr int REPLY_PATTERN_KIND = 9;
constexpr int REPLY_FIRST_VALUE = 300;
constexpr int REPLY_VALUE_STEP = 50;
// Capture points of the root move's targets.
constexpr int CAPTURE_POINT_VALUE = 100;
// Kill and save moves taken per army, and per target army without a cached reading.
constexpr int ARMY_MOVES = 5;
constexpr int TARGET_MOVES = 3;
// Joseki follow-ups: a type-1 (urgent) continuation and a type-0 one.
constexpr int JOSEKI_URGENT_VALUE = 1000;
constexpr int JOSEKI_NORMAL_VALUE = 500;
// The aliveness bytes of the armies the kill and save moves are for.
constexpr int UNSETTLED_LOW = 8;
constexpr int UNSETTLED_HIGH = 18;
constexpr int KILL_ALSO = 3;
// Below this stored aliveness a string may escape.
constexpr int ESCAPE_BELOW = 19;

bool holds_stone(int p)
{
    return on_board(p) && point_string[p] != NOSTRING;
}

int army_of_point(int p)
{
    return string_army[point_string[p]];
}

// The value of a move of a percentage list: the army's value v scaled by its chance.
int32_t chance_value(pct_move m, int32_t v)
{
    return (PCT_V_NONE - pct_v(m)) * v * 2 / 100;
}

// Takes the first n entries of a percentage list (or a list of plain points) whose
// point is neither PASS nor the ko point, scaling v after each with num / den, and
// gives the list back.
void take_list_moves(cell_list moves, int n, int ply, int kind, int target, int aliveness, int32_t v, int num,
                     int den)
{
    int taken = 0;
    for (uint16_t c = moves; c != EOL && taken < n; c = list_next[c]) {
        auto m = static_cast<pct_move>(list_value[c]);
        int p = pct_point(m);
        if (p == PASS || p == ko_point)
            continue;
        add_search_candidate(p, ply, kind, target, aliveness, chance_value(m, v));
        v = v * num / den;
        taken++;
    }
    list_free(moves);
}

// The reply shapes around point for color, values 300, 250, ... in list order.
void reply_shape_candidates(int point, int x_is_black, int color, int ply)
{
    if (!on_board(point))
        return;
    cell_list replies = match_patterns_at(REPLY_PATTERN_KIND, point, x_is_black, color);
    int value = REPLY_FIRST_VALUE;
    for (uint16_t c = replies; c != EOL; c = list_next[c]) {
        add_search_candidate(list_value[c], ply, CAND_TACTICAL, 0, 0, value);
        value -= REPLY_VALUE_STEP;
    }
    list_free(replies);
}

// The neighbour armies of army a, copied out of its list (built first when empty) so
// that the readers the candidates call may touch the lists.
int copy_neighbour_armies(int a, std::array<uint16_t, MAX_ARMIES>& out)
{
    int n = 0;
    for (uint16_t c = army_nbrs_of(a); c != EOL && n < MAX_ARMIES; c = list_next[c])
        out[n++] = list_value[c];
    return n;
}

// Saves for color's neighbour armies, kills for the others.
void neighbour_army_candidates(int a, int color, int ply)
{
    std::array<uint16_t, MAX_ARMIES> nbrs;
    int n = copy_neighbour_armies(a, nbrs);
    for (int i = 0; i < n; i++) {
        int f = army_first_string(nbrs[i]);
        if (f == NOSTRING)
            continue;
        if (string_color[f] == color)
            save_candidates(nbrs[i], ply);
        else
            kill_candidates(nbrs[i], ply);
    }
}

// The ko retakes around the ko point k in force before the last move: when exactly one
// string of color next to k has one liberty and is a single stone, the last liberty of
// each of its enemy strings in atari; then k itself.
void ko_candidates(int k, int color, int ply)
{
    if (!on_board(k) || point_string[k] != NOSTRING)
        return;
    std::array<uint16_t, 4> seen{};
    int seen_count = 0;
    int in_atari = 0;
    uint16_t single = NOSTRING;
    int start = point_nbr_start[k];
    for (int i = start; i < nbr_end[start]; i++) {
        uint16_t s = point_string[k + nbr_offset[i]];
        if (s == NOSTRING || string_color[s] != color)
            continue;
        if (std::find(seen.begin(), seen.begin() + seen_count, s) != seen.begin() + seen_count)
            continue;
        seen[seen_count++] = s;
        if (string_libcount[s] == 1) {
            in_atari++;
            single = s;
        }
    }
    if (in_atari == 1 && string_size[single] == 1)
        for (uint16_t c = string_enemies[single]; c != EOL; c = list_next[c]) {
            uint16_t e = list_value[c];
            if (string_libcount[e] == 1)
                add_search_candidate(list_value[string_libs[e]], ply, CAND_TACTICAL, 0, 0, phase_margin + 50);
        }
    add_search_candidate(k, ply, CAND_TACTICAL, 0, 0, phase_margin);
}

// The liberties by which the last move's string s, short of liberties but not in
// tactical danger, could escape.
void escape_candidates(uint16_t s, int color, int ply)
{
    if (string_aliveness[s] >= ESCAPE_BELOW || string_libcount[s] != 2 || string_threat[s] != 0)
        return;
    for (uint16_t c = string_enemies[s]; c != EOL; c = list_next[c]) {
        uint16_t e = list_value[c];
        if (string_libcount[e] == 1 || string_is_captured(e))
            return;
    }
    for (uint16_t c = string_libs[s]; c != EOL; c = list_next[c]) {
        int l = list_value[c];
        int open = point_empty_nbrs[l];
        if (open > 1 || (open == 1 && point_color_nbrs[2 * l + color] > 0))
            add_search_candidate(l, ply, CAND_TACTICAL, 0, 0, phase_margin);
    }
}

// The board point at 0-based distances (dcol, drow) from corner c, NOSQUARE off the
// board.
int corner_point(int c, int dcol, int drow)
{
    int corner = point_step(0, (c & 1) ? board_size - 1 : 0, c >= 2 ? board_size - 1 : 0);
    return point_step(corner, (c & 1) ? -dcol : dcol, c >= 2 ? -drow : drow);
}

bool reason_is_used_save(const move_reason& r)
{
    uint16_t f = reason_table[r.code].flags;
    return (f & REASON_ARMY) || ((f & REASON_SAVE_CLASS) && !(f & REASON_PATTERN));
}

} // namespace

void clear_search_candidates()
{
    search_cand_start[0] = 0;
    search_cand_end[0] = 0;
}

void add_search_candidate(int point, int ply, int kind, int target, int aliveness, int value)
{
    if (ply < 0 || ply >= SEARCH_PLIES || search_cand_end[ply] >= SEARCH_CAND_RECORDS)
        return;
    if (point != PASS && (!on_board(point) || point_string[point] != NOSTRING || point == ko_point))
        return;
    for (int i = search_cand_start[ply]; i < search_cand_end[ply]; i++) {
        search_candidate& r = search_cand_records[i];
        if (r.point != point)
            continue;
        if (value <= r.value)
            return;
        r.value = value;
        if (r.kind == CAND_SAVE || r.kind == CAND_KILL || r.kind == CAND_READ_SAVE || r.kind == CAND_READ_KILL) {
            r.kind = kind;
            r.target = static_cast<int16_t>(target);
        }
        return;
    }
    search_cand_records[search_cand_end[ply]++] = {static_cast<int16_t>(point), static_cast<int16_t>(target), kind,
                                                   value, aliveness, 0};
}

bool cmp_search_candidate(const search_candidate& a, const search_candidate& b)
{
    return a.value > b.value;
}

int generate_candidates(int color, int ply, float depth, int R, int handicap, int rules, int side)
{
    (void)side;
    if (ply < 0 || ply >= SEARCH_PLIES)
        return 1;
    search_cand_start[ply] = search_cand_end[ply] = ply > 0 ? search_cand_end[ply - 1] : 0;
    if (ply >= SEARCH_CAND_LAST_PLY)
        return 1;
    run_eval_passes(0);
    if (depth > 0) {
        generate_move_reasons_light(color, handicap, rules, depth, ply);
        for (int p = 0; p < num_points; p++)
            if (p != ko_point && move_value[ply][p] != 0)
                add_search_candidate(p, ply, CAND_REASONED, 0, 0, move_value[ply][p]);
        return 1;
    }
    if (joseki_candidates_near_last(color, depth, ply))
        return 0;
    run_eval_passes(0);
    quiet_candidates(color, ply, depth, R);
    target_army_candidates(color, ply, R);
    return 1;
}

int joseki_candidates_near_last(int color, float depth, int ply)
{
    (void)depth;
    if (joseki_tree == nullptr || move_count == 0)
        return 0;
    int last = move_point[move_count - 1];
    if (!on_board(last))
        return 0;
    int h = std::max(6, (board_size + 1) / 2);
    for (int c = 0; c < NUM_CORNERS; c++) {
        if (joseki_offbook[c] != JOSEKI_IN_BOOK)
            continue;
        int x, y;
        corner_distances(last, c, x, y);
        if (x <= h - 2 && y <= h - 2 && x + y <= h + 3)
            return joseki_candidates(color, ply, c) > 0 ? 1 : 0;
    }
    return 0;
}

int joseki_candidates(int color, int ply, int c)
{
    int32_t node = joseki_pos[c];
    int col = node != 0 ? joseki_node_color(c) : color;
    if (col == EMPTY)
        col = color;
    int k = 0;
    int added = 0;
    bool urgent_seen = false;
    for (int32_t child = joseki_first_child(node); child != 0; child = joseki_next_sibling(child)) {
        int xn, yn;
        joseki_node_coord(child, xn, yn);
        int32_t considered = 0;
        if (joseki_tree[child] != JOSEKI_TENUKI && xn != 0) {
            if (col != color)
                considered = child;
        } else if (col == color) {
            int32_t first = joseki_first_child(child);
            if (first != 0) {
                joseki_node_coord(first, xn, yn);
                if (joseki_tree[first] != JOSEKI_TENUKI && xn != 0)
                    considered = first;
            }
        }
        if (considered == 0)
            continue;
        int type = joseki_node_attr(considered) & JOSEKI_ATTR_TYPE;
        if (type == 1)
            urgent_seen = true;
        else if (type != 0 || urgent_seen)
            continue;
        int dcol = xn - 1;
        int drow = yn - 1;
        if (joseki_mirror[c] != JOSEKI_MIRROR_DIRECT)
            std::swap(dcol, drow);
        if (dcol >= joseki_limit_col[c] - 1 || drow >= joseki_limit_row[c] - 1)
            continue;
        int p = corner_point(c, dcol, drow);
        if (p == NOSQUARE)
            continue;
        add_search_candidate(p, ply, CAND_JOSEKI, 0, 0, (type == 1 ? JOSEKI_URGENT_VALUE : JOSEKI_NORMAL_VALUE) + k);
        k--;
        added++;
    }
    return added;
}

void quiet_candidates(int color, int ply, float depth, int R)
{
    (void)depth;
    if (move_count == 0)
        return;
    const int L = move_count - 1;
    const int last = move_point[L];
    if (holds_stone(last)) {
        int a = army_of_point(last);
        kill_candidates(a, ply);
        std::array<uint16_t, MAX_ARMIES> nbrs;
        int n = copy_neighbour_armies(a, nbrs);
        for (int i = 0; i < n; i++)
            save_candidates(nbrs[i], ply);
    }
    line_neighbour_candidates(color, L, ply);
    ko_candidates(move_saved_ko[L], color, ply);
    reply_shape_candidates(last, 1 - color, color, ply);
    capture_point_candidates(R, L, ply);
    if (L > 0)
        reply_shape_candidates(move_point[L - 1], color, color, ply);
    if (L > 1) {
        int k = move_saved_ko[L - 1];
        if (on_board(k) && point_string[k] == NOSTRING)
            add_search_candidate(k, ply, CAND_TACTICAL, 0, 0, phase_margin);
    }
    if (holds_stone(last))
        escape_candidates(point_string[last], color, ply);
}

void capture_point_candidates(int a, int b, int ply)
{
    if (a < 0 || b < 0 || a >= move_count || b >= move_count)
        return;
    int p = move_point[a];
    if (move_color[a] == move_color[b] || !on_board(p))
        return;
    for (uint16_t c = point_reasons[p]; c != EOL; c = list_next[c]) {
        const move_reason& r = reason_records[list_value[c]];
        uint16_t f = reason_table[r.code].flags;
        if ((f & REASON_PATTERN) || !(f & (REASON_ATTACK | REASON_KILL_CLASS | REASON_KILL_CLASS2)))
            continue;
        if (!holds_stone(r.target))
            continue;
        uint16_t s = point_string[r.target];
        int cp = string_capture_point[s];
        if (string_threat[s] != 0 && cp != NOSQUARE && cp != ko_point)
            add_search_candidate(cp, ply, CAND_TACTICAL, 0, 0, CAPTURE_POINT_VALUE);
    }
}

void target_army_candidates(int color, int ply, int R)
{
    const int last = move_count > 0 ? move_point[move_count - 1] : NOSQUARE;
    int32_t best = 0;
    cell_list armies = lookahead_target_armies(last, R, best);
    for (uint16_t c = armies; c != EOL; c = list_next[c]) {
        int a = list_value[c];
        if (a == NOARMY)
            continue;
        int f = army_first_string(a);
        if (f == NOSTRING)
            continue;
        const bool own = string_color[f] == color;
        int32_t v = own ? army_save_value(a, string_life_values[f][1]) : army_kill_value(a, string_life_values[f][0], 0);
        cell_list won = ld_cached_winning_moves(static_cast<uint16_t>(a), color);
        if (won != EOL) {
            add_search_candidate(list_value[won], ply, own ? CAND_READ_SAVE : CAND_READ_KILL, army_anchor(a),
                                 string_aliveness[f], v);
            list_free(won);
            continue;
        }
        cell_list moves = own ? live_moves(f) : army_kill_points(a);
        take_list_moves(moves, TARGET_MOVES, ply, own ? CAND_SAVE : CAND_KILL, army_anchor(a), string_aliveness[f], v,
                        3, 4);
    }
    list_free(armies);
}

cell_list lookahead_target_armies(int last_point, int R, int32_t& best)
{
    (void)last_point;
    cell_list out = EOL;
    int t = root_target_string(R);
    int root_army = t != NOSTRING ? string_army[t] : NOARMY;
    if (root_army != NOARMY)
        list_append(static_cast<uint16_t>(root_army), out);
    std::array<uint8_t, MAX_ARMIES> seen{};
    int32_t v1 = 0, v2 = 0;
    int b1 = NOARMY, b2 = NOARMY;
    for (int s = 0; s < string_count; s++) {
        if (!string_active[s] || string_aliveness[s] < UNSETTLED_LOW || string_aliveness[s] > UNSETTLED_HIGH)
            continue;
        int b = string_army[s];
        if (b == NOARMY || b == root_army || seen[b])
            continue;
        seen[b] = 1;
        int f = army_first_string(b);
        if (f == NOSTRING)
            continue;
        int32_t v = army_save_value(b, string_life_values[f][1]);
        if (v < phase_margin)
            continue;
        if (b1 == NOARMY || v > v1) {
            v2 = v1;
            b2 = b1;
            v1 = v;
            b1 = b;
        } else if (b2 == NOARMY || v > v2) {
            v2 = v;
            b2 = b;
        }
    }
    best = b1 == NOARMY ? LOOKAHEAD_NO_VALUE : v1;
    list_append(static_cast<uint16_t>(b1), out);
    if (b2 != NOARMY && v2 > v1 / 3)
        list_append(static_cast<uint16_t>(b2), out);
    return out;
}

int root_target_string(int R)
{
    if (R < 0 || R >= MAX_MOVES)
        return NOSTRING;
    int p = move_point[R];
    if (!on_board(p))
        return NOSTRING;
    int found = NOSTRING;
    int32_t found_value = 0;
    for (uint16_t c = point_reasons[p]; c != EOL; c = list_next[c]) {
        const move_reason& r = reason_records[list_value[c]];
        if (!(reason_table[r.code].flags & (REASON_ATTACK | REASON_DEFEND)) || !holds_stone(r.target))
            continue;
        uint16_t s = point_string[r.target];
        uint8_t alive = string_aliveness[s];
        if (!string_active[s] || !(la_target_class[alive] || (string_threat[s] != 0 && alive < ESCAPE_BELOW)))
            continue;
        int32_t v = army_save_value(string_army[s], string_life_values[s][1]);
        if (v > found_value) {
            found_value = v;
            found = s;
        }
    }
    return found;
}

void kill_candidates(int a, int ply)
{
    if (!is_army(a))
        return;
    int f = army_first_string(a);
    if (f == NOSTRING)
        return;
    uint8_t alive = string_aliveness[f];
    if (alive != KILL_ALSO && (alive < UNSETTLED_LOW || alive > UNSETTLED_HIGH))
        return;
    int32_t v = army_kill_value(a, string_life_values[f][0], 0);
    take_list_moves(kill_moves(f), ARMY_MOVES, ply, CAND_KILL, army_anchor(a), alive, v, 2, 3);
}

void save_candidates(int a, int ply)
{
    if (!is_army(a))
        return;
    int f = army_first_string(a);
    if (f == NOSTRING)
        return;
    uint8_t alive = string_aliveness[f];
    if (alive < UNSETTLED_LOW || alive > UNSETTLED_HIGH)
        return;
    int32_t v = army_save_value(a, string_life_values[f][1]);
    take_list_moves(live_moves(f), ARMY_MOVES, ply, CAND_SAVE, army_anchor(a), alive, v, 2, 3);
}

void line_neighbour_candidates(int color, int L, int ply)
{
    if (L <= 0 || L >= move_count)
        return;
    for (int m = L; m >= 0 && m >= L - ply; m--) {
        int p = move_point[m];
        if (holds_stone(p))
            neighbour_army_candidates(army_of_point(p), color, ply);
    }
}

int point_distance(int p, int q)
{
    return std::abs(point_x[p] - point_x[q]) + std::abs(point_y[p] - point_y[q]);
}

int32_t best_used_save_value(int point)
{
    int32_t best = 0;
    for (uint16_t c = point_reasons[point]; c != EOL; c = list_next[c]) {
        const move_reason& r = reason_records[list_value[c]];
        if (r.used && reason_is_used_save(r) && r.value > best)
            best = r.value;
    }
    return best;
}

int32_t first_used_kill_value(int point)
{
    for (uint16_t c = point_reasons[point]; c != EOL; c = list_next[c]) {
        const move_reason& r = reason_records[list_value[c]];
        if (r.used && (reason_table[r.code].flags & REASON_KILL_CLASS))
            return r.value;
    }
    return 0;
}
