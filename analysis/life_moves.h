// Life-and-death move lists that the position analysis reads as well as the reader:
// the capturing-race counts, the link making and breaking moves, the life-source moves
// and the percentage move lists.
#pragma once

#include <array>
#include <cstdint>

#include "board/board.h"

// Capturing-race counts (the race operations themselves are declared in
// analysis/analysis.h, for the army-life pass).

// Liberties in a race by running category: for the first two running points, and the
// half value of every later one. The count reads categories up to RACE_RUN_CATEGORIES - 1.
inline constexpr std::array<int8_t, ARMY_RUN_LISTS> race_run_value = {12, 12, 10, 8, 4, 3, 2, 2, 2, 2, 1, 1, 1, 1};
inline constexpr std::array<int8_t, ARMY_RUN_LISTS> race_run_value_half = {6, 6, 5, 4, 3, 2, 1, 1, 1, 1, 0, 0, 0, 0};
inline constexpr int RACE_RUN_CATEGORIES = 9;
// Liberties an eye space of 0..6 points gives in a race beyond its own points.
inline constexpr std::array<int8_t, 7> big_eye_extra_libs = {0, 0, 0, 0, 1, 3, 6};
// An approach count for a liberty that can never be filled.
inline constexpr int RACE_NEVER = 128;
// Levels of approach moves followed along a chain of two-liberty strings; a liberty
// further along counts as RACE_NEVER.
inline constexpr int RACE_APPROACH_DEPTH = 32;

// The approach moves colour c needs before it can fill a's liberty p, RACE_NEVER when
// it never can; the strings skip1 and skip2 (NOSTRING none) are left out.
int semeai_approach_moves(int a, int p, int c, int skip1, int skip2);
// The open room beyond a's liberty p.
int semeai_liberty_room(int a, int p);
// The liberties a gains through connection cn to another friendly army, whose number
// is stored in other; 0 with other left alone for a connection of strength 6 or more
// or one inside a single army. Builds army_nbrs of the other army where it is EOL.
int semeai_link_liberties(int a, int cn, int& other);

// Link making and breaking moves.

// A new list of the points where the owner of army plays to make connection conn hold,
// by the record's conn_type, the likeliest first; the caller frees it (EOL for none).
// The evaluation must be current. Reads the board and leaves it, and registers nothing.
cell_list make_link_moves(uint16_t army, uint16_t conn);
// A new list of the points where the attacker plays to cut connection conn (army is the
// army on the connection's side), as make_link_moves does.
cell_list break_link_moves(uint16_t army, uint16_t conn);
// Whether break_link_moves of connection conn reads more than its own points: only the
// link types whose cutting points come from the link judges do (they test classes and
// mark the points they read; type 10's also reads tactically, see break_link_trials). A
// call that does not read leaves nothing behind but the list it returns.
inline bool break_link_reads(uint16_t conn)
{
    int type = conn_type[conn];
    return type == 10 || type == 13 || type == 14;
}
// Whether those reads of conn may play trial moves or read tactically: only type 10's
// (link_point_safe and the cut tests of eval_link_a_one). The judges of types 13 and 14
// only look at the board.
inline bool break_link_trials(uint16_t conn)
{
    return conn_type[conn] == 10;
}
// Pushes onto list the points that hold two kind-A points p1 < p2 a knight's move apart
// for color: p1 + a and p1 + a + b (the two middle points), then p1, p2 and their open
// neighbours where the strings beside them are roomy. a and b are steps of 1 or
// board_size. Pushes nothing when a step leaves the board.
void knight_link_points(int16_t p1, int16_t p2, int16_t a, int16_t b, int color, cell_list& list);
// A new list of the points that guard the straight shared liberty p of connection conn
// against an attack from the side; EOL when p is contested (shape class 1).
cell_list line_link_guard_points(int16_t p, uint16_t conn);
// The liberty of the first enemy string in atari next to a string of army's colour in
// atari beside p; NOSQUARE when there is none.
int16_t capture_neighbour_liberty(int16_t p, uint16_t army);
// Pushes onto list the two points between the first two kind-A points of connection
// conn when they lie a knight's move apart (by the column difference of the second
// from the first: -1, +1, +2 or -2); nothing for any other difference.
void add_between_points(int conn, cell_list& list);

// Life-source moves.

// By play_level: the candidate moves army_capture_moves and army_saving_moves may check
// with a tactical read; the kill, make-life and tactical lists pass twice the value.
inline constexpr std::array<int32_t, NUM_LEVELS> capture_tests_by_level = {0, 0, 0, 0, 1, 1, 1};
// Depth limit of the reads that check a capture or saving move.
inline constexpr int SOURCE_READ_DEPTH = 80;

// A new list of the points where army's owner plays to make life source id good (by
// the record's kind), the likeliest first, repeats removed; EOL for none. The caller
// frees it. The evaluation must be current; trial moves are taken back, so the board,
// move_count and board_hash are as they were, and nothing is registered.
cell_list source_make_moves(uint16_t army, int id);
// The same for the attacker's moves that take the source away.
cell_list source_break_moves(uint16_t army, int id);
// Adds to list the capture points of army's threatened strings (largest first) with the
// moves that capture them by a tactical read, at most tests reads for the whole army; a
// later string's moves are interleaved from the second place on. Repeats are removed.
void army_capture_moves(uint16_t army, cell_list& list, int tests);
// Adds to list the save point of each threatened string of army in front and the
// checked saving moves behind; a string without save point and nothing found so far
// hands over its defence candidates, unread (pass and no-point entries dropped). Keeps
// repeats.
void army_saving_moves(uint16_t army, cell_list& list);
// Pushes onto list the owner's moves toward the running point of life source id.
void run_point_make_moves(uint16_t army, int id, cell_list& list);
// A new list of the attacker's moves that close the running point p of army; EOL none.
cell_list run_point_break_moves(uint16_t army, int p);
// A new list of the moves into the running space at p for the owner (side 0) or against
// it (side 1), repeats removed; EOL none.
cell_list run_space_moves(uint16_t army, int p, int side);
// Adds to list the moves along the lines across the step from p to its empty neighbour q
// that make (side 0) or block (side 1) the way out for colour color.
void run_space_dir_moves(int p, int q, cell_list& list, int color, int side);

// Percentage move lists.

// A candidate move with its chance: the point in bits 0-8 (a board point, NOSQUARE or
// PASS), v in bits 9-14; the chance of success is 100 - 2v percent. Lists of them are
// held ascending by the whole value, so the likeliest move comes first.
using pct_move = uint16_t;
inline constexpr int PCT_V_SHIFT = 9;
inline constexpr uint16_t PCT_POINT_BITS = 0x1FF;
inline constexpr int PCT_V_MASK = 0x3F;
// The v of a move with no chance; the producers keep v within 0..PCT_V_NONE.
inline constexpr int PCT_V_NONE = 50;
inline constexpr pct_move pct_make(int point, int v)
{
    return static_cast<pct_move>(point | (v & PCT_V_MASK) << PCT_V_SHIFT);
}
inline constexpr int pct_point(pct_move m)
{
    return m & PCT_POINT_BITS;
}
inline constexpr int pct_v(pct_move m)
{
    return m >> PCT_V_SHIFT & PCT_V_MASK;
}
inline constexpr int pct_chance(pct_move m)
{
    return 100 - 2 * pct_v(m);
}
// Each point of the ascending list once, with the largest v of its entries; the list
// stays ascending and the head is stored back. Dropped cells go back to the pool.
cell_list movelist_merge_max(cell_list& head);
// The same with the smallest v.
cell_list movelist_merge_min(cell_list& head);
// Folds repeated points as independent tries: a point's first two entries a <= b give
// one entry ceil(a x b / 50), later ones dropped; a second entry of v 50 folds nothing
// (then the next pair decides). EOL for an empty list.
cell_list movelist_combine(cell_list& head);
// A new ascending list of the moves that capture the threatened strings of s's army:
// a ko point v 16 (v 33 at the ko point), every other move v = base + 2i by its place i
// in the capture list, base 33 when s is threatened only with the kos, else 0, and v at
// most 50. EOL when there is none (always at levels 0 to 3).
cell_list tactical_move_list(uint16_t s);
