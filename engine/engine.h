// The engine as a whole: what wires the subsystems together. Start-up, the new game
// with every subsystem's reset, the hooks through which the board core's game path
// reaches the layers above at its fixed moments, and the move generation entry that
// chooses between the knowledge engine and the Monte-Carlo search.
#pragma once

#include <cstdint>

#include "board/board.h"

// Starts the knowledge engine once per process: seeds the runtime library's random
// numbers, builds the search's tables and threads, points at the joseki data, loads
// the learning files from dir, sizes the search's memory budget from memory MB, plays
// a first new game on 19x19, sets level 2 with the empty board evaluated, and points
// the pattern matcher at its data. Every step runs whatever the learning files do.
inline constexpr int INIT_OK = 0;
inline constexpr int INIT_NO_LEARNING = 2; // the learning files could not be loaded
[[nodiscard]] int init_engine(const char* dir, int memory, int exchange);

// Empties the board and every record for a new game of size (clamped 7..19) and komi
// in fiftieths; thread and playout limits go to the Monte-Carlo search.
void new_game(int size, int komi, int threads, int playouts);

// Learns a stored game when learning is on: starts a new game of its size (the komi
// kept) and replays its moves with place_stone, each point or pass that it does not
// accept refused with "Empty move %d in game %s" (NOSQUARE) or "illegal move %d in game
// %s" to learnlog.txt and the log; otherwise learn_add_game (movegen/learn.h). The
// replayed game stays on the board.
struct stored_game;
void learn_check_game(const stored_game& game, int whole);

// Points every member of the board core's hooks (board/hooks.h) at the subsystem that
// serves it. new_game runs it first, so every board that has seen a new game is wired.
void engine_set_hooks();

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
// The n best distinct moves for color, n = count on entry: n calls of generate_move
// (given move PASS, n stones, the moves already chosen excluded, no resigning), each
// move into moves and its lookahead_score into scores (both of room n). count receives
// the moves stored; a result other than a move or a resignation is answered at once.
int16_t generate_move_list(int32_t randomize, int32_t color, int32_t handicap, int32_t rules, int32_t& count,
                           int16_t* moves, int32_t* scores, uint32_t time_ms, int32_t level);
