// Contact shape and liberty-shortage reasons: the hane, cut, extension and blocking
// shapes where two stones of opposite colours meet at right angles next to an empty
// point, and the moves that keep the side's alive strings from running short of
// liberties.
//
// The points behind, two behind and diagonal to a contact point are taken with the
// checked steps, so near the edge they may be NOSQUARE: such a point holds no stone,
// is not empty, has no neighbours, no shape class and no influence.
#include <algorithm>

#include "analysis/analysis.h"
#include "board/levels.h"
#include "movegen/movegen.h"
#include "movegen/reasons.h"
#include "tactics/tactics.h"

namespace {

// Reason codes.
constexpr int REASON_CONTACT = 16;
constexpr int REASON_EXTEND_SOLID = 20;
constexpr int REASON_BLOCK_LIBERTY = 42;
constexpr int REASON_SOLID_SHAPE = 43;
constexpr int REASON_CONTACT_OWN_LIBS = 44;
constexpr int REASON_CONTACT_OPP_LIBS = 45;
constexpr int REASON_HANE_EDGE = 46;
constexpr int REASON_HANE = 47;
constexpr int REASON_SUPPORTED = 49;
constexpr int REASON_BEHIND_SUPPORTED = 53;
constexpr int REASON_SHORT_LIBERTY = 77;
constexpr int REASON_SHORTAGE_URGENT = 78;
constexpr int REASON_TOWARD_EDGE = 116;
constexpr int REASON_OWN_INFLUENCE = 137;
// Given by other generators; several of these reasons stand aside for it.
constexpr int REASON_STAND_ASIDE = 168;

// Aliveness bytes the tests compare with, beside the analysis's ALIVE_MAX, UNSETTLED_MAX
// and DEAD_MIN: the contact shapes look at strings up to the first dead class.
constexpr int CONTACT_CLASS_MAX = DEAD_MIN;
constexpr int STRONGEST = 1;
constexpr int WEAK_FROM = 18;
constexpr int WINNING_EVEN = 2;

constexpr int OFF_BOARD = -1;
constexpr int SHARED_LIBERTY_WEIGHT = 6;
constexpr int EYE_VITAL_MASK = 0x3FFF;
constexpr int INFLUENCE_MARGIN = 50;
constexpr int SHAPE_CONTESTED = 1;
constexpr int SHAPE_ENCLOSED = 2;
constexpr int SHAPE_WIDE = 3;

// The colour on q: BLACK, WHITE, EMPTY, or OFF_BOARD for NOSQUARE.
int color_on(int q)
{
    return q == NOSQUARE ? OFF_BOARD : string_color[point_string[q]];
}

int empty_nbrs(int q)
{
    return q == NOSQUARE ? 0 : point_empty_nbrs[q];
}

int color_nbrs(int q, int color)
{
    return q == NOSQUARE ? 0 : point_color_nbrs[2 * q + color];
}

// The shape class of q; -1 off the board, which matches no class.
int shape_of(int q)
{
    return q == NOSQUARE ? -1 : point_shape[q];
}

bool is_stand_aside(int p)
{
    return point_has_reason(p, REASON_STAND_ASIDE) != 0;
}

int owner_class(int p)
{
    return string_aliveness[point_owner[p]];
}

// The points around a contact point p, A the stone of the side to move and B the
// opponent's.
struct contact_points {
    int pa;      // behind A: 2p - A
    int pb;      // behind B: 2p - B
    int pa2;     // two behind A: 3p - 2A
    int diag_b;  // the diagonal beyond B: p + B - A
    int diag_a;  // the diagonal beyond A: p + A - B
    int far;     // the far diagonal: 3p - A - B
};

contact_points points_around(int p, int a, int b)
{
    int ax = point_x[a] - point_x[p];
    int ay = point_y[a] - point_y[p];
    int bx = point_x[b] - point_x[p];
    int by = point_y[b] - point_y[p];
    contact_points cp{};
    cp.pa = point_beyond(p, a);
    cp.pb = point_beyond(p, b);
    cp.pa2 = cp.pa == NOSQUARE ? NOSQUARE : point_beyond(cp.pa, p);
    cp.diag_b = point_step(p, bx - ax, by - ay);
    cp.diag_a = point_step(p, ax - bx, ay - by);
    cp.far = point_step(p, -ax - bx, -ay - by);
    return cp;
}

// The reasons at one contact point p of color, with the stones at a (color) and b.
void contact_point_reasons(int p, int color, int a, int b)
{
    const int other = 1 - color;
    const uint16_t s = point_string[a];
    const uint16_t o = point_string[b];
    const int cs = string_aliveness[s];
    const int co = string_aliveness[o];
    if (cs == CAPTURED || co == CAPTURED || cs > CONTACT_CLASS_MAX || (co > CONTACT_CLASS_MAX && winning_state <= WINNING_EVEN))
        return;
    if (co == STRONGEST && cs >= WEAK_FROM && string_libcount[o] >= 4)
        return;
    if (cs == STRONGEST && co > CONTACT_CLASS_MAX)
        return;
    if (string_threat[s] != 0 || string_threat[o] != 0)
        return;
    const bool aside = is_stand_aside(p);
    if (cs <= ALIVE_MAX && co <= ALIVE_MAX && aside)
        return;
    add_move_reason(static_cast<int16_t>(p), REASON_CONTACT, 0, NOSQUARE, 0);

    const contact_points cp = points_around(p, a, b);
    const bool pa_high = cp.pa != NOSQUARE && point_edge[cp.pa] > 1;
    const bool support =
        color_on(cp.diag_b) == color ||
        (color_on(cp.far) == color && (color_nbrs(cp.pb, other) > 0 || color_nbrs(cp.pb, color) == 1)) ||
        (pa_high && color_on(cp.pa2) == color) ||
        (color_nbrs(cp.pa, other) == 0 && pa_high && color_nbrs(cp.pa2, color) > 0);
    const bool solid = cp.diag_a != NOSQUARE && point_string[cp.diag_a] == s && color_on(cp.pa) == EMPTY &&
                       color_on(cp.pb) == EMPTY && empty_nbrs(cp.pa) >= 3;
    const bool flank = shape_of(cp.pb) == SHAPE_CONTESTED ||
                       (shape_of(cp.pb) >= SHAPE_ENCLOSED && string_color[point_owner[cp.pb]] == other);
    const bool far_b = color_nbrs(cp.pb, other) == 0 &&
                       (point_edge[b] > point_edge[p] || point_edge_max[b] > point_edge_max[p]);
    const int edge = point_edge[p];

    if (solid)
        add_move_reason(static_cast<int16_t>(p), REASON_SOLID_SHAPE, aside ? -20 : -50, NOSQUARE, 0);
    if (cp.pb != NOSQUARE && color_nbrs(cp.pb, other) == 0 &&
        influence[2 * cp.pb + color] - influence[2 * cp.pb + other] > INFLUENCE_MARGIN)
        add_move_reason(static_cast<int16_t>(p), REASON_OWN_INFLUENCE, 0, NOSQUARE, 0);
    if (support && co <= CONTACT_CLASS_MAX) {
        add_move_reason(static_cast<int16_t>(p), REASON_SUPPORTED, 0, NOSQUARE, 0);
        if (string_libcount[s] > 3 && empty_nbrs(cp.pa) > 1)
            add_move_reason(static_cast<int16_t>(cp.pa), REASON_BEHIND_SUPPORTED, 0, NOSQUARE, 0);
    }
    if (color_nbrs(cp.pa, other) > 0)
        return;
    if (!solid) {
        if (string_libcount[s] < 5 && cs > STRONGEST)
            add_move_reason(static_cast<int16_t>(p), REASON_CONTACT_OWN_LIBS, contact_empty_value[point_empty_nbrs[p]],
                            NOSQUARE, 0);
        if (string_libcount[o] < 5 && co <= CONTACT_CLASS_MAX)
            add_move_reason(static_cast<int16_t>(p), REASON_CONTACT_OPP_LIBS, contact_liberty_value[string_libcount[o]],
                            NOSQUARE, 0);
    }
    if (point_edge[a] == edge) {
        if (far_b) {
            if (solid) {
                add_move_reason(static_cast<int16_t>(cp.pa), REASON_EXTEND_SOLID, contact_edge_value[edge], NOSQUARE, 0);
            } else if (co <= UNSETTLED_MAX) {
                int pb_shape = shape_of(cp.pb);
                bool open = (pb_shape >= 0 && pb_shape < SHAPE_WIDE) || pb_shape == SHAPE_OPEN;
                int v = open && color_on(cp.far) == EMPTY ? contact_edge_value[edge] : 0;
                add_move_reason(static_cast<int16_t>(p), REASON_HANE_EDGE, v, NOSQUARE, 0);
            }
        } else if (solid) {
            add_move_reason(static_cast<int16_t>(cp.pa), REASON_EXTEND_SOLID, 0, NOSQUARE, 0);
        } else if (co <= UNSETTLED_MAX) {
            add_move_reason(static_cast<int16_t>(p), REASON_HANE, 0, NOSQUARE, 0);
        }
    } else if (point_edge[a] > edge && edge < 4 && !flank) {
        add_move_reason(static_cast<int16_t>(p), REASON_TOWARD_EDGE, 25 * edge, NOSQUARE, 0);
    } else if (solid) {
        add_move_reason(static_cast<int16_t>(cp.pa), REASON_EXTEND_SOLID, 100, NOSQUARE, 0);
    }
}

// The liberty-shortage pass over the liberties of color's alive strings.
struct shortage_scan {
    int color;
    cell_list listed = EOL; // R: the points already given a reason
    int count = 0;          // urgent moves

    bool newly_listed(int p)
    {
        return list_insert_sorted(static_cast<uint16_t>(p), listed) == 1;
    }

    void give(int p, int code, int value, bool counts)
    {
        add_move_reason(static_cast<int16_t>(p), code, value, NOSQUARE, 0);
        if (counts)
            count++;
    }

    void contested_liberty(int p);
    void enclosed_liberty(int p);
};

void shortage_scan::contested_liberty(int p)
{
    const int other = 1 - color;
    const int e = point_empty_nbrs[p];
    int u = 0;

    // The opponent strings at p.
    int opp_min = ALIVENESS_BYTES;
    bool atari = false;
    const cell_list opp = point_adj_strings[2 * p + other];
    const int opp_n = list_length(opp);
    for (uint16_t c = opp; c != EOL; c = list_next[c]) {
        uint16_t t = list_value[c];
        opp_min = std::min<int>(opp_min, string_aliveness[t]);
        if (string_libcount[t] == 1)
            atari = true;
        if (string_libcount[t] == 2 && (e != 0 || opp_n > 1)) {
            u += 5;
            for (uint16_t l = string_libs[t]; l != EOL; l = list_next[l])
                if (point_shape[list_value[l]] != SHAPE_CONTESTED)
                    u += 40;
        }
    }
    // The own strings at p, and the liberties a stone there would have.
    int own_min = ALIVENESS_BYTES;
    int libs_after = e;
    const cell_list own = point_adj_strings[2 * p + color];
    const int own_n = list_length(own);
    for (uint16_t c = own; c != EOL; c = list_next[c]) {
        uint16_t t = list_value[c];
        own_min = std::min<int>(own_min, string_aliveness[t]);
        libs_after += string_libcount[t] - 1;
        if (string_libcount[t] == 2 && own_n > 1)
            u += 10;
    }
    // The eyes p is vital to and the connections it is a shared liberty of.
    for (uint16_t c = point_eye_vital[p]; c != EOL; c = list_next[c]) {
        int g = list_length(eye_vital_points[list_value[c] & EYE_VITAL_MASK]);
        if (g <= 3)
            u += 3 * (4 - g);
    }
    u += SHARED_LIBERTY_WEIGHT * list_length(point_conns_e[p]);

    if (opp_min < DEAD_MIN && own_min < DEAD_MIN && (libs_after > 1 || atari) && newly_listed(p) &&
        !is_stand_aside(p))
        give(p, REASON_SHORT_LIBERTY, u + e, opp_min <= UNSETTLED_MAX && own_min <= UNSETTLED_MAX);

    const int start = point_nbr_start[p];
    if (e == 0 && opp_min <= ALIVE_MAX && own_min <= ALIVE_MAX) {
        for (int i = start; i < nbr_end[start]; i++) {
            uint16_t t = point_string[p + nbr_offset[i]];
            if (t == NOSTRING || string_color[t] != color || string_libcount[t] > 3)
                continue;
            int16_t o = NOSQUARE;
            int r = read_after_move(p, color, p, other, other, TACTIC_DEPTH, tactic_nodes_by_level[play_level],
                                    tactic_libs_by_level[play_level], tactic_breadth_by_level[play_level], NOSTRING, o);
            if (r == TAC_CAPTURED && o >= 0 && o < num_points && newly_listed(o) &&
                list_length(point_adj_strings[2 * o + color]) >= 2)
                give(o, REASON_SHORTAGE_URGENT, u, true);
        }
    }
    if (point_color_nbrs[2 * p + color] == 1 && owner_class(p) <= ALIVE_MAX) {
        for (int i = start; i < nbr_end[start]; i++) {
            uint16_t t = point_string[p + nbr_offset[i]];
            if (t == NOSTRING || string_color[t] != color || string_libcount[t] != 2)
                continue;
            int first = list_value[string_libs[t]];
            int second = list_value[list_next[string_libs[t]]];
            int rest = first == p ? second : first;
            if (newly_listed(rest))
                give(rest, REASON_SHORTAGE_URGENT, u, true);
            for (uint16_t c = string_enemies[t]; c != EOL; c = list_next[c]) {
                uint16_t en = list_value[c];
                if (string_libcount[en] == 1)
                    give(list_value[string_libs[en]], REASON_SHORTAGE_URGENT, u, true);
            }
        }
    }
}

void shortage_scan::enclosed_liberty(int p)
{
    const int start = point_nbr_start[p];
    const uint16_t owner_p = point_owner[p];
    for (int i = start; i < nbr_end[start]; i++) {
        const int q = p + nbr_offset[i];
        const uint16_t t = point_string[q];
        if (string_aliveness[owner_p] == CAPTURED && t != NOSTRING && string_aliveness[t] <= ALIVE_MAX) {
            for (uint16_t c = string_libs[t]; c != EOL; c = list_next[c]) {
                int l = list_value[c];
                if (l != p && newly_listed(l))
                    give(l, REASON_SHORTAGE_URGENT, 0, true);
            }
        }
        const int shape_q = point_shape[q];
        const uint16_t owner_q = point_owner[q];
        if (shape_q == SHAPE_CONTESTED || shape_q == SHAPE_OPEN || string_color[owner_p] == string_color[owner_q] ||
            string_aliveness[owner_q] >= DEAD_MIN)
            continue;
        const bool counts = string_aliveness[owner_q] < UNSETTLED_MAX;
        if (point_empty_nbrs[q] > 1) {
            if (newly_listed(q) && !is_stand_aside(q))
                give(q, REASON_BLOCK_LIBERTY, 50, counts);
            if (newly_listed(p) && !is_stand_aside(p))
                give(p, REASON_BLOCK_LIBERTY, 25, counts);
        } else if (newly_listed(p) && !is_stand_aside(p)) {
            give(p, REASON_BLOCK_LIBERTY, 25, counts);
        }
    }
}

} // namespace

void contact_shape_reasons(int color)
{
    for (int p = 0; p < num_points; p++) {
        if (point_shape[p] != SHAPE_CONTESTED || point_empty_nbrs[p] < 2)
            continue;
        int a = NOSQUARE;
        int b = NOSQUARE;
        int sum = 0;
        const int start = point_nbr_start[p];
        for (int i = start; i < nbr_end[start]; i++) {
            int q = p + nbr_offset[i];
            uint16_t t = point_string[q];
            if (t == NOSTRING)
                continue;
            sum += nbr_offset[i];
            if (string_color[t] == color)
                a = q;
            else
                b = q;
        }
        if (sum == 0 || a == NOSQUARE || b == NOSQUARE)
            continue;
        contact_point_reasons(p, color, a, b);
    }
}

int liberty_shortage_reasons(int color)
{
    shortage_scan scan{color};
    for (int s = 0; s < string_count; s++) {
        if (!string_active[s] || string_color[s] != color || string_aliveness[s] > ALIVE_MAX)
            continue;
        cell_list libs = EOL;
        list_copy(string_libs[s], libs);
        for (uint16_t c = libs; c != EOL; c = list_next[c]) {
            int p = list_value[c];
            if (point_shape[p] == SHAPE_CONTESTED)
                scan.contested_liberty(p);
            else
                scan.enclosed_liberty(p);
        }
        list_free(libs);
    }
    list_free(scan.listed);
    return scan.count;
}
