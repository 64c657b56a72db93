// Move generator: move reasons and their generators, patterns, fuseki and joseki, urgent replies, the lookahead and the learning files.
#pragma once

#include "movegen/joseki.h"
#include "movegen/learn.h"
#include "movegen/patterns.h"
#include "movegen/point_text.h"

// Results of generate_move.
inline constexpr int16_t GENERATE_MOVE = 0;      // a move: a board point or PASS
inline constexpr int16_t GENERATE_NO_MOVE = 7;   // out of resources; the move is PASS
inline constexpr int16_t GENERATE_RESIGN = 9;    // resign; the move is the one found
// Chooses a move for color (1 White, 0 Black) into move: level 6 hands the position to
// the Monte-Carlo search, levels 0..5 to the knowledge engine. time_ms is what the
// mover may spend, stones the overtime stones left (0 in main time); given_move is
// searched first (PASS or NOSQUARE: none); the exclude_count points of exclude are
// never chosen; cluster and cluster_group go to the search; resign_allowed lets it
// answer GENERATE_RESIGN. Leaves the board as it found it.
int16_t generate_move(int32_t randomize, int32_t color, int32_t handicap, int32_t rules, int16_t* move,
                      int16_t given_move, uint32_t time_ms, int32_t stones, int32_t level, int32_t log_flag,
                      int32_t exclude_count, const int16_t* exclude, int32_t cluster, int32_t cluster_group,
                      int32_t resign_allowed);
