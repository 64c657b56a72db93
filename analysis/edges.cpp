// The edge pass: judges the empty points within four lines of the sides inside the
// dirty box, as secure edge territory of one colour (edge_count non-zero, edge_flags 0)
// or as open to the other colour, and queues eye work where the flags changed.
//
// Each side point starts a walk of up to four points inward, stopping at the first
// stone. Open points (no stone next to them) are not judged themselves: they wait on
// the walk until the next point that touches a stone is judged, take its weakness and
// owner, and are counted by it, so that a closing point's count says how many points
// of the walk it stands for. The four points at a corner that no walk judged are filled
// from the 3-3 point.
#include <algorithm>

#include "analysis/edge_detail.h"
#include "analysis/analysis.h"

using namespace conn_eval;

namespace {

// The dirty box is widened by this many lines and snapped to a side from within this
// many lines of it; a box next to a side is at least BOX_MIN_LINES deep.
constexpr int BOX_WIDEN = 3;
constexpr int BOX_SNAP = 5;
constexpr int BOX_MIN_LINES = 5;
// Weakness bits that make a point neutral: touched by the other colour, or reached
// along the side.
constexpr int NEUTRAL_BITS = EDGE_TOUCHED | EDGE_REACH_ONE | EDGE_REACH_BOTH;

void reset_box()
{
    dirty_xmin = dirty_ymin = EDGE_BOX_EMPTY_MIN;
    dirty_xmax = dirty_ymax = EDGE_BOX_EMPTY_MAX;
}

int box_min(int v)
{
    v -= BOX_WIDEN;
    if (v < BOX_SNAP)
        v = 0;
    return std::min(v, board_size - BOX_MIN_LINES);
}

int box_max(int v)
{
    v += BOX_WIDEN;
    if (v > board_size - 1 - BOX_SNAP)
        v = board_size - 1;
    return std::max(v, BOX_MIN_LINES - 1);
}

// The colour a judged point belongs to: its owner's, the other when that is CAPTURED.
int owner_color(int q)
{
    int o = point_owner[q];
    int col = string_color[o];
    return captured(o) ? 1 - col : col;
}

// The inward walk from the side point b.
void edge_walk(int b, int in, int along, int slot_plus, int slot_minus)
{
    std::array<int, EDGE_DEPTH> walk{};
    std::array<int, EDGE_DEPTH> pending{};
    int pending_count = 0;
    int run = 0;
    int prev = -1; // walk index of the last judged point; -1 the point outside b
    for (int depth = 1; depth <= EDGE_DEPTH; depth++) {
        int q = b + (depth - 1) * in;
        if (point_string[q] != NOSTRING)
            break;
        walk[depth - 1] = q;
        if (point_shape[q] != SHAPE_OPEN) {
            int col = owner_color(q);
            int v = edge_point_eval(q, in, along, slot_plus, slot_minus, depth);
            bool fresh = edge_count[q] == 0;
            if (fresh)
                run++;
            for (int i = 0; i < pending_count; i++)
                edge_count[pending[i]] = EDGE_COVERED;
            for (int i = prev + 1; i < depth - 1; i++) {
                int r = walk[i];
                if (point_shape[r] != SHAPE_OPEN)
                    continue;
                edge_flags[r] = static_cast<uint8_t>(edge_flags[r] | (v & EDGE_FLAG_MASK));
                edge_owner[r] = static_cast<uint8_t>((edge_flags[r] & NEUTRAL_BITS) == 0 ? col : EMPTY);
                edge_point_changed(r);
            }
            if (point_shape[q] != 1 && (v & EDGE_FLAG_MASK) != EDGE_OPEN && (v & EDGE_MARK) != 0) {
                v |= EDGE_INVADABLE;
                edge_owner[q] = static_cast<uint8_t>(col);
            }
            v &= EDGE_FLAG_MASK;
            if (point_shape[q] == 1 && !captured(point_owner[q]))
                v |= EDGE_TOUCHED;
            if (fresh) {
                edge_flags[q] = static_cast<uint8_t>(v);
                if (v == EDGE_INVADABLE)
                    edge_owner[q] = static_cast<uint8_t>(col);
            } else {
                int old = edge_flags[q];
                if (old == EDGE_OPEN && v == 0) {
                    edge_flags[q] = 0;
                } else if (!(old == 0 && v == EDGE_OPEN)) {
                    edge_flags[q] = static_cast<uint8_t>(old | v);
                    edge_owner[q] = EMPTY;
                }
            }
            edge_count[q] = static_cast<uint8_t>(edge_count[q] + run);
            if (edge_flags[q] == 0)
                edge_owner[q] = static_cast<uint8_t>(col);
            edge_point_changed(q);
            run = 0;
            pending_count = 0;
            prev = depth - 1;
        }
        if (edge_count[q] == 0 && point_edge_max[q] > depth) {
            pending[pending_count++] = q;
            run++;
        }
    }
}

bool enclosed(int p)
{
    return point_shape[p] >= 2 && point_shape[p] != SHAPE_OPEN;
}

// Queues the first point of each record of the sorted list and gives the list back.
void queue_records(cell_list& records)
{
    for (uint16_t i = records; i != EOL; i = list_next[i]) {
        cell_list pts = eye_points[list_value[i]];
        if (pts != EOL)
            list_push_front(list_value[pts], eye_dirty_points);
    }
    list_free(records);
}

bool covered_by_size_record(int p)
{
    return point_eye[p] != 0 && eye_type[point_eye[p]] == EYE_SPACE;
}

} // namespace

void edge_line_scan(int first, int last, int in, int along, int slot_plus, int slot_minus)
{
    for (int b = first;; b += along) {
        edge_walk(b, in, along, slot_plus, slot_minus);
        if (b == last)
            break;
    }
}

void edge_corner_scan(int c0, int dx, int dy)
{
    int q = c0 + 2 * dx + 2 * dy;
    if (edge_count[q] > 3 && enclosed(q)) {
        int col = string_color[point_owner[q]];
        if (edge_flags[q] == EDGE_REACH_ONE && edge_flags[q - dx] == EDGE_REACH_ONE &&
            edge_flags[q - dy] == EDGE_REACH_ONE)
            edge_flags[q] = EDGE_REACH_BOTH;
        struct corner_fill {
            int p, a, b;
        };
        const std::array<corner_fill, 4> fills = {{{c0 + dx + dy, c0 + 2 * dx + dy, c0 + dx + 2 * dy},
                                                   {c0 + dy, c0 + 2 * dy, c0 + dx + dy},
                                                   {c0 + dx, c0 + 2 * dx, c0 + dx + dy},
                                                   {c0, c0 + dy, c0 + dx}}};
        int filled = 0;
        for (const corner_fill& f : fills) {
            if (point_string[f.p] != NOSTRING || edge_count[f.p] != 0)
                continue;
            edge_count[f.p] = EDGE_COVERED;
            edge_flags[f.p] = static_cast<uint8_t>(edge_flags[q] | edge_flags[f.a] | edge_flags[f.b]);
            if (edge_flags[f.p] == 0)
                edge_owner[f.p] = static_cast<uint8_t>(col);
            filled++;
        }
        edge_count[q] = static_cast<uint8_t>(edge_count[q] + filled);
        return;
    }
    if (edge_count[c0 + dx] == 0 || edge_count[c0 + dy] == 0 || point_string[c0] != NOSTRING || edge_count[c0] != 0)
        return;
    int t = c0 + dx + 2 * dy;
    if (!enclosed(t)) {
        t = c0 + 2 * dx + dy;
        if (!enclosed(t))
            return;
    }
    edge_count[c0] = EDGE_COVERED;
    edge_flags[c0] = static_cast<uint8_t>(edge_flags[c0 + dx] | edge_flags[c0 + dy]);
    if (edge_flags[c0] == 0)
        edge_owner[c0] = string_color[point_owner[t]];
    edge_count[t]++;
}

void edge_point_changed(int p)
{
    cell_list records = EOL;
    if (edge_flags[p] != edge_flags_before[p]) {
        if (point_shape[p] != SHAPE_OPEN)
            list_push_front(static_cast<uint16_t>(p), eye_dirty_points);
        for (uint16_t i = point_empty_list[p]; i != EOL; i = list_next[i]) {
            int n = list_value[i];
            if (point_eye[n] != 0) {
                list_insert_sorted(point_eye[n], records);
                continue;
            }
            for (uint16_t d = point_deps[n]; d != EOL; d = list_next[d]) {
                int id = list_value[d];
                if (id < RESULT_EYE_BASE)
                    continue;
                int e = id - RESULT_EYE_BASE;
                if (eye_points[e] != EOL)
                    list_insert_sorted(static_cast<uint16_t>(e), records);
            }
        }
    }
    if (edge_flags[p] != 0 && covered_by_size_record(p))
        list_insert_sorted(point_eye[p], records);
    if (edge_flags[p] == 0 && edge_count[p] != 0 && !covered_by_size_record(p)) {
        list_push_front(static_cast<uint16_t>(p), eye_dirty_points);
        for (uint16_t i = point_empty_list[p]; i != EOL; i = list_next[i]) {
            int n = list_value[i];
            if (point_eye[n] != 0)
                list_insert_sorted(point_eye[n], records);
            for (int c = BLACK; c <= WHITE; c++)
                for (uint16_t j = point_adj_strings[2 * n + c]; j != EOL; j = list_next[j])
                    if (captured(list_value[j]))
                        list_push_front(static_cast<uint16_t>(anchor_of(list_value[j])), eye_dirty_points);
        }
    }
    queue_records(records);
}

void update_edges()
{
    if (dirty_xmin > dirty_xmax || dirty_ymin > dirty_ymax) {
        reset_box();
        return;
    }
    int size = board_size;
    int xmin = box_min(dirty_xmin);
    int ymin = box_min(dirty_ymin);
    int xmax = box_max(dirty_xmax);
    int ymax = box_max(dirty_ymax);
    reset_box();
    bool top = ymin == 0;
    bool bottom = ymax == size - 1;
    bool left = xmin == 0;
    bool right = xmax == size - 1;
    // A box that touches no side holds no point within four lines of one.
    if (!top && !bottom && !left && !right)
        return;

    std::copy_n(edge_count.begin(), MAX_POINTS, edge_count_before.begin());
    std::copy_n(edge_flags.begin(), MAX_POINTS, edge_flags_before.begin());
    for (int y = ymin; y <= ymax; y++)
        for (int x = xmin; x <= xmax; x++) {
            int p = y * size + x;
            if (point_edge[p] > EDGE_DEPTH)
                continue;
            edge_count[p] = 0;
            edge_flags[p] = 0;
            edge_owner[p] = EMPTY;
        }

    int last_row = num_points - size;
    if (top)
        edge_line_scan(xmin, xmax, size, 1, 2, 1);
    if (bottom)
        edge_line_scan(last_row + xmin, last_row + xmax, -size, 1, 2, 1);
    if (left)
        edge_line_scan(ymin * size, ymax * size, 1, size, 3, 0);
    if (right)
        edge_line_scan(ymin * size + size - 1, ymax * size + size - 1, -1, size, 3, 0);
    if (top && left)
        edge_corner_scan(0, 1, size);
    if (top && right)
        edge_corner_scan(size - 1, -1, size);
    if (bottom && left)
        edge_corner_scan(last_row, 1, -size);
    if (bottom && right)
        edge_corner_scan(num_points - 1, -1, -size);

    for (int y = ymin; y <= ymax; y++)
        for (int x = xmin; x <= xmax; x++) {
            int p = y * size + x;
            if (edge_flags[p] != edge_flags_before[p])
                edge_point_changed(p);
        }
}

void edge_clear()
{
    edge_owner.fill(EMPTY);
    reset_box();
}
