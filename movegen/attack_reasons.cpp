// Reasons for attacking the opponent's armies: the liberties of its two-liberty
// strings, then for each army worth attacking the reasons of a good cached kill
// reading, or its kill moves and vital points when it is not in tactical danger, or
// its tested capturing moves when it is.
//
// The point beyond a liberty (2l - P) is taken with the checked step, so near the edge
// it may be NOSQUARE, which is not open.
#include <algorithm>

#include "analysis/analysis.h"
#include "analysis/conn_eval_detail.h"
#include "analysis/life_moves.h"
#include "lifedeath/lifedeath.h"
#include "movegen/movegen.h"
#include "movegen/reasons.h"

namespace {

using conn_eval::on_board;

// Reason codes.
constexpr int REASON_KILL_MOVE = 38;
constexpr int REASON_SHARED_LIBERTY = 51;
constexpr int REASON_TWO_LIBERTY = 61;
constexpr int REASON_CAPTURE = 62;
constexpr int REASON_CAPTURE_NBRS = 63;
constexpr int REASON_CAPTURE_WEAK_NBRS = 68;
constexpr int REASON_BLOCK_RUN = 74;
constexpr int REASON_VITAL_POINT = 75;
constexpr int REASON_LAST_LIBERTY = 100;

// Aliveness bytes the generators compare with, beside the analysis's ALIVE_MAX,
// UNSETTLED_MAX and DEAD_MIN.
constexpr int STRONGEST = ALIVE_UNCONDITIONAL;
constexpr int SEKI_CLASS = 4;
constexpr int WEAK_NBR_MIN = ALIVE_MAX + 1;
constexpr int DEAD_FROM = DEAD_MIN + 1;
constexpr int SHAPE_CONTESTED = 1;
constexpr int WINNING_EVEN = 2;
// The (stones + liberties) a shared liberty is valued by before any string is seen.
constexpr int SHARED_START = 1000;
constexpr int TWO_LIBERTY_LOSS = -60;
constexpr int TWO_LIBERTY_SMALL = -10;

// The first string of color that has the empty point p as a liberty; NOSTRING none.
int first_adj_string(int p, int color)
{
    cell_list l = point_adj_strings[2 * p + color];
    return l == EOL ? NOSTRING : list_value[l];
}

int libs_of(int s)
{
    return s == NOSTRING ? 0 : string_libcount[s];
}

// The liberty l of the opponent's two-liberty string t is not worth rating for c.
bool liberty_exempt(int t, int l, int c)
{
    const uint16_t owner = point_owner[l];
    if (owner != NOSTRING && string_aliveness[owner] == CAPTURED && string_color[owner] == c)
        return true;
    const int shape = point_shape[l];
    if (string_aliveness[t] == SEKI_CLASS && shape == SHAPE_CONTESTED && libs_of(first_adj_string(l, c)) == 2)
        return true;
    return point_empty_nbrs[l] <= 1 && shape != SHAPE_CONTESTED;
}

// Reasons 61 and 51 at the liberties of t; rated holds the liberties already rated.
void rate_liberties(int t, int c, cell_list& rated)
{
    const int other = 1 - c;
    const int cls = string_aliveness[t];
    for (uint16_t k = string_libs[t]; k != EOL; k = list_next[k]) {
        const int l = list_value[k];
        if (liberty_exempt(t, l, c))
            continue;
        if (list_insert_sorted(static_cast<uint16_t>(l), rated) == 1) {
            bool loss = (cls <= ALIVE_MAX && point_shape[l] != SHAPE_CONTESTED) || cls == SEKI_CLASS;
            add_move_reason(static_cast<int16_t>(l), REASON_TWO_LIBERTY, loss ? TWO_LIBERTY_LOSS : TWO_LIBERTY_SMALL,
                            NOSQUARE, 0);
            continue;
        }
        int m = SHARED_START;
        for (uint16_t u = point_adj_strings[2 * l + other]; u != EOL; u = list_next[u])
            m = std::min(m, string_size[list_value[u]] + string_libcount[list_value[u]]);
        if (point_empty_nbrs[l] == 0 &&
            (point_color_nbrs[2 * l + c] == 0 || libs_of(first_adj_string(l, c)) <= 2))
            continue;
        add_move_reason(static_cast<int16_t>(l), REASON_SHARED_LIBERTY, 25 * m, NOSQUARE, 0);
    }
}

// The last move stands on a stone of army a.
bool last_move_in(int a)
{
    if (move_count == 0)
        return false;
    const int p = move_point[move_count - 1];
    return on_board(p) && point_string[p] != NOSTRING && string_army[point_string[p]] == a;
}

} // namespace

void attack_group_reasons(int score_if_pass, int color)
{
    const int other = 1 - color;
    cell_list rated = EOL;
    cell_list targets = EOL;
    for (int t = 0; t < string_count; t++) {
        if (!string_active[t] || string_color[t] != other || string_aliveness[t] == CAPTURED)
            continue;
        const int cls = string_aliveness[t];
        if (string_threat[t] == 2) {
            if (is_army(string_army[t]))
                list_insert_sorted(string_army[t], targets);
            continue;
        }
        if (string_libcount[t] == 2 && cls <= DEAD_MIN)
            rate_liberties(t, color, rated);
        if (cls <= DEAD_MIN && cls != STRONGEST && is_army(string_army[t]))
            list_insert_sorted(string_army[t], targets);
    }
    list_free(rated);

    for (uint16_t c = targets; c != EOL; c = list_next[c]) {
        const int a = list_value[c];
        const int k = army_first_string(a);
        if (k == NOSTRING)
            continue;
        uint16_t root = NONODE;
        if (life_cache_lookup(static_cast<uint16_t>(k), LD_KILL, 1 - string_color[k], root) != 0 &&
            ld_result_kind(root) > LD_UNKNOWN) {
            kill_result_reasons(k, root);
            continue;
        }
        if (string_threat[k] == 0) {
            if (ko_point != NOSQUARE && string_aliveness[k] <= ALIVE_MAX)
                vital_point_reasons(a);
            kill_move_reasons(a, score_if_pass);
        } else {
            capture_army_reasons(a, score_if_pass);
        }
    }
    list_free(targets);
}

void vital_point_reasons(int a)
{
    const int k = army_first_string(a);
    if (k == NOSTRING)
        return;
    const int anchor = army_anchor(a);
    for (uint16_t c = army_vital_points[a]; c != EOL; c = list_next[c])
        add_move_reason(static_cast<int16_t>(list_value[c] & EYE_POINT_BITS), REASON_VITAL_POINT,
                        string_kill_value[k] + 100, anchor, 0);
}

void kill_move_reasons(int a, int)
{
    const int k = army_first_string(a);
    if (k == NOSTRING)
        return;
    const int kv = string_kill_value[k];
    const int anchor = army_anchor(a);
    const int owner = string_color[k];
    const int attacker = 1 - owner;
    cell_list listed = EOL;

    cell_list kills = kill_moves(point_string[anchor]);
    for (uint16_t c = kills; c != EOL; c = list_next[c]) {
        const pct_move e = list_value[c];
        const int p = pct_point(e);
        if (!on_board(p) || crowded_two_liberty_point(p, attacker) != 0)
            continue;
        const int value = (PCT_V_NONE - pct_v(e)) * kv / PCT_V_NONE;
        if (value <= 0)
            continue;
        add_move_reason(static_cast<int16_t>(p), REASON_KILL_MOVE, value, anchor, std::max(2 * value + 100, value));
        list_insert_sorted(static_cast<uint16_t>(p), listed);
    }
    list_free(kills);

    if (army_run_value[a] != 0 && army_run_value[a] <= run_limit_by_color[owner] && army_size[a] == 1) {
        for (uint16_t c = string_libs[k]; c != EOL; c = list_next[c]) {
            const int l = list_value[c];
            if (point_edge[l] <= point_edge[anchor] || point_color_nbrs[2 * l + attacker] != 0 ||
                point_color_nbrs[2 * l + owner] != 1)
                continue;
            const int j = point_beyond(l, anchor);
            if (on_board(j) && point_shape[j] == SHAPE_OPEN &&
                list_insert_sorted(static_cast<uint16_t>(j), listed) == 1)
                add_move_reason(static_cast<int16_t>(j), REASON_BLOCK_RUN, kv, anchor, 0);
        }
    }
    list_free(listed);
}

void capture_army_reasons(int a, int)
{
    const int k = army_first_string(a);
    if (k == NOSTRING)
        return;
    int nw = 0;
    for (uint16_t c = army_nbrs_of(a); c != EOL; c = list_next[c]) {
        int cls = army_aliveness(list_value[c], CAPTURED);
        if (cls >= WEAK_NBR_MIN && cls <= DEAD_MIN)
            nw++;
    }
    const int nv = army_neighbour_value(a);
    const int cls = string_aliveness[k];
    const bool played_in = last_move_in(a);
    if (nv == 0 && nw == 0 && cls >= DEAD_FROM && !(played_in && winning_state >= WINNING_EVEN))
        return;
    int kv = string_kill_value[k];
    if (cls >= DEAD_MIN && played_in)
        kv += 100;

    cell_list captures = EOL;
    if (army_libcount[a] == 1 && (nw != 0 || nv != 0) && string_libs[k] != EOL) {
        const int l = list_value[string_libs[k]];
        add_move_reason(static_cast<int16_t>(l), REASON_LAST_LIBERTY, 0, NOSQUARE, 0);
        list_insert_sorted(static_cast<uint16_t>(l), captures);
    } else {
        for (uint16_t c = army_strings[a]; c != EOL; c = list_next[c]) {
            cell_list r = capture_short_liberty_reasons(list_value[c]);
            for (uint16_t m = r; m != EOL; m = list_next[m])
                if (on_board(list_value[m]))
                    list_insert_sorted(list_value[m], captures);
            list_free(r);
        }
    }
    const int anchor = army_anchor(a);
    for (uint16_t c = captures; c != EOL; c = list_next[c]) {
        const int16_t m = static_cast<int16_t>(list_value[c]);
        add_move_reason(m, REASON_CAPTURE, kv, anchor, 0);
        if (nv != 0)
            add_move_reason(m, REASON_CAPTURE_NBRS, nv, anchor, 0);
        if (nw != 0)
            add_move_reason(m, REASON_CAPTURE_WEAK_NBRS, 50 * nw, NOSQUARE, 0);
    }
    list_free(captures);
}
