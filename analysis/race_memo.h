// Race counts kept while the army figures they read stand still: the army pass opens a
// race_memo_scope from its seki step to its end, and the life-and-death reading one
// around the move lists of a node it expands; a count asked again for the same two
// armies inside it is answered from the memo.
//
// What a count reads: the board and its strings (liberties, sizes, enemies, armies,
// connections, tactical threats and save points, point_adj_strings in order), the shape
// and owner tables, the distance map, lines of sight, the connection records, the eye
// records (points, type, value, owner-first value), the tactical reads of the link
// break moves, and of the armies: strings, size, liberties, neighbours (built when
// missing), running lists and value, link running, eye sum, total and potential, and
// eye records.
// Inside a scope nothing of these may change but the classes army_set_alive writes;
// those reach a count only through the CAPTURED test, so army_set_alive drops the memo
// when that test turns for one of its strings. A count's other traces are its tactical
// reads: node_counter steps and the tac_nodes its last read left, which a stored
// answer puts back, with the orders it left point_adj_strings in. An answer is only
// given on the same board, reading path and reading hash as the count it stores, with
// the lists whose order the count depended on in the orders it found them in.
#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#if defined(VELM_RACE_MEMO_VERIFY) || defined(VELM_CAND_MEMO_VERIFY) || defined(VELM_CUT_MEMO_VERIFY)
#include <cstdio>
#include <vector>
#endif

#include "analysis/memo_slots.h"
#include "board/order_checks.h"
#include "board/state.h"
#include "tactics/tactics.h"

// The list orders kept counts and link reads checked and left (see
// board/order_checks.h), written in turn; one whose words were written over since is
// worked out afresh.
inline constexpr uint64_t RACE_ORDER_RING = 1 << 16;
inline constinit std::array<int16_t, RACE_ORDER_RING> race_order_words{};
inline constinit uint64_t race_order_written = 0;
using race_order_ring = word_ring<race_order_words, race_order_written>;

// Slots, by army pair: a pair whose slot another pair took is counted afresh. A pass
// asks about some hundreds of pairs (and an army against no army); the pair's number is
// spread over the slots by a multiplicative hash, as army numbers come in runs.
inline constexpr int RACE_MEMO_BITS = 11;
inline constexpr int RACE_MEMO_SLOTS = 1 << RACE_MEMO_BITS;

// The state a kept answer was made on: the memo's serial, the board and the reading
// path.
struct race_state {
    uint32_t serial = 0;    // race_memo_serial when it was kept; an older one is void
    int32_t move_count = 0;
    uint64_t board_key = 0; // board_state_key
    uint64_t path = 0;      // read_path_hash

    // The state the readers see now, under serial.
    static race_state now(uint32_t serial) { return {serial, ::move_count, board_state_key, read_path_hash}; }
    // Whether it is the state the readers see now, under serial.
    bool holds(uint32_t serial_now) const
    {
        return serial == serial_now && path == read_path_hash && board_key == board_state_key &&
               move_count == ::move_count;
    }
};

// The state a kept answer was made on, and the traces its tactical reads left, which
// an answer from the memo puts back.
struct kept_traces {
    race_state state;
    uint64_t order_at = 0;  // its list orders in race_order_words from here: those checked,
    int32_t order_checks = 0; // then those left
    int32_t order_changed = 0;
    std::array<uint32_t, 2> hash_before{}; // board_hash when the work began and ended
    std::array<uint32_t, 2> hash_after{};
    int32_t steps = 0;     // what the work added to node_counter
    int64_t reads = 0;     // what it added to tac_read_calls
    bool tac_set = false;  // it left tac_nodes at tac_left
    int32_t tac_left = 0;
};

// One army's four counts against another, and the liberties it encloses.
struct race_counts {
    int32_t min = 0;
    int32_t max = 0;
    int32_t second = 0;
    int32_t first = 0;
    int32_t enclosed = 0;

    void add_all(int v)
    {
        min += v;
        second += v;
        first += v;
        max += v;
    }
    bool operator==(const race_counts&) const = default;
};

// semeai_count's counts of a against b as one record, for the callers that read only
// some of them.
race_counts semeai_counts(int a, int b);

struct race_memo_entry {
    kept_traces kept;
    int16_t a = 0;
    int16_t b = 0;
    race_counts counts;
};

inline constinit std::array<race_memo_entry, RACE_MEMO_SLOTS> race_memo{};
// A count reads of the army counted against only whether it is the neighbour to pass
// over among the small ones whose capture makes a big eye: a count where none of them
// adds liberties and the other army is not one of them is the count against any army.
// Such counts are kept by army as well, under the same serial and state.
inline constinit std::array<race_memo_entry, MAX_ARMIES> race_any_memo{};

// The liberties part of a count (approach moves, enclosed liberties, open room) and its
// connections part (the points the enemy can take away and the best links) read
// nothing of the army counted against, so the counts of one army against its several
// neighbours share them: they are kept by army under the same serial and the same
// state as the counts, with the traces their reads leave.
struct link_figures {
    int two_lib_strings = 0;
    int link_area = 0;      // points of the link area
    int cut_points_eye = 0; // cutting points in small eyes
    int cut_points = 0;     // other cutting points
    int best_link = 0;
    int second_link = 0;
    bool operator==(const link_figures&) const = default;
};
struct race_army_part {
    int approach = 0;     // approach moves over the liberties, and the most at one
    int approach_max = 0;
    int enclosed = 0;     // enclosed liberties
    int room_sum = 0;     // open room over the liberties, and the three largest
    int room1 = 0;
    int room2 = 0;
    int room3 = 0;
    link_figures links;
    bool operator==(const race_army_part&) const = default;
};
struct race_part_entry {
    kept_traces kept;
    race_army_part part;
};
inline constinit std::array<race_part_entry, MAX_ARMIES> race_part_memo{};
inline constinit uint32_t race_memo_serial = 1; // entries of other serials are void
inline constinit int race_memo_depth = 0;       // scopes open
// Off: every count is made afresh. Counts answered from the memo since start-up.
inline constinit bool race_memo_on = true;
inline constinit int64_t race_memo_hits = 0;
inline constinit int64_t race_part_hits = 0; // army parts answered from the memo
// The reads those answers counted in tac_read_calls without making them.
inline constinit int64_t race_part_reads = 0;

// What the class tests read of a pair of armies a and b besides their counts and
// figures: the liberties of a that are b's or next to one of b's own, and whether every
// string of a has two liberties. They read the board and the two armies' liberties and
// strings alone, which stand still inside a scope on one state, and are kept by pair
// under the same serial and state as the counts.
struct race_pair_entry {
    race_state state;
    int16_t a = 0;
    int16_t b = 0;
    int16_t shared = 0;
    bool two_libs = false;
};
inline constinit std::array<race_pair_entry, RACE_MEMO_SLOTS> race_pair_memo{};
inline constinit int64_t race_pair_hits = 0; // pairs answered from the memo since start-up

inline uint32_t race_pair_hash(int a, int b)
{
    uint32_t h = static_cast<uint32_t>(a * MAX_ARMIES + b) * 2654435761u;
    return h >> (32 - RACE_MEMO_BITS);
}

inline race_memo_entry& race_memo_slot(int a, int b)
{
    return race_memo[race_pair_hash(a, b)];
}

// Forgets every kept count (the scope stays open).
inline void race_memo_drop()
{
    if (++race_memo_serial == 0) {
        race_memo.fill(race_memo_entry{});
        race_any_memo.fill(race_memo_entry{});
        race_part_memo.fill(race_part_entry{});
        race_pair_memo.fill(race_pair_entry{});
        race_memo_serial = 1;
    }
}

// While one is alive, semeai_count keeps its answers; the outermost one forgets them
// when it ends.
using race_memo_scope = memo_span<race_memo_depth, race_memo_drop>;

// The reads of a one-point link's moves (break_link_moves and make_link_moves of a
// connection of type 10, asked by the race counts of the armies on both sides and by
// their life sources): the key and second points eval_link_a_one finds at the link
// point, which both kinds read, and, for the break moves after it, link_point_safe of
// the key point. Each is kept by connection while the army pass or the reading's move
// lists run (link_break_scope) with the traces its own reads leave, so that the make
// moves take the key and second points the break moves read, and the other way round.
// They read the board, the connection record, the strings' tactical threats and the
// CAPTURED test, and of all that the army pass writes only classes: army_set_alive
// drops them when the CAPTURED test turns. The classes and threats an eye-move trial
// patches are not the pass's: while a patch stands nothing is kept or answered.
struct link_break_entry {
    kept_traces kept;
    int16_t point = NOSQUARE; // the link point read, and the owner's colour
    int16_t color = EMPTY;
    int16_t key = NOSQUARE;   // eval_link_a_one's key point, and its second point
    int16_t second = NOSQUARE;
    int8_t safe = -1;         // link_point_safe of the key point; -1 when it is off the board
    uint8_t given = 0;        // of link_make_memo: the kinds (LINK_READ_MAKE, LINK_READ_BREAK) answered
};
inline constexpr uint8_t LINK_READ_MAKE = 1;
inline constexpr uint8_t LINK_READ_BREAK = 2;
// link_point_safe of the key point, with the traces of that read alone, kept after the
// key point's read (color the owner's).
inline constinit std::array<link_break_entry, MAX_CONNS> link_break_memo{};
// eval_link_a_one at the link point (safe stays -1), with the traces of that read alone.
inline constinit std::array<link_break_entry, MAX_CONNS> link_make_memo{};
inline constinit uint32_t link_break_serial = 1; // entries of other serials are void
inline constinit int link_break_depth = 0;       // scopes open
// Off: every one is read afresh. Answers from the memo since start-up: the break moves'
// and the make moves' reads answered whole by reads of their own kind, and those whose
// key points were read for the other kind and not yet given to this one.
inline constinit bool link_break_memo_on = true;
inline constinit int64_t link_break_hits = 0;
inline constinit int64_t link_make_hits = 0;
inline constinit int64_t link_shared_hits = 0;
// Strings whose class and threat an eye-move trial has patched and not yet put back.
inline constinit int class_patches_open = 0;

// Forgets every kept link read (the scope stays open).
inline void link_break_drop()
{
    if (++link_break_serial == 0) {
        link_break_memo.fill(link_break_entry{});
        link_make_memo.fill(link_break_entry{});
        link_break_serial = 1;
    }
}

// While one is alive, break_link_moves keeps its link reads; the outermost one forgets
// them when it ends.
using link_break_scope = memo_span<link_break_depth, link_break_drop>;

// Whether t was kept under serial on the state the readers see now.
[[gnu::always_inline]] inline bool traces_hold(const kept_traces& t, uint32_t serial)
{
    race_order_ring ring;
    // The hash words as one: the array's == is a library memcmp call where it is not
    // inlined.
    static_assert(sizeof board_hash == sizeof(uint64_t));
    auto word = [](const std::array<uint32_t, 2>& h) {
        uint64_t w;
        std::memcpy(&w, h.data(), sizeof w);
        return w;
    };
    return t.state.holds(serial) && word(t.hash_before) == word(board_hash) && ring.holds(t.order_at) &&
           (t.order_checks == 0 || orders_hold(ring, t.order_at, t.order_checks));
}

// Puts back the traces the kept work's reads left, list orders among them (the reads
// counted in tac_read_calls are the caller's to put back or not).
[[gnu::always_inline]] inline void put_back_traces(const kept_traces& t)
{
    race_order_ring ring;
    if (adj_record_on && (t.order_checks != 0 || t.order_changed != 0))
        adj_note_stored(ring, t.order_at, t.order_checks, t.order_changed);
    if (t.order_changed > 0)
        put_back_changed_orders(ring, t.order_at + static_cast<uint64_t>(t.order_checks), t.order_changed);
    node_counter += t.steps;
    if (t.tac_set)
        tac_nodes = t.tac_left;
    board_hash = t.hash_after;
}

// put_back_traces, with the reads the kept work made counted again in tac_read_calls.
[[gnu::always_inline]] inline void put_back_traces_and_reads(const kept_traces& t)
{
    put_back_traces(t);
    tac_read_calls += t.reads;
}

// Where the readers stand before a piece of work, to keep its traces after it. While
// keep is set it records the list orders the work depends on and leaves (it opens a
// recording: see ADJ_RECORDINGS).
class trace_watch {
public:
    // While keep is set, tac_nodes holds UNTOUCHED until the work sets it (a read or a
    // candidate list does, and both start it afresh), so that a count left alone is told
    // from one that left the value it found.
    explicit trace_watch(bool keep) : keep_(keep)
    {
        if (keep_) {
            adj_record_start();
            tac_nodes = UNTOUCHED;
        }
    }
    trace_watch(const trace_watch&) = delete;
    trace_watch& operator=(const trace_watch&) = delete;

    // The work's state and traces into t, under the memo's serial; false when it may not
    // be kept: keep was not set, a walk dropped entries by their order or the cell pool
    // ran dry.
    bool finish(kept_traces& t, uint32_t serial) const
    {
        if (!keep_)
            return false;
        bool touched = tac_nodes != UNTOUCHED;
        if (!touched)
            tac_nodes = tac_;
        const adj_recording& rec = adj_record_stop();
        if (rec.overflow || list_pool_exhausted)
            return false;
        race_order_ring ring;
        t.order_at = race_order_written;
        // A recording that met no list has no orders to keep.
        t.order_checks = rec.count == 0 ? 0 : put_read_orders(rec, ring);
        t.order_changed = rec.count == 0 ? 0 : put_changed_orders(rec, ring);
        t.state = race_state::now(serial);
        t.hash_before = hash_;
        t.hash_after = board_hash;
        t.steps = node_counter - counter_;
        t.reads = tac_read_calls - reads_;
        t.tac_set = touched;
        t.tac_left = tac_nodes;
        return true;
    }

private:
    static constexpr int32_t UNTOUCHED = INT32_MIN;
    bool keep_;
    std::array<uint32_t, 2> hash_ = board_hash;
    int32_t counter_ = node_counter;
    int64_t reads_ = tac_read_calls;
    int32_t tac_ = tac_nodes;
};

#if defined(VELM_RACE_MEMO_VERIFY) || defined(VELM_CAND_MEMO_VERIFY) || defined(VELM_CUT_MEMO_VERIFY)
// Built with VELM_RACE_MEMO_VERIFY (or VELM_CAND_MEMO_VERIFY, for the candidate lists
// of analysis/cand_memo.h, or VELM_CUT_MEMO_VERIFY, for the exchange cut tests of
// analysis/cut_memo.h), every kept answer found is checked against the same
// work done afresh: what the kept answer would leave is worked out and taken back, the
// work runs, and the two are compared (counts on stderr at exit). The readers' state
// the comparison takes.
struct race_verify_state {
    std::vector<std::vector<uint16_t>> orders;
    uint64_t hash = 0;
    int32_t counter = 0;
    int32_t nodes = 0;
    std::array<uint32_t, 2> board{};
    int64_t reads = 0;

    static race_verify_state now()
    {
        race_verify_state v;
        v.orders.resize(static_cast<size_t>(2 * num_points));
        for (int l = 0; l < 2 * num_points; l++)
            for (uint16_t c = point_adj_strings[l]; c != EOL; c = list_next[c])
                v.orders[static_cast<size_t>(l)].push_back(list_value[c]);
        v.hash = adj_order_hash;
        v.counter = node_counter;
        v.nodes = tac_nodes;
        v.board = board_hash;
        v.reads = tac_read_calls;
        return v;
    }
    void restore() const
    {
        for (int l = 0; l < 2 * num_points; l++) {
            size_t k = 0;
            for (uint16_t c = point_adj_strings[l]; c != EOL; c = list_next[c])
                list_value[c] = orders[static_cast<size_t>(l)][k++];
        }
        adj_order_hash = hash;
        node_counter = counter;
        tac_nodes = nodes;
        board_hash = board;
        tac_read_calls = reads;
    }
    bool operator==(const race_verify_state&) const = default;
    void report(const race_verify_state& e) const
    {
        fprintf(stderr, "  orders %d hash %d counter %d/%d nodes %d/%d board %d reads %ld/%ld\n", orders == e.orders,
                hash == e.hash, counter, e.counter, nodes, e.nodes, board == e.board, static_cast<long>(reads),
                static_cast<long>(e.reads));
    }
};
// The checks made, and those that found the kept answer or its traces wrong.
struct race_verify_report {
    long counts = 0, parts = 0, links = 0, makes = 0, lists = 0, pairs = 0, traces = 0, seen = 0, bad = 0;
    void check(bool answer_same, const race_verify_state& expect, const char* what)
    {
        race_verify_state got = race_verify_state::now();
        if ((!answer_same || !(got == expect)) && bad++ < 10) {
            fprintf(stderr, "RACE VERIFY mismatch: %s, answer %d\n", what, answer_same);
            got.report(expect);
        }
    }
    ~race_verify_report()
    {
        fprintf(stderr,
                "RACE VERIFY counts %ld parts %ld links %ld makes %ld lists %ld pairs %ld traces %ld seen %ld bad %ld\n",
                counts, parts, links, makes, lists, pairs, traces, seen, bad);
    }
};
inline race_verify_report& race_verify()
{
    static race_verify_report r;
    return r;
}
#endif
