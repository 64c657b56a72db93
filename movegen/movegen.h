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

// ---- Opening corner moves (movegen/opening_corners.cpp) ------------------------------
// A point (x, y) of a corner is the point at corner distances x (from the corner's
// vertical edge) and y (from its horizontal edge), both from 1.

// The other corner of the same horizontal edge, and of the same vertical edge.
inline constexpr std::array<int, NUM_CORNERS> corner_nbr_h = {1, 0, 3, 2};
inline constexpr std::array<int, NUM_CORNERS> corner_nbr_v = {2, 3, 0, 1};

// On an empty board of 9 or less: reason 147 at the centre. Otherwise, while some corner
// is empty, the opening points of the empty corners (of corner 1 alone, or of a random
// one when randomize is set, while all four are empty). 1 when it proposed the opening
// moves (the pipeline then stops), 0 when every corner is taken. handicap is not read.
int opening_corner_moves(int color, int randomize, int handicap);
// The opening reasons of empty corner j, n being the number of empty corners: at the
// 3-3 point, at the two 3-4 points, at the 4-4 point, at the two 3-5 and two 4-5 points.
void opening_33_reasons(int j, int n, int color);
void opening_34_reasons(int j, int n, int color);
void opening_44_reasons(int j, int n, int color);
void opening_35_reasons(int j, int n);
void opening_45_reasons(int j);
// On boards of 13 and more: the approaches to the opponent's lone 3-4 and outer
// stones, urgent when the opponent has exactly one enclosure.
void corner_approach_moves(int color);
// Reasons 143 (and 7 when urgent) at the approach points of every corner the opponent
// of color owns with a lone 3-4 or outer stone.
void approach_moves(int urgent, int color);
// Reason 112 at the 3-3 point under each opponent 4-4 stone with its corner still open.
void corner_invasion_reasons(int color);

// The board point (a, b) of corner c, a and b exchanged when swap is set.
int corner_point(int c, int a, int b, int swap);
// 0 top left, 1 top right, 2 bottom left, 3 bottom right by the point's half of the
// board; 4 for PASS and NOSQUARE.
int point_quadrant(int p);
// corner_owner of corner c; EMPTY for c = -1.
int corner_owner_at(int c);
// Corner tests on the board and the corners' move counts: c empty; holding one stone,
// on its 4-4 point, on a 3-4 point, or on a 3-5 or 4-5 point; holding two stones that
// make an enclosure.
int corner_empty(int c);
int corner_has_44(int c);
int corner_has_34(int c);
int corner_has_outer_stone(int c);
int corner_has_enclosure(int c);
// The corner a stone on c's 3-4 points faces: the other corner of the horizontal edge
// when (3, 4) is occupied, of the vertical edge when it is empty.
int facing_corner_at(int c);
// facing_corner_at when c holds a lone 3-4 stone, else -1.
int corner_34_facing(int c);
// The one-space high and the small knight approach points of c's lone 3-4 stone; -1
// when c holds none.
int jump_approach_point(int c);
int knight_approach_point(int c);
// 1 when the k-th neighbour corner of c (0 horizontal, 1 vertical) holds a lone 3-4
// stone of colour not facing c, or the other neighbour is colour's and faces c.
int near_lone_34(int c, int k, int colour);

// ---- Joseki move reasons (movegen/joseki_reasons.cpp) --------------------------------

// The continuation map's size: a 19x19 board and two bytes more.
inline constexpr int JOSEKI_MAP_SIZE = 363;

// Clears the pending marks, then on boards of 17 and more, up to num_points / 2 moves
// and after a move on the board, proposes every corner's book continuations.
void joseki_move_reasons(int color);
// The reasons of corner c's continuations; flag says the corner wants an answer now.
void joseki_corner_reasons(int c, int flag, int color);
// The reasons of one continuation node at point of corner c, off the book offbook - 1
// moves; marks the corner's joseki pending.
void add_joseki_reason(int32_t node, int point, int offbook, int flag, int c, int color);
// 1 when a move at point, carrying none of the joseki-keeping reasons, would abandon a
// joseki pending in a corner whose quarter holds the point.
int breaks_joseki(int point);
// 1 when a stone of string s lies in the quarter of a corner with a pending joseki.
int point_near_active_joseki(int s);
// Clears map (JOSEKI_MAP_SIZE bytes) and marks the empty points of corner c's book
// continuations for color with a character by node type; returns their number, two
// for a node read in both orientations; 0 off the book.
int joseki_continuation_map(int c, int color, uint8_t* map);
// 1 when point is one of corner c's continuations for color (type 9 left out).
int is_joseki_continuation(int point, int c, int color);
// The n-th continuation (from 1) of corner c for color; PASS when there are fewer.
int joseki_nth_continuation(int c, int color, int n);
// Marks map at column x, row y, when that point is empty, with type's character of text.
void joseki_mark_point(int x, int y, int type, const char* text, uint8_t* map);
// Both pending marks of every corner to 0.
void joseki_clear_pending();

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

// ---- Ko threats and link reasons (movegen/ko_link_reasons.cpp) ------------------------

// While a ko point is set: reason 22 at the liberties of color's opponent's alive
// two-liberty strings that are not part of the ko, worth the stones capturing them
// would gain (the string and the dead strings of color around it), at most what the
// ko is worth. Nothing without a ko point.
void ko_threat_reasons(int color);
// 1 when string s touches the string in atari beside the stone the ko retakes (the
// first one-stone, one-liberty string of s's colour next to the ko point, else the
// last neighbour looked at); 0 otherwise or without a ko point.
int is_ko_fight_string(int s);
// Reasons 103 at the shared liberty of the one-point link record conn between string1
// and string2 (of one colour, two armies) and 135 at its cutting point, or reason 140
// at the watch points of a two-point link; worth connect_armies_value, capped at 100
// for a connected record, 0 for a one-point link of strength 5. Nothing for a solid
// record.
void link_reasons(int conn, int string1, int string2);
// Reason 140 worth value at the points eval_link_a_one names for the two-point link
// record conn (conn_type 2 only), when it finds the link holds at all.
void link_a_reasons(int conn, int value);

// ---- Further reason generators (movegen/further_reasons.cpp) ------------------------

// By play_level: the value of an urgent reply.
inline constexpr std::array<int32_t, 7> urgent_value_by_level = {300, 200, 150, 75, 50, 25, 25};
// Reason 175 at each urgent reply to the last move (n further earlier moves looked at)
// but the ko point, with phase_margin as its bonus; nothing before the first move.
void urgent_reply_reasons(int n);
// For color behind: reason 134 at the liberties of captured opponent strings next to a
// dead string of color, weak_army_reasons for color's dead armies with an eye while
// far behind, the corner invasions while behind, and eye_spoiling_reasons for the
// opponent armies that live on little (classes 2 and 3).
void dead_group_reasons(int score_if_pass, int color);
// Reason 132 at army a's vital points and at the points next to its free liberties
// that would widen its eye space.
void eye_spoiling_reasons(int a);
// Reason 134 (value 0) at each liberty of string s.
void string_liberty_reasons(int s);
// Reasons 156 and 157 at the open edge of a weakly enclosed area of color's or the
// opponent's, 106 at contested open middle points, and 28 at the open middle point
// where the opponent has no influence and color the least, while color is clearly
// ahead.
void boundary_reasons(int color);
// 1 when the open point p has open neighbours on which each colour leads, each pushing
// into p where the other colour has some influence.
int contested_open_point(int p);

// ---- Group strategy reasons (movegen/group_strategy.cpp) -----------------------------

// Reasons 131 and 136 against every army army_is_target accepts for color to move, then
// weak_link_reasons. score is color's position score.
void weak_army_strategy(int color, int handicap, int score);
// Reasons against the target army a by its state: the attack candidates of a captured
// army, the liberties of one that neither runs nor has eyes in reserve, the kill moves
// of one with eyes in reserve, the blocking points of a runner, and the capture points
// of a threatened one.
void target_army_reasons(int a, int score);
// Reason 211 at the first shared liberty of each of color's type-9 connections, worth
// 10 per stone of its two strings.
void weak_link_reasons(int color);
// Where to stop army a's run through its running point p.
int block_run_point(int a, int p);

// ---- Reasons for own weak groups (movegen/own_group_reasons.cpp) ---------------------

// What a running point adds to the running value, by its running category 0..13.
inline constexpr std::array<int32_t, ARMY_RUN_LISTS> run_bonus_by_category = {150, 100, 100, 100, 50, 50, 50,
                                                                               50,  50,  50,  50,  0,  0,  0};
// By colour: the running value from which an army gets no value of its own for running.
inline constexpr std::array<int32_t, 2> run_limit_by_color = {16, 16};

// Reasons for every army of color that needs help (aliveness byte at most 19, not 1, in
// no corner with a joseki under way): a cached save reading's reasons, else those of
// its class. layer is handed on to strengthen_army_reasons. The board, move_count, ko
// point and list pool are left as found.
void own_weak_group_reasons(int score_if_pass, int color, int layer);
// Reasons 58, 59 and 67 at the moves that save the threatened army a of color; a
// candidate whose trial move is refused is no save.
void army_save_move_reasons(int a, int color);
// Reason 153 at the moves that make a's life sources good, then its eye-space and
// running reasons; nothing below a score of -20. layer is not read.
void strengthen_army_reasons(int a, int color, int score_if_pass, int layer);
// Reasons 174 and 125 for the unsettled army a, with its race, eye-space and running
// reasons.
void unsettled_army_reasons(int a, int color, int score_if_pass);
// A cached save reading's reasons for the weak army a (while the evaluation runs of
// this move stay within a quarter of the level's reading budget), else its saving,
// running and make-life (17) reasons.
void weak_army_reasons(int a, int score_if_pass, int color);
// Reason 119 at the points that widen a's eye space, worth value more where used takes
// the point newly; 1 when it gave any.
int eye_space_extension_reasons(int a, int value, int ignored, cell_list& used, int color);
// Running reasons over a's fourteen run lists, worth value and the category bonus;
// used is given back and left empty.
void army_run_reasons(int a, cell_list& used, int ignored, int value);
// Reasons 99 and 133 for the running point p of category.
void run_point_reasons(int a, int value, int p, cell_list& used, int category);
// Reason 118 at the liberties of the opponent's strings of aliveness byte above 12 and
// the points that fill them; returns the number of reasons given (a refused point
// counted too).
int dame_liberty_reasons(int color);
// 1 when m has three empty neighbours and the first string of the opponent of color
// with m as a liberty has two liberties, is not threatened, touches no string in atari
// and more than two strings of two liberties.
int crowded_two_liberty_point(int m, int color);

// ---- Reasons for attacking weak groups (movegen/attack_reasons.cpp) ------------------

// Reasons 61 and 51 at the liberties of the opponent's two-liberty strings, then for
// each opponent army worth attacking the reasons of its good cached kill reading, or
// else its kill moves (with reason 75 at its vital points while a ko point is set), or
// its capturing moves when it is threatened. color is the attacker.
void attack_group_reasons(int score_if_pass, int color);
// Reasons 38 at the kill moves of the opponent army a and 74 where its lone stone runs
// out; score_if_pass is not read.
void kill_move_reasons(int a, int score_if_pass);
// Reasons 62, 63, 68 or 100 at the moves that capture the threatened opponent army a;
// a dead army beside no weak one only right after its owner played in it.
// score_if_pass is not read.
void capture_army_reasons(int a, int score_if_pass);
// Reason 75 at each vital point of army a's eyes.
void vital_point_reasons(int a);

// ---- Generators not yet built (movegen/reason_standins.cpp) --------------------------
// Each adds nothing and answers 0 or EOL until its own code replaces it.

void scan_side(int start, int along, int inward, int color);
