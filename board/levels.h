// The playing level and the level tables computed from it: the influence weights that
// strings spread by aliveness class and distance, and the influence threshold.
#pragma once

#include <array>
#include <cstdint>

// Levels 0..5 run the knowledge engine's own move choice; 6 hands it to the
// Monte-Carlo search, with the knowledge engine running on its level-6 entries.
inline constexpr int MAX_LEVEL = 6;
inline constexpr int NUM_LEVELS = MAX_LEVEL + 1;

inline constinit int32_t play_level = 0;

// Rows of the weight tables: distances 1..14 at index distance - 1.
inline constexpr int INFLUENCE_DISTANCES = 14;
// Columns: the aliveness classes 0..25 of the string that spreads the influence.
inline constexpr int INFLUENCE_CLASSES = 26;

using influence_table = std::array<std::array<int32_t, INFLUENCE_CLASSES>, INFLUENCE_DISTANCES>;

// Distance-by-class index domain, rebuilt by build_level_tables.
inline constinit influence_table influence_weights{};      // a string's influence for its own colour
inline constinit influence_table dead_influence_weights{}; // a weak or dead string's influence for its opponent
inline constinit influence_table scoring_weights{};        // the influence counted for scoring

inline constinit int32_t influence_threshold = 0;

// Class weights, by aliveness class.
inline constexpr std::array<double, INFLUENCE_CLASSES> aliveness_weight = {
    0, 1, 1, 0.95, 0.95, 0.95, 0.9, 0.9, 0.8,         // new, then alive 1..8
    0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5,                // 9..15
    0.3, 0.2, 0.1,                                    // weak 16..18
    0, 0, 0, 0, 0, 0, 0};                             // dead, undecided, captured
inline constexpr std::array<double, INFLUENCE_CLASSES> scoring_class_weight = {
    0, 1.0, 1.0, 0.7, 0.7, 0.7, 0.7, 0.7, 0.7, 0.7, 0.7, 0.7, 0.7,
    0.7, 0.7, 0.7, 0.7, 0.7, 0.7, 0.7, 0.7, 0.7, 0.7, 0.7, 0, 0};
inline constexpr std::array<double, INFLUENCE_CLASSES> dead_class_weight = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                  // 0..10
    0.4, 0.5, 0.5, 0.5, 0.5,                          // 11..15
    0.7, 0.7, 0.7, 0.7,                               // 16..19
    0.8, 0.8, 0.8, 0.8, 0.8, 0.8};                    // 20..25

// Distance factors, by distance - 1; single precision is part of the result's rounding.
inline constexpr std::array<float, INFLUENCE_DISTANCES> influence_decay = {
    1.0f, 0.66666f, 0.44444f, 0.3f, 0.2f, 0.13f, 0.08f,
    0.05f, 0.03f, 0.02f, 0.008f, 0.005f, 0.003f, 0.002f};
inline constexpr std::array<float, INFLUENCE_DISTANCES> dead_decay = {
    1.0f, 0.66f, 0.44f, 0.3f, 0.15f, 0.07f, 0.03f, 0, 0, 0, 0, 0, 0, 0};

// The largest distance whose weight rows are filled at each level.
inline constexpr std::array<uint8_t, NUM_LEVELS> influence_reach_by_level = {1, 1, 2, 3, 9, 10, 6};
static_assert([] {
    for (uint8_t reach : influence_reach_by_level)
        if (reach < 1 || reach > INFLUENCE_DISTANCES)
            return false;
    return true;
}());

// Sets play_level to level clamped to 0..MAX_LEVEL, rebuilds the level tables and
// re-evaluates the whole position. Does nothing at all when level is the current one.
void set_level(int level);

// Rebuilds the influence weight tables and threshold for play_level, and the four
// turning-direction tables for board_size.
void build_level_tables();
