// try_move and the resource limits: every result code on fixtures, the ko and the
// repetition tests per rules kind, the pass terms, the atari flag, the search's move
// list, the hooks around the stone, and each resource pool run down to its limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "board/board.h"
#include "board/game_path.h"
#include "mcsearch/mcsearch.h"
#include "movegen/joseki.h"
#include "support/ascii_board.h"
#include "engine/engine.h"

namespace {

namespace ab = ascii_board;

// Rules kinds as the options set them, and the two no option sets.
constexpr int JAPANESE = 0;
constexpr int KIND_1 = 1;
constexpr int CHINESE = 2;
constexpr int KIND_3 = 3;
constexpr int CGOS = 4;

class LegalityTest : public ::testing::Test {
protected:
    void SetUp() override { joseki_init(); }
    void TearDown() override { game_trace = nullptr; }
};

struct try_case {
    const char* name;
    const char* before; // 'a' marks the move; NOSQUARE when there is none
    int point;          // used when the diagram marks no move
    int color;
    int rules;
    int ko_ok;
    int result;
    const char* after;
};

const char* const open_7 = R"(
    . . . . . . .
    . . . . . . .
    . . X . . . .
    . . . O . . .
    . . . . . . .
    . . . . . . .
    . . . . . . .)";

const char* const suicide_2 = R"(
    . . . O . . .
    . . O X O . .
    . . O a O . .
    . . . O . . .
    . . . . . . .
    . . . . . . .
    . . . . . . .)";

const try_case try_cases[] = {
    {"plain stone", R"(
        . . . . . . .
        . . . . . . .
        . . X . . . .
        . . . O a . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)",
     0, BLACK, JAPANESE, 0, TRY_MOVE_PLAYED, R"(
        . . . . . . .
        . . . . . . .
        . . X . . . .
        . . . O X . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)"},
    {"occupied point", open_7, 16, WHITE, JAPANESE, 0, TRY_MOVE_BAD_POINT, open_7},
    {"negative point", open_7, -1, WHITE, JAPANESE, 0, TRY_MOVE_BAD_POINT, open_7},
    {"point past the board", open_7, 49, WHITE, JAPANESE, 0, TRY_MOVE_BAD_POINT, open_7},
    {"no point", open_7, NOSQUARE, WHITE, JAPANESE, 0, TRY_MOVE_BAD_POINT, open_7},
    {"pass", open_7, PASS, WHITE, CHINESE, 0, TRY_MOVE_PLAYED, open_7},
    {"single-stone suicide", R"(
        . . . O . . .
        . . O a O . .
        . . . O . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)",
     0, BLACK, KIND_3, 0, TRY_MOVE_ILLEGAL, R"(
        . . . O . . .
        . . O . O . .
        . . . O . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)"},
    {"two-stone suicide under Chinese rules", suicide_2, 0, BLACK, CHINESE, 0, TRY_MOVE_ILLEGAL, suicide_2},
    {"two-stone suicide under kind 3", suicide_2, 0, BLACK, KIND_3, 0, TRY_MOVE_PLAYED, R"(
        . . . O . . .
        . . O . O . .
        . . O . O . .
        . . . O . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)"},
};

// Cells of the queues a refused move may leave for the next evaluation: the records
// and points its stone touched, and the armies to rebuild; and the dependency cells
// of the connection records (a cell at each point and one in the record's list), which
// a record freed by the move gives back and its next evaluation registers again.
int queued_cells()
{
    int deps = 0;
    for (int c = 0; c < MAX_CONNS; c++)
        deps += 2 * list_length(result_points[RESULT_CONN_BASE + c]);
    return list_length(army_rebuild_points) + list_length(conn_dirty_list) + list_length(eye_dirty_points) + deps;
}

TEST_F(LegalityTest, ResultCodesOnFixtures)
{
    for (const try_case& c : try_cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ab::setup_game(c.before), 0);
        int p = ab::marked(c.before, 'a');
        if (p == NOSQUARE)
            p = c.point;
        // try_move evaluates the position before it places the stone; a refused move
        // leaves the evaluation as that run made it.
        run_eval_passes(0);
        ab::snapshot before;
        int queued = queued_cells();
        int moves = move_count;
        EXPECT_EQ(try_move(p, c.color, c.rules, nullptr, c.ko_ok), c.result);
        EXPECT_EQ(ab::render(), ab::normalized(c.after));
        EXPECT_EQ(board_check(), BOARD_CHECK_OK);
        if (c.result == TRY_MOVE_PLAYED) {
            EXPECT_EQ(move_count, moves + 1);
            EXPECT_EQ(search_move_count, 1);
        } else {
            EXPECT_EQ(move_count, moves);
            EXPECT_EQ(search_move_count, 0);
            ab::snapshot after;
            after.cells -= queued_cells() - queued;
            EXPECT_EQ(after.diff(before), "");
        }
    }
}

std::vector<std::string> call_names(const game_call_trace& t)
{
    std::vector<std::string> names;
    for (int i = 0; i < t.count && i < game_call_trace::CAPACITY; i++)
        names.push_back(t.calls[i].name);
    return names;
}

// try_move_simple on the same fixtures: every point on the board or a pass is played
// or refused as try_move plays or refuses it (an occupied point is refused as illegal),
// and nothing goes on the search's move list.
TEST_F(LegalityTest, SimplePlayOnFixtures)
{
    for (const try_case& c : try_cases) {
        int p = ab::marked(c.before, 'a');
        if (p == NOSQUARE)
            p = c.point;
        if (p != PASS && (p < 0 || p >= 49))
            continue;
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ab::setup_game(c.before), 0);
        ab::snapshot before;
        int queued = queued_cells();
        int moves = move_count;
        int expected = c.result == TRY_MOVE_BAD_POINT ? TRY_MOVE_ILLEGAL : c.result;
        EXPECT_EQ(try_move_simple(p, c.color, c.rules), expected);
        EXPECT_EQ(ab::render(), ab::normalized(c.after));
        EXPECT_EQ(board_check(), BOARD_CHECK_OK);
        EXPECT_EQ(search_move_count, 0);
        EXPECT_EQ(move_count, moves + (expected == TRY_MOVE_PLAYED ? 1 : 0));
        if (expected != TRY_MOVE_PLAYED) {
            ab::snapshot after;
            after.cells -= queued_cells() - queued;
            EXPECT_EQ(after.diff(before), "");
        }
    }
}

// try_move_simple takes the ko and keeps the pass terms, with the pattern hooks around
// the stone and no evaluation run.
TEST_F(LegalityTest, SimplePlayTakesTheKoAndKeepsThePassTerms)
{
    const char* diagram = R"(
        . . . . . . .
        . . X O . . .
        . X O a O . .
        . . X O . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)";
    ASSERT_EQ(ab::setup_game(diagram), 0);
    int a = ab::marked(diagram, 'a');
    ASSERT_EQ(try_move(a, BLACK, JAPANESE, nullptr, 0), TRY_MOVE_PLAYED);
    game_call_trace trace;
    game_trace = &trace;
    EXPECT_EQ(try_move_simple(a - 1, WHITE, JAPANESE), TRY_MOVE_PLAYED);
    EXPECT_EQ(point_string[a], NOSTRING);
    std::vector<std::string> names = call_names(trace);
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names[0], "update_pattern_matches");
    EXPECT_EQ(std::count(names.begin(), names.end(), "run_eval_passes"), 0);
    EXPECT_EQ(names[names.size() - 2], "joseki_after_move");
    EXPECT_EQ(names.back(), "rescan_patterns_for_move");
    EXPECT_EQ(trace.calls[trace.count - 1].args[0], move_count - 1);
    game_trace = nullptr;

    new_game(9, 325, 1, 1000);
    EXPECT_EQ(try_move_simple(PASS, BLACK, JAPANESE), TRY_MOVE_PLAYED);
    EXPECT_EQ(pass_score, -50);
    EXPECT_EQ(try_move_simple(PASS, BLACK, KIND_1), TRY_MOVE_PLAYED);
    EXPECT_EQ(prisoners[WHITE], 1);
    EXPECT_EQ(pass_score, -50);
    EXPECT_EQ(move_count, 2);
    EXPECT_EQ(search_move_count, 0);
}

TEST_F(LegalityTest, KoRecaptureNeedsKoOk)
{
    const char* diagram = R"(
        . . . . . . .
        . . X O . . .
        . X O a O . .
        . . X O . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)";
    ASSERT_EQ(ab::setup_game(diagram), 0);
    int a = ab::marked(diagram, 'a');
    ASSERT_EQ(try_move(a, BLACK, JAPANESE, nullptr, 0), TRY_MOVE_PLAYED);
    int k = a - 1;
    ASSERT_EQ(ko_point, k);
    int moves = move_count;
    EXPECT_EQ(try_move(k, WHITE, JAPANESE, nullptr, 0), TRY_MOVE_KO);
    EXPECT_EQ(move_count, moves);
    // A pass is never refused for the ko.
    EXPECT_EQ(try_move(PASS, WHITE, JAPANESE, nullptr, 0), TRY_MOVE_PLAYED);
    int point = 0;
    EXPECT_EQ(undo_search_move(JAPANESE, point), 0);
    EXPECT_EQ(try_move(k, WHITE, JAPANESE, nullptr, 1), TRY_MOVE_PLAYED);
    EXPECT_EQ(point_string[a], NOSTRING);
}

// Cells held by the lists the army pass builds per army.
int army_life_cells()
{
    int n = 0;
    for (int a = 0; a < MAX_ARMIES; a++) {
        n += list_length(army_libs[a]) + list_length(army_nbrs[a]) + list_length(army_eyes[a]) +
             list_length(army_vital_points[a]) + list_length(army_life_sources[a]);
        for (cell_list run : army_run_lists[a])
            n += list_length(run);
    }
    return n;
}

// The ko of KoRecaptureNeedsKoOk taken by Black, then the moves given, then White
// retaking: the retake brings back the position before Black's capture.
int retake_after(const std::vector<std::pair<int, int>>& between, int rules)
{
    const char* diagram = R"(
        . . . . . . .
        . . X O . . .
        . X O a O . .
        . . X O . . .
        . . . . . . .
        . . . . . . .
        . . . . . . .)";
    EXPECT_EQ(ab::setup_game(diagram), 0);
    int a = ab::marked(diagram, 'a');
    EXPECT_EQ(try_move(a, BLACK, rules, nullptr, 0), TRY_MOVE_PLAYED);
    for (auto [p, color] : between)
        EXPECT_EQ(try_move(p, color, rules, nullptr, 0), TRY_MOVE_PLAYED);
    run_eval_passes(0);
    ab::snapshot before;
    auto strings_before = ab::snapshot::lists(army_strings);
    int life_cells_before = army_life_cells();
    int marks = queued_cells();
    int deps = list_length(result_points[point_string[a]]);
    int r = try_move(a - 1, WHITE, rules, nullptr, 0);
    if (r == TRY_MOVE_REPEAT) {
        // The black stone comes back marked as the retake left it, its army and the
        // records its stones touched are queued, and the dependencies of its reading (a
        // cell at each point and one in its own list) went with its capture: all for the
        // next evaluation.
        ab::snapshot after;
        after.string_aliveness = before.string_aliveness;
        // The armies the capture broke up are formed again from other cells, and the
        // liberty lists of the last army pass went with them.
        EXPECT_EQ(ab::snapshot::lists(army_strings), strings_before);
        after.army_strings = before.army_strings;
        after.army_libs = before.army_libs;
        after.cells += life_cells_before - army_life_cells();
        after.cells -= queued_cells() - marks;
        after.cells += 2 * deps;
        EXPECT_EQ(after.diff(before), "");
        EXPECT_EQ(board_check(), BOARD_CHECK_OK);
    }
    return r;
}

TEST_F(LegalityTest, RepetitionPerRulesKind)
{
    // Two passes: the retake repeats the position after White's own earlier move.
    const std::vector<std::pair<int, int>> two_passes = {{PASS, WHITE}, {PASS, BLACK}};
    EXPECT_EQ(retake_after(two_passes, JAPANESE), TRY_MOVE_PLAYED);
    EXPECT_EQ(retake_after(two_passes, KIND_1), TRY_MOVE_REPEAT);
    EXPECT_EQ(retake_after(two_passes, CHINESE), TRY_MOVE_REPEAT);
    EXPECT_EQ(retake_after(two_passes, KIND_3), TRY_MOVE_REPEAT);
    EXPECT_EQ(retake_after(two_passes, CGOS), TRY_MOVE_REPEAT);
    // One pass: the position repeated is three moves back, which only CGOS compares.
    const std::vector<std::pair<int, int>> one_pass = {{PASS, WHITE}};
    EXPECT_EQ(retake_after(one_pass, CHINESE), TRY_MOVE_PLAYED);
    EXPECT_EQ(retake_after(one_pass, CGOS), TRY_MOVE_REPEAT);
}

TEST_F(LegalityTest, PassTermsPerRulesKind)
{
    new_game(9, 325, 1, 1000);
    ASSERT_EQ(try_move(PASS, BLACK, JAPANESE, nullptr, 0), TRY_MOVE_PLAYED);
    EXPECT_EQ(pass_score, -50);
    ASSERT_EQ(try_move(PASS, WHITE, JAPANESE, nullptr, 0), TRY_MOVE_PLAYED);
    ASSERT_EQ(try_move(PASS, WHITE, JAPANESE, nullptr, 0), TRY_MOVE_PLAYED);
    EXPECT_EQ(pass_score, 50);
    ASSERT_EQ(try_move(PASS, BLACK, KIND_1, nullptr, 0), TRY_MOVE_PLAYED);
    EXPECT_EQ(prisoners[WHITE], 1);
    ASSERT_EQ(try_move(PASS, BLACK, CHINESE, nullptr, 0), TRY_MOVE_PLAYED);
    EXPECT_EQ(pass_score, 50);
    EXPECT_EQ(prisoners, (std::array<int32_t, 2>{0, 1}));

    int point = 0;
    EXPECT_EQ(undo_search_move(CHINESE, point), 0);
    EXPECT_EQ(undo_search_move(KIND_1, point), 0);
    EXPECT_EQ(prisoners[WHITE], 0);
    for (int k = 0; k < 3; k++)
        EXPECT_EQ(undo_search_move(JAPANESE, point), 0);
    EXPECT_EQ(pass_score, 0);
    EXPECT_EQ(move_count, 0);
}

TEST_F(LegalityTest, AtariFlag)
{
    const char* diagram = R"(
        . . . . . . .
        . . . . . . .
        . . . X O . .
        . . X O . . .
        . . . a . . .
        . . . . . . .
        . . . . . . .)";
    ASSERT_EQ(ab::setup_game(diagram), 0);
    int atari = -1;
    // The white stone at 24 is left with one liberty.
    ASSERT_EQ(try_move(ab::marked(diagram, 'a'), BLACK, JAPANESE, &atari, 0), TRY_MOVE_PLAYED);
    EXPECT_EQ(atari, 1);
    ASSERT_EQ(try_move(40, BLACK, JAPANESE, &atari, 0), TRY_MOVE_PLAYED);
    EXPECT_EQ(atari, 0);
    // A refused move clears the flag too.
    atari = -1;
    ASSERT_EQ(try_move(40, WHITE, JAPANESE, &atari, 0), TRY_MOVE_BAD_POINT);
    EXPECT_EQ(atari, 0);
}

TEST_F(LegalityTest, SearchMoveListNumbering)
{
    new_game(19, 325, 1, 1000);
    EXPECT_EQ(search_size, 19);
    ASSERT_EQ(try_move(0, BLACK, JAPANESE, nullptr, 0), TRY_MOVE_PLAYED);
    ASSERT_EQ(try_move(360, WHITE, JAPANESE, nullptr, 0), TRY_MOVE_PLAYED);
    ASSERT_EQ(try_move(PASS, BLACK, JAPANESE, nullptr, 0), TRY_MOVE_PLAYED);
    ASSERT_EQ(try_move(20, WHITE, JAPANESE, nullptr, 0), TRY_MOVE_PLAYED);
    ASSERT_EQ(search_move_count, 4);
    EXPECT_EQ(std::vector<int32_t>(search_moves.begin(), search_moves.begin() + 4), (std::vector<int32_t>{21, 399, 0, 42}));
    EXPECT_EQ(std::vector<int32_t>(search_move_color.begin(), search_move_color.begin() + 4),
              (std::vector<int32_t>{BLACK, WHITE, BLACK, WHITE}));
    int point = 0;
    EXPECT_EQ(undo_search_move(JAPANESE, point), 0);
    EXPECT_EQ(search_move_count, 3);
    EXPECT_EQ(undo_search_move_plain(JAPANESE, point), 0);
    EXPECT_EQ(search_move_count, 3);

    new_game(9, 325, 1, 1000);
    EXPECT_EQ(search_size, 9);
    EXPECT_EQ(search_move_count, 0);
    ASSERT_EQ(try_move(80, BLACK, JAPANESE, nullptr, 0), TRY_MOVE_PLAYED);
    EXPECT_EQ(search_moves[0], 9 * 20 + 9);
}


TEST_F(LegalityTest, HooksAroundTheStone)
{
    new_game(9, 325, 1, 1000);
    game_call_trace trace;
    game_trace = &trace;
    ASSERT_EQ(try_move(40, BLACK, CHINESE, nullptr, 0), TRY_MOVE_PLAYED);
    std::vector<std::string> names = call_names(trace);
    ASSERT_GE(names.size(), 5u);
    EXPECT_EQ(names[0], "run_eval_passes");
    EXPECT_EQ(names[1], "update_pattern_matches");
    EXPECT_EQ(names[2], "bit_boards_place_stone");
    EXPECT_EQ(names[names.size() - 2], "joseki_after_move");
    EXPECT_EQ(names.back(), "rescan_patterns_for_move");
    EXPECT_EQ(trace.calls[trace.count - 1].args[0], 0);
    EXPECT_EQ(trace.calls[trace.count - 1].args[1], 1);

    // A move refused after the stone was placed gets neither after-hook.
    ASSERT_EQ(ab::setup_game(suicide_2), 0);
    trace.count = 0;
    ASSERT_EQ(try_move(ab::marked(suicide_2, 'a'), BLACK, CHINESE, nullptr, 0), TRY_MOVE_ILLEGAL);
    names = call_names(trace);
    EXPECT_EQ(names[0], "run_eval_passes");
    EXPECT_EQ(std::count(names.begin(), names.end(), "joseki_after_move"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "rescan_patterns_for_move"), 0);
}

// Each limit: run the pool down to one short of the reserve, and the next move (a pass
// included) is refused with nothing changed; one more free (a number taken off before,
// so none is listed twice) and it is played.
struct limit_case {
    const char* name;
    std::function<void()> run_down; // leaves the pool at its limit
    std::function<void()> give_one; // one more free
    int code;                       // what out_of_resources answers at the limit
};

void keep_free(cell_list& list, int n)
{
    for (int k = list_length(list); k > n; k--)
        list_pop_front(list);
}

TEST_F(LegalityTest, EachResourceLimitRefusesTheNextMove)
{
    cell_list hoard = EOL;
    const limit_case cases[] = {
        {"string ids", [] { string_count = RESOURCE_STRING_LIMIT; }, [] { string_count--; }, RESOURCE_STRINGS},
        {"armies", [] { keep_free(free_armies, RESOURCE_MIN_FREE_ARMIES - 1); },
         [] { list_push_front(1, free_armies); }, RESOURCE_ARMIES},
        {"eye records", [] { keep_free(eye_free, RESOURCE_MIN_FREE_EYES - 1); },
         [] { list_push_front(1, eye_free); }, RESOURCE_EYES},
        {"connections", [] { keep_free(free_conns, RESOURCE_MIN_FREE_CONNS - 1); },
         [] { list_push_front(0, free_conns); }, RESOURCE_CONNS},
        {"list cells",
         [&hoard] {
             for (int k = list_length(list_free_head); k > RESOURCE_MIN_FREE_CELLS - 1; k--)
                 list_push_front(0, hoard);
         },
         [&hoard] { list_pop_front(hoard); }, RESOURCE_CELLS},
        {"exhausted pool", [] { list_pool_exhausted = true; }, [] { list_pool_exhausted = false; }, RESOURCE_CELLS},
    };
    for (const limit_case& c : cases) {
        SCOPED_TRACE(c.name);
        new_game(9, 325, 1, 1000);
        hoard = EOL;
        ASSERT_EQ(try_move(40, BLACK, CHINESE, nullptr, 0), TRY_MOVE_PLAYED);
        c.run_down();
        EXPECT_EQ(out_of_resources(), c.code);
        ab::snapshot before;
        EXPECT_EQ(try_move(41, WHITE, CHINESE, nullptr, 0), TRY_MOVE_NO_RESOURCES);
        EXPECT_EQ(try_move(PASS, WHITE, CHINESE, nullptr, 0), TRY_MOVE_NO_RESOURCES);
        EXPECT_EQ(ab::snapshot().diff(before), "");
        c.give_one();
        EXPECT_EQ(out_of_resources(), RESOURCE_OK);
        EXPECT_EQ(try_move(41, WHITE, CHINESE, nullptr, 0), TRY_MOVE_PLAYED);
    }
    // Two limits reached at once: the first in the order answers.
    new_game(9, 325, 1, 1000);
    keep_free(free_conns, RESOURCE_MIN_FREE_CONNS - 1);
    keep_free(free_armies, RESOURCE_MIN_FREE_ARMIES - 1);
    EXPECT_EQ(out_of_resources(), RESOURCE_ARMIES);
    new_game(9, 325, 1, 1000);
}

TEST_F(LegalityTest, GameOfTwoThousandMovesTakesNoMore)
{
    new_game(9, 325, 1, 1000);
    while (move_count < MAX_GAME_MOVES)
        ASSERT_EQ(try_move(PASS, move_count & 1, CHINESE, nullptr, 0), TRY_MOVE_PLAYED);
    EXPECT_EQ(out_of_resources(), RESOURCE_GAME_LENGTH);
    EXPECT_EQ(try_move(PASS, BLACK, CHINESE, nullptr, 0), TRY_MOVE_NO_RESOURCES);
    EXPECT_EQ(try_move(40, BLACK, CHINESE, nullptr, 0), TRY_MOVE_NO_RESOURCES);
    EXPECT_EQ(move_count, MAX_GAME_MOVES);
}

} // namespace
