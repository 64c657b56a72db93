// Eye records and the eye pass: which points may start a record, the re-examine list
// built from the queued and changed points, starting and linking records, deleting
// them, and the 2x2 corner records remade on every pass.
//
// Design: a record is parallel arrays by id; point_eye links each point to the one
// record covering it and point_eye_vital each vital point to the records it serves.
// The pass deletes every record that touches a re-examined point, then starts records
// in list order: a point already covered in this pass is skipped, and a record that
// claims a point of an older one takes it (the older one keeps its values, or goes
// when it has no point left).
#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstring>
#include <initializer_list>

#include "analysis/analysis.h"
#include "analysis/conn_eval_detail.h"
#include "analysis/eye_stone_memo.h"

using conn_eval::captured;
using conn_eval::color_at;
using conn_eval::empty_at;
using conn_eval::for_nbrs;
using conn_eval::nbrs_of;
using conn_eval::on_board;
using conn_eval::register_point;
using conn_eval::string_at;

namespace {

bool valid_record(int e)
{
    return e > 0 && e < MAX_EYES;
}

// The neighbour counts of both colours at the board point p: black's in the low byte.
unsigned color_nbr_pair(int p)
{
    static_assert(BLACK == 0 && WHITE == 1 && std::endian::native == std::endian::little);
    uint16_t v;
    std::memcpy(&v, &point_color_nbrs[static_cast<size_t>(2 * p)], sizeof v);
    return v;
}

// Colour of the stones next to the empty p: BLACK when a black one is next to it, else
// WHITE (also for a point with no stone next to it).
int nbr_color(int p)
{
    return nbrs_of(p, BLACK) > 0 ? BLACK : WHITE;
}

// A CAPTURED string of either colour is next to p.
bool captured_next_to(int p)
{
    bool found = false;
    for_nbrs(p, [&](int n) { return found = captured(string_at(n)); });
    return found;
}

bool captured_of_color_next_to(int p, int color)
{
    bool found = false;
    for_nbrs(p, [&](int n) { return found = color_at(n, color) && captured(string_at(n)); });
    return found;
}

// A sorted list built from empty by inserts that mostly repeat a value or come in
// ascending order: a value put in is marked, so a repeat walks nothing, and a value above
// every other goes after the last cell at once. The list takes the same cells in the
// same order as by list_insert_sorted alone.
struct sorted_adds {
    static constexpr int MARKS = 512;
    cell_list& head;
    uint16_t last = EOL; // the cell of the highest value; EOL while the list is empty
    std::array<bool, MARKS> in{};
    explicit sorted_adds(cell_list& list) : head(list) { assert(list == EOL); }
    void add(int x)
    {
        bool marks = x >= 0 && x < MARKS;
        if (marks && in[static_cast<size_t>(x)])
            return;
        auto value = static_cast<uint16_t>(x);
        if (last == EOL || list_value[last] < value) {
            uint16_t c = list_append_after(value, head, last);
            if (c == EOL) [[unlikely]]
                return;
            last = c;
        } else if (list_insert_sorted(value, head) == 0) {
            return;
        }
        if (marks)
            in[static_cast<size_t>(x)] = true;
    }
};

void add_record(int x, sorted_adds& affected)
{
    if (on_board(x) && point_eye[x] != 0)
        affected.add(point_eye[x]);
}

// Adds the records at the empty neighbours of x.
void add_nbr_records(int x, sorted_adds& affected)
{
    for (uint16_t c = point_empty_list[x]; c != EOL; c = list_next[c])
        add_record(list_value[c], affected);
}

// eye_candidate of the points met while one board stands, each asked once: the test
// reads the board and the analysis fields, not the lists being built.
struct candidate_memo {
    std::array<int8_t, MAX_POINTS> known;
    candidate_memo() { known.fill(-1); }
    // eye_candidate(p, point_string[p]).
    int at(int p)
    {
        if (!on_board(p))
            return 0;
        int8_t& v = known[static_cast<size_t>(p)];
        if (v < 0)
            v = static_cast<int8_t>(eye_candidate(p, point_string[p]) != 0);
        return v;
    }
};

// Takes x: its record, else x itself when it may start one, with the records at its
// empty neighbours.
void take_point(int x, sorted_adds& candidates, sorted_adds& affected, candidate_memo& memo)
{
    if (point_eye[x] != 0) {
        affected.add(point_eye[x]);
    } else if (memo.at(x)) {
        candidates.add(x);
        add_nbr_records(x, affected);
    }
}

// Drops the registrations and lists of e, zeroes its amounts and frees the id.
void release_record(int e)
{
    // A spare record often registered nothing: the call is skipped then.
    if (result_points[static_cast<size_t>(RESULT_EYE_BASE + e)] != EOL)
        drop_dependencies(static_cast<uint16_t>(RESULT_EYE_BASE + e));
    eye_stone_drop(e);
    list_free(eye_points[e]);
    list_free(eye_vital_points[e]);
    eye_type[e] = EYE_FREE;
    eye_min[e] = 0;
    eye_val[e] = 0;
    eye_max[e] = 0;
    list_push_front(static_cast<uint16_t>(e), eye_free);
}

// Gives e the corner record's fixed values and its points, and links it.
void make_corner_record(int e, int color, int val, std::initializer_list<int> points, int a, int b)
{
    eye_type[e] = EYE_CORNER;
    eye_color[e] = static_cast<int8_t>(color);
    eye_max[e] = EYE;
    eye_val[e] = static_cast<int8_t>(val);
    eye_min[e] = 0;
    eye_pot[e] = 0;
    eye_flag[e] = 0;
    for (int q : points) {
        list_insert_sorted(static_cast<uint16_t>(q), eye_points[e]);
        point_eye[q] = static_cast<uint16_t>(e);
    }
    for (int v : {a, b}) {
        list_insert_sorted(static_cast<uint16_t>(v), eye_vital_points[e]);
        list_push_front(static_cast<uint16_t>(e), point_eye_vital[v]);
    }
}

// A side of a corner record is closed when the point two steps from the corner along
// it (x2) is empty, has no enemy stone next to it or only one empty neighbour, and the
// point beside it (x2 + across) holds an own stone or is empty without an enemy next to it.
bool corner_side_closed(int x2, int beside, int own)
{
    int enemy = 1 - own;
    if (!empty_at(x2) || (nbrs_of(x2, enemy) != 0 && point_empty_nbrs[x2] != 1))
        return false;
    return color_at(beside, own) || (empty_at(beside) && nbrs_of(beside, enemy) == 0);
}

} // namespace

int empty_point_shape(int p)
{
    if (!empty_at(p))
        return SHAPE_OPEN;
    // p and its empty neighbours are points of the board: their counts are read directly,
    // both colours' at once (black in the low byte).
    unsigned here = color_nbr_pair(p);
    if (here == 0)
        return SHAPE_OPEN;
    int black = static_cast<int>(here & 0xFF);
    int white = static_cast<int>(here >> 8);
    if (black > 0 && white > 0)
        return 1;
    // A neighbour counts when it has stones next to it, all of p's colour.
    unsigned other = black > 0 ? 0xFF00u : 0x00FFu;
    int score = 2 * (black + white);
    if (point_edge[p] == 0)
        score += 4;
    else if (point_edge[p] == 1)
        score += 2;
    for (uint16_t k = point_empty_list[p]; k != EOL; k = list_next[k]) {
        unsigned v = color_nbr_pair(list_value[k]);
        score += v != 0 && (v & other) == 0;
    }
    return score;
}

int eye_candidate(int p, int s)
{
    if (!on_board(p))
        return 0;
    if (s != NOSTRING)
        return captured(s) || string_threat[s] != 0;
    if (captured_next_to(p))
        return 0;
    if (nbrs_of(p, BLACK) > 0 && nbrs_of(p, WHITE) > 0)
        return 0;
    int c = nbr_color(p);
    if (eye_space_point(p, c, NOARMY))
        return 1;
    if (nbrs_of(p, BLACK) + nbrs_of(p, WHITE) == 0)
        return 0;
    for (uint16_t k = point_empty_list[p]; k != EOL; k = list_next[k]) {
        int q = list_value[k];
        if (point_empty_nbrs[q] == 1 && nbrs_of(q, 1 - c) == 0 && !captured_of_color_next_to(q, c))
            return 1;
    }
    return 0;
}

void mark_changed_eye_points()
{
    candidate_memo memo;
    cell_list candidate_list = EOL;
    cell_list affected_list = EOL;
    sorted_adds candidates(candidate_list);
    sorted_adds affected(affected_list);
    // The passes queue a point as often as they meet it; everything a point adds is added
    // by its first turn already.
    conn_eval::point_words queued;
    for (uint16_t k = eye_dirty_points; k != EOL; k = list_next[k]) {
        int p = list_value[k];
        if (!on_board(p) || !queued.add(p))
            continue;
        if (point_eye[p] == 0) {
            if (memo.at(p))
                candidates.add(p);
        } else {
            affected.add(point_eye[p]);
        }
        for (uint16_t j = point_empty_list[p]; j != EOL; j = list_next[j]) {
            int q = list_value[j];
            if (point_eye[q] == 0) {
                if (memo.at(q))
                    candidates.add(q);
            } else if (point_eye[q] != point_eye[p]) {
                affected.add(point_eye[q]);
            }
        }
    }
    list_free(eye_dirty_points);

    int changed = std::min<int>(changed_count, MAX_MOVES);
    for (int i = 0; i < changed; i++) {
        int c = changed_points[i];
        if (!on_board(c))
            continue;
        int start = point_nbr_start[c];
        for (int j = start; j < diag_end[start]; j++)
            add_record(c + diag_offset[j], affected);
        if (point_eye[c] != 0) {
            affected.add(point_eye[c]);
        } else if (memo.at(c)) {
            candidates.add(c);
            if (point_string[c] == NOSTRING)
                add_nbr_records(c, affected);
        }
        for_nbrs(c, [&](int n) {
            take_point(n, candidates, affected, memo);
            if (point_string[n] == NOSTRING)
                for_nbrs(n, [&](int m) {
                    if (m != c)
                        take_point(m, candidates, affected, memo);
                    return false;
                });
            return false;
        });
    }
    eye_dirty_points = candidate_list;

    for (uint16_t k = affected_list; k != EOL; k = list_next[k])
        for (uint16_t j = eye_points[list_value[k]]; j != EOL; j = list_next[j])
            list_push_front(list_value[j], eye_dirty_points);
    list_free(affected_list);
}

void free_eye_record(int e)
{
    if (valid_record(e))
        release_record(e);
}

void delete_eye_record(int e)
{
    if (!valid_record(e))
        return;
    for (uint16_t k = eye_points[e]; k != EOL; k = list_next[k])
        if (point_eye[list_value[k]] == e)
            point_eye[list_value[k]] = 0;
    for (uint16_t k = eye_vital_points[e]; k != EOL; k = list_next[k]) {
        int v = list_value[k] & EYE_POINT_BITS;
        if (on_board(v))
            list_remove_masked(static_cast<uint16_t>(e), point_eye_vital[v], EYE_POINT_BITS);
    }
    eye_flag[e] = 0;
    release_record(e);
}

void eye_link_record(int e)
{
    if (!valid_record(e))
        return;
    for (uint16_t k = eye_points[e]; k != EOL; k = list_next[k]) {
        int q = list_value[k];
        int o = point_eye[q];
        if (o != 0 && o != e) {
            list_remove_sorted(static_cast<uint16_t>(q), eye_points[o]);
            if (eye_points[o] == EOL)
                delete_eye_record(o);
        }
        point_eye[q] = static_cast<uint16_t>(e);
    }

    // One entry per empty point: plain when the point has a plain entry or both flags.
    // The plain entries come first, ascending and each point once: while only they are
    // met, an empty point's entry goes at the end of the list, nothing being there for it.
    cell_list vital = EOL;
    uint16_t k = eye_vital_points[e];
    for (uint16_t tail = EOL; k != EOL && list_value[k] <= EYE_POINT_BITS; k = list_next[k]) {
        uint16_t v = list_value[k];
        if (!empty_at(v))
            continue;
        uint16_t c = list_append_after(v, vital, tail);
        if (c == EOL) [[unlikely]]
            continue;
        tail = c;
    }
    for (; k != EOL; k = list_next[k]) {
        uint16_t entry = list_value[k];
        int v = entry & EYE_POINT_BITS;
        if (!empty_at(v))
            continue;
        uint16_t plain = static_cast<uint16_t>(v);
        if (list_contains_sorted(plain, vital))
            continue;
        uint16_t other = static_cast<uint16_t>(v | ((entry & EYE_ATTACK) ? EYE_DEFEND : EYE_ATTACK));
        bool both = (entry & (EYE_ATTACK | EYE_DEFEND)) != 0 &&
                    (list_contains_sorted(other, eye_vital_points[e]) || list_contains_sorted(other, vital));
        if (entry == plain || both) {
            list_remove_masked(plain, vital, EYE_POINT_BITS);
            list_insert_sorted(plain, vital);
        } else {
            list_insert_sorted(entry, vital);
        }
    }
    list_free(eye_vital_points[e]);
    eye_vital_points[e] = vital;

    uint16_t id = static_cast<uint16_t>(RESULT_EYE_BASE + e);
    for (uint16_t k = vital; k != EOL; k = list_next[k]) {
        uint16_t entry = list_value[k];
        int v = entry & EYE_POINT_BITS;
        list_push_front(static_cast<uint16_t>(e | (entry & ~EYE_POINT_BITS)), point_eye_vital[v]);
        register_point(v, id);
    }
}

void make_corner_eyes()
{
    const int corners[4] = {0, board_size - 1, num_points - board_size, num_points - 1};
    for (int i = 0; i < 4; i++) {
        int c = corners[i];
        if (!on_board(c))
            continue;
        int vy = i < 2 ? 1 : -1;
        int hx = (i % 2 == 0) ? 1 : -1;
        int a = point_step(c, 0, vy);
        int b = point_step(c, hx, 0);
        int d = point_step(c, hx, vy);
        if (!on_board(a) || !on_board(b) || !on_board(d))
            continue;
        if (!empty_at(c) || point_eye[c] != 0 || point_eye[a] != 0 || point_eye[b] != 0)
            continue;
        if (empty_at(d)) {
            int shape = empty_point_shape(d);
            if (!empty_at(a) || !empty_at(b) || shape < 4 || shape > 6 || point_eye[d] != 0)
                continue;
            if (eye_free == EOL)
                return;
            int e = list_pop_front(eye_free);
            make_corner_record(e, nbrs_of(d, WHITE) > 0 ? WHITE : BLACK, 0, {c, a, b, d}, a, b);
            continue;
        }
        int k = string_color[point_string[d]];
        // A side point joins only when it is an empty point walled in by one colour.
        int shape_a = empty_point_shape(a);
        int shape_b = empty_point_shape(b);
        bool a_joins = empty_at(a) && shape_a >= 4 && shape_a <= 8;
        bool b_joins = empty_at(b) && shape_b >= 4 && shape_b <= 8;
        if (!((a_joins && empty_at(b)) || (b_joins && empty_at(a))))
            continue;
        if (eye_free == EOL)
            return;
        int e = list_pop_front(eye_free);
        bool a_closed = a_joins && corner_side_closed(point_step(c, 0, 2 * vy), point_step(c, hx, 2 * vy), k);
        bool b_closed = b_joins && corner_side_closed(point_step(c, 2 * hx, 0), point_step(c, 2 * hx, vy), k);
        int val = a_closed && b_closed ? EYE : 0;
        if (a_joins && b_joins)
            make_corner_record(e, k, val, {c, a, b}, a, b);
        else if (a_joins)
            make_corner_record(e, k, val, {c, a}, a, b);
        else
            make_corner_record(e, k, val, {c, b}, a, b);
    }
}

void update_eyes(int mode)
{
    if (mode == DIRTY_FULL) {
        for (int p = 0; p < num_points; p++)
            if (point_eye[p] != 0)
                delete_eye_record(point_eye[p]);
        list_free(eye_free);
        list_build_numbers(eye_free, 1, MAX_EYES - 1);
        list_free(eye_dirty_points);
        list_build_numbers(eye_dirty_points, 0, static_cast<uint16_t>(num_points - 1));
    } else {
        mark_changed_eye_points();
        for (uint16_t k = eye_dirty_points; k != EOL; k = list_next[k]) {
            int p = list_value[k];
            if (on_board(p) && point_eye[p] != 0)
                delete_eye_record(point_eye[p]);
        }
    }
    const int corners[4] = {0, board_size - 1, num_points - board_size, num_points - 1};
    for (int c : corners)
        if (on_board(c) && point_eye[c] != 0 && eye_type[point_eye[c]] == EYE_CORNER)
            delete_eye_record(point_eye[c]);

    int level = eye_read_libs_by_level[play_level];
    for (uint16_t k = eye_dirty_points; k != EOL; k = list_next[k]) {
        int p = list_value[k];
        if (!on_board(p) || point_eye[p] != 0)
            continue;
        uint16_t s = point_string[p];
        if (s != NOSTRING && point_eye[conn_eval::anchor_of(s)] != 0)
            continue;
        if (!eye_candidate(p, s))
            continue;
        if (eye_free == EOL)
            return;
        int e = list_pop_front(eye_free);
        eval_eye_candidate(p, e, static_cast<uint16_t>(RESULT_EYE_BASE + e), 1, level);
        if (eye_points[e] == EOL || eye_type[e] == EYE_NEW) {
            free_eye_record(e);
            continue;
        }
        eye_link_record(e);
    }
    make_corner_eyes();
    list_free(eye_dirty_points);
}

void eye_clear_records()
{
    eye_color.fill(0);
    eye_type.fill(EYE_FREE);
    eye_min.fill(0);
    eye_val.fill(0);
    eye_max.fill(0);
    eye_pot.fill(0);
    eye_flag.fill(0);
    eye_vital_points.fill(EOL);
    point_eye_vital.fill(EOL);
    eye_stone_memo_clear();
}
