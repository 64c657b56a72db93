// Position analysis: the incremental evaluation passes and the position score.
#pragma once

#include <array>
#include <cstdint>

#include "board/state.h"

// Army index domain: the figures the army and army-life passes leave per army, valid
// after the last evaluation; a new game sets them to 0.
inline constinit std::array<int16_t, MAX_ARMIES> army_run_value{}; // running value over its running points
inline constinit std::array<int16_t, MAX_ARMIES> army_link_run{};  // running value gained through weak links
inline constinit std::array<int16_t, MAX_ARMIES> army_eye_total{}; // eighths of an eye, as the army pass leaves them
inline constinit std::array<int16_t, MAX_ARMIES> army_eye_gain1{}; // eighths the owner's first eye-making move gives
inline constinit std::array<int16_t, MAX_ARMIES> army_eye_gain3{}; // largest eye gain of one owner move, at most 96

// Brings the analysis up to date by the ten evaluation passes; returns at once when
// nothing changed and force is 0, else runs them in mode force (2 re-examines all).
void run_eval_passes(int force);
// Builds army_nbrs of the army: the armies of enemy strings next to its strings and of
// enemy stones next to its liberties. Readers call it when the list is EOL.
void army_find_nbrs(int army);

// Final score and dead stones.

// Per point of the board, what score_game found.
using score_map = std::array<int32_t, MAX_POINTS>;
// Status of a point: the territory of an empty point, or a stone.
inline constexpr int32_t SCORE_BLACK = 0;
inline constexpr int32_t SCORE_WHITE = 1;
inline constexpr int32_t SCORE_NEUTRAL = 2;
inline constexpr int32_t SCORE_STONE = 3;
// The final score in whole points, White positive, with komi added as komi_fiftieths
// / 50 cut toward zero; fills status and dead (1 for a stone judged dead) for every
// point of the board. The third argument is not read (callers pass -1).
int score_game(int rules_kind, int handicap, int unused, score_map& status, score_map& dead);

// Shape map, distance map and territory.

// The shape map's classes (point_shape, point_owner: board/state.h): 0 a stone, 1 an
// empty point next to stones of both colours, 2..8 an empty point enclosed by stones
// of its owner's colour (2 per wall or board edge, 1 per empty neighbour enclosed by
// the same colour), SHAPE_OPEN an empty point next to no stone. SHAPE_MARK only while
// a class is recomputed.
inline constexpr int8_t SHAPE_MARK = 10;
// Recomputes the class of the empty point p, which holds SHAPE_MARK and an owner, from
// its neighbours other than skip (the stone about to leave, or NOSQUARE), and counts p
// for each neighbour enclosed by its owner's colour.
void shape_update_point(int p, int skip);

// Point index domain: territory in fiftieths, White positive, and its sum; every writer
// keeps territory_total the sum of point_territory.
inline constinit std::array<int16_t, MAX_POINTS> point_territory{}; // -50..+50
inline constinit int32_t territory_total = 0;

// Eye record index domain (1..MAX_EYES - 1): the colour that owns the eye.
inline constinit std::array<int8_t, MAX_EYES> eye_color{};

// Distance map: per empty point and colour, the steps over empty points to the nearest
// stone of that colour that is not CAPTURED, as far as the opponent's stones let the
// wave through; DIST_NONE beyond DIST_STEPS steps and on stones.
inline constexpr uint8_t DIST_NONE = 40;
inline constexpr int DIST_STEPS = 10;
// One frontier head per point slot, and five spare.
inline constexpr int DIST_FRONTIER_HEADS = 368;
static_assert(DIST_FRONTIER_HEADS >= MAX_POINTS && DIST_NONE > DIST_STEPS);
inline constinit std::array<uint8_t, MAX_POINT_COLORS> dist_to_color{}; // at 2p + colour
inline constinit std::array<uint16_t, MAX_POINT_COLORS> dist_source{};  // at 2p + colour: the stone whose wave set it last; NOSQUARE none
// Per stone point: the empty points its wave reached in its last step; held from one
// run to the next, given back at the start of the next run.
inline constinit std::array<cell_list, DIST_FRONTIER_HEADS> dist_frontier{};
// The third evaluation pass: recomputes the whole distance map, and queues on
// eye_dirty_points each point that may have become or stopped being an eye point.
void update_distance_map();
