// The explanations of a move: why the engine chose it, and what it thinks of the last
// move played, written to the engine log. No GTP command reaches them.
#pragma once

#include <array>
#include <cstdint>

// The catalogue pages of the move explanations: one sentence per reason code, the move
// comments, and the comment on a choice among several searched candidates.
inline constexpr int REASON_TEXT_PAGE = 24;
inline constexpr int MOVE_TEXT_PAGE = 25;
inline constexpr int CHOICE_TEXT_PAGE = 27;
inline constexpr int PASS_TEXT = 74;        // page 25: the move is a pass
inline constexpr int NO_REASON_TEXT = 75;   // page 25: the move has no reasons
inline constexpr int NONE_USED_TEXT = 76;   // page 25: none of its reasons was found to hold
inline constexpr int CANDIDATES_TEXT = 50;  // page 27: several candidates were searched

// The letters a reason sentence names its target strings by: slots A..S, each given to
// the first string that asks, and T for every string once all are taken.
inline constexpr int TARGET_SLOTS = 19;
inline constexpr char FIRST_TARGET_LETTER = 'A';
// The slot strings of one explanation; TARGET_SLOT_FREE for a free slot.
inline constexpr int32_t TARGET_SLOT_FREE = -1;
using target_slots = std::array<int32_t, TARGET_SLOTS>;
// The letter of string s, taking the first free slot when s holds none.
char target_letter(target_slots& slots, int32_t s);

// Logs why move m of colour was chosen, from its reason records, the lookahead scores
// and, after a level-6 move, the search's playouts. Changes nothing but text_buffer.
void explain_move(int16_t m, int color);
// Logs the analysis of move (for colour) against favourite, the move the engine prefers:
// the explanation, whether the engine agrees, and the scores before the move, after the
// opponent's best answer to the favourite, and after each of the two. The position is
// as found afterwards.
void print_move_analysis(int16_t move, int16_t favourite, int color, int handicap, int rules);
// Takes the last move back, chooses a move for its player at level 5 and logs the
// analysis of the move played against it; then plays the move again. Logs "No move on
// the board to analyze." on an empty move stack. The position is as found afterwards:
// the move is replayed without the legality tests when the rules given refuse it.
void analyze_last_move(int rules, int handicap);
