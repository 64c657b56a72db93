// Tactical reader: a bounded depth-first search on the real board that decides whether
// one string can be captured or escapes, the tests that settle its nodes, the
// candidate generators of both sides, and the small judges they share.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>

#include "board/board.h"
#include "board/order_checks.h"
#include "board/read_inputs.h"
#include "board/stone_links.h"

// Answers of tac_read, in the same sense whichever colour moves first.
inline constexpr int TAC_ESCAPES = 0;
inline constexpr int TAC_CAPTURED = 1;

// Node values, for the colour to move at the node; they flip by negation.
inline constexpr int TAC_LOSS = -1;
inline constexpr int TAC_WIN = 1;
// tc_result of a cache slot that holds nothing.
inline constexpr int8_t TC_EMPTY = 5;

// Deepest depth a read searches; larger limits are taken as this.
inline constexpr int TAC_MAX_DEPTH = 65;
// Frame entries: depth 0 stands for the root position, a node at TAC_MAX_DEPTH + 1 is
// settled by the depth limit, and the budget of the depth below the deepest open node
// is written too.
inline constexpr int TAC_FRAME_SIZE = 70;
static_assert(TAC_MAX_DEPTH + 2 < TAC_FRAME_SIZE);
// Candidates one node's generators may list.
inline constexpr int TAC_CANDIDATES = 120;
// Result cache slots, addressed by a one-byte fold of board_hash.
inline constexpr int TAC_CACHE_SLOTS = 256;
// A node whose parent depth pushed moves beyond this move number is settled for the
// defender; with at most TAC_CANDIDATES + 1 moves pushed per depth the stack never
// overflows.
inline constexpr int TAC_STACK_LIMIT = 1900;
static_assert(TAC_STACK_LIMIT + TAC_CANDIDATES + 1 <= MAX_MOVES);

// Candidate values: higher is tried first. Pruning marks candidates it rejected and
// candidates it picked or merged.
inline constexpr int TAC_FORBIDDEN = -1000;
inline constexpr int TAC_TAKEN = -2000;
// Ko owner value for a read in which neither colour may take kos.
inline constexpr int TAC_KO_NOBODY = 2;

// Search frame, by depth: depth d's moves sit on the move stack from td_first[d] up to
// td_last[d], pushed from td_last[d - 1]; the move being tried is at td_first[d].
inline constinit std::array<int32_t, TAC_FRAME_SIZE> td_first{};  // move number of the move being tried
inline constinit std::array<int32_t, TAC_FRAME_SIZE> td_last{};   // move number just past the depth's moves
inline constinit std::array<int32_t, TAC_FRAME_SIZE> td_budget{}; // tac_nodes at which the depth stops trying moves
inline constinit std::array<int32_t, TAC_FRAME_SIZE> td_value{};  // TAC_LOSS until a winning move is found

// The candidate list one node's generators fill and tac_prune_push consumes.
inline constinit std::array<int16_t, TAC_CANDIDATES> tmv_pt{};  // point; PASS allowed, NOSQUARE a merged entry
inline constinit std::array<int32_t, TAC_CANDIDATES> tmv_val{}; // value; higher first
inline constinit int32_t tmv_count = 0;

// Per point, for tac_prune_push's merge of repeated candidates: the stamp of the last
// merge that met a candidate there, and that candidate's position in the list (-1 when
// it was forbidden and takes no merge). Every merge takes the next value of a 64-bit
// count, which cannot wrap within any run, so that the stamps need no clearing.
inline constinit std::array<uint64_t, MAX_POINTS> tmv_seen{};
inline constinit std::array<int16_t, MAX_POINTS> tmv_first{};
inline constinit uint64_t tmv_stamp = 0;

// Result cache of one read, by slot: the value of a node keyed on the position
// relative to the read's root, the ko point and the colour to move.
inline constinit std::array<int8_t, TAC_CACHE_SLOTS> tc_result{};                  // node value; TC_EMPTY none
inline constinit std::array<std::array<uint32_t, 2>, TAC_CACHE_SLOTS> tc_hash{};   // both board_hash words
inline constinit std::array<int32_t, TAC_CACHE_SLOTS> tc_ko{};                     // ko_point; NOSQUARE none
inline constinit std::array<int32_t, TAC_CACHE_SLOTS> tc_side{};                   // colour to move

// Nodes counted by the current (or last) read.
inline constinit int32_t tac_nodes = 0;
// tac_read calls since start-up: a caller tells by it whether a span of its work read.
inline constinit int64_t tac_read_calls = 0;

// Memo of whole reads, by slot: a read asked again with the same arguments on the same
// state (board_state_key, read_path_hash, move_count, play_level), with the same order
// in every point_adj_strings list whose order it depended on, gives the stored answer,
// deciding move, node count and node_counter steps, registers again the points the read
// registered and puts back the point_adj_strings orders it left. Those sit in the ring
// tac_memo_words from the slot's dep_start: the moves' span, the points, then
// check_count entries of (list, length, strings) for the orders it depended on and
// order_count such entries for the orders it left; they are lost once the ring has been
// written on by more than its size. 65,536 slots (3 MB): with 16,384 a timed reading
// lost answers the ring still held to other reads taking their slots.
inline constexpr int TAC_MEMO_SLOTS = 65536;
// The ring: a timed life-and-death reading at level 5 writes some 550 thousand words,
// so that a ring of 2^20 keeps the entries of one such reading.
inline constexpr int TAC_MEMO_RING = 1 << 20;
static_assert((TAC_MEMO_SLOTS & (TAC_MEMO_SLOTS - 1)) == 0 && (TAC_MEMO_RING & (TAC_MEMO_RING - 1)) == 0);
// One read's entries fit: every point, and every list with the most strings twice.
static_assert(MAX_POINTS + 2 * MAX_POINT_COLORS * (2 + ADJ_LIST_MAX) <= TAC_MEMO_RING);
// One slot's fields side by side: a probe reads the key and, on a hit, every field.
struct tac_memo_slot {
    uint64_t key = 0;         // 0 for an empty slot
    uint64_t args = 0;        // the arguments, packed
    uint64_t dep_start = 0;   // ring position of its entries
    int32_t nodes = 0;        // tac_nodes the read left
    int32_t steps = 0;        // what the read added to node_counter
    int32_t check_count = 0;  // ring entries after the points: orders it read
    int32_t order_count = 0;  // ring entries after those: orders it left
    int16_t out = 0;          // the out point
    int16_t dep_count = 0;    // points it registered
    int8_t result = 0;        // TAC_ESCAPES or TAC_CAPTURED
};
inline constinit std::array<tac_memo_slot, TAC_MEMO_SLOTS> tac_memo{};
inline constinit std::array<int16_t, TAC_MEMO_RING> tac_memo_words{};
inline constinit uint64_t tac_memo_written = 0; // ring words ever written
using tac_memo_ring = word_ring<tac_memo_words, tac_memo_written>;
// Off: every read searches. Reads answered from the memo, since the last tac_memo_clear.
inline constinit bool tac_memo_on = true;
inline constinit int64_t tac_memo_hits = 0;
// Reads asked again whose stored answer did not hold because a list order it depended
// on had changed, since the last tac_memo_clear.
inline constinit int64_t tac_memo_order_misses = 0;

// Kept reads: a read on a scanned game position, under reading moves made there or none,
// is kept under its arguments and those moves alone (the target named by its id, or by
// its place among the ids the moves made) with the set of points it and the moves read
// (see board/read_inputs.h), and answers the same question on a later position of the
// same line of play when no game move made since has a footprint on any of those
// points, every list order it depended on holds and the move and string numbers stay
// as far from their limits. When the footprints of the last game moves missed them
// too, the read is kept on the position before those moves (see keep_level), so that
// it also answers after their take-back and other moves. Its other entries are those
// of its read memo slot, in the same ring; string ids the moves made stand there as on
// the position read, and move up by as many ids as the later position has more in use.
// 32,768 slots (3.7 MB), a key's set of sixteen: a set of eight lost reads that still
// answered to the victim choice, one of thirty-two costs more to scan than it keeps.
inline constexpr int TAC_KEEP_SLOTS = 32768;
inline constexpr int TAC_KEEP_WAYS = 16;
static_assert((TAC_KEEP_SLOTS & (TAC_KEEP_SLOTS - 1)) == 0 && (TAC_KEEP_WAYS & (TAC_KEEP_WAYS - 1)) == 0);
struct tac_keep_slot {
    uint64_t key = 0;         // 0 for an empty slot
    uint64_t args = 0;        // a second mix of the key's inputs
    uint64_t position = 0;    // board_state_key of the position read
    uint64_t dep_start = 0;   // ring position of its entries in tac_memo_words
    input_point_bits inputs{}; // the points read, and the stones of the strings used
    int32_t level = 0;        // move_count of the game position read
    int32_t nodes = 0;        // tac_nodes the read left
    int32_t steps = 0;        // what the read added to node_counter
    int32_t check_count = 0;  // as in tac_memo_slot
    int32_t order_count = 0;
    int16_t pushed = 0;       // the highest move number pushed, less move_count
    uint16_t base = 0;        // string_count of the position read: later ids are the reading moves' own
    int16_t out = 0;
    int16_t dep_count = 0;
    int8_t result = 0;
};
inline constinit std::array<tac_keep_slot, TAC_KEEP_SLOTS> tac_keep{};
// Off: no read is kept. Reads answered by a kept read since the last tac_memo_clear.
inline constinit bool tac_keep_on = true;
inline constinit int64_t tac_keep_hits = 0;

// Empties the memo and the kept reads, and zeroes tac_memo_hits, tac_memo_order_misses
// and tac_keep_hits.
void tac_memo_clear();

// Pruning tables, by play_level: the least value of a second or later pick, how far
// below the first pick a pick under 80 may be, and the depth beyond which picks more
// than 40 below the first are cut.
inline constexpr std::array<int32_t, NUM_LEVELS> tac_floor_by_level = {10, 0, 0, 0, -10, -16, -16};
inline constexpr std::array<int32_t, NUM_LEVELS> tac_margin_by_level = {8, 16, 16, 64, 90, 120, 120};
inline constexpr std::array<int32_t, NUM_LEVELS> tac_cut_depth_by_level = {1, 1, 1, 2, 2, 3, 3};

// Breadth of the read after a move, by play_level.
inline constexpr std::array<int8_t, NUM_LEVELS> tac_breadth_by_level = {1, 1, 1, 2, 2, 2, 2};

// The cache slot of a position: the four bytes of the two hash words' XOR, XORed.
inline int tac_cache_slot(uint32_t h0, uint32_t h1)
{
    uint32_t x = h0 ^ h1;
    return static_cast<int>((x ^ (x >> 8) ^ (x >> 16) ^ (x >> 24)) & 0xFF);
}

// Point sets the judges build only to count a union: marks in one of a few stamp
// tables instead of a sorted list. Sets nest (the newest takes the next table) and
// must be destroyed in the reverse order of their making. Every set takes the next
// value of one 64-bit count as its stamp, so that no table ever holds a mark of a later
// set and none needs clearing: the count cannot wrap within any run.
inline constexpr int TAC_SET_TABLES = 8;
inline constinit std::array<std::array<uint64_t, MAX_POINTS>, TAC_SET_TABLES> tac_set_marks{};
inline constinit uint64_t tac_set_stamp = 0;
// The table the next set takes.
inline constinit std::array<uint64_t, MAX_POINTS>* tac_set_next = tac_set_marks.data();

class tac_point_set {
public:
    tac_point_set() : table_(*tac_set_next++), stamp_(++tac_set_stamp)
    {
        assert(tac_set_next <= tac_set_marks.data() + TAC_SET_TABLES);
    }
    ~tac_point_set() { tac_set_next--; }
    tac_point_set(const tac_point_set&) = delete;
    tac_point_set& operator=(const tac_point_set&) = delete;

    // 1 when p was not yet in the set.
    int add(int p)
    {
        if (table_[p] == stamp_)
            return 0;
        table_[p] = stamp_;
        return 1;
    }
    bool contains(int p) const { return table_[p] == stamp_; }
    // Adds the values of the list; returns how many were new, as list_merge does.
    int add_list(cell_list l)
    {
        int added = 0;
        for (; l != EOL; l = list_next[l])
            added += add(list_value[l]);
        return added;
    }
    // Whether the set holds any value of the list.
    bool holds_any(cell_list l) const
    {
        for (; l != EOL; l = list_next[l])
            if (contains(list_value[l]))
                return true;
        return false;
    }
    // How many values of the list the set holds.
    int count_in(cell_list l) const
    {
        int n = 0;
        for (; l != EOL; l = list_next[l])
            n += contains(list_value[l]) ? 1 : 0;
        return n;
    }
    // The same, counting no further than most.
    int count_in(cell_list l, int most) const
    {
        int n = 0;
        for (; l != EOL && n < most; l = list_next[l])
            n += contains(list_value[l]) ? 1 : 0;
        return n;
    }

private:
    std::array<uint64_t, MAX_POINTS>& table_;
    uint64_t stamp_;
};

// A point set over a base set that stays unchanged while it lives: it holds the base's
// points and the ones added, and counts only what neither held, as a tac_point_set the
// base's points were first added to would.
class tac_point_set_over {
public:
    explicit tac_point_set_over(const tac_point_set& base) : base_(base) {}

    // Adds the values of the list; returns how many were new.
    int add_list(cell_list l)
    {
        int added = 0;
        for (; l != EOL; l = list_next[l])
            if (!base_.contains(list_value[l]))
                added += own_.add(list_value[l]);
        return added;
    }

private:
    const tac_point_set& base_;
    tac_point_set own_;
};

// Small board queries shared by the generators.

// 1 when the list holds exactly one value.
inline bool tac_list_single(cell_list head)
{
    return head != EOL && list_next[head] == EOL;
}

// 1 when the list holds two values or more: list_length(head) >= 2 without the walk.
inline bool tac_list_several(cell_list head)
{
    return head != EOL && list_next[head] != EOL;
}

// The first empty neighbour of p (the only one when p has one).
inline int tac_only_empty_nbr(int p)
{
    note_read_point(p);
    return list_value[point_empty_list[p]];
}

// The liberty of a string with two liberties other than p.
inline int tac_other_liberty(uint16_t s, int p)
{
    note_read_string(s);
    cell_list l = string_libs[s];
    return list_value[l] == p ? list_value[list_next[l]] : list_value[l];
}

// The only liberty of a string in atari.
inline int tac_liberty(uint16_t s)
{
    note_read_string(s);
    return list_value[string_libs[s]];
}

inline bool tac_adjacent(int p, int q)
{
    int dx = point_x[p] - point_x[q];
    int dy = point_y[p] - point_y[q];
    return dx * dx + dy * dy == 1;
}

inline bool tac_diagonal(int p, int q)
{
    int dx = point_x[p] - point_x[q];
    int dy = point_y[p] - point_y[q];
    return dx * dx == 1 && dy * dy == 1;
}

// The neighbour of p one step in direction dir (a difference of two neighbouring
// points), or NOSQUARE when that step leaves the board.
inline int tac_step(int p, int dir)
{
    int start = point_nbr_start[p];
    for (int i = start; i < nbr_end[start]; i++)
        if (nbr_offset[i] == dir)
            return p + dir;
    return NOSQUARE;
}

// Of the two points that complete the square of the diagonal points p and q, the one
// in p's row.
inline int tac_square_beside(int p, int q)
{
    return p + (point_x[q] - point_x[p]);
}

// Registers id at the anchor point of string x (the point of its first stone) only,
// not at its neighbours as add_dependency does. NOSTRING registers nothing.
inline void tac_register_string(uint16_t x, uint16_t id)
{
    note_read_string(x);
    add_point_dependency(move_point[string_first_stone[x]], id);
}

// add_dependency(p, id), noting what it reads: p, its neighbours and their strings.
// Inline, in one walk of the neighbours: the search registers every move it tries.
// NOTED false leaves the notes to the make_move_update of a move at p that follows
// with input_moves_noted on, which notes the same before it can refuse the move.
template <bool NOTED = true>
inline void tac_add_dependency(int p, uint16_t id)
{
    if (id == NOSTRING)
        return;
    const dep_registrar reg{id};
    if constexpr (NOTED)
        note_read_point(p);
    reg.at(p);
    int start = point_nbr_start[p];
    for (int i = start; i < nbr_end[start]; i++) {
        int q = p + nbr_offset[i];
        uint16_t s = point_string[q];
        if constexpr (NOTED) {
            note_read_point(q);
            note_read_string(s);
        }
        if (s != NOSTRING)
            reg.at(move_point[string_first_stone[s]]);
    }
}

// point_adj_strings[list] for a walk that registers id at its strings in list order and
// is otherwise order-free: the order counts only when id registers (see adj_ordered).
inline cell_list tac_registering_walk(int list, uint16_t id, int at_least = 2)
{
    note_read_point(list >> 1);
    return id == NOSTRING ? point_adj_strings[list] : adj_ordered(list, at_least);
}

// Appends (pt, val) at slot count of the candidate list and advances count. When the
// list is full the lowest candidate is dropped: the new one takes its slot when it is
// higher, else the new one is dropped.
inline void tac_cand_add(int& count, int pt, int val)
{
    if (count < TAC_CANDIDATES) {
        tmv_pt[count] = static_cast<int16_t>(pt);
        tmv_val[count] = val;
        count++;
        return;
    }
    adj_note_overflow();
    int low = 0;
    for (int i = 1; i < TAC_CANDIDATES; i++)
        if (tmv_val[i] < tmv_val[low])
            low = i;
    if (val > tmv_val[low]) {
        tmv_pt[low] = static_cast<int16_t>(pt);
        tmv_val[low] = val;
    }
}

// Pushes a move of colour on the move stack at w and advances w; a full stack drops it.
inline void tac_push_move(int& w, int pt, int color)
{
    if (w >= MAX_MOVES)
        return;
    move_point[w] = static_cast<int16_t>(pt);
    move_color[w] = static_cast<int8_t>(color);
    w++;
}

// ---- Search driver ---------------------------------------------------------------------

// Reads string g: TAC_CAPTURED when the attacker (the other colour) captures it with
// side to move first, kos taken only as ko_owner allows (a colour, or TAC_KO_NOBODY),
// within maxdepth (at most TAC_MAX_DEPTH), about budget nodes, liblimit (more
// liberties count as escaped) and breadth moves per depth; TAC_ESCAPES otherwise. out
// receives the last depth-1 move searched, which is the deciding move when side
// succeeds, or a likely point when no move was searched. Registers what the answer
// depends on under depid (NOSTRING for none). Zeroes board_hash, reuses the frame, the
// candidate list and the cache, and leaves every move taken back and move_count as it was.
// Reads cannot be nested.
int tac_read(uint16_t g, int maxdepth, int budget, int liblimit, int breadth, int side, uint16_t depid,
             int16_t& out, int ko_owner);

// The attacker's moves for the node at depth d: resets the candidate list, asks the
// generators for the string now at gpt and pushes the pruned moves from td_last[d - 1].
void tac_gen_attack(int d, int gpt, uint16_t g, int side, uint16_t depid, int liblimit, int ko_owner,
                    int breadth);

// ---- Node tests ------------------------------------------------------------------------

// Settles the node at depth d, side to move, for the target at gpt: returns 1 with
// value_out the node value (captured, escaped, or a limit reached), or 0 when the node
// must be searched, with e_out and e2_out the target's effective liberties and their
// second estimate. May register dependencies under depid.
int tac_node_eval(int gpt, int liblimit, int side, int defender, int d, uint16_t depid, int& e_out, int& e2_out,
                  int maxdepth, int& value_out, int ko_owner, int budget_d);

// 1 when s is a single stone in atari whose capture the other colour would answer by
// recapturing at once: its liberty has no empty neighbour, no friend of s is in atari
// there, and every enemy string at the liberty is in atari, one of them next to s.
int is_snapback_stone(uint16_t s, int ko_owner);

// 1 when the empty point p is the ko point or shaped like one, with color the colour
// of the stones that wall it; 0 with color EMPTY otherwise. Reads the board only.
int is_ko_point(int p, int& color);

// ---- Pruning ---------------------------------------------------------------------------

// Cleans the n candidates of the list (occupied points, duplicates, ko captures a
// colour that does not own kos may not take), pushes at most the depth's share of the
// best of them as moves of side from td_first[d] (set by the caller), then a pending
// pass, sets td_last[d], and may lower td_budget[d + 1] by how clearly the best move
// stands out. sg is the string at the target point.
void tac_prune_push(int n, int ko_owner, int d, int breadth, int side, uint16_t sg, int liblimit);

// ---- Liberty judges --------------------------------------------------------------------

// The liberties string s can count on against limit: what extending on its liberties,
// joining friends and capturing neighbours in atari gain, less liberties that lead
// nowhere or are shared with weak friends; 10 for two eye points of its own, 5 for four
// liberties that gain nothing. second always receives the second estimate. Registers
// the strings looked at under id (NOSTRING for none); gives back every scratch list.
int eff_liberties(uint16_t s, int limit, uint16_t id, int& second);

// Results of bad_liberty_test.
inline constexpr int TAC_POINT_FINE = 0;
inline constexpr int TAC_POINT_POOR = 1;
inline constexpr int TAC_POINT_KO_FILL = 2; // fills the liberty of own single stone in atari, the other colour owning kos

// Whether colour c playing the empty point p is a poor move: TAC_POINT_FINE,
// TAC_POINT_POOR or TAC_POINT_KO_FILL. Reads the board only.
int bad_liberty_test(int p, int c, int ko_owner);

// ---- Attacker's generators -------------------------------------------------------------

// Shape-based candidates against sg with two liberties, appended from tmv_count;
// returns 1 when the list holds any, 0 when it declines.
int tac_gen_attack_two(int d, int gpt, uint16_t g, int side, uint16_t sg, uint16_t depid, int ko_owner);

// The attacker's candidates against sg in every other case, appended from tmv_count.
void tac_gen_attack_general(int d, int gpt, uint16_t g, int side, uint16_t sg, uint16_t depid, int liblimit,
                            int ko_owner);

// ---- Defender's generators -------------------------------------------------------------

// The defender's moves for the node at depth d, pushed from td_last[d - 1]; e and e2
// are the target's effective liberties from the node test.
void tac_gen_defence(int d, int gpt, uint16_t g, int side, uint16_t depid, int liblimit, int ko_owner,
                     int breadth, int e, int e2);

// The defender's replies when the target sg is in atari, pushed from td_first[d]
// without pruning: captures of attacker strings in atari, the extension, and with the
// defender owning kos the point beyond a single stone's liberty. Sets td_last[d].
void tac_escape_atari(int d, int gpt, uint16_t g, int side, uint16_t sg, uint16_t depid, int ko_owner);

// When the attacker's move at last put a large or old friend of sg in atari, pushes
// from td_first[d] the moves that save it and returns 1 (td_last[d] set); else 0.
int tac_double_atari_reply(int d, uint16_t g, int side, uint16_t sg, int last, int ko_owner);

// The net number of liberties s's colour gains by playing p, libs being s's sorted
// liberties: new liberties less p itself, captured stones, and the liberties of the
// friends the move joins or frees.
int capture_gain(uint16_t s, cell_list libs, int p);

// 1 when the enemy string en next to sg can be captured within the defender's reach
// e2 and the liberties they share; x receives the liberties the defender must take.
int tac_enemy_capturable(uint16_t sg, uint16_t en, int e2, int& x, uint16_t id);

// Candidates against an enemy with two liberties that attacker strings of two or three
// liberties touch, appended at count; 1 when any was appended.
int tac_two_lib_enemy(uint16_t sg, uint16_t en, int& count, int c);

// Candidates of colour c that capture, atari or fill the enemy string en (reached
// through the friend f, NOSTRING when it touches sg), appended at count; returns the
// new count, or count as given when a snapback or the enemy's escape makes the
// attack pointless.
int tac_add_capture_moves(uint16_t sg, uint16_t f, uint16_t en, int count, int e, int e2, int x, int c, uint16_t id,
                          int ko_owner);

// Points beside two liberties of sg, appended at count; returns the new count.
int tac_add_shared_lib_moves(uint16_t sg, int count);

// The extensions and liberty-gaining moves of sg, appended at count; returns the new
// count.
int tac_add_liberty_moves(uint16_t sg, int count, int e, int limit, uint16_t id, int ko_owner);

// ---- Candidate lists and one-move reads ------------------------------------------------

// The defender's unsearched candidate moves for s at depth 1, as the defender would
// try them with the attacker owning kos (liberty limit 4, breadth 2): a new list the
// caller frees. Reuses the frame; nothing is played or registered.
cell_list tac_defence_list(uint16_t s);

// The attacker's unsearched candidate moves against s, with the defender owning kos;
// a new list the caller frees.
cell_list tac_attack_list(uint16_t s);

// Plays color at p (an empty point or PASS) and reads the string at the point target:
// 0 when the move is refused (an occupied point, a suicide, no room), 1 when the move
// captured the target, else tac_read's answer with side to move. The move is taken
// back and the board left as it was.
int read_after_move(int p, int color, int target, int side, int ko_owner, int maxdepth, int budget, int liblimit,
                    uint16_t depid);
// The same reading with breadth moves per depth, the read's deciding first move written
// to out (NOSQUARE when the move was refused or captured the target).
int read_after_move(int p, int color, int target, int side, int ko_owner, int maxdepth, int budget, int liblimit,
                    int breadth, uint16_t depid, int16_t& out);
