// Fight moves and fight targets: the enemy neighbours worth racing, the race moves of
// one army against another with a chance per move, and the race moves that kill an
// army.
//
// Design: fight_moves gathers scored candidates in the shared scratch arrays (scores
// in eighths of a liberty) from a handful of generators, each a short look at the
// target's liberties, life sources and running lists, then emits them best first into
// a pct_move list, turning each score into a chance through the race value of the two
// armies. One generator, race_strengthen_candidates with recurse set, calls back into
// race_candidates for a second target; that is the only nesting, and nothing below
// fight_moves calls it again, so the scratch arrays have one user at a time. Points
// found by arithmetic are never formed here: every point comes from a list (liberties,
// neighbour lists, source moves), and the board queries take NOSQUARE and PASS as
// points without stones or neighbours.
#include <algorithm>

#include "analysis/analysis.h"
#include "analysis/conn_eval_detail.h"
#include "lifedeath/lifedeath.h"
#include "tactics/tactics.h"

namespace {

using conn_eval::on_board;

// Guards the table lookup: a byte below 0 or at ALIVENESS_BYTES and beyond reads as class 0, so
// callers can pass an unchecked aliveness value.
int target_class(int byte)
{
    return byte >= 0 && byte < ALIVENESS_BYTES ? race_target_class[byte] : 0;
}
int fight_class(int byte)
{
    return byte >= 0 && byte < ALIVENESS_BYTES ? is_fight_class[byte] : 0;
}

// The whole aliveness byte of army a's first string; 0 for no army.
int class_of(int a)
{
    return army_aliveness(a, 0);
}

// Gives 0 for NOARMY, as libs_of gives EOL, so score arithmetic can run without a racing army and
// needs no separate branch.
int libcount_of(int a)
{
    return is_army(a) ? army_libcount[a] : 0;
}
cell_list libs_of(int a)
{
    return is_army(a) ? army_libs[a] : EOL;
}
// The membership test relies on army_libs being kept sorted. It is false for NOARMY, which is why
// race_fill_candidates treats every liberty of the target as unshared when nobody races it.
bool is_lib_of(int a, int p)
{
    return is_army(a) && on_board(p) && list_contains_sorted(static_cast<uint16_t>(p), army_libs[a]);
}
// Empty neighbours of p that are in the sorted list l.
int empty_nbrs_in(int p, cell_list l)
{
    if (!on_board(p))
        return 0;
    return list_count_common(point_empty_list[p], l);
}
// Liberties armies a and b share.
int shared_libs(int a, int b)
{
    return list_count_common(libs_of(a), libs_of(b));
}

// A board point, neither NOSQUARE nor PASS.
bool real_point(int m)
{
    return on_board(m);
}

struct race_count {
    int min = 0;
    int max = 0;
    int second = 0;
};

// Army a's liberties counted against b (NOARMY none).
race_count count_of(int a, int b)
{
    race_count r;
    // semeai_count fills figures for both sides; the four for b are dropped, so a caller that
    // needs both armies calls count_of twice with the arguments swapped.
    int min2, sec2, first, max2;
    semeai_count(a, b, r.min, r.max, r.second, min2, sec2, first, max2);
    return r;
}

// Drops the candidate silently once SEMEAI_HELD entries exist, so generators that run early have
// first claim on the space. Duplicate points are allowed here; fight_moves resolves them when it
// emits.
void append_candidate(int point, int score)
{
    if (semeai_cand_count >= SEMEAI_HELD)
        return;
    semeai_cand_point[semeai_cand_count] = static_cast<uint16_t>(point);
    semeai_cand_score[semeai_cand_count] = score;
    semeai_cand_count++;
}

// Raises the first entry that holds the point and leaves later duplicates alone. Use it where
// reasons should add up, and append_candidate where the highest single score should win.
void add_to_candidate(int point, int score)
{
    for (int i = 0; i < semeai_cand_count; i++)
        if (semeai_cand_point[i] == point) {
            semeai_cand_score[i] += score;
            return;
        }
    append_candidate(point, score);
}

// The index of the candidate of the highest score, the first of equal ones.
int best_candidate()
{
    // Index 0 comes back even when there are no candidates, so fight_moves must test
    // semeai_cand_count before its first call.
    int best = 0;
    for (int i = 1; i < semeai_cand_count; i++)
        if (semeai_cand_score[i] > semeai_cand_score[best])
            best = i;
    return best;
}

} // namespace

// Returns the first strings of the neighbour armies worth racing, in a new list that the caller
// frees. Neighbours whose capture would bring army a to two eyes go in tier1; those that merely
// help go in tier2, which is used alone if tier1 is empty.
cell_list weak_neighbour_armies(int a)
{
    if (!is_army(a) || army_first_string(a) == NOSTRING)
        return EOL;
    race_count own = count_of(a, NOARMY);
    cell_list tier1 = EOL;
    cell_list tier2 = EOL;
    bool fight = false;
    for (uint16_t k = army_nbrs_of(a); k != EOL; k = list_next[k]) {
        int n = list_value[k];
        int f = army_first_string_checked(n);
        if (!is_army(n) || f == NOSTRING)
            continue;
        int cl = string_aliveness[f];
        if (cl == 4)
            list_insert_sorted(static_cast<uint16_t>(f), tier2);
        race_count their = count_of(n, a);
        bool threatened = string_threat[f] != 0;
        bool capture_test = true;
        // A threatened neighbour goes straight to the capture test, as does one of class 2 or 3
        // that barely runs, has a min of at most 14 and lacks spare eye material. Any other must
        // first pass bounds on its class, liberties and running, and only then is semeai_classify
        // asked whether the race is worth it.
        if (!threatened && ((cl != 2 && cl != 3) || army_run_value[n] > 2 || their.min > 14 ||
                            (army_spare_sources[n] + army_eye_total[n] > 8 &&
                             army_make_after_break[n] + army_eye_total[n] > 15))) {
            capture_test = false;
            if (target_class(cl) && their.min < 15 && their.min <= own.min + 10 &&
                (their.second <= own.max + 5 || their.second < 16 || their.min < 5) &&
                (army_run_value[n] < 9 || army_libcount[n] < 4)) {
                int r = semeai_classify(a, n);
                capture_test = r < RACE_LOST || r == RACE_SHARED || r == RACE_TEMPO;
            }
        }
        if (!capture_test)
            continue;
        int d = 0;
        // g is weighed with a's existing eyes against two full eyes for tier1. The second figure
        // d, filled through the pointer, matters only for the looser tier2 tests.
        int g = capture_eye_value(n, a, &d);
        if (g + army_eye_total[a] >= 2 * EYE) {
            list_insert_sorted(static_cast<uint16_t>(f), tier1);
            if (fight_class(cl))
                fight = true;
        } else if (army_run_value[n] > 8 || d > 15 || (d > 7 && threatened) ||
                   army_best_make[a] + army_eye_total[a] + d > 15 || (army_run_value[n] > 2 && threatened)) {
            list_insert_sorted(static_cast<uint16_t>(f), tier2);
        }
    }
    if (tier1 == EOL)
        return tier2;
    // The helpful neighbours join the decisive ones only when some tier1 string has a fight class.
    // The merge leaves tier2 itself intact, so it still has to be freed afterwards.
    if (fight)
        list_merge(tier2, tier1);
    list_free(tier2);
    return tier1;
}

// Prefers the largest threatened string with a capture point on the board; with sizes 3, 5, 5 the
// first 5 wins, since the comparison is strict. Without one it takes the string whose army has the
// lowest second count against b, and failing that the head of the list. Only an empty list gives
// NOSTRING; the list is not changed.
int pick_target_string(cell_list targets, int b)
{
    int pick = NOSTRING;
    int size = 0;
    for (uint16_t k = targets; k != EOL; k = list_next[k]) {
        int t = list_value[k];
        if (t >= NOSTRING || string_threat[t] == 0 || !real_point(string_capture_point[t]))
            continue;
        if (pick == NOSTRING || string_size[t] > size) {
            pick = t;
            size = string_size[t];
        }
    }
    if (pick != NOSTRING)
        return pick;
    int bound = 10000;
    for (uint16_t k = targets; k != EOL; k = list_next[k]) {
        int t = list_value[k];
        if (t >= NOSTRING || !is_army(string_army[t]))
            continue;
        int second = count_of(string_army[t], b).second;
        if (second < bound) {
            bound = second;
            pick = t;
        }
    }
    if (pick == NOSTRING && targets != EOL)
        pick = list_value[targets];
    return pick;
}

// Scores, in eighths of a liberty, playing m at life source r of army S in a race with O. With own
// 0 the move breaks S's source; with own 1 S itself makes it, and the gain in O's liberties is
// left out.
int race_break_score(int O, int S, int r, int m, int shared, int own)
{
    const life_source& src = life_sources[r];
    // The default value is the mean of lo and hi, so 4 and 8 give 6. A best or second make point
    // of the army replaces it with the recorded gain, and a running source elsewhere counts four
    // times.
    int e = (src.lo + src.hi) / 2;
    if (m == army_best_make_point[S])
        e = army_best_make[S];
    else if (m == army_second_make_point[S])
        e = army_second_make[S];
    else if (src.kind == SOURCE_RUN_POINT || src.kind == SOURCE_RUN_SPACE)
        e *= 4;

    int score = 0;
    switch (src.kind) {
    case SOURCE_LINK: {
        int c = src.target;
        if (c >= MAX_CONNS || conn_string1[c] == NOSTRING)
            break;
        int u = 0;
        if (conn_strength[c] >= 2) {
            int other = NOARMY;
            u = semeai_link_liberties(S, c, other);
        }
        // When S makes its own link while well behind, the link counts as one liberty. With 3
        // liberties for S, 2 shared, 9 for O and u at 0, 3 + 3 + 2 is below 9, so u becomes 1.
        if (own && libcount_of(S) + 3 + shared < libcount_of(O) + u)
            u = 1;
        score = 8 * u;
        if (conn_strength[c] == 0)
            score = std::min(score, 8);
        else if (conn_strength[c] == 1)
            score /= 2;
        break;
    }
    case SOURCE_LOST_NEIGHBOUR:
    case SOURCE_WEAK_NEIGHBOUR: {
        int n = src.target;
        // The source is the capture of the opponent itself, which settles the race, so a flat 8 (4
        // for a weak neighbour) is returned before any eye or liberty terms are added.
        if (n == O) {
            score = 8;
            return src.kind == SOURCE_WEAK_NEIGHBOUR ? score / 2 : score;
        }
        if (!is_army(n))
            break;
        int L = 0;
        // Saving or capturing n also affects the other armies around it, so their running and the
        // liberties they do not share with S are counted. If n has 3 stones and its one other
        // neighbour has run value 1 and 4 liberties, 1 of them shared, the score is 8 + 8 * (3 +
        // 3) = 56.
        for (uint16_t k = army_nbrs_of(n); k != EOL; k = list_next[k]) {
            int nb = list_value[k];
            if (nb == S || !is_army(nb))
                continue;
            score += 8 * army_run_value[nb];
            L += army_libcount[nb] - shared_libs(nb, S);
        }
        score += 8 * (army_size[n] + L);
        break;
    }
    default:
        break;
    }

    int eT = army_eye_total[S];
    int x = e + eT;
    int wall = EMPTY;
    // If the source still leaves S short of two eyes, or m is a ko point, the eye is worth only
    // its effect on the race. With no eye yet and e at 8, three shared liberties give 24.
    // Otherwise two eyes are at stake and a flat 96, twelve liberties, is added.
    if (x < 2 * EYE || (real_point(m) && is_ko_point(m, wall))) {
        if (eT < EYE && x > 7)
            score += 8 * shared;
        else if (x < 11)
            score += e * shared;
        else
            score += 8 * e;
    } else {
        score += 96;
    }
    // Empty neighbours of m that S does not yet have as liberties are what a stone there would
    // gain or deny. Three empty neighbours, one already a liberty, add 16.
    if (is_lib_of(S, m))
        score += 8 * (point_empty_nbrs[m] - empty_nbrs_in(m, army_libs[S]));
    // The attacker also extends its own liberties by playing m, less 8 for the liberty the stone
    // itself fills.
    if (!own && is_lib_of(O, m))
        score += 8 * (point_empty_nbrs[m] - empty_nbrs_in(m, army_libs[O])) - 8;
    if (src.kind == SOURCE_WEAK_NEIGHBOUR)
        score /= 2;
    return score;
}

// Enters the moves that break B's life sources, scored with A as the opponent; A may be NOARMY.
void race_break_candidates(int A, int B, int base, int shared)
{
    for (uint16_t k = army_life_sources[B]; k != EOL; k = list_next[k]) {
        int r = list_value[k];
        const life_source& src = life_sources[r];
        // A source with hi at 0 offers no eye value, but links and neighbour captures still carry
        // liberties, so those kinds are kept.
        if (src.hi == 0 && src.kind != SOURCE_LOST_NEIGHBOUR && src.kind != SOURCE_WEAK_NEIGHBOUR &&
            src.kind != SOURCE_LINK)
            continue;
        cell_list moves = source_break_moves(static_cast<uint16_t>(B), r);
        int div = 1;
        for (uint16_t c = moves; c != EOL; c = list_next[c]) {
            int m = list_value[c];
            if (!real_point(m))
                continue;
            int sc = race_break_score(A, B, r, m, shared, 0);
            if (sc > 0) {
                // Later moves against the same source count for less: three moves worth 24 each
                // enter as 24, 12 and 8, plus an undivided base. A move scoring zero or less is
                // dropped and does not advance the divisor.
                append_candidate(m, sc / div + base);
                div++;
            }
        }
        list_free(moves);
    }
}

// The mirror of race_break_candidates: A's own sources are scored with the roles swapped and own
// set. Sources with hi at 0 are skipped whatever their kind, and later moves are not divided down.
void race_make_candidates(int A, int B, int base, int shared)
{
    for (uint16_t k = army_life_sources[A]; k != EOL; k = list_next[k]) {
        int r = list_value[k];
        if (life_sources[r].hi == 0)
            continue;
        cell_list moves = source_make_moves(static_cast<uint16_t>(A), r);
        for (uint16_t c = moves; c != EOL; c = list_next[c]) {
            int m = list_value[c];
            if (!real_point(m))
                continue;
            int sc = race_break_score(B, A, r, m, shared, 1);
            if (sc > 0)
                append_candidate(m, sc + base);
        }
        list_free(moves);
    }
}

// Does two jobs for liberty p of B: it enters wide-open neighbours of p as candidates and returns
// the liberty room the caller uses to score p. B must have a colour, because 1 - army_color(B)
// indexes the colour tables; race_fill_candidates checks that first.
int race_room_candidates(int p, int B, int base)
{
    int enemy = 1 - army_color(B);
    int sh = point_shape[p];
    bool open = sh != 1;
    for (uint16_t k = point_empty_list[p]; k != EOL; k = list_next[k]) {
        int q = list_value[k];
        if (point_color_nbrs[2 * q + enemy] != 0 || point_edge[q] < 2)
            open = false;
    }
    for (uint16_t k = point_empty_list[p]; k != EOL; k = list_next[k]) {
        int q = list_value[k];
        // q needs four empty neighbours. With base 0, sh 3 and p the only neighbour of q that is a
        // liberty of B, the score is 3 + 8 * 3 = 27.
        if (point_empty_nbrs[q] == 4 && (sh > 2 || open) && sh != 1)
            append_candidate(q, base + sh + 8 * (4 - empty_nbrs_in(q, army_libs[B])));
    }
    return semeai_liberty_room(B, p);
}

// Scores filling B's liberties in two passes: first those A does not share, along with the
// approach moves they need, then the shared ones, where filling also costs A.
void race_fill_candidates(int A, int B, int base)
{
    int bc = army_color(B);
    if (bc == EMPTY)
        return;
    int e = 1 - bc;
    int twos = 0;
    int twos_size = 0;
    for (uint16_t k = army_libs[B]; k != EOL; k = list_next[k]) {
        int p = list_value[k];
        if (is_lib_of(A, p))
            continue;
        int n = point_empty_nbrs[p];
        int ce = point_color_nbrs[2 * p + e];
        // With no empty neighbour at p, a stone there spends a liberty of the attacking string
        // beside it. If that string has just two, its other liberty and captures of adjacent
        // strings in atari are entered as preparatory moves.
        if (n == 0) {
            for (uint16_t j = point_adj_strings[2 * p + e]; j != EOL; j = list_next[j]) {
                int u = list_value[j];
                if (string_libcount[u] != 2)
                    continue;
                twos++;
                twos_size = string_size[u];
                for (uint16_t l = string_libs[u]; l != EOL; l = list_next[l])
                    if (list_value[l] != p)
                        append_candidate(list_value[l], base + 4);
                for (uint16_t w = string_enemies[u]; w != EOL; w = list_next[w]) {
                    int v = list_value[w];
                    if (string_army[v] != B && string_libcount[v] == 1)
                        append_candidate(list_value[string_libs[v]], base + 4);
                }
            }
        }
        bool atari = false, single = false, near = false, conn = false;
        if (ce == 0 && n <= 1) {
            for (uint16_t j = point_adj_strings[2 * p + bc]; j != EOL; j = list_next[j]) {
                int u = list_value[j];
                if (string_libcount[u] == 1) {
                    atari = true;
                    if (string_size[u] == 1 && n == 0)
                        single = true;
                } else {
                    for (uint16_t l = string_libs[u]; l != EOL; l = list_next[l])
                        if (!is_lib_of(B, list_value[l]))
                            append_candidate(list_value[l], base - 4 + 8 * n);
                }
            }
            // Here p is enclosed by B's colour with nothing in atari, so a stone there would have
            // no liberty and capture nothing. The point is skipped, though liberties of the
            // surrounding strings outside army_libs[B] have already been entered.
            if (n == 0 && !atari)
                continue;
            near = true;
            // With one empty neighbour q, the attacker can approach from q first. If q is narrow
            // and no attacking string beside it is in atari, conn turns the penalty of 16 on p
            // into a bonus of 8.
            if (n == 1) {
                int q = list_value[point_empty_list[p]];
                if (!is_lib_of(B, q)) {
                    append_candidate(q, base + point_empty_nbrs[q]);
                    if (point_empty_nbrs[q] < 3) {
                        conn = true;
                        for (uint16_t j = point_adj_strings[2 * q + e]; j != EOL; j = list_next[j])
                            if (string_libcount[list_value[j]] == 1)
                                conn = false;
                    }
                }
            }
        }
        int r = race_room_candidates(p, B, base);
        int adj = r;
        // A liberty the attacker does not yet touch gets less credit for room: two less with fewer
        // than two empty neighbours, one less with two, unless a neighbour already touches two
        // attacking stones and none of B's. A room of 1 with the one-step cut gives adj 0 and a
        // score of base + 8.
        if (n < 3 && ce == 0 && !atari) {
            if (n < 2) {
                adj = r - 2;
            } else {
                bool pocket = false;
                for (uint16_t j = point_empty_list[p]; j != EOL; j = list_next[j]) {
                    int q = list_value[j];
                    if (point_color_nbrs[2 * q + e] >= 2 && point_color_nbrs[2 * q + bc] == 0)
                        pocket = true;
                }
                if (!pocket)
                    adj = r - 1;
            }
        }
        int sc = twos == 1 && twos_size > 1 ? base + 1 : base + 8 + 8 * adj;
        if (conn)
            sc += 8;
        else if (single)
            sc -= 4;
        else if (near)
            sc -= 16;
        if (ce > 0 && !conn_eval::captured(point_owner[p]))
            sc += 4;
        append_candidate(p, sc);
    }
    if (!is_army(A))
        return;
    bool seki = class_of(B) == 4;
    for (uint16_t k = army_libs[B]; k != EOL; k = list_next[k]) {
        int p = list_value[k];
        if (!is_lib_of(A, p))
            continue;
        // Shared liberties cost both sides. If A has two liberties and p has no empty neighbour,
        // passing is offered instead of filling. In the ordinary case with base 0 and n 2, the
        // score is 10 if neither neighbour is a liberty of B and -6 if both are.
        int n = point_empty_nbrs[p];
        if (army_libcount[A] == 2 && n == 0)
            append_candidate(PASS, 8);
        else if (seki)
            append_candidate(p, base + 8 + point_color_nbrs[2 * p + e]);
        else
            append_candidate(p, base + 9 * n - 8 - 8 * empty_nbrs_in(p, army_libs[B]));
    }
}

// Adds blocking points for each running liberty of B, weighted by its running category. Scores
// accumulate, so a point that stops several runs, or also fills a liberty, rises above one with a
// single purpose.
void race_block_candidates(int B, int base)
{
    for (int c = 0; c < ARMY_RUN_LISTS; c++)
        for (uint16_t k = army_run_lists[B][c]; k != EOL; k = list_next[k]) {
            cell_list points = liberty_shape_points(B, list_value[k]);
            for (uint16_t j = points; j != EOL; j = list_next[j])
                if (real_point(list_value[j]))
                    add_to_candidate(list_value[j], base + 8 * race_run_value[c]);
            list_free(points);
        }
}

// Enters moves that gain liberties for X, first by linking to a partner army and then by plain
// extension. With recurse set it also looks for an easier target than B; race_candidates calls
// back with recurse 0, which keeps the mutual recursion finite.
void race_strengthen_candidates(int X, int B, int, int recurse)
{
    if (!is_army(X))
        return;
    for (uint16_t k = army_life_sources[X]; k != EOL; k = list_next[k]) {
        int r = list_value[k];
        if (life_sources[r].kind != SOURCE_LINK)
            continue;
        int c = life_sources[r].target;
        if (c >= MAX_CONNS || conn_string1[c] == NOSTRING || conn_string2[c] == NOSTRING)
            continue;
        int o = conn_other_army(c, X);
        if (!is_army(o))
            continue;
        cell_list joined = EOL;
        list_merge(army_libs[X], joined);
        list_merge(army_libs[o], joined);
        // Linking gains the partner's unshared liberties, less one for the stone played: 6
        // liberties with 2 shared give 8 * 4 - 8 = 24. The joined list built above must be freed
        // for each link.
        int sc = 8 * (army_libcount[o] - shared_libs(o, X)) - 8;
        if (army_eye_total[X] < EYE && army_eye_total[o] + army_eye_total[X] > 7)
            sc += 8 * list_count_common(joined, libs_of(B));
        sc += 4 * army_run_value[o];
        if (conn_strength[c] == 0)
            sc = std::min(sc, 8);
        else if (conn_strength[c] == 1)
            sc /= 2;
        cell_list moves = source_make_moves(static_cast<uint16_t>(X), r);
        for (uint16_t j = moves; j != EOL; j = list_next[j]) {
            int m = list_value[j];
            if (real_point(m))
                append_candidate(m, sc - 8 + 8 * (point_empty_nbrs[m] - empty_nbrs_in(m, joined)));
        }
        list_free(moves);
        list_free(joined);
    }
    for (uint16_t k = army_libs[X]; k != EOL; k = list_next[k]) {
        int p = list_value[k];
        int n = point_empty_nbrs[p];
        if (n <= 1)
            continue;
        // The extension costs the liberty it fills and gains only new ones: three empty neighbours
        // with one already a liberty give 8 * (3 - 1 - 1) = 8.
        int sc = 8 * (n - 1 - empty_nbrs_in(p, army_libs[X]));
        if (sc > 0)
            append_candidate(p, sc);
    }
    if (!recurse || !is_army(B))
        return;
    race_count b = count_of(B, X);
    if (b.max - b.second >= 4)
        return;
    for (uint16_t k = army_nbrs_of(X); k != EOL; k = list_next[k]) {
        int n = list_value[k];
        if (n == B || !is_army(n))
            continue;
        race_count kc = count_of(n, X);
        int cl = class_of(n);
        // A neighbour with lower counts than B may be quicker to capture. Its base grows with the
        // difference, so max counts of 9 for B and 6 for n lift all its moves by 24.
        if (kc.max < b.max && kc.second < b.second && (cl == 13 || cl == 17))
            race_candidates(X, n, 8 * (b.max - kc.max), shared_libs(X, n), kc.second, kc.max);
    }
}

// Runs the generators against B. If B's counts lie close together and A is not threatened, weak
// armies around B other than A are strengthened too.
void race_candidates(int A, int B, int base, int shared, int secB, int maxB)
{
    if (!is_army(B))
        return;
    cell_list nbrs = army_nbrs_of(B);
    if (maxB - secB < 5 && is_army(A) && !army_threatened(A)) {
        for (uint16_t k = nbrs; k != EOL; k = list_next[k]) {
            int n = list_value[k];
            if (n == A || !is_army(n))
                continue;
            if (class_of(n) > 7 && army_run_value[n] < 6)
                race_strengthen_candidates(n, B, 0, 0);
        }
    }
    // With a single liberty A has no time to attack eyes, so only filling and blocking moves are
    // generated. Without a racing army the breaks are still tried.
    if (!(is_army(A) && army_libcount[A] < 2))
        race_break_candidates(A, B, base, shared);
    race_fill_candidates(A, B, base);
    race_block_candidates(B, base);
}

void race_add_candidate(int point, int score)
{
    add_to_candidate(point, score);
}

// Returns the moves of s's army against t's as a list the caller frees. Each call resets the
// shared arrays, so the emit arrays describe the latest call only. s may be NOSTRING, meaning no
// particular army races t.
cell_list fight_moves(int s, int t)
{
    semeai_cand_count = 0;
    semeai_emit_count = 0;
    if (t < 0 || t >= NOSTRING)
        return EOL;
    int A = s >= 0 && s < NOSTRING ? string_army[s] : NOARMY;
    if (!is_army(A))
        A = NOARMY;
    int B = string_army[t];
    // Tactical moves on a threatened target go in first with the chances they came with, and they
    // are the whole answer when the race yields no candidates.
    cell_list K = string_threat[t] != 0 ? tactical_move_list(static_cast<uint16_t>(t)) : EOL;
    if (!is_army(B))
        return K;

    int shared = 3;
    int minA = 20;
    int secA = 20;
    if (A != NOARMY) {
        race_count a = count_of(A, B);
        minA = a.min;
        secA = a.second;
        shared = shared_libs(A, B);
    }
    race_count b = count_of(B, A);
    int maxB = b.max;
    int secB = b.second;
    // An army with less than one eye cannot count on the shared liberties, so they come off its
    // figures: a max of 7 with 2 shared becomes 5. The same is done for A below.
    if (army_eye_total[B] < EYE) {
        maxB -= shared;
        secB -= shared;
    }
    if (A != NOARMY && army_eye_total[A] < EYE) {
        minA -= shared;
        secA -= shared;
    }
    // The floors keep later arithmetic meaningful; maxB in particular is a divisor when there is
    // no racing army.
    maxB = std::max(maxB, 2);
    secB = std::max(secB, 1);
    int margin = maxB - minA + 1;

    if (!(s >= 0 && s < NOSTRING && string_threat[s] == 2 && string_libcount[t] >= 3))
        race_candidates(A, B, 0, shared, secB, maxB);
    if (A != NOARMY) {
        if (margin > -2 && secA < maxB + 3)
            race_make_candidates(A, B, std::max(0, 2 * (secB - secA)), shared);
        if (margin > 0 && army_run_value[A] < 4)
            race_strengthen_candidates(A, B, 0, 1);
    }
    if (semeai_cand_count == 0)
        return K;

    int window = semeai_window_by_level[std::clamp(static_cast<int>(play_level), 0, MAX_LEVEL)];
    int best = SEMEAI_TAKEN;
    int step = 0;
    int i = 0;
    for (;;) {
        int c = best_candidate();
        int sc = semeai_cand_score[c];
        best = std::max(best, sc);
        // Stops when every candidate is used, or when the score falls out of the level's window.
        // Since step grows by 3 per move, the window applies only after five moves have been
        // emitted.
        if (sc == SEMEAI_TAKEN || (sc < best - window && step > 12))
            break;
        int point = semeai_cand_point[c];
        // Retires the lower-scored duplicates, so a point is emitted once with its highest score.
        for (int j = 0; j < semeai_cand_count; j++)
            if (j != c && semeai_cand_point[j] == point)
                semeai_cand_score[j] = SEMEAI_TAKEN;
        int v;
        if (A == NOARMY) {
            // A lower v means a likelier move. With maxB 5 and a score of 16, v is 24 * 50 / 40 =
            // 30; the clamp keeps it off both certainty and no chance.
            v = std::max(8, 8 * maxB - sc) * PCT_V_NONE / (8 * maxB);
            v = std::clamp(v, 1, PCT_V_NONE - 1);
        } else {
            // A semeai_value of 50 at step 3 gives 3 - 20 + 40 = 23. The step makes each later
            // move slightly less likely even when the race values are equal.
            v = step - (4 * semeai_value(A, B, sc, 0)) / 10 + 40;
            v = std::clamp(v, 0, PCT_V_NONE);
        }
        list_insert_sorted(pct_make(point, v), K);
        semeai_emit_score[i] = sc;
        semeai_emit_point[i] = static_cast<int16_t>(point);
        i++;
        semeai_emit_count = i;
        step += 3;
        if (i > 6 && v == PCT_V_NONE)
            break;
        semeai_cand_score[c] = SEMEAI_TAKEN;
        if (sc <= 0 || i >= SEMEAI_CANDIDATES)
            break;
    }
    return K;
}

// Collects the moves that kill s's army by racing it from each weak neighbour in turn, with that
// neighbour as the attacker. If there is none, fight_moves runs once without a racing army. The
// caller owns the result.
cell_list killsem_moves(int s)
{
    if (s < 0 || s >= NOSTRING || !is_army(string_army[s]))
        return EOL;
    cell_list targets = weak_neighbour_armies(string_army[s]);
    cell_list moves = EOL;
    if (targets == EOL) {
        moves = fight_moves(NOSTRING, s);
    } else {
        for (uint16_t k = targets; k != EOL; k = list_next[k]) {
            cell_list f = fight_moves(list_value[k], s);
            // Each target's list is folded before it joins the others, and the final merge then
            // settles points proposed by several targets.
            movelist_combine(f);
            list_merge(f, moves);
            list_free(f);
        }
        list_free(targets);
    }
    if (moves == EOL)
        return EOL;
    return movelist_merge_max(moves);
}
