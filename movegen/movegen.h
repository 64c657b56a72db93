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

// ---- Urgent replies (movegen/urgent_replies.cpp) ---------------------------------------

// A new list of the points that answer the last move, in the order of the rules that
// found them, each once; EOL for none, and before the first move. n further earlier
// moves are looked at for weak armies. The caller frees the list; the board is left as
// it was.
cell_list urgent_replies(float ignored, int n);
// The vital points of the weak armies next to the stones of moves m, m-1, ... (n + 1
// of them): a new list, each point once; EOL when m < 1 or n < 0.
cell_list recent_vital_points(int m, int n);
// Pushes at the front of list the point that settles string s, unless the ko forbids
// it: the attacker's best break point of a safe class-12 string's army, or the capture
// point of a threatened one (none when a small captured neighbour already saves it).
void vital_point_of_string(int s, cell_list& list);
// Pushes at the front of list the first two kill moves (pass skipped) of the string at
// point with a chance of at least 5 percent, the ko point left out.
void first_kill_moves(int point, cell_list& list);
// The owner's counterpart of vital_point_of_string: the best make point of a safe
// class-12 string's army, or the saving moves of a threatened one in front of list.
void save_point_of_string(int s, cell_list& list);
// 1 when point g may not be proposed: NOSQUARE, the ko point, or, while a ko has been
// fought four moves in a row, the ko point saved before the previous move.
bool urgent_ko_refused(int g);

// ---- Pattern move reasons (movegen/pattern_reasons.cpp) --------------------------------

struct move_reason;

// Reasons for color at the alternatives of every match whose conditions hold (or that
// has advanced, from level 2), with score for the armies' urgency.
void pattern_reasons(int color, int score);
// The reasons of match id for color, with the armies and points its conditions marked.
void add_pattern_match_reasons(int id, int army1, int army2, int point1, int point2, int point3, int color,
                               int score);
// After trial move m by color: whether the pattern reason r still holds, written to its
// used byte and returned; 1 for a reason of negative value.
int check_pattern_reason(move_reason& r, int m, int color);
// The board points of r's conditions that mark army 1, army 2 and points 1 to 3
// (NOSQUARE where the record has none).
void pattern_reason_points(const move_reason& r, int& p3, int& p4, int& p5, int& p6, int& p7);
// 1 when point is among the owner's moves that make one of army's link sources good.
int army_link_source_move(int point, int army);
// A new sorted list of the points where the matches of class cls bound so that side
// bit side is color's propose a playable move.
cell_list pattern_moves_of_kind(int cls, int color, int side);

// ---- Generators not yet built (movegen/reason_standins.cpp) --------------------------
// Each adds nothing and answers 0 or EOL until its own code replaces it.

void scan_side(int start, int along, int inward, int color);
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
