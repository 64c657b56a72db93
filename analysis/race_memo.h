// Race counts kept while the army figures they read stand still: the army pass opens a
// race_memo_scope from its seki step to its end, and a count asked again for the same
// two armies inside it is answered from the memo.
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
#include <cstdint>

#include "board/order_checks.h"
#include "board/state.h"

// The list orders kept counts checked and left (see board/order_checks.h), written in
// turn; a count whose words were written over since is counted afresh.
inline constexpr uint64_t RACE_ORDER_RING = 1 << 16;
inline constinit std::array<int16_t, RACE_ORDER_RING> race_order_words{};
inline constinit uint64_t race_order_written = 0;
using race_order_ring = word_ring<race_order_words, race_order_written>;

// Slots, by army pair: a pair whose slot another pair took is counted afresh. A pass
// asks about some hundreds of pairs (and an army against no army); the pair's number is
// spread over the slots by a multiplicative hash, as army numbers come in runs.
inline constexpr int RACE_MEMO_BITS = 11;
inline constexpr int RACE_MEMO_SLOTS = 1 << RACE_MEMO_BITS;

// The state a kept answer was made on, and the traces its tactical reads left, which
// an answer from the memo puts back.
struct kept_traces {
    uint32_t serial = 0;    // race_memo_serial when it was kept; an older one is void
    int32_t move_count = 0;
    uint64_t board_key = 0; // board_state_key
    uint64_t path = 0;      // read_path_hash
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

struct race_memo_entry {
    kept_traces kept;
    int16_t a = 0;
    int16_t b = 0;
    int32_t libs_min = 0;
    int32_t libs_max = 0;
    int32_t libs_second = 0;
    int32_t libs_first = 0;
    int32_t enclosed = 0;
};

inline constinit std::array<race_memo_entry, RACE_MEMO_SLOTS> race_memo{};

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

inline race_memo_entry& race_memo_slot(int a, int b)
{
    uint32_t h = static_cast<uint32_t>(a * MAX_ARMIES + b) * 2654435761u;
    return race_memo[h >> (32 - RACE_MEMO_BITS)];
}

// Forgets every kept count (the scope stays open).
inline void race_memo_drop()
{
    if (++race_memo_serial == 0) {
        race_memo.fill(race_memo_entry{});
        race_part_memo.fill(race_part_entry{});
        race_memo_serial = 1;
    }
}

// While one is alive, semeai_count keeps its answers; the outermost one forgets them
// when it ends.
struct race_memo_scope {
    race_memo_scope()
    {
        if (race_memo_depth++ == 0)
            race_memo_drop();
    }
    ~race_memo_scope()
    {
        if (--race_memo_depth == 0)
            race_memo_drop();
    }
    race_memo_scope(const race_memo_scope&) = delete;
    race_memo_scope& operator=(const race_memo_scope&) = delete;
};
