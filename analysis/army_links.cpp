// Links as life sources: what an army gains in eyes by joining the friendly armies it
// is linked to (one SOURCE_LINK record per connection), and two revisions the army pass
// makes to undecided armies: weak-neighbour sources raised when the weak enemy army is
// itself surrounded by strong or running armies, and link sources added for weak links
// to armies that can run.
//
// Eye unions are built as temporary copies in the list pool and given back at once.
// A connection can name a string that has left the board (a captured string keeps its
// line links); such a string has no army and offers nothing, so every army reached
// through a connection is tested with is_army before its figures are read.
#include <algorithm>
#include <array>
#include <cassert>

#include "analysis/analysis.h"
#include "analysis/army_values.h"
#include "analysis/conn_eval_detail.h"
#include "analysis/run_lists.h"

using conn_eval::captured;

namespace {

// Connection shape codes read here.
constexpr int CONN_TYPE_ONE_BENT_LIB = 4;  // one shared liberty, not straight
constexpr int CONN_TYPE_DIAGONAL_ONLY = 14; // kind-D points only
// The most eighths a SOURCE_LINK record of army_link_sources offers.
constexpr int LINK_SOURCE_MAX = 40;
// What one call of add_link_source adds at most to the sure amount.
constexpr int LINK_ADD_LO_MAX = 17;
// The gain through a third army counts at most this much.
constexpr int THIRD_ARMY_MAX = 16;
// Eighths of a weak-neighbour source that make it sure.
constexpr int SURE_SOURCE = 16;

// An eye record whose owner-first value exceeds its normal value by an eye or more.
bool spoilable(int e)
{
    return eye_max[e] >= eye_val[e] + EYE;
}

// The string of connection cn on the other side from t.
int other_string(int cn, int t)
{
    return conn_string1[cn] == t ? conn_string2[cn] : conn_string1[cn];
}

// The army of the live string u; NOARMY for a string that left the board.
int army_of(int u)
{
    return u == NOSTRING ? NOARMY : string_army[u];
}

// A life-source amount as the record stores it.
uint8_t amount(int v)
{
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

// Connections c and c2 share a point: a shared liberty of c2 that is a shared liberty
// or a kind-A point of c.
bool shares_link_point(int c2, int c)
{
    return list_count_common(conn_points_e[c2], conn_points_e[c]) > 0 ||
           list_count_common(conn_points_e[c2], conn_points_a[c]) > 0;
}

// The best joint gain of b with a third army d reached through a connection of b that
// take accepts, leaving out those that share a link point with c. reached, when given,
// is set when some such connection leads to a third army, whether or not it shares a
// link point with c: when none does, the gain is 0 for every c.
template <class Take>
[[gnu::always_inline]] inline int second_link_eyes(int a, int b, int col, int c, Take take, bool* reached = nullptr)
{
    if (!is_army(a) || !is_army(b))
        return 0;
    int best = 0;
    for (uint16_t k = army_strings[b]; k != EOL; k = list_next[k]) {
        int t = list_value[k];
        for (uint16_t j = string_conns[t]; j != EOL; j = list_next[j]) {
            int c2 = list_value[j];
            if (!take(c2, t) || string_color[conn_string1[c2]] != col)
                continue;
            int u = other_string(c2, t);
            if (captured(u))
                continue;
            int d = army_of(u);
            if (!is_army(d) || d == b || d == a)
                continue;
            if (reached != nullptr)
                *reached = true;
            if (shares_link_point(c2, c))
                continue;
            best = std::max(best, army_joint_eyes(b, d) - army_eye_total[b]);
        }
    }
    return best;
}

// Another connection than c2 through one of c2's shared liberties joins s and u.
bool joined_elsewhere(int c2, int s, int u)
{
    for (uint16_t k = conn_points_e[c2]; k != EOL; k = list_next[k])
        for (uint16_t j = point_conns_e[list_value[k]]; j != EOL; j = list_next[j]) {
            int cn = list_value[j];
            if (cn == c2)
                continue;
            int s1 = conn_string1[cn];
            int s2 = conn_string2[cn];
            if ((s1 == s && s2 == u) || (s1 == u && s2 == s))
                return true;
        }
    return false;
}

// The connection cn touches a string of army a.
bool touches_army(int cn, int a)
{
    return army_of(conn_string1[cn]) == a || army_of(conn_string2[cn]) == a;
}

// The records of army m that count as strong spare sources against the weak
// neighbour of army a, counted up to 2: more than 7 eighths, not themselves
// weak-neighbour sources, not links to a and not a's vital points.
int strong_spare_sources(int m, int a)
{
    int n = 0;
    for (uint16_t k = army_life_sources[m]; k != EOL && n < 2; k = list_next[k]) {
        const life_source& r = life_sources[list_value[k]];
        if (r.kind == SOURCE_LOST_NEIGHBOUR || r.kind == SOURCE_WEAK_NEIGHBOUR)
            continue;
        int v = r.kind == SOURCE_RUN_POINT || r.kind == SOURCE_RUN_SPACE ? eye_value_by_count(r.lo) : r.lo;
        if (v <= 7)
            continue;
        if (r.kind == SOURCE_LINK && r.target < MAX_CONNS && touches_army(r.target, a))
            continue;
        if (r.kind == SOURCE_EYE_POINT &&
            list_contains_masked(r.target & EYE_POINT_BITS, army_vital_points[a], EYE_POINT_BITS))
            continue;
        n++;
    }
    return n;
}

// The weak-neighbour record r of army a against the enemy army n, raised by the
// armies around n; true when it changed r.
bool upgrade_weak_nbr_source(int a, int n, life_source& r)
{
    bool raised = false;
    int lo = r.lo;
    int hi = r.hi;
    int sum = 0;
    int best = 0;
    for (uint16_t k = army_nbrs_of(n); k != EOL; k = list_next[k]) {
        int m = list_value[k];
        int fs = army_first_string(m);
        if (m == a || fs == NOSTRING)
            continue;
        int run = army_run_value[m];
        if (run > 3 || army_run_value[a] < 4)
            sum += run;
        if (run > run_threshold[string_color[fs]] || string_aliveness[fs] < 6) {
            if (lo < SURE_SOURCE) {
                lo = SURE_SOURCE;
                hi = std::max(hi, SURE_SOURCE);
                raised = true;
            }
        } else if (best < 2) {
            // Only whether the best is 1, or more, is read below.
            best = std::max(best, strong_spare_sources(m, a));
        }
    }
    if (best > 1) {
        lo += EYE;
        hi += EYE;
        raised = true;
    }
    if (sum < run_threshold[string_color[army_first_string(a)]] || lo > 15) {
        if (sum < 9) {
            if (sum < lo) {
                lo = sum;
                raised = true;
            }
            hi = std::min(hi, sum);
        } else if (best == 1) {
            lo += 12;
            hi += 16;
            raised = true;
        } else {
            lo += EYE;
            hi = std::max(hi + EYE, 12);
            raised = true;
        }
    } else {
        lo = SURE_SOURCE;
        hi = std::max(hi, SURE_SOURCE);
        raised = true;
    }
    r.lo = amount(lo);
    r.hi = amount(hi);
    return raised;
}

} // namespace

int joint_eyes(int a, int b)
{
    return army_joint_eyes(a, b);
}

int joint_eyes3(int a, int b, int c)
{
    if (!is_army(a) || !is_army(b) || !is_army(c))
        return 0;
    // One walk over the three sorted eye lists: the values of the eyes of any of them,
    // and the spoilable ones among them.
    int v = 0, spoil = 0;
    uint16_t ka = army_eyes[a], kb = army_eyes[b], kc = army_eyes[c];
    for (;;) {
        uint16_t va = list_value[ka], vb = list_value[kb], vc = list_value[kc];
        uint16_t e = std::min({va, vb, vc});
        if (e == LIST_SENTINEL_VALUE)
            break;
        v += eye_val[e];
        spoil += spoilable(e);
        if (va == e)
            ka = list_next[ka];
        if (vb == e)
            kb = list_next[kb];
        if (vc == e)
            kc = list_next[kc];
    }
    if (spoil >= 2)
        v += EYE;
    if (spoil >= 4)
        v += EYE;
    if (army_libcount[c] + army_libcount[b] > 15)
        v += 4;
    return v;
}

int single_stone_link_eyes(int a, int b, int x)
{
    int fs = army_first_string_checked(b);
    if (fs == NOSTRING || !conn_eval::on_board(x))
        return 0;
    int other = 1 - string_color[fs];
    int v = 0;
    for (uint16_t k = string_conns[fs]; k != EOL; k = list_next[k]) {
        int cn = list_value[k];
        if (conn_strength[cn] == 0 || conn_points_e[cn] == EOL)
            continue;
        int o = army_of(conn_string1[cn]);
        if (o == b)
            o = army_of(conn_string2[cn]);
        if (!is_army(o) || o == a || o == b)
            continue;
        int p = list_value[conn_points_e[cn]];
        if (point_color_nbrs[2 * p + other] != 0 || !list_contains_sorted(static_cast<uint16_t>(p), point_empty_list[x]))
            continue;
        v += conn_strength[cn] == 1 && army_eye_total[o] > EYE ? EYE : army_eye_total[o];
    }
    return v;
}

int second_link_eyes_weak(int a, int b, int col, int c)
{
    return second_link_eyes(a, b, col, c, [](int c2, int) { return conn_strength[c2] == 2; });
}

namespace {

// The connections second_link_eyes_keyed takes.
constexpr auto keyed_link = [](int c2, int t) { return conn_strength[c2] == 4 && conn_key[c2] == t; };

// second_link_eyes_keyed over the links of one army a, which meet a neighbour b once
// for each connection between them: a neighbour whose keyed connections reach no third
// army gives 0 for every connection, and is not walked again. What the walk reads
// (connections, strings, classes, armies) stands still while a's link sources are
// added.
class keyed_links_seen {
public:
    int get(int a, int b, int col, int c)
    {
        for (int i = 0; i < count_; i++)
            if (bare_[static_cast<size_t>(i)] == b) {
                assert(second_link_eyes(a, b, col, c, keyed_link) == 0);
                return 0;
            }
        bool reached = false;
        int v = second_link_eyes(a, b, col, c, keyed_link, &reached);
        if (!reached && count_ < ENTRIES)
            bare_[static_cast<size_t>(count_++)] = b;
        return v;
    }

private:
    static constexpr int ENTRIES = 16;
    std::array<int, ENTRIES> bare_; // only those below count_ are set
    int count_ = 0;
};

} // namespace

int second_link_eyes_keyed(int a, int b, int col, int c)
{
    return second_link_eyes(a, b, col, c, keyed_link);
}

void third_army_link_sources(int a, int s, int t, [[maybe_unused]] int c)
{
    int b = army_of(t);
    if (!is_army(a) || !is_army(b))
        return;
    for (uint16_t k = string_conns[t]; k != EOL; k = list_next[k]) {
        int c2 = list_value[k];
        if (conn_strength[c2] == 0)
            continue;
        int u = other_string(c2, t);
        if (captured(u))
            continue;
        int d = army_of(u);
        if (!is_army(d) || d == b || d == a || joined_elsewhere(c2, s, u))
            continue;
        int v = std::min(joint_eyes3(a, b, d) - joint_eyes(a, b), THIRD_ARMY_MAX);
        if (conn_strength[c2] == 1 && v > EYE)
            v = EYE;
        else if (v < 0)
            v = 0;
        army_add_life_source(a, SOURCE_LINK, c2, 0, v);
    }
}

void army_link_sources(int a)
{
    int fs = army_first_string_checked(a);
    if (!is_army(a) || fs == NOSTRING)
        return;
    int col = string_color[fs];
    keyed_links_seen keyed;
    // joint_eyes of a and the last army met: the loop leaves the eye records alone.
    int last_b = NOARMY, last_joint = 0;
    for (uint16_t k = army_strings[a]; k != EOL; k = list_next[k]) {
        int s = list_value[k];
        for (uint16_t j = string_conns[s]; j != EOL; j = list_next[j]) {
            int c = list_value[j];
            int strength = conn_strength[c];
            if (strength == 0 && conn_type[c] == CONN_TYPE_DIAGONAL_ONLY)
                continue;
            if (string_color[conn_string1[c]] != col)
                continue;
            int t = other_string(c, s);
            if (captured(t))
                continue;
            int b = army_of(t);
            if (!is_army(b) || b == a)
                continue;
            if (b != last_b) {
                last_b = b;
                last_joint = army_joint_eyes(a, b);
            }
            int v = last_joint - army_eye_total[a] + keyed.get(a, b, col, c);
            if (strength == 4 && conn_key[c] == s)
                v += second_link_eyes_weak(a, b, col, c);
            if (strength == 3)
                third_army_link_sources(a, s, t, c);
            if (army_size[b] == 1 && conn_type[c] == CONN_TYPE_ONE_BENT_LIB && conn_points_e[c] != EOL) {
                int p = list_value[conn_points_e[c]];
                if (point_color_nbrs[2 * p + 1 - col] == 0 && point_empty_nbrs[p] == 2)
                    for (uint16_t i = point_empty_list[p]; i != EOL; i = list_next[i]) {
                        int x = list_value[i];
                        if (list_count_common(point_empty_list[x], army_libs[b]) > 0)
                            v += single_stone_link_eyes(a, b, x);
                    }
            }
            int lo = std::min(v, LINK_SOURCE_MAX);
            int hi = lo;
            if (strength == 1)
                lo = std::min(lo, EYE);
            if (strength == 0) {
                lo = std::min(lo, 1);
                hi = std::min(hi, 4);
            }
            hi = std::min(std::max(hi, lo), LINK_SOURCE_MAX);
            army_add_life_source(a, SOURCE_LINK, c, lo, hi);
        }
    }
}

void add_link_source(int a, int lo, int hi, int c)
{
    if (!is_army(a))
        return;
    lo = std::min(lo, LINK_ADD_LO_MAX);
    for (uint16_t k = army_life_sources[a]; k != EOL; k = list_next[k]) {
        life_source& r = life_sources[list_value[k]];
        if (r.kind == SOURCE_LINK && r.target == c) {
            r.lo = amount(r.lo + lo);
            r.hi = amount(r.hi + hi);
            return;
        }
    }
    army_add_life_source(a, SOURCE_LINK, c, lo, hi);
}

int army_unshared_run(int a, int b)
{
    if (!is_army(a) || !is_army(b))
        return 0;
    int v = army_run_value[b];
    cell_list libs = army_libs[a];
    // Most armies have no running lists, and most of the others' lists are empty.
    if (army_has_run_lists(b))
        for (int k = 0; k < ARMY_RUN_LISTS; k++) {
            cell_list run = army_run_lists[b][k];
            if (run != EOL)
                v -= run_list_weight[k] * list_count_common(run, libs);
        }
    return std::max(v, 0);
}

int army_link_run_sources(int a)
{
    if (!is_army(a) || army_strings[a] == EOL)
        return 0;
    int col = string_color[army_first_string(a)];
    int ra = army_run_value[a];
    int result = 0;
    for (uint16_t k = army_strings[a]; k != EOL; k = list_next[k]) {
        for (uint16_t j = string_conns[list_value[k]]; j != EOL; j = list_next[j]) {
            int c = list_value[j];
            if (conn_strength[c] < 2 || conn_strength[c] > 5 || string_color[conn_string1[c]] != col)
                continue;
            int b = conn_other_army(c, a);
            if (!is_army(b))
                continue;
            int bs = army_first_string(b);
            if (bs == NOSTRING)
                continue;
            int rb = army_run_value[b];
            int threshold = run_threshold[string_color[bs]];
            if (rb >= threshold || (ra >= 4 && rb >= ra && army_unshared_run(a, b) + ra >= threshold) ||
                (string_aliveness[bs] <= 5 && army_eye_sum[b] < 2 * EYE)) {
                add_link_source(a, LINK_ADD_LO_MAX, LINK_ADD_LO_MAX, c);
                result = 1;
            } else if (army_best_make[b] + army_eye_sum[b] >= 2 * EYE && rb > 9) {
                int m = army_best_make[a];
                int e = army_eye_total[a];
                if (m + e < LINK_ADD_LO_MAX)
                    add_link_source(a, m - e + LINK_ADD_LO_MAX, m - e + LINK_ADD_LO_MAX, c);
                else
                    add_link_source(a, 4, 4, c);
                result = 1;
            } else if (rb >= 10 || (ra >= 4 && rb >= 4 && ra + rb >= 10)) {
                continue;
            } else if (rb >= 4) {
                add_link_source(a, 4, 8, c);
                result = 1;
            } else if (rb >= 1) {
                if (army_has_run_lists(b)) {
                    if (rb == 1)
                        add_link_source(a, 2, 4, c);
                    else
                        add_link_source(a, 4, 4, c);
                    result = 1;
                }
            }
        }
    }
    return result;
}

int army_upgrade_weak_nbr_sources(int a)
{
    if (!is_army(a) || army_strings[a] == EOL)
        return 0;
    int result = 0;
    for (uint16_t k = army_life_sources[a]; k != EOL; k = list_next[k]) {
        life_source& r = life_sources[list_value[k]];
        if (r.kind != SOURCE_LOST_NEIGHBOUR && r.kind != SOURCE_WEAK_NEIGHBOUR)
            continue;
        if (!is_army(r.target) || army_strings[r.target] == EOL)
            continue;
        if (upgrade_weak_nbr_source(a, r.target, r))
            result = 1;
    }
    return result;
}
