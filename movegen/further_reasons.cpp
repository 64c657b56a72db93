// Further reason generators: the urgent replies to the last move, the dead and barely
// alive groups while the side to move is behind, and the points on the border between
// frameworks and open areas.
//
// The point beyond a neighbour (2q - p) is taken with the checked step, so near the
// edge it may be NOSQUARE: such a point is neither empty nor open and has no influence.
#include <cstdlib>

#include "analysis/analysis.h"
#include "analysis/conn_eval_detail.h"
#include "board/levels.h"
#include "movegen/movegen.h"
#include "movegen/reasons.h"

static_assert(urgent_value_by_level.size() == NUM_LEVELS);

namespace {

using conn_eval::on_board;

constexpr int REASON_OPEN_POINT = 28;
constexpr int REASON_CONTESTED_OPEN = 106;
constexpr int REASON_CAPTURED_LIBERTY = 134;
constexpr int REASON_OWN_AREA_EDGE = 156;
constexpr int REASON_ENEMY_AREA_EDGE = 157;
constexpr int REASON_URGENT_REPLY = 175;
// Reasons of other generators that keep a point out of the area-edge reasons.
constexpr int REASON_SKIP_OWN_23 = 23;
constexpr int REASON_STAND_ASIDE = 168;
constexpr int REASON_SKIP_OWN_182 = 182;
constexpr int REASON_SKIP_ENEMY_181 = 181;
constexpr int REASON_SKIP_OPEN_177 = 177;

constexpr int EYE_VITAL_MASK = 0x3FFF;
// Aliveness bytes the scans compare with.
constexpr int LIVES_ON_LITTLE_MIN = 2;
constexpr int LIVES_ON_LITTLE_MAX = 3;
constexpr int ALIVE_OWNER_MAX = 7;
constexpr int DEAD_NEIGHBOUR_MIN = 20;
constexpr int DEAD_OWN_ABOVE = 19;
// An army with at least this many eighths of eye has an eye.
constexpr int ONE_EYE = 8;

constexpr int WINNING_FAR_BEHIND = 0;
constexpr int WINNING_BEHIND = 1;
constexpr int WINNING_EVEN = 2;

constexpr int SHAPE_ENCLOSED = 2;
constexpr int SHAPE_WIDE = 3;
constexpr int AREA_INFLUENCE_MIN = 33;
constexpr int VALUE_OPEN_BEYOND = 150;
constexpr int VALUE_ENCLOSED_BEYOND = 100;
constexpr int OPEN_MIDDLE_EDGE = 4;
constexpr int BEST_INFLUENCE_START = 1000;
constexpr int CONTESTED_MARGIN = 50;

int shape_of(int p)
{
    return on_board(p) ? point_shape[p] : -1;
}

int influence_of(int p, int color)
{
    return on_board(p) ? influence[2 * p + color] : 0;
}

bool touches(int p, int color)
{
    return point_color_nbrs[2 * p + color] != 0;
}

bool is_vital_point(int a, int p)
{
    for (uint16_t c = army_vital_points[a]; c != EOL; c = list_next[c])
        if ((list_value[c] & EYE_VITAL_MASK) == p)
            return true;
    return false;
}

void spoil(int p, cell_list& listed)
{
    if (list_insert_sorted(static_cast<uint16_t>(p), listed))
        add_move_reason(static_cast<int16_t>(p), REASON_KILL_HOPELESS, 0, NOSQUARE, 0);
}

// The area-edge reasons at the empty neighbours of p, a point next to the weakly
// enclosed area of owner, for color to move.
void area_edge_reasons(int p, int color, uint16_t owner, cell_list& own_listed, cell_list& enemy_listed)
{
    const int oc = string_color[owner];
    const int out = 1 - oc;
    if (influence[2 * p + out] <= AREA_INFLUENCE_MIN)
        return;
    bool touch = false;
    for (uint16_t c = point_empty_list[p]; c != EOL; c = list_next[c])
        if (touches(list_value[c], color))
            touch = true;
    for (uint16_t c = point_empty_list[p]; c != EOL; c = list_next[c]) {
        const int q = list_value[c];
        if (point_edge[q] <= 1 || point_shape[q] != SHAPE_OPEN)
            continue;
        const int z = point_beyond(q, p);
        const bool z_open = shape_of(z) == SHAPE_OPEN;
        const bool rated = influence_of(q, out) > influence_of(q, oc) ||
                           (z_open && influence_of(z, out) > influence_of(z, oc) && influence_of(z, out) > influence_of(q, out));
        if (!rated)
            continue;
        int v = z_open ? VALUE_OPEN_BEYOND : shape_of(z) == SHAPE_ENCLOSED ? VALUE_ENCLOSED_BEYOND : 0;
        if (oc == color) {
            if (point_has_reason(q, REASON_SKIP_OWN_23) || point_has_reason(q, REASON_STAND_ASIDE) ||
                point_has_reason(q, REASON_SKIP_OWN_182))
                continue;
            if (list_insert_sorted(static_cast<uint16_t>(q), own_listed))
                add_move_reason(static_cast<int16_t>(q), REASON_OWN_AREA_EDGE, v, NOSQUARE, v);
        } else {
            if (touch || point_has_reason(q, REASON_SKIP_ENEMY_181))
                v = 0;
            if (list_insert_sorted(static_cast<uint16_t>(q), enemy_listed))
                add_move_reason(static_cast<int16_t>(q), REASON_ENEMY_AREA_EDGE, v, NOSQUARE, v);
        }
    }
}

} // namespace

void urgent_reply_reasons(int n)
{
    if (move_count == 0)
        return;
    const int v = urgent_value_by_level[static_cast<size_t>(play_level)];
    cell_list replies = urgent_replies(1.0f, n);
    for (uint16_t c = replies; c != EOL; c = list_next[c]) {
        int p = list_value[c];
        if (p == PASS || p == NOSQUARE || p == ko_point)
            continue;
        add_move_reason(static_cast<int16_t>(p), REASON_URGENT_REPLY, v, NOSQUARE, phase_margin);
    }
    list_free(replies);
}

void string_liberty_reasons(int s)
{
    for (uint16_t c = string_libs[s]; c != EOL; c = list_next[c])
        add_move_reason(static_cast<int16_t>(list_value[c]), REASON_CAPTURED_LIBERTY, 0, NOSQUARE, 0);
}

void eye_spoiling_reasons(int a)
{
    const uint16_t fs = army_first_string(a);
    if (fs == NOSTRING)
        return;
    const int other = 1 - string_color[fs];
    cell_list listed = EOL;
    for (uint16_t c = army_vital_points[a]; c != EOL; c = list_next[c]) {
        int p = list_value[c] & EYE_VITAL_MASK;
        if (on_board(p))
            spoil(p, listed);
    }
    for (uint16_t c = army_libs[a]; c != EOL; c = list_next[c]) {
        const int l = list_value[c];
        if (is_vital_point(a, l) || touches(l, other))
            continue;
        if (point_empty_nbrs[l] == 1) {
            const int y = list_value[point_empty_list[l]];
            if (point_empty_nbrs[y] > 1 && !touches(y, other))
                spoil(y, listed);
        } else if (point_empty_nbrs[l] == 2) {
            const int y1 = list_value[point_empty_list[l]];
            const int y2 = list_value[list_next[point_empty_list[l]]];
            if (point_empty_nbrs[y1] == 3 && !touches(y1, other) && point_empty_nbrs[y2] == 4)
                spoil(y2, listed);
            if (point_empty_nbrs[y2] == 3 && !touches(y2, other) && point_empty_nbrs[y1] == 4)
                spoil(y1, listed);
        }
    }
    list_free(listed);
}

void dead_group_reasons(int score_if_pass, int color)
{
    const int other = 1 - color;
    cell_list weak_enemies = EOL;
    cell_list dead_own = EOL;
    for (int t = 0; t < string_count; t++) {
        if (!string_active[t])
            continue;
        const int cls = string_aliveness[t];
        if (string_color[t] == other) {
            if (cls >= LIVES_ON_LITTLE_MIN && cls <= LIVES_ON_LITTLE_MAX) {
                list_insert_sorted(string_army[t], weak_enemies);
            } else if (cls == CAPTURED) {
                for (uint16_t c = string_enemies[t]; c != EOL; c = list_next[c])
                    if (string_aliveness[list_value[c]] >= DEAD_NEIGHBOUR_MIN) {
                        string_liberty_reasons(t);
                        break;
                    }
            }
        } else if (string_color[t] == color && cls > DEAD_OWN_ABOVE && string_army[t] != NOARMY &&
                   army_eye_total[string_army[t]] >= ONE_EYE) {
            list_insert_sorted(string_army[t], dead_own);
        }
    }
    if (winning_state == WINNING_FAR_BEHIND) {
        cell_list firsts = EOL;
        for (uint16_t c = dead_own; c != EOL; c = list_next[c]) {
            uint16_t f = army_first_string(list_value[c]);
            if (f != NOSTRING)
                list_insert_sorted(f, firsts);
        }
        for (uint16_t c = firsts; c != EOL; c = list_next[c])
            weak_army_reasons(string_army[list_value[c]], score_if_pass, color);
        list_free(firsts);
    }
    if (winning_state <= WINNING_BEHIND)
        corner_invasion_reasons(color);
    for (uint16_t c = weak_enemies; c != EOL; c = list_next[c])
        eye_spoiling_reasons(list_value[c]);
    list_free(weak_enemies);
    list_free(dead_own);
}

int contested_open_point(int p)
{
    bool black_side = false;
    bool white_side = false;
    const int ib = influence[2 * p + BLACK];
    const int iw = influence[2 * p + WHITE];
    const int start = point_nbr_start[p];
    for (int i = start; i < nbr_end[start]; i++) {
        const int q = p + nbr_offset[i];
        if (point_shape[q] != SHAPE_OPEN)
            continue;
        const int qb = influence[2 * q + BLACK];
        const int qw = influence[2 * q + WHITE];
        if (qb > qw && iw > 0 && ib < qb)
            black_side = true;
        if (qw > qb && ib > 0 && iw < qw)
            white_side = true;
    }
    return black_side && white_side ? 1 : 0;
}

void boundary_reasons(int color)
{
    cell_list own_listed = EOL;
    cell_list enemy_listed = EOL;
    int best = NOSQUARE;
    int best_influence = BEST_INFLUENCE_START;
    for (int p = 0; p < num_points; p++) {
        if (point_string[p] != NOSTRING)
            continue;
        const uint16_t owner = point_owner[p];
        if ((point_shape[p] == SHAPE_ENCLOSED || point_shape[p] == SHAPE_WIDE) && owner != NOSTRING &&
            string_aliveness[owner] <= ALIVE_OWNER_MAX)
            area_edge_reasons(p, color, owner, own_listed, enemy_listed);
        if (point_edge[p] > OPEN_MIDDLE_EDGE && owner == NOSTRING) {
            const int mine = influence[2 * p + color];
            if (influence[2 * p + 1 - color] == 0 && mine < best_influence) {
                best = p;
                best_influence = mine;
            }
            const int ib = influence[2 * p + BLACK];
            const int iw = influence[2 * p + WHITE];
            if (!point_has_reason(p, REASON_SKIP_OPEN_177) && std::abs(ib - iw) < CONTESTED_MARGIN &&
                contested_open_point(p) != 0)
                add_move_reason(static_cast<int16_t>(p), REASON_CONTESTED_OPEN, (ib + iw) / 2, NOSQUARE, 0);
        }
    }
    if (best != NOSQUARE && winning_state > WINNING_EVEN)
        add_move_reason(static_cast<int16_t>(best), REASON_OPEN_POINT, 0, NOSQUARE, 0);
    list_free(own_listed);
    list_free(enemy_listed);
}
