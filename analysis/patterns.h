// Patterns: the constant pattern database and its field readers, the bit boards that
// mirror the game board, the incremental matches of the board-wide kinds, and the two
// centre matchers for reply shapes and connection shapes.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "board/geometry.h"
#include "board/lists.h"
#include "board/state.h"

// ---- Database format ----------------------------------------------------------------
//
// A record describes an 8x8 window, columns x and rows y 0..7, anchored at (0, 0), for
// two abstract sides X and O. A window row is one byte, column x being bit 0x80 >> x; a
// window is 64 bits with row 0 in the low byte. A record-relative point is x << 4 | y.

inline constexpr int PATTERN_RECORD_BYTES = 44;
inline constexpr int PATTERN_MOVE_BYTES = 2;
inline constexpr int PATTERN_CHAIN_BYTES = 4;   // record number, next entry
inline constexpr int PATTERN_KIND_BYTES = 12;
inline constexpr int PATTERN_KIND_SLOTS = 11;   // slot 0 unused; kinds 1..10
inline constexpr int PATTERN_KEYS = 256;        // window keys: eight emptiness bits
inline constexpr int PATTERN_MAX_CONDITIONS = 8;
inline constexpr uint16_t PATTERN_NO_MOVES = 0xFFFF;
inline constexpr uint16_t PATTERN_CHAIN_END = 0xFFFF;
inline constexpr uint8_t PATTERN_CONDITION_END = 0xFF;

// Kinds 1..8 are matched incrementally over the board; 9 and 10 by the centre matchers.
inline constexpr int PATTERN_LAST_BOARD_KIND = 8;
inline constexpr int PATTERN_KIND_REPLY = 9;
inline constexpr int PATTERN_KIND_CONNECTION = 10;

// Byte 42: class in bits 0-5, placement in bits 6-7.
inline constexpr uint8_t PATTERN_CLASS_MASK = 0x3F;
inline constexpr int PLACE_ANYWHERE = 0;
inline constexpr int PLACE_EDGE = 1;
inline constexpr int PLACE_CORNER = 2;

// Byte 1 of a move entry (byte 0 is the point).
inline constexpr uint8_t PMOVE_SIDE_O = 0x80;   // the move is side O's
inline constexpr uint8_t PMOVE_SIBLING = 0x40;  // a sibling follows this entry's subtree
inline constexpr uint8_t PMOVE_LEAF = 0x20;     // no children
inline constexpr uint8_t PMOVE_PRIORITY = 0x0F;

// Condition codes: type in bits 5-7, parameter n in bits 0-4.
inline constexpr uint8_t COND_TYPE_MASK = 0xE0;
inline constexpr uint8_t COND_PARAM_MASK = 0x1F;
inline constexpr uint8_t COND_STATUS = 0x00;      // threat tests and the marks below
inline constexpr uint8_t COND_CLASS_ABOVE = 0x20;
inline constexpr uint8_t COND_CLASS_BELOW = 0x40;
inline constexpr uint8_t COND_CLASS_RANGE = 0x60;
inline constexpr uint8_t COND_LIBS_ABOVE = 0x80;
inline constexpr uint8_t COND_LIBS_BELOW = 0xA0;
inline constexpr uint8_t COND_LIBS_EXACTLY = 0xC0;
inline constexpr uint8_t COND_ALWAYS = 0xE0;

inline constexpr std::array<uint8_t, 8> bit_of_column = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};

// Value units of the move priorities 0..15; a priority is worth units x 50 fiftieths.
inline constexpr std::array<int32_t, 16> pattern_move_units = {0, 1, 2, 3, 4, 5, 6, 8,
                                                               10, 15, 5, 8, 10, 12, 15, 20};
inline constexpr int PATTERN_URGENT_PRIORITY = 10; // priorities 10..15 are urgent

// A database: pointers to its little-endian tables and their counts.
struct pattern_database {
    const uint8_t* records;       // record_count x 44 bytes
    const uint8_t* moves;         // move_count x 2 bytes, preorder trees
    const uint8_t* chains;        // chain_count x 4 bytes
    const uint8_t* index;         // 11 kind slots x 12 bytes
    const uint8_t* start_general; // 256 x 16-bit first chain entry by key, placement 0
    const uint8_t* start_edge;    // placement 1
    const uint8_t* start_corner;  // placement 2
    uint16_t record_count;
    uint16_t move_count;
    uint16_t chain_count;
};

// The database compiled from movegen/patterns/*.txt at build time.
extern const pattern_database pattern_builtin_database;

// The tables the engine reads; null with zero counts until pattern_init.
inline constinit const uint8_t* pattern_records = nullptr;
inline constinit const uint8_t* pattern_moves = nullptr;
inline constinit const uint8_t* pattern_chains = nullptr;
inline constinit const uint8_t* pattern_index = nullptr;
inline constinit const uint8_t* pattern_start_general = nullptr;
inline constinit const uint8_t* pattern_start_edge = nullptr;
inline constinit const uint8_t* pattern_start_corner = nullptr;
inline constinit uint16_t pattern_count = 0; // 0: no patterns, the scans do nothing
inline constinit uint16_t pattern_move_count = 0;
inline constinit uint16_t pattern_chain_count = 0;

// The connection shapes' filter, built with the database. For each of a few window
// bits, those constrained by the most connection records, and each state of that bit
// in the oriented windows (CONN_FILTER_X, _O, _EMPTY set as the X, O and empty windows
// hold it), the set of connection records whose masks allow that state, record
// pattern_kind_first + i as bit i. A record some chosen bit rules out cannot fit, so
// the centre matcher tries only the records every chosen bit allows, in record order.
// conn_filter_bits 0: no filter (the kind holds more records than a set has bits, or
// none constrains a bit), every record is tried.
// Six bits: the centre and its four neighbours, which nearly every connection record
// constrains, and one more; further bits rule out few records for their cost.
inline constexpr int CONN_FILTER_BITS = 6;
inline constexpr int CONN_FILTER_X = 1;
inline constexpr int CONN_FILTER_O = 2;
inline constexpr int CONN_FILTER_EMPTY = 4;
inline constexpr int CONN_FILTER_STATES = 8;
inline constinit int conn_filter_bits = 0;
inline constinit std::array<uint8_t, CONN_FILTER_BITS> conn_filter_bit{};             // window bit number
inline constinit std::array<std::array<uint64_t, CONN_FILTER_STATES>, CONN_FILTER_BITS> conn_filter_allows{};

// The connection records (bits as in conn_filter_allows) by placement, built with the
// filter: those placed anywhere, and the edge records by their width. An edge record of
// width w can fit only at a centre on line 5 - w, a corner record never: the centre
// matcher leaves the others out before it looks at their masks.
inline constexpr int CONN_PLACE_WIDTHS = 16;
inline constinit uint64_t conn_place_anywhere = 0;
inline constinit std::array<uint64_t, CONN_PLACE_WIDTHS> conn_place_edge_by_width{};

// The connection records (bits as in conn_filter_allows) that no chosen bit rules out
// in the windows x, o and empty: every record of the kind when there is no filter, the
// first 64 of a kind that holds more.
uint64_t conn_filter_candidates(uint64_t x_window, uint64_t o_window, uint64_t empty);

// Points the engine at the built-in database (start-up, after the first new game).
void pattern_init();
// Points the engine at another database with the same layout (the tests' own).
void pattern_use_database(const pattern_database& db);

inline uint16_t pattern_load16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

inline uint64_t pattern_load64(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap64(v);
    return v;
}

// Field readers of record r.
inline const uint8_t* pattern_record(int r)
{
    return pattern_records + static_cast<size_t>(r) * PATTERN_RECORD_BYTES;
}
inline uint64_t pattern_not_o(int r) { return pattern_load64(pattern_record(r)); }
inline uint64_t pattern_not_x(int r) { return pattern_load64(pattern_record(r) + 8); }
inline uint64_t pattern_not_empty(int r) { return pattern_load64(pattern_record(r) + 16); }
inline const uint8_t* pattern_condition_points(int r) { return pattern_record(r) + 24; }
inline const uint8_t* pattern_condition_codes(int r) { return pattern_record(r) + 32; }
inline uint16_t pattern_first_move(int r) { return pattern_load16(pattern_record(r) + 40); }
inline int pattern_class(int r) { return pattern_record(r)[42] & PATTERN_CLASS_MASK; }
inline int pattern_placement(int r) { return pattern_record(r)[42] >> 6; }
inline int pattern_width(int r) { return pattern_record(r)[43] >> 4; }
inline int pattern_height(int r) { return pattern_record(r)[43] & 15; }

// Move entry readers.
inline uint8_t pattern_move_point(int e) { return pattern_moves[e * PATTERN_MOVE_BYTES]; }
inline uint8_t pattern_move_flags(int e) { return pattern_moves[e * PATTERN_MOVE_BYTES + 1]; }
inline int pattern_move_side(int e) { return pattern_move_flags(e) >> 7; }
inline bool pattern_move_is_leaf(int e) { return pattern_move_flags(e) & PMOVE_LEAF; }
inline int pattern_move_priority(int e) { return pattern_move_flags(e) & PMOVE_PRIORITY; }

// Kind index readers: first record and one past the last of kind k.
inline int pattern_kind_first(int k) { return pattern_load16(pattern_index + k * PATTERN_KIND_BYTES + 6); }
inline int pattern_kind_end(int k) { return pattern_load16(pattern_index + k * PATTERN_KIND_BYTES + 8); }

// Chain entry readers.
inline uint16_t pattern_chain_record(int e) { return pattern_load16(pattern_chains + e * PATTERN_CHAIN_BYTES); }
inline uint16_t pattern_chain_next(int e) { return pattern_load16(pattern_chains + e * PATTERN_CHAIN_BYTES + 2); }
inline uint16_t pattern_chain_start(const uint8_t* table, int key) { return pattern_load16(table + key * 2); }

// The board point of packed point xy in orientation o (0..7) from the anchor; point 0
// for an orientation outside 0..7. Linear, so an anchor off the board still gives the
// right point for window points on the board.
int pattern_point(int anchor, int orientation, int xy);
// 1 when record r's width x height box from the anchor leaves the board in orientation o.
int pattern_off_board(int r, int orientation, int anchor);
// The connection strength of record r's class; 2 for a negative record number.
int pattern_conn_strength(int r);
// The previous sibling of move entry e, -1 when the entry before it is not a leaf (e is
// the first of its list); the next sibling, -1 when e has no sibling bit.
int pattern_move_prev_sibling(int e);
int pattern_move_next_sibling(int e);

// ---- Bit boards ---------------------------------------------------------------------
//
// Each board holds four images of the position (image i serves orientations i and i+4):
// image 0 (x, y), 1 (s-1-x, y), 2 (y, x), 3 (s-1-y, x). An image holds eight copies of
// itself shifted by 0..7 columns so that every 8-column window is one byte per row: in
// copy k, image point (c, r) is bit bit_of_column[(c + 5 - k) & 7] of the byte at group
// (c + 5 - k) >> 3, row slot r + 7. Bits outside the board are set in all three boards.

// Column groups -1..3: a point near column 0 lands in group -1 in copies 6 and 7.
inline constexpr int BIT_GROUP_LOW = -1;
inline constexpr int BIT_GROUPS = 5;
// Row slots for rows -7..25: windows read 7 rows beyond an anchor on row 18 (slot 32),
// and the centre windows of orientations 4..7 start 3 rows below the last row.
inline constexpr int BIT_ROW_SLOTS = 33;
inline constexpr int BIT_ROW_OFFSET = 7;
inline constexpr int BIT_SHIFTS = 8;
inline constexpr int BIT_IMAGES = 4;
inline constexpr int BIT_IMAGE_BYTES = BIT_SHIFTS * BIT_GROUPS * BIT_ROW_SLOTS;
inline constexpr int BIT_BOARD_BYTES = BIT_IMAGES * BIT_IMAGE_BYTES;
static_assert((MAX_BOARD_SIZE - 1) + BIT_ROW_OFFSET + 7 < BIT_ROW_SLOTS);
static_assert((MAX_BOARD_SIZE - 1 + 5) >> 3 < BIT_GROUPS + BIT_GROUP_LOW);
static_assert(((0 + 5 - 7) >> 3) >= BIT_GROUP_LOW);

inline constinit std::array<uint8_t, BIT_BOARD_BYTES> bits_black{}; // black stones
inline constinit std::array<uint8_t, BIT_BOARD_BYTES> bits_white{}; // white stones
inline constinit std::array<uint8_t, BIT_BOARD_BYTES> bits_empty{}; // empty points

// The windows of the last build_oriented_masks, row 0 in the low byte.
inline constinit uint64_t window_black = 0;
inline constinit uint64_t window_white = 0;
inline constinit uint64_t window_empty = 0;

// Byte offset of (image, shift copy, group, row slot) in a bit board.
constexpr int bit_offset(int image, int shift, int group, int slot)
{
    return ((image * BIT_SHIFTS + shift) * BIT_GROUPS + group - BIT_GROUP_LOW) * BIT_ROW_SLOTS + slot;
}

// A stone of colour 0/1 on the point: clears its empty bit, sets its colour bit.
void bit_boards_place_stone(int point, int color);
// Empties the point: sets its empty bit, clears the given colour's bit (both for 2).
void bit_boards_set_point(int point, int color);
// Every bit set, then points 0..n-1 emptied.
void bit_boards_reset(int n);
// Loads the three windows of the window whose corner has oriented coordinates (c, r)
// in orientation o; returns the window key (the emptiness of eight points of the
// top-left 3x3 block).
int build_oriented_masks(int c, int r, int orientation);
// The key of the current empty window.
int pattern_window_key(uint64_t empty);
// The oriented coordinates of a board point in orientation o.
void pattern_oriented_coords(int point, int orientation, int& c, int& r);

// ---- Matches ------------------------------------------------------------------------

struct pattern_match {
    uint8_t orientation;  // 0..7
    uint8_t color_flag;   // 0 side X is black, 1 side X is white
    int16_t anchor;       // board point of window (0, 0)
    uint16_t pattern;     // record number
    uint16_t move_index;  // first entry of the alternatives the match waits at
    int16_t move_number;  // move_count when the match was made
};

// Match numbers 1..2999, free ones in free_match_ids (board/state.h); 0 is never used.
inline constexpr int PATTERN_MATCH_LIMIT = 3000;
inline constexpr uint16_t FIRST_MATCH_ID = 1;
inline constexpr uint16_t LAST_MATCH_ID = PATTERN_MATCH_LIMIT - 1;

inline constinit std::array<pattern_match, PATTERN_MATCH_LIMIT> pattern_matches{};
// Point index domain: the matches anchored at each point, newest first.
inline constinit std::array<cell_list, MAX_POINTS> point_matches = [] {
    std::array<cell_list, MAX_POINTS> a{};
    a.fill(EOL);
    return a;
}();

// Collected replies of match_patterns_at, keys (record x 8 - priority) descending.
inline constexpr int PATTERN_HIT_LIMIT = 40;
inline constinit std::array<int16_t, PATTERN_HIT_LIMIT> pattern_hits{};
inline constinit std::array<int32_t, PATTERN_HIT_LIMIT> pattern_hit_keys{};
inline constinit int pattern_hit_count = 0;

// Reading nodes spent by the pattern sequence tests.
inline constinit int32_t pattern_read_nodes = 0;

// New game, after the list pool was rebuilt: every point_matches list emptied and the
// collected replies dropped. The new game itself builds free_match_ids, resets the bit
// boards and ends with the whole-board scan_patterns_in_box.
void pattern_clear();

// Before a stone of colour at point on the game path: unadvanced matches whose
// continuation the move would follow though their conditions fail are dropped.
void update_pattern_matches(int point, int color);
// After game move m stands (advancing 1) or after it was taken back (advancing 0; its
// move_point and move_captured still in place): re-finds the matches around the move
// and the strings it captured.
void rescan_patterns_for_move(int m, int advancing);
// Drops, advances or retreats the matches anchored within reach of the box from
// top_left to bottom_right, then adds every new fit there.
void scan_patterns_in_box(int top_left, int bottom_right, int move_point, int advancing);
// 1 when match id's continuation fails its conditions on the move by colour at point.
int match_broken_by_move(int anchor, int orientation, int id, int point, int color);
// Take-back of move_point: 0 for an unadvanced match (drop it); else steps back to the
// list that held the move when it did, and answers 1.
int retreat_pattern_match(int anchor, int orientation, int id, int move_point);
// Adds a match for every record on the chain from entry whose masks fit the current
// windows, X black then X white, while match numbers last.
void add_pattern_match(int entry, int orientation, int anchor);

// 1 when every condition of record r holds in orientation o from the anchor; sets the
// armies and points that the conditions mark (NOARMY / NOSQUARE otherwise). Registers
// the strings it reads under result_id unless that is NOSTRING.
int check_pattern_match(int r, int orientation, int anchor, int& army1, int& army2, int& point1,
                        int& point2, int& point3, int result_id);
// Reply shapes (kind 9) around the point: a fresh list of suggested points of colour,
// lower records first, higher priority first within one; EOL when none.
cell_list match_patterns_at(int kind, int point, int x_is_black, int color);
// Inserts record r's root moves of side into pattern_hits; priority 0 removes the point.
void collect_match_moves(int corner, int orientation, int r, int side);
// Connection shapes (kind 10) at the point: the lowest record that matches in any
// orientation and passes its condition test, or the last (fallback) record of kind 10.
int best_pattern_match_at(int kind, int point, int x_is_black, int result_id, int& orientation,
                          int connection);
// The sequence test of a connection shape: 1 below class 6; else the sequence read
// (negated for class 8) when points 1 and 2 are set and the record has moves; else 0.
int pattern_condition_test(int r, int orientation, int color, int corner, int point1, int point2,
                           int point3, int result_id);
// 1 when the side to move (colour, side bit) succeeds with the alternatives from entry;
// plays and takes back on the reading path, leaving the board and board_hash as they were.
int read_pattern_sequence(int entry, int orientation, int color, int side, int corner, int point_a,
                          int point_b, int result_id);

// Field readers of a match, and the corner of a point's centre window.
int pattern_match_pattern(int id);
int pattern_match_anchor(int id);
int pattern_match_orientation(int id);
int pattern_match_color_flag(int id);
int pattern_match_move_index(int id);
// The oriented coordinates of the corner of the centre window of point in orientation
// o (the point at window column 3, row 3); returns the outward step.
int pattern_window_origin(int point, int orientation, int& x, int& y);
