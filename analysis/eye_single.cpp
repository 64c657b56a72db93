// Single-point eyes and the eye space left by capturing a dead enemy string: the value
// of one empty point by its eye-point class (lowered when an own string next to it is
// in danger), and the nakade question of three to six captured stones by the shape of
// the string, the size of the region and how safe it is from outside. Also the tested
// list of points that capture a string.
//
// Design: every trial move goes through conn_eval::trial_moves, so that a move the
// reading path refuses is taken back at once and counts as not played; the reads
// reuse read_after_move where it fits.
#include <algorithm>

#include "analysis/analysis.h"
#include "analysis/cand_memo.h"
#include "analysis/conn_eval_detail.h"

using conn_eval::anchor_of;
using conn_eval::color_at;
using conn_eval::empty_at;
using conn_eval::for_nbrs;
using conn_eval::nbrs_of;
using conn_eval::on_board;
using conn_eval::string_at;
using conn_eval::trial_moves;

namespace {

// Record 0 is refused along with anything from MAX_EYES up, so 0 can stand for no eye; the writers
// that index the eye arrays below rely on this test having been made first.
bool valid_record(int e)
{
    return e > 0 && e < MAX_EYES;
}

// The entry is a bare point or a point with EYE_ATTACK or EYE_DEFEND or-ed in, so the list is
// ordered by the combined number, not by point alone. An invalid record drops the entry silently.
void add_vital(int e, int entry)
{
    if (valid_record(e))
        list_insert_sorted(static_cast<uint16_t>(entry), eye_vital_points[e]);
}

// Leaves eye_pot as it was, unlike set_all, so a caller that changes the value here and wants the
// potential to follow must write it separately.
void set_values(int e, int min, int val, int max)
{
    eye_min[e] = static_cast<int8_t>(min);
    eye_val[e] = static_cast<int8_t>(val);
    eye_max[e] = static_cast<int8_t>(max);
}

void set_all(int e, int v)
{
    set_values(e, v, v, v);
    eye_pot[e] = static_cast<int8_t>(v);
}

// Neighbours of p that hold a stone of string s.
int nbrs_in_string(int p, int s)
{
    int n = 0;
    for_nbrs(p, [&](int q) {
        n += string_at(q) == s;
        return false;
    });
    return n;
}

// Neighbours of p that lie in the sorted list l.
int nbrs_in_list(int p, cell_list l)
{
    int n = 0;
    for_nbrs(p, [&](int q) {
        n += list_contains_sorted(static_cast<uint16_t>(q), l);
        return false;
    });
    return n;
}

// A neighbour of p holds a stone of color that has three neighbours of color.
bool crowded_stone_next_to(int p, int color)
{
    bool found = false;
    // found is overwritten for each neighbour, so the result depends on the walk ending at the
    // first true; the other walks here return false because they have to count every neighbour.
    for_nbrs(p, [&](int q) { return found = color_at(q, color) && nbrs_of(q, color) == 3; });
    return found;
}

// The differences between the consecutive points of the sorted stones list, matched
// against the rows of a shape table: the first matching row, or -1.
template <size_t N, size_t W>
int shape_row(const std::array<std::array<int32_t, W>, N>& table, cell_list stones)
{
    // W steps describe a string of W + 1 stones. Stones at 100, 101 and 103 give the steps 1, 2
    // wherever they lie on the board, so one row serves every position of a shape, but each
    // rotation or reflection needs its own. The list must be sorted for this to hold.
    std::array<int32_t, W> steps{};
    size_t k = 0;
    for (uint16_t c = stones; c != EOL && list_next[c] != EOL; c = list_next[c]) {
        if (k == W)
            return -1;
        steps[k++] = list_value[list_next[c]] - list_value[c];
    }
    // Too few stones would leave trailing zeros in steps, so a short list is turned away before
    // the comparison.
    if (k != W)
        return -1;
    for (size_t r = 0; r < N; r++)
        if (table[r] == steps)
            return static_cast<int>(r);
    return -1;
}

// The save read of an own string after its owner played y: 1 when the string at the
// point anchor is still captured (a string that vanished counts as captured).
int save_fails(int y, int owner, int anchor, uint16_t d, int L)
{
    trial_moves moves;
    if (!moves.play(y, owner, d))
        return -1;
    // The string is looked up again from a point because the move may have joined it to others or
    // renumbered it; a string number taken before the move cannot be trusted here.
    uint16_t t = point_string[anchor];
    if (t == NOSTRING)
        return 1;
    int16_t out = NOSQUARE;
    return tac_read(t, eye_save_depth_by_level[play_level], eye_save_nodes_by_level[play_level], L,
                    tac_breadth_by_level[play_level], 1 - owner, d, out, 1 - owner) == TAC_CAPTURED;
}

// The opponent's stone at m captures the string whose first stone is at anchor.
bool captures_at(int m, int color, int anchor)
{
    return read_after_move(m, 1 - color, anchor, color, 1 - color, TACTIC_DEPTH, tactic_nodes_by_level[play_level],
                           tactic_libs_by_level[play_level], NOSTRING) == 1;
}

} // namespace

// Tries each attack candidate with a real read, and where one fails, tries the single empty point
// beside it instead. The known capture point goes in front without a new read. The caller owns the
// returned list and must free it; an invalid or empty string number gives EOL.
cell_list capture_short_liberty_reasons(int s)
{
    cell_list result = EOL;
    if (s < 0 || s >= NOSTRING || string_first_stone[s] < 0)
        return result;
    // These are taken before any trial move, and the reads are then addressed by the anchor point
    // instead of by the string number.
    int cp = string_capture_point[s];
    int color = string_color[s];
    int anchor = anchor_of(s);
    cand_memo_scope kept_lists; // the string's list, kept for its position
    cell_list attacks = kept_eye_candidates(CAND_ATTACK, static_cast<uint16_t>(s));
    for (uint16_t k = attacks; k != EOL; k = list_next[k]) {
        int m = list_value[k];
        if (m == cp)
            continue;
        if (captures_at(m, color, anchor)) {
            list_insert_sorted(static_cast<uint16_t>(m), result);
            continue;
        }
        // An entry off the board may have passed the read above, but it has no neighbours to look
        // up, so it must not index point_empty_list.
        if (!on_board(m))
            continue;
        // The capture point is not counted. If m touches cp and one other empty point, others is 1
        // and m2 is that point; with two other empty points others is 2 and neither is tried.
        int m2 = NOSQUARE;
        int others = 0;
        for (uint16_t j = point_empty_list[m]; j != EOL; j = list_next[j])
            if (list_value[j] != cp) {
                m2 = list_value[j];
                others++;
            }
        if (others == 1 && captures_at(m2, color, anchor))
            list_insert_sorted(static_cast<uint16_t>(m2), result);
    }
    list_free(attacks);
    // The capture point leads whatever its number, so the result as a whole is not sorted: walk
    // it, and do not use the sorted lookups on it.
    if (on_board(cp)) {
        list_remove_sorted(static_cast<uint16_t>(cp), result);
        list_push_front(static_cast<uint16_t>(cp), result);
    }
    return result;
}

// Takes the values from the tables by class, then raises the maximum for helpful diagonals, then
// lowers a full eye when an own string beside it can be captured. With m at 0 the stored threats
// are ignored and only strings with one liberty lower the eye.
void eval_single_point_eye(int p, int c, int e, uint16_t d, int m, int L)
{
    eval_trace_call("eval_single_point_eye", p, c);
    if (!valid_record(e) || !on_board(p))
        return;
    int enemy = 1 - c;
    eye_type[e] = EYE_SINGLE_POINT;
    list_insert_sorted(static_cast<uint16_t>(p), eye_points[e]);
    int cls = classify_eye_point(p, c, e, 1, d, L);
    set_values(e, eye_min_by_class[cls], eye_val_by_class[cls], eye_max_by_class[cls]);
    eye_pot[e] = eye_pot_by_class[cls];
    eye_flag[e] = eye_flag_by_class[cls];

    // A point that is not yet a full eye but may become one gains 4 on its maximum for each
    // diagonal that is empty, has no enemy neighbour, has exactly two empty neighbours and is
    // itself of a class above 4. Two such diagonals add 8; value and minimum stay.
    if (eye_val[e] < EYE && eye_max[e] >= EYE) {
        int start = point_nbr_start[p];
        for (int i = start; i < diag_end[start]; i++) {
            int z = p + diag_offset[i];
            if (empty_at(z) && nbrs_of(z, enemy) == 0 && point_empty_nbrs[z] == 2 &&
                classify_eye_point(z, c, e, 0, d, L) > 4)
                eye_max[e] = static_cast<int8_t>(eye_max[e] + 4);
        }
    }

    // Only a full eye is worth lowering; a smaller value keeps what its class gave.
    if (eye_val[e] < EYE)
        return;
    cell_list own = EOL;
    list_copy(adj_ordered(2 * p + c), own);
    for (uint16_t k = own; k != EOL; k = list_next[k]) {
        int t = list_value[k];
        int sp = string_save_point[t];
        if (m == 0 || string_threat[t] == 0 || !empty_at(sp)) {
            // Without a usable threat, a string in atari still costs the eye its value and
            // minimum, and its last liberty becomes the attacking point. The loop goes on, so
            // several such strings each add their liberty.
            if (string_libcount[t] == 1) {
                eye_val[e] = 0;
                eye_min[e] = 0;
                add_vital(e, list_value[string_libs[t]] | EYE_ATTACK);
            }
            continue;
        }
        // A threat of 2 takes the whole value, any other leaves 4. The maximum is not touched in
        // either case, since the owner may still defend.
        if (string_threat[t] == 2) {
            eye_val[e] = 0;
        } else {
            eye_val[e] = 4;
            eye_flag[e] = 4;
        }
        eye_min[e] = 0;
        cell_list captures = capture_short_liberty_reasons(t);
        for (uint16_t j = captures; j != EOL; j = list_next[j])
            if (list_value[j] != PASS)
                add_vital(e, list_value[j] | EYE_ATTACK);
        list_free(captures);
        // save_fails plays on the board, so the string is followed by a point of it and not by t.
        int anchor = anchor_of(t);
        cand_memo_scope kept_lists; // the string's list, kept for its position
        cell_list defences = kept_eye_candidates(CAND_DEFENCE, static_cast<uint16_t>(t));
        for (uint16_t j = defences; j != EOL; j = list_next[j]) {
            int y = list_value[j];
            // A defence on p would fill the very eye being valued.
            if (y == PASS || y == p || !on_board(y))
                continue;
            if (save_fails(y, c, anchor, d, L) != 1)
                add_vital(e, y | EYE_DEFEND);
        }
        list_free(defences);
        // The first string with a usable threat settles the value; strings after it in the list
        // are not examined.
        break;
    }
    list_free(own);
}

// Works on the union of a and b and counts, for each point, its neighbours inside that union. One
// neighbour makes an end, which is the return value. A plus of five points gives 4 ends, fours = 1
// and last at the centre; a straight row of five gives 2 ends and last stays NOSQUARE. Both input
// lists are left to the caller.
int nakade_counts(int e, int c, cell_list a, cell_list b, int& fours, int& threes, int& marked, int& empty_ends,
                  int& last, uint16_t d, int flag, int L)
{
    cell_list u = EOL;
    list_copy(a, u);
    list_merge(b, u);
    int ends = 0;
    fours = threes = marked = empty_ends = 0;
    last = NOSQUARE;
    for (uint16_t k = u; k != EOL; k = list_next[k]) {
        int x = list_value[k];
        int n = nbrs_in_list(x, u);
        if (n == 1) {
            ends++;
            bool empty = empty_at(x);
            empty_ends += empty;
            // An end is marked when its class is below 10, but an empty end also needs more than
            // one own string beside it. Only empty marked ends become vital, as a stone's point
            // cannot be played.
            if (flag && (!empty || list_length(point_adj_strings[2 * x + c]) > 1) &&
                classify_eye_point(x, c, e, 1, d, L) < 10) {
                marked++;
                if (empty)
                    add_vital(e, x);
            }
        } else if (n == 3 || n == 4) {
            (n == 3 ? threes : fours)++;
            last = x;
        }
    }
    list_free(u);
    return ends;
}

namespace {

// The three-stone case: the counts of the region's shape decide.
void three_stone_values(int s, int e, cell_list libs, uint16_t d, int L, int total, int safety, int corner)
{
    int c = 1 - string_color[s];
    int fours = 0, threes = 0, marked = 0, empty_ends = 0, q = NOSQUARE;
    int ends = nakade_counts(e, c, eye_points[e], libs, fours, threes, marked, empty_ends, q, d, 1, L);
    set_values(e, EYE, EYE, EYE);
    // The minimum stays at one eye here: even a large or well enclosed region is not given two
    // eyes as a certainty.
    if (total > 8 || safety > 7) {
        eye_max[e] = eye_pot[e] = eye_val[e] = 2 * EYE;
    } else if (total >= 7) {
        eye_max[e] = 2 * EYE;
    } else if (total == 6) {
        eye_max[e] = eye_pot[e] = 2 * EYE;
        eye_val[e] = EYE;
        if (ends == 0) {
            eye_pot[e] = EYE;
        } else if (ends == 1 && empty_ends == 1) {
            eye_pot[e] = EYE;
            // q is the point where the tail meets the rest. When q holds a stone, two eyes remain
            // possible only with safety of 6 or more and an empty point next to q; those empty
            // points are the vital ones.
            if (on_board(q)) {
                if ((!empty_at(q) && safety < 6) || point_empty_nbrs[q] == 0)
                    eye_max[e] = EYE;
                for (uint16_t k = point_empty_list[q]; k != EOL; k = list_next[k]) {
                    add_vital(e, list_value[k]);
                    if (safety > 5)
                        eye_max[e] = 2 * EYE;
                }
            }
        } else if (empty_ends == 2) {
            eye_val[e] = EYE;
            eye_max[e] = EYE;
        } else if (fours != 0) {
            eye_max[e] = eye_pot[e] = eye_val[e] = EYE;
        }
    } else if (total == 5) {
        // For example a square of four with one tail: the square's point that carries the tail has
        // three neighbours and is q. If it is empty, whoever plays there decides between one eye
        // and two.
        if (ends == 1) {
            if (empty_at(q)) {
                eye_max[e] = 2 * EYE;
                add_vital(e, q);
            }
        } else if (ends == 2) {
            if (!corner) {
                eye_max[e] = 2 * EYE;
                // The connection test runs only when no end is marked and there are at least two
                // liberties. A loose region keeps the value at one eye with two as the maximum.
                bool loose = marked > 0 || (list_length(libs) > 1 && captured_eye_connected(s, e, libs) == 0);
                if (!loose)
                    eye_val[e] = 2 * EYE;
            }
        } else if (ends == 3 && on_board(q)) {
            // With two empty points beside the fork the value is already two eyes. With one, that
            // point must itself have two empty neighbours to be worth anything, and then it is the
            // vital point.
            if (point_empty_nbrs[q] == 2) {
                eye_max[e] = eye_val[e] = 2 * EYE;
            } else if (point_empty_nbrs[q] == 1) {
                int y = list_value[point_empty_list[q]];
                if (point_empty_nbrs[y] == 2) {
                    eye_max[e] = 2 * EYE;
                    add_vital(e, y);
                }
            }
        } else if (ends == 4) {
            eye_max[e] = EYE;
        }
    } else {
        eye_max[e] = EYE;
    }
}

} // namespace

// Starts from one eye and adjusts by shape. eye_points[e] must already contain the stones of s,
// because the shape is built from it, and libs must be sorted for the membership tests.
void eval_captured_stones_eye(int s, int e, cell_list libs, uint16_t d, int L)
{
    if (!valid_record(e) || s < 0 || s >= NOSTRING)
        return;
    int color = string_color[s];
    int c = 1 - color;
    set_values(e, EYE, EYE, EYE);
    // Three stones with two liberties make a region of 5; nearly every threshold below is on this
    // sum.
    int total = list_length(libs) + string_size[s];
    if (total > 7)
        eye_max[e] = 2 * EYE;

    // Each liberty with an empty neighbour outside libs costs 2. A first suitable connection of
    // the capturing side at that liberty costs 1, or 2 if the liberty's only empty neighbour is in
    // libs. That last case excludes the open one, so a liberty costs at most 3: a total of 6 with
    // one such liberty drops to 3.
    int safety = total;
    for (uint16_t k = libs; k != EOL; k = list_next[k]) {
        int x = list_value[k];
        bool open = false;
        for (uint16_t j = point_empty_list[x]; j != EOL; j = list_next[j])
            if (!list_contains_sorted(list_value[j], libs)) {
                open = true;
                add_vital(e, list_value[j]);
            }
        if (open) {
            safety -= 2;
            add_vital(e, x);
        }
        for (uint16_t j = point_conns_e[x]; j != EOL; j = list_next[j]) {
            int cn = list_value[j];
            uint16_t first = conn_string1[cn];
            if (first == NOSTRING || string_color[first] != c || conn_count_e[cn] != 1)
                continue;
            safety--;
            if (point_empty_nbrs[x] == 1 && list_contains_sorted(list_value[point_empty_list[x]], libs))
                safety--;
            // One qualifying connection is enough; further ones at the same liberty are not
            // charged.
            break;
        }
    }

    cell_list stones = EOL;
    int corner = NOSQUARE;
    for (uint16_t k = eye_points[e]; k != EOL; k = list_next[k]) {
        int x = list_value[k];
        if (string_at(x) != s)
            continue;
        // Sorted insertion matters, since shape_row compares the steps between consecutive stones.
        list_insert_sorted(static_cast<uint16_t>(x), stones);
        if (point_edge[x] == 0)
            corner = x;
    }
    int first_lib = libs == EOL ? NOSQUARE : list_value[libs];
    int nlibs = list_length(libs);

    switch (string_size[s]) {
    case 3:
        three_stone_values(s, e, libs, d, L, total, safety, corner != NOSQUARE);
        break;
    case 4: {
        int row = shape_row(shape4_steps, stones);
        if (row == 0) {
            if (total >= 7)
                eye_max[e] = 2 * EYE;
        } else if (row >= 1 && row <= 4) {
            if (total > 6) {
                eye_max[e] = 2 * EYE;
            } else if (total == 6 && nlibs == 1) {
                eye_max[e] = 2 * EYE;
            } else if (total == 6 && nlibs == 2) {
                // Two liberties here. If either touches two of the captured stones, or a stone
                // with three neighbours of its colour, the value stays at one eye; otherwise value
                // and maximum both become two, with the minimum still one.
                bool weak = false;
                for (uint16_t k = libs; k != EOL; k = list_next[k]) {
                    int x = list_value[k];
                    weak |= nbrs_of(x, color) == 2 || crowded_stone_next_to(x, color);
                }
                if (!weak)
                    eye_max[e] = eye_val[e] = 2 * EYE;
            }
        } else {
            set_values(e, 2 * EYE, 2 * EYE, 2 * EYE);
            // These shapes count as two eyes unless a liberty touches two stones of the string.
            // That point then decides: value and minimum fall to one eye and the maximum stays at
            // two.
            int key = NOSQUARE;
            if (nlibs > 1)
                for (uint16_t k = libs; k != EOL && key == NOSQUARE; k = list_next[k])
                    if (nbrs_in_string(list_value[k], s) == 2)
                        key = list_value[k];
            if (key != NOSQUARE) {
                eye_val[e] = eye_min[e] = EYE;
                // Four stones and a total of 5 leave a single liberty, so first_lib is the one
                // point that can settle this corner shape.
                add_vital(e, key);
            } else if (row < 0 && corner != NOSQUARE && total == 5 && nbrs_of(corner, color) == 2) {
                eye_val[e] = eye_min[e] = EYE;
                if (first_lib != NOSQUARE)
                    add_vital(e, first_lib);
            }
        }
        break;
    }
    case 5: {
        int row = shape_row(shape5_steps, stones);
        if (row >= 0 && row <= 8) {
            if (total > 7) {
                eye_pot[e] = eye_max[e] = 2 * EYE;
            } else if (total == 7) {
                eye_max[e] = eye_val[e] = 2 * EYE;
                if (nlibs != 1) {
                    // Five stones and a total of 7 mean two liberties. Safety must still be 7, so
                    // a single deduction at either liberty is enough to bring the value back to
                    // one eye.
                    bool crowded = false;
                    for (uint16_t k = libs; k != EOL && !crowded; k = list_next[k])
                        crowded = crowded_stone_next_to(list_value[k], color);
                    if (crowded || safety <= 6)
                        eye_max[e] = eye_val[e] = EYE;
                }
            }
        } else {
            // Looks for a captured stone with three neighbours of its colour and one empty
            // neighbour; that empty point decides between one eye and two. Without it the shape
            // has two eyes outright.
            int key = NOSQUARE;
            if (row > 8 && total == 7)
                for (uint16_t k = eye_points[e]; k != EOL && key == NOSQUARE; k = list_next[k]) {
                    int x = list_value[k];
                    if (string_at(x) == s && nbrs_of(x, color) == 3 && point_empty_nbrs[x] == 1)
                        key = x;
                }
            if (key != NOSQUARE) {
                set_values(e, EYE, EYE, 2 * EYE);
                add_vital(e, list_value[point_empty_list[key]]);
            } else {
                set_all(e, 2 * EYE);
            }
        }
        break;
    }
    case 6:
        if (shape_row(shape6_steps, stones) >= 0) {
            // A listed six-stone shape keeps the value of one eye; two liberties, a total of 8,
            // make two eyes possible, while one liberty does not.
            if (total >= 8)
                eye_max[e] = 2 * EYE;
        } else {
            set_all(e, 2 * EYE);
        }
        break;
    default:
        set_all(e, 2 * EYE);
        break;
    }
    list_free(stones);
}
