// The lookahead search: a root candidate is played on the game path and searched by a
// negamax alpha-beta with a fractional depth (a move costs 1.0, the null move 2.0),
// extensions where the node has one or two candidates or a ko is open, the hash move
// searched first, and below depth 0 a quiescence stage that may stand pat and tries
// only the tactical candidates that still bear on their targets. Leaves are valued by
// the position score plus what the root move's reasons are still worth there. Every
// move is taken back before its node returns, and every node reads the clock, so that
// one candidate's quiescence cannot run far past the move's deadline.
#include <algorithm>
#include <cmath>

#include "analysis/analysis.h"
#include "analysis/patterns.h"
#include "lifedeath/lifedeath.h"
#include "movegen/learn.h"
#include "movegen/lookahead.h"
#include "movegen/movegen.h"
#include "movegen/reasons.h"
#include "platform/platform.h"

lookahead_clock_fn lookahead_clock = &tick_count;

namespace {

// Calls that run before the clock is read again after a time-out.
constexpr int CALLS_BEFORE_CLOCK = 10;
// The null move is left out near a won position.
constexpr int32_t NULL_MOVE_BETA = 30000;
constexpr float MOVE_COST = 1.0F;
constexpr float NULL_MOVE_COST = 2.0F;
// Below this depth a node searches one child.
constexpr float NARROW_DEPTH = -4.0F;
// lookahead_timed's budget in milliseconds.
constexpr uint32_t TIMED_SEARCH_MS = 5000;
// Learned-game hints.
constexpr int REASON_LEARNED_OFTEN = 64;
constexpr int REASON_LEARNED_WINS = 107;
constexpr int REASON_LEARNED_LOSSES = 115;
constexpr int LEARNED_OFTEN_LEVEL = 4;
constexpr int LEARNED_OFTEN_SEEN = 10;
constexpr int32_t LEARNED_OFTEN_VALUE = 150;
constexpr double LEARNED_SCALE = 250.0;
constexpr int32_t LEARNED_LIMIT = 750;
// The aliveness bytes keep_candidate compares with.
constexpr int KILL_DONE = 19;
constexpr int KILL_NEARLY = 18;
constexpr int KILL_WEAKENED = 17;
constexpr int SAVE_ALIVE = 8;
constexpr int SETTLED_ALIVE = 12;
constexpr int32_t KILL_LIFE = -41;
// A pattern move entry without a next sibling.
constexpr int NO_ENTRY = -1;
constexpr uint16_t NO_MOVE_INDEX = 0xFFFF;

bool is_save_kind(int kind)
{
    return kind == CAND_SAVE || kind == CAND_READ_SAVE;
}

bool is_kill_kind(int kind)
{
    return kind == CAND_KILL || kind == CAND_READ_KILL;
}

// A child's value seen from its parent: its no-value answer stays no value.
int32_t from_child(int32_t v)
{
    int32_t mine = -v;
    return mine == LOOKAHEAD_NO_VALUE_NEGATED ? LOOKAHEAD_NO_VALUE : mine;
}

void take_back(int rules)
{
    int point = 0;
    (void)undo_search_move(rules, point);
}

// The point of the root candidate, move R.
int root_point(int R)
{
    return R >= 0 && R < MAX_MOVES ? move_point[R] : NOSQUARE;
}

// The leaf value of the node, from eval_cache when it holds the position for this root
// candidate, else evaluated and stored there.
int32_t cached_leaf(uint64_t key, int color, int handicap, int rules, int R, int32_t extra, int side)
{
    int32_t v = 0;
    if (eval_probe(key, root_point(R), v))
        return v;
    int32_t move_term = 0, side_term = 0;
    v = evaluate_leaf(color, handicap, rules, R, move_term, extra, side, side_term);
    eval_store(key, v, root_point(R));
    return v;
}

// Two earlier records of the ply, of the same class of kind and target, already gave a
// value.
bool target_tried_twice(int begin, int j, bool save)
{
    const search_candidate& rec = search_cand_records[j];
    int n = 0;
    for (int i = begin; i < j; i++) {
        const search_candidate& r = search_cand_records[i];
        if ((save ? is_save_kind(r.kind) : is_kill_kind(r.kind)) && r.target == rec.target && r.tried)
            n++;
    }
    return n >= 2;
}

// The width of a node.
int node_width(float depth)
{
    int w = lookahead_width_by_level[play_level];
    if (depth <= NARROW_DEPTH)
        return 1;
    if (depth <= 0 && w >= 2)
        return w / 2;
    if (depth > 0 && play_level >= 5)
        return w + static_cast<int>(depth);
    return w;
}

// The hash move, when it is among the records after the first, moved to the front.
void front_hash_move(uint64_t key, int begin, int end)
{
    best_move_entry e{};
    if (!best_move_probe(key, e) || e.move == PASS)
        return;
    for (int j = begin + 1; j < end; j++)
        if (search_cand_records[j].point == e.move) {
            std::rotate(search_cand_records.begin() + begin, search_cand_records.begin() + j,
                        search_cand_records.begin() + j + 1);
            return;
        }
}

} // namespace

void lookahead_new_game()
{
    expected_sequence.fill(EOL);
}

int lookahead_play(int point, int color, int rules)
{
    return try_move(point, color, rules, nullptr, 0) == TRY_MOVE_PLAYED ? 0 : 1;
}

int32_t lookahead_try_move(int point, int32_t alpha, int32_t beta, int color, int handicap, int rules, float depth,
                           uint32_t deadline, int first_try)
{
    const int m0 = move_count;
    clear_search_candidates();
    if (lookahead_play(point, color, rules) != 0) {
        add_move_reason(static_cast<int16_t>(point), REASON_REFUSED, REFUSED_VALUE, NOSQUARE, 0);
        return LOOKAHEAD_NO_VALUE;
    }
    run_eval_passes(0);
    if (first_try) {
        learned_game_hint(point, color);
        adjust_point_reasons(m0);
    }
    cell_list line = EOL;
    int32_t extra = pattern_follow_up_value(point, color);
    int32_t s = LOOKAHEAD_NO_VALUE_NEGATED;
    if (extra != LOOKAHEAD_NO_VALUE) {
        lookahead_stop = 0;
        s = lookahead_search(1 - color, handicap, rules, 1, depth, -beta, -alpha, NO_NULL_SIDE, line, m0, extra,
                             deadline);
    }
    // The evaluation is brought up to date after the take-back in both cases: a move a
    // pattern forbids must not leave the position's evaluation behind half undone.
    take_back(rules);
    run_eval_passes(0);
    list_free(expected_sequence[point]);
    expected_sequence[point] = line;
    (void)list_push_front(static_cast<uint16_t>(point), expected_sequence[point]);
    return extra == LOOKAHEAD_NO_VALUE ? LOOKAHEAD_NO_VALUE : -s;
}

int32_t lookahead_search(int color, int handicap, int rules, int ply, float depth, int32_t alpha, int32_t beta,
                         int side, cell_list& line, int R, int32_t extra, uint32_t deadline)
{
    list_free(line);
    const uint64_t key = lookahead_key(color);

    lookahead_calls++;
    if (lookahead_stop != 0 ||
        (lookahead_calls > CALLS_BEFORE_CLOCK && tick_diff(lookahead_clock(), deadline) > 0)) {
        lookahead_stop = 1;
        lookahead_calls = 0;
        return LOOKAHEAD_NO_VALUE;
    }

    if (depth > 0 && beta < NULL_MOVE_BETA && side == NO_NULL_SIDE && ko_point == NOSQUARE &&
        lookahead_play(PASS, color, rules) == 0) {
        cell_list child = EOL;
        int32_t v = from_child(lookahead_search(1 - color, handicap, rules, ply + 1, depth - NULL_MOVE_COST, -beta,
                                                -alpha, color, child, R, extra, deadline));
        take_back(rules);
        list_free(child);
        if (v > alpha && v >= beta) {
            best_move_store(key, BOUND_CUT, depth, v, PASS);
            return v;
        }
    }

    const int q = generate_candidates(color, ply, depth, R, handicap, rules, side);
    const int begin = ply < SEARCH_PLIES ? search_cand_start[ply] : 0;
    const int end = ply < SEARCH_PLIES ? search_cand_end[ply] : 0;
    std::stable_sort(search_cand_records.begin() + begin, search_cand_records.begin() + end, cmp_search_candidate);

    const int n = end - begin;
    if (depth > 0) {
        if (n == 1)
            depth += 1.0F;
        else if (n == 2)
            depth += 0.5F;
        else if (q == 0 || ko_point != NOSQUARE)
            depth += 0.5F;
    } else if (ko_point != NOSQUARE) {
        depth += 0.5F;
    }

    front_hash_move(key, begin, end);

    int32_t best = LOOKAHEAD_NO_VALUE;
    if (depth <= 0 && q == 1) {
        int32_t sp = cached_leaf(key, color, handicap, rules, R, extra, side);
        best = sp;
        alpha = std::max(alpha, sp);
        if (sp >= beta) {
            best_move_store(key, BOUND_CUT, depth, sp, PASS);
            return sp;
        }
    }
    int best_move = PASS;

    const int width = node_width(depth);
    int searched = 0;
    int32_t largest = 0;
    bool save_gave = false;
    bool kill_gave = false;
    for (int j = begin; j < end && searched < width; j++) {
        search_candidate& rec = search_cand_records[j];
        if (rec.value == LOOKAHEAD_NO_VALUE || (depth <= 0 && rec.value < largest / 4))
            break;
        if (depth <= 0 && ((is_save_kind(rec.kind) && save_gave && target_tried_twice(begin, j, true)) ||
                           (is_kill_kind(rec.kind) && kill_gave && target_tried_twice(begin, j, false))))
            continue;
        if (lookahead_play(rec.point, color, rules) != 0)
            continue;
        if (depth <= 0 && keep_candidate(j) == 0) {
            take_back(rules);
            continue;
        }
        searched++;
        largest = std::max(largest, rec.value);
        cell_list child = EOL;
        int32_t v = from_child(lookahead_search(1 - color, handicap, rules, ply + 1, depth - MOVE_COST, -beta, -alpha,
                                                side, child, R, extra, deadline));
        take_back(rules);
        if (v > best) {
            list_free(line);
            line = child;
            (void)list_push_front(static_cast<uint16_t>(rec.point), line);
            best = v;
        } else {
            list_free(child);
        }
        if (best > alpha) {
            alpha = best;
            best_move = rec.point;
        }
        if (best >= beta) {
            best_move_store(key, BOUND_CUT, depth, best, rec.point);
            return best;
        }
        if (v > LOOKAHEAD_NO_VALUE) {
            if (is_save_kind(rec.kind)) {
                save_gave = true;
                rec.tried = 1;
            } else if (is_kill_kind(rec.kind)) {
                kill_gave = true;
                rec.tried = 1;
            }
        }
        if (depth < -static_cast<float>(quiescence_depth_by_level[play_level]))
            break;
    }

    if (searched == 0) {
        int32_t move_term = 0, side_term = 0;
        best = evaluate_leaf(color, handicap, rules, R, move_term, extra, side, side_term);
        eval_store(key, best, root_point(R));
    }
    best_move_store(key, BOUND_SEARCHED, depth, best, best_move);
    return best;
}

int32_t evaluate_leaf(int color, int handicap, int rules, int R, int32_t& move_term, int32_t extra, int side,
                      int32_t& side_term)
{
    run_eval_passes(0);
    const int p = root_point(R);
    const int root_color = R >= 0 && R < MAX_MOVES ? move_color[R] : color;
    move_term = 0;
    if (p >= 0 && p < num_points)
        move_term = extra + point_reason_value(p, root_color) + point_noise[p];
    if (root_color != color)
        move_term = -move_term;
    side_term = 0;
    if (side != NO_NULL_SIDE)
        side_term = color == side ? 2 * phase_margin : -2 * phase_margin;
    return evaluate_position(color, handicap, rules) + move_term + side_term;
}

int keep_candidate(int j)
{
    const search_candidate& rec = search_cand_records[j];
    if (rec.kind != CAND_SAVE && rec.kind != CAND_KILL)
        return 1;
    run_eval_passes(0);
    const uint16_t t = rec.target >= 0 && rec.target < num_points ? point_string[rec.target] : NOSTRING;
    const int a0 = rec.aliveness;
    if (rec.kind == CAND_KILL) {
        if (t == NOSTRING)
            return 1;
        const int a = string_aliveness[t];
        if (a >= KILL_DONE || (a == KILL_NEARLY && (a0 <= KILL_WEAKENED || string_life_values[t][0] <= KILL_LIFE)) ||
            (a0 <= SETTLED_ALIVE && a > SETTLED_ALIVE) || (a == KILL_WEAKENED && a0 <= SETTLED_ALIVE + 1))
            return 1;
        return 0;
    }
    if (t == NOSTRING)
        return 0;
    const int a = string_aliveness[t];
    const bool a_fight = is_fight_class[a] != 0 || a == SETTLED_ALIVE;
    const bool a0_fight = a0 >= 0 && a0 < ALIVENESS_BYTES && is_fight_class[a0] != 0;
    if (a < SAVE_ALIVE || string_life_values[t][1] >= 0 || (a == SAVE_ALIVE && a0 > SAVE_ALIVE) ||
        (a0_fight && a_fight && a <= a0))
        return 1;
    return 0;
}

int32_t pattern_follow_up_value(int point, int color)
{
    if (point == PASS)
        return 0;
    const int m = move_count - 1;
    int32_t best = 0;
    for (uint16_t c = point_reasons[point]; c != EOL; c = list_next[c]) {
        move_reason& r = reason_records[list_value[c]];
        const uint16_t flags = reason_table[r.code].flags;
        if (!(flags & REASON_PATTERN) || r.move_index == NO_MOVE_INDEX)
            continue;
        const int side = r.color_flag ? 1 - color : color;
        for (int e = r.move_index; e != NO_ENTRY && e < pattern_move_count; e = pattern_move_next_sibling(e)) {
            if (pattern_point(r.match_point, r.orientation, pattern_move_point(e)) != point ||
                pattern_move_side(e) != side)
                continue;
            if (pattern_move_units[pattern_move_priority(e)] == 0)
                return LOOKAHEAD_NO_VALUE;
            if (check_pattern_reason(r, m, color) == 0)
                continue;
            int32_t v = r.value;
            int32_t x = 0;
            if (flags & REASON_SAVE_CLASS) {
                x = best_used_save_value(point);
                v -= x;
            }
            if ((flags & REASON_KILL_CLASS2) && x == 0)
                v -= first_used_kill_value(point);
            best = std::max(best, v);
        }
    }
    return best;
}

void learned_game_hint(int point, int color)
{
    if (point == PASS || !learn_loaded)
        return;
    std::array<learned_move, LEARN_MAX_CONTINUATIONS> moves;
    int strength = 0;
    std::array<int, LEARN_RESULTS> results{};
    int game = -1;
    (void)learned_moves_here(color, moves, strength, results, game);
    if (game < 0)
        return;
    const int seen = results[LEARN_BLACK_WON] + results[LEARN_WHITE_WON] + results[LEARN_OTHER_RESULT];
    if (play_level >= LEARNED_OFTEN_LEVEL && seen >= LEARNED_OFTEN_SEEN)
        add_move_reason(static_cast<int16_t>(point), REASON_LEARNED_OFTEN, LEARNED_OFTEN_VALUE, NOSQUARE, 0);
    const int wb = results[LEARN_BLACK_WON];
    const int ww = results[LEARN_WHITE_WON];
    if (wb == 0 && ww == 0)
        return;
    const double share = static_cast<double>(ww) / (ww + wb) - 0.5;
    auto v = static_cast<int32_t>(std::trunc(share * (move_count / 6 + 1) * LEARNED_SCALE));
    v = std::clamp(v, -LEARNED_LIMIT, LEARNED_LIMIT);
    const int32_t vc = color == WHITE ? v : -v;
    const int own = color == BLACK ? wb : ww;
    const int other = color == BLACK ? ww : wb;
    if (own > other)
        add_move_reason(static_cast<int16_t>(point), REASON_LEARNED_WINS, vc, NOSQUARE, 0);
    else if (other > own)
        add_move_reason(static_cast<int16_t>(point), REASON_LEARNED_LOSSES, vc, NOSQUARE, 0);
}

int32_t lookahead_timed(int color, int handicap, int rules)
{
    run_eval_passes(0);
    cell_list line = EOL;
    int32_t v = lookahead_search(color, handicap, rules, 1, 0.0F, LOOKAHEAD_NO_VALUE, LOOKAHEAD_NO_VALUE_NEGATED,
                                 NO_NULL_SIDE, line, move_count, 0, lookahead_clock() + TIMED_SEARCH_MS);
    list_free(line);
    return v;
}
