// The knowledge engine's answer to a move request at levels 0 to 5, its resignation
// test, and the small services around the move choice.
#include <algorithm>

#include "analysis/analysis.h"
#include "movegen/lookahead.h"
#include "movegen/movegen.h"
#include "movegen/reasons.h"

namespace {

// Resigning is considered below this best score of the iterations.
constexpr int32_t RESIGN_SCORE = -750;
constexpr int REASON_KO_FORBIDDEN = 36;
constexpr int REASON_OCCUPIED = 37;
constexpr int REASON_JOSEKI_FORBIDDEN = 148;
constexpr int32_t FORBID_VALUE = -20000;
// A neighbour army below this aliveness is not weak.
constexpr uint8_t WEAK_ALIVENESS = 16;

} // namespace

// The steps depend on their order: the pass is scored on the board before the reasons are made,
// and the candidates are collected before the search starts from the first of them. A resignation
// shows only in the return value, so a caller has to read that before it plays *move.
int16_t knowledge_move(int32_t randomize, int32_t color, int32_t handicap, int32_t rules, int16_t* move,
                       int16_t given_move, uint32_t time_ms, int32_t stones, int32_t level,
                       int32_t exclude_count, const int16_t* exclude, int32_t resign_allowed)
{
    // The level asked for decides here, not the reduced one: below 5 there is noise even when
    // randomize is 0, from 5 up only when randomize is set.
    const bool noise = randomize != 0 || level < 5;
    const move_budget b = move_time_budget(time_ms, stones, move_count, board_size);
    const int reduced = reduced_level(level, b.t);
    const uint32_t start = choice_clock();
    knowledge_setup(color, reduced, noise, start, b);
    const int pass_ok = pass_allowed(color, rules);

    // The side's score if it passed now, as the generators take it.
    (void)place_stone(PASS, color, 1);
    // The opponent is to move after the pass, so this score is from the opponent's view and is
    // negated below: 120 here enters the generators as -120. The pass has to be taken back before
    // the position is assessed.
    const int after_pass = evaluate_position(1 - color, handicap, rules);
    take_back_move();
    assess_position(color, handicap, rules);
    generate_move_reasons(-after_pass, color, handicap, rules, noise ? 1 : 0);

    const int first = collect_candidates(noise, pass_ok, color, given_move, exclude_count, exclude);
    *move = PASS;
    const choice_outcome out = search_candidates(color, handicap, rules, reduced, first, start, b, stones > 0, move);
    // The plain score test stands first because should_resign evaluates the position and makes the
    // move reasons over again.
    if (resign_allowed && out.score < RESIGN_SCORE && should_resign(color, rules))
        return CHOICE_RESIGN;
    return CHOICE_MOVE;
}

int should_resign(int color, int rules)
{
    // On 361 points there is no resignation before move 180, nor directly after a pass.
    if (move_count < num_points / 2 || (move_count > 0 && move_point[move_count - 1] == PASS))
        return 0;
    // With a table value of 30 the limit is -50 * 30 = -1500; on a board below RESIGN_FULL_SIZE
    // the 30 becomes 20 and the limit -1000.
    int m = resign_points_by_level[play_level];
    if (board_size < RESIGN_FULL_SIZE)
        m = 2 * m / 3;
    const int s = evaluate_position(color, 0, rules);
    if (s > -50 * m)
        return 0;
    set_phase_margin();
    const int assessed = assess_position(color, 0, rules);
    generate_move_reasons(assessed, color, 0, rules, 0);
    // Starting from 0 means that negative move values cannot lower the score.
    int32_t best = 0;
    for (int p = 0; p < num_points; p++)
        best = std::max(best, move_value[0][p]);
    // The best move is credited three times. With the limit at -1500 and s at -1800, a best value
    // of 80 gives -1560 and resigns, while 120 gives -1440 and plays on.
    return s + 3 * best < -50 * m ? 1 : 0;
}

int forbid_point(int p)
{
    if (p < 0 || p >= num_points)
        return 0;
    int code;
    // Ko comes first because an empty point would otherwise go to the joseki test.
    if (ko_rule_forbids(p))
        code = REASON_KO_FORBIDDEN;
    else if (point_string[p] == NOSTRING)
        code = breaks_joseki(p) ? REASON_JOSEKI_FORBIDDEN : -1;
    else
        code = REASON_OCCUPIED;
    if (code < 0)
        return 0;
    add_move_reason(static_cast<int16_t>(p), code, FORBID_VALUE, NOSQUARE, 0);
    return p == ko_point ? 0 : 1; // the ko point takes no reasons
}

// Having no army or no neighbour army answers 0, so a 1 is never given for an empty set. The first
// string in a neighbour army's list stands for the whole army.
int nbr_armies_all_weak(int s)
{
    const int a = string_army[s];
    if (a == NOARMY)
        return 0;
    const cell_list nbrs = army_nbrs_of(a);
    if (nbrs == EOL)
        return 0;
    for (uint16_t c = nbrs; c != EOL; c = list_next[c]) {
        const cell_list strings = army_strings[list_value[c]];
        if (strings != EOL && string_aliveness[list_value[strings]] < WEAK_ALIVENESS)
            return 0;
    }
    return 1;
}
