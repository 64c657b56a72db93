// The knowledge move choice: the time budget and the level it allows, the set-up of a
// move, whether passing is a candidate, the candidate collection and the iterated
// lookahead over the candidates.
//
// The iterations: iteration r searches every candidate with the lookahead at depth
// r - 1, the first with the full window and the others with a null window around the
// best so far; one that beats it is searched again for its exact score. Iteration 1
// takes the candidates by move_value, later ones by the previous iteration's scores
// (candidates without a score are left out). A candidate scores only when one of its
// reasons was found still valid once it was played. The scores of an iteration replace
// the previous ones only when it ran to its end (iteration 1 always does): a later
// iteration cut short by time keeps the previous best.
#include <algorithm>

#include "analysis/analysis.h"
#include "board/levels.h"
#include "board/rules.h"
#include "lifedeath/lifedeath.h"
#include "movegen/lookahead.h"
#include "movegen/movegen.h"
#include "movegen/reasons.h"

namespace {

constexpr int32_t NO_VALUE = LOOKAHEAD_NO_VALUE;
constexpr int32_t OPEN_BOUND = LOOKAHEAD_NO_VALUE_NEGATED;
constexpr int REASON_KO_FORBIDDEN = 36;
constexpr int REASON_JOSEKI_FORBIDDEN = 148;
constexpr int32_t FORBID_VALUE = -20000;
// A running ko fight: more moves than this, and a ko point before each of the last
// RUNNING_KO_MOVES moves.
constexpr int RUNNING_KO_AFTER = 10;
constexpr int RUNNING_KO_MOVES = 4;
// Under RULES_CGOS an enemy string above this aliveness keeps the side from passing.
constexpr uint8_t CLEANUP_ALIVENESS = 17;
// The level from which the set-up runs the timed reading, and the share of t and of
// the level's budget it gets.
constexpr int TIMED_READING_LEVEL = 5;
constexpr int TIMED_READING_SHARE = 8;
// Noise is added while fewer moves than num_points / NOISE_OPENING_SHARE are played,
// or below NOISE_ALL_LEVEL while fewer than num_points / NOISE_YOUNG_SHARE.
constexpr int NOISE_OPENING_SHARE = 8;
constexpr int NOISE_YOUNG_SHARE = 2;
constexpr int NOISE_ALL_LEVEL = 5;
// On boards above 9x9 the first OPENING_MOVES moves get t x (moves + 2) / 18.
constexpr int OPENING_MOVES = 16;
constexpr int OPENING_DIVISOR = 18;
// Offsets from a tick count stay below this, so that deadlines compare across a wrap.
constexpr int64_t DEADLINE_SPAN_MAX = 0x3FFFFFFF;

uint32_t deadline_after(uint32_t from, int64_t span)
{
    return from + static_cast<uint32_t>(std::clamp<int64_t>(span, 0, DEADLINE_SPAN_MAX));
}

int64_t elapsed_since(uint32_t start)
{
    return tick_diff(choice_clock(), start);
}

// The lookahead's value of candidate p; its "no value" as NO_VALUE.
int32_t try_candidate(int p, int32_t alpha, int32_t beta, int color, int handicap, int rules, float depth,
                      uint32_t deadline, int first_try)
{
    choice_try_fn f = choice_try_move != nullptr ? choice_try_move : &lookahead_try_move;
    int32_t s = f(p, alpha, beta, color, handicap, rules, depth, deadline, first_try);
    return s == OPEN_BOUND ? NO_VALUE : s;
}

// 1 when one of p's reason records was found valid after p was played.
bool has_used_reason(int p)
{
    for (uint16_t c = point_reasons[p]; c != EOL; c = list_next[c])
        if (reason_records[list_value[c]].used)
            return true;
    return false;
}

bool excluded(int p, int32_t count, const int16_t* list)
{
    if (list == nullptr)
        return false;
    for (int i = 0; i < count; i++)
        if (list[i] == p)
            return true;
    return false;
}

static_assert(NOISE_POINTS <= NOSQUARE && NOISE_LEVEL_SLOT < POINT_NOISE_ENTRIES);

} // namespace

move_budget move_time_budget(uint32_t time_ms, int32_t stones, int moves, int size)
{
    const int64_t time = time_ms;
    if (stones > 0) {
        int64_t t = (4 * time / 5) / stones;
        return {t, 5 * t / 4};
    }
    const int64_t n = int64_t{size} * size;
    const int64_t d = std::max((3 * n / 4 - moves) / 2, n / 4);
    int64_t t = time / std::max<int64_t>(d, 1);
    if (size > 9 && moves < OPENING_MOVES)
        t = t * (moves + 2) / OPENING_DIVISOR;
    return {t, 2 * t};
}

int reduced_level(int level, int64_t t)
{
    if (level == 5 && t < 5000)
        level = 4;
    if (level >= 4 && t < 3000)
        level--;
    if (level > 0 && t < 1500)
        level--;
    if (level > 1 && t < 750)
        level = 1;
    return level;
}

void knowledge_setup(int color, int level, bool noise, uint32_t start, move_budget b)
{
    set_level(level);
    run_eval_passes(0);
    set_phase_margin();
    std::fill(point_noise.begin(), point_noise.begin() + NOISE_POINTS, 0);
    if (noise && (move_count < num_points / NOISE_OPENING_SHARE ||
                  (level < NOISE_ALL_LEVEL && move_count < num_points / NOISE_YOUNG_SHARE))) {
        const int r = static_cast<int>(phase_margin * noise_by_level[level]);
        if (r > 0)
            for (int p = 0; p < NOISE_POINTS; p++)
                point_noise[p] = rt_rand() % r;
    }
    hash_tables_clear();
    for (int p = 0; p < num_points; p++)
        list_free(expected_sequence[p]);
    std::fill(point_noise.begin() + NOISE_COUNTERS_FIRST, point_noise.begin() + NOISE_LEVEL_SLOT, 0);
    eval_run_count = 0;
    node_counter = 0;
    if (level >= TIMED_READING_LEVEL)
        ld_reading_timed(color, deadline_after(start, b.t / TIMED_READING_SHARE),
                         ld_budget_by_level[level] / TIMED_READING_SHARE);
}

int pass_allowed(int color, int rules)
{
    if (move_count == 0)
        return 0;
    bool allowed = move_point[move_count - 1] == PASS;
    if (!allowed && move_count > board_size * board_size / 2)
        allowed = liberty_shortage_reasons(color) == 0;
    if (allowed && rules == RULES_CGOS)
        for (int s = 0; s < string_count; s++)
            if (string_active[s] && string_color[s] == 1 - color && string_aliveness[s] > CLEANUP_ALIVENESS)
                return 0;
    return allowed ? 1 : 0;
}

int ko_rule_forbids(int p)
{
    if (p == ko_point)
        return 1;
    if (ko_point == NOSQUARE || move_count <= RUNNING_KO_AFTER)
        return 0;
    for (int k = 1; k <= RUNNING_KO_MOVES; k++)
        if (move_saved_ko[move_count - k] == NOSQUARE)
            return 0;
    return p == move_saved_ko[move_count - 2] ? 1 : 0;
}

int collect_candidates(int, int pass_ok, int, int16_t given, int32_t exclude_count, const int16_t* exclude)
{
    candidate_count = 0;
    int first = 0;
    if (given != PASS && given != NOSQUARE) {
        candidate_list[candidate_count++] = given;
        first = 1;
    }
    if (pass_ok)
        candidate_list[candidate_count++] = PASS;
    for (int p = 0; p < num_points; p++) {
        if (point_reasons[p] == EOL || p == given || point_string[p] != NOSTRING)
            continue;
        if (excluded(p, exclude_count, exclude))
            continue;
        move_value[0][p] += point_noise[p];
        if (move_value[0][p] < 0)
            continue;
        if (ko_rule_forbids(p)) {
            add_move_reason(static_cast<int16_t>(p), REASON_KO_FORBIDDEN, FORBID_VALUE, NOSQUARE, 0);
            continue;
        }
        if (breaks_joseki(p)) {
            add_move_reason(static_cast<int16_t>(p), REASON_JOSEKI_FORBIDDEN, FORBID_VALUE, NOSQUARE, 0);
            continue;
        }
        candidate_list[candidate_count++] = static_cast<int16_t>(p);
    }
    return first;
}

bool cmp_move_value(int16_t a, int16_t b)
{
    return move_value[0][a] > move_value[0][b];
}

bool cmp_lookahead_score(int16_t a, int16_t b)
{
    return lookahead_score[a] > lookahead_score[b];
}

choice_outcome search_candidates(int color, int handicap, int rules, int level, int first, uint32_t start,
                                 move_budget b, bool overtime, int16_t* move)
{
    const int k = genmove_candidates_by_level[level];
    const int n = genmove_iterations_by_level[level];
    const int64_t budget = std::max<int64_t>(ld_budget_by_level[level], ld_budget_by_level[level] / 2 + eval_run_count);
    move_color[move_count] = static_cast<int8_t>(color);
    move_point[move_count] = NOSQUARE;

    std::array<int32_t, MAX_POINTS> working{};
    for (int c = 0; c < candidate_count; c++)
        lookahead_score[candidate_list[c]] = working[candidate_list[c]] = NO_VALUE;
    uint32_t deadline = overtime ? deadline_after(start, b.hard) : deadline_after(choice_clock(), b.hard);
    choice_outcome out = {PASS, NO_VALUE, 0};
    int16_t counted_best = NOSQUARE;
    bool stop = false;
    choice_iterations = 0;
    for (int iteration = 1; !stop && iteration <= n; iteration++) {
        out.iterations = iteration;
        auto from = candidate_list.begin() + first;
        auto to = candidate_list.begin() + std::max(first, static_cast<int>(candidate_count));
        std::stable_sort(from, to, iteration == 1 ? cmp_move_value : cmp_lookahead_score);
        int32_t v = NO_VALUE;
        int32_t bound = OPEN_BOUND;
        int16_t best = PASS;
        int scored = 0;
        const int e0 = eval_run_count;
        const float depth = static_cast<float>(iteration - 1);
        for (int c = 0; c < candidate_count; c++) {
            const int16_t p = candidate_list[c];
            if (iteration > 1 && lookahead_score[p] == NO_VALUE)
                continue;
            if (iteration == 1 && scored == k / 2)
                deadline = deadline_after(start, b.hard);
            if (scored >= 2 * k)
                break;
            if (iteration == 1 && scored >= k && best != PASS &&
                (eval_run_count - e0 > budget / n || elapsed_since(start) > b.t / 2))
                break;
            const int first_try = iteration == 1 && p != PASS;
            int32_t s = try_candidate(p, v, bound, color, handicap, rules, depth, deadline, first_try);
            if (point_has_reason(p, REASON_REFUSED))
                continue;
            if (s > v && bound == v + 1)
                s = try_candidate(p, v, OPEN_BOUND, color, handicap, rules, depth, deadline, 0);
            const int64_t elapsed = elapsed_since(start);
            if ((elapsed > b.hard && iteration > 1) || (scored >= k && elapsed > b.t) ||
                (overtime && scored >= 1 && elapsed > b.hard)) {
                stop = true;
                break;
            }
            if (p != PASS && !has_used_reason(p)) {
                working[p] = NO_VALUE;
                continue;
            }
            working[p] = s;
            if (s > v) {
                best = p;
                bound = s + 1;
                v = s;
            }
            if (s != NO_VALUE)
                scored++;
        }
        const int16_t previous = counted_best;
        if (iteration == 1 || !stop) {
            choice_iterations = iteration;
            counted_best = best;
            out.score = v;
            for (int c = 0; c < candidate_count; c++)
                lookahead_score[candidate_list[c]] = working[candidate_list[c]];
        } else {
            best = counted_best;
        }
        const bool changed = best != previous;
        out.move = best;
        *move = best;
        move_point[move_count] = best;
        deadline = deadline_after(start, b.hard);
        const int64_t elapsed = elapsed_since(start);
        if (2 * eval_run_count - e0 > budget || elapsed > b.hard || elapsed > 4 * b.t / 5 ||
            (!changed && elapsed > b.t / 2))
            break;
    }
    return out;
}
