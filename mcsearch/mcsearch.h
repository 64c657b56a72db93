// Monte-Carlo search: the light playout board, the playout policy, and the tree
// node layout that new-node candidates and RAVE updates fill in.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <span>

#include "board/geometry.h"
#include "board/rules.h"
#include "platform/threads.h"

// Search points and capacities.

// Search points are (y + 1) x 20 + (x + 1) on rows of 20 codes with a border; a 19x19
// board reaches code 399 and its diagonal neighbours 420, so 422 codes cover all.
inline constexpr int MC_ROW = 20;
inline constexpr int MC_CODES = 422;
// Code 0 is a border code and also stands for a pass in every move list.
inline constexpr int MC_PASS = 0;
inline constexpr int MC_MAX_SIZE = 19;
inline constexpr int MC_MAX_POINTS = MC_MAX_SIZE * MC_MAX_SIZE;
// The centre of a 9x9 board: column 4, row 4.
inline constexpr int MC_CENTER_9X9 = 105;

inline constexpr int MC_BLACK = 0;
inline constexpr int MC_WHITE = 1;
inline constexpr int MC_EMPTY = 2;
inline constexpr int MC_BORDER = 3;

// Moves on one board: the replayed game (the engine refuses game moves from 2000 on),
// at most 60 tree moves, and a playout capped at twice the points counted from its
// own start, whose last step may add a recorded pass and a stone.
inline constexpr int MC_GAME_MOVES = 2000;
inline constexpr int MC_TREE_MOVES = 60;
inline constexpr int MC_PLAYOUT_MOVES = 2 * MC_MAX_POINTS + 1;
inline constexpr int MC_MAX_MOVES = MC_GAME_MOVES + MC_TREE_MOVES + MC_PLAYOUT_MOVES;
// hash[k] is the position after k moves, and a tree move writes hash[mnum + 1].
inline constexpr int MC_HASHES = MC_MAX_MOVES + 1;

// How a move of a board came about, for the search traces.
enum po_move_type : uint8_t {
    PO_GAME = 0,
    PO_UCT = 1,
    PO_CAPTURE_LAST = 2,
    PO_RANDOM = 3,
    PO_SAVE_ADJACENT = 4,
    PO_PASS = 5,
    PO_PATTERN = 6,
    PO_LAST_MOVE_PATTERN = 7,
    PO_CAPTURE_ANY = 8,
    PO_NAKADE_SELF_ATARI = 9,
    PO_ATTACK_LAST = 10,
    PO_NAKADE_KEY = 11,
    PO_PEEP = 12,
    PO_LADDER = 13,
    PO_SAVE2_ADJACENT = 14,
    PO_ATTACK2_ADJACENT = 15,
    PO_CONNECT_TWO_LIBS = 16,
    PO_MOVE_TYPES
};
inline constexpr std::array<const char*, PO_MOVE_TYPES> po_move_type_names = {
    "Game", "UCT", "PO capture last", "PO random", "PO save adjacent", "PO pass",
    "PO pattern", "PO last move pattern", "PO capture any group",
    "PO random self atari is nakade", "PO attack last group", "PO nakade key point",
    "PO peep", "PO ladder", "PO save2 adjacent", "PO attack2 adjacent",
    "PO connect tw libs",
};
static_assert(po_move_type_names.size() == PO_MOVE_TYPES);

// The playout board: plain fixed arrays and no pointers, so copying it is one memory
// copy. Neighbour masks name up (1), left (2), right (4) and down (8).
struct mc_board {
    // Search point domain.
    std::array<int32_t, MC_CODES> string_of;   // string id (a stone of it) on a stone, else 0
    std::array<uint8_t, MC_CODES> color;       // MC_BLACK, MC_WHITE, MC_EMPTY or MC_BORDER
    std::array<int32_t, MC_CODES> next_stone;  // next stone of the same string, 0 ends it
    std::array<std::array<uint8_t, 2>, MC_CODES> adj_count;  // empty point: strings per colour with it as liberty
    std::array<std::array<std::array<int32_t, 4>, 2>, MC_CODES> adj_strings;  // those strings' ids
    std::array<uint8_t, MC_CODES> empty_mask;   // empty on-board neighbours
    std::array<int16_t, MC_CODES> empty_index;  // empty point: its position in empty_list
    std::array<int16_t, MC_CODES> code3x3;      // 3x3 neighbourhood code, + 1 under a stone
    std::array<uint8_t, MC_CODES> amaf_color;   // first player of the point in this simulation, 2 none
    std::array<uint8_t, MC_CODES> lib_mask;     // stone: the empty neighbours it counts for its string
    // String id domain.
    std::array<int16_t, MC_CODES> libcount;     // distinct liberties
    std::array<int16_t, MC_CODES> stone_count;  // stones
    std::array<int16_t, MC_CODES> last_stone;   // last stone of the chain
    int16_t size;
    std::array<int16_t, 2> passcount;          // passes played through mc_play, per colour
    std::array<int8_t, 16> dir_offset;         // step for a one-bit neighbour mask
    std::array<uint8_t, MC_CODES> on_board_mask;  // 0xFF on the board, 0 on a border code
    // Komi in whole points, rounded down: a whole-point score s beats the true komi
    // exactly when s > komi.
    int16_t komi;
    int32_t ko;                                // point the side to move may not retake, 0 none
    std::array<int16_t, MC_CODES> empty_list;  // the empty points in random order
    int16_t captured_num;                      // stones captured by the last placement
    std::array<int32_t, MC_CODES> captured;    // their points
    std::array<int16_t, 2> stones;             // stones on the board per colour
    int16_t amaf_limit;                        // playout stones below this move number mark amaf_color
    int16_t winner;                            // result of the last simulation, 2 before any
    std::array<uint64_t, MC_HASHES> hash;      // position hash after k moves; hash[0] = 0
    uint64_t seed;                             // state of the board's random generator
    std::array<int16_t, 3> terr;               // empty points next to black only, white only, rest
    uint8_t to_move;
    uint16_t mnum;                             // moves played; index of the next move
    int16_t empty_num;
    // Move number domain.
    std::array<int32_t, MC_MAX_MOVES> moves;     // point x 2 + colour; a pass is the colour alone
    std::array<uint8_t, MC_MAX_MOVES> move_type;  // po_move_type of each move
};

// Start-up tables and per-size geometry.

// 3x3 code weights by colour and by neighbour position, filled by po_init_patterns.
inline constinit std::array<std::array<int32_t, 8>, 2> pattern_weight{};
// Pattern value by colour to move and 3x3 code of an empty point; 0 no pattern, 24 or
// more a pattern move, an odd value holding also on the first line.
inline constexpr int PATTERN_CODES = 6561;
inline constinit std::array<std::array<uint8_t, PATTERN_CODES>, 2> pattern3x3{};
// Line of each search point from the nearest edge (1 the edge line); 0 at the four
// corner points and on border codes. Rebuilt for the board size by mc_init_edge_line.
inline constinit std::array<int32_t, MC_CODES> edge_line{};
// Board size of the coming search.
inline constinit int search_size = 19;

// Fills pattern_weight and both pattern3x3 tables; once at start-up.
void po_init_patterns();
// Rebuilds edge_line for a board of the given size.
void mc_init_edge_line(int size);

// Point conversions.

// From the engine's point y x size + x (PASS a pass) to the search point and back.
inline int mc_point_of(int engine_point, int size)
{
    if (engine_point == PASS)
        return MC_PASS;
    return engine_point % size + 21 + engine_point / size * MC_ROW;
}
inline int mc_engine_point(int q, int size)
{
    if (q == MC_PASS)
        return PASS;
    return (q / MC_ROW - 1) * size + q % MC_ROW - 1;
}
inline bool mc_on_board(int q, int size)
{
    return q > MC_ROW && q % MC_ROW != 0 && q % MC_ROW <= size && q < MC_ROW * size + MC_ROW;
}

// The board.

// One step of the board's own generator; a number from 0 to n - 1 (n > 0).
inline uint32_t mc_random(mc_board& b, uint32_t n)
{
    b.seed = b.seed * 0x27BB2EE687B0B0FDULL + 0xB504F32DULL;
    return static_cast<uint32_t>(b.seed >> 16) % n;
}

// Sets up an empty board; the handicap is not used.
void mc_init(mc_board& b, int handicap, int komi, int size, uint64_t seed);
// Puts a stone for c on the empty point p with all bookkeeping and captures; amaf
// non-zero lets it mark amaf_color. The caller has made sure the move is legal.
void mc_place_stone(mc_board& b, int p, int c, int amaf);
// Plays a tree or game move (p = 0 a pass), keeping hash and passcount; type "UCT".
void mc_play(mc_board& b, int p, int c);
// Records a pass of type "PO pass" for the colour to move; no hash, no pass count.
void mc_pass(mc_board& b);
// 1 when the current position equals one from two or more moves back.
int mc_is_repetition(const mc_board& b);

// A whole board on the heap, and a copy that keeps the destination's own seed.
mc_board* mc_new(uint64_t seed);
void mc_copy(mc_board& dst, const mc_board& src);
void mc_free(mc_board* b);

// One move of a game to replay onto a board.
struct mc_game_move {
    int point;  // search point, 0 for a pass
    int color;
};
inline constexpr int MC_BUILD_OK = 0;
inline constexpr int MC_BUILD_TOO_LONG = 1;
// Sets up an empty board and replays the game onto it (each move of type "Game"),
// then gets it ready for a search with colour to move. MC_BUILD_TOO_LONG, with the
// board left empty, when the game has more moves than the board keeps.
[[nodiscard]] int mc_build_board(mc_board& b, int handicap, int komi, int size, uint64_t seed,
                                 std::span<const mc_game_move> game, int colour);
// Komi in fiftieths as the board holds it: whole points rounded down.
inline int mc_komi_points(int komi_fiftieths)
{
    return komi_fiftieths >= 0 ? komi_fiftieths / 50 : -((-komi_fiftieths + 49) / 50);
}
// The search's root board, built from the engine's game (search_moves) on a board of
// search_size with the engine's komi and colour to move; one allocation, released with
// mc_free. Null when the game is longer than a board keeps, or memory is short.
mc_board* uct_new_board(int handicap, int colour);

// Board queries, for the colour to move and an empty point p.

// For p with no empty neighbour: 1 when the move is legal and fills no eye.
int mc_legal_no_eye(const mc_board& b, int p);
// 1 when p is an eye of one own string, or its diagonals make it a true eye.
int mc_is_eye(const mc_board& b, int p);
// 1 when p retakes one stone as a ko would.
int mc_is_ko_capture(const mc_board& b, int p);
// For p with at most one empty neighbour: 1 when the move leaves its string in atari.
int mc_is_self_atari(const mc_board& b, int p);
// End-stone count of p with its own strings, 10 when the shape's other liberty
// touches another own string.
int mc_nakade_shape(const mc_board& b, int p);
// For a self-atari p: the point to play for the nakade (p itself or another), 0 none.
int mc_nakade_point(const mc_board& b, int p);
// The distinct opponent strings next to the string of stone; returns their count.
int mc_enemy_strings(const mc_board& b, int stone, std::array<int, MC_MAX_POINTS>& list);
// Writes each liberty of string sid once; returns their count.
int mc_string_liberties(const mc_board& b, int sid, std::array<int, MC_MAX_POINTS>& libs);
// The first empty neighbour of the first stone of string sid that has one; 0 when it is ko.
int mc_first_liberty(const mc_board& b, int sid);
// Komi + white stones - black stones + one-point white eyes - one-point black eyes,
// plus white passes - black passes when flag is 0; positive favours White.
int mc_score(const mc_board& b, int flag);

// Recomputes strings, liberties, neighbour data, codes and the empty list from the
// stones alone and compares; with check_hash also hash[mnum] (valid only while every
// move went through mc_play). 0 when all agree, else the first disagreeing point + 1.
int mc_check(const mc_board& b, bool check_hash);

// The playout policy.

// Urgent moves, three parallel arrays kept by the caller.
inline constexpr int PO_URGENT_MAX = 424;
struct po_urgent_list {
    std::array<int, PO_URGENT_MAX> moves;
    std::array<int32_t, PO_URGENT_MAX> weights;
    std::array<uint8_t, PO_URGENT_MAX> types;
};

// The urgent moves for the colour to move after the board's last move; returns the
// count. no_ladder non-zero forbids the ladder move.
int po_urgent_moves(const mc_board& b, po_urgent_list& list, int no_ladder);
// Add to the list from position count on and return the new count; entries beyond
// the list's room are dropped.
int po_save_adjacent(const mc_board& b, int sid, po_urgent_list& list, int count, int no_ladder);
int po_save2_adjacent(const mc_board& b, int sid, po_urgent_list& list, int count);
int po_attack2_moves(const mc_board& b, int sid, po_urgent_list& list, int count);
// A playout move for the colour to move, its type in move_type[mnum]; may record one
// pass first. 0 when neither colour has a move left (terr then holds the counts).
int po_choose_move(mc_board& b);
// Plays the board out; 1 when the colour to move at the start loses, else 0.
int po_playout(mc_board& b, int rules, int handicap);

// Tree nodes.

struct velm_record;

inline constexpr int UCT_MAX_CHILDREN = 30;
inline constexpr int UCT_MAX_CANDIDATES = 362;

struct uct_child {
    uint32_t visits;            // 1000000000 marks a proven child
    uint32_t wins;              // for the node's colour; value x 1000000000 when proven
    uint32_t visits_published;
    uint32_t wins_published;
    int16_t pass_mark;
    int16_t score;              // the node's score when the child was expanded
    std::array<uint32_t, 8> sent_visits;  // per hypercube dimension
    std::array<uint32_t, 8> sent_wins;
    uint32_t parent_visits;     // the node's visits when the child was expanded
    float rate;                 // wins / visits, 1.1 when new
    float inv_sqrt;             // sqrt(1 / visits)
    float rave_rate;            // rave_wins / rave_visits of the candidate
};

struct uct_node {
    uint64_t hash;               // position hash when made
    uct_node* next;              // bucket chain or free list
    velm_record* velm_rec;       // shared knowledge record, null before the call
    std::array<uct_child, UCT_MAX_CHILDREN> child;  // slot i belongs to cand_move[i]
    uint32_t ply;                // board's mnum when made
    uint32_t visits;
    uint32_t visits_published;
    uint32_t visits_received;
    uint32_t visits_mpi_sent;
    float explore_c;
    std::array<uint16_t, UCT_MAX_CANDIDATES> rave_visits;
    std::array<uint16_t, UCT_MAX_CANDIDATES> rave_wins;
    std::array<uint8_t, UCT_MAX_CANDIDATES> prior;      // initial RAVE rate in 256ths
    std::array<int32_t, UCT_MAX_CANDIDATES> cand_move;  // search point, 0 pass; expanded first
    uint16_t candidates;
    uint16_t children;
    uint32_t threshold;
    int16_t score;
    int16_t ko;
    uint8_t color;
    uint8_t in_use;
    uint8_t in_share_list;
};

// Fills a fresh node's candidates and priors from the board and expands one child.
void node_init_candidates(const mc_board& b, uct_node& node, int rules);
// RAVE counts of the node's candidates from the simulation's first players; won is 1
// when the node's colour won.
void node_rave_update(const mc_board& b, uct_node& node, int won);

// The untried candidate with the best RAVE rate (the first of equals); 362 when none
// is left.
int node_best_untried(const uct_node& node);
// Expands candidate i into a child slot: the first expanded child proven lost, whose
// candidate leaves the list, else slot children. Returns the slot; 0 with nothing
// changed when 30 children stand and none is proven lost.
int node_expand_child(uct_node& node, int i, int children);

// Proven results: a child with this many visits holds its value x PROVEN_VISITS as
// wins and the value itself in rate.
inline constexpr uint32_t PROVEN_VISITS = 1000000000;
inline bool uct_proven(const uct_child& c)
{
    return c.visits == PROVEN_VISITS;
}
// Makes the child proven with value v (0 to 1, for the node's colour).
inline void uct_set_proven(uct_child& c, double v)
{
    c.visits = PROVEN_VISITS;
    c.wins = static_cast<uint32_t>(v * PROVEN_VISITS);
    c.rate = static_cast<float>(v);
}

// Threads, pools and tables.

// Worker threads, node pools and node tables: at most one per processor, at most 16.
inline constexpr int UCT_MAX_THREADS = 16;
// A position's bucket is the low 15 bits of its hash, in node and knowledge tables.
inline constexpr int UCT_BUCKETS = 32768;
inline constexpr uint64_t UCT_BUCKET_MASK = UCT_BUCKETS - 1;
// Nodes per thread that take part in sharing; the tree appends at most 9999.
inline constexpr int UCT_SHARE_NODES = 10000;
// What the budget keeps back for the search's own fixed tables, in bytes.
inline constexpr int64_t UCT_MEMORY_RESERVE = 4456456;
// Below this budget in MB the search gives up and passes.
inline constexpr int32_t UCT_MIN_MEMORY_MB = 50;
// Nodes with fewer visits are taken by the incremental clean-up (and counted as
// collectable), and by the full clean-up after a search.
inline constexpr uint32_t UCT_GC_STEP_VISITS = 3;
inline constexpr uint32_t UCT_GC_FULL_VISITS = 12;
// Buckets walked by one incremental clean-up step.
inline constexpr int UCT_GC_STEP_BUCKETS = 200;

// The knowledge engine's verdict on one position, shared by all workers and counted
// by reference from the nodes that point at it.
struct velm_record {
    uint64_t hash;
    velm_record* next;                     // bucket chain or free list
    std::array<int16_t, MC_CODES> prior;   // by search point: the candidate's value, 0 none
    int16_t reason_result;
    int16_t score;                         // assessment in fiftieths for the node's colour
    int16_t refs;                          // nodes pointing at the record
    int16_t urgent_count;                  // candidates whose prior is above 0
    int16_t unsettled;
    int16_t ko;
    uint8_t color;
};

// The unit of sharing between threads and of cluster messages; its layout is also the
// wire format, so its size and field offsets are fixed. next and read_mask are read by
// other threads while the record is on a share list, so they are atomics of the plain
// field's size; a message is decoded field by field, never copied whole into a record.
struct share_record {
    uint64_t hash;
    std::atomic<share_record*> next;       // next of the same list, or of the free list
    int32_t in_use;                        // 1 while taken from the free list
    std::atomic<int32_t> read_mask;        // one bit per thread that has read it
    int32_t children;
    int32_t candidates;
    int32_t color;
    int32_t ko;
    int32_t ply;
    std::array<int32_t, UCT_MAX_CHILDREN> visits;  // added since the last publication, or proven
    std::array<int32_t, UCT_MAX_CHILDREN> wins;
    std::array<int16_t, UCT_MAX_CANDIDATES> moves;
};
static_assert(sizeof(share_record) == 1008, "the wire format's record size");
static_assert(std::atomic<share_record*>::is_always_lock_free && std::atomic<int32_t>::is_always_lock_free);
static_assert(sizeof(std::atomic<share_record*>) == 8 && sizeof(std::atomic<int32_t>) == 4);
static_assert(std::is_standard_layout_v<share_record>);
static_assert(offsetof(share_record, hash) == 0 && offsetof(share_record, next) == 8
              && offsetof(share_record, in_use) == 16 && offsetof(share_record, read_mask) == 20
              && offsetof(share_record, children) == 24 && offsetof(share_record, candidates) == 28
              && offsetof(share_record, color) == 32 && offsetof(share_record, ko) == 36
              && offsetof(share_record, ply) == 40 && offsetof(share_record, visits) == 44
              && offsetof(share_record, wins) == 164 && offsetof(share_record, moves) == 284,
              "the wire format's field offsets");

// Settings and sizes.
inline constinit int32_t cpus = 1;                 // processors, at most 16: one pool each
inline constinit int32_t threads_used = 1;         // workers of the current game, 1 to cpus
inline constinit int32_t playouts_per_thread = 0;  // the game's playout limit per worker
inline constinit int32_t batch_size = 1000;        // simulations between sharing steps
// The memory budget in MB: the "-memory" value as the options read it, which start-up
// turns into the search's budget; the driver halves it while the pools cannot be had.
extern int32_t memory_mb;
inline constinit bool mem_allocated = false;       // the pools exist (made once per run)
inline constinit int32_t nodes_per_thread = 0;
inline constinit int32_t share_count = 0;
inline constinit int32_t velm_count = 0;

// Pools and tables, by thread.
inline constinit std::array<uct_node*, UCT_MAX_THREADS> node_pool{};   // one array per processor
inline constinit std::array<uct_node*, UCT_MAX_THREADS> node_free{};   // free-list heads
// The pool's nodes from this index on were never handed out since the pools were last
// reset: free without being on the free list, so a reset touches none of them and a
// pool's pages are first written when the search needs its nodes.
inline constinit std::array<int32_t, UCT_MAX_THREADS> node_fresh{};
inline constinit std::array<std::array<uct_node*, UCT_BUCKETS>, UCT_MAX_THREADS> node_table{};
inline constinit std::array<std::array<uct_node*, UCT_SHARE_NODES>, UCT_MAX_THREADS> share_nodes{};
inline constinit std::array<int32_t, UCT_MAX_THREADS> share_node_count{};

// Per-thread counters, each written by its own worker during a search and by the
// clean-up thread after it; the driver reads them once the writers have signalled.
struct uct_thread_stats {
    std::array<int32_t, UCT_MAX_THREADS> free_nodes;
    std::array<int32_t, UCT_MAX_THREADS> node_allocs;
    std::array<int32_t, UCT_MAX_THREADS> gc_runs;
    std::array<int32_t, UCT_MAX_THREADS> collectable_nodes;  // in-use nodes with at most 2 visits
    std::array<int32_t, UCT_MAX_THREADS> failed_allocs;
    std::array<int32_t, UCT_MAX_THREADS> gc_cursor;          // next bucket of the incremental clean-up
};
inline constinit uct_thread_stats thread_stats{};

// Knowledge records, shared by all threads: changed under velm_lock during a search,
// by the clean-up thread after it.
inline constinit std::array<velm_record*, UCT_BUCKETS> velm_table{};
inline constinit velm_record* velm_records = nullptr;
inline constinit velm_record* velm_free = nullptr;
inline constinit int32_t velm_free_count = 0;
// Stands in when no free record is left; never in the table, never counted.
inline constinit velm_record velm_scratch{};
inline constinit share_record* share_records = nullptr;

// Search-wide statistics for the log, updated by every worker. Relaxed: they order
// nothing, and the log reads them after the workers have signalled their end.
inline constinit std::atomic<int32_t> max_depth{0};
inline constinit std::atomic<int32_t> new_children{0};
inline constinit std::atomic<int32_t> expansions{0};

// Locks: velm_lock the knowledge engine (only tried inside the tree), stats_lock the
// search totals and the playout trace, share_lock the share records' free list and
// read marks. A thread never holds two of them.
extern thread_lock velm_lock;
extern thread_lock stats_lock;
extern thread_lock share_lock;
// Set by worker t when it ends, and by the clean-up thread when it is done.
extern std::array<thread_event, UCT_MAX_THREADS> worker_done_event;
extern thread_event gc_done_event;
// Set while a clean-up thread may run; whoever next needs the tables clears it and
// waits for gc_done_event. Acquire and release: the waiter sees the thread's work
// through the event, the flag only tells whether to wait.
inline constinit std::atomic<bool> gc_running{false};
// Set for a worker before it starts, cleared once it has ended; a worker also stops
// when its flag is cleared. Relaxed: the events carry the ordering.
inline constinit std::array<std::atomic<int32_t>, UCT_MAX_THREADS> worker_run{};

// Root bias by thread and search point, added by the selection at the root.
inline constinit std::array<std::array<float, MC_CODES>, UCT_MAX_THREADS> root_bias{};

// Sets up the threads' events and locks, the processor count and batch_size; once at
// start-up. 1 when ready, 0 when the thread layer cannot be had (the search then
// never runs).
int uct_init_threads(int batch);
// 1 once uct_init_threads has succeeded.
inline constinit std::atomic<bool> uct_threads_ready{false};
// Resets the search for a new game: waits for the clean-up thread, sets threads_used,
// playouts_per_thread, search_size and edge_line, empties search_moves and resets the
// pools when they exist.
void uct_new_game(int size, int threads, int playouts);
// The pool sizes a budget of mb MB gives with this many processors, in 64-bit
// arithmetic: share and knowledge records only with more than one processor, the rest
// in nodes. All zero when the budget does not cover the search's fixed part.
struct uct_memory_plan {
    int32_t share_count;
    int32_t velm_count;
    int32_t nodes_per_thread;
};
uct_memory_plan uct_plan_memory(int32_t mb, int32_t processors);
// Makes the pools from memory_mb once per run; 1 when they exist, 0 (nothing made)
// when the memory cannot be had.
[[nodiscard]] int uct_alloc_memory();
// uct_alloc_memory, halving memory_mb after each failure until the pools exist (true)
// or the budget falls below UCT_MIN_MEMORY_MB (false). Called by every search, and by
// whoever wants the pools made before the first search's clock runs.
[[nodiscard]] bool uct_prepare_memory();
// Every node of every pool free (the free lists empty, the never-used part the whole
// pool), every knowledge record free, tables empty.
void uct_reset_pools();
// Waits for the clean-up thread of the last search when one may still run.
void uct_wait_gc();
// Frees the threads' pools and records after waiting for the clean-up thread and any
// running worker; once at program end.
void uct_shutdown();

// True when thread t has no node left to hand out without a clean-up step.
inline bool node_pool_dry(int t)
{
    return node_free[t] == nullptr && node_fresh[t] >= nodes_per_thread;
}
// Takes a node from thread t's pool (its free list, else its never-used part), running one incremental clean-up step when the
// pool is empty; null when none can be had. The clean-up spares the nodes in spare.
uct_node* node_alloc(int t, std::span<uct_node* const> spare = {});
// Frees the nodes with fewer than 3 visits from the next 200 buckets of thread t's
// table, except those in spare.
void node_gc_step(int t, std::span<uct_node* const> spare = {});
// Makes the node of the board's position in thread t's table with its candidates;
// null when the pool is dry.
uct_node* node_create(const mc_board& b, int t, int rules, std::span<uct_node* const> spare = {});
// The node of the board's position (hash, colour to move, ko) in thread t's table.
uct_node* node_find(const mc_board& b, int t);
// The node with this key in thread t's table; null when it has none.
uct_node* node_find_key(int t, uint64_t hash, int color, int ko);
// The slot of the expanded child, or the index of the untried candidate, playing the
// search point (compared on 16 bits, as shared records carry it); -1 when none.
int node_expanded_slot(const uct_node& node, int16_t point);
int node_untried_slot(const uct_node& node, int16_t point);
// Adds the node to thread t's share list once it is busy: more than 49 visits, or
// more than 19 on 9x9.
void node_join_share_list(uct_node& node, int size, int t);
// Points the node at a knowledge record, counting the node once in the record's
// references (the scratch record is never counted).
void node_attach_velm(uct_node& node, velm_record* rec);
// The full clean-up after a search: frees every node with fewer than 12 visits or a
// ply at or before root_ply, releasing their knowledge records, and drops freed nodes
// from the share lists.
void uct_gc_full(int root_ply);

// The tree.

// One simulation from the board (a private copy of the search board) in thread t's
// tree; 1 when the colour to move at the root lost it, else 0.
int uct_simulate(mc_board& b, int handicap, int rules, int t, int child_threshold);
// The child slot the upper-confidence rule with RAVE picks; 30 when none qualifies.
int node_select_child(const uct_node& node, int depth, int t);
// The proven child of the highest value when it is at least 0.9, else the most
// visited child not proven (the later of equals); slot 0 when none.
int node_best_child(const uct_node& node);
// The most visited child with at most best_visits, leaving out those with equal visits
// at or before best_slot; 30 when none.
int node_second_child(const uct_node& node, uint32_t best_visits, int best_slot);
// Knowledge priors for a node often visited (mcsearch/knowledge.h); the caller holds
// velm_lock and b is positioned at the node. Replays the node's line on the engine
// board, finds or computes the position's record, reshapes the node from it and takes
// the line back. Returns 0 when the node was reduced to a proven pass (nothing left to
// search), -1 (node untouched, engine as found) when the engine cannot replay the
// line, else the record's urgent count, at least 1.
int node_call_velm(mc_board& b, uct_node& node, int handicap, int rules, int t);

// The search driver.

// What the driver hands each worker, and the clean-up thread (in block 0).
struct uct_worker_param {
    int32_t rules;
    int32_t handicap;
    int32_t target_ms;
    int32_t thread;
    const mc_board* board;
    int32_t ply;
    int32_t cluster;
    int32_t log;
};
inline constinit std::array<uct_worker_param, UCT_MAX_THREADS> worker_params{};

// Per search move, indexed by search_move_count: the time target, the time taken and
// the simulations of all workers (added under stats_lock).
// One entry per move number the engine keeps.
inline constexpr int UCT_SEARCH_MOVES = 2100;
inline constinit std::array<int32_t, UCT_SEARCH_MOVES> search_target_ms{};
inline constinit std::array<int32_t, UCT_SEARCH_MOVES> search_used_ms{};
inline constinit std::array<int32_t, UCT_SEARCH_MOVES> search_playouts{};
// Moves played in all simulations of the search (under stats_lock), simulations per
// thread (each written by its own worker).
inline constinit int64_t playout_moves_total = 0;
inline constinit std::array<int32_t, UCT_MAX_THREADS> thread_playouts{};
// Knowledge records computed and found in the current search (under velm_lock).
inline constinit int32_t velm_calls = 0;
inline constinit int32_t velm_copies = 0;

// How the last search ended: only a finished search gives a win rate that may lead to
// a resignation.
enum uct_search_status : int32_t {
    UCT_SEARCHED = 0,
    UCT_NOT_READY = 1,     // the thread layer was never set up
    UCT_NO_MEMORY = 2,     // the pools could not be had down to the smallest budget
    UCT_NO_BOARD = 3,      // the search board could not be built
};
inline constinit uct_search_status uct_last_status = UCT_SEARCHED;

// The clock the search measures its time with: tick_count, or a test's own.
using uct_clock_fn = uint32_t (*)();
extern uct_clock_fn uct_clock;

// Chooses the move for colour: an engine point or PASS; the win rate of the chosen
// root child through win_rate (0.5 without a root, 0 without memory). time_ms is the
// time left for the game, stones the overtime stones still to play (0 in main time).
int uct_search(int colour, int handicap, int rules, uint32_t time_ms, int stones, int log_flag, int mpi_flag,
               int group_size, float* win_rate);
// The time target in ms for a move with time_ms left and stones to play in overtime.
uint32_t uct_time_target(uint32_t time_ms, int stones, int size, int moves_played);
// A worker thread's body; param is its uct_worker_param.
void uct_worker(void* param);
// The clean-up thread's body: uct_gc_full of the param's ply, then gc_done_event.
void uct_gc_thread(void* param);
// The move choice from thread 0's root: the child with the most wins, proven children
// below 0.1 left out; a search point, 0 for a pass, and the child's rate.
int uct_choose_move(const mc_board& b, int mpi_flag, float* win_rate);

// What the stop test looks at after each thousand simulations of a worker.
// A worker reads the clock after every this many simulations and ends once the time
// target is past, between the stop tests.
inline constexpr int UCT_TIME_CHECK_SIMS = 8;
struct uct_stop_state {
    int64_t sims;          // simulations of this worker
    int64_t zero_results;  // of them, those the root's colour won
    int64_t elapsed_ms;
    int64_t target_ms;
    int64_t playout_limit;
    bool run_flag;         // the worker's worker_run mark
    bool pool_dry;         // this thread has no free node left
};
// 1 when the worker should stop.
int uct_should_stop(const uct_stop_state& st, const uct_node& root);

// Resets the search's counters and statistics for the coming search.
void uct_reset_search_stats();

// Traces and statistics.

// Writes the board's game as SGF to file_name, tree moves annotated from thread t's
// table (a worker's own, so no other thread's tree is read while it grows); nothing
// when the file cannot be opened.
void uct_write_sgf(const mc_board& b, int handicap, const char* file_name, int t = 0);
// Writes the search's statistics block to the engine log.
void uct_log_stats(const mc_board& b, const uct_node& root, uint32_t time_ms, int stones, int handicap, int rules,
                   int log_flag, int colour);

// Sharing between threads.
//
// Each worker publishes the changes of its busy nodes as records on a list that only it
// writes; the other workers read those lists without a lock and add the changes to their
// own trees. A record goes back to the free list once every thread in use has read it.
// The writer links a filled record in with a release store (of the last record's next,
// or of the head of an empty list); readers follow the links with acquire loads.

// Per writer thread: the oldest and the newest record of its list. Only the writer
// changes them; readers load the head (acquire) when they have read nothing yet.
inline constinit std::array<std::atomic<share_record*>, UCT_MAX_THREADS> share_head{};
inline constinit std::array<share_record*, UCT_MAX_THREADS> share_tail{};
// Per reader and writer: the last record of the writer's list the reader has read, null
// before the first. Only the reader uses its row during a search.
inline constinit std::array<std::array<share_record*, UCT_MAX_THREADS>, UCT_MAX_THREADS> share_read_pos{};
// The free records (through next), their count, the lowest count seen in the search and
// the publications that found none: all under share_lock during a search.
inline constinit share_record* share_free_list = nullptr;
inline constinit int32_t share_free_count = 0;
inline constinit int32_t share_min_free = 0;
inline constinit int32_t share_alloc_fails = 0;
// Per thread, each written by its own worker: records published, records merged, and
// records read whose node this thread does not have.
inline constinit std::array<int32_t, UCT_MAX_THREADS> shares_sent{};
inline constinit std::array<int32_t, UCT_MAX_THREADS> shares_recv{};
inline constinit std::array<int32_t, UCT_MAX_THREADS> shares_dropped{};
// A proven child's entry in a record.
inline constexpr int32_t SHARE_PROVEN = static_cast<int32_t>(PROVEN_VISITS);

// Empties every list and reader position, threads every record onto the free list in
// array order and clears the search's share counters (of the threads in use); while no
// worker runs, when a search board is built.
void share_clear();
// A record from the free list (in_use 1), null when none is left.
share_record* share_alloc();
// Publishes the changes of writer w's node since its last publication on w's list;
// nothing when its visits have not changed. Without a free record the publication is
// counted in share_alloc_fails and the changes wait for a later one.
void share_publish(int w, uct_node& node);
// Returns writer w's records that every thread in use has read to the free list, all
// but the newest of them, which stays as the list's head for the readers' positions.
void share_recycle(int w);
// Adds every record of the other threads in use that the reader has not read yet to
// the reader's tree, marking each as read.
void share_merge(int reader);
// A worker's share step after a batch: recycle, publish the thread's busy nodes, note
// the lowest free count, merge. Nothing with one thread in use.
void share_step(int t);

