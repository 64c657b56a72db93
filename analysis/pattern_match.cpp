// The pattern matcher: the database pointers and move-tree walks, the incremental
// matches of the board-wide kinds 1..8, the centre matchers of the reply shapes (kind 9)
// and connection shapes (kind 10) with the connection shapes' filter, and the sequence
// test of the connection shapes.
//
// Incremental maintenance. Before a stone, unadvanced matches that would follow it
// although their conditions fail are dropped. After the stone (or a take-back), every
// match anchored where its window can see the move or a captured stone advances to the
// children of the played alternative (retreats to the list that held it), or is
// dropped, and those anchors are re-scanned from the chains of their window keys. A
// fit that is already listed unadvanced at its anchor is not added a second time, so a
// match that retreats to its root list is not doubled by the re-scan.
#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdio>

#include "analysis/patterns.h"

#include "board/levels.h"
#include "analysis/analysis.h"
#include "tactics/tactics.h"
#ifdef VELM_CONN_FILTER_VERIFY
#include "board/verify_tally.h"
#endif

namespace {

// Reading limits of the connection reads, by play_level.
constexpr std::array<uint8_t, NUM_LEVELS> link_read_depth_by_level = {1, 2, 5, 6, 8, 11, 11};
constexpr std::array<uint8_t, NUM_LEVELS> link_read_nodes_by_level = {2, 5, 10, 20, 30, 50, 50};
constexpr std::array<uint8_t, NUM_LEVELS> link_read_libs_by_level = {1, 1, 2, 2, 3, 3, 3};

// Connection strength by the class of a connection shape.
constexpr std::array<int, 9> class_strength = {0, 2, 4, 5, 6, 7, 2, 4, 6};
constexpr int CLASS_SEQUENCE_FIRST = 6; // classes 6..8 need the sequence test
constexpr int CLASS_REKEY = 7;
constexpr int CLASS_NEGATED = 8;

// The anchors whose window in orientation o can cover a point, relative to it.
constexpr std::array<int, 8> scan_x_low = {-7, 0, -7, -7, -7, 0, 0, 0};
constexpr std::array<int, 8> scan_x_high = {0, 7, 0, 0, 0, 7, 7, 7};
constexpr std::array<int, 8> scan_y_low = {-7, -7, -7, 0, 0, 0, -7, 0};
constexpr std::array<int, 8> scan_y_high = {0, 0, 0, 7, 7, 7, 0, 7};

// Outward step (from window column 3 to column 2) by orientation.
int outward_step(int o)
{
    int s = board_size;
    constexpr int unit[8] = {-1, 1, 0, 0, -1, 1, 0, 0};
    constexpr int rows[8] = {0, 0, -1, 1, 0, 0, -1, 1};
    return unit[o] + rows[o] * s;
}

// The board steps of one window column and one window row in orientation o (0..7), as
// pattern_point takes them: window point xy lies (xy >> 4) columns and (xy & 15) rows
// from the anchor. Worked out once for the many window points a centre matcher maps.
struct window_steps {
    int column;
    int row;
    explicit window_steps(int o)
    {
        constexpr int column_unit[8] = {1, -1, 0, 0, 1, -1, 0, 0};
        constexpr int column_rows[8] = {0, 0, 1, -1, 0, 0, 1, -1};
        constexpr int row_unit[8] = {0, 0, 1, 1, 0, 0, -1, -1};
        constexpr int row_rows[8] = {1, 1, 0, 0, -1, -1, 0, 0};
        int s = board_size;
        column = column_unit[o] + column_rows[o] * s;
        row = row_unit[o] + row_rows[o] * s;
        assert(column == pattern_point(0, o, 0x10) && row == pattern_point(0, o, 0x01));
    }
    int point(int anchor, int xy) const { return anchor + (xy >> 4) * column + (xy & 15) * row; }
};

// Whether record r's masks allow the X, O and empty windows.
bool masks_allow(int r, uint64_t x_window, uint64_t o_window, uint64_t empty)
{
    return (pattern_not_o(r) & o_window) == 0 && (pattern_not_x(r) & x_window) == 0 &&
           (pattern_not_empty(r) & empty) == 0;
}

bool masks_fit(int r, uint64_t x_window, uint64_t o_window)
{
    return masks_allow(r, x_window, o_window, window_empty);
}

// Unlinks the match cell at *link and puts it, number and all, at the front of the
// free numbers.
void free_match_cell(uint16_t* link)
{
    uint16_t cell = *link;
    *link = list_next[cell];
    list_next[cell] = free_match_ids;
    free_match_ids = cell;
}

bool listed_unadvanced(int anchor, int r, int orientation, int color_flag)
{
    uint16_t first = pattern_first_move(r);
    for (uint16_t c = point_matches[anchor]; c != EOL; c = list_next[c]) {
        const pattern_match& m = pattern_matches[list_value[c]];
        if (m.pattern == r && m.orientation == orientation && m.color_flag == color_flag &&
            m.move_index == first)
            return true;
    }
    return false;
}

// Builds the windows centred on point in orientation o; returns the window corner as a
// board point (linear: off the board when the window hangs over an edge).
int build_centre_windows(int point, int o)
{
    int c = 0, r = 0;
    pattern_window_origin(point, o, c, r);
    build_oriented_masks(c, r, o);
    // The point is window point (3, 3), and pattern_point is linear in the window point.
    return point - pattern_point(0, o, 0x33);
}

// build_centre_windows with the orientation's steps at hand.
int build_centre_windows(int point, int o, const window_steps& steps)
{
    int c = 0, r = 0;
    pattern_window_origin(point, o, c, r);
    build_oriented_masks(c, r, o);
    return point - 3 * steps.column - 3 * steps.row;
}

// A class-7 connection shape names the string the connection depends on: the second
// string of the connection when its first string is one of the two the match marked,
// else the first.
void conn_key_from_match(int connection, int string_a, int string_b)
{
    int first = conn_string1[connection];
    conn_key[connection] = static_cast<uint16_t>(first == string_a || first == string_b ? conn_string2[connection] : first);
}

// The test of an edge record's placement for the centre matchers.
bool reply_edge_fits(int r, int point, int o)
{
    int w = pattern_width(r);
    if (w + point_edge[point] != 5)
        return false;
    int out = outward_step(o);
    if (point - out < 0 || point + out >= num_points)
        return true;
    return point_edge[point - out] + w == 6;
}

bool connection_edge_fits(int r, int point, int o)
{
    int w = pattern_width(r);
    if (w + point_edge[point] != 5)
        return false;
    if (point_edge[point] <= 1)
        return true;
    return point_edge[point + outward_step(o)] + w == 4;
}

// Registers result_id at the anchor of s, not recorded; skipped where the anchor's slot
// of dep_known knows the id already.
void register_string(int s, int result_id)
{
    int at = move_point[string_first_stone[s]];
    uint16_t id = static_cast<uint16_t>(result_id);
    uint16_t& slot = dep_known[static_cast<size_t>(at)][id % DEP_KNOWN_SLOTS];
    if (slot != id + 1)
        dep_insert_at(at, id, slot);
}

bool condition_holds(uint8_t code, int s, int q, int& army1, int& army2, int& point1, int& point2,
                     int& point3)
{
    int n = code & COND_PARAM_MASK;
    int cls = string_aliveness[s] & 0x1F;
    int libs = string_libcount[s];
    switch (code & COND_TYPE_MASK) {
    case COND_STATUS:
        switch (n) {
        case 1: return string_threat[s] != 0;
        case 2: return string_threat[s] != 2;
        case 8: return string_threat[s] == 0;
        case 3: army1 = string_army[s]; return true;
        case 4: army2 = string_army[s]; return true;
        case 5: point1 = q; return true;
        case 6: point2 = q; return true;
        case 7: point3 = q; return true;
        default: return true;
        }
    case COND_CLASS_ABOVE:
        switch (n) {
        case 27: return cls >= 2;
        case 28: return cls >= 8;
        case 29: return cls >= 16;
        case 30: return cls >= 20;
        case 31: return cls >= 19;
        default: return cls > n;
        }
    case COND_CLASS_BELOW:
        switch (n) {
        case 27:
        case 28: return cls <= 1;
        case 29: return cls <= 7;
        case 30: return cls <= 15;
        case 31: return cls <= 18;
        default: return cls < n;
        }
    case COND_CLASS_RANGE:
        switch (n) {
        case 27: return cls <= 1;
        case 28: return cls <= 7;
        case 29: return cls >= 8 && cls <= 15;
        case 30: return cls >= 16 && cls <= 19;
        case 31: return cls >= 20;
        default: return string_aliveness[s] == n;
        }
    case COND_LIBS_ABOVE: return libs > n;
    case COND_LIBS_BELOW: return libs < n;
    case COND_LIBS_EXACTLY: return libs == n;
    default: return true;
    }
}

// check_pattern_match with window points mapped by point_of(xy). Outputs false: the
// caller reads the armies and points only when every condition holds, so none is
// tested after one fails (the strings are still registered under result_id).
template <bool Outputs = true, typename Map>
int conditions_hold(int r, Map point_of, int& army1, int& army2, int& point1, int& point2, int& point3,
                    int result_id)
{
    army1 = NOARMY;
    army2 = NOARMY;
    point1 = NOSQUARE;
    point2 = NOSQUARE;
    point3 = NOSQUARE;
    const uint8_t* points = pattern_condition_points(r);
    const uint8_t* codes = pattern_condition_codes(r);
    int holds = 1;
    for (int i = 0; i < PATTERN_MAX_CONDITIONS && points[i] != PATTERN_CONDITION_END; i++) {
        int q = point_of(points[i]);
        assert(q >= 0 && q < num_points);
        int s = point_string[q];
        if ((Outputs || holds) && !condition_holds(codes[i], s, q, army1, army2, point1, point2, point3)) {
            holds = 0;
            if (!Outputs && result_id == NOSTRING)
                break;
        }
        if (result_id != NOSTRING && s != NOSTRING)
            register_string(s, result_id);
    }
    return holds;
}

// The recursive sequence read of read_pattern_sequence, without the node count.
int read_sequence(int entry, int o, int color, int side, int corner, int point_a, int point_b, int result_id)
{
    if (point_string[point_a] == point_string[point_b])
        return 0;
    int result = 0;
    for (int e = entry; e >= 0; e = pattern_move_next_sibling(e)) {
        if (pattern_move_side(e) != side)
            continue;
        int q = pattern_point(corner, o, pattern_move_point(e));
        if (q < 0 || q >= num_points || point_string[q] != NOSTRING)
            continue;
        int m = move_count;
        move_point[m] = static_cast<int16_t>(q);
        move_color[m] = static_cast<int8_t>(color);
        if (result_id != NOSTRING)
            add_dependency(q, static_cast<uint16_t>(result_id));
        if (!make_move_update(m)) {
            undo_move_update(m);
            result = 0;
            continue;
        }
        move_count = m + 1;
        if (!pattern_move_is_leaf(e)) {
            result = 1 - read_sequence(e + 1, o, 1 - color, 1 - side, corner, point_a, point_b, result_id);
        } else if (point_string[point_a] == NOSTRING || point_string[point_b] == NOSTRING) {
            result = 1;
        } else {
            // The strings touching both A and B, and the stone just played, must all live
            // with the other side to move.
            cell_list targets = EOL;
            list_add_intersection(string_enemies[point_string[point_a]], string_enemies[point_string[point_b]],
                                  targets);
            list_insert_sorted(point_string[q], targets);
            result = 1;
            int level = play_level;
            for (uint16_t c = targets; c != EOL && result; c = list_next[c]) {
                int16_t out = NOSQUARE;
                if (tac_read(list_value[c], link_read_depth_by_level[level], link_read_nodes_by_level[level],
                             link_read_libs_by_level[level], tac_breadth_by_level[level], 1 - color,
                             result_id, out, color))
                    result = 0;
            }
            list_free(targets);
        }
        move_count = m;
        undo_move_update(m);
        if (result == 1)
            break;
    }
    return result;
}

} // namespace

// ---- Database ------------------------------------------------------------------------

namespace {

// The filter of the connection records of the current database (see patterns.h).
void build_conn_filter()
{
    conn_filter_bits = 0;
    int first = pattern_kind_first(PATTERN_KIND_CONNECTION);
    int end = pattern_kind_end(PATTERN_KIND_CONNECTION);
    conn_place_anywhere = 0;
    conn_place_edge_by_width.fill(0);
    if (pattern_count == 0 || end - first > 64 || end <= first)
        return;
    for (int r = first; r < end; r++) {
        uint64_t bit = uint64_t{1} << (r - first);
        int placement = pattern_placement(r);
        if (placement == PLACE_EDGE)
            conn_place_edge_by_width[static_cast<size_t>(pattern_width(r))] |= bit;
        else if (placement != PLACE_CORNER)
            conn_place_anywhere |= bit;
    }
    std::array<int, 64> constrained{};
    for (int r = first; r < end; r++) {
        uint64_t m = pattern_not_x(r) | pattern_not_o(r) | pattern_not_empty(r);
        for (int b = 0; b < 64; b++)
            constrained[static_cast<size_t>(b)] += static_cast<int>(m >> b & 1);
    }
    // The most constrained bits, the lower bit first between equal counts.
    std::array<int, 64> order{};
    for (int b = 0; b < 64; b++)
        order[static_cast<size_t>(b)] = b;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return constrained[static_cast<size_t>(a)] > constrained[static_cast<size_t>(b)];
    });
    for (int k = 0; k < CONN_FILTER_BITS; k++) {
        int b = order[static_cast<size_t>(k)];
        if (constrained[static_cast<size_t>(b)] == 0)
            break;
        conn_filter_bit[static_cast<size_t>(k)] = static_cast<uint8_t>(b);
        for (int s = 0; s < CONN_FILTER_STATES; s++) {
            uint64_t x = (s & CONN_FILTER_X) ? uint64_t{1} << b : 0;
            uint64_t o = (s & CONN_FILTER_O) ? uint64_t{1} << b : 0;
            uint64_t e = (s & CONN_FILTER_EMPTY) ? uint64_t{1} << b : 0;
            uint64_t allows = 0;
            for (int r = first; r < end; r++)
                if (masks_allow(r, x, o, e))
                    allows |= uint64_t{1} << (r - first);
            conn_filter_allows[static_cast<size_t>(k)][static_cast<size_t>(s)] = allows;
        }
        conn_filter_bits = k + 1;
    }
}

} // namespace

#ifdef VELM_CONN_FILTER_VERIFY
namespace {
// Built with VELM_CONN_FILTER_VERIFY, every filter asked is checked against the masks of
// every connection record: one that fits the windows and is not left is a mismatch
// (counts on stderr at exit).
verify_tally conn_filter_verify{"CONN FILTER VERIFY asked"};
} // namespace
#endif

uint64_t conn_filter_candidates(uint64_t x_window, uint64_t o_window, uint64_t empty)
{
    int n = pattern_kind_end(PATTERN_KIND_CONNECTION) - pattern_kind_first(PATTERN_KIND_CONNECTION);
    uint64_t all = n >= 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
    for (int k = 0; k < conn_filter_bits; k++) {
        int b = conn_filter_bit[static_cast<size_t>(k)];
        int s = static_cast<int>((x_window >> b & 1) | (o_window >> b & 1) << 1 | (empty >> b & 1) << 2);
        all &= conn_filter_allows[static_cast<size_t>(k)][static_cast<size_t>(s)];
    }
#ifdef VELM_CONN_FILTER_VERIFY
    conn_filter_verify.checks++;
    int first = pattern_kind_first(PATTERN_KIND_CONNECTION);
    for (int i = 0; i < n && i < 64; i++) {
        int r = first + i;
        if (masks_allow(r, x_window, o_window, empty) && (all >> i & 1) == 0 && conn_filter_verify.bad++ < 10)
            fprintf(stderr, "CONN FILTER VERIFY mismatch: record %d ruled out\n", r);
    }
#endif
    return all;
}

void pattern_use_database(const pattern_database& db)
{
    pattern_records = db.records;
    pattern_moves = db.moves;
    pattern_chains = db.chains;
    pattern_index = db.index;
    pattern_start_general = db.start_general;
    pattern_start_edge = db.start_edge;
    pattern_start_corner = db.start_corner;
    pattern_count = db.record_count;
    pattern_move_count = db.move_count;
    pattern_chain_count = db.chain_count;
    build_conn_filter();
}

void pattern_init()
{
    pattern_use_database(pattern_builtin_database);
}

int pattern_conn_strength(int r)
{
    if (r < 0)
        return 2;
    int cls = pattern_class(r);
    return cls < static_cast<int>(class_strength.size()) ? class_strength[cls] : 2;
}

int pattern_move_next_sibling(int e)
{
    if (!(pattern_move_flags(e) & PMOVE_SIBLING))
        return -1;
    int count = 0;
    for (int j = e;; j++) {
        uint8_t f = pattern_move_flags(j);
        if (f & PMOVE_SIBLING)
            count++;
        if (f & PMOVE_LEAF)
            count--;
        if (count <= 0)
            return j + 1;
    }
}

int pattern_move_prev_sibling(int e)
{
    if (e <= 0 || !(pattern_move_flags(e - 1) & PMOVE_LEAF))
        return -1;
    int count = 0;
    for (int j = e - 1; j >= 0; j--) {
        uint8_t f = pattern_move_flags(j);
        if (f & PMOVE_SIBLING)
            count--;
        if (f & PMOVE_LEAF)
            count++;
        if (count <= 0)
            return j;
    }
    return -1;
}

// ---- Matches -----------------------------------------------------------------------

void pattern_clear()
{
    point_matches.fill(EOL);
    pattern_hit_count = 0;
}

int pattern_match_pattern(int id) { return pattern_matches[id].pattern; }
int pattern_match_anchor(int id) { return pattern_matches[id].anchor; }
int pattern_match_orientation(int id) { return pattern_matches[id].orientation; }
int pattern_match_color_flag(int id) { return pattern_matches[id].color_flag; }
int pattern_match_move_index(int id) { return pattern_matches[id].move_index; }

int check_pattern_match(int r, int orientation, int anchor, int& army1, int& army2, int& point1,
                        int& point2, int& point3, int result_id)
{
    auto point_of = [&](int xy) { return pattern_point(anchor, orientation, xy); };
    return conditions_hold(r, point_of, army1, army2, point1, point2, point3, result_id);
}

int match_broken_by_move(int anchor, int orientation, int id, int point, int color)
{
    const pattern_match& m = pattern_matches[id];
    int side = color ^ m.color_flag;
    uint16_t first = pattern_first_move(m.pattern);
    if (first == PATTERN_NO_MOVES)
        return 0;
    for (int e = first; e >= 0; e = pattern_move_next_sibling(e)) {
        if (pattern_move_side(e) != side || pattern_move_is_leaf(e) ||
            pattern_point(anchor, orientation, pattern_move_point(e)) != point)
            continue;
        int a1, a2, p1, p2, p3;
        if (!check_pattern_match(m.pattern, orientation, anchor, a1, a2, p1, p2, p3, NOSTRING))
            return 1;
    }
    return 0;
}

void update_pattern_matches(int point, int color)
{
    if (point == PASS || point == NOSQUARE || pattern_count == 0)
        return;
    // Only a match anchored within seven lines can hold an alternative at the point.
    int s = board_size;
    int x0 = std::max(0, point_x[point] - 7), x1 = std::min(s - 1, point_x[point] + 7);
    int y0 = std::max(0, point_y[point] - 7), y1 = std::min(s - 1, point_y[point] + 7);
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) {
            int p = y * s + x;
            uint16_t* link = &point_matches[p];
            while (*link != EOL) {
                int id = list_value[*link];
                const pattern_match& m = pattern_matches[id];
                if (m.move_index == pattern_first_move(m.pattern) &&
                    match_broken_by_move(p, m.orientation, id, point, color))
                    free_match_cell(link);
                else
                    link = &list_next[*link];
            }
        }
}

int retreat_pattern_match(int anchor, int orientation, int id, int move_point)
{
    pattern_match& m = pattern_matches[id];
    int first = pattern_first_move(m.pattern);
    if (m.move_index == first)
        return 0;
    bool found = false;
    int j = m.move_index - 1;
    for (;;) {
        if (pattern_point(anchor, orientation, pattern_move_point(j)) == move_point)
            found = true;
        if (j == first || !pattern_move_is_leaf(j - 1))
            break;
        j = pattern_move_prev_sibling(j);
    }
    if (found)
        m.move_index = static_cast<uint16_t>(j);
    return 1;
}

void add_pattern_match(int entry, int orientation, int anchor)
{
    for (int e = entry; e != PATTERN_CHAIN_END; e = pattern_chain_next(e)) {
        int r = pattern_chain_record(e);
        for (int flag = 0; flag < 2; flag++) {
            uint64_t x_window = flag ? window_white : window_black;
            uint64_t o_window = flag ? window_black : window_white;
            if (!masks_fit(r, x_window, o_window) || pattern_off_board(r, orientation, anchor) ||
                listed_unadvanced(anchor, r, orientation, flag))
                continue;
            uint16_t cell = free_match_ids;
            if (cell == EOL)
                return;
            free_match_ids = list_next[cell];
            list_next[cell] = point_matches[anchor];
            point_matches[anchor] = cell;
            pattern_match& m = pattern_matches[list_value[cell]];
            m.orientation = static_cast<uint8_t>(orientation);
            m.color_flag = static_cast<uint8_t>(flag);
            m.anchor = static_cast<int16_t>(anchor);
            m.pattern = static_cast<uint16_t>(r);
            m.move_index = pattern_first_move(r);
            m.move_number = static_cast<int16_t>(move_count);
        }
    }
}

void scan_patterns_in_box(int top_left, int bottom_right, int move_point, int advancing)
{
    if (pattern_count == 0)
        return;
    int s = board_size;
    int mover = string_color[point_string[move_point]];
    for (int o = 0; o < 8; o++) {
        int x0 = std::max(0, point_x[top_left] + scan_x_low[o]);
        int x1 = std::min(s - 1, point_x[bottom_right] + scan_x_high[o]);
        int y0 = std::max(0, point_y[top_left] + scan_y_low[o]);
        int y1 = std::min(s - 1, point_y[bottom_right] + scan_y_high[o]);
        for (int x = x0; x <= x1; x++)
            for (int y = y0; y <= y1; y++) {
                int anchor = y * s + x;
                uint16_t* link = &point_matches[anchor];
                while (*link != EOL) {
                    int id = list_value[*link];
                    pattern_match& m = pattern_matches[id];
                    if (m.orientation != o) {
                        link = &list_next[*link];
                        continue;
                    }
                    bool keep = false;
                    if (!advancing) {
                        keep = retreat_pattern_match(anchor, o, id, move_point);
                    } else if (mover != EMPTY && m.move_index != PATTERN_NO_MOVES) {
                        int side = mover ^ m.color_flag;
                        for (int e = m.move_index; e >= 0; e = pattern_move_next_sibling(e))
                            if (pattern_move_side(e) == side && !pattern_move_is_leaf(e) &&
                                pattern_point(anchor, o, pattern_move_point(e)) == move_point) {
                                m.move_index = static_cast<uint16_t>(e + 1);
                                keep = true;
                                break;
                            }
                    }
                    if (keep)
                        link = &list_next[*link];
                    else
                        free_match_cell(link);
                }
                int c = 0, r = 0;
                pattern_oriented_coords(anchor, o, c, r);
                int key = build_oriented_masks(c, r, o);
                if (c == 0 && r == 0)
                    add_pattern_match(pattern_chain_start(pattern_start_corner, key), o, anchor);
                if (c == 0)
                    add_pattern_match(pattern_chain_start(pattern_start_edge, key), o, anchor);
                add_pattern_match(pattern_chain_start(pattern_start_general, key), o, anchor);
            }
    }
}

void rescan_patterns_for_move(int m, int advancing)
{
    int p = move_point[m];
    if (p == PASS)
        return;
    int x0 = point_x[p], x1 = x0, y0 = point_y[p], y1 = y0;
    for (uint16_t c = move_captured[m]; c != EOL; c = list_next[c])
        for (int st = string_first_stone[list_value[c]]; st >= 0; st = stone_next[st]) {
            int q = move_point[st];
            x0 = std::min<int>(x0, point_x[q]);
            x1 = std::max<int>(x1, point_x[q]);
            y0 = std::min<int>(y0, point_y[q]);
            y1 = std::max<int>(y1, point_y[q]);
        }
    int s = board_size;
    scan_patterns_in_box(y0 * s + x0, y1 * s + x1, p, advancing);
}

// ---- Centre matchers -----------------------------------------------------------------

void collect_match_moves(int corner, int orientation, int r, int side)
{
    int first = pattern_first_move(r);
    if (first == PATTERN_NO_MOVES)
        return;
    for (int e = first; e >= 0; e = pattern_move_next_sibling(e)) {
        if (pattern_move_side(e) != side)
            continue;
        int q = pattern_point(corner, orientation, pattern_move_point(e));
        int priority = pattern_move_priority(e);
        if (priority == 0) {
            int kept = 0;
            for (int i = 0; i < pattern_hit_count; i++)
                if (pattern_hits[i] != q) {
                    pattern_hits[kept] = pattern_hits[i];
                    pattern_hit_keys[kept] = pattern_hit_keys[i];
                    kept++;
                }
            pattern_hit_count = kept;
            continue;
        }
        int key = r * 8 - priority;
        int at = 0;
        while (at < pattern_hit_count && pattern_hit_keys[at] >= key)
            at++;
        if (pattern_hit_count == PATTERN_HIT_LIMIT) {
            // Full: the largest key (the first entry) is the least wanted. The new point
            // replaces it unless it is no better.
            if (at == 0)
                continue;
            for (int i = 1; i < at; i++) {
                pattern_hits[i - 1] = pattern_hits[i];
                pattern_hit_keys[i - 1] = pattern_hit_keys[i];
            }
            at--;
        } else {
            for (int i = pattern_hit_count; i > at; i--) {
                pattern_hits[i] = pattern_hits[i - 1];
                pattern_hit_keys[i] = pattern_hit_keys[i - 1];
            }
            pattern_hit_count++;
        }
        pattern_hits[at] = static_cast<int16_t>(q);
        pattern_hit_keys[at] = key;
    }
}

cell_list match_patterns_at(int, int point, int x_is_black, int color)
{
    pattern_hit_count = 0;
    if (pattern_count == 0)
        return EOL;
    int first = pattern_kind_first(PATTERN_KIND_REPLY);
    int end = pattern_kind_end(PATTERN_KIND_REPLY);
    int side = x_is_black ? color : 1 - color;
    for (int o = 0; o < 8; o++) {
        int corner = build_centre_windows(point, o);
        uint64_t x_window = x_is_black ? window_black : window_white;
        uint64_t o_window = x_is_black ? window_white : window_black;
        for (int r = first; r < end; r++) {
            if (!masks_fit(r, x_window, o_window))
                continue;
            int placement = pattern_placement(r);
            if (placement == PLACE_CORNER || (placement == PLACE_EDGE && !reply_edge_fits(r, point, o)))
                continue;
            int a1, a2, p1, p2, p3;
            if (check_pattern_match(r, o, corner, a1, a2, p1, p2, p3, NOSTRING))
                collect_match_moves(corner, o, r, side);
        }
    }
    cell_list result = EOL;
    for (int i = 0; i < pattern_hit_count; i++)
        list_push_front(static_cast<uint16_t>(pattern_hits[i]), result);
    return result;
}

namespace {

// best_pattern_match_at with a database loaded.
int best_connection_match(int point, int x_is_black, int result_id, int& orientation, int connection)
{
    auto string_on = [](int p) { return p >= 0 && p < num_points ? point_string[p] : NOSTRING; };
    int first = pattern_kind_first(PATTERN_KIND_CONNECTION);
    int end = pattern_kind_end(PATTERN_KIND_CONNECTION);
    int x_color = x_is_black ? BLACK : WHITE;
    int best = 0x7FFF, best_orientation = -1;
    // The records whose placement can fit at this centre.
    unsigned edge_width = static_cast<unsigned>(5 - point_edge[point]);
    uint64_t placed = conn_place_anywhere |
                      (edge_width < CONN_PLACE_WIDTHS ? conn_place_edge_by_width[edge_width] : 0);
    // Every record is tried when the kind has too many for the sets; else only the
    // placed ones, of which an edge record off the first line still has to face the
    // edge.
    bool every_record = end - first > 64;
    bool inner_line = point_edge[point] > 1;
    for (int o = 0; o < 8; o++) {
        window_steps steps(o);
        int corner = build_centre_windows(point, o, steps);
        uint64_t x_window = x_is_black ? window_black : window_white;
        uint64_t o_window = x_is_black ? window_white : window_black;
        auto point_of = [&](int xy) { return steps.point(corner, xy); };
        // Whether record r fits here; the first that does is the best of the orientation.
        auto fits = [&](int r) {
            if (!masks_fit(r, x_window, o_window))
                return false;
            int placement = pattern_placement(r);
            if (every_record) {
                if (placement == PLACE_CORNER || (placement == PLACE_EDGE && !connection_edge_fits(r, point, o)))
                    return false;
            } else if (placement == PLACE_EDGE && inner_line &&
                       point_edge[point + outward_step(o)] + pattern_width(r) != 4) {
                return false;
            }
#ifdef VELM_CONN_FILTER_VERIFY
            conn_filter_verify.checks++;
            if (!every_record && placement == PLACE_EDGE && !connection_edge_fits(r, point, o) &&
                conn_filter_verify.bad++ < 10)
                fprintf(stderr, "CONN FILTER VERIFY mismatch: edge record %d taken at %d\n", r, point);
#endif
            int a1, a2, p1, p2, p3;
            if (!conditions_hold<false>(r, point_of, a1, a2, p1, p2, p3, result_id) ||
                !pattern_condition_test(r, o, x_color, corner, p1, p2, p3, result_id))
                return false;
            best = r;
            best_orientation = o;
            if (pattern_class(r) == CLASS_REKEY)
                conn_key_from_match(connection, string_on(p1), string_on(p2));
            return true;
        };
        if (every_record) {
            for (int r = first; r < end && r < best; r++)
                if (fits(r))
                    break;
            continue;
        }
        uint64_t candidates = conn_filter_candidates(x_window, o_window, window_empty);
#ifdef VELM_CONN_FILTER_VERIFY
        for (uint64_t c = candidates & ~placed; c != 0; c &= c - 1) {
            int r = first + std::countr_zero(c);
            int placement = pattern_placement(r);
            conn_filter_verify.checks++;
            if (placement != PLACE_CORNER && (placement != PLACE_EDGE || connection_edge_fits(r, point, o)) &&
                conn_filter_verify.bad++ < 10)
                fprintf(stderr, "CONN FILTER VERIFY mismatch: record %d left out by placement\n", r);
        }
#endif
        for (uint64_t c = candidates & placed; c != 0; c &= c - 1) {
            int r = first + std::countr_zero(c);
            if (r >= best || fits(r))
                break;
        }
    }
    if (best_orientation < 0)
        return end - 1;
    orientation = best_orientation;
    return best;
}

} // namespace

int best_pattern_match_at(int, int point, int x_is_black, int result_id, int& orientation, int connection)
{
    if (pattern_count == 0)
        return -1;
    return best_connection_match(point, x_is_black, result_id, orientation, connection);
}

int pattern_condition_test(int r, int orientation, int color, int corner, int point1, int point2, int,
                           int result_id)
{
    int cls = pattern_class(r);
    if (cls < CLASS_SEQUENCE_FIRST)
        return 1;
    int first = pattern_first_move(r);
    if (point1 == NOSQUARE || point2 == NOSQUARE || first == PATTERN_NO_MOVES)
        return 0;
    int result = read_pattern_sequence(first, orientation, color, 0, corner, point1, point2, result_id);
    return cls == CLASS_NEGATED ? 1 - result : result;
}

int read_pattern_sequence(int entry, int orientation, int color, int side, int corner, int point_a,
                          int point_b, int result_id)
{
    // The tactical reads zero the reading hash; the sequence's moves are all taken back,
    // so the hash goes back as it was.
    std::array<uint32_t, 2> hash = board_hash;
    int32_t nodes = node_counter;
    int result = read_sequence(entry, orientation, color, side, corner, point_a, point_b, result_id);
    pattern_read_nodes += node_counter - nodes;
    board_hash = hash;
    return result;
}
