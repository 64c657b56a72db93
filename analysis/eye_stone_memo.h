// Trial stones kept: opponent_stone_fails plays the opponent's stone at a point and
// reads it, and the same trial on the same position is asked again and again, within an
// eye evaluation, by the spare records of one eye-move reading (each under its own
// result id), and in the next evaluation once a game move is taken back. The trial
// reads only the board: the position is fixed by board_state_key, the reading moves on
// the stack and the orders of point_adj_strings. The first two are in the key with the
// point, colour, liberty limit, level and whether there is a result id; of the orders,
// a kept answer stores those of the lists its work depended on, checked before it is
// given again, and the orders the work left, put back with it (board/order_checks.h).
//
// A kept answer puts back what the trial leaves besides its code: the node count it
// added, the node figure of its read, the list orders and the registrations. Those of
// a trial under a result id are recorded, in the order first made, and made again under
// the id the answer is given for. A trial whose read records registrations of its own
// loses the record; its answer is given under the same id alone, while every
// registration it made stands: until that id's registrations are dropped, which for an
// eye record happens only when the record is released. Each record's releases are
// counted, and the count is kept with such an answer. No answer is kept that was made
// while the list pool is short, or whose walks dropped entries by the order they came
// in. The board's answers to trials it settles without the move are kept apart.
#pragma once

#include <array>
#include <cstdint>

#include "board/lists.h"
#include "board/order_checks.h"
#include "board/state.h"

// Whether one of the first n entries of a is x: a plain walk, which costs less than
// std::find on sets of a few entries.
template <class Array>
bool eye_holds(const Array& a, int n, int x)
{
    for (int i = 0; i < n; i++)
        if (a[static_cast<size_t>(i)] == x)
            return true;
    return false;
}

// A trial stone whose code the board around p decides without the move: the stone
// captures nothing, and its string would have no liberty, one, more than lim, or (below
// three) two or more on open ground. Such a trial is not played. Its move and undo
// put back every array except the orders of the point_adj_strings lists they empty and
// fill again, and those orders follow from the board: the undo pushes the strings beside
// p back in neighbour order, so p's list of colour c ends in reverse neighbour order;
// after a join of two or more strings, the split pushes the strings joined back at their
// liberties in join order, so each such list starts with them in reverse join order,
// the others behind in the order they had.
struct settled_stone {
    int result = -1;
    bool legal = false;
    int friends = 0; // strings of the stone's colour beside p, in neighbour order
    int opps = 0;    // strings of colour c beside p, in neighbour order
    int empties = 0;
    // The id and point arrays are read only below their counts, and are not cleared
    // when the stone is worked out again.
    std::array<uint16_t, 4> friend_ids;
    std::array<uint16_t, 4> opp_ids;
    std::array<int16_t, 4> empty_points;
    // Where the move's registration goes: p, then the anchor of the string at each
    // neighbour stone after the move. By neighbour stone in turn: NOSTRING for one of the
    // stone's colour, whose string then has p as its anchor, else its string, whose
    // anchor is taken only when the registrations are made.
    int regs = 0;
    std::array<uint16_t, 4> reg_strings;

    bool is_friend(uint16_t s) const { return eye_holds(friend_ids, friends, s); }
    bool is_opp(uint16_t s) const { return eye_holds(opp_ids, opps, s); }
    bool is_empty_nbr(int q) const { return eye_holds(empty_points, empties, q); }
    // Whether q is a liberty of one of the strings joined.
    bool friends_liberty(int q) const
    {
        for (int i = 0; i < friends; i++)
            if (list_contains_sorted(static_cast<uint16_t>(q), string_libs[friend_ids[static_cast<size_t>(i)]]))
                return true;
        return false;
    }
};

struct eye_stone_entry {
    uint64_t board = 0;    // board_state_key
    uint64_t path = 0;     // read_path_hash
    uint64_t args = 0;     // point, colour, liberty limit, whether there is an id, level
    uint64_t state = 0;    // move_count
    uint64_t order_at = 0; // its words in eye_stone_words from here: the points registered,
    int32_t regs = 0;      // -1 when not recorded; then the list orders checked and left
    int32_t checks = 0;
    int32_t changed = 0;
    int32_t steps = 0;     // node_counter added by the trial
    int32_t nodes = 0;     // tac_nodes after the trial's read
    uint16_t id = NOSTRING; // the result id and its drop count, for an answer whose
    uint32_t drops = 0;     // registrations were not recorded
    int8_t result = 0;
    bool read = false;     // the trial read the stone (tac_nodes is set)
    bool used = false;
};

// Slots, addressed by a mix of the inputs, two side by side for each key, so that a
// trial asked again with other orders of the lists it read keeps an answer beside the
// first one: room for the trials of some tens of evaluations.
inline constexpr int EYE_STONE_SLOTS = 1 << 15;
static_assert((EYE_STONE_SLOTS & (EYE_STONE_SLOTS - 1)) == 0);

inline constinit std::array<eye_stone_entry, EYE_STONE_SLOTS> eye_stone_memo{};
// Per eye record: how often its registrations were dropped.
inline constinit std::array<uint32_t, MAX_EYES> eye_stone_drops{};
// Off: every trial is played afresh. Trials answered from the memo since start-up.
inline constinit bool eye_stone_memo_on = true;
inline constinit int64_t eye_stone_hits = 0;
// Off: a trial whose code the board around the point decides is played all the same
// (with the memo on; the memo off plays every trial). Trials so settled since start-up.
inline constinit bool eye_stone_settled_on = true;
inline constinit int64_t eye_stone_settled = 0;

// The board's answer to a trial (settle_stone), kept for the state, point, colour and
// liberty limit it was worked out on: whether the board settles the trial and, when it
// does, the stone's neighbours and code. The answer reads the board alone, no list
// order, and the same trial is asked again and again within an evaluation.
struct eye_settle_entry {
    uint64_t board = 0;    // board_state_key
    uint64_t path = 0;     // read_path_hash
    uint64_t args = ~0ULL; // 2 * point + colour, liberty limit << 10, move_count << 32; ~0 for none
    bool settles = false;  // then stone is set
    settled_stone stone;
};
// Slots addressed by a mix of the inputs, one for each key: room for the trials of some
// tens of evaluations.
inline constexpr int EYE_SETTLE_BITS = 15;
inline constinit std::array<eye_settle_entry, size_t{1} << EYE_SETTLE_BITS> eye_settle_memo{};
// Trials whose board answer was taken from eye_settle_memo since start-up.
inline constinit int64_t eye_settle_hits = 0;

// The registrations and list orders of kept trials, written in turn, some tens of words
// a trial: 32 words a slot, so that the words of a trial the slots still hold are
// seldom written over; a trial whose words were written over since is played afresh.
inline constexpr uint64_t EYE_STONE_RING = 1 << 20;
inline constinit std::array<int16_t, EYE_STONE_RING> eye_stone_words{};
inline constinit uint64_t eye_stone_written = 0;
using eye_stone_ring = word_ring<eye_stone_words, eye_stone_written>;

// Forgets every kept trial.
inline void eye_stone_memo_clear()
{
    eye_stone_memo.fill(eye_stone_entry{});
    eye_settle_memo.fill(eye_settle_entry{});
}

// Notes that the registrations of eye record e are dropped.
inline void eye_stone_drop(int e)
{
    if (e >= 0 && e < MAX_EYES)
        eye_stone_drops[static_cast<size_t>(e)]++;
}
