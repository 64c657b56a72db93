// Eyes that exist through enemy stones: the eye the owner gets by capturing a
// threatened enemy string, the eye space of a dead enemy string between several of
// the owner's armies, a single captured stone, a point where several dead ends meet,
// and the test whether capturing an army leaves its captor only one eye.
//
// Design: trial moves go through conn_eval::trial_moves and try_play below, which
// takes a move the reading path refuses back at once, so that nothing is read on a
// position the refusal left half made. The capture evaluator keeps its capture move
// on the stack while it values the position after it, and borrows one spare record
// from the front of eye_free, giving it back to the front before it returns.
#include <algorithm>

#include "analysis/analysis.h"
#include "analysis/cand_memo.h"
#include "analysis/conn_eval_detail.h"

using conn_eval::anchor_of;
using conn_eval::captured;
using conn_eval::color_at;
using conn_eval::empty_at;
using conn_eval::for_nbrs;
using conn_eval::is_liberty;
using conn_eval::nbrs_of;
using conn_eval::on_board;
using conn_eval::register_point;
using conn_eval::string_at;
using conn_eval::atari_string_at;
using conn_eval::trial_moves;

namespace {

// Record 0 counts as no record, so it can stand for "none", as the spare record does in
// eval_capture_eye.
bool valid_record(int e)
{
    return e > 0 && e < MAX_EYES;
}

bool valid_string(int s)
{
    return s >= 0 && s < NOSTRING && string_first_stone[s] >= 0;
}

// An entry is a point, optionally joined with EYE_DEFEND or EYE_ATTACK. With an invalid record the
// entry is dropped silently, so callers need not test first.
void add_vital(int e, int entry)
{
    if (valid_record(e))
        list_insert_sorted(static_cast<uint16_t>(entry), eye_vital_points[e]);
}

// Some entry of e's vital points, whatever its flags, is the point x.
bool is_vital(int e, int x)
{
    return list_contains_masked(static_cast<uint16_t>(x), eye_vital_points[e], EYE_POINT_BITS);
}

// Clamps to the range of int8_t before narrowing; a sum over many points would otherwise wrap and
// could turn a large value negative.
int8_t eighths(int v)
{
    return static_cast<int8_t>(std::clamp(v, -128, 127));
}

// Plays color at p; a move the reading path refuses is taken back at once and counts
// as not played.
bool try_play(trial_moves& moves, int p, int color, uint16_t d)
{
    // An occupied or off-limits point is turned down before anything reaches the stack, so there
    // is nothing to take back here, unlike after a refused play.
    if (!empty_at(p))
        return false;
    if (moves.play(p, color, d))
        return true;
    moves.take_back_last();
    return false;
}

// color may play p: tried and taken back.
bool legal_at(int p, int color, uint16_t d)
{
    // The trial ends with this object's scope, so the board is back as it was when the caller sees
    // the answer.
    trial_moves moves;
    return try_play(moves, p, color, d);
}

// The stone points of s, a new sorted list.
cell_list stone_points(int s)
{
    // The stones are linked by move index, ending at -1, and move_point turns each index into its
    // point. The caller owns the list and must free it.
    cell_list out = EOL;
    for (int st = string_first_stone[s]; st != -1; st = stone_next[st])
        list_insert_sorted(static_cast<uint16_t>(move_point[st]), out);
    return out;
}

// Takes the head of the empty-neighbour list without a test, so the caller must already know that
// p has exactly one empty neighbour.
int only_empty_nbr(int p)
{
    return list_value[point_empty_list[p]];
}

// A neighbour of x holds a stone of color whose string is not CAPTURED.
bool live_stone_next_to(int x, int color)
{
    bool found = false;
    // The assignment is also the return value: it stops the walk at the first hit, so that a later
    // neighbour cannot overwrite found with false.
    for_nbrs(x, [&](int q) { return found = color_at(q, color) && !captured(point_string[q]); });
    return found;
}

// The weighted value of a record with values val (or pot), max and flag: the sure part
// plus half of what playing first adds, counted up to two eyes.
int half_of_max(int base, int max, int flag)
{
    // A flagged record, or one that already has two eyes and could have more, keeps its base.
    // Otherwise a base of EYE with a max of 2 * EYE gives EYE + EYE / 2, and a max below the base
    // pulls the result halfway down to it.
    if (flag != 0 || (max > 2 * EYE && base >= 2 * EYE))
        return base;
    int x = std::min(max, 2 * EYE);
    return base + (x - base) / 2;
}

} // namespace

// Returns 1 when the shape leaves the captor only one eye, otherwise 0. It estimates the size n of
// the space the capture opens, from the stones, the liberties and up to two further rings of empty
// points, then judges sizes five to seven by the shape counts from nakade_counts.
int army_nakade_shape(int a)
{
    if (a < 0 || a >= NOARMY || army_strings[a] == EOL)
        return 0;
    // The first string speaks for the whole army, both for its colour and for whether it is
    // captured.
    int first = list_value[army_strings[a]];
    int col = string_color[first];
    int other = 1 - col;
    cell_list stones = EOL;
    for (uint16_t k = army_strings[a]; k != EOL; k = list_next[k]) {
        cell_list pts = stone_points(list_value[k]);
        list_merge(pts, stones);
        list_free(pts);
    }
    // The army's liberties, as the union of its strings' (the same set as army_libs,
    // and current whenever the strings are).
    cell_list libs = EOL;
    for (uint16_t k = army_strings[a]; k != EOL; k = list_next[k])
        list_merge(string_libs[list_value[k]], libs);
    cell_list w = EOL;
    cell_list region = EOL;
    // Frees the four work lists and passes the result through. Each return of the function below
    // this point has to go through it, or list cells leak.
    auto done = [&](int result) {
        list_free(stones);
        list_free(libs);
        list_free(w);
        list_free(region);
        return result;
    };

    // An empty point diagonal to a stone, with no empty neighbour and no neighbour of the army's
    // colour, is closed in by the captor's stones and the edge. The captor then has an eye apart
    // from the captured space, so the answer is 0.
    if (!captured(first))
        for (uint16_t k = stones; k != EOL; k = list_next[k]) {
            int p = list_value[k];
            int start = point_nbr_start[p];
            for (int i = start; i < diag_end[start]; i++) {
                int g = p + diag_offset[i];
                if (empty_at(g) && point_empty_nbrs[g] == 0 && nbrs_of(g, col) == 0)
                    return done(0);
            }
        }

    // The first shared-liberty record of the other colour at x must have exactly two
    // shared liberties, the other one a liberty of the army.
    auto passes = [&](int x) {
        for (uint16_t k = point_conns_e[x]; k != EOL; k = list_next[k]) {
            int cn = list_value[k];
            uint16_t s1 = conn_string1[cn];
            if (s1 == NOSTRING || string_color[s1] != other)
                continue;
            if (conn_count_e[cn] != 2)
                return false;
            // Looks for the partner of x in the pair of shared liberties; if the record holds no
            // point other than x, the test fails.
            for (uint16_t j = conn_points_e[cn]; j != EOL; j = list_next[j])
                if (list_value[j] != x)
                    return list_contains_sorted(list_value[j], libs) != 0;
            return false;
        }
        return true;
    };

    // Three stones with two liberties that pass, and no new empty points behind them, give n = 5.
    int n = army_size[a];
    // w starts as a copy of the liberties, so a liberty reached again as a neighbour of another is
    // not counted twice.
    list_copy(libs, w);
    for (uint16_t k = libs; k != EOL; k = list_next[k]) {
        int l = list_value[k];
        if (!passes(l))
            continue;
        n++;
        for (uint16_t j = point_empty_list[l]; j != EOL; j = list_next[j]) {
            int x = list_value[j];
            // The insertion comes before the colour test on purpose of order: a point beside a
            // stone of the army's colour joins w and is searched from later, but does not add to
            // n.
            if (passes(x) && list_insert_sorted(static_cast<uint16_t>(x), w) && nbrs_of(x, col) == 0)
                n++;
        }
    }
    // The second ring is collected in a separate list while w is walked, so the search goes just
    // one step beyond w and cannot spread over the whole open area.
    list_copy(w, region);
    for (uint16_t k = w; k != EOL; k = list_next[k])
        for (uint16_t j = point_empty_list[list_value[k]]; j != EOL; j = list_next[j]) {
            int x = list_value[j];
            // dist_source holds two entries a point, one for each colour. When the entry for the
            // army's colour leads to a string of another army, the result is 1 and the shape is
            // not looked at.
            int source = dist_source[2 * x + col];
            int src = string_at(source);
            if (src != NOSTRING && string_army[src] != a)
                return done(1);
            if (passes(x) && list_insert_sorted(static_cast<uint16_t>(x), region) && nbrs_of(x, col) == 0)
                n++;
        }

    bool corner = false;
    for (uint16_t k = region; k != EOL && !corner; k = list_next[k]) {
        int r = list_value[k];
        // An empty point with point_edge 0 counts only if it has an empty neighbour or at least
        // two neighbours of the army's colour; for the army's own stones, below, point_edge 0 is
        // enough.
        corner = point_edge[r] == 0 && (point_empty_nbrs[r] > 0 || nbrs_of(r, col) >= 2);
    }
    for (uint16_t k = stones; k != EOL && !corner; k = list_next[k])
        corner = point_edge[list_value[k]] == 0;

    int fours = 0, threes = 0, marked = 0, empty_ends = 0, hub = NOSQUARE;
    int ends = nakade_counts(0, col, stones, region, fours, threes, marked, empty_ends, hub, NOSTRING, 0, 0);
    bool hub_stone = on_board(hub) && list_contains_sorted(static_cast<uint16_t>(hub), stones);

    if (n <= 4)
        return done(1);
    if (threes == 0 && fours == 0 && !corner)
        return done(0);
    // The tests for six points depend on their order. After the first four only threes == 2, fours
    // == 0, ends == 2 and a four-stone army are left, and then one liberty touching two stones of
    // the army's colour decides for 1.
    if (n == 6) {
        if (threes == 1 && fours == 0)
            return done(ends == 1 && empty_ends == 1);
        if (fours >= 1)
            return done(1);
        if (threes == 0)
            return done(0);
        if (threes >= 3 || ends != 2 || army_size[a] != 4)
            return done(1);
        for (uint16_t k = libs; k != EOL; k = list_next[k])
            if (nbrs_of(list_value[k], col) == 2)
                return done(1);
        return done(0);
    }
    if (n == 5) {
        // With a single end the answer is 1, except when no end is empty, the hub is one of the
        // stones and the army consists of several strings.
        if (ends == 1)
            return done(!(empty_ends == 0 && hub_stone && list_length(army_strings[a]) > 1));
        // With three ends around one hub, a stone that is neither the hub nor next to it breaks
        // the shape, and the answer becomes 0.
        if (ends == 3 && threes == 1 && fours == 0 && on_board(hub))
            for (uint16_t k = stones; k != EOL; k = list_next[k]) {
                int x = list_value[k];
                if (x != hub && !tac_adjacent(x, hub))
                    return done(0);
            }
        return done(1);
    }
    if (n == 7)
        return done(fours == 1 && hub_stone);
    // Spaces of eight points or more always end here, as large enough for more than one eye.
    return done(0);
}

// Values the eye at the empty point j where single stones of the other colour meet. As
// eval_one_stone_eye calls it, a is the number of empty neighbours of j, r the last of these, and
// b the number of neighbouring stones that are not single stones in atari.
void eval_dead_ends_junction(int e, int j, int c, int a, int b, uint16_t d, int r, int L)
{
    if (!valid_record(e) || !on_board(j))
        return;
    int other = 1 - c;
    // The other colour is taken to be able to play j. This is tried out only when j has no empty
    // neighbour and more than one other stone beside it, where the move may be refused.
    int opp = 1;
    if (a == 0 && b > 1)
        opp = legal_at(j, other, d);
    if (opp)
        add_vital(e, j);

    int sum = 0;
    int n = 0;
    int full = 0;
    int last = NOSQUARE;
    {
        trial_moves moves;
        // The liberty count may be read only after a successful play, which the order of the ||
        // ensures. If c cannot play j, or would stand there with one liberty, the result is set to
        // one full eye without looking at the points.
        if (!try_play(moves, j, c, d) || string_libcount[point_string[j]] == 1) {
            sum = EYE;
            n = full = 1;
        } else {
            // The points are classified while c's stone stands at j, so sum is what c gets by
            // moving first. last remembers a point that falls short of a full eye.
            for (uint16_t k = eye_points[e]; k != EOL; k = list_next[k]) {
                int x = list_value[k];
                n++;
                int v = eye_fill_value_by_class[classify_eye_point(x, c, e, 0, d, L)];
                sum += v;
                if (v == EYE)
                    full++;
                else
                    last = x;
            }
        }
    }
    eye_max[e] = eighths(sum);
    eye_val[e] = eye_min[e] = 0;

    if (!opp) {
        eye_val[e] = eye_min[e] = eighths(sum);
    } else {
        // k counts the defects: points that are not full eyes plus open neighbours of j. Three
        // full points with a = 0 and b = 0 give k = 0 and a sure eye; if one of them falls short,
        // k = 1 and the eye stands only if that point is empty.
        int k = n - full + a;
        if (k + b == 0 && sum >= EYE) {
            eye_val[e] = eye_min[e] = EYE;
        } else if (b == 0 && k == 1 && sum >= EYE && (last == NOSQUARE || empty_at(last))) {
            eye_val[e] = EYE;
            // The one defect is the open neighbour r. Without enemy stones beside it, a single
            // stone of c there with two liberties takes the value away; with enemy stones, the
            // other colour plays r, c answers at j, and the value can only drop to what the points
            // are then worth.
            if (a == 1 && on_board(r)) {
                if (nbrs_of(r, other) == 0 && point_empty_nbrs[r] > 0) {
                    for (uint16_t q = point_adj_strings[2 * r + c]; q != EOL; q = list_next[q]) {
                        int x = list_value[q];
                        if (string_size[x] == 1 && string_libcount[x] == 2) {
                            eye_val[e] = 0;
                            eye_flag[e] = 1;
                            break;
                        }
                    }
                } else if (nbrs_of(r, other) > 0) {
                    trial_moves moves;
                    if (try_play(moves, r, other, d) && try_play(moves, j, c, d)) {
                        int v = 0;
                        for (uint16_t q = eye_points[e]; q != EOL; q = list_next[q])
                            v += eye_val_by_class[classify_eye_point(list_value[q], c, e, 0, d, L)];
                        eye_val[e] = eighths(std::min<int>(eye_val[e], v));
                    }
                }
            }
        }
    }

    // The other colour's stone at j: when it escapes, the eye is not sure. A stone the
    // reading path refuses is no threat, and the eye stands.
    {
        trial_moves moves;
        if (try_play(moves, j, other, d)) {
            int16_t out = NOSQUARE;
            int escaped = tac_read(point_string[j], eye_capture_depth_by_level[play_level],
                                   eye_capture_nodes_by_level[play_level], eye_capture_libs_by_level[play_level] + 1,
                                   tactic_libs_by_level[play_level], c, d, out, other) == TAC_ESCAPES;
            if (escaped)
                eye_val[e] = eye_min[e] = 0;
        }
    }
    // The sure part ends equal to the value in all cases, so what c gains by moving first shows
    // only in eye_max.
    eye_min[e] = eye_val[e];
}

// Values the eye c gets from the single enemy stone s at p. A stone in atari without a threat is
// judged through its last liberty; otherwise the class of p gives the starting values, and the
// liberties then lower or raise them.
void eval_one_stone_eye(int p, int s, int c, int e, uint16_t d, int L)
{
    if (!valid_record(e) || !valid_string(s) || !on_board(p))
        return;
    int color = string_color[s];

    if (string_libcount[s] == 1 && string_threat[s] == 0) {
        int l = list_value[string_libs[s]];
        int a = 0, k = 0, b = 0, r = NOSQUARE;
        // Sorts the neighbours of the last liberty l into empty points (a), single stones in atari
        // (k) and other stones of that colour (b). A single stone in atari beside l has l as its
        // only liberty, so k > 1 means several dead ends meet there.
        for_nbrs(l, [&](int n) {
            if (empty_at(n)) {
                a++;
                r = n;
            } else if (color_at(n, color)) {
                int x = point_string[n];
                if (string_size[x] == 1 && string_libcount[x] == 1) {
                    k++;
                    if (n == p || captured(x))
                        list_insert_sorted(static_cast<uint16_t>(n), eye_points[e]);
                    else
                        register_point(n, d);
                } else {
                    b++;
                }
            }
            return false;
        });
        if (k > 1 && eye_type[e] == EYE_BETWEEN_ARMIES) {
            eval_dead_ends_junction(e, l, c, a, b, d, r, L);
            // When the stone's side cannot play the junction it cannot spoil the eye, so the value
            // rises to the maximum.
            if (!legal_at(l, color, d))
                eye_val[e] = eye_max[e];
            return;
        }
        int c1 = classify_eye_point(p, c, e, 1, d, L);
        eye_val[e] = eye_val_by_class[c1];
        eye_min[e] = eye_min_by_class[c1];
        if (eye_val[e] > 7 && (point_empty_nbrs[l] == 1 || atari_string_at(l, c)) &&
            classify_eye_point(l, c, e, 0, d, L) == 0)
            eye_val[e] = eye_min[e] = 0;
        // If c cannot play l, c3 stays at class 0, and the maximum, which also caps the value,
        // comes from that class.
        int c3 = 0;
        {
            trial_moves moves;
            if (try_play(moves, l, c, d))
                c3 = classify_eye_point(p, c, e, 0, d, L);
        }
        eye_max[e] = eye_val_by_class[c3];
        eye_val[e] = std::min(eye_val[e], eye_max[e]);
        // Lowering the value lowers the sure part with it.
        eye_min[e] = std::min(eye_min[e], eye_val[e]);
        add_vital(e, l);
        return;
    }

    int cls = classify_eye_point(p, c, e, 1, d, L);
    eye_max[e] = eye_max_by_class[cls];
    eye_val[e] = eye_val_by_class[cls];
    eye_min[e] = eye_min_by_class[cls];
    cell_list libs = EOL;
    list_copy(string_libs[s], libs);
    // The condition is tested once, before the loop. The value may fall while the liberties are
    // walked, and the later ones are still looked at against the lowered value.
    if (eye_val[e] == EYE)
        for (uint16_t k = libs; k != EOL; k = list_next[k]) {
            int l = list_value[k];
            if (cls < 11)
                for (uint16_t j = point_empty_list[l]; j != EOL; j = list_next[j])
                    if (is_vital(e, list_value[j]))
                        eye_val[e] = 0;
            int cl = classify_eye_point(l, c, e, 0, d, L);
            if (cl < 11) {
                add_vital(e, l);
                if (point_empty_nbrs[l] == 1) {
                    int m = only_empty_nbr(l);
                    for (uint16_t j = point_empty_list[m]; j != EOL; j = list_next[j]) {
                        int x = list_value[j];
                        if (x == l || !live_stone_next_to(x, color))
                            continue;
                        eye_min[e] = 0;
                        // The maximum must take the old value before the next line lowers it: a
                        // value of EYE under a higher maximum, with a liberty worth 4, ends as
                        // maximum EYE and value 4.
                        if (eye_val_by_class[cl] <= eye_val[e] && eye_val[e] < eye_max[e])
                            eye_max[e] = eye_val[e];
                        eye_val[e] = std::min(eye_val[e], eye_val_by_class[cl]);
                    }
                }
            }
            int el = point_empty_nbrs[l];
            if (nbrs_of(l, color) == 1 && (el == 0 || (el == 1 && nbrs_of(only_empty_nbr(l), color) > 0))) {
                if (eye_max_by_class[cl] == 0) {
                    // If the value is already 0 and the string has more than two liberties, a
                    // further worthless liberty removes the maximum as well, and the rest need no
                    // look.
                    if (eye_val[e] == 0 && string_libcount[s] > 2) {
                        eye_max[e] = 0;
                        break;
                    }
                    add_vital(e, l);
                    eye_val[e] = eye_min[e] = 0;
                } else if (eye_max_by_class[cl] == 3) {
                    eye_val[e] = 5;
                    eye_flag[e] = 4;
                    eye_min[e] = 0;
                }
                if (eye_val_by_class[cl] == 0)
                    eye_min[e] = 0;
            }
        }

    if (eye_val[e] == EYE && string_threat[s] == 0) {
        cell_list rejected = EOL;
        int most = 0;
        for (uint16_t k = libs; k != EOL; k = list_next[k]) {
            int l = list_value[k];
            most = std::max<int>(most, point_empty_nbrs[l]);
            for (uint16_t j = point_empty_list[l]; j != EOL; j = list_next[j]) {
                uint16_t x = list_value[j];
                if (!list_contains_sorted(x, libs) && !eye_candidate(x, NOSTRING))
                    list_insert_sorted(x, rejected);
            }
        }
        int nlibs = list_length(libs);
        // Estimates the space as the stone, its liberties and the rejected empty points behind
        // them. Two liberties with two rejected points give m = 5 > 4, so two eyes are possible;
        // three liberties with one give m = 5, which passes neither test.
        int m = 1 + nlibs + list_length(rejected);
        list_free(rejected);
        if (m > 5 || m > nlibs + 2) {
            eye_max[e] = 2 * EYE;
            // With most at 0 all the liberties would tie and become vital, so none is added.
            if (most > 0)
                for (uint16_t k = libs; k != EOL; k = list_next[k])
                    if (point_empty_nbrs[list_value[k]] == most)
                        add_vital(e, list_value[k]);
        }
    }

    for (uint16_t k = libs; k != EOL; k = list_next[k]) {
        int l = list_value[k];
        if (point_empty_nbrs[l] != 1)
            continue;
        int m = only_empty_nbr(l);
        // The liberty l is itself an empty neighbour of m, so a count above 1 means that m leads
        // on to another empty point.
        if (nbrs_of(m, color) > 0 || point_empty_nbrs[m] > 1)
            add_vital(e, m);
    }
    list_free(libs);
}

void eval_between_armies_eye(int p, int s, int c, int e, uint16_t d, int L)
{
    eval_trace_call("eval_between_armies_eye", p, s);
    if (!valid_record(e) || !valid_string(s))
        return;
    int color = string_color[s];
    cell_list stones = stone_points(s);
    list_merge(stones, eye_points[e]);
    // Has to be set before the size cases, since eval_one_stone_eye checks this type before it
    // treats a liberty as a junction.
    eye_type[e] = EYE_BETWEEN_ARMIES;
    eye_pot[e] = 0;
    // Two-stone strings whose values add up to neither sum tested below keep these zeros.
    eye_min[e] = eye_val[e] = eye_max[e] = 0;
    cell_list libs = EOL;
    list_copy(string_libs[s], libs);

    int size = string_size[s];
    if (size == 1) {
        eval_one_stone_eye(p, s, c, e, d, L);
    } else if (size == 2) {
        int stone_a = move_point[string_first_stone[s]];
        int stone_b = move_point[stone_next[string_first_stone[s]]];
        auto value = [&](int x) {
            return point_empty_nbrs[x] < 2 ? captured_stone_value_by_class[classify_eye_point(x, c, e, 0, d, L)]
                                           : EYE;
        };
        int va = value(stone_a);
        int vb = value(stone_b);
        if (va + vb == 2 * EYE) {
            eye_min[e] = eye_val[e] = eye_pot[e] = eye_max[e] = EYE;
        } else if (va + vb == 12) {
            eye_max[e] = EYE;
            eye_val[e] = 4;
            eye_pot[e] = EYE;
            eye_min[e] = 4;
            // The class is not used; the call is made for what it records in e about the weaker
            // stone.
            classify_eye_point(va == 4 ? stone_a : stone_b, c, e, 1, d, L);
        }
        // For two stones this means at least three liberties.
        if (eye_val[e] == EYE && size + string_libcount[s] > 4)
            eye_max[e] = 12;
    } else if (size <= 6) {
        eval_captured_stones_eye(s, e, libs, d, L);
    } else {
        eye_min[e] = eye_val[e] = eye_max[e] = 2 * EYE;
    }

    // A settled eye, or one with vital points already, gains only the liberties shared by several
    // strings of the enemy colour. An unsettled eye without vital points takes all liberties, so
    // that it is not left without a point to play.
    if (eye_max[e] == eye_val[e] || eye_vital_points[e] != EOL) {
        for (uint16_t k = libs; k != EOL; k = list_next[k]) {
            int l = list_value[k];
            if (list_length(point_adj_strings[2 * l + color]) > 1)
                add_vital(e, l);
        }
    } else {
        list_merge(libs, eye_vital_points[e]);
    }
    eye_pot[e] = std::max(eye_pot[e], eye_val[e]);
    list_free(libs);
    list_free(stones);
}

// Values the eye c gets by capturing s, by playing the capture and valuing what is left. It then
// takes the move back and gathers the vital points, where capturing s serves the eye (EYE_DEFEND)
// and saving s attacks it (EYE_ATTACK).
void eval_capture_eye(int p, int s, int c, int e, uint16_t d, int L)
{
    eval_trace_call("eval_capture_eye", p, s);
    if (!valid_record(e) || !valid_string(s) || !on_board(p))
        return;
    int color = string_color[s];
    int size = string_size[s];
    cell_list stones = stone_points(s);
    // Collects vital points found while the capture stands; they are filtered against the real
    // board after it is taken back.
    cell_list held = EOL;

    // The capture move stays on the stack while the position after it is valued.
    trial_moves capture;
    int cp = string_capture_point[s];
    bool played = false;
    bool cp_liberty = false;
    if (empty_at(cp)) {
        // Must be asked before the move, because playing cp fills the liberty.
        cp_liberty = is_liberty(cp, s);
        played = try_play(capture, cp, c, d);
    }
    // The stones still have to be captured, so nothing is sure yet; the worth of the eye goes into
    // eye_max alone.
    eye_pot[e] = eye_val[e] = eye_min[e] = 0;

    // p is empty only if the capture really took the stones off; otherwise the string still stands
    // and is valued as a dead string between armies.
    if (empty_at(p)) {
        if (size < 7) {
            // With no spare record the stones' points join unvalued.
            int t = eye_free != EOL ? list_pop_front(eye_free) : 0;
            for (uint16_t k = stones; k != EOL; k = list_next[k]) {
                int q = list_value[k];
                // Points merged from an earlier stone's eye are skipped, so an eye space covering
                // several captured stones is added once.
                if (list_contains_sorted(static_cast<uint16_t>(q), eye_points[e]))
                    continue;
                if (t == 0 || !eye_candidate(q, NOSTRING)) {
                    list_insert_sorted(static_cast<uint16_t>(q), eye_points[e]);
                    continue;
                }
                eval_eye(q, t, d, 0, L);
                int max = eye_max[e] + eye_pot[t];
                if (eye_flag[t] == 0) {
                    // Adds half of what moving first gains, counted up to two eyes: pot EYE and
                    // max 2 * EYE add EYE + EYE / 2 in total.
                    if (!(eye_max[t] > 2 * EYE && eye_val[t] >= 2 * EYE))
                        max += (std::min<int>(eye_max[t], 2 * EYE) - eye_pot[t]) / 2;
                } else if (max < 3) {
                    max = 3;
                    eye_flag[e] = eye_flag[t];
                }
                eye_max[e] = eighths(max);
                list_merge(eye_points[t], eye_points[e]);
                list_merge(eye_vital_points[t], held);
                // The spare record must be empty again before the next stone is valued in it, and
                // before it goes back to eye_free.
                list_free(eye_points[t]);
                list_free(eye_vital_points[t]);
                eye_type[t] = EYE_FREE;
                eye_min[t] = eye_val[t] = eye_max[t] = eye_pot[t] = eye_flag[t] = 0;
            }
            if (t != 0)
                list_push_front(static_cast<uint16_t>(t), eye_free);
        } else {
            eye_max[e] = 2 * EYE;
            list_merge(stones, eye_points[e]);
        }
    } else {
        eval_between_armies_eye(p, s, c, e, d, L);
        // The other evaluator's vital points and extra eye points are dropped: the points are
        // registered, and the record keeps just the stones of s.
        list_free(eye_vital_points[e]);
        for (uint16_t k = eye_points[e]; k != EOL; k = list_next[k])
            register_point(list_value[k], d);
        list_free(eye_points[e]);
        list_copy(stones, eye_points[e]);
        // Folds the other evaluator's result into one number, which becomes the maximum; 1 to 3 is
        // raised to 4, so a small worth is not lost.
        int v = half_of_max(std::max(eye_pot[e], eye_val[e]), eye_max[e], eye_flag[e]);
        if (v == EYE && size > 3 && string_libcount[s] > 1 && cp_liberty)
            v = 12;
        else if (v >= 1 && v <= 3)
            v = 4;
        eye_max[e] = eighths(v);
        eye_val[e] = eye_pot[e] = eye_min[e] = 0;
    }

    if (played) {
        capture.take_back_all();
        // The capture point is open to both sides when it also saves the string or when two eyes
        // are at stake; otherwise it is marked as the owner's move.
        add_vital(e, cp == string_save_point[s] || eye_max[e] >= 2 * EYE ? cp : cp | EYE_DEFEND);
    }
    // A point found after the capture may lie under a stone that is back on the board, so the
    // flags are masked off and only empty points are taken.
    for (uint16_t k = held; k != EOL; k = list_next[k])
        if (empty_at(list_value[k] & EYE_POINT_BITS))
            add_vital(e, list_value[k]);
    list_free(held);
    cell_list kept = EOL;
    for (uint16_t k = eye_vital_points[e]; k != EOL; k = list_next[k])
        if (empty_at(list_value[k] & EYE_POINT_BITS))
            list_insert_sorted(list_value[k], kept);
    list_free(eye_vital_points[e]);
    // The record takes over the filtered list, so kept must not be freed here.
    eye_vital_points[e] = kept;

    if (string_libcount[s] == 2)
        for (uint16_t k = string_libs[s]; k != EOL; k = list_next[k]) {
            int l = list_value[k];
            if (!is_vital(e, l))
                add_vital(e, l | EYE_DEFEND);
            if (point_empty_nbrs[l] == 1 && nbrs_of(l, c) == 2)
                add_vital(e, only_empty_nbr(l) | EYE_DEFEND);
        }

    // The string's lists, kept for their position wherever the eye is valued.
    cand_memo_scope kept_lists;
    // The roles are swapped: a move that defends the string attacks the eye, and a move that
    // attacks the string defends the eye.
    cell_list defences = kept_eye_candidates(CAND_DEFENCE, static_cast<uint16_t>(s));
    for (uint16_t k = defences; k != EOL; k = list_next[k]) {
        int x = list_value[k];
        if (!on_board(x))
            continue;
        // A point with an empty neighbour is accepted at once; the trial move is needed only where
        // the stone would have no liberty of its own.
        if (point_empty_nbrs[x] > 0 || legal_at(x, color, d))
            add_vital(e, x | EYE_ATTACK);
    }
    list_free(defences);
    cell_list attacks = kept_eye_candidates(CAND_ATTACK, static_cast<uint16_t>(s));
    for (uint16_t k = attacks; k != EOL; k = list_next[k])
        if (on_board(list_value[k]))
            add_vital(e, list_value[k] | EYE_DEFEND);
    list_free(attacks);

    int sp = string_save_point[s];
    if (string_threat[s] != 0 && on_board(sp) && !is_vital(e, sp))
        add_vital(e, sp | EYE_ATTACK);
    // Set last, because eval_between_armies_eye may have given the record its own type on the way.
    eye_type[e] = EYE_CAPTURE;
    list_free(stones);
}
