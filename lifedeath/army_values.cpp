// Army values: what an army is worth saved and killed, what joining, cutting and the
// fate of an army mean for the armies around it, and whether an enemy army is worth
// pressing now. Integer arithmetic throughout, division toward zero; the steps computed
// in float or double form the product in that type and truncate back.
//
// The sets the values keep (the open points of the save extent, the friends of the save
// value, the enemy armies of the neighbour value) are stamped arrays and a fixed buffer
// here, so the list pool is left as found (army_nbrs built where they were EOL aside).
#include <algorithm>
#include <cstdlib>

#include "analysis/analysis.h"
#include "lifedeath/lifedeath.h"

// by_class indexes the class tables, ARMY_VALUE_CLASSES entries long, with what aliveness_class
// returns, so the build stops when the two counts drift apart.
static_assert(ARMY_VALUE_CLASSES == ALIVENESS_CLASSES);

namespace {

// Below this level the stored shares are a tenth of the half value.
constexpr int ARMY_VALUE_FULL_LEVEL = 3;
// Life values: an army of this many eighths counts its eyes as one.
constexpr int ONE_EYE = EYE;
constexpr int TWO_EYES = 2 * EYE;

// The first string of army a; NOSTRING for a non-army or an army without strings.
int first_string(int a)
{
    return is_army(a) ? army_first_string(a) : NOSTRING;
}

// Swaps 0 and 1 only. A colour outside that pair gives a number outside it too, so code that
// indexes with the result has to check it first, as army_neighbour_value does.
int other_color(int color)
{
    return 1 - color;
}

// A table entry by the class of a whole aliveness byte.
int by_class(const std::array<int32_t, ARMY_VALUE_CLASSES>& table, int byte)
{
    return table[aliveness_class(static_cast<uint8_t>(byte))];
}

// Clamping makes a winning_state beyond the table read the nearest end entry instead of memory
// outside it.
int by_winning_state(const std::array<int32_t, WINNING_STATES>& table)
{
    return table[std::clamp(winning_state, 0, WINNING_STATES - 1)];
}

// A colour that is neither black nor white takes black's threshold, which keeps the index inside
// the array.
int run_threshold_of(int color)
{
    return color == BLACK || color == WHITE ? run_threshold[color] : run_threshold[BLACK];
}

// Number of neighbour armies, at most two counted.
bool has_two_neighbours(int a)
{
    cell_list n = army_nbrs_of(a);
    return n != EOL && list_next[n] != EOL;
}

// A set of numbers below N, emptied in constant time by a new stamp.
template <int N>
struct stamp_set {
    std::array<uint32_t, N> mark{};
    // Marks and stamp both start at 0, so before the first clear() each number reads as already
    // present. Call clear() before the first insert().
    uint32_t stamp = 0;
    void clear()
    {
        // After the stamp wraps to 0, marks left by much earlier rounds could match again, so the
        // array is wiped and counting restarts at 1.
        if (++stamp == 0) {
            mark.fill(0);
            stamp = 1;
        }
    }
    // 1 when v was new (and is now in the set).
    bool insert(int v)
    {
        if (mark[v] == stamp)
            return false;
        mark[v] = stamp;
        return true;
    }
    bool contains(int v) const
    {
        return mark[v] == stamp;
    }
};

// The open points counted once across the liberties of one save extent.
stamp_set<MAX_POINTS> extent_seen;
// The armies of the save value's friends term.
stamp_set<MAX_ARMIES> friends_seen;

// Step 2 of army_save_value: the extent, an open point counted once for the army.
int save_extent(int a)
{
    int n = army_size[a];
    extent_seen.clear();
    for (cell_list c = army_libs[a]; c != EOL; c = list_next[c]) {
        int p = list_value[c];
        // An edge liberty adds edge_count - 1, so an edge_count of 1 adds nothing. One whose
        // edge_flags is 2 goes to the branch below and is treated like an inner liberty.
        if (edge_count[p] != 0 && edge_flags[p] != 2) {
            n += edge_count[p] - 1;
        } else if (point_shape[p] != 1 && point_empty_nbrs[p] > 1) {
            for (cell_list e = point_empty_list[p]; e != EOL; e = list_next[e]) {
                int q = list_value[e];
                if (point_shape[q] == SHAPE_OPEN && edge_count[q] == 0 && extent_seen.insert(q))
                    n++;
            }
        }
    }
    // An army of 3 stones with 4 liberties that added nothing above gets 3 + 3 = 6, then 7. A lone
    // stone with 2 such liberties stays at 2, as the extra point needs more than 2.
    n += army_libcount[a] - 1;
    if (n > 2)
        n++;
    return n;
}

// Step 3 of army_save_value: what the weak friends joined by weak links add.
int save_friends(int a)
{
    friends_seen.clear();
    // The army enters its own set first, so a link leading back to one of its strings is not taken
    // for a friend.
    friends_seen.insert(a);
    int f = 0;
    // 1 (and the term added) when the string's army is new and weak.
    auto try_string = [&f](int s) {
        int b = string_army[s];
        // A refused string leaves its army out of the set, so another string of that army with a
        // higher aliveness can still bring the term in later.
        if (!is_army(b) || friends_seen.contains(b) || string_aliveness[s] <= 7)
            return false;
        friends_seen.insert(b);
        // With 3 liberties, 2 stones and a mean life of 10, a friend adds 5 * 40 / 2 = 100 at
        // aliveness 18, but 5 * 40 / 5 = 40 at aliveness 10.
        int w = string_aliveness[s] > 17 ? 2 : 5;
        f += (army_libcount[b] + army_size[b]) * (50 - string_mean_life[s]) / w;
        return true;
    };
    for (cell_list c = army_strings[a]; c != EOL; c = list_next[c])
        for (cell_list k = string_conns[list_value[c]]; k != EOL; k = list_next[k]) {
            int cn = list_value[k];
            int strength = conn_strength[cn];
            if (strength != 1 && strength != 2 && strength != 5)
                continue;
            // Either end of the link may be this army's own string. That end is refused by the
            // set, so the second end is tried when the first adds nothing.
            if (!try_string(conn_string1[cn]))
                try_string(conn_string2[cn]);
        }
    return f;
}

// Step 10 of army_save_value: the neighbours term, at most SAVE_NEIGHBOURS_MAX.
int save_neighbours(int a)
{
    int total = 0;
    for (cell_list c = army_nbrs_of(a); c != EOL; c = list_next[c]) {
        int b = list_value[c];
        int fb = first_string(b);
        if (fb == NOSTRING)
            continue;
        int cb = string_aliveness[fb];
        bool threatened = string_threat[fb] != 0;
        // Aliveness 8 or 12, or not being stronger than a, gives a flat 50. A threatened neighbour
        // also lands here but adds nothing.
        if (cb == 8 || cb == 12 || threatened || army_stronger(b, a) == 0) {
            if (!threatened)
                total += 50;
        } else {
            // Score 0 takes the score out of the kill value: there is no cut for a negative score
            // or a large lead, and urgency scales to 0. army_kill_value does not call
            // army_save_value back, so the two do not recurse.
            total += army_kill_value(b, string_life_values[fb][0], 0) +
                     (army_libcount[b] + army_size[b]) * by_class(neighbour_weight_by_class, cb);
        }
    }
    return std::min(total, SAVE_NEIGHBOURS_MAX);
}

// The last step of both values: an army with an eye that can run is worth little.
int running_damping(int a, int total)
{
    int r = army_run_value[a];
    // The part above 50 fades in a straight line between run values 16 and 32. A total of 250 with
    // run value 24 becomes 8 * 200 / 16 + 50 = 150. At 16 or less it stays whole, and from 32 on
    // just 50 is left.
    if (army_eye_total[a] >= ONE_EYE && total > 50) {
        if (r >= 32)
            total = 50;
        else if (r > 16)
            total = (32 - r) * (total - 50) / 16 + 50;
    }
    return total;
}

// Sum of eye_val over the army's eye records, eye_type 3 left out.
int eye_val_sum(int b)
{
    int sum = 0;
    for (cell_list c = army_eyes[b]; c != EOL; c = list_next[c]) {
        int e = list_value[c];
        if (e > 0 && e < MAX_EYES && eye_type[e] != EYE_BETWEEN_ARMIES)
            sum += eye_val[e];
    }
    return sum;
}

// Step 4 of army_kill_value: the extent, open points counted afresh for every liberty.
int kill_extent(int a)
{
    int n = 0;
    for (cell_list c = army_libs[a]; c != EOL; c = list_next[c]) {
        int p = list_value[c];
        // Unlike in save_extent, the two tests are independent: an edge liberty can add its open
        // points here and its edge_count - 1 below.
        if (point_shape[p] != 1 && point_empty_nbrs[p] > 1)
            for (cell_list e = point_empty_list[p]; e != EOL; e = list_next[e]) {
                int q = list_value[e];
                if (point_shape[q] == SHAPE_OPEN && edge_count[q] == 0)
                    n++;
            }
        if (edge_count[p] == 0)
            n += point_empty_nbrs[p] == 3 ? 1 : 0;
        else
            n += edge_count[p] - 1;
    }
    return n + army_libcount[a] + army_size[a] - 1;
}

// The string on the last move's point when that move is a stone; NOSTRING otherwise.
int last_move_string()
{
    if (move_count <= 0 || move_count > MAX_MOVES)
        return NOSTRING;
    int p = move_point[move_count - 1];
    // A move that is not a board point ends here, before point_string is read.
    if (p < 0 || p >= num_points)
        return NOSTRING;
    return point_string[p];
}

int army_share(int v)
{
    // The two divisions truncate separately: below the full level 399 becomes 199 and then 19.
    v /= 2;
    if (play_level < ARMY_VALUE_FULL_LEVEL)
        v /= 10;
    return v;
}

// Values are worked out per army but stored per string, so each string of the army receives the
// same number.
void set_army_strings(int a, std::array<int32_t, MAX_STRINGS>& field, int v)
{
    for (cell_list c = army_strings[a]; c != EOL; c = list_next[c])
        field[list_value[c]] = v;
}

} // namespace

// Life gained per point (d) times the extent (n), plus the friends, eye and neighbour terms. The
// aliveness, life figures and threat of the first string stand for the whole army. life2 is the
// army's life when the opponent moves first, which refresh_army_values takes from
// string_life_values[fs][1].
int army_save_value(int a, int life2)
{
    int fs = first_string(a);
    if (fs == NOSTRING)
        return 0;
    const int cls = string_aliveness[fs];
    const int color = string_color[fs];

    int n = save_extent(a);
    int friends = cls > 7 ? save_friends(a) : 0;
    if (n > 25 && cls <= 9)
        n = 25;

    // The swing between the army's mean life and its life with the opponent first.
    int swing = string_mean_life[fs] - life2;
    int half = swing / 2;
    // The swing grows by its own half while that is below life2 + 50, otherwise by half of life2 +
    // 50. Mean life 30 with life2 10 gives 20 + 10 = 30; mean life 20 with life2 -40 gives 60 + 5
    // = 65.
    int d = half < life2 + 50 ? swing + half : swing + (life2 + 50) / 2;

    const int run = army_run_value[a];
    const int link = army_link_run[a] / 2;
    if (cls == 2 || cls == 3) {
        if (winning_state >= 2)
            d += 5;
        if (cls == 3 && run + link < 9)
            d += 9 - (run + link);
        d += 1;
    } else if (cls == 8 || cls == 12) {
        if (winning_state >= 2)
            d += 5;
        // Lack of running room raises the gain: run 4 and link 2 add (16 - 4 - 2) / 2 = 5. From 16
        // on nothing is added.
        if (run + link < 16)
            d += (16 - run - link) / 2;
        d += 1;
    }
    // The limit comes before the cached reading is consulted, so a reading can still lift d above
    // 75.
    d = std::min(d, 75);

    uint16_t root = NONODE;
    if (life_cache_lookup(static_cast<uint16_t>(fs), LD_KILL, other_color(color), root) && root != NONODE) {
        int m = string_mean_life[fs];
        int v = ld_result_value(root, -m, 1);
        // A cached reading of the opponent's kill replaces the estimate only when it shows a
        // larger gain; it does not lower d.
        if (m + v > d)
            d = m + v;
    }

    int total = d * n + friends;
    // The army has no full eye yet but one move can make it one. The bonus is doubled when
    // army_make_after_break falls short of an eye, that is, when the chance does not outlast a
    // break.
    if (army_eye_total[a] < ONE_EYE && army_best_make[a] >= ONE_EYE)
        total += army_make_after_break[a] < ONE_EYE ? phase_margin / 2 : phase_margin / 4;

    if (cls >= 2 && army_size[a] >= 2) {
        bool counts = string_threat[fs] == 0;
        // A threatened first string gets the neighbour term only if its first stone was played on
        // a point whose eye record is worth more than 4. string_first_stone is an index into the
        // move record, so stone, point and eye number are range-checked in turn.
        if (!counts) {
            int stone = string_first_stone[fs];
            int p = stone >= 0 && stone < MAX_MOVES ? move_point[stone] : NOSQUARE;
            int e = p >= 0 && p < num_points ? point_eye[p] : 0;
            counts = e > 0 && e < MAX_EYES && eye_val[e] > 4;
        }
        if (counts)
            total += save_neighbours(a);
    }
    // The cap comes before the damping, so a running army is scaled down from the capped total and
    // not from the raw one.
    total = std::min(total, SAVE_VALUE_MAX);
    return running_damping(a, total);
}

// Half the swing between the army moving first (r1) and the opponent moving first (r2), times the
// extent. Cached readings first correct r1 and r2; eye, target and lead adjustments follow the
// product.
int army_kill_value(int a, int life1, int score)
{
    int fs = first_string(a);
    if (fs == NOSTRING)
        return 0;
    const int cls = string_aliveness[fs];
    const int color = string_color[fs];
    const int life2 = string_life_values[fs][1];
    const int m = string_mean_life[fs];
    // Both lookups below write this, so the lead reduction near the end sees the kill reading when
    // there is one, else the save reading, else LD_UNKNOWN.
    int kind = LD_UNKNOWN;

    int r1 = life1;
    uint16_t root = NONODE;
    if (life_cache_lookup(static_cast<uint16_t>(fs), LD_SAVE, color, root) && root != NONODE) {
        kind = ld_result_kind(root);
        int v = ld_result_value(root, m, 1);
        // A failed save can only lower r1 and a successful one can only raise it. The kill reading
        // below works the other way round on r2, where success means less life.
        if (kind <= LD_LIKELY_FAILURE)
            r1 = std::min(life1, v);
        else if (kind >= LD_LIKELY_SUCCESS)
            r1 = std::max(life1, v);
    }
    int r2 = life2;
    root = NONODE;
    if (life_cache_lookup(static_cast<uint16_t>(fs), LD_KILL, other_color(color), root) && root != NONODE) {
        kind = ld_result_kind(root);
        int v = ld_result_value(root, m, 0);
        if (kind <= LD_LIKELY_FAILURE)
            r2 = std::max(life2, v);
        else if (kind >= LD_LIKELY_SUCCESS)
            r2 = std::min(life2, v);
    }
    // Keeps the swing from turning negative when the corrected figures cross.
    r2 = std::min(r2, r1);

    int n = kill_extent(a);
    // The single stone is tested first, so its limit of 5 holds whatever its class.
    if (army_size[a] == 1)
        n = std::min(n, 5);
    else if (cls == 6)
        n = std::min(n, 6);
    else if (cls < 12)
        n = std::min(n, 15);

    // With r1 = 40 and r2 = -20 the mean is 10 and s is 30.
    int s = r1 - (r1 + r2) / 2;
    if (cls == 18 && army_run_value[a] != 0)
        s += 10;
    if (cls >= 19 && score < 0)
        s = score < -2500 ? 1 : s / 2;
    // At least 1, so halving or an empty swing does not wipe out the extent.
    s = std::max(s, 1);

    int value = s * n;
    if (army_eye_total[a] < ONE_EYE && army_best_make[a] >= ONE_EYE && army_eye_total[a] + army_best_make[a] < TWO_EYES)
        value += phase_margin;
    // This limit is applied before the urgency is added, so a target can still rise above
    // RUNNING_KILL_MAX.
    if (army_run_value[a] >= run_threshold_of(color))
        value = std::min(value, RUNNING_KILL_MAX);
    if (army_is_target(a, other_color(color), 0))
        value += army_urgency(a, score);
    value = std::min(value, KILL_VALUE_MAX);

    if (kind < LD_LIKELY_SUCCESS && winning_state > 2 && string_threat[fs] != 2) {
        // The factor slides from 1 at a lead of 1000 to a quarter at 4000, where it meets the
        // fixed quarter used beyond. A value of 800 at a lead of 2500 becomes 800 * 50 / 80 = 500.
        int lead = std::abs(score);
        if (lead > 4000)
            value /= 4;
        else if (lead > 1000)
            value = static_cast<int>(value * (100.0 - lead / 50.0) / 80.0);
    }
    return running_damping(a, value);
}

int army_urgency(int a, int score)
{
    if (first_string(a) == NOSTRING || winning_state < 3)
        return 0;
    // With 4 liberties and 3 stones this is 10 * 15 = 150. If the last move belongs to the army it
    // becomes 400, otherwise 150 / 4 + 100 = 137.
    int u = (army_libcount[a] + 2 * army_size[a]) * 15;
    int s = last_move_string();
    if (s != NOSTRING && list_contains_sorted(static_cast<uint16_t>(s), army_strings[a]))
        u += 250;
    else if (u > 100)
        u = u / 4 + 100;
    if (has_two_neighbours(a))
        u += 100;
    // Urgency grows with the size of the lead, whichever side has it: a lead of 1250 keeps half,
    // an even score gives 0.
    int lead = std::abs(score);
    if (lead < 2500)
        u = static_cast<int>(static_cast<float>(u) * static_cast<float>(lead) / 2500.0f);
    return u;
}

int army_is_target(int a, int color, int handicap)
{
    int fs = first_string(a);
    if (fs == NOSTRING || winning_state < 3 || (color != BLACK && color != WHITE) ||
        string_color[fs] != other_color(color))
        return 0;
    const int last = last_move_string();
    // On 361 points this means more than 45 moves, or black with a handicap of at least 6.
    // army_kill_value passes handicap 0, so from there the second test can hold only on boards of
    // fewer than 60 points.
    const bool late = move_count > num_points / 8 || (color == BLACK && handicap >= num_points / 60);
    for (cell_list c = army_strings[a]; c != EOL; c = list_next[c]) {
        int s = list_value[c];
        int cls = string_aliveness[s];
        bool threatened = string_threat[s] != 0;
        if (last == s && (cls >= 19 || threatened) && late)
            return 1;
        if (cls == CAPTURED && string_libcount[s] > 1)
            for (cell_list e = string_enemies[s]; e != EOL; e = list_next[e]) {
                int t = list_value[e];
                int ct = string_aliveness[t];
                if (ct == 2 || ct == 3 || ct == 5)
                    return 1;
                // An enemy of aliveness 0 or 1 counts only while its army's eyes add up to less
                // than two. Having no army or no eye records is taken as falling short.
                if (ct == 0 || ct == 1) {
                    int b = string_army[t];
                    if (!is_army(b) || army_eyes[b] == EOL || eye_val_sum(b) < TWO_EYES)
                        return 1;
                }
            }
        if (cls == CAPTURED && string_size[s] > 7 && string_libcount[s] > 2)
            return 1;
        if (cls >= 18 && cls <= 21 && army_libcount[a] > 3)
            return 1;
        if (threatened && (army_size[a] > 2 || has_two_neighbours(a)))
            return 1;
    }
    return 0;
}

int army_neighbour_value(int a)
{
    int fs = first_string(a);
    if (fs == NOSTRING)
        return 0;
    const int color = string_color[fs];
    const int opponent = other_color(color);
    const bool threatened = string_threat[fs] != 0;

    // The enemy armies, ascending, no repeats.
    std::array<uint16_t, MAX_ARMIES> set{};
    int count = 0;
    auto insert = [&set, &count](int b) {
        if (!is_army(b))
            return;
        // Sorted insertion: each army enters once, so the loops below visit each pair once and in
        // a fixed order.
        int i = 0;
        while (i < count && set[i] < b)
            i++;
        if (i < count && set[i] == b)
            return;
        for (int j = count; j > i; j--)
            set[j] = set[j - 1];
        set[i] = static_cast<uint16_t>(b);
        count++;
    };
    for (cell_list c = army_nbrs_of(a); c != EOL; c = list_next[c]) {
        int b = list_value[c];
        int fb = first_string(b);
        // Threatened neighbours are left out unless this army is threatened itself. The liberty
        // scan below leaves out threatened strings in either case.
        if (fb != NOSTRING && string_aliveness[fb] != CAPTURED && (string_threat[fb] == 0 || threatened))
            insert(b);
    }
    // The colour is part of the index into point_adj_strings, which holds two lists per point, so
    // it is checked first.
    if (opponent == BLACK || opponent == WHITE)
        for (cell_list c = army_libs[a]; c != EOL; c = list_next[c]) {
            int p = list_value[c];
            if (point_shape[p] != 1)
                continue;
            for (cell_list k = point_adj_strings[2 * p + opponent]; k != EOL; k = list_next[k]) {
                int t = list_value[k];
                if (string_aliveness[t] != CAPTURED && string_threat[t] == 0)
                    insert(string_army[t]);
            }
        }

    int sum = 0;
    for (int i = 0; i < count; i++)
        for (int j = i + 1; j < count; j++) {
            int b = set[i];
            int c = set[j];
            int v = cut_armies_value(b, c);
            if (v > 200 && armies_linked(b, c, a))
                v = 200;
            // armies_linked also accepts a shared liberty, so such a pair is first limited to 200
            // and then halved: 300 ends as 100.
            if (list_count_common(army_libs[b], army_libs[c]) > 0)
                v /= 2;
            sum += v;
        }
    // Pair values 100, 60 and 20 among three armies give 2 * 180 / 3 = 120. A non-zero sum needs
    // at least one pair, so count is not 0 when it divides.
    int base = sum != 0 ? 2 * sum / count : 0;

    // For a threatened army running does not matter: it gets half the base plus a bonus for links
    // between enemies of the same string and a weight for its own size.
    if (threatened) {
        int extra = 0;
        if (count >= 2) {
            for (cell_list c = army_strings[a]; c != EOL; c = list_next[c]) {
                cell_list enemies = string_enemies[list_value[c]];
                for (cell_list e = enemies; e != EOL; e = list_next[e]) {
                    int e1 = list_value[e];
                    for (cell_list k = string_conns[e1]; k != EOL; k = list_next[k]) {
                        int cn = list_value[k];
                        if (conn_type[cn] != 9)
                            continue;
                        int e2 = conn_string1[cn] == e1 ? conn_string2[cn] : conn_string1[cn];
                        if (e2 != e1 && list_contains_sorted(static_cast<uint16_t>(e2), enemies))
                            extra += 50 + phase_margin / 2;
                    }
                }
            }
            if (base != 0)
                extra += by_class(split_weight_by_class, string_aliveness[fs]) * army_size[a];
        }
        return base / 2 + extra;
    }
    int t = run_threshold_of(color);
    int r = army_run_value[a];
    if (r >= t)
        return 0;
    // The closer the army is to its run threshold, the less remains: threshold 20, run value 5 and
    // base 120 give 15 * 120 / 20 = 90.
    return static_cast<int>(static_cast<float>(t - r) * static_cast<float>(base) / static_cast<float>(t));
}

int connect_armies_value(int a, int b)
{
    int fa = first_string(a);
    int fb = first_string(b);
    if (fa == NOSTRING || fb == NOSTRING || a == b)
        return 0;
    const int ca = string_aliveness[fa];
    const int cb = string_aliveness[fb];
    if (ca == CAPTURED || cb == CAPTURED || (ca >= 22 && cb >= 22) || (ca >= 20 && cb >= 20 && winning_state >= 3))
        return 0;

    int sa = army_size[a] + army_libcount[a] - 1;
    int sb = army_size[b] + army_libcount[b] - 1;
    // An army that can run needs the link less: weight 40 at run value 24 becomes 8 * 40 / 16 =
    // 20. From 17 on the result is at least 5, and above 32 it is exactly 5.
    auto weight = [](int army, int cls) {
        int w = by_class(connect_weight_by_class, cls);
        int run = army_run_value[army];
        if (run > 32)
            return 5;
        if (run >= 17)
            return std::max(5, (32 - run) * w / 16);
        return w;
    };
    int wa = weight(a, ca);
    int wb = weight(b, cb);

    if (ca < 2 && cb < 2)
        return std::min(by_winning_state(connect_alive_percent) * phase_margin / 100, 100);
    if (ca < 8)
        sa = std::min(sa, 10);
    if (cb < 8)
        sb = std::min(sb, 10);
    if (ca < 8 && cb < 8)
        return std::min(std::max(wa * sa, wb * sb) / 2, 300);
    if (ca < 8 || cb < 8) {
        // The side below 8 keeps a quarter of its weight, so the other side's product dominates
        // the sum.
        if (ca < 8)
            wa /= 4;
        else
            wb /= 4;
        int v = wa * sa + wb * sb;
        if (string_threat[fa] == 0 && string_threat[fb] == 0)
            v += by_winning_state(connect_safe_bonus);
        return std::min(v, 400);
    }
    if (ca < 20 || cb < 20) {
        // Above class 17 an army's size is weighed by its partner's mean life: size figure 6
        // joined to mean life 10 gives 60 * 6 / 2 = 180. When both are above 17 the second block
        // overrides the first.
        if (ca > 17) {
            wa = string_mean_life[fb] + 50;
            wb = 0;
        }
        if (cb > 17) {
            wb = string_mean_life[fa] + 50;
            wa = 0;
        }
        int v = std::min((wa * sa + wb * sb) / 2, 250);
        // Added after the limit of 250, so the result can exceed it.
        if (ca == 13)
            v += 25 * army_libcount[b];
        if (cb == 13)
            v += 25 * army_libcount[a];
        return v;
    }
    return winning_state == 2 ? 100 : 50;
}

int cut_armies_value(int a, int b)
{
    int fa = first_string(a);
    int fb = first_string(b);
    if (fa == NOSTRING || fb == NOSTRING)
        return 0;
    const int ca = string_aliveness[fa];
    const int cb = string_aliveness[fb];
    if ((ca == CAPTURED && cb > 19) || (cb == CAPTURED && ca > 19))
        return 0;

    auto size = [](int army) {
        // Liberties count up to 10. With 3 liberties and 2 stones this is 4, raised to 5; from 6
        // on nothing is added.
        int s = std::min<int>(army_libcount[army], 10) - 1 + army_size[army];
        return s < 6 ? s + 1 : s;
    };
    const int pa = by_class(cut_weight_by_class, ca) * size(a);
    const int pb = by_class(cut_weight_by_class, cb) * size(b);
    const bool ahead = winning_state > 2;

    int v;
    if (ca < 8 && cb < 8) {
        v = std::min(std::max(pa, pb), ca < 2 && cb < 2 ? 100 : 400);
    } else if (ca < 8 || cb < 8) {
        // The alive army's product, weighed by the other's eyes, and the other's.
        int alive_product = ca < 8 ? pa : pb;
        // With an alive product of 320, the other army's eyes at 8, its product 100 and mean life
        // -10: t is 300 * 8 / 16 = 150 and v is 250 * 60 / 100 = 150. At mean life 50 the cut is
        // worth nothing.
        int other = ca < 8 ? b : a;
        int other_first = ca < 8 ? fb : fa;
        int other_product = ca < 8 ? pb : pa;
        int t = std::min(alive_product, 300) * army_eye_total[other] / 16;
        v = (other_product + t) * (50 - string_mean_life[other_first]) / 100;
    } else if (ca < 16 && cb < 16) {
        int eyes = army_extra_eyes[a] + army_eye_total[a] + army_extra_eyes[b] + army_eye_total[b];
        v = eyes < 24 ? std::min(pa, pb) : pa + pb;
        v = std::min(v, 600);
    } else if (ca < 20 && cb < 20) {
        v = std::min(std::min(pa, pb) + (ahead ? 150 : 0), 300);
    } else if (ca >= 20 && cb >= 20) {
        v = ahead ? std::min((size(a) + size(b)) * 50, 300) : 0;
    } else {
        v = (ca >= 20 ? pa : pb) + (ahead ? 100 : 0);
    }
    if (string_threat[fa] != 0 || string_threat[fb] != 0)
        v = std::min(v, 200);
    // The level reduction follows the threat limit, so at level 0 a threatened pair is worth at
    // most 50.
    if (play_level == 0)
        v /= 4;
    else if (play_level == 1)
        v /= 2;
    return v;
}

// Whether b and c hold together without a: through another threatened army that touches both, a
// shared liberty, or a link of strength 2. The neighbours and links are walked from b's side.
int armies_linked(int b, int c, int a)
{
    if (first_string(b) == NOSTRING || first_string(c) == NOSTRING)
        return 0;
    for (cell_list k = army_nbrs_of(b); k != EOL; k = list_next[k]) {
        int n = list_value[k];
        if (n != a && army_threatened(n) && list_contains_sorted(static_cast<uint16_t>(c), army_nbrs_of(n)))
            return 1;
    }
    if (list_count_common(army_libs[b], army_libs[c]) > 0)
        return 1;
    for (cell_list s = army_strings[b]; s != EOL; s = list_next[s])
        for (cell_list k = string_conns[list_value[s]]; k != EOL; k = list_next[k]) {
            int cn = list_value[k];
            if (conn_strength[cn] == 2 && (string_army[conn_string1[cn]] == c || string_army[conn_string2[cn]] == c))
                return 1;
        }
    return 0;
}

int army_stronger(int a, int b)
{
    int fa = first_string(a);
    int fb = first_string(b);
    if (fa == NOSTRING || fb == NOSTRING)
        return 0;
    int ca = string_aliveness[fa];
    int cb = string_aliveness[fb];
    // A lower aliveness is the stronger one. Equal armies give 0 in both directions, except that
    // at 11 the higher run value wins.
    if (ca < cb)
        return 1;
    return ca == 11 && cb == 11 && army_run_value[a] > army_run_value[b] ? 1 : 0;
}

// The two passes do not feed each other: army_save_value calls army_kill_value for its neighbours
// and does not read string_kill_value. Armies without strings are skipped.
void refresh_army_values(int score)
{
    for (int a = 0; a < NOARMY; a++) {
        int fs = army_first_string(a);
        if (fs != NOSTRING)
            set_army_strings(a, string_save_value, army_share(army_save_value(a, string_life_values[fs][1])));
    }
    for (int a = 0; a < NOARMY; a++) {
        int fs = army_first_string(a);
        if (fs != NOSTRING)
            set_army_strings(a, string_kill_value, army_share(army_kill_value(a, string_life_values[fs][0], score)));
    }
}
