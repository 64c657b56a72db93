// The move generator's entry: level 6 goes to the Monte-Carlo search, whose win rate
// decides resignation; the knowledge engine's move choice for the other levels is not
// built yet, so they answer as out of resources.
#include "engine/engine.h"

#include "mcsearch/mcsearch.h"

namespace {

// Resigning below this win rate of the search, and below the second one when the
// position's own assessment agrees.
constexpr float RESIGN_RATE = 0.05f;
constexpr float RESIGN_CHECK_RATE = 0.25f;

}  // namespace

// The knowledge engine's resignation test; until its assessment exists it never agrees.
int should_resign(int color, int rules);

int should_resign(int, int)
{
    return 0;
}

int16_t generate_move(int32_t, int32_t color, int32_t handicap, int32_t rules, int16_t* move, int16_t,
                      uint32_t time_ms, int32_t stones, int32_t level, int32_t log_flag, int32_t, const int16_t*,
                      int32_t cluster, int32_t cluster_group, int32_t resign_allowed)
{
    if (level == 6) {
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
    *move = PASS;
    return GENERATE_NO_MOVE;
}
