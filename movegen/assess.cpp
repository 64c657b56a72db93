// The position assessment the move generator works with: the score of the position,
// then the game phase, the winning state, the aggressiveness, the running thresholds
// and the values of saving and killing each army.
#include <algorithm>

#include "analysis/analysis.h"
#include "lifedeath/lifedeath.h"
#include "movegen/movegen.h"

namespace {

// Evaluates the position and turns the score into the global settings that steer move generation.
// The order of steps counts: the phase is marked unknown during evaluation, then computed, and
// only then is the winning state derived, since it reads the phase. The army values are refreshed
// last, after all the other settings.
constexpr int HANDICAP_MAX = RUN_THRESHOLD_HANDICAPS - 1;

int winning_state_for(int score)
{
    int state;
    if (score > 2000)
        state = 4;
    else if (score > 1000)
        state = 3;
    else if (score < -1000)
        state = 0;
    else if (score < -500)
        state = 1;
    else if (game_phase == PHASE_END && score < -phase_margin)
        state = 1;
    else
        state = 2;
    // The small board uses tighter limits: a score of 600 gives state 3 here but 2 elsewhere.
    if (board_size == 9) {
        if (score > 1000)
            state = 4;
        else if (score > 500)
            state = 3;
        if (score < -500)
            state = 0;
    }
    return state;
}

int phase_for()
{
    int opening_moves = board_size >= 13 ? 3 : 2;
    for (int k = 0; k < NUM_CORNERS; k++)
        if (joseki_offbook[k] == JOSEKI_IN_BOOK || corner_state[k] < opening_moves)
            return PHASE_OPENING;
    // With 361 points, moves up to 120 count as middle game at least.
    if (move_count <= num_points / 3)
        return PHASE_MIDDLE;
    // One string of middling aliveness and enough size or liberties delays the endgame.
    for (int s = 0; s < string_count; s++)
        if (string_active[s] && string_aliveness[s] >= 8 && string_aliveness[s] <= 16 &&
            string_libcount[s] + string_size[s] > 5)
            return PHASE_MIDDLE;
    return PHASE_END;
}

} // namespace

int assess_position(int color, int handicap, int rules_kind)
{
    game_phase = -1;
    int score = evaluate_position(color, handicap, rules_kind);
    int h = std::clamp(handicap, 0, HANDICAP_MAX);
    run_threshold = {run_threshold_black[h], run_threshold_white[h]};
    // Handicap makes White bolder and Black calmer. White with handicap 4 and a score of 3000 gets
    // 5 + 2 - 3 = 4.
    int lean = color == WHITE ? h / 2 : -(h / 2);
    aggressiveness = std::clamp(5 + lean - score / 1000, 0, 10);
    game_phase = phase_for();
    winning_state = winning_state_for(score);

    refresh_army_values(score);
    return score;
}
