// Move generator: move reasons and their generators, patterns, fuseki and joseki, urgent replies, the lookahead and the learning files.
#pragma once

#include "movegen/joseki.h"
#include "movegen/learn.h"
#include "analysis/patterns.h"
#include "board/point_text.h"

// Resets the move generator for a new game: empties every point's pattern matches and
// the match counter. Its reasons, move values, lookahead scores and other per-point
// tables are reset here once the move generator keeps them; engine_mode is the board
// core's and new_game resets it.
void movegen_new_game();

// evaluate_position, then game_phase, winning_state, aggressiveness, run_threshold and
// every string's save and kill values; returns the same score.
int assess_position(int color, int handicap, int rules_kind);
