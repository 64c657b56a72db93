// What the board core calls or resets in the subsystems above it: the life-and-death
// reader's node pool and cache, the move generator's bit boards, patterns and per-point
// data, the Monte-Carlo search, and the position analysis's records. Until a subsystem
// is built, board/services_hooks.cpp holds neutral stand-ins for these.
#pragma once

#include <array>
#include <cstdint>

#include "lifedeath/lifedeath.h"
#include "movegen/joseki.h"
#include "movegen/patterns.h"

// Life-and-death reader: the reading-tree node pool and the cache of readings are
// declared in lifedeath/lifedeath.h.

// Move generator.

// The bit boards and the pattern matches: movegen/patterns.h.
// Resets the move generator's per-point data for a new game: reasons and move values
// in every layer, lookahead scores, pattern values and matches, its per-point tables,
// its counters and engine mode, and string_save_value.
void movegen_new_game();
// The per-corner opening state, reset by joseki_new_game: movegen/joseki.h.

// Monte-Carlo search.

// Resets the search for a new game (its move list included).
void uct_new_game(int size, int threads, int playouts);

// Position analysis: the records of the evaluation passes that a new game resets
// beyond those the board core declares.

// Distance map: every distance 40, every source NOSQUARE, every frontier EOL.
void dist_clear();
// Eye records: amounts and types 0, vital-point lists EOL (points and point_eye are the
// board core's).
void eye_clear_records();
// Per-army values of the army and life passes 0, their point fields NOSQUARE, and life
// source record 0 with amounts 0 and kind 7.
void army_clear_values();
// Point owners, influence and territory: per-point values and territory_total 0.
void influence_clear();
// Edge analysis: edge_owner 2 and the dirty box empty.
void edge_clear();
// Connection records: strings and key NOSTRING, type and strength 0, watch and link
// point lists EOL, the line-of-sight table empty (counts and indexes are the board
// core's).
void conn_clear_records();
