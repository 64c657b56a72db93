// Life-and-death reader: the pool of reading-tree nodes with the result kinds kept in
// them, the cache of finished readings with the queries built on it, the kill, make-life
// and fight moves, the searches, the timed reading and the army values they weigh.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "analysis/life_moves.h"
#include "board/board.h"

// Reading-tree node pool.

// Nodes 0..9998 are handed out; NONODE is the last index, so 9,999 are usable.
inline constexpr int LD_NODE_COUNT = 10000;
inline constexpr uint16_t NONODE = 9999;
inline constexpr int LD_USABLE_NODES = LD_NODE_COUNT - 1;
static_assert(NONODE == LD_NODE_COUNT - 1);

// One node of a reading tree, linked first-child / next-sibling.
struct ld_node {
    uint16_t next;     // next sibling, NONODE none; on the free chain the next free node
    uint16_t child;    // first child; NONODE none
    int16_t serial;    // leaf evaluation of the search that evaluated the node; -1 until then
    uint16_t move;     // point of the move leading here; NOSQUARE at a root, PASS a pass
    uint16_t result;   // kind in bits 0-3, confidence 0..100 in bits 4-11
    uint8_t chance;    // percent chance the candidate list gave the move; 0 at a root
    uint8_t evaluated; // 1 once an evaluation or a back-up has set result
    int8_t visits;     // replies at this point that refuted a sibling line
    uint8_t weight;    // selection weight 0..100; 0 closes the node
    uint8_t ko_color;  // colour that took the first ko on the line here; EMPTY none
    uint8_t spare;
};
static_assert(sizeof(ld_node) == 16);
static_assert(offsetof(ld_node, next) == 0 && offsetof(ld_node, child) == 2 && offsetof(ld_node, serial) == 4 &&
              offsetof(ld_node, move) == 6 && offsetof(ld_node, result) == 8 && offsetof(ld_node, chance) == 10 &&
              offsetof(ld_node, evaluated) == 11 && offsetof(ld_node, visits) == 12 &&
              offsetof(ld_node, weight) == 13 && offsetof(ld_node, ko_color) == 14);

// The pool as ld_nodes_init leaves it, with every link of a node not yet taken NONODE.
constexpr std::array<ld_node, LD_NODE_COUNT> ld_built_pool()
{
    std::array<ld_node, LD_NODE_COUNT> pool{};
    for (int i = 0; i < LD_NODE_COUNT; i++) {
        pool[i] = ld_node{};
        pool[i].next = static_cast<uint16_t>(i + 1 < LD_NODE_COUNT ? i + 1 : NONODE);
        pool[i].child = NONODE;
    }
    return pool;
}

// Node index domain. Every node is on the free chain, in a cached tree, or in the tree
// of the reading in progress; none is shared between trees.
inline constinit std::array<ld_node, LD_NODE_COUNT> ld_nodes = ld_built_pool();
inline constinit uint16_t ld_node_free = 0;   // head of the free chain; NONODE when exhausted
inline constinit bool ld_pool_built = false;  // a new game has built the pool once

// Result kinds, from loss to win for the side whose view they are; 4 and 5 win, 0 and 1 lose.
inline constexpr int LD_FAILURE = 0;
inline constexpr int LD_LIKELY_FAILURE = 1;
inline constexpr int LD_UNKNOWN = 2;
inline constexpr int LD_KO = 3;
inline constexpr int LD_LIKELY_SUCCESS = 4;
inline constexpr int LD_SUCCESS = 5;
inline constexpr int LD_KINDS = 6;
// The kind names, then at LD_FINAL_TEXT + kind the short texts of a final position.
inline constexpr int LD_FINAL_TEXT = LD_KINDS;
inline constexpr std::array<const char*, 2 * LD_KINDS> ld_result_text = {
    "Failure", "Likely Failure", "Unknown", "Ko", "Likely Success", "Success",
    "Failure", "Failure",        "Unclear", "Ko", "Success",        "Success"};
static_assert(ld_result_text.size() == 2 * LD_KINDS);
// The same kind seen by the other side.
inline constexpr std::array<uint8_t, LD_KINDS> ld_flip = {5, 4, 2, 3, 1, 0};
static_assert(ld_flip.size() == LD_KINDS);
// Kind of a leaf by its category, the verdict on a position without reading.
inline constexpr int LD_CATEGORIES = 10;
inline constexpr std::array<uint8_t, LD_CATEGORIES> ld_kind_by_category = {5, 0, 0, 2, 2, 4, 4, 1, 3, 0};
static_assert(ld_kind_by_category.size() == LD_CATEGORIES);

// The result word: kind in the low four bits, confidence above them.
inline constexpr uint16_t ld_result_word(int kind, int conf)
{
    return static_cast<uint16_t>(kind | conf << 4);
}
inline constexpr int ld_word_kind(uint16_t word)
{
    return word & 0xF;
}
inline constexpr int ld_word_conf(uint16_t word)
{
    return word >> 4 & 0xFF;
}

// Rebuilds the free chain: node i links to i + 1, node 9999 to NONODE; head 0. Touches
// no other field.
void ld_nodes_init();
// A fresh root (move NOSQUARE, Failure with confidence 0, no links, serial -1, ko_color
// EMPTY). When no node is free, the oldest cached trees are given back first; NONODE
// when none is left even then. A root obtained from the cache must therefore be stored
// back before the next call.
uint16_t ld_new_root();
// As ld_new_root with move, chance and weight p, and kind with confidence p; NONODE
// when no node is free (the cache is left alone).
uint16_t ld_node_new(int move, int p, int kind);
// A new Unknown node with confidence p appended as the parent's last child, with the
// parent's ko_color; NONODE, and nothing linked, when no node is free.
uint16_t ld_add_child(uint16_t parent, int move, int p);
// Links node among the parent's children in descending order of the result word; among
// equal words above 3 before the first child with a larger subtree, but never before
// the first child unless that child's word is smaller.
void ld_insert_child_sorted(uint16_t parent, uint16_t node);
// Unlinks child from the parent and frees it with its subtree; nothing when it is not
// one of the parent's children.
void ld_remove_child(uint16_t parent, uint16_t child);
// Frees n, its descendants and its later siblings; NONODE is ignored. Nodes go onto the
// free chain as the recursion finishes them, so n itself is handed out next.
void ld_free_nodes(uint16_t n);
// Frees every child of node with its subtree, one child after the other.
void ld_free_children(uint16_t node);
// Nodes in the sibling chain from n with all their descendants; 0 for NONODE.
int ld_chain_size(uint16_t n);
// The same count of nodes whose evaluated is set.
int ld_chain_evaluated(uint16_t n);
// LD_NODE_COUNT minus the length of the free chain.
int ld_nodes_in_use();
// Usable nodes neither free nor in a cached tree; 0 between readings when none is lost.
int ld_nodes_unaccounted();

// Results. A node's result is for the player whose move leads to it.
inline int ld_result_kind(uint16_t node)
{
    return ld_word_kind(ld_nodes[node].result);
}
inline int ld_result_conf(uint16_t node)
{
    return ld_word_conf(ld_nodes[node].result);
}
// The kind's name; conf receives the confidence.
const char* ld_result_text_of(uint16_t node, int& conf);
// The name of the kind the other side sees; conf receives 100 minus the confidence.
const char* ld_result_text_other(uint16_t node, int& conf);
// Sets the result and marks the node evaluated.
void ld_set_result(uint16_t node, int conf, int kind);
void ld_set_ko_color(uint16_t node, int color);
void ld_set_serial(uint16_t node, int serial);
// The result on the life-value scale -50..50 for the node's own view (own_view
// non-zero) or negated for the other view; an Unknown result gives dflt for both views.
int ld_result_value(uint16_t node, int dflt, int own_view);
// The child with the highest kind, ties to a strictly higher confidence; NONODE when
// there is none. pos receives the 1-based position of the first child with that kind
// when the kind is above Failure, and is left alone otherwise.
uint16_t ld_best_child(uint16_t node, int& pos);
// Re-links the children in descending order of confidence (equal ones keep their order).
void ld_sort_children(uint16_t node);
// Confidence of b minus confidence of a.
int ld_compare_confidence(uint16_t a, uint16_t b);

// Text report.

// Room for the longest summary line.
inline constexpr int LD_SUMMARY_SIZE = 100;
// Writes the one-line summary of a finished reading into buffer and returns it.
char* ld_summary_text(uint16_t root, std::array<char, LD_SUMMARY_SIZE>& buffer);
// Logs the tree under node: at depth 1 the summary, then for each evaluated child in
// descending confidence its subtree first and then its own lines. Sorts the children
// of every node it visits; side is handed on.
void ld_print_tree(uint16_t node, int side, int depth);
void ld_print_root(uint16_t node, int side);

// Cache of readings.

// Aims of a cached reading: made for the army's owner, or for its opponent.
inline constexpr int16_t LD_SAVE = 2001;
inline constexpr int16_t LD_KILL = 2002;

inline constexpr int LIFE_CACHE_ENTRIES = 30;

struct life_cache_entry {
    int16_t key;             // the army's key string when stored; NOSTRING for an empty entry
    int16_t aim;             // LD_SAVE or LD_KILL; NOSTRING for an empty entry
    uint16_t root;           // root of the reading tree, result in the reader's view; NONODE none
    uint32_t neighbour_hash; // neighbour_armies_hash of the key string when stored
    uint32_t army_hash;      // army_hash of the key string when stored
    int32_t age;             // move_count when stored: the replacement order
    int32_t replay_start;    // move_count when stored: where life_cache_follow replays from
    uint8_t color;           // the reader's colour: the owner for LD_SAVE, the attacker for LD_KILL
};
static_assert(sizeof(life_cache_entry) == 28);
static_assert(offsetof(life_cache_entry, key) == 0 && offsetof(life_cache_entry, aim) == 2 &&
              offsetof(life_cache_entry, root) == 4 && offsetof(life_cache_entry, neighbour_hash) == 8 &&
              offsetof(life_cache_entry, army_hash) == 12 && offsetof(life_cache_entry, age) == 16 &&
              offsetof(life_cache_entry, replay_start) == 20 && offsetof(life_cache_entry, color) == 24);

inline constexpr life_cache_entry LIFE_CACHE_EMPTY = {NOSTRING, NOSTRING, NONODE, 0, 0, 0, 0, 0};

// Entry index domain. At most one entry per (key string, aim); each root owns its tree.
inline constinit std::array<life_cache_entry, LIFE_CACHE_ENTRIES> life_cache = [] {
    std::array<life_cache_entry, LIFE_CACHE_ENTRIES> cache{};
    cache.fill(LIFE_CACHE_EMPTY);
    return cache;
}();

// The features of the fingerprints. Each (feature, value) pair has a random word of its
// own, for every value an int32_t holds, negative ones included.
inline constexpr int LD_HASH_ALIVENESS = 0;      // the key string's aliveness byte
inline constexpr int LD_HASH_LIBCOUNT = 1;       // army_libcount
inline constexpr int LD_HASH_SIZE = 2;           // army_size
inline constexpr int LD_HASH_RUN = 3;            // army_run_value
inline constexpr int LD_HASH_EYE_TOTAL = 4;      // army_eye_total
inline constexpr int LD_HASH_LINK_RUN = 5;       // army_link_run
inline constexpr int LD_HASH_LIBCOUNT_AGAIN = 6; // army_libcount, a second word
inline constexpr int LD_HASH_BEST_MAKE = 7;      // army_best_make
inline constexpr int LD_HASH_MAKE_AFTER_BREAK = 8; // army_make_after_break
inline constexpr int LD_HASH_NBR_SIZE = 9;       // a weak neighbour's army_size
inline constexpr int LD_HASH_NBR_ALIVENESS = 10; // its first string's aliveness byte
inline constexpr int LD_HASH_NBR_LIBCOUNT = 11;  // its army_libcount
inline constexpr int LD_HASH_NBR_RUN = 12;       // its army_run_value
inline constexpr int LD_HASH_FEATURES = 13;

// The random word of feature and value: the pair, as one 64-bit number offset by a fixed
// seed, goes through an invertible 64-bit mixer, so no two pairs share their 64-bit
// result, and the high half is the word. The words never change between runs.
constexpr uint32_t ld_hash_word(int feature, int32_t value)
{
    uint64_t z = (static_cast<uint64_t>(feature) << 32 | static_cast<uint32_t>(value)) + 0x5EED0103C0DE5EEDull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<uint32_t>(z >> 32);
}
// Neighbouring armies with this many liberties or more are left out of the fingerprint.
inline constexpr int LD_SAFE_NBR_LIBS = 20;

// The key string of s's army.
uint16_t ld_key_of(uint16_t s);
// Fingerprint of the figures of s's army.
uint32_t army_hash(uint16_t s);
// Fingerprint of the neighbouring armies of s's army with fewer than LD_SAFE_NBR_LIBS
// liberties (army_nbrs, built first when empty); 0 when there are none.
uint32_t neighbour_armies_hash(uint16_t s);
// 1 and root when a valid entry exists for the key string of s's army, aim and colour:
// both fingerprints as stored and every first-level move point still empty. Else 0.
[[nodiscard]] int life_cache_lookup(uint16_t s, int aim, int color, uint16_t& root);
// Stores root for key string k: in k's entry of the same aim, else the first empty one,
// else the oldest (its tree freed); nothing when root is NONODE.
void life_cache_store(uint16_t k, int aim, int color, uint16_t root);
// Root kind of the valid save reading of s's army (save non-zero) or kill reading;
// LD_UNKNOWN when there is none.
int life_cache_result(uint16_t s, int save);
// The same with the colour taken from the key string of s's army.
int life_cache_key_result(uint16_t s, int save);
// A new list of the first moves that win the valid reading of army for color: the
// Success ones, else the Likely Success ones; the highest result first, the rest
// ascending. Never a pass. EOL when none; the caller frees it.
cell_list ld_cached_winning_moves(uint16_t army, int color);
// Kind reached by following the game moves made since a reading of s's army was stored
// down its tree: for save non-zero a save reading after an odd number of moves, else a
// kill reading after an even number; LD_UNKNOWN when no entry gets there.
int life_cache_follow(uint16_t s, int save);
// Empties every entry, freeing its tree.
void life_cache_clear();
// Empties every entry whose key string is s, freeing its tree.
void life_cache_forget(uint16_t s);
// Empties the oldest entry that holds a tree and frees the tree; 0 when none holds one.
int life_cache_release_oldest();
// Nodes in all cached trees.
int ld_cached_nodes();

// Fight moves and fight targets (lifedeath/fight_moves.cpp).

// A new ascending list of the key strings (first strings) of the enemy neighbour armies
// of army a worth fighting: the armies whose capture gives a two eyes, with the lesser
// targets merged in when one of those is in a fight class, else the lesser targets.
// EOL for no army. The evaluation must be current; the board and the pool are left as
// they were but for the returned list and army_nbrs built where they were EOL.
cell_list weak_neighbour_armies(int a);
// The string of targets to fight for army b: the largest threatened one with a capture
// point, else the one whose army has the fewest liberties against b (the first on ties);
// NOSTRING for an empty list.
int pick_target_string(cell_list targets, int b);
// Race candidates a fight holds: SEMEAI_CANDIDATES slots, of which SEMEAI_HELD are
// filled at most (later appends are skipped). A taken candidate scores SEMEAI_TAKEN.
inline constexpr int SEMEAI_CANDIDATES = 100;
inline constexpr int SEMEAI_HELD = SEMEAI_CANDIDATES - 1;
inline constexpr int32_t SEMEAI_TAKEN = -32767;
// Candidate index domain: scratch storage of fight_moves, emptied at its start and
// filled by the race candidate generators. Scores are in eighths of a liberty.
inline constinit std::array<uint16_t, SEMEAI_CANDIDATES> semeai_cand_point{};
inline constinit std::array<int32_t, SEMEAI_CANDIDATES> semeai_cand_score{};
inline constinit int32_t semeai_cand_count = 0;
// The score of each move the last fight_moves emitted, in emission order, and how many.
inline constinit std::array<int32_t, SEMEAI_CANDIDATES> semeai_emit_score{};
inline constinit int32_t semeai_emit_count = 0;
// The point of each move emitted, beside its score; fight_reasons sets every slot to
// NOSQUARE before it asks fight_moves, so a slot left so pairs with no entry.
inline constinit std::array<int16_t, SEMEAI_CANDIDATES> semeai_emit_point = [] {
    std::array<int16_t, SEMEAI_CANDIDATES> points{};
    points.fill(NOSQUARE);
    return points;
}();
// By play_level: how far below the best candidate's score fight_moves keeps emitting.
inline constexpr std::array<int32_t, NUM_LEVELS> semeai_window_by_level = {8, 8, 16, 32, 60, 100, 100};
// By the whole aliveness byte (REEVAL_BIT included, so 64 entries, 0 from 26 up): 1 for
// the classes whose armies are tested as race targets, 6, 8 to 13 and 15 to 18.
inline constexpr std::array<uint8_t, ALIVENESS_BYTES> race_target_class = {
    0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// A new pct_move list of the race moves of the army of s (NOSTRING: any side) against
// the army of t: the tactical captures of t's army when t is threatened, then the race
// candidates by score; fills semeai_emit_score and semeai_emit_count. The evaluation
// must be current; trial moves of the candidate lists are taken back.
cell_list fight_moves(int s, int t);
// A new pct_move list of the race moves that kill the army of s: the race list of each
// weak neighbour folded on its own (one against no army when there is none), their
// union then folded to each point once with its least likely v; EOL when none.
cell_list killsem_moves(int s);
// The candidate generators of fight_moves; each appends to the candidate arrays. A and
// O may be NOARMY (any attacker); B, S and X are armies.
// The moves of A's race against B: strengthening B's weak neighbours, breaking B's life
// sources, filling B's liberties and blocking its runs. secB and maxB are B's counts.
void race_candidates(int A, int B, int base, int shared, int secB, int maxB);
void race_break_candidates(int A, int B, int base, int shared);
void race_make_candidates(int A, int B, int base, int shared);
void race_fill_candidates(int A, int B, int base);
// The candidates around B's liberty p into open room; returns semeai_liberty_room(B, p).
int race_room_candidates(int p, int B, int base);
void race_block_candidates(int B, int base);
// X's moves that join it to friendly armies or widen its liberties; with recurse set
// also the races of X against its other weak neighbours when B is close to its count.
void race_strengthen_candidates(int X, int B, int ignored, int recurse);
// The score of move m against S's life source r (own 0), or of S making its own source
// r against O (own 1).
int race_break_score(int O, int S, int r, int m, int shared, int own);
// Adds score to point's candidate, or appends it when point has none.
void race_add_candidate(int point, int score);

// Kill and make-life move lists (lifedeath/kill_live_moves.cpp).

// Per stored aliveness byte (REEVAL_BIT included, so 64 entries; a marked byte reads 0):
// 1 for the classes of an army in a fight with an adjacent army, 9, 13 and 17; and for
// the unsettled classes 8, 10, 11, 12, 14, 15 and 16.
inline constexpr std::array<uint8_t, ALIVENESS_BYTES> is_fight_class = [] {
    std::array<uint8_t, ALIVENESS_BYTES> t{};
    t[9] = t[13] = t[17] = 1;
    return t;
}();
inline constexpr std::array<uint8_t, ALIVENESS_BYTES> is_unsettled_class = [] {
    std::array<uint8_t, ALIVENESS_BYTES> t{};
    for (int c : {8, 10, 11, 12, 14, 15, 16})
        t[c] = 1;
    return t;
}();
// The v of a move by the margin in eighths of an eye (0..V_MARGIN_MAX) by which the
// army would still be short of two eyes: a small margin gives a likely move.
inline constexpr int V_MARGIN_MAX = 40;
inline constexpr std::array<int8_t, V_MARGIN_MAX + 1> v_by_margin = {
    0,  1,  1,  1,  2,  2,  2,  2,  4,  8,  13, 16, 20, 24, 30, 35, 46, 46, 47, 47, 48,
    48, 48, 48, 49, 49, 49, 49, 49, 49, 49, 49, 50, 50, 50, 50, 50, 50, 50, 50, 50};
// v_by_margin at margin kept within 0..V_MARGIN_MAX.
int v_by_margin_at(int margin);

// The v formulas of the lists, for the army a (its figures as the last evaluation left
// them), in eighths of an eye; each returns a v within 0..PCT_V_NONE.
// The attacker's move against a source worth e of the army's total, step-th in its list.
int source_kill_v(int total, int e, int step);
// The attacker's move at q that blocks the army's running in category k.
int run_block_v(int a, int total, int k, int step, int q);
// The owner's move that runs out through a liberty of running category k.
int run_life_chance(int a, int k, int step);
// The owner's move that captures a neighbour worth g for sure and d at best.
int capture_life_factor(int a, int g, int d, int step);

// New pct_move lists for the army of s: the moves that kill it, and its eye-making,
// running and saving moves; EOL for NOSTRING. The evaluation must be current; the
// board, move_count and board_hash are left as they were.
cell_list kill_moves(int s);
// A new list of pct_move values (point in bits 0..8), likeliest first: make-life moves
// for the army of s; EOL for NOSTRING. The caller owns the list.
cell_list live_moves(int s);
// A new list of points, likeliest first: kill moves for the army of s down to the
// first whose chance of success is below threshold percent (0: all). The caller owns
// the list.
cell_list kill_moves_above(int s, int threshold);
cell_list make_life_moves(int s);
// The union of live_moves over the armies of the strings, each point once with its
// best chance. A string no longer on the board stands for the army of the string of its
// colour now on its first stone's point.
cell_list live_moves_union(cell_list strings);
// The leaf category 0..LD_CATEGORIES - 1 of s's army for its owner (ld_kind_by_category).
int ld_leaf_kind(int s);
// A new unsorted list of the points of the make-life candidates of army a's first
// string, each point once where it first stands, ko_point left out. Caller owns it.
cell_list army_live_points(int a);
// A new list of the points of the kill candidates (every one) of army a's first string,
// each point once where it first stands, ko_point left out. Caller owns it.
cell_list army_kill_points(int a);

// Best-first kill and save search (lifedeath/ld_search.cpp).

// Aims of a reading as the search passes them: the mover kills, or the mover saves.
inline constexpr int LD_AIM_KILL = 0;
inline constexpr int LD_AIM_SAVE = 1;
// A node's visits stop growing here (the field is a signed byte).
inline constexpr int LD_VISITS_MAX = 127;

// The reading in progress. ld_path: the line of the last selection, deepest node first,
// root last. ld_played: the nodes whose moves stand on the board, deepest first, always
// ending with the root. Both are given back when the reading ends.
inline constinit cell_list ld_path = EOL;
inline constinit cell_list ld_played = EOL;
// Point index domain: a bonus for points whose moves led to a success in this reading.
inline constinit std::array<int32_t, MAX_POINTS> ld_history{};
// Leaf evaluations of the reading in progress, stored in the nodes they evaluate.
inline constinit int32_t ld_serial = 0;
// Set when the reading must end for want of room: no node for a child, the list pool
// run dry, or a move refused for the engine's resource margins.
inline constinit bool ld_halted = false;

// Kill reading of the army of s with the attacker first, resumed from the cache or on a
// fresh root, stored back in the cache. Returns the root (result in the reader's view);
// NONODE, with nothing changed, when no root can be had. The evaluation must be
// current; the board and the evaluation are as found afterwards.
uint16_t kill_army_search(int s, int budget, int depth);
// The same save reading with the owner first.
uint16_t save_army_search(int s, int budget, int depth);
// The search loop over the tree under root for key string key, the army's strings, aim
// LD_AIM_KILL or LD_AIM_SAVE, a depth limit in branching plies and a budget of
// evaluated positions. The root's result is in the reader's view before and after.
void ld_search(uint16_t key, cell_list strings, int aim, int depth, int budget, uint16_t root);
// 1 with path holding the line to an open leaf, deepest first; 0 when nothing is
// selectable (or the list pool ran dry).
int ld_select_leaf(uint16_t root, cell_list& path);
// Plays the selected line from the root with color first and returns the node whose
// position is on the board; count receives the line's branching count.
uint16_t ld_play_path(uint16_t root, cell_list& path, cell_list& played, int color, int& count);
// Evaluates node (whose position is on the board) and probes down the likeliest
// replies; returns the number of nodes evaluated.
int ld_eval_leaf(uint16_t node, cell_list& played, uint16_t key, cell_list strings, int aim, int depth, int color,
                 int count);
// Creates node's children from the candidate lists of s's army for the side to move.
void ld_expand(uint16_t node, int s, cell_list strings, int aim, int color, int count);
// Backs the results up from the deepest node of played to the root.
void ld_backup(cell_list played);
void ld_history_clear();
// The node's weight with the bonus of its visits while it is unevaluated, at most 100.
int ld_boosted_weight(uint16_t node);
// Adds a visit (up to LD_VISITS_MAX) to every child of node that plays point and is open.
void ld_bump_visits(uint16_t node, int point);
// The stop rule of the search loop.
bool ld_search_done(int positions, int budget, int stable);
// Takes back every move of played but the root's; played keeps only the root.
void ld_take_back_line(cell_list& played);
// 50 + the life value of s's army with the opponent first, and 50 - the one with its
// owner first.
int ld_save_confidence(int s);
int ld_kill_confidence(int s);

// Readings at scoring time (lifedeath/score_settle.cpp).

// The score's hook (hooks.score_settle). Of the unthreatened armies, reads those of
// class 12 or 13 with the owner first and marks those that die even so SCORE_READ_DEAD
// in score_read; reads those of classes 16 to 18 beside a threatened, not CAPTURED,
// enemy army of class 16 or above with the attacker first and marks those that live
// even so SCORE_READ_ALIVE. A valid cached reading is taken as it stands; new ones run
// with 30 positions each and the level-5 depth and land in life_cache. The
// evaluation must be current; the board and the evaluation are as found afterwards.
void ld_score_settle();

// Timed reading of weak armies (lifedeath/ld_timed.cpp).

// Listed armies at most.
inline constexpr int LD_ARMY_SLOTS = 256;
// By play_level: positions of life-and-death reading (the move choice passes an
// eighth), and the depth limit of every reading started by the timed reading.
inline constexpr std::array<int32_t, NUM_LEVELS> ld_budget_by_level = {1, 5, 10, 100, 1000, 10000, 10000};
inline constexpr std::array<int32_t, NUM_LEVELS> ld_depth_by_level = {0, 0, 0, 1, 3, 15, 15};
// Positions handed out per iteration at most.
inline constexpr int LD_ITERATION_CAP = 100;

// Listed-army index domain, filled by ld_list_weak_armies and valid until the next
// listing. Index [0] of a pair is the save reading, [1] the kill reading.
inline constinit int32_t ld_army_count = 0;
inline constinit std::array<uint16_t, LD_ARMY_SLOTS> ld_army_list{};                 // the army's lowest active string
inline constinit std::array<int32_t, LD_ARMY_SLOTS> ld_army_priorities{};            // its reading priority
inline constinit std::array<std::array<int32_t, 2>, LD_ARMY_SLOTS> ld_army_budget{};   // positions per reading
inline constinit std::array<std::array<int32_t, 2>, LD_ARMY_SLOTS> ld_army_estimate{}; // value the reading gave last

// The clock the deadline is measured with: tick_count, or a test's own.
using ld_clock_fn = uint32_t (*)();
extern ld_clock_fn ld_clock;

// Reads the weak armies for color (the side to move) until deadline (a tick count) or
// budget evaluation runs are used up, or an iteration learns nothing; the readings land
// in life_cache. Leaves the board as found and the evaluation freshly run.
void ld_reading_timed(int color, uint32_t deadline, int budget);
// Lists the armies worth reading with their priorities; returns how many.
int ld_list_weak_armies(int color);
// The reading priority of army a, listed by its string s, for color to move.
int ld_army_priority(int a, int s, int color);
// The army's size and room: liberties, edge counts and open points next to them.
int ld_army_extent(int a);
// Positions the save (which 0) or kill (which 1) reading of listed army i deserves.
int ld_budget_estimate(int i, int which);
// Estimates every listed army's budgets and scales them toward total; 1 when total is
// above 4 and the estimates sum to a positive number, else 0.
int ld_split_budget(int total, int n);
// Runs the readings of the n listed armies with their budgets.
void ld_run_searches(int n);

// Army values (lifedeath/army_values.cpp), in fiftieths of a point. Every operation
// reads the current evaluation and, for the save and kill values, the cache of
// readings; each gives 0 for a number that is not an army (is_army) or an army without
// strings. Class tests compare the whole aliveness byte of the army's first string; the
// tables are indexed by its class (aliveness_class).

// Weights by aliveness class 0..25.
inline constexpr int ARMY_VALUE_CLASSES = CAPTURED + 1;
inline constexpr std::array<int32_t, ARMY_VALUE_CLASSES> neighbour_weight_by_class = {
    0, 0, 0, 0, 0, 0, 5, 15, 20, 20, 30, 40, 40, 30, 30, 20, 25, 30, 20, 10, 5, 5, 5, 0, 0, 0};
inline constexpr std::array<int32_t, ARMY_VALUE_CLASSES> split_weight_by_class = {
    0, 0, 5, 5, 0, 5, 10, 30, 30, 20, 30, 40, 40, 40, 40, 40, 40, 30, 20, 10, 5, 5, 5, 0, 2, 0};
inline constexpr std::array<int32_t, ARMY_VALUE_CLASSES> cut_weight_by_class = {
    0, 0, 5, 10, 5, 10, 30, 30, 40, 40, 50, 50, 75, 75, 75, 75, 85, 85, 75, 75, 100, 100, 100, 50, 100, 25};
inline constexpr std::array<int32_t, ARMY_VALUE_CLASSES> connect_weight_by_class = {
    0, 0, 4, 15, 4, 10, 15, 25, 30, 30, 20, 20, 20, 20, 20, 20, 50, 50, 75, 50, 100, 100, 100, 100, 50, 0};
// By winning_state 0..4 (a state outside reads the nearest end).
inline constexpr int WINNING_STATES = 5;
inline constexpr std::array<int32_t, WINNING_STATES> connect_alive_percent = {0, 0, 25, 50, 100};
inline constexpr std::array<int32_t, WINNING_STATES> connect_safe_bonus = {0, 0, 0, 50, 100};
// The caps of the values.
inline constexpr int SAVE_VALUE_MAX = 3000;
inline constexpr int KILL_VALUE_MAX = 2500;
inline constexpr int SAVE_NEIGHBOURS_MAX = 400;
inline constexpr int RUNNING_KILL_MAX = 200;

// What the owner loses when the opponent moves first at army a, of opponent-first life
// value life2 (string_life_values[first string][1]).
int army_save_value(int a, int life2);
// What the opponent gains by killing army a, of own-first life value life1, with score
// the position score from the side to move's view (0 without one).
int army_kill_value(int a, int life1, int score);
// What pressing army a is worth to the side ahead (0 unless winning_state is 3 or 4).
int army_urgency(int a, int score);
// 1 when a, an army of the opponent of color, is a target worth pressing now.
int army_is_target(int a, int color, int handicap);
// What army a's life or death means for the enemy armies around it; at least 0.
int army_neighbour_value(int a);
// The value of joining the armies a and b of one colour; at least 0.
int connect_armies_value(int a, int b);
// The value of keeping the armies a and b apart.
int cut_armies_value(int a, int b);
// 1 when b and c hang together but for a: a threatened neighbour of b other than a
// touches c, they share a liberty, or b has a strength-2 connection to c.
int armies_linked(int b, int c, int a);
// 1 when army a is of a stronger (lower) class than b, or both are class 11 and a runs
// better.
int army_stronger(int a, int b);
// string_save_value and string_kill_value of every string: half of its army's save and
// kill values (a tenth of that below level 3), the kill value with score. The position
// assessment and the reason set-up both refresh them through this one routine.
void refresh_army_values(int score);

// New game: every cached reading tree given back and the cache emptied; then the node
// pool rebuilt as one free chain.
void life_cache_reset();
void ld_build_node_pool();
