// The reason pipeline: the generators run in a fixed order, each under its level and
// phase gate, over layer 0 for the move choice and over a deeper layer for a lookahead
// node; and the reasons drawn from learned games.
#include <algorithm>

#include "analysis/analysis.h"
#include "board/levels.h"
#include "board/rules.h"
#include "movegen/movegen.h"
#include "movegen/reasons.h"

namespace {

constexpr int REASON_OPENING_CORNER = 0;
constexpr int REASON_LEARNED = 94;

// Levels from which the gated steps run.
constexpr int APPROACH_LEVEL = 2;
constexpr int KO_THREAT_LEVEL = 2;
constexpr int STRATEGY_LEVEL = 3;
constexpr int JOSEKI_LEVEL = 4;
constexpr int DEAD_GROUP_LEVEL = 4;
// Below this level the opening does not hold back the liberty-shortage reasons, and
// the learned reasons are valued flat.
constexpr int FULL_LEVEL = 4;
// winning_state of an even game.
constexpr int WINNING_EVEN = 2;

// Appends one call to the trace when a recorder is attached; with reason_trace null it does
// nothing. Arguments left out are stored as -1, as is the third slot.
void trace_step(const char* name, int a = -1, int b = -1)
{
    game_call_trace* t = reason_trace;
    if (t == nullptr)
        return;
    // The count goes up even when the array is full, so it gives the number of calls made and can
    // exceed CAPACITY. A reader has to limit its index to CAPACITY.
    if (t->count < game_call_trace::CAPACITY)
        t->calls[t->count] = {name, {static_cast<int16_t>(a), static_cast<int16_t>(b), -1}};
    t->count++;
}

int opening_decides(int color, int randomize, int handicap)
{
    trace_step("opening_corner_moves", randomize);
    return opening_corner_moves(color, randomize, handicap);
}

// The four sides, walked by scan_all_sides.
void scan_sides(int color)
{
    trace_step("scan_all_sides");
    scan_all_sides(color);
}

// The trace step sits inside the gate, so a skipped ko step leaves no entry.
void ko_threats(int color)
{
    if (play_level >= KO_THREAT_LEVEL && ko_point != NOSQUARE) {
        trace_step("ko_threat_reasons");
        ko_threat_reasons(color);
    }
}

int liberty_shortage(int color)
{
    trace_step("liberty_shortage_reasons");
    return liberty_shortage_reasons(color);
}

} // namespace

// Returns 1 when the opening decides the move. Otherwise it returns the liberty-shortage result,
// or 1 if that step was held back, plus the dame result when that step runs.
int generate_move_reasons(int score_if_pass, int color, int handicap, int rules, int randomize)
{
    // Traced before the passes run, so the entry shows whether changes were pending on entry.
    trace_step("run_eval_passes", changed_count != 0 ? 1 : 0);
    run_eval_passes(0);
    trace_step("init_move_reasons", 0);
    init_move_reasons(0, score_if_pass);
    // A nonzero answer ends generation here, so none of the later generators add reasons.
    if (opening_decides(color, randomize, handicap) != 0)
        return 1;
    trace_step("attack_group_reasons");
    attack_group_reasons(score_if_pass, color);
    trace_step("own_weak_group_reasons", 0);
    own_weak_group_reasons(score_if_pass, color, 0);
    all_link_reasons(color);
    trace_step("pattern_reasons");
    pattern_reasons(color, score_if_pass);
    add_learned_move_reasons(color);
    if (play_level >= APPROACH_LEVEL) {
        trace_step("corner_approach_moves");
        corner_approach_moves(color);
    }
    if (play_level >= JOSEKI_LEVEL) {
        trace_step("joseki_move_reasons");
        joseki_move_reasons(color);
    }
    scan_sides(color);
    trace_step("boundary_reasons");
    boundary_reasons(color);
    // False only when at least num_points moves have been played and the last was a pass. The
    // first test also keeps move_point from being read at index -1 on an empty record.
    bool moves_left = move_count < num_points || move_point[move_count - 1] != PASS;
    // This step needs a state above even and the dead-group step one below it, so at most one of
    // the two runs, and neither in an even game.
    if (play_level >= STRATEGY_LEVEL && winning_state > WINNING_EVEN && moves_left) {
        trace_step("weak_army_strategy");
        weak_army_strategy(color, handicap, score_if_pass);
    }
    if (play_level >= DEAD_GROUP_LEVEL && winning_state < WINNING_EVEN && game_phase != PHASE_OPENING) {
        trace_step("dead_group_reasons");
        dead_group_reasons(score_if_pass, color);
    }
    trace_step("contact_shape_reasons");
    contact_shape_reasons(color);
    ko_threats(color);
    int result = 1;
    // Held back only in the opening at FULL_LEVEL or above; result then stays 1.
    if (game_phase != PHASE_OPENING || play_level < FULL_LEVEL)
        result = liberty_shortage(color);
    if (rules == RULES_CGOS && game_phase == PHASE_END) {
        trace_step("dame_liberty_reasons");
        result += dame_liberty_reasons(color);
    }
    trace_step("urgent_reply_reasons", 0);
    urgent_reply_reasons(0);
    return result;
}

// Takes its score from evaluate_position instead of the caller and ignores the float. Corner
// approach and joseki run here without a level gate, while the strategy, dead-group and dame steps
// are left out.
void generate_move_reasons_light(int color, int handicap, int rules, float, int layer)
{
    int score = evaluate_position(color, handicap, rules);
    trace_step("init_move_reasons", layer);
    init_move_reasons(layer, score);
    if (opening_decides(color, 0, handicap) != 0) {
        // Both exits set reason_layer back to 0, so later code does not go on working in the
        // lookahead layer. A new early return must do the same.
        reason_layer = 0;
        return;
    }
    trace_step("attack_group_reasons");
    attack_group_reasons(score, color);
    trace_step("own_weak_group_reasons", layer);
    own_weak_group_reasons(score, color, layer);
    all_link_reasons(color);
    trace_step("pattern_reasons");
    pattern_reasons(color, score);
    add_learned_move_reasons(color);
    trace_step("corner_approach_moves");
    corner_approach_moves(color);
    trace_step("joseki_move_reasons");
    joseki_move_reasons(color);
    scan_sides(color);
    trace_step("boundary_reasons");
    boundary_reasons(color);
    trace_step("urgent_reply_reasons", layer);
    urgent_reply_reasons(layer);
    // Ko threats and liberty shortage come after the urgent replies here, the reverse of the full
    // pipeline, and the liberty result is dropped.
    ko_threats(color);
    liberty_shortage(color);
    reason_layer = 0;
}

int all_link_reasons(int color)
{
    trace_step("all_link_reasons");
    for (int r = 0; r < MAX_CONNS; r++) {
        // Skips free slots and connections whose two counts are both zero.
        if (!conn_in_use(r) || (conn_count_e[r] == 0 && conn_count_a[r] == 0))
            continue;
        uint16_t s1 = conn_string1[r];
        uint16_t s2 = conn_string2[r];
        // Strings already in one army need no link, and a captured string on either side rules the
        // connection out.
        if (string_color[s1] != color || string_army[s1] == string_army[s2] || string_aliveness[s1] == CAPTURED ||
            string_aliveness[s2] == CAPTURED)
            continue;
        link_reasons(r, s1, s2);
    }
    return 0;
}

// Returns -1 for a move to be dropped. max_count must be positive, since it is the divisor below.
int learned_move_value(int level, int max_count, int seen, int count, int wins)
{
    // With max_count 100 the cut is 5, so a move seen 4 times is dropped. Below 20 the division
    // gives 0 and only the second test can reject.
    if (count < max_count / 20 || (count <= 3 && wins == 0))
        return -1;
    int base;
    int weight;
    if (level < FULL_LEVEL) {
        base = 50;
        weight = 2;
    } else {
        base = max_count > 100 ? 300 : max_count > 10 ? 200 : max_count > 2 ? 100 : max_count == 2 ? 1 : 0;
        weight = seen > 10 ? 5 : seen >= 1 ? 3 : 1;
    }
    // Multiplying before dividing keeps the fraction. At level 4 with max_count 40, seen 12 and
    // count 20, base is 200 and weight 5, giving 200 + 5000 / 40 = 325.
    return base + count * weight * 50 / max_count;
}

void add_learned_move_reasons(int color)
{
    trace_step("add_learned_move_reasons");
    if (move_count == 0)
        return;
    std::array<learned_move, LEARN_MAX_CONTINUATIONS> moves;
    std::array<int, LEARN_RESULTS> results{};
    int strength = 0;
    int game = 0;
    int n = learned_moves_here(color, moves, strength, results, game);
    // Starts at 1 so that the division in learned_move_value cannot be by zero.
    int max_count = 1;
    for (int i = 0; i < n; i++)
        max_count = std::max(max_count, static_cast<int>(moves[i].count));
    int seen = results[LEARN_BLACK_WON] + results[LEARN_WHITE_WON] + results[LEARN_OTHER_RESULT];
    for (int i = 0; i < n; i++) {
        // The wins passed are one figure for the whole position, the same for each continuation.
        int v = learned_move_value(play_level, max_count, seen, moves[i].count, results[color]);
        if (v < 0)
            continue;
        // A point the opening corner step already proposed gets half the value, so 325 becomes
        // 162.
        if (point_has_reason(moves[i].point, REASON_OPENING_CORNER))
            v /= 2;
        add_move_reason(moves[i].point, REASON_LEARNED, v, 0, 0);
    }
}
