// Read-only queries over the board state for the GTP front end and the move generator:
// an army's make-life and kill points, the colour of every point, and accessors.
#pragma once

#include <array>
#include <cstdint>

#include "board/state.h"

// A new unsorted list of the points of the make-life candidates of army a's first
// string, each point once where it first stands, ko_point left out. Caller owns it.
cell_list army_live_points(int a);
// A new list of the points of the kill candidates (every one) of army a's first string,
// each point once where it first stands, ko_point left out. Caller owns it.
cell_list army_kill_points(int a);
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
