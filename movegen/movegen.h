// Move generator: move reasons and their generators, patterns, fuseki and joseki, urgent replies, the lookahead and the learning files.
#pragma once

#include <array>
#include <cstdint>

#include "board/game_path.h"
#include "movegen/joseki.h"
#include "movegen/learn.h"
#include "analysis/patterns.h"
#include "board/point_text.h"
#include "board/levels.h"
#include "platform/platform.h"

// Resets the move generator for a new game: empties every point's pattern matches and
// the match counter, and drops the reason records, lists, move values, lookahead scores
// and the other per-point reason tables (reasons_new_game), the lookahead's expected
// lines and the root candidates; engine_mode is the board core's and new_game resets it.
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

// ---- The knowledge move choice (movegen/move_choice.cpp, movegen/generate.cpp) ------

// By play_level (after the reduction for time): root candidates each iteration searches
// (K), iterations at most, the factor of phase_margin that bounds the opening noise, and
// the points of deficit from which a resignation is considered.
inline constexpr std::array<int32_t, NUM_LEVELS> genmove_candidates_by_level = {1, 2, 4, 10, 15, 20, 1};
inline constexpr std::array<int32_t, NUM_LEVELS> genmove_iterations_by_level = {1, 1, 1, 1, 3, 8, 1};
inline constexpr std::array<double, NUM_LEVELS> noise_by_level = {4.0, 2.0, 1.5, 1.0, 0.25, 0.25, 0.25};
inline constexpr std::array<int32_t, NUM_LEVELS> resign_points_by_level = {40, 40, 35, 30, 25, 20, 20};
// Below this board size the resignation margin is two thirds.
inline constexpr int RESIGN_FULL_SIZE = 13;

// point_noise (movegen/lookahead.h): entries 0..360 the opening noise, 362..367 per-move
// counters zeroed by every knowledge move, NOISE_LEVEL_SLOT the level argument of the
// last generate_move.
inline constexpr int NOISE_POINTS = 361;
inline constexpr int NOISE_COUNTERS_FIRST = 362;
inline constexpr int NOISE_LEVEL_SLOT = 368;
// The root candidates of the last knowledge move: the given move first, then PASS when
// passing was allowed, then the reasoned empty points in point order (the iterations
// sort all but the given move). Every board point and PASS at most.
inline constexpr int MAX_CANDIDATES = NOSQUARE + 2;
inline constinit std::array<int16_t, MAX_CANDIDATES> candidate_list{};
inline constinit int32_t candidate_count = 0;
// Statistics of the last knowledge move: the iterations that counted (ran to their end,
// or iteration 1).
inline constinit int32_t choice_iterations = 0;

// What one knowledge move may spend, in milliseconds: t the aim, hard the limit.
struct move_budget {
    int64_t t;
    int64_t hard;
};
// The budget for time_ms left with stones overtime stones to play (0: main time) at move
// moves of a game on a board of side size. Computed in 64 bits, so that every clock
// up to 2^32 - 1 ms gives its budget.
move_budget move_time_budget(uint32_t time_ms, int32_t stones, int moves, int size);
// The playing level the knowledge move uses for level when it may spend t ms: level 5
// is 4 below 5 s, 3 below 3 s, 2 below 1.5 s and 1 below 0.75 s; lower levels drop one
// below 3 s (from 4) and 1.5 s, and to 1 below 0.75 s.
int reduced_level(int level, int64_t t);

// The root candidate search the move choice calls (lookahead_try_move's arguments and
// result); a test sets its own, null in play.
using choice_try_fn = int32_t (*)(int point, int32_t alpha, int32_t beta, int color, int handicap, int rules,
                                  float depth, uint32_t deadline, int first_try);
inline constinit choice_try_fn choice_try_move = nullptr;
// The clock of the move choice: tick_count, or a test's own.
using choice_clock_fn = uint32_t (*)();
inline constinit choice_clock_fn choice_clock = &tick_count;

// Results of knowledge_move, as generate_move answers them.
inline constexpr int16_t CHOICE_MOVE = 0;
inline constexpr int16_t CHOICE_RESIGN = 9;
// The knowledge engine's move for color at levels 0..5 (generate_move's arguments less
// the search's): the budget and the level reduction, the set-up (level, margin, noise,
// tables, counters, the timed reading at level 5), the reasons, the candidates and the
// iterated lookahead. Writes the chosen point or PASS to move; returns CHOICE_MOVE, or
// CHOICE_RESIGN when resign_allowed, the best score is below -750 and
// should_resign agrees. Leaves the board as found; play_level stays reduced.
int16_t knowledge_move(int32_t randomize, int32_t color, int32_t handicap, int32_t rules, int16_t* move,
                       int16_t given_move, uint32_t time_ms, int32_t stones, int32_t level,
                       int32_t exclude_count, const int16_t* exclude, int32_t resign_allowed);
// The set-up of a knowledge move at level (reduced) with budget b, started at start:
// set_level, the evaluation, phase_margin, the opening noise when noise is set and the
// game is young, both lookahead tables and the expected sequences emptied, the counters
// zeroed, and at level 5 the timed reading of the weak armies.
void knowledge_setup(int color, int level, bool noise, uint32_t start, move_budget b);
// Whether PASS is a candidate for color under rules: after a pass, or past half the
// board's points with no urgent liberty-shortage move; never on an empty move stack, and
// under RULES_CGOS never while an enemy string stands with aliveness above 17. May leave
// liberty-shortage reasons in move_value; the reason set-up drops them.
int pass_allowed(int color, int rules);
// The root candidates into candidate_list (see there): given (not PASS or NOSQUARE)
// first, PASS when pass_allowed, then every empty point with a reason record that is
// not in the exclude list, whose move_value row 0 plus its noise (kept there) is not
// negative, and that neither the ko rule (reason 36) nor the joseki book (reason 148)
// forbids. Returns the number of leading candidates the iterations leave in place.
int collect_candidates(int noise, int pass_ok, int color, int16_t given, int32_t exclude_count,
                       const int16_t* exclude);
// Sort orders of two candidate points, larger first: move_value row 0, lookahead_score.
bool cmp_move_value(int16_t a, int16_t b);
bool cmp_lookahead_score(int16_t a, int16_t b);
// 1 when p is the ko point, or in a running ko fight (more than 10 moves, a ko point
// before each of the last four moves and now) the ko point before the move two back.
int ko_rule_forbids(int p);
// The outcome of the iterated search: the move and its score in the last counted
// iteration (-32767 none), and the iterations begun.
struct choice_outcome {
    int16_t move;
    int32_t score;
    int32_t iterations;
};
// The iterations over candidate_list at level, the first `first` candidates left in
// place: the lookahead at depth iteration - 1 for each, a full window first and null
// windows after, until the level's candidate, time, budget or iteration limits end it.
// move receives the best after every iteration; lookahead_score holds the scores of the
// last counted iteration. In overtime no deadline passes start + hard, and every
// iteration ends once its deadline passed and a candidate scored.
choice_outcome search_candidates(int color, int handicap, int rules, int level, int first, uint32_t start,
                                 move_budget b, bool overtime, int16_t* move);
// 1 when color should resign under rules: past half the game, not right after a pass,
// evaluate_position below -50m (m resign_points_by_level, two thirds below 13x13) and
// still so with three times the best move_value of a fresh reason set (left behind).
int should_resign(int color, int rules);
// Gives p a forbidding reason of -20000: 36 under the ko rule, 148 when the joseki book
// rejects the empty point, 37 for an occupied point. Returns 1 when it gave one.
int forbid_point(int p);
// 1 when the string's army has neighbour armies and none has a first string of
// aliveness below 16.
int nbr_armies_all_weak(int s);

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
