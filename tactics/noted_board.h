// The board arrays as the tactical reader's files see them: every read of a per-point
// or per-string array notes its point or string in the input bits (board/read_inputs.h),
// so that a read kept on one position can tell whether a later position differs in
// anything it read. Each of the reader's .cpp files includes this header last, after
// every other header: the names below stand for the noting views from there on, and
// the views only read (a write through one does not compile).
#pragma once

#include <cstddef>

#include "board/read_inputs.h"
#include "board/state.h"

inline constexpr int NOTED_POINT = 0;
inline constexpr int NOTED_POINT_COLOR = 1; // indexed by 2p + colour
inline constexpr int NOTED_STRING = 2;

template <auto& ARRAY, int KIND> struct noted_array {
    auto operator[](size_t i) const
    {
        if constexpr (KIND == NOTED_POINT)
            note_read_point(static_cast<int>(i));
        else if constexpr (KIND == NOTED_POINT_COLOR)
            note_read_point(static_cast<int>(i >> 1));
        else
            note_read_string(static_cast<int>(i));
        return ARRAY[i];
    }
};

inline constexpr noted_array<point_string, NOTED_POINT> noted_point_string{};
inline constexpr noted_array<point_empty_nbrs, NOTED_POINT> noted_point_empty_nbrs{};
inline constexpr noted_array<point_empty_list, NOTED_POINT> noted_point_empty_list{};
inline constexpr noted_array<point_color_nbrs, NOTED_POINT_COLOR> noted_point_color_nbrs{};
inline constexpr noted_array<point_adj_strings, NOTED_POINT_COLOR> noted_point_adj_strings{};
inline constexpr noted_array<string_color, NOTED_STRING> noted_string_color{};
inline constexpr noted_array<string_size, NOTED_STRING> noted_string_size{};
inline constexpr noted_array<string_libcount, NOTED_STRING> noted_string_libcount{};
inline constexpr noted_array<string_libs, NOTED_STRING> noted_string_libs{};
inline constexpr noted_array<string_enemies, NOTED_STRING> noted_string_enemies{};
inline constexpr noted_array<string_first_stone, NOTED_STRING> noted_string_first_stone{};

// point_adj_strings[list] without a note, for checks that are no part of a read.
inline cell_list board_adj_strings(int list)
{
    return point_adj_strings[static_cast<size_t>(list)];
}

#define point_string noted_point_string
#define point_empty_nbrs noted_point_empty_nbrs
#define point_empty_list noted_point_empty_list
#define point_color_nbrs noted_point_color_nbrs
#define point_adj_strings noted_point_adj_strings
#define string_color noted_string_color
#define string_size noted_string_size
#define string_libcount noted_string_libcount
#define string_libs noted_string_libs
#define string_enemies noted_string_enemies
#define string_first_stone noted_string_first_stone
