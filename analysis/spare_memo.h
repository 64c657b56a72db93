// Spare valuations kept: the eye-move reading values eye points on spare records with
// the trial stone standing, and within one army pass the same point is valued on the
// same trial position again when a vital point is read for a second army of the same
// colour. Such a valuation is answered from what the first one left.
//
// Within the army pass's life evaluations (a spare_memo_scope), what a valuation reads
// besides the board stands still but for the strings' class bytes, which each army's
// evaluation sets, and the strings the trial move patched. The board is fixed by
// board_state_key, the reading moves on the stack and the orders of point_adj_strings;
// the patches are in the key. Of the orders and the class bytes, a kept answer stores
// those its work read (board/order_checks.h, analysis/class_reads.h), checked before it
// is given again, and the orders the work left, put back with it.
//
// A kept answer puts back what the valuation leaves: the spare record's fields and
// point lists, the node count it added, tac_nodes and board_hash when the work set
// them, and the list orders. The record's colour is no input where the work set it,
// for the work never reads it first; an answer whose work set none is given only while
// the record holds the colour it had. Its registrations stand: it is given only under
// the result id it was kept for, while that id's registrations were not dropped since
// (for an eye record, only its release drops them, and each release is counted), so a
// fresh valuation would register nothing new. No answer is kept that was made while
// the list pool is short, or whose walks dropped entries by the order they came in.
#pragma once

#include <array>
#include <cstdint>

#include "board/order_checks.h"
#include "board/state.h"

struct spare_entry {
    uint64_t board = 0;   // board_state_key
    uint64_t path = 0;    // read_path_hash
    uint64_t args = 0;    // point, spare record, result id, level, move_count
    uint64_t patches = 0; // the trial's patched strings with their class and threat
    uint64_t order_at = 0; // its words in spare_words from here: the class bytes read,
    int32_t reads = 0;     // then the list orders checked and left, then the point and
    int32_t checks = 0;    // vital point lists
    int32_t changed = 0;
    int32_t points = 0;
    int32_t vitals = 0;
    int32_t steps = 0;     // node_counter added
    int32_t nodes = 0;     // tac_nodes after, when the work set it
    uint32_t scope = 0;    // spare_memo_serial when kept
    uint32_t drops = 0;    // the result id's record's release count
    std::array<uint32_t, 2> hash_before{}; // board_hash when the work began and ended
    std::array<uint32_t, 2> hash_after{};
    int8_t type = 0;
    int8_t color_after = 0; // eye_color of the spare record after
    int8_t val = 0;
    int8_t min = 0;
    int8_t max = 0;
    int8_t pot = 0;
    int8_t flag = 0;
    bool nodes_set = false;
    bool color_set = false; // the work set eye_color
    bool used = false;
};

// Slots, addressed by a mix of the inputs, two side by side for each key: room for the
// spare valuations of one army pass (some hundreds).
inline constexpr int SPARE_MEMO_SLOTS = 1 << 12;
static_assert((SPARE_MEMO_SLOTS & (SPARE_MEMO_SLOTS - 1)) == 0);
inline constinit std::array<spare_entry, SPARE_MEMO_SLOTS> spare_memo{};

// The words of kept valuations (a few tens each), written in turn; one whose words were
// written over since is valued afresh.
inline constexpr uint64_t SPARE_RING = 1 << 16;
inline constinit std::array<int16_t, SPARE_RING> spare_words{};
inline constinit uint64_t spare_written = 0;
using spare_ring = word_ring<spare_words, spare_written>;

// Off: every spare valuation is made afresh. Scopes open, the serial of the last one
// (an answer kept in another scope is void), and the answers given since start-up.
inline constinit bool spare_memo_on = true;
inline constinit int spare_memo_depth = 0;
inline constinit uint32_t spare_memo_serial = 0;
inline constinit int64_t spare_memo_hits = 0;

// Voids every kept valuation.
inline void spare_memo_forget()
{
    if (++spare_memo_serial == 0) {
        spare_memo.fill(spare_entry{});
        spare_memo_serial = 1;
    }
}

// The span of the army pass's life evaluations: answers are kept and given only inside
// one, and none outlives it.
using spare_memo_scope = memo_span<spare_memo_depth, spare_memo_forget>;

// While an eye-move reading's trial stone stands with the strings it decides patched:
// depth 1, a mix of the patched strings with their threats, and whether another army
// of the pass is still to read the same point (only then is a valuation kept).
inline constinit int spare_trial_depth = 0;
inline constinit uint64_t spare_trial_patches = 0;
inline constinit bool spare_trial_keep = false;
inline constinit bool spare_trial_ask = false;

// Per point and colour (2 x point + colour): how many of the vital points of the eyes
// of the armies still to be read in this pass are that point, for armies of that
// colour; an army's own are taken off as its eye-move reading begins. A count stops at
// its top, and an army whose reading is never asked leaves its own standing: both only
// keep more than needed.
inline constinit std::array<uint8_t, MAX_POINT_COLORS> spare_readers{};
// Per point and colour: spare_memo_serial when a reading in this scope kept valuations
// there; only then may one be found.
inline constinit std::array<uint32_t, MAX_POINT_COLORS> spare_kept_at{};

// Counts the vital points of the eyes of the armies in the list into spare_readers,
// afresh; army_read_eye_moves takes each army's off.
void spare_memo_expect(cell_list armies);
