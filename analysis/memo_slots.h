// What the memos of kept answers with trial moves share: the slot of a key's pair a new
// answer takes, the list cells a trial move's number keeps after its undo, which an
// answer from a memo gives back as the trial would have, and the list orders it puts back.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "board/lists.h"
#include "board/order_checks.h"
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

// get_changed_orders, passing over the lists that already hold their stored orders (an
// answer given again on the same state finds most of them so): putting one back would
// write the same values and take its pairs out of adj_order_hash and in again.
template <class Ring> void put_back_changed_orders(const Ring& ring, uint64_t at, int words)
{
    uint64_t end = at + static_cast<uint64_t>(words);
    while (at < end) {
        int list = ring.get(at);
        int n = ring.get(at + 1);
        uint64_t k = at + 2;
        bool same = true;
        for (uint16_t c = point_adj_strings[list]; c != EOL; c = list_next[c])
            if (list_value[c] != static_cast<uint16_t>(ring.get(k++))) {
                same = false;
                break;
            }
        if (!same)
            get_changed_orders(ring, at, 2 + n);
        at += 2 + static_cast<uint64_t>(n);
    }
}
