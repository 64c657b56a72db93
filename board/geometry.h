// Board geometry: point numbering, point classes with their neighbour and diagonal
// offset runs, edge distances and the small offset tables, all rebuilt per board size.
#pragma once

#include <array>
#include <cstdint>

// A point is y * board_size + x with x the column (0 = left) and y the row (0 = top).
// There is no border: neighbours are reached only through the offset run of the
// point's class.
inline constexpr int MIN_BOARD_SIZE = 7;
inline constexpr int MAX_BOARD_SIZE = 19;
// No point, and a pass; every per-point array has a slot for each.
inline constexpr int16_t NOSQUARE = 361;
inline constexpr int16_t PASS = 362;
// Per-point arrays: the 361 points of the largest board, then NOSQUARE and PASS.
inline constexpr int MAX_POINTS = 363;
static_assert(NOSQUARE == MAX_BOARD_SIZE * MAX_BOARD_SIZE && PASS == NOSQUARE + 1 &&
              MAX_POINTS == PASS + 1);

// Entries of the neighbour and diagonal offset tables: sixteen classes' runs of
// 2 (corners), 3 (edges) or 4 (inside) entries, 4 * 2 + 4 * 3 + 8 * 4 = 52.
inline constexpr int NBR_TABLE_SIZE = 52;
// point_edge and point_edge_max of NOSQUARE and PASS: farther than any real point.
inline constexpr int8_t EDGE_OFF_BOARD = 20;

inline constinit int16_t board_size = 0;        // side length, MIN_BOARD_SIZE..MAX_BOARD_SIZE
inline constinit int16_t num_points = 0;        // board_size squared
inline constinit int16_t board_first_point = 0; // whole-board loops walk [first, end)
inline constinit int16_t board_end_point = 0;   // equal to num_points
// The size the tables were last built for; -1 before the first build.
inline constinit int built_board_size = -1;

// Point index domain (NOSQUARE and PASS included; entries past num_points are stale).
inline constinit std::array<int8_t, MAX_POINTS> point_x{};         // column
inline constinit std::array<int8_t, MAX_POINTS> point_y{};         // row
inline constinit std::array<int8_t, MAX_POINTS> point_edge{};      // line from the nearest edge (1 = first line); corners 0
inline constinit std::array<int8_t, MAX_POINTS> point_edge_max{};  // line from the farther edge; corners 0
inline constinit std::array<int8_t, MAX_POINTS> point_nbr_start{}; // class: start of its runs in nbr_offset, diag_offset

// Point classes, each the start index of its runs.
inline constexpr int CLASS_CORNER_TOP_LEFT = 0;
inline constexpr int CLASS_CORNER_TOP_RIGHT = 2;
inline constexpr int CLASS_CORNER_BOTTOM_LEFT = 4;
inline constexpr int CLASS_CORNER_BOTTOM_RIGHT = 6;
inline constexpr int CLASS_EDGE_TOP = 8;
inline constexpr int CLASS_EDGE_LEFT = 11;
inline constexpr int CLASS_EDGE_RIGHT = 14;
inline constexpr int CLASS_EDGE_BOTTOM = 17;
inline constexpr int CLASS_DIAG_UPPER_LEFT = 20;
inline constexpr int CLASS_DIAG_UPPER_RIGHT = 24;
inline constexpr int CLASS_DIAG_LOWER_LEFT = 28;
inline constexpr int CLASS_DIAG_LOWER_RIGHT = 32;
inline constexpr int CLASS_NEAR_BOTTOM = 36;
inline constexpr int CLASS_NEAR_RIGHT = 40;
inline constexpr int CLASS_NEAR_LEFT = 44;
inline constexpr int CLASS_NEAR_TOP = 48;
inline constexpr int NUM_POINT_CLASSES = 16;
inline constexpr std::array<int, NUM_POINT_CLASSES + 1> point_class_start = {
    0, 2, 4, 6, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 44, 48, NBR_TABLE_SIZE};

// Offset table index domain. A point's neighbours are p + nbr_offset[i] for i from
// point_nbr_start[p] to nbr_end[point_nbr_start[p]], its diagonals p + diag_offset[i]
// up to diag_end[point_nbr_start[p]]. Inside points list the two directions toward the
// centre first on the half-diagonals, elsewhere the two along the nearest edge, then
// the one away from it, then the one toward it; readers that stop at the first match
// depend on this order.
inline constinit std::array<int32_t, NBR_TABLE_SIZE> nbr_offset{};  // orthogonal offsets, one run per class
inline constinit std::array<int32_t, NBR_TABLE_SIZE> diag_offset{}; // diagonal offsets; the gap after a short run is unused

namespace geometry_detail {
// For every index of a class's neighbour run, one of that class's run ends.
constexpr std::array<int8_t, NBR_TABLE_SIZE> run_ends(bool diagonal)
{
    std::array<int8_t, NBR_TABLE_SIZE> ends{};
    for (int k = 0; k < NUM_POINT_CLASSES; k++) {
        int start = point_class_start[k];
        int end = point_class_start[k + 1];
        // The short runs of corners and edges hold one diagonal fewer than neighbours.
        int dend = (end - start < 4) ? end - 1 : end;
        for (int i = start; i < end; i++)
            ends[i] = static_cast<int8_t>(diagonal ? dend : end);
    }
    return ends;
}

// The neighbour runs on 19x19; set_board_size turns +-19 into +-board_size.
inline constexpr std::array<int32_t, NBR_TABLE_SIZE> nbr_offset_template = {
    1, 19,  -1, 19,  1, -19,  -1, -19,                  // corners: TL, TR, BL, BR
    -1, 1, 19,  -19, 19, 1,  -19, 19, -1,  -1, 1, -19,  // edges: top, left, right, bottom
    1, 19, -1, -19,  -1, 19, 1, -19,                    // half-diagonals: upper left, upper right
    1, -19, -1, 19,  -1, -19, 1, 19,                    // half-diagonals: lower left, lower right
    -1, 1, -19, 19,  -19, 19, -1, 1,                    // nearest the bottom, the right edge
    -19, 19, 1, -1,  -1, 1, 19, -19};                   // nearest the left, the top edge

// The diagonal runs on 19x19; the zero after each short run is a gap.
inline constexpr std::array<int32_t, NBR_TABLE_SIZE> diag_offset_template = {
    20, 0,  18, 0,  -18, 0,  -20, 0,
    18, 20, 0,  -18, 20, 0,  -20, 18, 0,  -20, -18, 0,
    -20, -18, 18, 20,  -20, -18, 18, 20,  -20, -18, 18, 20,  -20, -18, 18, 20,
    -20, -18, 18, 20,  -20, -18, 18, 20,  -20, -18, 18, 20,  -20, -18, 18, 20};

constexpr std::array<int32_t, NBR_TABLE_SIZE> template_slots()
{
    std::array<int32_t, NBR_TABLE_SIZE> slots{};
    for (int i = 0; i < NBR_TABLE_SIZE; i++) {
        int32_t d = nbr_offset_template[i];
        slots[i] = d == -19 ? 0 : d == -1 ? 1 : d == 1 ? 2 : 3;
    }
    return slots;
}
} // namespace geometry_detail

inline constexpr std::array<int8_t, NBR_TABLE_SIZE> nbr_end = geometry_detail::run_ends(false);
inline constexpr std::array<int8_t, NBR_TABLE_SIZE> diag_end = geometry_detail::run_ends(true);

// Direction slots: 0 up (-board_size), 1 left (-1), 2 right (+1), 3 down (+board_size).
// Per-point tables of four entries, one per direction, are indexed by slot.
inline constexpr int NUM_DIR_SLOTS = 4;
// The slot of every nbr_offset entry.
inline constexpr std::array<int32_t, NBR_TABLE_SIZE> dir_slot = geometry_detail::template_slots();
inline constinit std::array<int16_t, NUM_DIR_SLOTS> dir_slot_offset = {0, -1, 1, 0}; // offset of each slot
inline constexpr std::array<int32_t, NUM_DIR_SLOTS> dir_slot_opposite = {3, 2, 1, 0};

// The four directions in turning order, each turned a quarter, and their sum (the
// diagonal between them); rebuilt with the level tables.
inline constinit std::array<int32_t, 4> dir4_offset{}; // +1, +size, -1, -size
inline constinit std::array<int32_t, 4> dir4_turn{};   // +size, -1, -size, +1
inline constinit std::array<int32_t, 4> dir4_diag{};   // dir4_offset + dir4_turn

// Kind of the step q - p between two points (q > p, differences above 40 clamped to
// 40): 1 for the two orthogonal steps, 2 for the four forward knight's steps, 0 else.
inline constexpr int PAIR_OFFSET_MAX = 40;
inline constinit std::array<int32_t, PAIR_OFFSET_MAX + 1> pair_offset_kind{};
static_assert(2 * MAX_BOARD_SIZE + 1 <= PAIR_OFFSET_MAX);

// Compact shapes of 4, 5 and 6 points: the differences between successive points of
// the shape taken in ascending order, one row per shape.
inline constinit std::array<std::array<int32_t, 3>, 7> shape4_steps{};
inline constinit std::array<std::array<int32_t, 4>, 17> shape5_steps{};
inline constinit std::array<std::array<int32_t, 5>, 4> shape6_steps{};

// Rebuilds every geometry table for size clamped to MIN_BOARD_SIZE..MAX_BOARD_SIZE and
// then the level tables. Does nothing when the tables are already built for that size.
void set_board_size(int size);
