// Running room: each liberty of an army sorted into one of the running categories by
// the open space and the scoring influence around it, the run lists of those
// categories and the army's running value over them. Every point formed by stepping
// goes through the checked steps, so an edge or corner never reads beyond the board.
#include <algorithm>
#include <cmath>

#include "analysis/analysis.h"
#include "analysis/conn_eval_detail.h"
#include "analysis/run_lists.h"

using namespace conn_eval;

namespace {

// Scoring influence counted as strong.
constexpr int STRONG_INFLUENCE = 200;

// scoring_influence of p for colour c; 0 off the board.
int infl(int p, int c)
{
    return on_board(p) ? scoring_influence[2 * p + c] : 0;
}

// p holds a stone (of either colour).
bool occupied(int p)
{
    return string_at(p) != NOSTRING;
}

// The empty p is a liberty of a string of col that belongs to army a.
bool army_liberty(int p, int col, int a)
{
    if (!empty_at(p))
        return false;
    // The adjacency lists come in pairs, one per colour, so 2 * p + col picks the strings of col
    // beside p. Asking for the army as well as the colour keeps a liberty of another army of the
    // same colour from counting.
    for (uint16_t k = point_adj_strings[2 * p + col]; k != EOL; k = list_next[k])
        if (string_army[list_value[k]] == a)
            return true;
    return false;
}

// A SOURCE_RUN_POINT record of a lies at l or at an empty neighbour of l.
bool run_point_near(int a, int l)
{
    for (uint16_t k = army_life_sources[a]; k != EOL; k = list_next[k]) {
        const life_source& r = life_sources[list_value[k]];
        if (r.kind != SOURCE_RUN_POINT)
            continue;
        // The point itself is tested apart because its own list of empty neighbours does not hold
        // it.
        if (r.target == l || list_contains_sorted(r.target, point_empty_list[l]))
            return true;
    }
    return false;
}

// The own-radiation weight of class cls at distance d (1..INFLUENCE_DISTANCES).
int own_radiation(int d, int cls)
{
    // Distances count from 1 and the table rows from 0, so distance 2 reads row 1; a distance of 0
    // would read before the table.
    return scoring_weights[d - 1][cls];
}

// A liberty touching both colours: room only where an enemy string next to it is
// short of liberties or the space beyond opens up.
int contested_room(int a, int l, int col, int e, int k)
{
    // Gives -1 for no room, 10 or 11 for room. The tests below can only raise found, but the
    // straight-line test for two empty neighbours can still reject the liberty after that.
    int other = 1 - col;
    int cls = aliveness_class(string_aliveness[army_first_string(a)]);
    bool found = false;
    bool open = false;

    bool open_beside = false;
    // The open neighbour is looked for first because the walk over the enemy strings needs the
    // answer: a string short of liberties counts only when there is open space beside l.
    for (uint16_t j = point_empty_list[l]; j != EOL; j = list_next[j]) {
        int m = list_value[j];
        if (empty_nbrs(m) == 4 && edge_of(m) > 3)
            open_beside = true;
    }
    int three_lib_enemies = 0;
    for (uint16_t j = point_adj_strings[2 * l + other]; j != EOL; j = list_next[j]) {
        int g = list_value[j];
        if (string_libcount[g] <= 2 && !captured(g) && string_threat[g] == 0 && open_beside)
            found = true;
        if (string_libcount[g] == 3)
            three_lib_enemies++;
    }

    // With a single empty neighbour the head of the list is that neighbour m. Of m's four empty
    // neighbours one is l, so roomy == 3 asks that all the others have at least three empty
    // neighbours themselves.
    if (k == 1) {
        int m = list_value[point_empty_list[l]];
        if (empty_nbrs(m) == 4 && three_lib_enemies == 2) {
            int roomy = 0;
            for (uint16_t j = point_empty_list[m]; j != EOL; j = list_next[j])
                if (list_value[j] != l && empty_nbrs(list_value[j]) >= 3)
                    roomy++;
            if (roomy == 3)
                found = true;
        }
    }

    if (k == 2) {
        int sum = 0;
        for (uint16_t j = point_empty_list[l]; j != EOL; j = list_next[j]) {
            int m = list_value[j];
            sum += m - l;
            // The point looked at lies on the other side of l from m. With a stone of col there, m
            // is the way straight out and must pass the height and influence tests; otherwise an
            // open m that is high enough only marks the result as 10 instead of 11, and does not
            // make it room by itself.
            if (color_at(point_beyond(l, m), col)) {
                if (empty_nbrs(m) == 4 && infl(m, other) < STRONG_INFLUENCE && (edge_of(m) >= e || e >= 5) &&
                    edge_of(m) >= 3 &&
                    (infl(m, col) > own_radiation(2, cls) || infl(point_beyond(m, l), other) < STRONG_INFLUENCE))
                    found = true;
            } else if (empty_nbrs(m) == 4 && (edge_of(m) >= 4 || edge_of(m) > e)) {
                open = true;
            }
        }
        // Opposite steps cancel: +1 and -1 sum to 0, so l is a mere passage between two empty
        // points and is refused even if found was set above. Two steps at a right angle leave a
        // sum other than 0.
        if (sum == 0)
            return -1;
    }

    if (!found)
        return -1;
    return open ? 10 : 11;
}

} // namespace

// Looks from b, the point past n, for the army's own side: a stone of col next to b, a liberty of
// a beside b, then up to two further points straight on. A return of 1 means that the space leads
// back to the army; room_value gives category 9 when no direction it asked about returned 0.
int run_space_touches_army(int a, int col, int l, int n, int b)
{
    (void)l;
    if (nbrs_of(b, col) > 0)
        return 1;
    // n is left out because it is the point the walk came from, and it could itself be a liberty
    // of a.
    if (on_board(b))
        for (uint16_t j = point_empty_list[b]; j != EOL; j = list_next[j])
            if (list_value[j] != n && army_liberty(list_value[j], col, a))
                return 1;
    int bb = point_beyond(b, n);
    if (!empty_at(bb))
        return 0;
    if (army_liberty(bb, col, a))
        return 1;
    // A first-line bb ends the chain: the next point would lie beyond the edge.
    if (edge_of(bb) <= 1)
        return 0;
    int bbb = point_beyond(bb, b);
    return empty_at(bbb) && army_liberty(bbb, col, a) ? 1 : 0;
}

int run_own_scaled(int v, double factor)
{
    // The product of v and the double factor cut toward zero exactly: 50 * 1.66 is a
    // hair below 83 and gives 82, though the rounded product is 83.0.
    double p = v * factor;
    double t = std::trunc(p);
    // Rounding can reach a whole number but not pass it, so only a p that is itself whole can have
    // the wrong integer part. The fma gives the exact product less p: for 50 * 1.66 that is a tiny
    // negative number, and 83 becomes 82.
    if (t == p) {
        double err = std::fma(static_cast<double>(v), factor, -p);
        if (p > 0 && err < 0)
            t -= 1;
        else if (p < 0 && err > 0)
            t += 1;
    }
    return static_cast<int>(t);
}

// Sorts the direction from l through n by the influence at n, at b beyond it and at bb beyond
// that. Returns 0 to 8, 13 where enemy influence is too strong, or -1 where the way is refused.
// The order of the tests matters, as later ones rely on the earlier ones having failed.
int run_category_by_influence(int a, int l, int n, int col)
{
    int other = 1 - col;
    int e = edge_of(l);
    int b = point_beyond(n, l);
    int bb = point_beyond(b, n);
    // With bb falling back to b, ebb equals eb below, so the tests that ask for enemy influence to
    // fall off past b fail.
    if (!empty_at(bb))
        bb = b;

    // Marks a low liberty whose way out gains no height, and which is cramped or near a recorded
    // run point. Such a liberty gets 7 or 8 where others get 0 to 6.
    bool runner = e < 5 && edge_of(b) <= e && (empty_nbrs(l) <= 2 || run_point_near(a, l));

    if (nbrs_of(b, other) > 0 && shape_at(b) > 2)
        return -1;
    if (nbrs_of(bb, other) > 0 && shape_at(bb) > 2)
        return -1;

    int fs = army_first_string(a);
    int cls = aliveness_class(string_aliveness[fs]);
    // The influence at n and b includes what the army's own stones radiate there. i2 and i3
    // estimate that share, for distances 2 and 3 from the stones beside l, so that it can be taken
    // off and only help from elsewhere is left.
    int r2 = own_radiation(2, cls);
    int r3 = own_radiation(3, cls);
    int i2 = r2;
    int i3 = r3;
    if (nbrs_of(l, col) >= 2) {
        i2 = 2 * r2;
        i3 = 2 * r3;
    } else if (shape_at(l) > 2) {
        i2 = run_own_scaled(r2, 1.66);
        i3 = run_own_scaled(r3, 1.75);
    }
    for (uint16_t j = point_empty_list[n]; j != EOL; j = list_next[j]) {
        int x = list_value[j];
        if (x != b && x != l && nbrs_of(x, col) > 0) {
            i2 += r2;
            i3 += r3;
        }
    }
    // The scaling for a threat comes after the side points are added, so it covers them too. With
    // r2 at 50, a shape above 2 gives 82, one side point makes 132, and a threat of 2 cuts that to
    // 33.
    if (string_threat[fs] == 2) {
        i2 = run_own_scaled(i2, 0.25);
        i3 = run_own_scaled(i3, 0.25);
    } else if (string_threat[fs] == 1) {
        i2 = run_own_scaled(i2, 0.5);
        i3 = run_own_scaled(i3, 0.5);
    }

    int own2 = infl(n, col) - i2;
    int own3 = infl(b, col) - i3;
    int en = infl(n, other);
    int eb = infl(b, other);
    int ebb = infl(bb, other);

    if (own3 < 10 && (eb >= STRONG_INFLUENCE || en >= STRONG_INFLUENCE))
        return 13;
    if (eb >= STRONG_INFLUENCE && en <= eb)
        return 13;
    if (eb <= 25 && en <= 25 && e > 2) {
        // Help that grows outward is enough for 0: own2 20 with own3 25 passes, while own2 30 with
        // own3 25 fails both halves and gives 1.
        if ((own2 > 25 && own3 > 25) || (own3 >= own2 && own3 >= 25))
            return runner ? 7 : 0;
        return runner ? 7 : 1;
    }
    if (own2 < en || own3 < eb) {
        if (e > 2 && eb < 100 && ebb < 100 && (own3 > 10 || (eb < en && ebb < en) || (nbrs_of(b, other) == 0 && ebb < eb))) {
            if (!runner)
                return 3;
            return nbrs_of(n, other) == 0 && nbrs_of(b, other) == 0 && own3 > 19 ? 7 : 8;
        }
        if (runner)
            return 8;
        // Separates a moderate enemy lead from a heavy one. With own3 20 and eb 150 the gap is
        // 130, yet en 160 still gives 5 because enemy influence falls off outward; with en 100 and
        // an enemy stone beside b it is 6.
        if (eb - own3 < 100 || (eb < STRONG_INFLUENCE && (eb < en || (nbrs_of(b, other) == 0 && ebb < en))))
            return 5;
        return 6;
    }
    if (e > 2 && (en < 50 || (en < infl(l, other) && en < 100)))
        return runner ? 7 : 2;
    return runner ? 8 : 4;
}

namespace {

// lib_room_value, inline for the liberty walk of army_build_run_lists.
[[gnu::always_inline]] inline int room_value(int a, int l)
{
    int fs = army_first_string(a);
    if (fs == NOSTRING || !empty_at(l))
        return -1;
    int col = string_color[fs];
    int other = 1 - col;
    int e = edge_of(l);
    int k = empty_nbrs(l);

    // These height and width limits come before the split by shape, so they bind contested
    // liberties as well.
    if (e < 2 || (e == 2 && k < 3))
        return -1;
    if (shape_at(l) == 1)
        return contested_room(a, l, col, e, k);
    if (k < 2)
        return -1;

    // Starting at 9 means only categories 0 to 8 can improve on it. A direction judged 13 leaves
    // improved false, and the liberty then ends as 13 if any was set. The lowest category over all
    // directions wins.
    int best = 9;
    bool any = false;
    bool improved = false;
    bool near_all = true;
    auto consider = [&](int c) {
        if (c != -1 && c < best) {
            best = c;
            improved = true;
        }
    };

    for (uint16_t j = point_empty_list[l]; j != EOL; j = list_next[j]) {
        int n = list_value[j];
        int b = point_beyond(n, l);
        if (edge_of(n) <= 2 || edge_of(b) <= 1)
            continue;
        int back = point_beyond(l, n);
        // An own stone of this army stands directly behind l, so the step to n is a straight jump
        // away from it. Both calls of consider need this, so near_all has been tested at least
        // once by the time it is read.
        bool behind = e > 1 && empty_at(b) && color_at(back, col) && string_army[string_at(back)] == a;
        int t = n;
        if (behind) {
            if (nbrs_of(n, other) == 1) {
                for_nbrs(n, [&](int q) {
                    if (color_at(q, other)) {
                        if (string_size[string_at(q)] == 1)
                            t = q;
                        return true;
                    }
                    return false;
                });
            }
            if (run_space_touches_army(a, col, l, n, b) == 0)
                near_all = false;
        }

        // Blocked: a lone enemy stone owns n, with open space behind it.
        if (behind) {
            int owner = point_owner[n];
            int x = point_beyond(n, t);
            bool lone_owner = owner != NOSTRING && string_color[owner] == other && string_size[owner] == 1;
            if (lone_owner && empty_nbrs(n) == 3 && k == 3 && nbrs_of(x, other) == 0 &&
                !color_at(point_beyond(x, l), other) &&
                (edge_of(n) >= 4 || edge_of(n) > e || (edge_of(n) == e && e >= 3)) && empty_at(b) &&
                empty_nbrs(b) == 4) {
                any = true;
                // n has one neighbour that is not empty, so the occupied test picks the m straight
                // across n from a stone. any is already set, so a search that finds no such m
                // still leaves the liberty at 13 rather than -1.
                for (uint16_t i = point_empty_list[n]; i != EOL; i = list_next[i]) {
                    int m = list_value[i];
                    int beyond_m = point_beyond(m, n);
                    if (occupied(point_beyond(n, m)) && empty_nbrs(m) == 4 &&
                        (nbrs_of(beyond_m, col) > 0 || nbrs_of(beyond_m, other) <= 1)) {
                        consider(run_category_by_influence(a, l, n, col));
                        break;
                    }
                }
                continue;
            }
        }

        int en = edge_of(n);
        // n must be fully open and no lower than l, unless it is on the fourth line or higher. The
        // one exception is a step from the fourth line down to the third with an own stone behind.
        if (empty_nbrs(n) != 4 || !(en >= 4 || en >= e || (e == 4 && en == 3 && behind)))
            continue;
        if (en <= 3 && !behind)
            continue;
        if (behind && nbrs_of(b, col) > 0)
            continue;

        // This only shows that there is room at all. The category comes from the influence test
        // further down, which can fail while any stays true.
        for (uint16_t i = point_empty_list[n]; i != EOL; i = list_next[i]) {
            int m = list_value[i];
            int em = edge_of(m);
            if (empty_nbrs(m) == 4 && (em > 3 || (em == 3 && e == 4) || (em >= e && em >= 2 && point_edge_max[m] > 2)))
                any = true;
        }

        if (behind) {
            int past = point_beyond(b, n);
            if (empty_nbrs(b) == 3 && nbrs_of(b, other) == 1 && empty_at(past))
                any = true;
            if (nbrs_of(n, col) == 0 && !list_contains_sorted(static_cast<uint16_t>(b), army_libs[a]) &&
                !threatened(point_owner[b])) {
                if ((nbrs_of(b, other) <= 1 && !color_at(past, other) && point_edge_max[b] > 3) ||
                    (nbrs_of(b, other) == 0 && nbrs_of(b, col) > 0 && edge_of(b) > 4))
                    consider(run_category_by_influence(a, l, n, col));
            }
        }
    }

    // The order decides: no room gives -1, room without a category 13, space leading back to the
    // army 9, and an army with one liberty 12. Only then does the best category count, and a
    // liberty with fewer than four empty neighbours can still lose it to 12 when a string beside
    // it is short of liberties.
    if (!any)
        return -1;
    if (!improved)
        return 13;
    if (near_all)
        return 9;
    if (army_libcount[a] == 1)
        return 12;
    if (k > 3)
        return best;
    int result = best;
    for_nbrs(l, [&](int q) {
        if (!color_at(q, col))
            return false;
        int s = string_at(q);
        if (string_libcount[s] == 2 || army_libcount[string_army[s]] == 3)
            result = 12;
        return true;
    });
    return result;
}

} // namespace

int lib_room_value(int a, int l)
{
    return room_value(a, l);
}

// Adds to the army's run lists and running value and clears neither, so both must be reset before
// the call; a second call without that would count the same points into the value again.
void army_build_run_lists(int a)
{
    if (a < 0 || a >= NOARMY)
        return;
    int ones = 0;
    for (uint16_t j = army_libs[a]; j != EOL; j = list_next[j]) {
        int l = list_value[j];
        int shape = shape_at(l);
        if (shape >= 6 && shape <= 8)
            continue;
        int c = room_value(a, l);
        if (c < 0)
            continue;
        list_insert_sorted(static_cast<uint16_t>(l), army_run_lists[a][c]);
        if (run_list_weight[c] == 1)
            ones++;
    }

    // Holds the empty neighbours already counted, across all categories, so space shared by two
    // liberties is not paid for twice. The lists are walked from category 0 up, and the lower
    // category takes the shared points first.
    cell_list seen = EOL;
    int value = army_run_value[a];
    // Most armies have no running lists.
    if (army_has_run_lists(a))
        for (int c = 0; c < ARMY_RUN_LISTS; c++) {
            if (run_list_weight[c] == 1)
                continue;
            for (uint16_t j = army_run_lists[a][c]; j != EOL; j = list_next[j]) {
                int q = list_value[j];
                int nq = empty_nbrs(q);
                // The merge runs before the weight is chosen, so q's neighbours count as seen even
                // when the shared weight is used. Otherwise the weight shrinks with the new
                // points: a weight of 10 with two new out of three gives 10 * 2 / 3 = 6. The test
                // added == nq also catches nq 0 before the division.
                int added = list_merge(point_empty_list[q], seen);
                int shared = list_count_common(point_empty_list[q], army_run_lists[a][c]);
                if (shared > 0)
                    value += run_shared_weight[c];
                else if (added == nq)
                    value += run_list_weight[c];
                else
                    value += run_list_weight[c] * added / nq;
            }
        }
    list_free(seen);
    // Liberties of weight 1 were skipped above and together add at most one point, and only to a
    // low value: 2 with five of them becomes 3, while 3 stays 3.
    if (value < 3)
        value += std::min(ones, 1);
    army_run_value[a] = static_cast<int16_t>(value);
}
