// Line links of two or more points: two kind-A points (two-space jump, knight's move,
// anything else), three or more kind-A points, two kind-B points (three-point jump,
// large knight's move) and the kind-C shapes. Shapes are told by rows and columns, never
// by point differences alone, so nothing wraps round a row end.
#include "analysis/conn_eval_detail.h"

#include <algorithm>
#include <cstdlib>

using namespace conn_eval;

namespace {

// 1 for orthogonal neighbours, 2 for a knight's move, 0 else.
int pair_kind(int a, int b)
{
    // Both points must be on the board, as the tables are indexed directly. From (3, 4) to (4, 6)
    // the differences are 1 and 2, a knight's move; a diagonal neighbour gives 1 and 1, hence 0.
    int dx = std::abs(point_x[b] - point_x[a]), dy = std::abs(point_y[b] - point_y[a]);
    if (dx + dy == 1)
        return 1;
    return (dx == 1 && dy == 2) || (dx == 2 && dy == 1) ? 2 : 0;
}

// Accepts the strings in either order. A NOSQUARE end holds no string, so a shape running off the
// board fails here.
bool ends_hold(int e1, int e2, int X, int Y)
{
    return (holds(e1, X) && holds(e2, Y)) || (holds(e1, Y) && holds(e2, X));
}

int sign(int v)
{
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

} // namespace

// Sorts the pair by shape: adjacent points in line with both strings go to eval_two_space_jump, a
// knight's pair with an open middle is judged here, and the rest is judged point by point.
int eval_two_link_a(int X, int Y, int col, int c, int a1, int a2, uint16_t depid, int& type, int)
{
    int cutter = 1 - col;
    bool thr = threatened(X) || threatened(Y);
    int k = pair_kind(a1, a2);
    if (k == 1 && ends_hold(point_beyond(a1, a2), point_beyond(a2, a1), X, Y)) {
        type = 3;
        return eval_two_space_jump(X, Y, a1, a2, c, depid);
    }
    int m1 = NOSQUARE, m2 = NOSQUARE, e1 = NOSQUARE, b2 = NOSQUARE;
    if (k == 2) {
        int dx = point_x[a2] - point_x[a1], dy = point_y[a2] - point_y[a1];
        // The unit step along the long side. For a1 (3, 3) and a2 (5, 4) it is (1, 0), so m1 is
        // (4, 3), m2 (4, 4), e1 (5, 3) and b2 (3, 4): the stones are expected at b2 and e1.
        int hx = std::abs(dx) == 2 ? sign(dx) : 0, hy = hx == 0 ? sign(dy) : 0;
        m1 = point_step(a1, hx, hy);
        m2 = point_step(a2, -hx, -hy);
        e1 = point_step(a1, 2 * hx, 2 * hy);
        b2 = point_step(a2, -2 * hx, -2 * hy);
    }
    if (k != 2 || !empty_at(m1) || !empty_at(m2)) {
        type = 16;
        int16_t p1 = NOSQUARE, p2 = NOSQUARE;
        int r1 = eval_link_a_one(c, a1, p1, p2, depid);
        int r2 = eval_link_a_one(c, a2, p1, p2, depid);
        // Without a shape in which one point helps the other, both must be good by themselves; a
        // single 6 is not enough.
        return r1 == 6 && r2 == 6 ? 6 : 2;
    }
    type = 2;
    if (thr)
        return 2;
    depend(m2, depid);
    depend(m1, depid);
    // Y is a mere default when b2 does not hold X. The check that follows catches the case where
    // the two strings are not at the two ends.
    int P = holds(b2, X) ? X : Y, Q = P == X ? Y : X;
    if (!holds(b2, P) || !holds(e1, Q)) {
        type = 0;
        return 0;
    }
    bool crowded = false;
    for (int m : {m2, m1}) {
        // One string of col beside the middle point is the plain case. Two or more mean that a
        // cutter move there takes a liberty from several strings at once, so their counts matter.
        if (list_length(point_adj_strings[2 * m + col]) < 2)
            continue;
        for (uint16_t i = point_adj_strings[2 * m + col]; i != EOL; i = list_next[i]) {
            int s = list_value[i];
            register_point(anchor_of(s), depid);
            crowded = crowded || string_libcount[s] <= 2;
        }
    }
    // Four liberties are enough. Three do only with little open space at a shape other than 1, or
    // with the stone itself on the first line.
    auto good = [&](int s, int a, int corner) {
        int l = string_libcount[s];
        return l >= 4 || (l == 3 && ((point_shape[a] != 1 && point_empty_nbrs[a] <= 2) || point_edge[corner] == 1));
    };
    bool both_good = good(P, a1, b2) && good(Q, a2, e1);
    int beyond_m1 = point_beyond(m1, m2), beyond_m2 = point_beyond(m2, m1);
    bool safe = (point_shape[a1] > 4 && point_shape[m1] != 1 &&
                 (nbrs_of(beyond_m1, cutter) < 2 || shape_at(point_beyond(m1, a2)) == 1)) ||
                (point_shape[a2] > 4 && point_shape[m2] != 1 && point_edge[m2] > 1 &&
                 (nbrs_of(beyond_m2, cutter) < 2 || shape_at(beyond_m2) == 1));
    if (!crowded && both_good && safe)
        return 6;
    if (string_libcount[P] <= 2 || string_libcount[Q] <= 2 || crowded)
        return 2;
    int g1 = point_edge[a1], g2 = point_edge[a2];
    // Lower levels decide by position instead of playing the cut out. The point nearer the edge
    // and the middle beside it must be free of enemies: with g1 3 and g2 4, a1 and m1 are looked
    // at.
    if (play_level < 3 && both_good && g1 <= 4 && g2 <= 4 && std::abs(g1 - g2) <= 1) {
        if (g2 > g1)
            return nbrs_of(a1, cutter) > 0 || nbrs_of(m1, cutter) > 0 ? 2 : 6;
        if (g1 > g2)
            return nbrs_of(a2, cutter) > 0 || nbrs_of(m2, cutter) > 0 ? 2 : 6;
        return 6;
    }
    // Two ways to cut: the cutter takes one middle point, col the other, and the cutter goes on at
    // the a point next to its first stone's target. One success is enough to give 2.
    if (cut_test_three_moves(m2, m1, a1, depid, col) == 1 || cut_test_three_moves(m1, m2, a2, depid, col) == 1)
        return 2;
    return 6;
}

// The line is pstone, a1, a2, qstone. Enemy stones touching the two points are counted first: more
// than two give 0, exactly two go to eval_jump_under_attack, and fewer are judged by liberties and
// surroundings.
int eval_two_space_jump(int X, int Y, int a1, int a2, int, uint16_t depid)
{
    int pstone = point_beyond(a1, a2), qstone = point_beyond(a2, a1);
    int P = holds(pstone, X) ? X : Y, Q = P == X ? Y : X;
    if (!holds(pstone, P) || !holds(qstone, Q))
        return 0;
    int col = string_color[X], cutter = 1 - col;
    bool row = point_y[a1] == point_y[a2];
    // The unit step across the jump. For a jump along a row it is (0, 1), used later to look for
    // supporting stones beside the two ends.
    int px = row ? 0 : 1, py = row ? 1 : 0;
    depend(a1, depid);
    depend(a2, depid);
    int e1 = nbrs_of(a1, cutter), e2 = nbrs_of(a2, cutter);
    if (e1 + e2 > 2)
        return 0;
    if (e1 + e2 == 2)
        return eval_jump_under_attack(a1, a2, depid, col);
    if (threatened(P) || threatened(Q))
        return 2;
    bool near = false, shape3 = false, lower = false;
    for (int a : {a1, a2})
        for (uint16_t i = point_empty_list[a]; i != EOL; i = list_next[i]) {
            int f = list_value[i];
            if (nbrs_of(f, cutter) == 0)
                continue;
            // Since a1 and a2 are in each other's list of empty neighbours, an enemy stone
            // touching one of them is seen through the other.
            near = true;
            shape3 = shape3 || point_shape[a] == 3;
            lower = lower || point_edge[f] < point_edge[a];
        }
    for (int a : {a1, a2}) {
        if (point_shape[a] == 1 || nbrs_of(a, col) < 2)
            continue;
        bool weak = false;
        for_nbrs(a, [&](int n) {
            int s = point_string[n];
            if (s != NOSTRING && string_color[s] == col) {
                register_point(n, depid);
                // Further stones of col at the point help only if their strings are sound. One
                // that is threatened or has fewer than three liberties would itself need a move
                // when the cutter plays there.
                weak = weak || threatened(s) || string_libcount[s] < 3;
            }
            return false;
        });
        if (weak)
            return 2;
    }
    auto roomy = [&](int s, int stone, int a) {
        int l = string_libcount[s];
        return l > 3 || (l == 3 && (point_edge[stone] == 1 || point_shape[a] > 4));
    };
    if (roomy(P, pstone, a1) && roomy(Q, qstone, a2)) {
        // With enemies near, the jump still holds when it runs level, no higher than the fourth
        // line, and the enemy does not come from the edge side.
        if (!near || (point_edge[a1] <= 4 && point_edge[a1] == point_edge[a2] && !lower && point_shape[a1] != 1 &&
                      point_shape[a2] != 1))
            return 6;
        if (nbrs_of(a1, col) < 2 && nbrs_of(a2, col) < 2) {
            bool beside = color_at(point_step(pstone, px, py), col) || color_at(point_step(pstone, -px, -py), col) ||
                          color_at(point_step(qstone, px, py), col) || color_at(point_step(qstone, -px, -py), col);
            // An enemy is near and there is no support at the two points, so many conditions must
            // hold together. link_point_safe is asked last, and just for points of shape 4 or
            // more.
            if (point_empty_nbrs[a1] == 3 && point_empty_nbrs[a2] == 3 && point_edge[a1] > 1 && point_edge[a2] > 1 &&
                beside && (point_shape[a1] < 4 || link_point_safe(a1, col, depid)) &&
                (point_shape[a2] < 4 || link_point_safe(a2, col, depid)) && !shape3)
                return 6;
        } else if (e1 == 0 && e2 == 0) {
            return 6;
        }
    }
    return 2;
}

// Expects two enemy stones touching the pair in total: both at one point, or one at each. The
// exchange tests let col take one point and the cutter the other, and ask whether the cutter's
// stone lives.
int eval_jump_under_attack(int p, int q, uint16_t depid, int col)
{
    int cutter = 1 - col;
    // Col takes the point under double attack and the cutter gets q. A second stone of col beside
    // q is enough to give 2 without the test.
    if (nbrs_of(p, cutter) == 2)
        return nbrs_of(q, col) < 2 && cut_test_exchange(NOSQUARE, p, q, depid, col) == 1 ? 0 : 2;
    if (nbrs_of(q, cutter) == 2)
        return nbrs_of(p, col) < 2 && cut_test_exchange(NOSQUARE, q, p, depid, col) == 1 ? 0 : 2;
    // Gives the direction of the first enemy neighbour. It is called with one enemy at each point,
    // so the order of the walk does not matter.
    auto enemy_step = [&](int a, int& dx, int& dy) {
        for_nbrs(a, [&](int n) {
            if (!color_at(n, cutter))
                return false;
            dx = point_x[n] - point_x[a];
            dy = point_y[n] - point_y[a];
            return true;
        });
    };
    int pdx = 0, pdy = 0, qdx = 0, qdy = 0;
    enemy_step(p, pdx, pdy);
    enemy_step(q, qdx, qdy);
    auto both_exchanges = [&]() {
        return cut_test_exchange(NOSQUARE, p, q, depid, col) == 1 && cut_test_exchange(NOSQUARE, q, p, depid, col) == 1;
    };
    // With enemies on different sides col may take either point, so the link is cut only if both
    // exchanges go the cutter's way. The second is not played once the first fails.
    if (pdx != qdx || pdy != qdy)
        return both_exchanges() ? 0 : 2;
    if (point_edge[p] == 1 && point_edge[q] == 1)
        return both_exchanges() ? 0 : 2;
    // Both enemy stones lie on the same side, so one step serves for both points. With enemies at
    // (0, 1) from p and q, pf and qf lie at (0, -1).
    int pf = point_step(p, -pdx, -pdy), qf = point_step(q, -pdx, -pdy);
    if (!empty_at(pf) || !empty_at(qf))
        return 0;
    if ((point_edge[pf] == 1 && nbrs_of(pf, col) > 0) || (point_edge[qf] == 1 && nbrs_of(qf, col) > 0))
        return 6;
    if (nbrs_of(pf, cutter) > 0 || nbrs_of(qf, cutter) > 0)
        return 0;
    // Col defends at p, the cutter pushes in at q, col blocks at qf and the cutter tries pf; then
    // the same from the other end. One defence that works is enough for 2.
    if (cut_test_prevented(p, q, qf, pf, depid, col) == 1 || cut_test_prevented(q, p, pf, qf, depid, col) == 1)
        return 2;
    return 0;
}

// Takes the best result over the pairs of points that form a known shape and reach both strings,
// which is never more than 6.
int eval_many_link_a(int c, int col, int X, int Y, uint16_t depid)
{
    if (threatened(X) || threatened(Y) || string_libcount[X] <= 2 || string_libcount[Y] <= 2)
        return 2;
    if (conn_count_a[c] > 4)
        return 6;
    int best = 0;
    for (uint16_t i = conn_points_a[c]; i != EOL; i = list_next[i]) {
        int a1 = list_value[i];
        // The last point has no later partner; its pairs were tried when the earlier points were
        // a1.
        if (list_next[i] == EOL)
            break;
        depend(a1, depid);
        for (uint16_t j = list_next[i]; j != EOL; j = list_next[j]) {
            int a2 = list_value[j];
            if (pair_kind(a1, a2) == 0)
                continue;
            if (!((is_liberty(a1, X) && is_liberty(a2, Y)) || (is_liberty(a1, Y) && is_liberty(a2, X))))
                continue;
            // The type of a single pair must not replace the type of the whole link, so it goes
            // into a scratch variable.
            int scratch = 0;
            int r = eval_two_link_a(X, Y, col, c, a1, a2, depid, scratch, 0);
            best = std::max(best, r);
            if (r == 6)
                break;
        }
    }
    return best;
}

// Needs two points in the list. The row difference is compared without its sign, so b2 must not
// lie in an earlier row than b1, or the vertical shapes go unrecognized.
int eval_two_link_b(int X, int Y, int col, int c, uint16_t depid, int& type)
{
    type = 0;
    int b1 = list_value[conn_points_b[c]];
    int b2 = list_value[list_next[conn_points_b[c]]];
    int dx = point_x[b2] - point_x[b1], dy = point_y[b2] - point_y[b1];
    if ((dy == 0 && std::abs(dx) == 2) || (dx == 0 && dy == 2)) {
        int m = point_step(b1, dx / 2, dy / 2);
        // A stone on the middle point falls through to the knight's move test. The differences do
        // not fit there either, so type and result stay 0.
        if (empty_at(m)) {
            type = 11;
            if (!ends_hold(point_beyond(b1, m), point_beyond(b2, m), X, Y)) {
                type = 0;
                return 0;
            }
            if (threatened(X) || threatened(Y))
                return 0;
            int16_t key = NOSQUARE;
            return eval_jump_midpoint(X, Y, col, c, b1, b2, key, depid);
        }
    }
    // The step runs along the side of length 3: differences (3, 1) give 1, (-3, 1) give -1, and
    // (1, 3) or (-1, 3) give board_size.
    int step = dy == 1 && dx == 3 ? 1 : dy == 1 && dx == -3 ? -1 : dy == 3 && std::abs(dx) == 1 ? board_size : 0;
    if (step == 0)
        return 0;
    type = 12;
    return eval_far_knight_b(X, Y, col, c, b1, b2, step, depid);
}

// Gives 0, 1, 2 or 6. key is the middle point from the start, so the early returns leave it there,
// and just the final 2 chooses another point.
int eval_jump_midpoint(int X, int Y, int col, int c, int b1, int b2, int16_t& key, uint16_t depid)
{
    (void)c;
    int cutter = 1 - col;
    int m = point_step(b1, (point_x[b2] - point_x[b1]) / 2, (point_y[b2] - point_y[b1]) / 2);
    key = static_cast<int16_t>(m);
    depend(b1, depid);
    depend(b2, depid);
    depend(m, depid);
    int em = nbrs_of(m, cutter), e1 = nbrs_of(b1, cutter), e2 = nbrs_of(b2, cutter);
    if (em + e1 + e2 >= 2)
        return 0;
    int T1 = is_liberty(b1, X) ? X : Y, T2 = T1 == X ? Y : X;
    int L1 = string_libcount[T1], L2 = string_libcount[T2];
    int g1 = point_edge[b1], g2 = point_edge[b2];
    // Weighs height against liberties. With both points on the third line and no enemies,
    // liberties of 4 and 3 fit, while 3 and 3 do not, since one of the strings then needs more
    // than three.
    bool fits = ((g1 < 4 && g2 < 4) || (L1 > 3 && L2 > 3 && (e1 == 0 || point_empty_nbrs[b2] != 2) &&
                                        (e2 == 0 || point_empty_nbrs[b1] != 2) && em == 0)) &&
                (g1 < 2 || g2 < 2 || ((L1 > 3 || L2 > 3) && L1 > 2 && L2 > 2)) && (em == 0 || (e1 == 0 && e2 == 0)) &&
                (g1 != 1 || L1 > 2 || point_shape[b1] != 1) && (g2 != 1 || L2 > 2 || point_shape[b2] != 1);
    if (!fits)
        return 0;
    // An enemy beside an outer point ends it here. One beside the middle alone goes on, but cannot
    // reach 6 and ends at 2.
    if (e1 || e2)
        return 1;
    auto far_from_enemy = [&](int p) { return dist_to_color[2 * p + cutter] >= 4; };
    if (g1 < 5 && g2 < 5 && far_from_enemy(b1) && far_from_enemy(b2) && far_from_enemy(m) &&
        (point_shape[b1] > 2 || point_shape[b2] > 2) && em == 0 && L1 > 3 && L2 > 3) {
        bool weak = false;
        for (int b : {b1, b2}) {
            if (point_shape[b] <= 2)
                continue;
            for_nbrs(b, [&](int n) {
                int s = point_string[n];
                if (s != NOSTRING && string_color[s] == col) {
                    register_point(anchor_of(s), depid);
                    weak = weak || threatened(s) || string_libcount[s] < 3;
                }
                return false;
            });
        }
        if (!weak)
            return 6;
    }
    // The key goes to the side short of liberties, b1 first: 4 and 3 give b2. With enough on both
    // sides a shape of 1 decides, and failing that the middle.
    if (L1 <= 3)
        key = static_cast<int16_t>(b1);
    else if (L2 <= 3)
        key = static_cast<int16_t>(b2);
    else
        key = static_cast<int16_t>(point_shape[b1] == 1 ? b1 : point_shape[b2] == 1 ? b2 : m);
    return 2;
}

namespace {

// The step along the long side of a far knight's move as row and column steps.
void step_xy(int step, int& sx, int& sy)
{
    sx = step == 1 ? 1 : step == -1 ? -1 : 0;
    sy = sx == 0 ? 1 : 0;
}

} // namespace

// Walks along the long side from both ends: for b1 (2, 3) and b2 (5, 4), at1(2) is (4, 3) and
// at2(2) is (3, 4). Enemy contact on these points is weighed against height, shape and liberties.
int eval_far_knight_b(int X, int Y, int col, int c, int b1, int b2, int step, uint16_t depid)
{
    (void)c;
    int cutter = 1 - col;
    int sx = 0, sy = 0;
    step_xy(step, sx, sy);
    auto at1 = [&](int k) { return point_step(b1, k * sx, k * sy); };
    auto at2 = [&](int k) { return point_step(b2, -k * sx, -k * sy); };
    auto E = [&](int p) { return nbrs_of(p, cutter); };
    int g1 = point_edge[b1], g2 = point_edge[b2];
    bool clean = g1 <= 4 && g2 <= 4 && g1 != g2;
    if (clean) {
        // Only the row nearer the edge has to be free of enemies, over three points counted from
        // its own end.
        bool first_low = g1 < g2;
        for (int k = 0; k < 3; k++)
            clean = clean && E(first_low ? at1(k) : at2(k)) == 0;
    }
    depend(b1, depid);
    depend(b2, depid);
    depend(at1(2), depid);
    depend(at2(2), depid);
    int lx = string_libcount[X], ly = string_libcount[Y];
    bool thr = threatened(X) || threatened(Y);
    // Down on the first two lines liberties and threats settle it. This comes before the general
    // threat test, so a threatened string still gets 2 here and not 0.
    if ((g1 == 1 && g2 == 2) || (g1 == 2 && g2 == 1))
        return lx < 3 || ly < 3 || thr ? 2 : 6;
    if (thr)
        return 0;
    if (((point_shape[b1] < 4 || shape_at(at2(2)) == 1) && (point_shape[b2] < 4 || shape_at(at1(2)) == 1)) || lx < 3 ||
        ly < 3 || (lx < 4 && ly < 4)) {
        // Enemies at both inner points leave no side to link on. With an enemy at one of them, the
        // liberties and the next points decide.
        if (E(at1(2)) > 0 && E(at2(2)) > 0)
            return 0;
        if (lx < 4 || ly < 4)
            return 2;
        if (E(at1(1)) > 0 || E(at2(1)) > 0)
            return 2;
        if (clean || point_shape[b1] > 3 || point_shape[b2] > 3 || (nbrs_of(at1(2), col) >= 2 && point_shape[b1] != 1))
            return 6;
        if (nbrs_of(at2(2), col) < 2 || point_shape[b2] == 1)
            return 2;
        return 6;
    }
    return clean && E(at1(1)) == 0 && E(at2(1)) == 0 ? 6 : 2;
}

// Works like eval_far_knight_b over a side of length 4, with stricter demands: on the first two
// lines the best result is 2, and a 6 needs the points around both middles free of enemies.
int eval_far_knight_c(int X, int Y, int col, int c, int c1, int c2, int step, uint16_t depid)
{
    (void)c;
    int cutter = 1 - col;
    int sx = 0, sy = 0;
    step_xy(step, sx, sy);
    auto at1 = [&](int k) { return point_step(c1, k * sx, k * sy); };
    auto at2 = [&](int k) { return point_step(c2, -k * sx, -k * sy); };
    auto E = [&](int p) { return nbrs_of(p, cutter); };
    int u = at1(2), v = at2(2);
    int g1 = point_edge[c1], g2 = point_edge[c2];
    bool clean = g1 <= 4 && g2 <= 4 && g1 != g2;
    if (clean) {
        bool first_low = g1 < g2;
        for (int k = 0; k < 2; k++)
            clean = clean && E(first_low ? at1(k) : at2(k)) == 0;
    }
    depend(c1, depid);
    depend(c2, depid);
    depend(u, depid);
    depend(v, depid);
    int lx = string_libcount[X], ly = string_libcount[Y];
    // Must stay ahead of the threat test: a threatened string with at least three liberties gets 2
    // on these lines, and 0 elsewhere.
    if (((g1 == 1 && g2 == 2) || (g1 == 2 && g2 == 1)) && lx >= 3 && ly >= 3)
        return 2;
    if (threatened(X) || threatened(Y))
        return 0;
    // u - step .. u + step and v - step .. v + step: the points around the two middles.
    bool middles_quiet = E(at1(1)) == 0 && E(u) == 0 && E(at1(3)) == 0 && E(at2(1)) == 0 && E(v) == 0 &&
                         E(at2(3)) == 0;
    if (((point_shape[c1] < 4 || shape_at(v) == 1) && (point_shape[c2] < 4 || shape_at(u) == 1)) || lx < 3 || ly < 3 ||
        (lx < 4 && ly < 4)) {
        if (E(u) > 0 && E(v) > 0)
            return 0;
        if (lx > 3 && ly > 3 && middles_quiet &&
            (clean || point_shape[c1] > 3 || point_shape[c2] > 3 || (nbrs_of(u, col) >= 2 && point_shape[c1] != 1) ||
             (nbrs_of(v, col) >= 2 && point_shape[c2] != 1)))
            return 6;
        return 2;
    }
    return clean && middles_quiet ? 6 : 2;
}

// Expects at least one kind-C point. One point or three and more are settled by the count; for
// two, the row and column differences pick the shape, and type stays 0 when none fits.
int eval_link_c(int X, int Y, int col, int c, uint16_t depid, int& type)
{
    int cutter = 1 - col;
    type = 0;
    int n = conn_count_c[c];
    bool thr = threatened(X) || threatened(Y);
    if (n == 1) {
        type = 18;
        return 0;
    }
    if (n >= 3) {
        type = 7;
        return thr ? 0 : 1;
    }
    int c1 = list_value[conn_points_c[c]];
    int c2 = list_value[list_next[conn_points_c[c]]];
    int dx = point_x[c2] - point_x[c1], dy = point_y[c2] - point_y[c1];
    if ((dy == 0 && std::abs(dx) == 3) || (dx == 0 && dy == 3)) {
        // The differences are exactly 3 here, so the division gives a clean unit step: from c1 (2,
        // 5) to c2 (5, 5), m1 is (3, 5) and m2 is (4, 5).
        int m1 = point_step(c1, dx / 3, dy / 3), m2 = point_step(c2, -dx / 3, -dy / 3);
        if (empty_at(m1) && empty_at(m2)) {
            if (!ends_hold(point_beyond(c1, m1), point_beyond(c2, m2), X, Y))
                return 0;
            type = 19;
            if (thr)
                return 0;
            bool touched = false, far = true;
            for (int p : {c1, c2, m1, m2}) {
                depend(p, depid);
                // The loop runs through the four points even after a touch is found, so that the
                // result is registered at each of them.
                touched = touched || nbrs_of(p, cutter) > 0;
                far = far && dist_to_color[2 * p + cutter] >= 4;
            }
            if (touched)
                return 0;
            return far && point_edge[c1] <= 4 && point_edge[c2] <= 4 ? 2 : 1;
        }
    }
    int step = dy == 1 && dx == 4 ? 1 : dy == 1 && dx == -4 ? -1 : dy == 4 && std::abs(dx) == 1 ? board_size : 0;
    if (step == 0)
        return 0;
    type = 17;
    return eval_far_knight_c(X, Y, col, c, c1, c2, step, depid);
}
