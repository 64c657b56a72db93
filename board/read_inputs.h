// What a piece of reading read of the board: the points whose per-point data it looked
// at and the strings whose records it used, and the line of game positions it may be
// compared across, with each move's footprint, the points the move changed.
#pragma once

#include <array>
#include <cstdint>

#include "board/state.h"

// Words of a bit set over the per-point arrays.
inline constexpr int INPUT_POINT_WORDS = (MAX_POINTS + 63) / 64;
using input_point_bits = std::array<uint64_t, INPUT_POINT_WORDS>;

// Marks set by note_read_point and note_read_string since the last input_clear. A note
// is one store, so notes are made whether or not anybody reads them; the marks have a
// type of their own, so that the compiler knows a note changes no board array.
enum class input_mark : uint8_t { none, read };
inline constinit std::array<input_mark, MAX_POINTS> input_point_marks{};   // per point: its data was read
inline constinit std::array<input_mark, MAX_STRINGS> input_string_marks{}; // per string id: its record was read

inline void note_read_point(int p)
{
    input_point_marks[static_cast<size_t>(p)] = input_mark::read;
}
inline void note_read_string(int s)
{
    input_string_marks[static_cast<size_t>(s)] = input_mark::read;
}
// Clears the marks of every point and of the string ids in use.
void input_clear();
// The noted points, put into bits.
void input_point_set(input_point_bits& bits);

// While true, make_move_update notes the points and strings it reads or changes, the
// notes of note_move_inputs; the tactical reader turns it on for its own moves.
inline constinit bool input_moves_noted = false;
// Notes what make_move_update(m) reads or changes when it plays move m now: the point,
// its neighbours and the strings on them; the liberties of the strings the stone joins
// when it joins two or more; the stones of every string it captures, their neighbours
// and the strings there.
void note_move_inputs(int m);
// The part of those notes for string s that the move captures: its stones, their
// neighbours and the strings there; make_move_update notes the rest as it goes.
void note_captured_inputs(uint16_t s);

// The stones of every noted string with an id below first_new, put into bits.
void input_string_stones(uint16_t first_new, input_point_bits& bits);

// Game positions, by the number of moves on the stack (a level): the board_state_key of
// the position there and the footprint of the move that led to it from the level below,
// every point whose string id changed and every neighbour of one. Levels from
// input_chain_start to input_level are one line of play, each position the one below
// with one move made; a take-back that comes back to a level's recorded key keeps the
// line. The last INPUT_LEVELS levels are kept: a life-and-death reading plays its lines
// on the game path, and a read kept at a level further down answers no more.
inline constexpr int INPUT_LEVELS = 32;
static_assert((INPUT_LEVELS & (INPUT_LEVELS - 1)) == 0);
inline constinit std::array<uint64_t, INPUT_LEVELS> input_level_key{};
inline constinit std::array<input_point_bits, INPUT_LEVELS> input_level_footprint{};
// The footprints above a level, to input_level, for the levels from input_since_low up:
// a scan sets the one at input_level, and input_since works out lower ones on asking.
inline constinit std::array<input_point_bits, INPUT_LEVELS> input_level_since{};
inline constinit int32_t input_since_low = 0;
inline constinit uint64_t input_scan_path = 0;         // read_path_hash at the last scan
inline constinit uint16_t input_scan_string_count = 0; // string_count at the last scan
inline constinit int32_t input_level = -1;       // the level of the last scan; -1 none
inline constinit int32_t input_chain_start = 0;  // the lowest level of the present line
// point_string at the last scan, to find the next move's footprint.
inline constinit std::array<uint16_t, MAX_POINTS> input_scan_strings{};

// Called by board_state_scan once board_state_key is set: takes the new position into
// the line. A new game starts a line of its own (input_fresh_line).
void input_scan_position();
void input_fresh_line();

// 1 when the board is the position of the last scan with only reading moves made on it
// since, the moves from input_level to move_count, each made in turn.
bool input_on_scanned_line();
// Notes what the reading moves from input_level up read when they were made (the
// notes of note_move_inputs, or more): their points and neighbours and the strings
// there, the stones of the strings they captured with their neighbours and the
// strings there, and the liberties of the strings they joined two or more of.
void note_path_inputs();

// 1 when the position at level with key is on the present line, among its last
// INPUT_LEVELS levels; level must not be above input_level.
inline bool input_on_line(int level, uint64_t key)
{
    return level >= input_chain_start && level <= input_level && input_level - level < INPUT_LEVELS &&
           input_level_key[static_cast<size_t>(level % INPUT_LEVELS)] == key;
}
// input_since for a level below those worked out: works them out down to level.
const input_point_bits& input_since_filled(int level);
// The footprints of the moves made since level, a level of the present line among its
// last INPUT_LEVELS.
inline const input_point_bits& input_since(int level)
{
#ifndef VELM_INPUT_SINCE_VERIFY
    if (input_since_low <= level)
        return input_level_since[static_cast<size_t>(level % INPUT_LEVELS)];
#endif
    return input_since_filled(level);
}
// 1 when none of bits lies in a footprint of the moves made since level, a level of the
// present line among its last INPUT_LEVELS.
inline bool input_missed_since(int level, const input_point_bits& bits)
{
    const input_point_bits& since = input_since(level);
    uint64_t met = 0;
    for (int w = 0; w < INPUT_POINT_WORDS; w++)
        met |= bits[static_cast<size_t>(w)] & since[static_cast<size_t>(w)];
    return met == 0;
}
// 1 when the position at level with key is on the present line and none of bits lies in
// a footprint of the moves made since; level must not be above input_level.
inline bool input_unchanged_since(int level, uint64_t key, const input_point_bits& bits)
{
    return input_on_line(level, key) && input_missed_since(level, bits);
}
