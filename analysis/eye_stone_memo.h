// Trial stones kept: opponent_stone_fails plays the opponent's stone at a point and
// reads it, and the same trial on the same position is asked again and again, within an
// eye evaluation, by the spare records of one eye-move reading, and in the next
// evaluation once a game move is taken back. The trial reads only the board: the
// position is fixed by board_state_key, the reading moves on the stack and the orders
// of point_adj_strings. The first two are in the key with the point, colour, liberty
// limit, level and result id; of the orders, a kept answer stores those of the lists
// its work depended on, checked before it is given again, and the orders the work left,
// put back with it (board/order_checks.h).
//
// A kept answer puts back what the trial leaves besides its code: the node count it
// added, the node figure of its read and the list orders. Its registrations need no
// replay: every one of them was made under the same id when the answer was kept and
// stays until that id's registrations are dropped, which for an eye record happens only
// when the record is released; each record's releases are counted and the count is in
// the key. No answer is kept that was made while the list pool is short, or whose walks
// dropped entries by the order they came in.
#pragma once

#include <array>
#include <cstdint>

#include "board/state.h"

struct eye_stone_entry {
    uint64_t board = 0;    // board_state_key
    uint64_t path = 0;     // read_path_hash
    uint64_t args = 0;     // point, colour, liberty limit, result id and level
    uint64_t state = 0;    // move_count and the record's drop count
    uint64_t order_at = 0; // its list orders in eye_stone_orders from here: those checked,
    int32_t checks = 0;    // then those left
    int32_t changed = 0;
    int32_t steps = 0;     // node_counter added by the trial
    int32_t nodes = 0;     // tac_nodes after the trial's read
    int8_t result = 0;
    bool read = false;     // the trial read the stone (tac_nodes is set)
    bool used = false;
};

// Slots, addressed by a mix of the inputs, two side by side for each key, so that a
// trial asked again with other orders of the lists it read keeps an answer beside the
// first one: room for the trials of a few evaluations.
inline constexpr int EYE_STONE_SLOTS = 1 << 14;
static_assert((EYE_STONE_SLOTS & (EYE_STONE_SLOTS - 1)) == 0);

inline constinit std::array<eye_stone_entry, EYE_STONE_SLOTS> eye_stone_memo{};
// Per eye record: how often its registrations were dropped.
inline constinit std::array<uint32_t, MAX_EYES> eye_stone_drops{};
// Off: every trial is played afresh. Trials answered from the memo since start-up.
inline constinit bool eye_stone_memo_on = true;
inline constinit int64_t eye_stone_hits = 0;

// The list orders kept trials checked and left, written in turn; a trial whose words
// were written over since is played afresh.
inline constexpr uint64_t EYE_STONE_RING = 1 << 18;
inline constinit std::array<int16_t, EYE_STONE_RING> eye_stone_orders{};
inline constinit uint64_t eye_stone_written = 0;
struct eye_stone_ring {
    void put(int v) { eye_stone_orders[eye_stone_written++ & (EYE_STONE_RING - 1)] = static_cast<int16_t>(v); }
    int get(uint64_t at) const { return eye_stone_orders[at & (EYE_STONE_RING - 1)]; }
    bool holds(uint64_t start) const { return eye_stone_written - start <= EYE_STONE_RING; }
};

// Forgets every kept trial.
inline void eye_stone_memo_clear()
{
    eye_stone_memo.fill(eye_stone_entry{});
}

// Notes that the registrations of eye record e are dropped.
inline void eye_stone_drop(int e)
{
    if (e >= 0 && e < MAX_EYES)
        eye_stone_drops[static_cast<size_t>(e)]++;
}
