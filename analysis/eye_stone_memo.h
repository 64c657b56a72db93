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
// in.
#pragma once

#include <array>
#include <cstdint>

#include "board/order_checks.h"
#include "board/state.h"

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
}

// Notes that the registrations of eye record e are dropped.
inline void eye_stone_drop(int e)
{
    if (e >= 0 && e < MAX_EYES)
        eye_stone_drops[static_cast<size_t>(e)]++;
}
