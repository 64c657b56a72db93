// The pattern bit boards: four images of the board in eight column shifts each, kept in
// step with the game board, and the 8x8 windows read from them in any orientation.
//
// A window is three 8-byte loads, one per board: in image o & 3 the shift copy
// (c - 3) & 7 puts the window's eight columns into one byte of column group (c + 5) >> 3,
// and the eight rows are consecutive row slots (read backwards for orientations 4..7).
// Every bit that no board point owns stays set in all three boards, so a window point
// off the board reads as black, white and empty at once and fails every constraint.
#include <cassert>

#include "analysis/patterns.h"

namespace {

// Board steps of one window column and one window row, by orientation.
constexpr int column_step(int o, int s)
{
    constexpr int steps[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    return steps[o][0] + steps[o][1] * s;
}

constexpr int row_step(int o, int s)
{
    constexpr int steps[8][2] = {{0, 1}, {0, 1}, {1, 0}, {1, 0}, {0, -1}, {0, -1}, {-1, 0}, {-1, 0}};
    return steps[o][0] + steps[o][1] * s;
}

// Applies f(offset, bit) to the byte and bit of the point in every image and shift copy.
template <typename F>
void for_each_cell(int point, F f)
{
    int s = board_size;
    int x = point_x[point], y = point_y[point];
    const int image_c[BIT_IMAGES] = {x, s - 1 - x, y, s - 1 - y};
    const int image_r[BIT_IMAGES] = {y, y, x, x};
    for (int i = 0; i < BIT_IMAGES; i++)
        for (int k = 0; k < BIT_SHIFTS; k++) {
            int column = image_c[i] + 5 - k;
            f(bit_offset(i, k, column >> 3, image_r[i] + BIT_ROW_OFFSET), bit_of_column[column & 7]);
        }
}

} // namespace

int pattern_point(int anchor, int orientation, int xy)
{
    if (orientation < 0 || orientation > 7)
        return 0;
    int s = board_size;
    return anchor + (xy >> 4) * column_step(orientation, s) + (xy & 15) * row_step(orientation, s);
}

void pattern_oriented_coords(int point, int orientation, int& c, int& r)
{
    int s = board_size;
    int x = point_x[point], y = point_y[point];
    bool swap = orientation & 2;
    c = swap ? y : x;
    r = swap ? x : y;
    if (orientation > 3)
        r = s - 1 - r;
    if (orientation & 1)
        c = s - 1 - c;
}

int pattern_off_board(int r, int orientation, int anchor)
{
    int c = 0, row = 0;
    pattern_oriented_coords(anchor, orientation, c, row);
    return c + pattern_width(r) > board_size || row + pattern_height(r) > board_size;
}

int pattern_window_origin(int point, int orientation, int& x, int& y)
{
    pattern_oriented_coords(point, orientation, x, y);
    x -= 3;
    y -= 3;
    return -column_step(orientation, board_size);
}

void bit_boards_place_stone(int point, int color)
{
    std::array<uint8_t, BIT_BOARD_BYTES>& own = color == WHITE ? bits_white : bits_black;
    for_each_cell(point, [&](int at, uint8_t bit) {
        bits_empty[at] &= static_cast<uint8_t>(~bit);
        own[at] |= bit;
    });
}

void bit_boards_set_point(int point, int color)
{
    for_each_cell(point, [&](int at, uint8_t bit) {
        bits_empty[at] |= bit;
        if (color != BLACK)
            bits_white[at] &= static_cast<uint8_t>(~bit);
        if (color != WHITE)
            bits_black[at] &= static_cast<uint8_t>(~bit);
    });
}

void bit_boards_reset(int n)
{
    bits_black.fill(0xFF);
    bits_white.fill(0xFF);
    bits_empty.fill(0xFF);
    for (int p = 0; p < n; p++)
        bit_boards_set_point(p, EMPTY);
}

int pattern_window_key(uint64_t empty)
{
    // Key bits 0, 1: (2, 0), (1, 0); bits 2..4: (2, 2), (1, 2), (0, 2); bits 5..7: (2, 1),
    // (1, 1), (0, 1). Window point (x, y) is bit 8y + 7 - x.
    return static_cast<int>(((empty >> 5) & 0x03) | ((empty >> 19) & 0x1C) | ((empty >> 8) & 0xE0));
}

int build_oriented_masks(int c, int r, int orientation)
{
    int image = orientation & 3;
    int shift = (c - 3) & 7;
    int group = (c + 5) >> 3;
    if (orientation < 4) {
        int at = bit_offset(image, shift, group, r + BIT_ROW_OFFSET);
        assert(r + BIT_ROW_OFFSET >= 0 && r + BIT_ROW_OFFSET + 7 < BIT_ROW_SLOTS);
        window_black = pattern_load64(&bits_black[at]);
        window_white = pattern_load64(&bits_white[at]);
        window_empty = pattern_load64(&bits_empty[at]);
    } else {
        // Rows run upward: window row j is image row (s - 1 - r) - j, so the eight slots
        // from image row s - 1 - r - 7 hold rows 7..0.
        int first_slot = board_size - 1 - r - 7 + BIT_ROW_OFFSET;
        assert(first_slot >= 0 && first_slot + 7 < BIT_ROW_SLOTS);
        int at = bit_offset(image, shift, group, first_slot);
        window_black = __builtin_bswap64(pattern_load64(&bits_black[at]));
        window_white = __builtin_bswap64(pattern_load64(&bits_white[at]));
        window_empty = __builtin_bswap64(pattern_load64(&bits_empty[at]));
    }
    assert(group >= 0 && group - BIT_GROUP_LOW < BIT_GROUPS);
    return pattern_window_key(window_empty);
}
