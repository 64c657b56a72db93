// The fixture the reason-generator tests share: a 9x9 diagram evaluated at level 5, the
// reason records listed as text, and the check that a generator leaves the board,
// move_count, the ko point and the list pool as it found them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/patterns.h"
#include "board/board.h"
#include "board/levels.h"
#include "lifedeath/lifedeath.h"
#include "movegen/joseki.h"
#include "movegen/lookahead.h"
#include "movegen/movegen.h"
#include "movegen/reasons.h"
#include "platform/log.h"
#include "support/ascii_board.h"

namespace generator_fixture {

namespace ab = ascii_board;

// A 9x9 middle game with room on every side.
inline constexpr const char* MIDDLE_GAME = R"(
    . . . . . . . . .
    . . X O . . . . .
    . . X O O . O . .
    . X . X O . . . .
    . . . X O . . . .
    . . X . X O . . .
    . . . X O . . . .
    . . . . . . . . .
    . . . . . . . . .)";

// What f writes to the engine log, as the comment lines on standard output.
template <class F>
std::string logged(F f)
{
    const uint8_t saved = send_comments;
    send_comments = 1;
    testing::internal::CaptureStdout();
    f();
    std::string out = testing::internal::GetCapturedStdout();
    send_comments = saved;
    return out;
}

// The list cells not held by the evaluation: the free chain, the reason records' cells
// and the cells a taken-back reading move keeps in its slot until the next move there.
inline int loose_cells()
{
    int n = 0;
    for (uint16_t c = list_free_head; c != EOL; c = list_next[c])
        n++;
    for (cell_list head : point_reasons)
        n += static_cast<int>(ab::list_values(head).size());
    for (int m = move_count; m < MAX_MOVES; m++)
        n += static_cast<int>(ab::list_values(move_captured[m]).size() + ab::list_values(move_merged[m]).size());
    return n;
}

// Cells of all the lists of heads.
template <class Heads>
int cells_of(const Heads& heads)
{
    int n = 0;
    for (cell_list l : heads)
        n += list_length(l);
    return n;
}

// Cells in use, less the readers' leftovers above the stack, what a move keeps on
// purpose (the expected lines and the reason lists), the dependency marks and queued
// results, which grow and shrink with what trial moves read, and the analysis's army
// and eye records with their free numbers: the passes after a take-back re-examine only
// what the trial's moves marked, so those records follow the path of the trial (a
// search cut short by its clock makes other marks than a whole one) and not only the
// position. What is left is what a whole move or a lookahead trial must leave as it
// found it.
inline int trial_pool_cells()
{
    int n = ab::snapshot::cells_in_use();
    n -= cells_of(expected_sequence) + cells_of(point_reasons);
    n -= cells_of(point_deps) + cells_of(result_points) + list_length(dirty_list);
    n -= cells_of(army_strings) + cells_of(army_captured_strings) + cells_of(army_libs) + cells_of(army_nbrs) +
         cells_of(army_eyes) + cells_of(army_vital_points) + cells_of(army_life_sources) + list_length(free_armies);
    for (const auto& lists : army_run_lists)
        n -= cells_of(lists);
    n -= cells_of(eye_points) + cells_of(eye_vital_points) + cells_of(point_eye_vital) + list_length(eye_free);
    return n;
}

// A reason record as text: code@vertex=value.
inline std::string reason(int code, int p, int value)
{
    return std::to_string(code) + "@" + ab::vertex(p) + "=" + std::to_string(value);
}
inline std::string reason(int code, const char* v, int value)
{
    return reason(code, ab::vertex_point(v), value);
}

// Every record of the codes (all codes when empty) as code@vertex=value, sorted.
inline std::vector<std::string> reasons(const std::set<int>& codes = {})
{
    std::vector<std::string> out;
    for (int p = 0; p < num_points; p++)
        for (uint16_t c = point_reasons[p]; c != EOL; c = list_next[c]) {
            const move_reason& r = reason_records[list_value[c]];
            if (!codes.empty() && codes.count(r.code) == 0)
                continue;
            out.push_back(reason(r.code, p, r.value));
        }
    std::sort(out.begin(), out.end());
    return out;
}

// What a generator must leave as it found it, taken when made: the board, move_count,
// the ko point, the board hash and the loose cells of the list pool.
struct found {
    std::string board = ab::render();
    int moves = move_count;
    int16_t ko = ko_point;
    std::array<uint32_t, 2> hash = board_hash;
    int cells = loose_cells();

    void expect_same() const
    {
        EXPECT_EQ(ab::render(), board);
        EXPECT_EQ(move_count, moves);
        EXPECT_EQ(ko_point, ko);
        EXPECT_EQ(board_hash, hash);
        EXPECT_EQ(loose_cells(), cells);
    }
};

// The diagram evaluated at level 5 as the analysis sees it; winning_state 2.
inline void evaluate_diagram(const char* diagram)
{
    pattern_init();
    joseki_init();
    run_threshold = {run_threshold_black[0], run_threshold_white[0]};
    ASSERT_EQ(ab::setup_game(diagram), 0);
    play_level = 5;
    build_level_tables();
    run_eval_passes(DIRTY_FULL);
    winning_state = 2;
}

inline uint16_t string_on(const char* v)
{
    return point_string[ab::vertex_point(v)];
}

class generator_test : public ::testing::Test {
protected:
    std::string board_;
    int moves_ = 0;
    int16_t ko_ = NOSQUARE;
    int cells_ = 0;

    void TearDown() override
    {
        winning_state = 2;
        ko_point = NOSQUARE;
    }
    static void evaluated(const char* diagram) { evaluate_diagram(diagram); }
    // The evaluated diagram with every string given class cls and no threat.
    static void position(const char* diagram, int cls)
    {
        evaluated(diagram);
        for (int s = 0; s < string_count; s++) {
            string_aliveness[s] = static_cast<uint8_t>(cls);
            string_threat[s] = 0;
        }
    }
    static void set_class(const char* v, int cls)
    {
        string_aliveness[string_on(v)] = static_cast<uint8_t>(cls);
    }
    // Layer 0 set up and what the generator must leave alone taken down.
    void start()
    {
        init_move_reasons(0, 0);
        board_ = ab::render();
        moves_ = move_count;
        ko_ = ko_point;
        cells_ = loose_cells();
    }
    void expect_as_found() const
    {
        EXPECT_EQ(ab::render(), board_);
        EXPECT_EQ(move_count, moves_);
        EXPECT_EQ(ko_point, ko_);
        EXPECT_EQ(loose_cells(), cells_);
    }
};

} // namespace generator_fixture
