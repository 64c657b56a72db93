// The eyes that count for an army, with their total in eighths, and the life sources
// an army has in its weak enemy neighbours. Eyes made by capturing a live enemy string
// (EYE_CAPTURE) never count for an army here.
#include <algorithm>
#include <bitset>

#include "analysis/analysis.h"
#include "analysis/army_values.h"
#include "analysis/conn_eval_detail.h"

using conn_eval::anchor_of;
using conn_eval::captured;

namespace {

// Counts the record e for the army unless it is none or an eye made by capturing.
void add_eye(int a, int e)
{
    // The same record is offered again and again, by several liberties or strings, while
    // army_collect_eyes adds one value per list entry, so the list must hold each number once.
    if (e != 0 && eye_type[e] != EYE_CAPTURE)
        list_insert_sorted(static_cast<uint16_t>(e), army_eyes[a]);
}

// The record at the first stone of s.
int string_eye(int s)
{
    return point_eye[anchor_of(s)];
}

// The enemy string e next to army a: a CAPTURED one is noted and its record counts, a
// threatened one's record counts.
void add_enemy_eye(int a, int e, cell_list& noted)
{
    if (captured(e)) {
        list_insert_sorted(static_cast<uint16_t>(e), noted);
        add_eye(a, string_eye(e));
    } else if (string_threat[e] != 0) {
        add_eye(a, string_eye(e));
    }
}

// A stone of colour col stands on p.
bool holds_color(int p, int col)
{
    uint16_t s = point_string[p];
    return s != NOSTRING && string_color[s] == col;
}

// Step 2 of army_collect_eyes for the liberty p of a inside the captured-stone region
// e: true when a shared liberty makes e count for a larger (or equal) army.
bool region_counts_elsewhere(int a, int p, int e, int c)
{
    for (uint16_t k = point_conns_e[p]; k != EOL; k = list_next[k]) {
        int cn = list_value[k];
        if (string_color[conn_string1[cn]] != c || conn_count_e[cn] != 1)
            continue;
        int o = conn_other_army(cn, a);
        // The weight is liberties plus stones, and a tie does not spare a: with 6 + 4 = 10 it
        // keeps the record against an army of 9, but goes on to the test below against one of 10.
        if (!is_army(o) || army_libcount[a] + army_size[a] > army_libcount[o] + army_size[o])
            continue;
        // The record is lost to the other army only if every other liberty of a on e is listed
        // among the empty points of p. One liberty of a farther inside the region keeps it for a;
        // having no other liberty there leaves near true.
        bool near = true;
        for (uint16_t j = army_libs[a]; j != EOL && near; j = list_next[j]) {
            int q = list_value[j];
            if (q != p && point_eye[q] == e && !list_contains_sorted(static_cast<uint16_t>(q), point_empty_list[p]))
                near = false;
        }
        if (near)
            return true;
    }
    return false;
}

// The armies a capture of n would join to a.
void joined_armies(int a, int n, cell_list& joined)
{
    int nc = string_color[army_first_string(n)];
    int ac = 1 - nc;
    for (uint16_t k = army_nbrs_inline(n); k != EOL; k = list_next[k]) {
        int m = list_value[k];
        if (m == a || army_captured(m))
            continue;
        list_insert_sorted(static_cast<uint16_t>(m), joined);
        int fs = army_first_string(m);
        // A lone stone with one liberty left brings in more armies when that liberty has no empty
        // neighbour and no stone of n's colour beside it: the armies of colour ac around that
        // point are then joined too.
        if (string_threat[fs] != 1 || army_size[m] != 1 || army_libcount[m] != 1 || army_libs[m] == EOL)
            continue;
        int l = list_value[army_libs[m]];
        if (point_empty_nbrs[l] != 0 || point_color_nbrs[2 * l + nc] != 0)
            continue;
        for (uint16_t j = point_adj_strings[2 * l + ac]; j != EOL; j = list_next[j]) {
            int o = string_army[list_value[j]];
            if (is_army(o) && o != a)
                list_insert_sorted(static_cast<uint16_t>(o), joined);
        }
    }
    for (uint16_t k = army_libs[n]; k != EOL; k = list_next[k]) {
        int p = list_value[k];
        int start = point_nbr_start[p];
        for (int i = start; i < nbr_end[start]; i++) {
            uint16_t s = point_string[p + nbr_offset[i]];
            if (s == NOSTRING)
                continue;
            int o = string_army[s];
            if (!is_army(o))
                continue;
            // The string s touches the empty point p, so a count of one liberty means p is its
            // last one, and the armies around s's army are joined as well. Strings of n itself
            // pass through here too.
            if (string_color[s] == nc && string_libcount[s] == 1) {
                for (uint16_t j = army_nbrs_inline(o); j != EOL; j = list_next[j])
                    if (list_value[j] != a)
                        list_insert_sorted(list_value[j], joined);
            } else if (string_color[s] == ac && o != a) {
                list_insert_sorted(static_cast<uint16_t>(o), joined);
            }
        }
    }
}

// The source value of the weak neighbour n of a, 0..WEAK_NBR_SOURCE_MAX.
int weak_nbr_value(int a, int n)
{
    int sum = 0;
    int largest = 0;
    int edge_sum = 0;
    for (uint16_t k = army_libs[n]; k != EOL; k = list_next[k]) {
        int p = list_value[k];
        sum += point_empty_nbrs[p];
        largest = std::max<int>(largest, point_empty_nbrs[p]);
        if (edge_flags[p] != 0 && edge_count[p] > 1)
            edge_sum += edge_count[p] - 1;
    }
    int open = sum - largest;
    // The roomiest liberty is left out, so an army with a single liberty gets no room value.
    // Liberties with 3, 2 and 1 empty neighbours give 6 - 3 = 3 and room 2; with 3, 3 and 2 they
    // give 8 - 3 = 5 and room 4.
    int room = open >= 5 ? 4 : open >= 3 ? 2 : 0;
    int libs = army_libcount[n];
    // With edge_sum 8, 3 liberties and 2 stones, the deduction is 3 + min(3, 2) = 5 and k is 3.
    // Above 5 stones the first term of the min is negative and shrinks the deduction: 9 stones and
    // 3 liberties give 3 - 4 = -1, so k becomes edge_sum + 1.
    int k = std::max(0, edge_sum - (libs + std::min(5 - army_size[n], libs - 1)));
    int value = capture_shared_eyes(a, n) + room + eye_value_by_count(k);
    // A sum of 7 stays as it is and 8 becomes 9; the cap is applied after this step, so the result
    // still keeps to its range.
    if (value > 7)
        value++;
    return std::min(value, WEAK_NBR_SOURCE_MAX);
}

} // namespace

// Works in two passes. The first takes the records of enemy strings touching a, directly or across
// a liberty of shape 1, and notes the captured ones; the second steps through those noted to the
// other strings around them and takes the eyes of a's own colour at their liberties.
void army_captured_nbr_eyes(int a)
{
    if (!is_army(a))
        return;
    int c = string_color[army_first_string(a)];
    cell_list noted = EOL;
    for (uint16_t k = army_strings[a]; k != EOL; k = list_next[k]) {
        int s = list_value[k];
        for (uint16_t j = string_enemies[s]; j != EOL; j = list_next[j])
            add_enemy_eye(a, list_value[j], noted);
        for (uint16_t j = string_libs[s]; j != EOL; j = list_next[j]) {
            int p = list_value[j];
            if (point_shape[p] != 1)
                continue;
            // The per-colour lists are indexed by twice the point plus the colour, so 1 - c picks
            // the enemy strings around p. A string met both here and through string_enemies is
            // simply offered twice.
            for (uint16_t i = point_adj_strings[2 * p + 1 - c]; i != EOL; i = list_next[i])
                add_enemy_eye(a, list_value[i], noted);
        }
    }
    for (uint16_t k = noted; k != EOL; k = list_next[k]) {
        int e = list_value[k];
        for (uint16_t j = string_enemies[e]; j != EOL; j = list_next[j]) {
            int f = list_value[j];
            if (string_army[f] == a || captured(f))
                continue;
            for (uint16_t i = string_libs[f]; i != EOL; i = list_next[i]) {
                int r = point_eye[list_value[i]];
                if (r != 0 && eye_color[r] == c)
                    add_eye(a, r);
            }
        }
    }
    list_free(noted);
}

// Adds to pot without resetting it, so the caller must set its start value. The list army_eyes[a]
// is not cleared either: records put there beforehand, as by army_captured_nbr_eyes, enter the
// total too. An army without strings returns 0 and leaves pot alone.
int army_collect_eyes(int a, int& pot)
{
    if (!is_army(a) || army_strings[a] == EOL)
        return 0;
    int fs = army_first_string(a);
    int c = string_color[fs];
    int other = 1 - c;
    for (uint16_t k = army_libs[a]; k != EOL; k = list_next[k]) {
        int p = list_value[k];
        int e = point_eye[p];
        if (e != 0 && eye_color[e] == c)
            add_eye(a, e);
        if (point_edge[p] == 1) {
            // The first two offsets of a side point run along the side.
            int start = point_nbr_start[p];
            for (int i = start; i < start + 2; i++) {
                int d = nbr_offset[i];
                int q = p + d;
                if (holds_color(q, other) && point_shape[p] == 1)
                    add_eye(a, point_eye[q]);
                if (point_edge[q] == 0)
                    continue;
                int r = q + d;
                // The colour test has to come first: it rules out NOSTRING before point_string[r]
                // is used as an index into string_enemies.
                if (holds_color(r, other) && point_shape[r] == 0 && string_enemies[point_string[r]] == EOL)
                    add_eye(a, point_eye[r]);
            }
        } else if (point_shape[p] == 1) {
            for (uint16_t j = point_adj_strings[2 * p + other]; j != EOL; j = list_next[j])
                add_eye(a, string_eye(list_value[j]));
        }
    }

    if (string_threat[fs] == 0 && !captured(fs)) {
        // One liberty that passes the test is enough to drop the record. The walk runs over the
        // liberties, not over army_eyes, so removing entries does not disturb it.
        for (uint16_t k = army_libs[a]; k != EOL; k = list_next[k]) {
            int p = list_value[k];
            int e = point_eye[p];
            if (e != 0 && eye_color[e] == c && eye_type[e] == EYE_SPACE && region_counts_elsewhere(a, p, e, c))
                list_remove_sorted(static_cast<uint16_t>(e), army_eyes[a]);
        }
    }

    int total = 0;
    int dmax = 0;
    cell_list seen = EOL;
    cell_list common = EOL;
    for (uint16_t k = army_eyes[a]; k != EOL; k = list_next[k]) {
        int e = list_value[k];
        total += eye_val[e];
        pot += eye_pot[e];
        // An eye already at its minimum has nothing to lose, so it counts in the total and in pot
        // but takes no part in the search for shared vital points.
        if (eye_val[e] == eye_min[e])
            continue;
        dmax = std::max(dmax, eye_val[e] - eye_min[e]);
        // The intersection must be taken before the merge; the other way round, every vital point
        // of e would be found in seen and look shared.
        list_add_intersection(eye_vital_points[e], seen, common);
        list_merge(eye_vital_points[e], seen);
    }
    if (common != EOL) {
        // One enemy move on a shared point hits more than one eye, so the largest possible loss is
        // taken off and recorded as a source at the first shared point. Eyes of value 8 and 6 with
        // minimums 4 and 0 total 14; dmax is 6, leaving 8. The largest loss is sought over all
        // unsettled eyes, not just those sharing the point.
        total -= dmax;
        army_add_life_source(a, SOURCE_EYE_POINT, list_value[common] & EYE_POINT_BITS, dmax, dmax);
    }
    list_free(seen);
    list_free(common);
    return std::clamp(total, 0, ARMY_EYES_MAX);
}

// Reads the army_eyes lists of a and of the joined armies as they stand, so these must be
// collected before the call.
int capture_shared_eyes(int a, int n)
{
    if (!is_army(a) || !is_army(n) || army_strings[n] == EOL)
        return 0;
    cell_list joined = EOL;
    joined_armies(a, n, joined);
    // The records of the joined armies, each once, but those a counts already: marked
    // as they are met, a's own first. The sum does not hang on their order.
    std::bitset<MAX_EYES> met;
    for (uint16_t k = army_eyes[a]; k != EOL; k = list_next[k])
        met[list_value[k]] = true;
    int v = 0;
    for (uint16_t k = joined; k != EOL; k = list_next[k])
        for (uint16_t j = army_eyes[list_value[k]]; j != EOL; j = list_next[j]) {
            int e = list_value[j];
            if (met[static_cast<size_t>(e)])
                continue;
            met[static_cast<size_t>(e)] = true;
            v += eye_val[e];
            // An eye that can still grow by 8 or more adds half of that growth: value 4 and
            // maximum 12 give 4 + 4 = 8, while a maximum of 11 gives just 4. Odd growth rounds
            // down.
            if (eye_max[e] >= eye_val[e] + 8)
                v += (eye_max[e] - eye_val[e]) / 2;
        }
    list_free(joined);
    return v;
}

// Gathers the neighbours first and values them afterwards, so one reached both as a neighbour and
// across a liberty is meant to give a single source. The values rest on capture_shared_eyes and so
// on eye lists collected earlier.
void army_weak_nbr_sources(int a)
{
    if (!is_army(a) || army_strings[a] == EOL)
        return;
    int other = 1 - string_color[army_first_string(a)];
    cell_list weak = EOL;
    for (uint16_t k = army_nbrs_inline(a); k != EOL; k = list_next[k]) {
        int n = list_value[k];
        if (army_threatened(n)) {
            list_insert_sorted(static_cast<uint16_t>(n), weak);
        } else if (army_captured(n)) {
            cell_list nb = army_nbrs_inline(n);
            // A captured neighbour needs at least two neighbouring armies, one of them threatened,
            // to be listed. The walk below does not leave out a itself.
            if (nb == EOL || list_next[nb] == EOL)
                continue;
            for (uint16_t j = nb; j != EOL; j = list_next[j])
                if (army_threatened(list_value[j])) {
                    list_insert_sorted(static_cast<uint16_t>(n), weak);
                    break;
                }
        }
    }
    for (uint16_t k = army_libs[a]; k != EOL; k = list_next[k]) {
        int p = list_value[k];
        if (point_shape[p] != 1)
            continue;
        for (uint16_t j = point_adj_strings[2 * p + other]; j != EOL; j = list_next[j]) {
            int s = list_value[j];
            // Here the threat of the single string decides, not that of its army, yet it is the
            // whole army that is listed.
            if (string_threat[s] != 0 && is_army(string_army[s]))
                list_insert_sorted(string_army[s], weak);
        }
    }
    for (uint16_t k = weak; k != EOL; k = list_next[k]) {
        int n = list_value[k];
        int v = weak_nbr_value(a, n);
        int fs = army_first_string(n);
        // The first string stands for the whole army, and capture is tested before threat, so a
        // captured one gets its kind whatever its threat value.
        int kind = captured(fs) ? SOURCE_CAPTURED_NEIGHBOUR
                   : string_threat[fs] == 2 ? SOURCE_LOST_NEIGHBOUR
                                            : SOURCE_WEAK_NEIGHBOUR;
        army_add_life_source(a, kind, n, v, v);
    }
    list_free(weak);
}
