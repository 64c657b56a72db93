// Corner walkers over the joseki tree, the corner state and its per-move history, and
// the readers of the tree's nodes.
//
// Each corner keeps the tree node its moves have reached. A stone in the corner's
// walker area is tried against the children of that node in their order: a point
// child when the stone's colour differs from the colour of the node's own stone, the
// first child of a tenuki unit when it is the same colour (the other side played
// elsewhere). While the orientation is open a child matches its mirror image too, and
// the first match off the diagonal fixes the orientation. A miss inside the corner's
// zone counts one move off the book; from JOSEKI_WALK_LIMIT on the walker stops and
// only the zone's moves are counted.
#include "movegen/joseki.h"

#include <algorithm>
#include <cassert>

#include "board/geometry.h"

namespace {

inline constexpr int32_t SHORT_TREE_LENGTH = 32768;

// The walker area: corner distances the tree's coordinates can reach.
bool in_walker_area(int x, int y)
{
    return x <= JOSEKI_MAX_DIST && y <= JOSEKI_MAX_DIST && x + y <= JOSEKI_MAX_DIST_SUM;
}

int stone_color(int point)
{
    return string_color[point_string[point]];
}

int other_color(int colour)
{
    return 1 - colour;
}

// The byte after the node byte and its coordinate byte: where the attribute sits.
int32_t attr_at(int32_t offset)
{
    return (joseki_tree[offset] & JOSEKI_CODE_MASK) == JOSEKI_CODE_BYTE ? offset + 2 : offset + 1;
}

bool is_tenuki(int32_t offset)
{
    return joseki_tree[offset] == JOSEKI_TENUKI;
}

int node_type(int32_t offset)
{
    return joseki_node_attr(offset) & JOSEKI_ATTR_TYPE;
}

// The board point of a continuation node in corner c, read with the tree's x as the
// row distance unless direct; NOSQUARE when it lies off the board.
int continuation_point(int c, int32_t node, bool direct)
{
    int xn, yn;
    joseki_node_coord(node, xn, yn);
    int d1 = xn - 1;
    int d2 = yn - 1;
    if (d1 < 0 || d2 < 0 || d1 >= board_size || d2 >= board_size)
        return NOSQUARE;
    return direct ? corner_board_point(c, d1, d2) : corner_board_point(c, d2, d1);
}

bool proposed_type(int32_t node)
{
    int t = node_type(node);
    return t != 2 && t != 9;
}

} // namespace

void corner_distances(int point, int c, int& x, int& y)
{
    x = point_x[point] + 1;
    y = point_y[point] + 1;
    if (c & 1)
        x = board_size + 1 - x;
    if (c >= 2)
        y = board_size + 1 - y;
}

int corner_board_point(int c, int dcol, int drow)
{
    int col = (c & 1) ? board_size - 1 - dcol : dcol;
    int row = c >= 2 ? board_size - 1 - drow : drow;
    return row * board_size + col;
}

int joseki_previous_color(int c, int colour)
{
    if (joseki_pos[c] == 0)
        return other_color(colour);
    int prev = joseki_node_color(c);
    return prev == EMPTY ? other_color(colour) : prev;
}

void joseki_init()
{
    joseki_tree = joseki_data;
    joseki_coords = JOSEKI_COORD_TABLE.data();
    joseki_length = joseki_data_length;
}

void joseki_new_game()
{
    corner_owner.fill(EMPTY);
    joseki_limit_col.fill(JOSEKI_NO_LIMIT);
    joseki_limit_row.fill(JOSEKI_NO_LIMIT);
    corner_state.fill(0);
    joseki_mirror.fill(JOSEKI_MIRROR_OPEN);
    joseki_pos.fill(0);
    joseki_offbook.fill(board_size >= JOSEKI_MIN_BOARD ? JOSEKI_IN_BOOK : JOSEKI_OFFBOOK_SMALL);
}

void joseki_after_move(int point, int colour)
{
    int m = move_count - 1;
    assert(m >= 0 && m < MAX_MOVES);
    corner_saved& saved = corner_history[m];
    saved.state = corner_state;
    saved.offbook = joseki_offbook;
    saved.pos = joseki_pos;
    saved.mirror = joseki_mirror;
    saved.owner = corner_owner;
    std::copy(joseki_limit_col.begin(), joseki_limit_col.end(), saved.limit_col.begin());
    std::copy(joseki_limit_row.begin(), joseki_limit_row.end(), saved.limit_row.begin());
    if (point < 0 || point >= num_points)
        return;
    for (int c = 0; c < NUM_CORNERS; c++) {
        bool in = in_corner_zone(point, c, CORNER_ZONE_MARGIN);
        if (in && ++corner_state[c] == 1)
            corner_owner[c] = stone_color(point);
        if (joseki_offbook[c] < JOSEKI_WALK_LIMIT)
            joseki_advance_corner(point, colour, c);
        else if (in)
            joseki_offbook[c]++;
    }
}

void joseki_restore()
{
    assert(move_count >= 0 && move_count < MAX_MOVES);
    const corner_saved& saved = corner_history[move_count];
    corner_state = saved.state;
    joseki_offbook = saved.offbook;
    joseki_pos = saved.pos;
    joseki_mirror = saved.mirror;
    corner_owner = saved.owner;
    for (int c = 0; c < NUM_CORNERS; c++) {
        joseki_limit_col[c] = static_cast<uint8_t>(saved.limit_col[c]);
        joseki_limit_row[c] = static_cast<uint8_t>(saved.limit_row[c]);
    }
}

void joseki_advance_corner(int point, int colour, int c)
{
    int x, y;
    corner_distances(point, c, x, y);
    if (!in_walker_area(x, y))
        return;
    int m = joseki_mirror[c];
    int u = m == JOSEKI_MIRROR_SWAPPED ? y : x;
    int v = m == JOSEKI_MIRROR_SWAPPED ? x : y;
    if (joseki_pos[c] == 0)
        corner_owner[c] = colour;
    int prev = joseki_previous_color(c, colour);

    int32_t found = 0;
    joseki_for_continuations(c, prev, colour, [&](int32_t node) {
        int xn, yn;
        joseki_node_coord(node, xn, yn);
        if (u == xn && v == yn) {
            if (m == JOSEKI_MIRROR_OPEN && u != v)
                joseki_mirror[c] = JOSEKI_MIRROR_DIRECT;
        } else if (m == JOSEKI_MIRROR_OPEN && u == yn && v == xn) {
            if (u != v)
                joseki_mirror[c] = JOSEKI_MIRROR_SWAPPED;
        } else {
            return false;
        }
        found = node;
        return true;
    });

    if (found != 0) {
        joseki_pos[c] = found;
    } else if (in_corner_zone(point, c, CORNER_ZONE_MARGIN)) {
        // The limits are kept in board distances, as their readers compare them: a
        // stone nearer the horizontal edge bounds the columns, one nearer the vertical
        // edge the rows, whatever the orientation.
        joseki_offbook[c]++;
        if (y < x && x < joseki_limit_col[c])
            joseki_limit_col[c] = static_cast<uint8_t>(x);
        if (x < y && y < joseki_limit_row[c])
            joseki_limit_row[c] = static_cast<uint8_t>(y);
        return;
    }
    if (joseki_node_attr(joseki_pos[c]) & JOSEKI_ATTR_UNDECIDED)
        joseki_mirror[c] = JOSEKI_MIRROR_OPEN;
}

int joseki_node_color(int c)
{
    int32_t node = joseki_pos[c];
    if (node == 0)
        return EMPTY;
    int xn, yn;
    joseki_node_coord(node, xn, yn);
    if (xn == 0)
        return EMPTY;
    int dcol = xn - 1;
    int drow = yn - 1;
    if (joseki_mirror[c] == JOSEKI_MIRROR_SWAPPED)
        std::swap(dcol, drow);
    int colour = stone_color(corner_board_point(c, dcol, drow));
    int attr = joseki_node_attr(node);
    if ((attr & JOSEKI_ATTR_JUMP) && colour != EMPTY) {
        // A jump continues with a shared subtree; each of these marks says it was
        // written for the other colour. A tree shorter than 32,768 bytes never needs
        // the top bit of a jump, which then is such a mark too.
        int swaps = (attr & JOSEKI_ATTR_SWAP) ? 1 : 0;
        if (joseki_length < SHORT_TREE_LENGTH && (joseki_tree[attr_at(node) + 1] & 0x80))
            swaps++;
        if ((joseki_tree[node] & JOSEKI_CODE_MASK) == JOSEKI_CODE_TENUKI)
            swaps++;
        if (swaps & 1)
            colour = other_color(colour);
    }
    return colour;
}

int in_corner_zone(int point, int c, int margin)
{
    if (point < 0 || point >= num_points)
        return 0;
    int x, y;
    corner_distances(point, c, x, y);
    int h = std::max((board_size + 1) / 2, 6) + margin;
    return x <= h && y <= h && x + y <= h + 5;
}

int in_corner_quarter(int point, int c)
{
    if (point < 0 || point >= num_points)
        return 0;
    int x, y;
    corner_distances(point, c, x, y);
    int half = board_size / 2;
    return x - 1 <= half && y - 1 <= half && (x - 1) + (y - 1) < 2 * half - 3;
}

void corner_zone_uncount(int point)
{
    for (int c = 0; c < NUM_CORNERS; c++)
        if (in_corner_zone(point, c, CORNER_ZONE_MARGIN))
            corner_state[c]--;
}

int32_t joseki_first_child(int32_t offset)
{
    uint8_t kind = joseki_tree[offset] & JOSEKI_KIND_MASK;
    if (kind == JOSEKI_KIND_END)
        return 0;
    int32_t a = attr_at(offset);
    if (kind != JOSEKI_KIND_ATTR)
        return a;
    uint8_t attr = joseki_tree[a];
    if (attr & JOSEKI_ATTR_JUMP)
        return (joseki_tree[a + 1] << 16) | (joseki_tree[a + 2] << 8) | joseki_tree[a + 3];
    if (attr & JOSEKI_ATTR_END)
        return 0;
    return a + 1;
}

int32_t joseki_next_sibling(int32_t offset)
{
    if (is_tenuki(offset))
        offset++;
    int32_t test = is_tenuki(offset) ? offset + 1 : offset;
    if (!joseki_has_sibling(test))
        return 0;
    int depth = 0;
    for (;;) {
        uint8_t kind = joseki_tree[offset] & JOSEKI_KIND_MASK;
        if (kind == JOSEKI_KIND_SIBLING) {
            depth++;
        } else if (kind == JOSEKI_KIND_END) {
            depth--;
        } else if (kind == JOSEKI_KIND_ATTR) {
            uint8_t attr = joseki_tree[attr_at(offset)];
            if (attr & (JOSEKI_ATTR_JUMP | JOSEKI_ATTR_END))
                depth--;
            if (attr & JOSEKI_ATTR_SIBLING)
                depth++;
        }
        joseki_step(offset);
        if (depth < 1)
            return offset;
    }
}

int joseki_node_attr(int32_t offset)
{
    if ((joseki_tree[offset] & JOSEKI_KIND_MASK) != JOSEKI_KIND_ATTR)
        return 0;
    return joseki_tree[attr_at(offset)];
}

void joseki_node_coord(int32_t offset, int& x, int& y)
{
    int code = joseki_tree[offset] & JOSEKI_CODE_MASK;
    int pair = code == JOSEKI_CODE_BYTE     ? joseki_tree[offset + 1]
               : code == JOSEKI_CODE_TENUKI ? 0
                                            : joseki_coords[code];
    x = pair >> 4;
    y = pair & 15;
}

int joseki_step(int32_t& offset)
{
    uint8_t kind = joseki_tree[offset] & JOSEKI_KIND_MASK;
    int32_t a = attr_at(offset);
    int ends = kind == JOSEKI_KIND_END;
    if (kind == JOSEKI_KIND_ATTR) {
        uint8_t attr = joseki_tree[a];
        ends = (attr & (JOSEKI_ATTR_JUMP | JOSEKI_ATTR_END)) != 0;
        offset = a + ((attr & JOSEKI_ATTR_JUMP) ? 4 : 1);
    } else {
        offset = a;
    }
    return ends;
}

int joseki_has_sibling(int32_t offset)
{
    if (is_tenuki(offset))
        offset++;
    uint8_t kind = joseki_tree[offset] & JOSEKI_KIND_MASK;
    if (kind == JOSEKI_KIND_SIBLING)
        return 1;
    if (kind == JOSEKI_KIND_ATTR)
        return (joseki_tree[attr_at(offset)] & JOSEKI_ATTR_SIBLING) ? 1 : 0;
    return 0;
}

int joseki_corner_type(int c)
{
    return node_type(joseki_pos[c]);
}

int joseki_first_continuation(int c, int colour)
{
    bool direct = joseki_mirror[c] == JOSEKI_MIRROR_DIRECT;
    int result = NOSQUARE;
    joseki_for_continuations(c, joseki_previous_color(c, colour), colour, [&](int32_t node) {
        if (!proposed_type(node))
            return false;
        result = continuation_point(c, node, direct);
        return result != NOSQUARE;
    });
    return result;
}

int joseki_next_continuation(int point, int c, int colour)
{
    bool open = joseki_mirror[c] == JOSEKI_MIRROR_OPEN;
    bool direct = joseki_mirror[c] == JOSEKI_MIRROR_DIRECT;
    int first = NOSQUARE;
    bool after_point = false;
    int result = NOSQUARE;
    auto entry = [&](int p) {
        if (p == NOSQUARE)
            return false;
        if (after_point) {
            result = p;
            return true;
        }
        if (first == NOSQUARE)
            first = p;
        after_point = p == point;
        return false;
    };
    joseki_for_continuations(c, joseki_previous_color(c, colour), colour, [&](int32_t node) {
        if (!proposed_type(node))
            return false;
        if (entry(continuation_point(c, node, direct)))
            return true;
        int xn, yn;
        joseki_node_coord(node, xn, yn);
        return open && xn != yn && entry(continuation_point(c, node, true));
    });
    return result != NOSQUARE ? result : first;
}
