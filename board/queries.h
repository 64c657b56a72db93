// Read-only queries over the board state for the GTP front end and the move generator:
// the colour of every point, and accessors.
#pragma once

#include <array>
#include <cstdint>

#include "board/state.h"

// colors[p] = BLACK, WHITE or EMPTY for every point p below num_points.
void copy_point_colors(std::array<uint8_t, MAX_POINTS>& colors);
// The prisoners counts, Black's then White's.
void get_counters(int32_t& black, int32_t& white);
// The army of the string on p (that of NOSTRING for an empty point).
int army_at_point(int p);
// The string on p; NOSTRING when empty.
int string_at_point(int p);
// Whether a diagonal neighbour of d other than x holds a stone of string s.
bool diagonal_holds_string(int d, int x, int s);
// The points of string s's stones in chain order, then NOSQUARE; points needs room for
// string_size[s] + 1 entries.
void string_points(int s, int16_t* points);
// The string ids of army a in order, then -1; ids needs room for them and the mark.
void army_string_ids(int a, int32_t* ids);
// The string standing on x's first stone (NOSTRING when none was ever placed).
uint16_t ld_string_now(uint16_t x);
// The key string of a list of strings: of the strings now on their first stones, the
// active one with the most stones, ties to strictly more liberties; NOSTRING when none.
uint16_t army_key_string(cell_list strings);
