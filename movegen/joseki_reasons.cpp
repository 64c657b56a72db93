// Joseki move reasons: the book continuations of every corner joseki under way, valued
// by their node type, the pending marks that protect a joseki until it is finished,
// and the readers of those continuations for the board markup.
#include <cstring>

#include "analysis/analysis.h"
#include "board/geometry.h"
#include "board/levels.h"
#include "movegen/joseki.h"
#include "movegen/movegen.h"
#include "movegen/reasons.h"
#include "platform/log.h"

namespace {

// Reason codes.
constexpr int REASON_JOSEKI = 6;
// breaks_joseki matches 6, 87, 88, 91, 92 and 93 as bare numbers, so a value changed here has to
// be changed there as well.
constexpr int REASON_JOSEKI_URGENT_REPLY = 87;
constexpr int REASON_JOSEKI_FIGHT = 88;
constexpr int REASON_JOSEKI_MISTAKE = 89;
constexpr int REASON_JOSEKI_TYPE6 = 91;
constexpr int REASON_JOSEKI_SIDE = 92;
constexpr int REASON_JOSEKI_BEHIND = 93;
constexpr int REASON_JOSEKI_OFF_BOOK = 111;
constexpr int REASON_JOSEKI_URGENT = 113;
constexpr int REASON_JOSEKI_FACING_OWN = 160;

// Node types.
constexpr int TYPE_MAIN = 0;
// urgency_type lists these as bare numbers too and has to follow a renumbering.
constexpr int TYPE_URGENT = 1;
constexpr int TYPE_MISTAKE = 2;
constexpr int TYPE_FIGHT = 3;
constexpr int TYPE_SOFT6 = 6;
constexpr int TYPE_SIDE = 7;
constexpr int TYPE_BEHIND = 8;
constexpr int TYPE_NEVER = 9;
constexpr int TYPE_SECOND = 10;
constexpr int TYPE_THIRD = 12;
constexpr int TYPE_FACING = 13;

constexpr int VALUE_IN_BOOK = 500;
constexpr int VALUE_OFF_URGENT = 300;
constexpr int VALUE_OFF = 150;
constexpr int OFF_BOOK_FULL_LEVEL = 3; // off the book, only the mark 111 below this level
constexpr int FULL_LEVEL = 4;          // from this level 113 is worth less
constexpr int FIRST_ONLY_LEVEL = 4;    // at this level a corner proposes its first continuation only
constexpr int WINNING_EVEN = 2;
constexpr int EDGE_MAX_NEAR = 7;
constexpr int BREAK_EDGE_MAX = 8;

// Marker characters of the continuation map, by index into the text.
constexpr int MARK_REGULAR = 10;
constexpr int MARK_SIDE = 11;
constexpr int MARK_BEHIND = 12;
constexpr int MARK_MISTAKE = 13;
constexpr int MAP_TEXT_PAGE = 25;
constexpr int MAP_TEXT_STRING = 54;

int node_type(int32_t node)
{
    return joseki_node_attr(node) & JOSEKI_ATTR_TYPE;
}

// Asked about the node a corner has reached, while soft_type is asked about a continuation from
// it; types 7, 8, 10, 12 and 13 are urgent here although add_joseki_reason gives 7, 10, 12 and 13
// just a soft mark and 8 none.
bool urgency_type(int t)
{
    switch (t) {
    case 0: case 1: case 2: case 3: case 7: case 8: case 10: case 12: case 13:
        return true;
    default:
        return false;
    }
}

// A soft mark protects the corner less: breaks_joseki accepts more reasons as an excuse for
// playing there.
bool soft_type(int t)
{
    return t == TYPE_SOFT6 || t == TYPE_SIDE || t == TYPE_SECOND || t == TYPE_THIRD || t == TYPE_FACING;
}

void joseki_reason(int point, int code, int value, int c)
{
    add_move_reason(static_cast<int16_t>(point), code, value, c, 0);
}

void urgent_reason(int point, int c)
{
    joseki_reason(point, REASON_JOSEKI_URGENT, play_level < FULL_LEVEL ? 2000 : 500, c);
}

// Calls visit(node, point) for every continuation of corner c for colour, the point
// being its board point in the corner's orientation, and a second time with the mirror
// reading while the orientation is open and the node is off the diagonal. Continuations
// off the board are left out.
template <typename Visit>
void each_continuation(int c, int colour, Visit visit)
{
    const int m = joseki_mirror[c];
    joseki_for_continuations(c, joseki_previous_color(c, colour), colour, [&](int32_t node) {
        int xn, yn;
        joseki_node_coord(node, xn, yn);
        int d1 = xn - 1;
        int d2 = yn - 1;
        // Node coordinates are 1-based and reach 15, so a small board can lack the point: on 13x13
        // a coordinate of 14 gives distance 13 and is dropped.
        if (d1 < 0 || d2 < 0 || d1 >= board_size || d2 >= board_size)
            return false;
        // With the orientation open, node (3,4) has d1 = 2 and d2 = 3 and is visited at (3,2),
        // then at (2,3). A diagonal node such as (3,3) gives the same point both ways, so a second
        // visit would count it twice.
        visit(node, m == JOSEKI_MIRROR_DIRECT ? corner_board_point(c, d1, d2) : corner_board_point(c, d2, d1));
        if (m == JOSEKI_MIRROR_OPEN && d1 != d2)
            visit(node, corner_board_point(c, d1, d2));
        return false;
    });
}

char marker_of(int type, const char* text)
{
    switch (type) {
    case TYPE_MISTAKE:
        return text[MARK_MISTAKE];
    case TYPE_SIDE:
        return text[MARK_SIDE];
    case TYPE_BEHIND:
        return text[MARK_BEHIND];
    default:
        return text[MARK_REGULAR];
    }
}

} // namespace

void joseki_clear_pending()
{
    joseki_pending.fill(0);
    joseki_pending_soft.fill(0);
}

void joseki_move_reasons(int color)
{
    // Clearing comes before the early returns, so marks from an earlier position do not outlive a
    // pass or the end of the opening.
    joseki_clear_pending();
    if (move_count > num_points / 2 || board_size < JOSEKI_MIN_BOARD)
        return;
    // The zero test has to come first, as it guards the index move_count - 1.
    if (move_count == 0 || move_point[move_count - 1] == PASS)
        return;
    const int last = move_point[move_count - 1];
    // Each corner is walked once, urgent when the last move fell in its zone on a node
    // that wants an answer.
    for (int c = 0; c < NUM_CORNERS; c++) {
        int urgent = in_corner_zone(last, c, CORNER_ZONE_MARGIN) && urgency_type(joseki_corner_type(c)) ? 1 : 0;
        joseki_corner_reasons(c, urgent, color);
    }
}

void joseki_corner_reasons(int c, int flag, int color)
{
    // Position 0 is the root of the tree, so no book move has been matched in this corner.
    if (joseki_offbook[c] >= JOSEKI_WALK_LIMIT || joseki_pos[c] == 0)
        return;
    // On 19x19 this is 19 / 2 + 2 = 11, which admits node coordinates up to 12.
    const int lim = board_size / 2 + 2;
    const int m = joseki_mirror[c];
    auto offer = [&](int32_t node, int dcol, int drow) {
        // The limits bind column and row separately, so with an open orientation one reading can
        // pass while its mirror fails.
        if (drow < joseki_limit_row[c] - 1 && dcol < joseki_limit_col[c] - 1)
            add_joseki_reason(node, corner_board_point(c, dcol, drow), joseki_offbook[c], flag, c, color);
    };
    joseki_for_continuations(c, joseki_previous_color(c, color), color, [&](int32_t node) {
        int xn, yn;
        joseki_node_coord(node, xn, yn);
        int d1 = xn - 1;
        int d2 = yn - 1;
        if (d1 > lim || d2 > lim)
            return false;
        if (m == JOSEKI_MIRROR_DIRECT)
            offer(node, d1, d2);
        else
            offer(node, d2, d1);
        if (m == JOSEKI_MIRROR_OPEN && d1 != d2)
            offer(node, d1, d2);
        // True ends the walk. A node beyond lim returned false earlier and does not use up the
        // single proposal, but a node refused by offer or standing on an occupied point does; both
        // readings of an open node are still offered.
        return play_level == FIRST_ONLY_LEVEL;
    });
}

void add_joseki_reason(int32_t node, int point, int offbook, int flag, int c, int color)
{
    // This precedes the pending marks, so an occupied continuation leaves the corner unmarked.
    if (point_string[point] != NOSTRING)
        return;
    const int t = node_type(node);
    const bool in_book = offbook == JOSEKI_IN_BOOK;
    int l = VALUE_IN_BOOK;
    // Off the book the flag is spent on the base value, 300 instead of 150, and then cleared so
    // that no urgent reason is added on top. Mistakes skip this block and get nothing off the
    // book.
    if (!in_book && t != TYPE_MISTAKE && t != TYPE_NEVER) {
        add_move_reason(static_cast<int16_t>(point), REASON_JOSEKI_OFF_BOOK, 0, NOSQUARE, 0);
        l = flag ? VALUE_OFF_URGENT : VALUE_OFF;
        if (play_level < OFF_BOOK_FULL_LEVEL)
            return;
        flag = 0;
    }
    if (t == TYPE_NEVER)
        return;
    // The marks do not depend on the switch below: a type 3 node marks the corner even when level
    // or winning state withholds its reason.
    if (in_book) {
        if (soft_type(t))
            joseki_pending_soft[c] = 1;
        else if (t != TYPE_MISTAKE && t != TYPE_BEHIND)
            joseki_pending[c] = 1;
    }
    switch (t) {
    case TYPE_MAIN:
        joseki_reason(point, REASON_JOSEKI, l, c);
        if (flag)
            urgent_reason(point, c);
        break;
    case TYPE_URGENT:
        // In the book this is 500 + 200 = 700; off the book the plain 300 or 150.
        if (in_book) {
            joseki_reason(point, REASON_JOSEKI_URGENT_REPLY, l + 200, c);
            if (flag)
                urgent_reason(point, c);
        } else {
            joseki_reason(point, REASON_JOSEKI_URGENT_REPLY, l, c);
        }
        break;
    case TYPE_MISTAKE:
        if (in_book)
            joseki_reason(point, REASON_JOSEKI_MISTAKE, 0, c);
        break;
    case TYPE_FIGHT:
        if (in_book && winning_state < WINNING_EVEN && play_level >= FULL_LEVEL)
            joseki_reason(point, REASON_JOSEKI_FIGHT, 100, c);
        break;
    case TYPE_SOFT6:
        joseki_reason(point, REASON_JOSEKI_TYPE6, 0, c);
        break;
    case TYPE_SIDE:
        joseki_reason(point, REASON_JOSEKI_SIDE, 150, c);
        break;
    case TYPE_BEHIND:
        if (winning_state < WINNING_EVEN)
            joseki_reason(point, REASON_JOSEKI_BEHIND, 0, c);
        break;
    case TYPE_SECOND:
    case TYPE_THIRD:
        // Integer arithmetic: 500 gives 333, 300 gives 200 and 150 gives 100.
        joseki_reason(point, REASON_JOSEKI, 2 * l / 3, c);
        break;
    case TYPE_FACING:
        // In the book, holding the facing corner makes this 600 plus the mark 160; otherwise it is
        // 500, or 400 when point_edge_max is 7.
        if (corner_owner_at(facing_corner_at(c)) == color) {
            joseki_reason(point, REASON_JOSEKI_FACING_OWN, 0, c);
            joseki_reason(point, REASON_JOSEKI, l + 100, c);
        } else {
            joseki_reason(point, REASON_JOSEKI, point_edge_max[point] == EDGE_MAX_NEAR ? l - 100 : l, c);
        }
        if (flag)
            urgent_reason(point, c);
        break;
    // Types 4, 5, 11, 14 and 15 add no reason here, yet in the book they have set the hard mark
    // above.
    default:
        break;
    }
}

// Returns 1 when the point lies in a corner with a pending joseki and carries no reason that
// excuses it. It reads the marks and reason lists, so joseki_move_reasons has to run first for the
// same position.
int breaks_joseki(int point)
{
    if (board_size < JOSEKI_MIN_BOARD || point_edge_max[point] > BREAK_EDGE_MAX)
        return 0;
    bool hard = false;
    bool soft = false;
    for (int c = 0; c < NUM_CORNERS; c++) {
        if (!in_corner_quarter(point, c))
            continue;
        hard = hard || joseki_pending[c];
        // A corner with both marks counts as hard.
        soft = soft || (joseki_pending_soft[c] && !joseki_pending[c]);
    }
    if (!hard && !soft)
        return 0;
    for (cell_list cell = point_reasons[point]; cell != EOL; cell = list_next[cell]) {
        switch (reason_records[list_value[cell]].code) {
        case 6: case 93: case 88: case 87: case 91:
            return 0;
        case 92: case 10: case 143: case 194: case 23: case 25: case 27:
            // These excuse a move against soft marks alone; under a hard mark the scan goes on,
            // since a later reason may still be one of the codes above.
            if (!hard)
                return 0;
            break;
        default:
            break;
        }
    }
    return 1;
}

// The argument is a string, not a point: its stones are followed as move indexes until a negative
// link, and one stone in the quarter of a marked corner is enough.
int point_near_active_joseki(int s)
{
    for (int c = 0; c < NUM_CORNERS; c++) {
        if (!joseki_pending[c] && !joseki_pending_soft[c])
            continue;
        for (int m = string_first_stone[s]; m >= 0; m = stone_next[m])
            if (in_corner_quarter(move_point[m], c))
                return 1;
    }
    return 0;
}

int joseki_continuation_map(int c, int color, uint8_t* map)
{
    const char* text = engine_text(MAP_TEXT_PAGE, MAP_TEXT_STRING);
    // The caller's map must hold JOSEKI_MAP_SIZE bytes; it is cleared even when the corner is off
    // the book and 0 is returned.
    std::memset(map, 0, JOSEKI_MAP_SIZE);
    if (joseki_offbook[c] != JOSEKI_IN_BOOK)
        return 0;
    int count = 0;
    each_continuation(c, color, [&](int32_t node, int point) {
        joseki_mark_point(point_x[point], point_y[point], node_type(node), text, map);
        // Counts visits, including points that joseki_mark_point leaves blank, so the result can
        // exceed the number of markers.
        count++;
    });
    return count;
}

int is_joseki_continuation(int point, int c, int color)
{
    int found = 0;
    each_continuation(c, color, [&](int32_t node, int p) {
        if (p == point && node_type(node) != TYPE_NEVER)
            found = 1;
    });
    return found;
}

// n counts from 1 and both readings of an open node count separately. The walk runs on after the
// hit, but seen has then passed n, so the result stands; an n out of range gives PASS.
int joseki_nth_continuation(int c, int color, int n)
{
    engine_text(MAP_TEXT_PAGE, MAP_TEXT_STRING);
    int seen = 0;
    int result = PASS;
    each_continuation(c, color, [&](int32_t, int p) {
        if (++seen == n)
            result = p;
    });
    return result;
}

void joseki_mark_point(int x, int y, int type, const char* text, uint8_t* map)
{
    int p = y * board_size + x;
    if (type == TYPE_NEVER || point_string[p] != NOSTRING)
        return;
    // When two continuations share a point, the later one overwrites the marker.
    map[p] = static_cast<uint8_t>(marker_of(type, text));
}
