// Opening corner moves: the standard points of the empty corners, valued by what the
// neighbouring corners hold; the approaches to lone corner stones of the opponent; the
// 3-3 invasion under a lone 4-4 stone; and the corner tests these read.
//
// A point named (x, y) is that point of the corner in question, x counted from the
// corner's vertical edge and y from its horizontal edge, both from 1.
#include <initializer_list>
#include <utility>

#include "analysis/analysis.h"
#include "board/geometry.h"
#include "movegen/joseki.h"
#include "movegen/movegen.h"
#include "movegen/reasons.h"
#include "platform/platform.h"

namespace {

// Reason codes.
constexpr int REASON_OPENING_POINT = 0;
constexpr int REASON_NEAR_LONE_34 = 1;
constexpr int REASON_NEAR_LONE_44 = 2;
constexpr int REASON_FACING_34 = 3;
constexpr int REASON_NEXT_CORNER_EMPTY = 4;
constexpr int REASON_NEXT_TO_OPPONENT = 5;
constexpr int REASON_APPROACH_URGENT = 7;
constexpr int REASON_APPROACH_WITH_44 = 8;
constexpr int REASON_INVASION_33 = 112;
constexpr int REASON_NO_OPPONENT_NEAR = 142;
constexpr int REASON_APPROACH = 143;
constexpr int REASON_OWN_44_NEAR = 144;
constexpr int REASON_BESIDE_OWN_44 = 146;
constexpr int REASON_SMALL_BOARD_CENTRE = 147;

// Board sizes the steps are gated by.
constexpr int SMALL_BOARD_MAX = 9;  // an empty board this small opens in the centre
constexpr int MIDDLE_BOARD_MAX = 13; // the 4-4, 3-5 and 4-5 points only above this
constexpr int APPROACH_BOARD_MIN = 13;

// Compared with n, the number of empty corners, so it holds only while not one corner has been
// taken.
constexpr int ALL_EMPTY = NUM_CORNERS;
constexpr int FAVOURED_CORNER = 1;
constexpr int FULL_NBRS = 4;

// The point goes in as its own target with bonus 0; the approach and invasion reasons below call
// add_move_reason themselves because they pass a different target.
void reason_at(int point, int code, int value)
{
    add_move_reason(static_cast<int16_t>(point), code, value, point, 0);
}

int at(int c, int x, int y)
{
    return corner_point(c, x, y, 0);
}

bool occupied(int point)
{
    return point_string[point] != NOSTRING;
}

// The point must be occupied: the string id indexes string_color directly, with no test for
// NOSTRING. Callers test occupied first.
int color_at(int point)
{
    return string_color[point_string[point]];
}

// Valid only for the two stone colours, 0 and 1; the owner value EMPTY must not be passed in.
int opponent(int colour)
{
    return 1 - colour;
}

// Reads through corner_owner_at, so a corner of -1 is allowed and belongs to neither colour.
bool owned_by(int c, int colour)
{
    return corner_owner_at(c) == colour;
}

// The approach reasons at point: 143, and 7 as well when urgent.
void approach_at(int point, int urgent)
{
    add_move_reason(static_cast<int16_t>(point), REASON_APPROACH, 250, 0, 0);
    if (urgent)
        add_move_reason(static_cast<int16_t>(point), REASON_APPROACH_URGENT, 1400, 0, 0);
}

// More than one of point's empty neighbours has fewer than four empty neighbours.
bool crowded_nbrs(int point)
{
    int crowded = 0;
    constexpr int steps[4][2] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};
    for (const auto& d : steps) {
        int q = point_step(point, d[0], d[1]);
        // The NOSQUARE test must stay first, since point_step may leave the board and q indexes
        // the arrays after it.
        if (q != NOSQUARE && !occupied(q) && point_empty_nbrs[q] < FULL_NBRS)
            crowded++;
    }
    return crowded > 1;
}

} // namespace

// Coordinates count from 1 here and from 0 in corner_board_point, hence the subtraction. Point (3,
// 4) is passed on as (2, 3), and with swap set as (3, 2), its mirror across the corner's diagonal.
int corner_point(int c, int a, int b, int swap)
{
    return swap ? corner_board_point(c, b - 1, a - 1) : corner_board_point(c, a - 1, b - 1);
}

// Answers 0 to 3, or 4 for a pass or no point. The middle line falls in the low half: on size 19 a
// point_x of 9 gives 18, not above 19, while 10 gives 20 and adds 1.
int point_quadrant(int p)
{
    if (p == PASS || p == NOSQUARE)
        return 4;
    return (point_x[p] * 2 > board_size ? 1 : 0) + (point_y[p] * 2 > board_size ? 2 : 0);
}

// A corner of -1, which corner_34_facing answers for "none", is accepted and has no owner. The
// other corner tests index their arrays unguarded.
int corner_owner_at(int c)
{
    return c < 0 ? EMPTY : corner_owner[c];
}

int corner_empty(int c)
{
    return corner_state[c] == 0;
}

int corner_has_44(int c)
{
    return corner_state[c] == 1 && occupied(at(c, 4, 4));
}

int corner_has_34(int c)
{
    return corner_state[c] == 1 && (occupied(at(c, 3, 4)) || occupied(at(c, 4, 3)));
}

int corner_has_outer_stone(int c)
{
    return corner_state[c] == 1 && (occupied(at(c, 5, 4)) || occupied(at(c, 4, 5)) || occupied(at(c, 5, 3)) ||
                                    occupied(at(c, 3, 5)));
}

// Needs corner_state 2 and two stones of one colour in a listed shape; a 3-4 stone with an
// opposing stone at 5-3 does not count.
int corner_has_enclosure(int c)
{
    if (corner_state[c] != 2)
        return 0;
    auto pair = [&](int x, int y, std::initializer_list<std::pair<int, int>> partners) {
        int p = at(c, x, y);
        if (!occupied(p))
            return false;
        for (auto [px, py] : partners) {
            int q = at(c, px, py);
            if (occupied(q) && color_at(q) == color_at(p))
                return true;
        }
        return false;
    };
    // The second partner list is the first with x and y exchanged, so both orientations are found.
    // The 3-3 stone lies on the diagonal and needs one list holding both mirrored partners.
    return pair(3, 4, {{5, 3}, {5, 4}, {6, 3}}) || pair(4, 3, {{3, 5}, {4, 5}, {3, 6}}) ||
           pair(3, 3, {{5, 4}, {4, 5}});
}

// Assumes a lone 3-4 stone is there: without one at (3, 4) it answers the vertical neighbour, even
// for an empty corner. corner_34_facing makes that check first.
int facing_corner_at(int c)
{
    return occupied(at(c, 3, 4)) ? corner_nbr_h[c] : corner_nbr_v[c];
}

int corner_34_facing(int c)
{
    return corner_has_34(c) ? facing_corner_at(c) : -1;
}

// The jump keeps the stone's row or column and goes two points along it: a stone at (3, 4) gives
// (5, 4), one at (4, 3) gives (4, 5). -1 means no lone 3-4 stone.
int jump_approach_point(int c)
{
    if (!corner_has_34(c))
        return -1;
    return occupied(at(c, 3, 4)) ? at(c, 5, 4) : at(c, 4, 5);
}

int knight_approach_point(int c)
{
    if (!corner_has_34(c))
        return -1;
    return occupied(at(c, 3, 4)) ? at(c, 5, 3) : at(c, 3, 5);
}

// k names the candidate in corner c: 0 for (3, 4), which faces the horizontal neighbour m, and 1
// for (4, 3), which faces the vertical one. True when m has a lone 3-4 stone of colour facing away
// from c, or the other neighbour o has one facing c.
int near_lone_34(int c, int k, int colour)
{
    int m = k == 0 ? corner_nbr_h[c] : corner_nbr_v[c];
    int o = k == 0 ? corner_nbr_v[c] : corner_nbr_h[c];
    if (corner_has_34(m) && owned_by(m, colour) && corner_34_facing(m) != c)
        return 1;
    return owned_by(o, colour) && corner_34_facing(o) == c ? 1 : 0;
}

// Answers 1 when opening reasons were given and 0 when no corner is empty.
int opening_corner_moves(int color, int randomize, int)
{
    if (move_count == 0 && board_size <= SMALL_BOARD_MAX) {
        // Index of the middle point, row times size plus column: on size 9 it is 4 * 9 + 4 = 40.
        int centre = (board_size / 2) * board_size + board_size / 2;
        reason_at(centre, REASON_SMALL_BOARD_CENTRE, 1200);
        return 1;
    }
    int n = 0;
    for (int c = 0; c < NUM_CORNERS; c++)
        n += corner_empty(c);
    if (n == 0)
        return 0;
    // rt_rand is drawn only when randomize is set, so a fixed game does not advance the random
    // sequence here.
    int favoured = randomize ? rt_rand() % NUM_CORNERS : FAVOURED_CORNER;
    for (int j = 0; j < NUM_CORNERS; j++) {
        // With four empty corners only the favoured one gets reasons, which settles the choice
        // between equal corners. Once a corner is taken, each empty one is valued.
        if (!corner_empty(j) || (n == ALL_EMPTY && j != favoured))
            continue;
        opening_33_reasons(j, n, color);
        opening_34_reasons(j, n, color);
        if (board_size > MIDDLE_BOARD_MAX) {
            opening_44_reasons(j, n, color);
            opening_35_reasons(j, n);
            opening_45_reasons(j);
        }
    }
    return 1;
}

void opening_33_reasons(int j, int n, int color)
{
    int p = at(j, 3, 3);
    // The 3-3 point is worth more the smaller the board. On size 19 with three empty corners it
    // gets 300 + 25 = 325.
    int value = board_size > MIDDLE_BOARD_MAX ? 300 : board_size > SMALL_BOARD_MAX ? 350 : 425;
    if (n == 1 || n == 3)
        value += 25;
    reason_at(p, REASON_OPENING_POINT, value);
    for (int m : {corner_nbr_h[j], corner_nbr_v[j]})
        if (corner_34_facing(m) == j && owned_by(m, opponent(color)))
            reason_at(p, REASON_FACING_34, 50);
}

void opening_34_reasons(int j, int n, int color)
{
    const int h = corner_nbr_h[j];
    const int v = corner_nbr_v[j];
    for (int k = 0; k < 2; k++) {
        // The two 3-4 points are valued separately, because each faces a different neighbour m,
        // and most of the reasons below depend on what m holds.
        int p = k == 0 ? at(j, 3, 4) : at(j, 4, 3);
        int m = k == 0 ? h : v;
        reason_at(p, REASON_OPENING_POINT, board_size <= SMALL_BOARD_MAX && color == BLACK ? 1000 : 300);
        if (n > 1) {
            if (color == BLACK && near_lone_34(j, k, BLACK))
                reason_at(p, REASON_NEAR_LONE_34, 140);
            if (corner_has_44(h) || corner_has_44(v))
                reason_at(p, REASON_NEAR_LONE_44, 50);
        }
        for (int o : {h, v})
            if (corner_34_facing(o) == j && owned_by(o, opponent(color)))
                reason_at(p, REASON_FACING_34, 100);
        if (corner_empty(m) && board_size > MIDDLE_BOARD_MAX)
            reason_at(p, REASON_NEXT_CORNER_EMPTY, 100);
        if (corner_has_44(m) && owned_by(m, color))
            reason_at(p, REASON_BESIDE_OWN_44, 150);
        if (!owned_by(h, opponent(color)) && !owned_by(v, opponent(color)))
            reason_at(p, REASON_NO_OPPONENT_NEAR, 75);
        // The penalty falls only on the point facing the opponent's corner, which tips the choice
        // to the other 3-4 point. With exactly two empty corners it is left out.
        if (owned_by(m, opponent(color)) && n != 2)
            reason_at(p, REASON_NEXT_TO_OPPONENT, -100);
    }
}

void opening_44_reasons(int j, int, int color)
{
    const int a = corner_nbr_h[j];
    const int b = corner_nbr_v[j];
    int p = at(j, 4, 4);
    reason_at(p, REASON_OPENING_POINT, 250);
    if (corner_has_44(a) || corner_has_44(b))
        reason_at(p, REASON_NEAR_LONE_44, 100);
    // Given on top of the reason above, which ignores the stone's colour: an own 4-4 stone next
    // door brings 100 and 50, an opposing one just 100.
    if ((corner_has_44(a) && owned_by(a, color)) || (corner_has_44(b) && owned_by(b, color)))
        reason_at(p, REASON_OWN_44_NEAR, 50);
    if (!owned_by(a, opponent(color)) && !owned_by(b, opponent(color)))
        reason_at(p, REASON_NO_OPPONENT_NEAR, 125);
    for (int m : {a, b})
        if (corner_34_facing(m) == j && owned_by(m, opponent(color)))
            reason_at(p, REASON_FACING_34, 75);
}

void opening_35_reasons(int j, int n)
{
    int value = n == ALL_EMPTY ? 400 : 300;
    reason_at(at(j, 5, 3), REASON_OPENING_POINT, value);
    reason_at(at(j, 3, 5), REASON_OPENING_POINT, value);
}

void opening_45_reasons(int j)
{
    reason_at(at(j, 5, 4), REASON_OPENING_POINT, 250);
    reason_at(at(j, 4, 5), REASON_OPENING_POINT, 250);
}

void corner_approach_moves(int color)
{
    if (board_size < APPROACH_BOARD_MIN)
        return;
    // Counted by owner: BLACK, WHITE, none.
    int enclosures[3] = {0, 0, 0};
    int lone[3] = {0, 0, 0};
    for (int c = 0; c < NUM_CORNERS; c++) {
        int owner = corner_owner_at(c);
        enclosures[owner] += corner_has_enclosure(c);
        lone[owner] += corner_has_34(c) + corner_has_outer_stone(c);
    }
    int opp = opponent(color);
    // Urgent only with exactly one enclosure: a lone stone could then give the opponent a second.
    // With none or with two or more, the plain approach is given.
    if (enclosures[opp] == 1 && lone[opp] >= 1)
        approach_moves(1, color);
    else if (lone[opp] >= 1)
        approach_moves(0, color);
}

void approach_moves(int urgent, int color)
{
    int opp = opponent(color);
    for (int c = 0; c < NUM_CORNERS; c++) {
        if (!owned_by(c, opp))
            continue;
        if (corner_has_outer_stone(c)) {
            // Picks the 3-4 point away from the outer stone. With only that stone near, one at (3,
            // 5) touches (3, 4), and one at (4, 5) touches both (4, 4) and (3, 5), so either turns
            // p to (4, 3). A stone at (5, 4) or (5, 3) leaves it at (3, 4).
            int p = at(c, 3, 4);
            if (point_empty_nbrs[p] < FULL_NBRS || crowded_nbrs(p))
                p = at(c, 4, 3);
            int p33 = at(c, 3, 3);
            add_move_reason(static_cast<int16_t>(p), REASON_APPROACH, 250, 0, 0);
            add_move_reason(static_cast<int16_t>(p33), REASON_APPROACH, 250, 0, 0);
            if (urgent) {
                add_move_reason(static_cast<int16_t>(p), REASON_APPROACH_URGENT, 1400, 0, 0);
                add_move_reason(static_cast<int16_t>(p33), REASON_APPROACH_URGENT, 1400, 0, 0);
            }
        } else if (corner_has_34(c)) {
            int jump = jump_approach_point(c);
            approach_at(jump, urgent);
            int m = corner_34_facing(c);
            // The jump gains when the corner faced by the stone holds a lone 4-4 stone of either
            // colour or an enclosure of the opponent. m is a real corner here, as corner_has_34
            // held.
            if (corner_has_44(m) || (corner_has_enclosure(m) && owned_by(m, opp)))
                add_move_reason(static_cast<int16_t>(jump), REASON_APPROACH_WITH_44, 100, 0, 0);
            approach_at(knight_approach_point(c), urgent);
        }
    }
}

void corner_invasion_reasons(int color)
{
    int opp = opponent(color);
    for (int c = 0; c < NUM_CORNERS; c++) {
        int p44 = at(c, 4, 4);
        if (!occupied(p44) || color_at(p44) != opp)
            continue;
        int p33 = at(c, 3, 3);
        // The 4-4 stone itself takes one neighbour from each of (4, 3) and (3, 4), so 3 is the
        // full count there. Together the tests demand that the points around 3-3 and 2-2, and also
        // (5, 3) and (3, 5), are empty.
        if (!occupied(p33) && point_empty_nbrs[p33] == 4 && point_empty_nbrs[at(c, 4, 3)] == 3 &&
            point_empty_nbrs[at(c, 3, 4)] == 3 && point_empty_nbrs[at(c, 2, 2)] == 4)
            add_move_reason(static_cast<int16_t>(p33), REASON_INVASION_33, 0, NOSQUARE, 0);
    }
}
