// The knowledge engine's displays: the expected line after a move, the life-and-death
// query at a point, the board markup chosen by flag bits, what the game database knows
// of the position, and the explanations of a group. All of them write to the engine log
// (log_message); none is reached from GTP. Their sentences come from the text request
// (engine_text), whose stand-in text the callers log or read characters out of.
#pragma once

#include <array>
#include <cstdint>

#include "board/state.h"

// ---- Board markup (movegen/markup.cpp) --------------------------------------------------

// A cell of the markup: up to three mark characters, the newest first, then NUL; the
// last character is always NUL.
inline constexpr int MARKUP_CELL_SIZE = 4;
using markup_cell = std::array<char, MARKUP_CELL_SIZE>;
// One cell per point of the largest board.
inline constexpr int MARKUP_CELLS = NOSQUARE;
using markup_cells = std::array<markup_cell, MARKUP_CELLS>;
// A working point map: a mark character, or 0, per point (PASS and NOSQUARE included).
using point_map = std::array<char, MAX_POINTS>;

// The flag bits of board_markup, applied in the order listed.
inline constexpr uint32_t MARKUP_STATUS = 1u << 11;           // every stone: its string's status mark
inline constexpr uint32_t MARKUP_LIBERTIES = 1u << 12;        // every stone: its string's liberty count
inline constexpr uint32_t MARKUP_PATTERN_CLASS5 = 1u << 10;   // pattern moves of class 5, both sides
inline constexpr uint32_t MARKUP_PATTERN_CLASS0 = 1u << 9;    // pattern moves of class 0, both sides
inline constexpr uint32_t MARKUP_URGENT = 1u << 8;            // the urgent replies to the last move
inline constexpr uint32_t MARKUP_PATTERN_CLASS4 = 1u << 7;    // pattern moves of class 4, side 0
inline constexpr uint32_t MARKUP_PATTERN_CLASS4_OTHER = 1u << 6; // pattern moves of class 4, side 1
inline constexpr uint32_t MARKUP_BLOCK_RUN = 1u << 2;         // class 2 side 0; where weak enemy armies run
inline constexpr uint32_t MARKUP_OWN_ROOM = 1u << 1;          // class 2 side 1; open space of own weak armies
inline constexpr uint32_t MARKUP_PATTERN_CLASS1 = 1u << 5;    // pattern moves of class 1, both sides
inline constexpr uint32_t MARKUP_KILL_POINTS = 1u << 4;       // kill candidates of weak enemy armies
inline constexpr uint32_t MARKUP_LIVE_POINTS = 1u << 3;       // make-life candidates of own weak armies
inline constexpr uint32_t MARKUP_JOSEKI = 1u << 0;            // the book continuations of each corner
inline constexpr uint32_t MARKUP_GAME_DB = 1u << 13;          // the game database's continuations
inline constexpr uint32_t MARKUP_LEARNED = 1u << 14;          // the learned corner and half-board moves
inline constexpr int MARKUP_FLAG_BITS = 15;

// The text request that gives the status marks (the character at the aliveness class)
// and the category marks (the character at a fixed index per category).
inline constexpr int MARK_TEXT_PAGE = 25;
inline constexpr int STATUS_MARK_STRING = 73;
inline constexpr int CATEGORY_MARK_STRING = 54;

// Sets every stone of string s (below string_count) to the one status mark of its
// aliveness class.
void markup_string_status(int s, markup_cells& cells);
// markup_string_status for every active string.
void markup_all_strings(markup_cells& cells);
// Marks in map every point of pattern_moves_of_kind(cls, color, side); the list is given
// back.
void markup_pattern_class(int cls, int color, char mark, int side, point_map& map);
// Puts each mark of map (points below num_points) in front of its cell's marks, the
// oldest of three falling off, and clears it from map; a mark equal to the cell's first
// character is left in map and the cell as it is.
void markup_merge(point_map& map, markup_cells& cells);
// Fills cells for color by the flag bits (MARKUP_*), the evaluation brought up to date
// first. Every list taken is given back; the board is left as found.
void board_markup(uint32_t flags, int color, markup_cells& cells);

// ---- Displays of the position (movegen/markup.cpp) --------------------------------------

// Logs whether the last lookahead expects a line after p (or, when p has none, after
// the last move). Nothing before the first move or after a level-6 move.
void show_expected_sequence(int p);
// Reads the string at p at level (at most 6) with budget and depth: a save reading when
// it is color's, a kill reading otherwise, its cached readings forgotten first; logs the
// tree. Logs "No stone at point selected" for an empty point.
void ld_read_at_point(int p, int color, int level, int budget, int depth);
// Logs the game database's record of the current position (players, strengths, event,
// date; empty fields when it cannot be read), how often it was seen and color's wins,
// and the continuations for color, each marked in map (cleared first) with a letter, or
// an asterisk when rare, repeated or past the last letter.
void show_game_database(int color, point_map& map);

// ---- Group explanations (movegen/explain_group.cpp) -------------------------------------

// Set for the extra lines of explain_group_at; nothing sets it.
inline constinit int32_t explain_details = 0;

// Logs the sentences for the aliveness class of string s (on point) and its army, the
// evaluation brought up to date first.
void explain_group(int point, int s);
// explain_group for the string at point at level 5, with phase_margin set for it; logs
// "Not a group!" or "Group not active!" when there is none. Neither the level nor the
// margin is put back.
void explain_group_at(int point);
// Logs text, then the score line of score (fiftieths) seen from White: color BLACK's
// score is negated.
void log_score_line(int color, const char* text, int score);
// The stones of string s along its stone chain.
int string_stone_count(int s);
// 1 when the life evaluation of s's army finds a point that makes an eye.
int army_has_eye_point(int s);
// Runs the life evaluation of s's army and drops what it finds.
void army_life_probe(int s);
// The whole eyes (eye_val of a whole eye or more) of s's army.
int count_whole_eyes(int s);
// Walks the stones of army a; changes nothing.
void walk_army_stones(int a);
// 1 when army a has weak neighbour armies worth fighting.
int has_weak_neighbours(int a);
