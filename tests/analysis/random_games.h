// Seeded random games for the analysis tests.
#pragma once

#include <random>

#include "analysis/analysis.h"
#include "support/ascii_board.h"

namespace ascii_board {

// A seeded game on a new size x size board at level: size * size * 3 / 4 steps, each a
// stone of the side to move at a random point or, one step in six, the last move taken
// back, the evaluation brought up to date after it and step(i) called.
template <class Step> void random_game_steps(int size, unsigned rng_seed, int level, const Step& step)
{
    std::mt19937 rng(rng_seed);
    new_game(size, 325, 1, 1000);
    play_level = level;
    int color = BLACK;
    for (int i = 0; i < size * size * 3 / 4; i++) {
        if (move_count > 0 && rng() % 6 == 0) {
            take_back_move();
            color = 1 - color;
        } else {
            if (!random_stone(rng, color))
                continue;
            color = 1 - color;
        }
        run_eval_passes(0);
        step(i);
    }
}

} // namespace ascii_board
