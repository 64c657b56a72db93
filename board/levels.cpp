// The playing level and the level tables. A weight is the nearest integer to
// 112.5 * class weight * distance factor, computed in double precision from the
// single-precision factors in a fixed order, so that every table entry is reproducible.
#include "board/levels.h"

#include <algorithm>

#include "board/game_path.h"
#include "board/geometry.h"
#include "board/state.h"

namespace {

void build_weights(influence_table& table, const std::array<double, INFLUENCE_CLASSES>& weight,
                   const std::array<float, INFLUENCE_DISTANCES>& decay, int reach, bool drop_small)
{
    for (int d = 1; d <= INFLUENCE_DISTANCES; d++)
        for (int c = 0; c < INFLUENCE_CLASSES; c++) {
            int32_t v = 0;
            if (d <= reach) {
                double f = decay[d - 1];
                v = static_cast<int32_t>(weight[c] * 225.0 * f * 2.0 * 0.25 + 0.5);
                if (drop_small && (v < 7 && v > -7))
                    v = 0;
            }
            table[d - 1][c] = v;
        }
}

} // namespace

void build_level_tables()
{
    influence_threshold = static_cast<int32_t>(0.3f * 2.0f * 225.0f * 0.25f);

    int reach = influence_reach_by_level[play_level];
    bool drop_small = play_level <= 2;
    build_weights(influence_weights, aliveness_weight, influence_decay, reach, drop_small);
    build_weights(dead_influence_weights, dead_class_weight, dead_decay, reach, drop_small);
    build_weights(scoring_weights, scoring_class_weight, influence_decay, reach, drop_small);

    int s = board_size;
    dir4_offset = {1, s, -1, -s};
    dir4_turn = {s, -1, -s, 1};
    for (int i = 0; i < 4; i++)
        dir4_diag[i] = dir4_offset[i] + dir4_turn[i];
}

void set_level(int level)
{
    if (level == play_level)
        return;
    play_level = std::clamp(level, 0, MAX_LEVEL);
    build_level_tables();
    call_eval_update(2);
    changed_count = 0;
}
