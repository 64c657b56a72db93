// Exchange cut tests kept: the connection pass tests a cut by an exchange of two stones
// under the record's result id, and the link move generators ask the same test on the
// same position again with no id, once for each link they look at. The test reads only
// the board: the position is fixed by board_state_key, the reading moves on the stack
// and the orders of point_adj_strings. The first two are in the key with the three
// points, the colour, the level and move_count; of the orders, a kept answer stores
// those its work depended on, checked before it is given again, and the orders the work
// left, put back with it (board/order_checks.h).
//
// A kept answer is given only to a test asked with no result id, which registers
// nothing: what it puts back is its code, the node count the test added, tac_nodes and
// the count of reads when the test read, and the list orders. The reads register under
// an id what they would register under none, and count the same nodes, so an answer
// kept from a test under an id serves. Inside open recordings (the link reads of a race
// count) a test with no id is answered too, the lists the answer checks and puts back
// noted in the innermost as a tactical read's stored answer notes them. A test is kept
// only where its own recording and its reads' find room among ADJ_RECORDINGS. No answer
// is kept that was made while the list pool is short or whose walks dropped entries by
// the order they came in.
//
// A second memo of the same kind keeps the last step of link_point_safe, the cutter's
// move on the point and the read of its stone, for a read asked with no result id: the
// move generators ask those, often for the same point again. Reads under an id (the
// connection pass) are made afresh and not kept, as what they keep is seldom asked
// again with none.
#pragma once

#include <array>
#include <cstdint>

#include "analysis/memo_slots.h"
#include "board/hashes.h"
#include "board/order_checks.h"
#include "board/state.h"
#include "tactics/tactics.h"

struct cut_memo_entry {
    uint64_t board = 0;    // board_state_key
    uint64_t path = 0;     // read_path_hash
    uint64_t args = 0;     // the points, colour, level and move_count
    uint64_t order_at = 0; // its words in cut_memo_words from here: the list orders
    int32_t checks = 0;    // checked, then those left
    int32_t changed = 0;
    int32_t steps = 0;     // node_counter added
    int32_t nodes = 0;     // tac_nodes after, when the test read
    int32_t reads = 0;     // tac_read calls it made
    int8_t result = 0;
    bool used = false;
};

// Slots, addressed by a mix of the inputs, two side by side for each key: room for the
// exchange tests of a few evaluations (some tens to a few hundred each).
inline constexpr int CUT_MEMO_SLOTS = 1 << 12;
static_assert((CUT_MEMO_SLOTS & (CUT_MEMO_SLOTS - 1)) == 0);
inline constinit std::array<cut_memo_entry, CUT_MEMO_SLOTS> cut_memo{};

// The list orders of kept tests (a few tens of words each), written in turn; a test
// whose words were written over since is made afresh.
inline constexpr uint64_t CUT_MEMO_RING = 1 << 16;
inline constinit std::array<int16_t, CUT_MEMO_RING> cut_memo_words{};
inline constinit uint64_t cut_memo_written = 0;
using cut_memo_ring = word_ring<cut_memo_words, cut_memo_written>;

// Off: every exchange test is made afresh. Tests answered from the memo since start-up.
inline constinit bool cut_memo_on = true;
inline constinit int64_t cut_memo_hits = 0;

// Forgets every kept test.
inline void cut_memo_clear()
{
    cut_memo.fill(cut_memo_entry{});
}

// The kept link_point_safe reads (see the top), in a memo of their own.
inline constinit std::array<cut_memo_entry, CUT_MEMO_SLOTS> safe_memo{};
inline constinit std::array<int16_t, CUT_MEMO_RING> safe_memo_words{};
inline constinit uint64_t safe_memo_written = 0;
using safe_memo_ring = word_ring<safe_memo_words, safe_memo_written>;
inline constinit bool safe_memo_on = true;
inline constinit int64_t safe_memo_hits = 0;

inline void safe_memo_clear()
{
    safe_memo.fill(cut_memo_entry{});
}

// A memo's key words for a test on the current state: the slot's mix and the test's
// arguments as kept (points, colour, level and move_count packed by the caller).
struct cut_key {
    uint64_t mix;
    uint64_t args;
};

inline cut_key cut_key_of(uint64_t args)
{
    return {hash_mix(board_state_key ^ read_path_hash * 0x9E3779B97F4A7C15ULL, args), args};
}

inline int cut_pair(const cut_key& k)
{
    return static_cast<int>(k.mix & (CUT_MEMO_SLOTS - 2));
}

// The slot of SLOTS holding a kept answer to the test of k with every order it depended
// on as it is now, or -1.
template <auto& SLOTS, class Ring> int cut_find(const cut_key& k)
{
    Ring ring;
    int pair = cut_pair(k);
    for (int i : {pair, pair + 1}) {
        const cut_memo_entry& e = SLOTS[static_cast<size_t>(i)];
        if (e.used && e.board == board_state_key && e.path == read_path_hash && e.args == k.args &&
            ring.holds(e.order_at) && orders_hold(ring, e.order_at, e.checks))
            return i;
    }
    return -1;
}

// The slot of SLOTS a new answer to the test of k goes to: an empty one, else the older.
template <auto& SLOTS> int cut_victim(const cut_key& k)
{
    return pair_slot_to_fill(SLOTS, cut_pair(k), [](const cut_memo_entry& e) { return e.used; });
}

// Gives the kept answer e to a test asked again: the orders its work depended on and
// left noted in the innermost recording, those it left put back, the lists its reads
// left freed (free_lists), the node counts and reads stepped as the test stepped them.
template <class Ring, class Free>
[[gnu::always_inline]] inline int cut_give(const cut_memo_entry& e, Ring& ring, Free free_lists)
{
    adj_note_stored(ring, e.order_at, e.checks, e.changed);
    get_changed_orders(ring, e.order_at + static_cast<uint64_t>(e.checks), e.changed);
    free_lists();
    node_counter += e.steps;
    if (e.reads > 0)
        tac_nodes = e.nodes;
    tac_read_calls += e.reads;
    return e.result;
}

// Keeps in e the answer r of the test of k recorded in rec, whose orders go to the
// ring at written; counter_before and reads_before are node_counter and tac_read_calls
// before the test.
template <class Ring>
[[gnu::always_inline]] inline void cut_keep(cut_memo_entry& e, const cut_key& k, uint64_t written,
                                            const adj_recording& rec, Ring& ring, int32_t counter_before,
                                            int64_t reads_before, int r)
{
    // Every field is written: the entry is filled in its slot.
    e.board = board_state_key;
    e.path = read_path_hash;
    e.args = k.args;
    e.order_at = written;
    e.checks = put_read_orders(rec, ring);
    e.changed = put_changed_orders(rec, ring);
    e.steps = node_counter - counter_before;
    e.reads = static_cast<int32_t>(tac_read_calls - reads_before);
    e.nodes = e.reads > 0 ? tac_nodes : 0;
    e.result = static_cast<int8_t>(r);
    e.used = true;
}

// What giving e would leave, in the verify builds' State (orders, counters and reads),
// the readers left as they are.
template <class State, class Ring> State cut_expect(const cut_memo_entry& e, Ring& ring)
{
    State before = State::now();
    get_changed_orders(ring, e.order_at + static_cast<uint64_t>(e.checks), e.changed);
    State expect = State::now();
    before.restore();
    expect.counter += e.steps;
    if (e.reads > 0)
        expect.nodes = e.nodes;
    expect.reads += e.reads;
    return expect;
}
