// Random 19x19 middle-game positions shared by the benchmarks.
#pragma once

#include <random>
#include <vector>

#include "analysis/analysis.h"
#include "board/board.h"
#include "engine/engine.h"

// The empty points of the current board, in point order.
inline std::vector<int> empty_points()
{
    std::vector<int> empty;
    for (int p = 0; p < num_points; p++)
        if (point_string[p] == NOSTRING)
            empty.push_back(p);
    return empty;
}

// Plays a random game of `moves` reading-path moves on 19x19 from a new game; the moves
// stay on the stack, as a reader's root position would.
inline void reading_middle_game(unsigned seed, int moves)
{
    std::mt19937 rng(seed);
    new_game(19, 325, 1, 1000);
    int color = BLACK;
    for (int i = 0; i < moves; i++) {
        int p;
        do
            p = static_cast<int>(rng() % num_points);
        while (point_string[p] != NOSTRING || p == ko_point);
        int m = move_count;
        move_point[m] = static_cast<int16_t>(p);
        move_color[m] = static_cast<int8_t>(color);
        if (make_move_update(m) == 1) {
            move_count = m + 1;
            color = 1 - color;
        } else {
            undo_move_update(m);
        }
    }
}

// Plays a random game of `moves` game-path moves on 19x19 from a new game at the playing
// level, the evaluation brought up to date before each move and at the end; returns the
// empty points left.
inline std::vector<int> evaluated_middle_game(unsigned seed, int moves, int level = 4)
{
    std::mt19937 rng(seed);
    new_game(19, 325, 1, 1000);
    play_level = level;
    build_level_tables();
    int color = BLACK;
    for (int i = 0; i < moves; i++) {
        int p;
        do
            p = static_cast<int>(rng() % num_points);
        while (point_string[p] != NOSTRING || p == ko_point);
        run_eval_passes(0);
        if (place_stone(p, color, 1) == PLACE_LEGAL)
            color = 1 - color;
        else
            take_back_move();
    }
    run_eval_passes(0);
    return empty_points();
}
