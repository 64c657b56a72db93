// Trial stones kept: opponent_stone_fails plays the opponent's stone at a point and
// reads it, and the same trial on the same position is asked again and again, within an
// eye evaluation, by the spare records of one eye-move reading, and in the next
// evaluation once a game move is taken back. The trial reads only the board: the
// position is fixed by board_state_key, the reading moves on the stack and the orders
// of point_adj_strings, all in the key with the point, colour, liberty limit, level and
// result id.
//
// A kept answer puts back what the trial leaves besides its code: the node count it
// added and the node figure of its read. Its registrations need no replay: every one of
// them was made under the same id when the answer was kept and stays until that id's
// registrations are dropped, which for an eye record happens only when the record is
// released; each record's releases are counted and the count is in the key. Answers of
// trials that left the list orders changed are not kept (a reuse would not leave them
// so), nor any made while the list pool is short.
#pragma once

#include <array>
#include <cstdint>

#include "board/state.h"

struct eye_stone_entry {
    uint64_t board = 0;  // board_state_key
    uint64_t path = 0;   // read_path_hash
    uint64_t orders = 0; // adj_order_hash
    uint64_t args = 0;   // point, colour, liberty limit, result id and level
    uint64_t state = 0;  // move_count and the record's drop count
    int32_t steps = 0;   // node_counter added by the trial
    int32_t nodes = 0;   // tac_nodes after the trial's read
    int8_t result = 0;
    bool read = false;   // the trial read the stone (tac_nodes is set)
    bool used = false;
};

// Slots, addressed by a mix of the inputs: room for the trials of a few evaluations.
inline constexpr int EYE_STONE_SLOTS = 1 << 14;
static_assert((EYE_STONE_SLOTS & (EYE_STONE_SLOTS - 1)) == 0);

inline constinit std::array<eye_stone_entry, EYE_STONE_SLOTS> eye_stone_memo{};
// Per eye record: how often its registrations were dropped.
inline constinit std::array<uint32_t, MAX_EYES> eye_stone_drops{};
// Off: every trial is played afresh. Trials answered from the memo since start-up.
inline constinit bool eye_stone_memo_on = true;
inline constinit int64_t eye_stone_hits = 0;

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
