// Move generator: move reasons and their generators, patterns, fuseki and joseki, urgent replies, the lookahead and the learning files.
#pragma once

#include <array>
#include <cstdint>

#include "board/game_path.h"
#include "movegen/joseki.h"
#include "movegen/learn.h"
#include "analysis/patterns.h"
#include "board/point_text.h"

// Resets the move generator for a new game: empties every point's pattern matches and
// the match counter, and drops the reason records, lists, move values, lookahead scores
// and the other per-point reason tables (reasons_new_game); engine_mode is the board
// core's and new_game resets it.
void movegen_new_game();

// evaluate_position, then game_phase, winning_state, aggressiveness, run_threshold and
// every string's save and kill values (refresh_army_values with the score); returns the
// same score.
int assess_position(int color, int handicap, int rules_kind);

// ---- The reason pipeline (movegen/reason_pipeline.cpp) -------------------------------

// Gives every point its reasons for color to move: brings the evaluation up to date,
// sets up layer 0 and runs the generators in their fixed order, each gated by
// play_level (as the move choice may have reduced it), game_phase, winning_state and
// the ko point. score_if_pass is color's score if it passed now; randomize goes to the
// opening generator. Returns 1 when the opening generator decided (nothing else ran);
// otherwise liberty_shortage_reasons' urgent count when it ran, else 1, plus
// dame_liberty_reasons' count under RULES_CGOS in the end phase. reason_layer is 0
// afterwards.
int generate_move_reasons(int score_if_pass, int color, int handicap, int rules, int randomize);
// Fills move_value[layer] (1..28) for a lookahead node with the shorter, ungated
// sequence, scored by evaluate_position; depth is not read. reason_layer is 0
// afterwards, also when the opening generator decided.
void generate_move_reasons_light(int color, int handicap, int rules, float depth, int layer);
// Reason 94 at the continuations learned for the current position (none at move 0).
void add_learned_move_reasons(int color);
// The value of reason 94 for a continuation played count times, at play level level,
// where the largest count of the position is max_count, the position was seen seen
// times and color won wins of them; -1 when the continuation gets no reason. Not yet
// halved for an opening corner point.
int learned_move_value(int level, int max_count, int seen, int count, int wins);
// link_reasons for every connection record in use with a shared liberty or an A point
// whose first string is of color, whose strings are of two armies and neither CAPTURED.
// Returns 0.
int all_link_reasons(int color);

// Set by a test to record the pipeline's steps (the generator's name and up to two
// arguments); null in play.
inline constinit game_call_trace* reason_trace = nullptr;

// ---- Contact shape and liberty-shortage reasons (movegen/contact_reasons.cpp) --------

// By the contact point's empty neighbours 0..4.
inline constexpr std::array<int32_t, 5> contact_empty_value = {0, 0, 25, 50, 75};
// By the opponent string's liberties 0..4.
inline constexpr std::array<int32_t, 5> contact_liberty_value = {0, 50, 100, 50, 50};
// By the contact point's edge distance 0..15.
inline constexpr std::array<int32_t, 16> contact_edge_value = {0, 0, 50, 100, 150, 50, 0, 0,
                                                                0, 0, 0, 0, 0, 0, 0, 0};

// Reasons 16, 20, 43..47, 49, 53, 116 and 137 at the empty points where a stone of color
// and an opponent stone meet at right angles. The evaluation must be current.
void contact_shape_reasons(int color);
// Reasons 42, 77 and 78 at the liberties of color's alive strings (aliveness byte at
// most 7) that keep them from running short. Returns the number of urgent moves: every
// reason 78, every 77 whose two least classes are at most 15, every 42 whose
// neighbour's owner is below class 15, counted also at the ko point. Trial moves on the
// reading path are taken back; the list pool is left as found.
int liberty_shortage_reasons(int color);

// ---- Side and edge reasons (movegen/side_reasons.cpp) --------------------------------
//
// A side is walked along its third line from a start point by the step along, the step
// inward pointing away from the edge. The column at a third-line point is its five
// points from the first line (its base) to the fifth; a stretch is a run of empty
// columns between two occupied ones, its length n their number. Every point is formed
// with the checked steps, so a point off the board is NOSQUARE and gets no reason.

// By stretch length n; a length past the end reads the last entry.
inline constexpr std::array<int32_t, 24> side_extend_value = {0,   0,   0,   75,  100, 175, 200, 175,
                                                               200, 200, 225, 225, 200, 200, 175, 175,
                                                               175, 175, 150, 150, 150, 150, 150, 0};
inline constexpr std::array<int32_t, 24> side_invade_value = {0,   0,   0,   25,  75,  100, 125, 150,
                                                               200, 300, 325, 350, 350, 350, 350, 350,
                                                               350, 350, 350, 350, 350, 350, 350, 0};
// [own last stone on the fourth line or higher][n].
inline constexpr std::array<std::array<int32_t, 19>, 2> side_approach_value = {{
    {0, 0, 0, 75, 125, 175, 225, 250, 250, 275, 250, 250, 225, 200, 200, 200, 200, 200, 200},
    {0, 0, 0, 75, 150, 200, 250, 225, 225, 300, 300, 300, 300, 300, 300, 300, 300, 300, 300},
}};

// Walks one side from the third-line point start for board_size - 4 columns and rates
// every stretch closed by an occupied column at both ends (side_stretch_reasons); a
// stretch still open at the last column is not rated. The evaluation must be current.
void scan_side(int start, int along, int inward, int color);
// The four sides, as the reason pipeline walks them: top, right, left, bottom.
void scan_all_sides(int color);
// 1 when the end column at the third-line point p, d pointing into the stretch, holds
// a corner anchor, else 0.
int side_end_anchor(int p, int d, int inward);
// Rates the stretch between the columns of the bases s0 and e0 (e0 beyond s0 by steps
// of along), anchored its count of anchored ends (0..2), for color to move.
void side_stretch_reasons(int s0, int e0, int along, int inward, int anchored, int color);
// Reasons 18, 82 and 83 for extending from the own stone p at base b0 toward the far
// base b1 (d the step from b0 toward b1), q the far end's last stone, several its
// several-stones flag, n the stretch length.
void side_extension_reasons(int b0, int b1, int d, int inward, int p, int q, int several, int n);
// Reasons 9, 10, 23, 24, 29, 73, 84, 128, 129 and 130 for approaching the opponent's
// stone q at base b1 from the own stone p at base b0; line_p and line_q are their
// lines, anchored the stretch's count of anchored ends.
void side_approach_reasons(int b0, int b1, int d, int inward, int p, int q, int line_p, int line_q, int anchored);
// Reason 29 at p (150, or 200 for n of 9 or more) when q's colour holds or dominates the
// point of q's corner on the third line and the eighth, along the side p is not on;
// nothing when q lies far from its corner (point_edge_max 6 or more), n is at most 4 or
// p has reason 113.
void corner_extension_reason(int p, int q, int n);
// 1.0 where color's territory at p is below 15 fiftieths, falling evenly to 0.0 at 40.
double open_area_weight(int p, int color);
// 1 when string s is of a class above 7, its army of at most two stones gains less than
// an eye from its best eye move, s has more than 3 liberties and touches enemy strings,
// and the first corner whose quarter holds point is not in the book (a point off the
// board, or in no quarter, counts as not in the book).
int weak_stone_off_joseki(int s, int point);

// ---- Generators not yet built (movegen/reason_standins.cpp) --------------------------
// Each adds nothing and answers 0 or EOL until its own code replaces it.

void attack_group_reasons(int score_if_pass, int color);
void own_weak_group_reasons(int score_if_pass, int color, int layer);
// Returns the number of reasons added.
int dame_liberty_reasons(int color);
void link_reasons(int conn, int string1, int string2);
void ko_threat_reasons(int color);
void boundary_reasons(int color);
void dead_group_reasons(int score_if_pass, int color);
void urgent_reply_reasons(int n);
void weak_army_strategy(int color, int handicap, int score);
// 1 when it proposed the opening moves (the pipeline then stops), 0 otherwise.
int opening_corner_moves(int color, int randomize, int handicap);
void corner_approach_moves(int color);
void corner_invasion_reasons(int color);
void joseki_move_reasons(int color);
// 1 when a stone of string s lies in the quarter of a corner with a pending joseki.
int point_near_active_joseki(int s);
void pattern_reasons(int color, int score);
// A new list of the urgent reply points (EOL for none); n further earlier moves are
// looked at. Not to be called before the first move.
cell_list urgent_replies(float ignored, int n);
