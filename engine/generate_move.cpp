// The move generator's entry: level 6 goes to the Monte-Carlo search, whose win rate
// decides resignation; the other levels to the knowledge engine's move choice, once the
// engine has the resources for another move. Then the list of the best distinct moves.
#include "engine/engine.h"

#include "mcsearch/mcsearch.h"
#include "movegen/lookahead.h"
#include "movegen/movegen.h"
#include "movegen/reasons.h"

namespace {

// Resigning below this win rate of the search, and below the second one when the
// position's own assessment agrees.
constexpr float RESIGN_RATE = 0.05f;
constexpr float RESIGN_CHECK_RATE = 0.25f;
constexpr int32_t SEARCH_LEVEL = 6;

static_assert(CHOICE_MOVE == GENERATE_MOVE && CHOICE_RESIGN == GENERATE_RESIGN);

} // namespace

int16_t generate_move(int32_t randomize, int32_t color, int32_t handicap, int32_t rules, int16_t* move,
                      int16_t given_move, uint32_t time_ms, int32_t stones, int32_t level, int32_t log_flag,
                      int32_t exclude_count, const int16_t* exclude, int32_t cluster, int32_t cluster_group,
                      int32_t resign_allowed)
{
    point_noise[NOISE_LEVEL_SLOT] = level;
    if (level == SEARCH_LEVEL) {
        float win_rate = 0.5f;
        *move = static_cast<int16_t>(
            uct_search(color, handicap, rules, time_ms, stones, log_flag, cluster, cluster_group, &win_rate));
        // A search that could not run (no memory, no board) answers its pass as a move.
        if (!resign_allowed || uct_last_status != UCT_SEARCHED)
            return GENERATE_MOVE;
        if (win_rate < RESIGN_RATE)
            return GENERATE_RESIGN;
        if (win_rate < RESIGN_CHECK_RATE && should_resign(color, rules))
            return GENERATE_RESIGN;
        return GENERATE_MOVE;
    }
    if (out_of_resources() != RESOURCE_OK) {
        *move = PASS;
        return GENERATE_NO_MOVE;
    }
    return knowledge_move(randomize, color, handicap, rules, move, given_move, time_ms, stones, level, exclude_count,
                          exclude, resign_allowed);
}

int16_t generate_move_list(int32_t randomize, int32_t color, int32_t handicap, int32_t rules, int32_t& count,
                           int16_t* moves, int32_t* scores, uint32_t time_ms, int32_t level)
{
    const int32_t n = count;
    count = 0;
    for (int32_t i = 0; i < n; i++) {
        int16_t move = PASS;
        int16_t result = generate_move(randomize, color, handicap, rules, &move, PASS, time_ms, n, level, 0, i, moves,
                                       0, 1, 0);
        if (result != GENERATE_MOVE && result != GENERATE_RESIGN)
            return result;
        moves[i] = move;
        scores[i] = lookahead_score[move];
        count++;
    }
    return GENERATE_MOVE;
}
