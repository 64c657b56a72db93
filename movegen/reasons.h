// Move reasons as the generators hand them over, and the reasons made from readings and
// races. Until the reason records are built, movegen/reasons_hooks.cpp stands in: it
// keeps no reason, and can record the calls it receives for the tests.
#pragma once

#include <array>
#include <cstdint>

#include "board/board.h"

// Adds one reason of code at point, worth value plus bonus, aimed at target (a point,
// NOSQUARE for none). A point off the board (NOSQUARE, PASS) or at the ko point is
// ignored.
void add_move_reason(int16_t point, int32_t code, int32_t value, int32_t target, int32_t bonus);

// The stand-ins' recorder: while reason_recording is set, every reason that
// add_move_reason accepts is appended to reason_calls (up to REASON_CALLS_MAX; later
// ones only raise reason_call_count past it).
struct reason_call {
    int16_t point;
    int32_t code;
    int32_t value;
    int32_t target;
    int32_t bonus;
};
inline constexpr int REASON_CALLS_MAX = 1000;
inline constinit bool reason_recording = false;
inline constinit int32_t reason_call_count = 0;
inline constinit std::array<reason_call, REASON_CALLS_MAX> reason_calls{};

// Empties the recorder and sets whether it records.
void reason_record_start(bool on);

// Reading and race results as move reasons (movegen/ld_reasons.cpp).

// The reason codes these give.
inline constexpr int REASON_KILL_UNREAD = 41;
inline constexpr int REASON_KILL_HOPELESS = 132;
inline constexpr int REASON_KILL_UNKNOWN = 193;
inline constexpr int REASON_FIGHT = 195;
inline constexpr int REASON_SAVE = 198;
inline constexpr int REASON_SAVE_KO = 199;
inline constexpr int REASON_SAVE_WRONG = 200;
inline constexpr int REASON_KILL = 201;
inline constexpr int REASON_KILL_KO = 202;
inline constexpr int REASON_KILL_WRONG = 203;
inline constexpr int REASON_KILL_NBRS = 206;
inline constexpr int REASON_KILL_KO_NBRS = 207;
inline constexpr int REASON_SAVE_NBRS = 208;
inline constexpr int REASON_SAVE_KO_NBRS = 209;
inline constexpr int REASON_SAVE_UNSURE = 210;
// The most a race reason is given for one call of fight_reasons.
inline constexpr int FIGHT_VALUE_MAX = 5120;

// Reasons from the valid save reading of s's army in the cache; 0 when there is none,
// else as save_result_reasons.
int save_reasons_for_army(int s);
// Reasons for the first moves of the save tree under root, made for key string k's army:
// 1 when a first move is a Success, Likely Success or Ko, else 0. Reads string_save_value
// and string_kill_value of k; changes nothing but through add_move_reason.
int save_result_reasons(int k, uint16_t root);
// The same for a kill tree; 1 when a first move is a Success, Likely Success or Ko.
int kill_result_reasons(int k, uint16_t root);
// Race reasons for army a against each of its weak neighbours, worth up to value
// (capped at FIGHT_VALUE_MAX): the capture point of a threatened target, and the race
// moves against a safe one. A point goes into done once and gets one reason. The
// evaluation must be current.
void fight_reasons(int a, cell_list& done, int value);
// The reasons of fight_reasons for one target string t of a.
void fight_target_reasons(int a, int t, cell_list& done, int value);
// What the race of a against army b is worth before a moves: semeai_value with the first
// score the last fight_moves (of b's side against a) emitted taken from a, or with none
// when it emitted nothing.
int fight_race_base(int a, int b);
// The race reasons of a against army b from moves, the list the last fight_moves built
// (its emitted points and scores in semeai_emit_point and semeai_emit_score), each entry
// valued by the score emitted for its point against base; an entry whose point was not
// emitted gets none. anchor is the target of the reasons and size the target's size.
void fight_move_reasons(int a, int b, cell_list moves, int base, cell_list& done, int value, int anchor, int size);
