// Work counting: a hook the benchmarks set to count how often the evaluation's readers
// are asked which questions; null in play, where each counted call costs one test.
#pragma once

#include <cstdint>

// What a noted call is, and the arguments it notes.
inline constexpr int WORK_TAC_READ = 0;       // tac_read: string, side and ko owner, budget, depth and limits
inline constexpr int WORK_EVAL_EYE = 1;       // eval_eye: point, mode, liberty limit, result id
inline constexpr int WORK_SEMEAI_COUNT = 2;   // semeai_count: the two armies
inline constexpr int WORK_READ_EYE_MOVE = 3;  // read_eye_move: point, army, colour
inline constexpr int WORK_LIFE_EVAL = 4;      // army_life_eval: the army
inline constexpr int WORK_OPPONENT_STONE = 5; // opponent_stone_fails's trial stone: point, owner colour, liberty limit
inline constexpr int WORK_CAPTURE_MOVES = 6;  // army_capture_moves: army, tests, first point and length of the list it adds to
inline constexpr int WORK_SAVING_MOVES = 7;   // army_saving_moves: army, first point and length of the list it adds to
inline constexpr int WORK_BREAK_LINK = 8;     // break_link_moves: army, connection
inline constexpr int WORK_LINK_SAFE = 9;      // link_point_safe: point, colour, dependency id
inline constexpr int WORK_CUT_EXCHANGE = 10;  // cut_test_exchange: the three points, colour
inline constexpr int WORK_KINDS = 11;
// Noted when a run of the evaluation passes ends.
inline constexpr int WORK_EVAL_END = WORK_KINDS;

// Called at the start of each counted call with its kind and arguments, when set.
using work_note_fn = void (*)(int kind, int x, int y, int z, int w);
inline constinit work_note_fn work_note = nullptr;

inline void work_count(int kind, int x, int y = 0, int z = 0, int w = 0)
{
    if (work_note != nullptr) [[unlikely]]
        work_note(kind, x, y, z, w);
}
