// The lookahead: the two hash tables it keeps for one knowledge move (best moves and
// leaf values), the candidate moves of its nodes, and the search that plays a root
// candidate and looks ahead from it.
#pragma once

#include <array>
#include <cstdint>

#include "board/board.h"
#include "board/levels.h"

// ---- Hash tables (movegen/lookahead_tables.cpp) ------------------------------------
//
// Keyed by the position hash of the move stack plus the colour to move (wrapping):
// the low 12 bits pick the bucket, the high 32 bits are the check. Two slots per
// bucket; nothing further tells two positions with the same bucket and check apart.

inline constexpr int LOOKAHEAD_BUCKETS = 4096;
inline constexpr uint64_t LOOKAHEAD_BUCKET_MASK = LOOKAHEAD_BUCKETS - 1;
inline constexpr int SLOT_A = 0;
inline constexpr int SLOT_B = 1; // the best-move table keeps a bucket's deeper result here

// Bounds of a best-move entry.
inline constexpr uint8_t BOUND_EMPTY = 0;
inline constexpr uint8_t BOUND_SEARCHED = 1; // stored at the end of a node's search
inline constexpr uint8_t BOUND_CUT = 2;      // stored at a cut-off: the value is at least beta

struct best_move_entry {
    uint32_t check; // high 32 bits of the key
    int32_t value;  // for the side to move
    float depth;    // remaining depth it was found at
    int16_t move;   // best move; PASS for none
    uint8_t bound;  // BOUND_*
};

struct eval_entry {
    uint32_t check; // high 32 bits of the key
    int32_t value;  // the leaf value
    int16_t point;  // the root candidate whose reasons entered the value
    uint8_t valid;  // 1 when the entry holds a value
};

// Slot by bucket, emptied at the start of every knowledge move.
inline constinit std::array<std::array<best_move_entry, LOOKAHEAD_BUCKETS>, 2> best_move_table{};
inline constinit std::array<std::array<eval_entry, LOOKAHEAD_BUCKETS>, 2> eval_cache{};

// The key of the current position with color to move.
inline uint64_t lookahead_key(int color)
{
    return move_hashes[move_count][0] + static_cast<uint64_t>(color);
}

// Empties every entry of both tables (bound 0, valid 0); the other fields stay.
void hash_tables_clear();
// 1 and the entry when one is stored for key (slot B first, then slot A), else 0.
int best_move_probe(uint64_t key, best_move_entry& found);
// Keeps the result of a node: slot B holds the deepest result of the bucket, a
// shallower one goes to slot A, and a deeper one of another position pushes slot B's
// into slot A. Depths compare exactly.
void best_move_store(uint64_t key, int bound, float depth, int32_t value, int move);
// 1 and the value when a leaf of key was stored for the root candidate at point (slot
// A first, then slot B), else 0.
int eval_probe(uint64_t key, int point, int32_t& value);
// Stores a leaf value: over slot A when it holds the same check (marked valid again) or
// is free, else in slot B.
void eval_store(uint64_t key, int32_t value, int point);

// ---- Candidates (movegen/lookahead_candidates.cpp) ---------------------------------

// Kinds of a candidate record.
inline constexpr int CAND_JOSEKI = 0;     // a follow-up from the joseki tree
inline constexpr int CAND_TACTICAL = 1;   // capture point, ko retake, reply shape, liberty escape
inline constexpr int CAND_SAVE = 2;       // saves an own army
inline constexpr int CAND_KILL = 3;       // kills an enemy army
inline constexpr int CAND_REASONED = 4;   // from the light reason generation
inline constexpr int CAND_READ_SAVE = 7;  // a winning save move of a cached reading
inline constexpr int CAND_READ_KILL = 8;  // a winning kill move of a cached reading

struct search_candidate {
    int16_t point;     // the move; PASS allowed
    int16_t target;    // save and kill kinds: anchor point of the target army; else 0
    int32_t kind;      // CAND_*
    int32_t value;     // ordering value in fiftieths
    int32_t aliveness; // save and kill kinds: stored aliveness byte of the army's first string
    uint8_t tried;     // save and kill kinds: searched and gave a value
};

// The pool all plies share; each ply's list starts where the previous ply's ends.
inline constexpr int SEARCH_CAND_RECORDS = 10000;
inline constexpr int SEARCH_PLIES = 50;
// From this ply on a node has no candidates and is valued by its leaf.
inline constexpr int SEARCH_CAND_LAST_PLY = 29;
static_assert(SEARCH_CAND_LAST_PLY < SEARCH_PLIES && SEARCH_CAND_LAST_PLY < 30);

inline constinit std::array<search_candidate, SEARCH_CAND_RECORDS> search_cand_records{};
// Ply index domain: the ply's records are [start, end).
inline constinit std::array<int32_t, SEARCH_PLIES> search_cand_start{};
inline constinit std::array<int32_t, SEARCH_PLIES> search_cand_end{};

// By stored aliveness byte: 1 for the classes whose armies are targets of the line
// (8, 10, 11, 12 and 14 to 18), 0 otherwise and for a byte carrying REEVAL_BIT.
inline constexpr std::array<uint8_t, ALIVENESS_BYTES> la_target_class = [] {
    std::array<uint8_t, ALIVENESS_BYTES> t{};
    for (int c : {8, 10, 11, 12, 14, 15, 16, 17, 18})
        t[c] = 1;
    return t;
}();

// Ply 0's list emptied.
void clear_search_candidates();
// Adds point to ply's list (PASS, or an empty board point other than the ko point,
// while the ply and the pool have room). A point already listed keeps the higher
// value; when the new value is higher, a save or kill record also takes the new kind
// and target (its aliveness stays).
void add_search_candidate(int point, int ply, int kind, int target, int aliveness, int value);
// Sort order of a ply's records: larger value first.
bool cmp_search_candidate(const search_candidate& a, const search_candidate& b);
// Fills ply's list for color to move at a node of remaining depth; R is the root
// candidate's move number and side the search's null-move side. Returns 1 when the
// node may stand pat, 0 when its candidates came from the joseki tree. Brings the
// evaluation up to date; leaves the board and the list pool as found.
int generate_candidates(int color, int ply, float depth, int R, int handicap, int rules, int side);
// The book's follow-ups of the first corner still in the book that the last move lies
// near; 1 when some were added.
int joseki_candidates_near_last(int color, float depth, int ply);
// The follow-ups of corner c's current node for color; returns how many were added.
int joseki_candidates(int color, int ply, int c);
// The quiescence candidates of a node: kills and saves around the line, ko retakes,
// reply shapes, capture points of the root move's targets and escapes of the last
// move's string.
void quiet_candidates(int color, int ply, float depth, int R);
// Moves at the targets lookahead_target_armies names, from a cached reading when there
// is one.
void target_army_candidates(int color, int ply, int R);
// A new list of army numbers: the root move's target army first (when there is one),
// then the two unsettled armies most worth saving, the second only above a third of
// the first; NOARMY stands for none. best receives the best value, -32767 for none.
cell_list lookahead_target_armies(int last_point, int R, int32_t& best);
// The target string of the root move's attack and defence reasons whose army is most
// worth saving (above 0); NOSTRING when none.
int root_target_string(int R);
// Up to five kill moves of army a (its first string of aliveness 3 or 8..18), worth
// less by a third each.
void kill_candidates(int a, int ply);
// Up to five make-life moves of army a (aliveness 8..18).
void save_candidates(int a, int ply);
// Kill or save moves for the neighbour armies of the stones played by the last ply + 1
// moves from L down.
void line_neighbour_candidates(int color, int L, int ply);
// The capture points of the threatened targets of the attack and kill reasons of move
// a's point, when moves a and b were played by different colours (a is the root move of
// the side to move, b the opponent's last); a pass adds nothing.
void capture_point_candidates(int a, int b, int ply);
// Column distance plus row distance.
int point_distance(int p, int q);
// The largest value (above 0) of point's used reasons whose kind merges by army, or by
// save class without being a pattern kind; 0 when none.
int32_t best_used_save_value(int point);
// The value of point's newest used reason of a kill-class kind; 0 when none.
int32_t first_used_kill_value(int point);

// ---- The search (movegen/lookahead.cpp) --------------------------------------------

// A child's answer when it has no value, and the same seen from its parent.
inline constexpr int32_t LOOKAHEAD_NO_VALUE = -32767;
inline constexpr int32_t LOOKAHEAD_NO_VALUE_NEGATED = 0x7FFF;
// The reason a refused root candidate gets, and its value.
inline constexpr int REASON_REFUSED = 105;
inline constexpr int32_t REFUSED_VALUE = -10000;
// The search's side while no null move was made on the line.
inline constexpr int NO_NULL_SIDE = 2;

inline constexpr std::array<int32_t, NUM_LEVELS> lookahead_width_by_level = {1, 1, 1, 1, 5, 10, 1};
inline constexpr std::array<int32_t, NUM_LEVELS> quiescence_depth_by_level = {0, 0, 1, 1, 2, 2, 1};

// Set once the deadline passed during one root candidate's search; calls made since the
// last time-out.
inline constinit int32_t lookahead_stop = 0;
inline constinit int32_t lookahead_calls = 0;
// Point index domain: the candidate followed by the line its last search expects.
inline constinit std::array<cell_list, MAX_POINTS> expected_sequence = [] {
    std::array<cell_list, MAX_POINTS> a{};
    a.fill(EOL);
    return a;
}();
// The opening noise per point (entries 0..360) that the move choice adds to row 0 of
// move_value and the leaf values add for the root candidate.
inline constexpr int POINT_NOISE_ENTRIES = 369;
inline constinit std::array<int32_t, POINT_NOISE_ENTRIES> point_noise{};

// The clock the deadline is measured with: tick_count, or a test's own.
using lookahead_clock_fn = uint32_t (*)();
extern lookahead_clock_fn lookahead_clock;

// Plays the root candidate point for color on the game path, attaches its learned
// hints and follow-up reasons (first_try), and searches it to depth. Returns its value
// for color; -32767 when refused (it then holds reason 105) or a pattern forbids it;
// 0x7fff when the search gave no value. The board and everything the move touched are
// as before; expected_sequence[point] holds the expected line.
int32_t lookahead_try_move(int point, int32_t alpha, int32_t beta, int color, int handicap, int rules, float depth,
                           uint32_t deadline, int first_try);
// Negamax with alpha-beta over the ply's candidates, for color to move. line receives
// a new list of the expected moves (the caller frees it); R is the root candidate's
// move number, extra its pattern follow-up value. -32767 after the deadline.
int32_t lookahead_search(int color, int handicap, int rules, int ply, float depth, int32_t alpha, int32_t beta,
                         int side, cell_list& line, int R, int32_t extra, uint32_t deadline);
// The position score for color plus the root move's reasons that still hold (move_term)
// and, after a null move, twice phase_margin for the side that passed (side_term).
int32_t evaluate_leaf(int color, int handicap, int rules, int R, int32_t& move_term, int32_t extra, int side,
                      int32_t& side_term);
// The quiescence filter after record j's move was played: 0 when a save or kill move
// no longer bears on its target.
int keep_candidate(int j);
// The pattern follow-up value of the move color just played at point; -32767 when a
// pattern forbids it.
int32_t pattern_follow_up_value(int point, int color);
// Reasons 64, 107 and 115 at point from the learned record of the position the move
// made.
void learned_game_hint(int point, int color);
// A search of the current position from scratch, five seconds at most.
int32_t lookahead_timed(int color, int handicap, int rules);
// New game, after the list pool was rebuilt: every expected line dropped.
void lookahead_new_game();
// Plays one lookahead move (a point or PASS) for color: 0 when it stands, else
// refused with the board as before. A stone that repeats an earlier position is
// refused under every rules kind but the Japanese.
[[nodiscard]] int lookahead_play(int point, int color, int rules);
