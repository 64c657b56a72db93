// Reasons for the side's own weak armies: saving moves of a threatened army, the
// eye-making and blocking moves of an unsettled one, the saving and running moves of a
// weak one, and the eye-space, running and life-source moves that strengthen an alive
// one; with the dame liberties of the endgame and the crowded-point test the attack
// reasons share.
//
// The points beyond a point (2q - n and the like) are taken with the checked steps, so
// near the edge they may be NOSQUARE: such a point is neither empty nor open nor a
// stone, and has no neighbours, no shape class and no influence.
#include <algorithm>

#include "analysis/analysis.h"
#include "analysis/conn_eval_detail.h"
#include "analysis/life_moves.h"
#include "board/levels.h"
#include "lifedeath/lifedeath.h"
#include "movegen/movegen.h"
#include "movegen/reasons.h"
#include "tactics/tactics.h"

namespace {

using conn_eval::empty_at;
using conn_eval::on_board;

// Reason codes.
constexpr int REASON_LIVE_MOVE = 17;
constexpr int REASON_SAVE_MOVE = 58;
constexpr int REASON_SAVE_NBR_VALUE = 59;
constexpr int REASON_SAVE_IN_EYE = 67;
constexpr int REASON_RUN = 99;
constexpr int REASON_DAME = 118;
constexpr int REASON_EYE_SPACE = 119;
constexpr int REASON_BLOCK = 125;
constexpr int REASON_RUN_INFLUENCE = 133;
constexpr int REASON_STRENGTHEN = 153;
constexpr int REASON_MAKE_EYE = 174;

// Aliveness bytes the generators compare with, beside the analysis's ALIVE_MAX,
// UNSETTLED_MAX and DEAD_MIN.
constexpr int STRONGEST = ALIVE_UNCONDITIONAL;
constexpr int STRENGTHEN_MIN = 2;
// One above UNSETTLED_MAX, so the unsettled and weak ranges meet without overlapping and no army
// falls into both.
constexpr int WEAK_MIN = UNSETTLED_MAX + 1;
// The aliveness byte that an army and its neighbour must both have before the neighbour's kill
// value is added to the running value.
constexpr int RUN_FIGHT_CLASS = 11;
// Compared strictly: a string whose byte is 12 gives no dame points, one above it does.
constexpr int DAME_FROM = 12;

// Shape classes.
constexpr int SHAPE_CONTESTED = 1;
constexpr int SHAPE_ENCLOSED = 2;
constexpr int SHAPE_CLOSED = 8; // an empty point closed on every side

// Eighths: two eyes, one eye.
constexpr int TWO_EYES = 2 * EYE;
// The smallest source quality the strengthening reasons divide by.
constexpr int QUALITY_MIN = 4;
// Below this score an alive army gets no strengthening reason; from SCORE_FULL its save
// value counts whole, below it scaled by (score + SCORE_OFFSET) / SCORE_SCALE.
constexpr int SCORE_GIVE_UP = -20;
constexpr int SCORE_FULL = 1500;
constexpr float SCORE_OFFSET = 2500.0f;
constexpr float SCORE_SCALE = 5000.0f;
// A lone stone in atari on a closed point is worth this to save.
constexpr int LONE_STONE_VALUE = 35;
// The running value from which an army needs no running reasons.
constexpr int RUN_ENOUGH = 16;
constexpr int RUN_CACHE_BELOW = 2;
constexpr int CACHE_LEVEL = 2;
constexpr int OPEN_NBRS = 4;

bool stone_at(int p)
{
    return on_board(p) && point_string[p] != NOSTRING;
}

bool color_at(int p, int color)
{
    return stone_at(p) && string_color[point_string[p]] == color;
}

int empty_nbrs(int p)
{
    return on_board(p) ? point_empty_nbrs[p] : 0;
}

// point_color_nbrs holds two counts for each point, one per colour, at 2 * p and 2 * p + 1. The
// colour must be 0 or 1.
int nbrs_of(int p, int color)
{
    return on_board(p) ? point_color_nbrs[2 * p + color] : 0;
}

// The shape class of p; -1 off the board, which matches no class.
int shape_of(int p)
{
    return on_board(p) ? point_shape[p] : -1;
}

int edge_of(int p)
{
    return on_board(p) ? point_edge[p] : EDGE_OFF_BOARD;
}

// An empty point with four empty neighbours.
bool open_at(int p)
{
    return empty_at(p) && point_empty_nbrs[p] == OPEN_NBRS;
}

// A test that also marks: it is true only the first time p enters the list. Keep it last in a
// condition, or a point that fails a later test is marked as used and lost to the generators that
// follow.
bool newly_listed(int p, cell_list& list)
{
    return on_board(p) && list_insert_sorted(static_cast<uint16_t>(p), list) == 1;
}

void give(int p, int code, int value, int target, int bonus)
{
    add_move_reason(static_cast<int16_t>(p), code, value, target, bonus);
}

// The first string of color that has the empty point p as a liberty; NOSTRING none.
int first_adj_string(int p, int color)
{
    if (!on_board(p))
        return NOSTRING;
    cell_list l = point_adj_strings[2 * p + color];
    return l == EOL ? NOSTRING : list_value[l];
}

// The quality of a life source: for running points and space the eye value of its sure
// amount, else the mean of its two amounts.
int source_quality(const life_source& src)
{
    if (src.kind == SOURCE_RUN_POINT || src.kind == SOURCE_RUN_SPACE)
        return eye_value_by_count(src.lo);
    return (src.lo + src.hi) / 2;
}

bool is_threatened(int s)
{
    return s != NOSTRING && string_threat[s] != 0;
}

bool has_save_point(int s)
{
    return on_board(string_save_point[s]);
}

// The owner's move at m (empty) stands on the reading path: not a suicide, and neither
// the move nor the string ids run out. The trial's read answers 0 for a refused move
// and for an escape alike; this tells them apart.
bool move_stands(int m, int color)
{
    // The trial is written into the record at index move_count, the slot after the last real move,
    // and is taken back before returning.
    int n = move_count;
    if (n >= READ_MOVE_LIMIT)
        return false;
    std::array<uint32_t, 2> hash = board_hash;
    move_point[n] = static_cast<int16_t>(m);
    move_color[n] = static_cast<int8_t>(color);
    int ok = make_move_update(n);
    // The undo runs whether or not the move was accepted, and the hash is restored from the copy,
    // so the position is the same for the caller in both cases.
    undo_move_update(n);
    board_hash = hash;
    return ok != 0;
}

// The owner of t plays m: 1 when t (at its first stone) escapes the opponent's attack.
bool saves_string(int m, int t)
{
    // The colour is read from t itself, so m is always tried as a move of t's owner and the attack
    // is read for the other side.
    const int color = string_color[t];
    int16_t out = NOSQUARE;
    int r = read_after_move(m, color, move_point[string_first_stone[t]], 1 - color, TAC_KO_NOBODY, TACTIC_DEPTH,
                            link_read_nodes_by_level[play_level], link_read_libs_by_level[play_level],
                            tac_breadth_by_level[play_level], NOSTRING, out);
    // move_stands runs only after an escape answer, the one result that a refused move could
    // imitate.
    return r == TAC_ESCAPES && move_stands(m, color);
}

// The three eye-making moves of the life evaluation: point, eighths gained, bonus.
struct eye_move {
    int point;
    int gain;
    int bonus;
};

std::array<eye_move, 3> eye_moves(int a)
{
    // Ordered by falling bonus. The caller gives each point one reason, so a point named twice
    // keeps its first entry and the higher bonus.
    return {{{army_best_make_point[a], army_best_make[a], 50},
             {army_second_make_point[a], army_second_make[a], 25},
             {army_make_after_break_point[a], army_make_after_break[a], 15}}};
}

// Reason 174 for what adding eighths to the army's eyes makes of v.
int eye_move_value(int v, int eighths)
{
    // Evaluated left to right in integers: v = 200 with 12 eighths gives 50 * 12 / 4 = 150. Gains
    // beyond two eyes add nothing, and a v below 4 gives 0.
    return v / 4 * std::min(eighths, TWO_EYES) / 4;
}

// The blocking points of unsettled army a (reason 125, worth w).
void blocking_reasons(int a, int color, int w, cell_list& used)
{
    const int other = 1 - color;
    const int anchor = army_anchor(a);
    // The candidates start as a copy, because the list grows while army_libs is walked and because
    // the army's own list must survive the free at the end.
    cell_list x = EOL;
    list_copy(army_libs[a], x);
    for (uint16_t c = army_libs[a]; c != EOL; c = list_next[c]) {
        int l = list_value[c];
        // A liberty the opponent does not touch adds its empty neighbours too. With two liberties
        // or fewer this is done only where the liberty has under two empty neighbours.
        if (nbrs_of(l, other) == 0 && (army_libcount[a] > 2 || empty_nbrs(l) < 2))
            list_merge(point_empty_list[l], x);
    }
    for (uint16_t c = x; c != EOL; c = list_next[c]) {
        int q = list_value[c];
        // A block must touch exactly one opposing stone and keep an empty neighbour. A point owned
        // by a threatened string is passed over; one without an owner passes the test.
        if (nbrs_of(q, other) != 1 || empty_nbrs(q) < 1 || is_threatened(point_owner[q]))
            continue;
        for (uint16_t e = point_empty_list[q]; e != EOL; e = list_next[e]) {
            int n = list_value[e];
            // q must lie between an opposing stone and an empty point n that the opponent does not
            // yet touch: playing q stops the advance to n. One such direction is enough, hence the
            // break.
            if (nbrs_of(n, other) != 0 || !color_at(point_beyond(q, n), other))
                continue;
            if (newly_listed(q, used))
                give(q, REASON_BLOCK, w, anchor, 0);
            break;
        }
    }
    list_free(x);
}

// Step 2 of run_point_reasons for one empty neighbour n of p.
void run_through(int a, int w, int p, int n, cell_list& used)
{
    const int col = army_color(a);
    const int anchor = army_anchor(a);
    // The point on the far side of p from n, where the stone being run from would stand.
    const int behind = point_beyond(p, n);
    auto more_influence = [&](int q) { return influence[2 * q + col] > influence[2 * p + col]; };

    // n is no good as a step itself when it is not open, or when it lies low and no higher than p.
    // Its open neighbours may still serve, if an own stone stands behind p and n has lost just one
    // neighbour, to an own stone.
    if (!open_at(n) || (edge_of(n) < 4 && edge_of(n) <= edge_of(p))) {
        if (color_at(behind, col) && empty_nbrs(n) == 3 && nbrs_of(n, col) == 1 &&
            (edge_of(n) > 3 || edge_of(n) > edge_of(p)))
            for (uint16_t c = point_empty_list[n]; c != EOL; c = list_next[c]) {
                int y = list_value[c];
                if (open_at(y) && newly_listed(y, used))
                    give(y, REASON_RUN, w, anchor, 0);
            }
        return;
    }
    int count4 = 0;
    int touch = 0;
    int touched = NOSQUARE;
    for (uint16_t c = point_empty_list[n]; c != EOL; c = list_next[c]) {
        int x = list_value[c];
        if (open_at(x))
            count4++;
        int sx = point_shape[x];
        // Counts the neighbours of n that lie beside an own stone and have a shape class from 4 to
        // 8; touched keeps the last one, which is only used when it is the sole one.
        if (sx >= 4 && sx <= SHAPE_CLOSED && nbrs_of(x, col) > 0) {
            touch++;
            touched = x;
        }
    }
    if (touch == 1 && edge_of(n) > 1) {
        // With a single such contact the run goes straight away from it, to the point opposite
        // across n, and is worth 100 more than the plain value.
        int j = point_beyond(n, touched);
        if (open_at(j) && newly_listed(j, used)) {
            if (more_influence(j))
                give(j, REASON_RUN_INFLUENCE, 0, NOSQUARE, 0);
            give(j, REASON_RUN, w + 100, anchor, 0);
        }
    }
    if (count4 > 0 && touch == 0 && newly_listed(n, used)) {
        if (more_influence(n))
            give(n, REASON_RUN_INFLUENCE, 0, NOSQUARE, 0);
        // Anything but an empty point behind p, the board's edge included, adds 50.
        give(n, REASON_RUN, empty_at(behind) ? w : w + 50, anchor, 0);
    }
    // For an army of one or two stones with a stone of either colour behind p. p has only three
    // empty neighbours, so a count4 of 3 means that all the other neighbours of n are open.
    if (stone_at(behind) && count4 == 3 && army_size[a] < 3) {
        const int step = p - n;
        for (uint16_t c = point_empty_list[n]; c != EOL; c = list_next[c]) {
            int y = list_value[c];
            if (y == p || !open_at(y) || !newly_listed(y, used))
                continue;
            // Two steps back from y, in the direction from n to p. For a sideways y this is the
            // point beside the stone behind p; if it is not empty, or is contested or enclosed,
            // the diagonal run is dropped.
            int z = offset_steps(y, step, 2);
            int sz = shape_of(z);
            if (!empty_at(z) || sz == SHAPE_CONTESTED || sz == SHAPE_ENCLOSED)
                continue;
            if (more_influence(y))
                give(y, REASON_RUN_INFLUENCE, 0, NOSQUARE, 0);
            give(y, REASON_RUN, w + 50, anchor, 0);
        }
    }
}

} // namespace

// Collects the side's armies that need reasons, then sends each to the generators for its
// aliveness class. The first string of an army speaks for the whole of it.
void own_weak_group_reasons(int score_if_pass, int color, int layer)
{
    cell_list armies = EOL;
    for (int s = 0; s < string_count; s++) {
        if (!string_active[s] || string_color[s] != color || string_aliveness[s] > DEAD_MIN ||
            string_aliveness[s] == STRONGEST || !is_army(string_army[s]) || point_near_active_joseki(s) != 0)
            continue;
        // The sorted insert keeps one entry per army, so an army of several strings is handled
        // once.
        list_insert_sorted(string_army[s], armies);
    }
    for (uint16_t c = armies; c != EOL; c = list_next[c]) {
        const int a = list_value[c];
        const int k = army_first_string(a);
        if (k == NOSTRING)
            continue;
        const int byte = string_aliveness[k];
        uint16_t root = NONODE;
        // A cached life and death result with a known outcome takes the place of the unsettled and
        // weak generators.
        if (life_cache_lookup(static_cast<uint16_t>(k), LD_SAVE, string_color[k], root) != 0 &&
            ld_result_kind(root) > LD_UNKNOWN)
            save_result_reasons(k, root);
        else if (byte > ALIVE_MAX && byte <= UNSETTLED_MAX)
            unsettled_army_reasons(a, color, score_if_pass);
        else if (byte >= WEAK_MIN && byte <= DEAD_MIN)
            weak_army_reasons(a, score_if_pass, color);
        // Not part of the chain above: an alive army gets its strengthening reasons even when a
        // cached result has already given it saving ones.
        if (byte >= STRENGTHEN_MIN && byte <= ALIVE_MAX)
            strengthen_army_reasons(a, color, score_if_pass, layer);
    }
    list_free(armies);
}

void strengthen_army_reasons(int a, int color, int score_if_pass, int)
{
    const int k = army_first_string(a);
    if (k == NOSTRING)
        return;
    int v = string_save_value[k];
    // If the last move was a stone of a neighbouring army, strengthening is worth 100 more. The
    // move_count test guards the index, and stone_at covers a stone no longer on the board.
    if (move_count > 0 && move_point[move_count - 1] != PASS) {
        int last = move_point[move_count - 1];
        if (stone_at(last)) {
            int b = string_army[point_string[last]];
            if (is_army(b) && list_contains_sorted(static_cast<uint16_t>(b), army_nbrs_of(a)))
                v += 100;
        }
    }
    if (score_if_pass < SCORE_GIVE_UP)
        return;
    // With v = 200, a score of 0 gives 2500 * 200 / 5000 = 100 and a score of 1000 gives 140. From
    // 1500 the value counts whole.
    if (score_if_pass < SCORE_FULL)
        v = static_cast<int>((static_cast<float>(score_if_pass) + SCORE_OFFSET) * static_cast<float>(v) / SCORE_SCALE);

    // Starting from QUALITY_MIN keeps the divisor above zero even when no source has any quality.
    int maxq = QUALITY_MIN;
    for (uint16_t c = army_life_sources[a]; c != EOL; c = list_next[c])
        maxq = std::max(maxq, source_quality(life_sources[list_value[c]]));

    const int anchor = army_anchor(a);
    cell_list used = EOL;
    for (uint16_t c = army_life_sources[a]; c != EOL; c = list_next[c]) {
        const int id = list_value[c];
        const int q = std::max(source_quality(life_sources[id]), QUALITY_MIN);
        cell_list moves = source_make_moves(static_cast<uint16_t>(a), id);
        for (uint16_t m = moves; m != EOL; m = list_next[m]) {
            int p = list_value[m];
            if (p == ko_point || !on_board(p))
                continue;
            list_insert_sorted(static_cast<uint16_t>(p), used);
            // The best source gets v whole and the others their share: with qualities 4 and 8 and
            // v = 200 the moves are worth 100 and 200. A point serving two sources gets a reason
            // for each, and used merely records it.
            give(p, REASON_STRENGTHEN, q * v / maxq, anchor, 0);
        }
        list_free(moves);
    }
    eye_space_extension_reasons(a, v, 0, used, color);
    army_run_reasons(a, used, score_if_pass, v);
    list_free(used);
}

void unsettled_army_reasons(int a, int color, int score_if_pass)
{
    const int k = army_first_string(a);
    if (k == NOSTRING)
        return;
    const bool threatened = is_threatened(k);
    // A threatened army with a known saving point is first given its saving moves. Unless it has
    // extra eyes that is all; otherwise the rest follows with v = 0, so that its save value is not
    // counted again.
    if (threatened && has_save_point(k)) {
        army_save_move_reasons(a, color);
        if (army_extra_eyes[a] == 0)
            return;
    }
    const int v = threatened ? 0 : string_save_value[k];
    // Blocking is worth between 100 and 300 for a save value from 0 up: 200 gives 200, and from
    // 400 on the cap holds.
    const int w = std::min(v / 2 + 100, 300);
    const int anchor = army_anchor(a);
    const int eyes = army_eye_total[a];
    cell_list used = EOL;

    // These come before the life sources, so a point in both lists keeps the reason and bonus
    // given here. The value is taken from the eye total after the move, not from the gain alone.
    for (const eye_move& em : eye_moves(a))
        if (em.point != NOSQUARE && newly_listed(em.point, used))
            give(em.point, REASON_MAKE_EYE, eye_move_value(v, eyes + em.gain), anchor, em.bonus);

    for (uint16_t c = army_life_sources[a]; c != EOL; c = list_next[c]) {
        const int id = list_value[c];
        const life_source& src = life_sources[id];
        // For running sources the eye value plus one, for the others the sure amount. It counts
        // both in the eye total and, times five, in the bonus.
        const int q =
            src.kind == SOURCE_RUN_POINT || src.kind == SOURCE_RUN_SPACE ? eye_value_by_count(src.lo) + 1 : src.lo;
        cell_list moves = source_make_moves(static_cast<uint16_t>(a), id);
        for (uint16_t m = moves; m != EOL; m = list_next[m]) {
            int p = list_value[m];
            if (p != ko_point && newly_listed(p, used))
                give(p, REASON_MAKE_EYE, eye_move_value(v, q + eyes), anchor, 5 * q);
        }
        list_free(moves);
    }

    blocking_reasons(a, color, w, used);
    fight_reasons(a, used, v);
    // The base value is 0 here, so the extension reasons carry only their own 10 * k.
    eye_space_extension_reasons(a, 0, 0, used, color);
    // Running is left out when the best eye move alone would bring the army to two eyes.
    if (eyes + army_best_make[a] < TWO_EYES)
        army_run_reasons(a, used, score_if_pass, v);
    list_free(used);
}

void army_save_move_reasons(int a, int color)
{
    const int k = army_first_string(a);
    if (k == NOSTRING)
        return;
    const int other = 1 - color;
    const int anchor = army_anchor(a);
    int v = string_save_value[k];
    const cell_list nbrs = army_nbrs_of(a);
    // A single stone whose last liberty is closed on every side is worth a small fixed sum,
    // whatever its stored save value.
    if (army_size[a] == 1 && army_libcount[a] == 1 && shape_of(list_value[army_libs[a]]) == SHAPE_CLOSED)
        v = LONE_STONE_VALUE;
    const int nv = army_neighbour_value(a);
    const int eye = point_eye[anchor];
    // The army's first stone must lie in a numbered eye with a maximum above zero; 0 in point_eye
    // means no eye.
    const bool in_eye = eye != 0 && eye_max[eye] != 0;

    // For one or two stones with two liberties the candidates are given without reading: both
    // liberties, the empty points next to a liberty the opponent does not touch, and the captures
    // of neighbouring strings. The branch then returns.
    if (army_size[a] <= 2 && string_libcount[k] == 2 && string_threat[k] == 1) {
        for (uint16_t c = string_libs[k]; c != EOL; c = list_next[c]) {
            int l = list_value[c];
            give(l, REASON_SAVE_MOVE, v, anchor, 0);
            if (nbrs_of(l, other) != 0)
                continue;
            for (uint16_t e = point_empty_list[l]; e != EOL; e = list_next[e])
                if (!list_contains_sorted(list_value[e], string_libs[k]))
                    give(list_value[e], REASON_SAVE_MOVE, v, anchor, 0);
        }
        for (uint16_t c = string_enemies[k]; c != EOL; c = list_next[c]) {
            int e = list_value[c];
            // An enemy string in atari is captured on its last liberty, unless that point is also
            // an own liberty and so was given by the loop above.
            if (string_libcount[e] == 1 && !list_contains_sorted(list_value[string_libs[e]], string_libs[k]))
                give(list_value[string_libs[e]], REASON_SAVE_MOVE, v, anchor, 0);
            if (string_threat[e] == 2 && on_board(string_capture_point[e]))
                give(string_capture_point[e], REASON_SAVE_MOVE, v, anchor, 0);
        }
        return;
    }

    bool weak_nbr = false;
    for (uint16_t c = nbrs; c != EOL; c = list_next[c])
        if (army_aliveness(list_value[c], 0) > ALIVE_MAX)
            weak_nbr = true;
    // A sorted set, so a point that saves two strings, or saves one and also makes an eye, gets
    // its reasons once.
    cell_list saves = EOL;
    for (uint16_t c = army_strings[a]; c != EOL; c = list_next[c]) {
        const int t = list_value[c];
        cell_list d = tac_defence_list(static_cast<uint16_t>(t));
        for (uint16_t e = d; e != EOL; e = list_next[e]) {
            int m = list_value[e];
            // The stored save point is skipped here because it is added after the loop without
            // another read, which spares a costly trial.
            if (!empty_at(m) || m == string_save_point[t] || crowded_two_liberty_point(m, color) != 0)
                continue;
            if (saves_string(m, t))
                list_insert_sorted(static_cast<uint16_t>(m), saves);
        }
        list_free(d);
        if (has_save_point(t))
            list_insert_sorted(static_cast<uint16_t>(string_save_point[t]), saves);
    }
    // A move worth at least one full eye counts as saving even if no read supports it.
    if (army_best_make[a] >= EYE && on_board(army_best_make_point[a]))
        list_insert_sorted(static_cast<uint16_t>(army_best_make_point[a]), saves);
    if (army_second_make[a] >= EYE && on_board(army_second_make_point[a]))
        list_insert_sorted(static_cast<uint16_t>(army_second_make_point[a]), saves);

    for (uint16_t c = saves; c != EOL; c = list_next[c]) {
        int m = list_value[c];
        give(m, REASON_SAVE_MOVE, v, anchor, 0);
        // The neighbours' value is a separate reason, raised by 100 once it exceeds three times
        // phase_margin.
        if (nv != 0)
            give(m, REASON_SAVE_NBR_VALUE, nv + (nv > 3 * phase_margin ? 100 : 0), anchor, 0);
        if (in_eye && weak_nbr)
            give(m, REASON_SAVE_IN_EYE, 50, NOSQUARE, 0);
    }
    list_free(saves);
}

void weak_army_reasons(int a, int score_if_pass, int color)
{
    const int k = army_first_string(a);
    if (k == NOSTRING)
        return;
    // The costly search is tried only at higher levels, for an army that can hardly run, and while
    // no more than a quarter of the evaluation budget is used. If it gives reasons, the generators
    // below are skipped.
    if (play_level > CACHE_LEVEL && army_run_value[a] < RUN_CACHE_BELOW &&
        eval_run_count <= ld_budget_by_level[play_level] / 4) {
        int largest = k;
        // The strict comparison keeps the earlier string among equals, starting from the first.
        for (uint16_t c = army_strings[a]; c != EOL; c = list_next[c])
            if (string_size[list_value[c]] > string_size[largest])
                largest = list_value[c];
        if (save_reasons_for_army(largest) != 0)
            return;
    }
    const bool threatened = is_threatened(k);
    if (threatened && has_save_point(k)) {
        army_save_move_reasons(a, color);
        if (army_extra_eyes[a] == 0)
            return;
    }
    const int u = threatened ? 0 : string_save_value[k];
    cell_list used = EOL;
    army_run_reasons(a, used, score_if_pass, u);
    list_free(used);

    const int anchor = army_anchor(a);
    cell_list live = live_moves_union(army_strings[a]);
    for (uint16_t c = live; c != EOL; c = list_next[c]) {
        const pct_move e = list_value[c];
        const int p = pct_point(e);
        if (p == PASS || !on_board(p))
            continue;
        // A lower percentage value makes a stronger move: 0 gives the whole of u, and PCT_V_NONE
        // gives neither value nor bonus.
        const int h = PCT_V_NONE - pct_v(e);
        give(p, REASON_LIVE_MOVE, h * u / PCT_V_NONE, anchor, 4 * h);
    }
    list_free(live);
}

// Looks one step beyond liberties with two empty neighbours and shape class 4 or 5, and scores
// each point n there by the eye space it would join. Answers 1 if a reason was given.
int eye_space_extension_reasons(int a, int value, int, cell_list& used, int color)
{
    const int other = 1 - color;
    const int anchor = army_anchor(a);
    int added = 0;
    // Kept apart from used: seen stops a second reason when n is reached from two liberties, while
    // a point already in used still gets its eye-space reason.
    cell_list seen = EOL;
    for (uint16_t c = army_libs[a]; c != EOL; c = list_next[c]) {
        const int l = list_value[c];
        const int sl = point_shape[l];
        if (point_empty_nbrs[l] != 2 || (sl != 4 && sl != 5))
            continue;
        for (uint16_t e = point_empty_list[l]; e != EOL; e = list_next[e]) {
            const int n = list_value[e];
            int k = 0;
            for (uint16_t f = point_empty_list[n]; f != EOL; f = list_next[f]) {
                const int x = list_value[f];
                const int sx = point_shape[x];
                const uint16_t owner = point_owner[x];
                // x must be another narrow empty point owned by this side, and adds its shape
                // class to k. Failing that, a point nearer the edge that the opponent does not
                // touch adds 5. Class 4 and one edge point make k = 9, worth 90.
                if (point_empty_nbrs[x] == 2 && sx >= SHAPE_ENCLOSED && sx <= 5 && x != l && owner != NOSTRING &&
                    string_color[owner] == color)
                    k += sx;
                else if (point_edge[n] == 2 && point_edge[x] <= 1 && nbrs_of(x, other) == 0)
                    k += 5;
            }
            // A point the opponent touches needs something to join; an untouched one is given even
            // with k = 0.
            if ((nbrs_of(n, other) != 0 && k <= 0) || !newly_listed(n, seen))
                continue;
            // The base value is added only where no earlier generator has claimed n, so that it is
            // not counted twice for one point.
            give(n, REASON_EYE_SPACE, newly_listed(n, used) ? value + 10 * k : 10 * k, anchor, 0);
            added = 1;
        }
    }
    list_free(seen);
    return added;
}

// Frees used after the last running point, so callers make this the last generator to share that
// list.
void army_run_reasons(int a, cell_list& used, int, int value)
{
    const int k = army_first_string(a);
    if (k == NOSTRING || army_run_value[a] >= RUN_ENOUGH || army_libcount[a] == 2)
        return;
    int w = 0;
    // w stays 0 for an army that already runs well enough or is threatened: its running points
    // then carry only the bonus of their category.
    if (army_run_value[a] < run_limit_by_color[string_color[k]] && !is_threatened(k)) {
        w = value;
        if (string_aliveness[k] == RUN_FIGHT_CLASS)
            for (uint16_t c = army_nbrs_of(a); c != EOL; c = list_next[c]) {
                // When both sides are in the fighting class, running also threatens the neighbour,
                // so the kill value of each such neighbour is added.
                int f = army_first_string_checked(list_value[c]);
                if (f != NOSTRING && string_aliveness[f] == RUN_FIGHT_CLASS)
                    w += string_kill_value[f];
            }
    }
    // A lone stone that has lost a liberty is not worth running with for its own sake, so just the
    // category bonus is left.
    if (army_size[a] == 1 && army_libcount[a] < 4)
        w = 0;
    for (int i = 0; i < ARMY_RUN_LISTS; i++)
        for (uint16_t c = army_run_lists[a][i]; c != EOL; c = list_next[c])
            run_point_reasons(a, w + run_bonus_by_category[i], list_value[c], used, i);
    list_free(used);
}

void run_point_reasons(int a, int value, int p, cell_list& used, int category)
{
    if (!on_board(p) || category == 7 || category == 8)
        return;
    const int anchor = army_anchor(a);
    // These categories name the move itself. In the others p is only the liberty to start from,
    // and the points beyond it are tried.
    if (category == 11 || category == 12 || (category == 10 && point_shape[p] == SHAPE_CONTESTED)) {
        if (newly_listed(p, used))
            give(p, REASON_RUN, value, anchor, 0);
        return;
    }
    if (empty_nbrs(p) == 3)
        for (uint16_t c = point_empty_list[p]; c != EOL; c = list_next[c])
            run_through(a, value, p, list_value[c], used);
    if (shape_of(p) <= 3)
        return;
    const int start = point_nbr_start[p];
    for (int i = start; i < nbr_end[start]; i++) {
        const int q = p + nbr_offset[i];
        if (point_string[q] == NOSTRING || string_army[point_string[q]] != a)
            continue;
        // Own stone q, then p, p1 and p2 lie in one line, so the move at p2 is a jump over two
        // empty points. Both p1 and p2 must be fully open, and the jump adds 150.
        const int p1 = point_beyond(p, q);
        const int p2 = point_beyond(p1, p);
        if (open_at(p1) && open_at(p2) && newly_listed(p2, used))
            give(p2, REASON_RUN, value + 150, anchor, 0);
    }
}

// Works on the liberties of the opponent's strings whose aliveness is above DAME_FROM. The answer
// counts the reasons given, so a point reached twice counts twice.
int dame_liberty_reasons(int color)
{
    int count = 0;
    auto dame = [&](int p) {
        give(p, REASON_DAME, 0, NOSQUARE, 0);
        count++;
    };
    for (int s = 0; s < string_count; s++) {
        if (!string_active[s] || string_color[s] != 1 - color || string_aliveness[s] <= DAME_FROM)
            continue;
        for (uint16_t c = string_libs[s]; c != EOL; c = list_next[c]) {
            const int l = list_value[c];
            dame(l);
            // A string in atari needs only its last liberty, so no approach moves are listed.
            if (string_libcount[s] <= 1)
                continue;
            // Where l has one empty neighbour and no own stone beside it, that neighbour is listed
            // too, as a step towards l.
            if (point_empty_nbrs[l] == 1 && nbrs_of(l, color) == 0)
                dame(list_value[point_empty_list[l]]);
            if (point_empty_nbrs[l] != 0)
                continue;
            for (uint16_t t = point_adj_strings[2 * l + color]; t != EOL; t = list_next[t]) {
                const int own = list_value[t];
                // Own strings beside l with fewer than three liberties have their other liberties
                // listed as well; l itself is left out, having been given already.
                if (string_libcount[own] >= 3)
                    continue;
                for (uint16_t o = string_libs[own]; o != EOL; o = list_next[o])
                    if (list_value[o] != l)
                        dame(list_value[o]);
            }
        }
    }
    return count;
}

int crowded_two_liberty_point(int m, int color)
{
    // Three empty neighbours leave room for at most one stone beside m, so the first adjacent
    // string is also the only one.
    if (empty_nbrs(m) != 3)
        return 0;
    const int t = first_adj_string(m, 1 - color);
    if (t == NOSTRING || string_libcount[t] != 2 || string_threat[t] != 0)
        return 0;
    int two = 0;
    for (uint16_t c = string_enemies[t]; c != EOL; c = list_next[c]) {
        const int e = list_value[c];
        // One neighbour of t in atari is enough to answer 0, whatever the others are.
        if (string_libcount[e] == 1)
            return 0;
        two += string_libcount[e] == 2;
    }
    // At least three neighbours of t with exactly two liberties each make the point crowded; the
    // saving moves then pass over it without a read.
    return two > 2 ? 1 : 0;
}
