// Synthetic stored games for the learning tests: seeded random play on the game path,
// after an optional fixed opening, recorded as a stored_game.
#pragma once

#include <cstdio>
#include <random>
#include <vector>

#include "board/state.h"
#include "engine/engine.h"
#include "movegen/learn.h"

namespace learn_games {

// A game of up to length moves on a board of size: opening first, then seeded random
// points that place_stone accepts, colours alternating from Black. The board is left
// with the game on it.
inline stored_game make_game(int size, uint32_t seed, int length, const std::vector<int>& opening, const char* file)
{
    stored_game game{};
    std::snprintf(game.black_name.data(), game.black_name.size(), "Ada Stone");
    std::snprintf(game.white_name.data(), game.white_name.size(), "Bo Tenuki");
    std::snprintf(game.file_name.data(), game.file_name.size(), "%s", file);
    std::snprintf(game.event.data(), game.event.size(), "Harbour Open");
    game.size = size;
    game.result = static_cast<int>(seed % 2);
    game.black_strength = 5;
    game.white_strength = 6;
    game.year = 2023;
    game.month = 7;
    game.day = 14;
    new_game(size, 325, 1, 1000);
    std::mt19937 random(seed);
    int color = BLACK;
    auto play = [&](int p) {
        int result = place_stone(p, color, 0);
        if (result == PLACE_ILLEGAL)
            take_back_move();
        if (result != PLACE_LEGAL)
            return false;
        game.points[game.move_count] = static_cast<int16_t>(p);
        game.colors[game.move_count] = static_cast<int8_t>(color);
        game.move_count++;
        color = 1 - color;
        return true;
    };
    for (int p : opening)
        play(p);
    for (int tries = 0; game.move_count < length && tries < 100000; tries++)
        play(static_cast<int>(random() % static_cast<uint32_t>(num_points)));
    return game;
}

// game with every point moved by transform t (no colour swap).
inline stored_game transformed(stored_game game, int t, const char* file)
{
    for (int i = 0; i < game.move_count; i++) {
        int color = game.colors[i];
        if (game.points[i] != PASS)
            game.points[i] = static_cast<int16_t>(symmetry_point(game.points[i], t & ~1, game.size, color));
    }
    std::snprintf(game.file_name.data(), game.file_name.size(), "%s", file);
    return game;
}

// Plays the first moves of game on a new board of its size.
inline void replay(const stored_game& game, int moves)
{
    new_game(game.size, 325, 1, 1000);
    for (int i = 0; i < moves; i++) {
        [[maybe_unused]] int result = place_stone(game.points[i], game.colors[i], 0);
    }
}

} // namespace learn_games
