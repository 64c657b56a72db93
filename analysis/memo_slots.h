// What the memos of kept answers with trial moves share: the slot of a key's pair a new
// answer takes, and the list cells a trial move's number keeps after its undo, which an
// answer from a memo gives back as the trial would have.
#pragma once

#include <algorithm>
#include <cstddef>

#include "board/lists.h"
#include "board/state.h"

// The slot of the pair from pair on that a new answer goes to: one that holds no live
// answer (live false), else the one whose words were written first.
template <class Table, class Live> int pair_slot_to_fill(const Table& slots, int pair, Live live)
{
    const auto& a = slots[static_cast<size_t>(pair)];
    const auto& b = slots[static_cast<size_t>(pair + 1)];
    if (!live(a))
        return pair;
    if (!live(b))
        return pair + 1;
    return a.order_at <= b.order_at ? pair : pair + 1;
}

// Gives back the capture and merge lists of the moves numbered from move_count on, n of
// them (below MAX_MOVES).
inline void free_move_lists_above(int n)
{
    int end = std::min(move_count + n, MAX_MOVES);
    for (int m = move_count; m < end; m++) {
        list_free(move_captured[static_cast<size_t>(m)]);
        list_free(move_merged[static_cast<size_t>(m)]);
    }
}
