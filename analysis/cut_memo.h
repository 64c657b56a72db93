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
#ifdef VELM_CUT_MEMO_VERIFY
#include <cstdio>

#include "analysis/race_memo.h"
#endif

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

#ifdef VELM_CUT_MEMO_VERIFY
// Built with VELM_CUT_MEMO_VERIFY, every kept answer found is checked against the same
// test made afresh: what the answer would leave is worked out aside, the test runs,
// and the two are compared (counts on stderr at exit). The fresh test is not kept, so
// that the memo holds what it would without the checks.
struct cut_verify_report {
    const char* name;
    long hits = 0, bad = 0;
    explicit cut_verify_report(const char* n) : name(n) {}
    // q is -1 for a test at one point.
    void check(int p, int q, int result, int expected, const race_verify_state& got, const race_verify_state& expect)
    {
        hits++;
        if ((result != expected || !(got == expect)) && bad++ < 10) {
            if (q < 0)
                fprintf(stderr, "%s mismatch at %d: result %d/%d\n", name, p, result, expected);
            else
                fprintf(stderr, "%s mismatch at %d,%d: result %d/%d\n", name, p, q, result, expected);
            got.report(expect);
        }
    }
    ~cut_verify_report() { fprintf(stderr, "%s hits %ld bad %ld\n", name, hits, bad); }
};
#else
struct cut_verify_report {
    explicit cut_verify_report(const char*) {}
};
#endif

// A kept test of k on the current state, in the memo SLOTS whose orders go to the ring
// Ring, written up to written. The answer kept for k is given when may_give and every
// order it depended on holds: the orders its work depended on and left noted in the
// innermost recording, those it left put back, the lists its moves keep after their
// undo freed (free_lists), the node counts and reads stepped as the test stepped them;
// hits counts the answers given. Else the test is made by afresh() and kept, unless
// no_room (its recording and its reads' find no room among ADJ_RECORDINGS). p and q
// name the test in the verify build's report.
template <auto& SLOTS, class Ring, class Afresh, class Free>
[[gnu::always_inline]] inline int cut_kept_test(const cut_key& k, bool may_give, bool no_room, uint64_t& written,
                                                int64_t& hits, Afresh afresh, Free free_lists,
                                                [[maybe_unused]] cut_verify_report& report, [[maybe_unused]] int p,
                                                [[maybe_unused]] int q)
{
    Ring ring;
    int hit = may_give ? cut_find<SLOTS, Ring>(k) : -1;
#ifdef VELM_CUT_MEMO_VERIFY
    race_verify_state expect{};
    int expected = 0;
    bool verifying = hit >= 0;
    if (verifying) {
        const cut_memo_entry& e = SLOTS[static_cast<size_t>(hit)];
        race_verify_state before = race_verify_state::now();
        get_changed_orders(ring, e.order_at + static_cast<uint64_t>(e.checks), e.changed);
        expect = race_verify_state::now();
        before.restore();
        expect.counter += e.steps;
        if (e.reads > 0)
            expect.nodes = e.nodes;
        expect.reads += e.reads;
        expected = e.result;
        hit = -1;
    }
#endif
    if (hit >= 0) {
        const cut_memo_entry& e = SLOTS[static_cast<size_t>(hit)];
        adj_note_stored(ring, e.order_at, e.checks, e.changed);
        get_changed_orders(ring, e.order_at + static_cast<uint64_t>(e.checks), e.changed);
        free_lists();
        node_counter += e.steps;
        if (e.reads > 0)
            tac_nodes = e.nodes;
        tac_read_calls += e.reads;
        hits++;
        return e.result;
    }
    if (no_room) {
        int r = afresh();
#ifdef VELM_CUT_MEMO_VERIFY
        if (verifying) {
            free_lists();
            report.check(p, q, r, expected, race_verify_state::now(), expect);
        }
#endif
        return r;
    }
    int32_t counter_before = node_counter;
    int64_t reads_before = tac_read_calls;
    adj_record_start();
    int r = afresh();
    free_lists();
    const adj_recording& rec = adj_record_stop();
    bool keep = !rec.overflow && !list_pool_exhausted;
#ifdef VELM_CUT_MEMO_VERIFY
    keep &= !verifying;
#endif
    if (keep) {
        // Every field is written: the entry is filled in its slot.
        cut_memo_entry& e = SLOTS[static_cast<size_t>(cut_victim<SLOTS>(k))];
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
#ifdef VELM_CUT_MEMO_VERIFY
    if (verifying)
        report.check(p, q, r, expected, race_verify_state::now(), expect);
#endif
    return r;
}
