// The reason pipeline: the steps each sequence runs, in order and under their gates
// (one table over level, phase, rules kind, ko and winning state), its result, the
// learned-game reasons (one table of value and skips), and seeded games on every board
// size and level after which board, moves, ko point and list pool are as found.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/patterns.h"
#include "board/board.h"
#include "board/levels.h"
#include "movegen/joseki.h"
#include "movegen/movegen.h"
#include "movegen/reasons.h"
#include "support/ascii_board.h"

namespace {

namespace ab = ascii_board;

constexpr const char* DIAGRAM = R"(
    . . . . . . . . .
    . . . . . . . . .
    . . X O . . . . .
    . . X O O . . . .
    . . . X O . . . .
    . . X . X O . . .
    . . . . . . . . .
    . . . . . . . . .
    . . . . . . . . .)";

// The free cells of the list pool, with the cells a taken-back reading move keeps in
// its slot above move_count until the next move made there gives them back.
int free_cells()
{
    int n = 0;
    for (uint16_t c = list_free_head; c != EOL; c = list_next[c])
        n++;
    for (int m = move_count; m < MAX_MOVES; m++)
        n += static_cast<int>(ab::list_values(move_merged[m]).size() + ab::list_values(move_captured[m]).size());
    return n;
}

// The cells the reason records hold on the points' lists.
int reason_cells()
{
    int n = 0;
    for (cell_list head : point_reasons)
        n += static_cast<int>(ab::list_values(head).size());
    return n;
}

class PipelineTest : public ::testing::Test {
protected:
    game_call_trace trace;

    void SetUp() override
    {
        pattern_init();
        joseki_init();
        run_threshold = {run_threshold_black[0], run_threshold_white[0]};
        ASSERT_EQ(ab::setup_game(DIAGRAM), 0);
        reason_trace = &trace;
    }
    void TearDown() override
    {
        reason_trace = nullptr;
        reason_layer = 0;
        ko_point = NOSQUARE;
        game_phase = PHASE_OPENING;
        winning_state = 2;
    }
    void at_level(int level)
    {
        play_level = level;
        build_level_tables();
        run_eval_passes(DIRTY_FULL);
    }
    std::vector<std::string> steps() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < std::min(trace.count, game_call_trace::CAPACITY); i++)
            out.emplace_back(trace.calls[i].name);
        return out;
    }
};

// The steps of the whole sequence when every gate is open, in order (weak_army_strategy
// and dead_group_reasons exclude each other by winning_state).
TEST_F(PipelineTest, StepsRunInTheirOrder)
{
    at_level(5);
    game_phase = PHASE_END;
    winning_state = 3;
    ko_point = static_cast<int16_t>(ab::vertex_point("A1"));
    EXPECT_EQ(generate_move_reasons(0, BLACK, 0, RULES_CGOS, 0), liberty_shortage_reasons(BLACK));
    const std::vector<std::string> full = {
        "run_eval_passes",    "init_move_reasons",       "opening_corner_moves",  "attack_group_reasons",
        "own_weak_group_reasons", "all_link_reasons",    "pattern_reasons",       "add_learned_move_reasons",
        "corner_approach_moves", "joseki_move_reasons",  "scan_side",             "boundary_reasons",
        "weak_army_strategy", "contact_shape_reasons",   "ko_threat_reasons",     "liberty_shortage_reasons",
        "dame_liberty_reasons", "urgent_reply_reasons"};
    EXPECT_EQ(steps(), full);
    EXPECT_EQ(reason_layer, 0);

    trace.count = 0;
    generate_move_reasons_light(BLACK, 0, RULES_JAPANESE, 2.0F, 3);
    const std::vector<std::string> light = {
        "init_move_reasons",  "opening_corner_moves", "attack_group_reasons", "own_weak_group_reasons",
        "all_link_reasons",   "pattern_reasons",      "add_learned_move_reasons", "corner_approach_moves",
        "joseki_move_reasons", "scan_side",           "boundary_reasons",     "urgent_reply_reasons",
        "ko_threat_reasons",  "liberty_shortage_reasons"};
    EXPECT_EQ(steps(), light);
    EXPECT_EQ(trace.calls[0].args[0], 3);
    EXPECT_EQ(reason_layer, 0);
}

TEST_F(PipelineTest, GatesFollowLevelPhaseRulesKoAndWinningState)
{
    struct row {
        int level;
        int phase;
        int rules;
        bool ko;
        int winning;
        bool passed_out; // num_points passes played: the last move is a pass
        std::set<std::string> gated; // the gated steps that run
    };
    const std::string A = "corner_approach_moves", J = "joseki_move_reasons", K = "ko_threat_reasons",
                      W = "weak_army_strategy", D = "dead_group_reasons", L = "liberty_shortage_reasons",
                      M = "dame_liberty_reasons";
    const row rows[] = {
        {0, PHASE_MIDDLE, RULES_JAPANESE, true, 3, false, {L}},
        {1, PHASE_MIDDLE, RULES_JAPANESE, true, 0, false, {L}},
        {2, PHASE_MIDDLE, RULES_JAPANESE, true, 3, false, {A, K, L}},
        {3, PHASE_MIDDLE, RULES_JAPANESE, true, 3, false, {A, K, W, L}},
        {3, PHASE_MIDDLE, RULES_JAPANESE, false, 0, false, {A, L}},
        {3, PHASE_OPENING, RULES_JAPANESE, false, 2, false, {A, L}},
        {4, PHASE_OPENING, RULES_JAPANESE, false, 0, false, {A, J}},
        {5, PHASE_OPENING, RULES_CGOS, false, 2, false, {A, J}},
        {4, PHASE_MIDDLE, RULES_JAPANESE, false, 0, false, {A, J, D, L}},
        {4, PHASE_MIDDLE, RULES_JAPANESE, false, 1, false, {A, J, D, L}},
        {5, PHASE_MIDDLE, RULES_JAPANESE, false, 2, false, {A, J, L}},
        {5, PHASE_MIDDLE, RULES_JAPANESE, false, 4, false, {A, J, W, L}},
        {5, PHASE_MIDDLE, RULES_JAPANESE, false, 4, true, {A, J, L}},
        {5, PHASE_END, RULES_CGOS, false, 2, false, {A, J, L, M}},
        {5, PHASE_END, RULES_CHINESE, false, 2, false, {A, J, L}},
        {5, PHASE_MIDDLE, RULES_CGOS, false, 2, false, {A, J, L}},
    };
    const std::set<std::string> all_gated = {A, J, K, W, D, L, M};
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << "level " << r.level << " phase " << r.phase << " rules " << r.rules
                                        << " ko " << r.ko << " winning " << r.winning << " passed " << r.passed_out);
        ASSERT_EQ(ab::setup_game(DIAGRAM), 0);
        for (int i = 0; r.passed_out && i < num_points; i++)
            ASSERT_EQ(place_stone(PASS, i % 2, 1), PLACE_LEGAL);
        at_level(r.level);
        game_phase = r.phase;
        winning_state = r.winning;
        ko_point = r.ko ? static_cast<int16_t>(ab::vertex_point("A1")) : NOSQUARE;
        trace.count = 0;
        int result = generate_move_reasons(0, BLACK, 0, r.rules, 0);
        std::set<std::string> ran;
        for (const std::string& s : steps())
            if (all_gated.count(s) != 0)
                ran.insert(s);
        EXPECT_EQ(ran, r.gated);
        EXPECT_EQ(reason_layer, 0);
        EXPECT_EQ(result, r.gated.count(L) == 0 ? 1 : liberty_shortage_reasons(BLACK));
    }
}

// The light sequence: the same generators at every level, the ko threats only from level
// 2 while a ko point is set, and the layer back at 0.
TEST_F(PipelineTest, LightSequenceRunsItsGeneratorsAtEveryLevel)
{
    for (int level : {0, 1, 2, 5}) {
        for (bool ko : {false, true}) {
            SCOPED_TRACE(testing::Message() << "level " << level << " ko " << ko);
            at_level(level);
            ko_point = ko ? static_cast<int16_t>(ab::vertex_point("A1")) : NOSQUARE;
            trace.count = 0;
            generate_move_reasons_light(WHITE, 0, RULES_JAPANESE, 1.0F, 2);
            std::vector<std::string> s = steps();
            EXPECT_EQ(std::count(s.begin(), s.end(), "joseki_move_reasons"), 1);
            EXPECT_EQ(std::count(s.begin(), s.end(), "corner_approach_moves"), 1);
            EXPECT_EQ(std::count(s.begin(), s.end(), "liberty_shortage_reasons"), 1);
            EXPECT_EQ(std::count(s.begin(), s.end(), "ko_threat_reasons"), ko && level >= 2 ? 1 : 0);
            EXPECT_EQ(reason_layer, 0);
        }
    }
}

// The learned continuations of the current position: one position record whose moves
// are given as (point, count), the win counts by result.
class LearnedReasonTest : public PipelineTest {
protected:
    static constexpr uint64_t KEY = 0x123456789ABC0000ULL;

    void SetUp() override
    {
        PipelineTest::SetUp();
        ASSERT_EQ(learn_alloc(4, 8), 0);
        learn_loaded = 1;
    }
    void TearDown() override
    {
        learn_free();
        move_hashes[move_count] = {};
        PipelineTest::TearDown();
    }
    // The position of the current move holds these continuations of BLACK and results.
    void learn(const std::vector<std::pair<int, int>>& moves, std::array<uint16_t, LEARN_RESULTS> results)
    {
        auto& block = move_hashes[move_count];
        for (int t = 0; t < MOVE_HASH_WORDS; t++)
            block[t] = KEY + (t == 0 ? 0 : 1 + t);
        learn_index = {};
        learn_index[KEY & LEARN_BUCKET_MASK] = 1;
        learn_position& pos = learn_positions[1];
        pos = learn_position{};
        pos.link_key = KEY & ~LEARN_LINK_MASK;
        pos.first_move = 1;
        pos.results = results;
        pos.category = LEARN_FULL_BOARD;
        for (size_t i = 0; i < moves.size(); i++) {
            learn_move& m = learn_moves[i + 1];
            m.next = i + 1 < moves.size() ? static_cast<uint32_t>(i + 2) : 0;
            m.data = static_cast<uint32_t>(moves[i].second) |
                     static_cast<uint32_t>(BLACK) << LEARN_COLOR_SHIFT |
                     static_cast<uint32_t>(moves[i].first) << LEARN_POINT_SHIFT;
        }
    }
    // The value of the newest code-94 record at p; -1 for none.
    static int learned_value(int p)
    {
        for (uint16_t c = point_reasons[p]; c != EOL; c = list_next[c])
            if (reason_records[list_value[c]].code == 94)
                return reason_records[list_value[c]].value;
        return -1;
    }
};

TEST_F(LearnedReasonTest, ValueAndSkipsFollowCountsAndWins)
{
    struct row {
        int level;
        int max_count;
        int seen; // games, all won by Black when wins is set
        int count;
        bool wins;
        int value; // -1 skipped
    };
    const row rows[] = {
        {5, 40, 0, 1, true, -1},       // 1 < 40 / 20
        {5, 40, 0, 2, false, -1},      // not above 3 and no wins
        {5, 40, 12, 2, true, 200 + 2 * 5 * 50 / 40},
        {5, 40, 0, 4, false, 200 + 4 * 1 * 50 / 40},
        {5, 101, 5, 50, false, 300 + 50 * 3 * 50 / 101},
        {5, 11, 10, 11, true, 200 + 3 * 50},
        {5, 10, 1, 10, true, 100 + 3 * 50},
        {4, 3, 1, 3, true, 100 + 3 * 50},
        {4, 2, 11, 2, true, 1 + 5 * 50},
        {4, 1, 1, 1, true, 0 + 3 * 50},
        {3, 40, 12, 20, false, 50 + 20 * 2 * 50 / 40},
        {0, 1, 1, 1, true, 50 + 2 * 50},
    };
    const int best = ab::vertex_point("G7");
    const int q = ab::vertex_point("G3");
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << "level " << r.level << " max " << r.max_count << " seen " << r.seen
                                        << " count " << r.count << " wins " << r.wins);
        at_level(r.level);
        init_move_reasons(0, 0);
        auto won = static_cast<uint16_t>(r.wins ? r.seen : 0);
        learn({{best, r.max_count}, {q, r.count}}, {won, 0, static_cast<uint16_t>(r.seen - won)});
        add_learned_move_reasons(BLACK);
        EXPECT_EQ(learned_value(q), r.value);
        EXPECT_EQ(learned_move_value(r.level, r.max_count, r.seen, r.count, r.wins ? r.seen : 0), r.value);
    }
}

TEST_F(LearnedReasonTest, HalvedAtAnOpeningPointAndNothingAtMoveZero)
{
    at_level(5);
    const int q = ab::vertex_point("G3");
    init_move_reasons(0, 0);
    add_move_reason(static_cast<int16_t>(q), 0, 0, NOSQUARE, 0);
    learn({{q, 40}}, {3, 0, 0});
    add_learned_move_reasons(BLACK);
    EXPECT_EQ(learned_value(q), (200 + 3 * 50) / 2);

    new_game(9, 325, 1, 1000);
    init_move_reasons(0, 0);
    learn({{q, 40}}, {3, 0, 0});
    add_learned_move_reasons(BLACK);
    EXPECT_EQ(learned_value(q), -1);
    EXPECT_EQ(reason_count, 0);
}

struct seeded_game {
    int size;
    int level;
    int moves;
    unsigned seed;
};

// Random game moves on the game path, both sequences for both colours every few moves:
// the board, move_count, the ko point and the list pool (free cells and the records'
// cells together) are as found, reason_layer is 0, and no value lands off the board.
TEST_F(PipelineTest, SeededGamesLeaveEverythingAsFound)
{
    const seeded_game games[] = {{7, 0, 30, 1}, {9, 1, 45, 2}, {9, 2, 45, 3},
                                 {13, 3, 50, 4}, {13, 4, 50, 5}, {19, 5, 40, 6}};
    for (const seeded_game& g : games) {
        SCOPED_TRACE(testing::Message() << g.size << "x" << g.size << " level " << g.level);
        std::mt19937 rng(g.seed);
        new_game(g.size, 325, 1, 1000);
        play_level = g.level;
        build_level_tables();
        int color = BLACK;
        for (int i = 0; i < g.moves; i++) {
            int p = static_cast<int>(rng() % static_cast<unsigned>(num_points));
            if (point_string[p] != NOSTRING || p == ko_point)
                continue;
            if (place_stone(p, color, 1) != PLACE_LEGAL) {
                take_back_move();
                continue;
            }
            color = 1 - color;
            run_eval_passes(0);
            if (i % 5 != 0)
                continue;
            for (int c : {BLACK, WHITE}) {
                for (int light : {0, 1}) {
                    SCOPED_TRACE(testing::Message() << "move " << move_count << " colour " << c << " light " << light);
                    const int layer = light ? 1 + i % 28 : 0;
                    const std::string board = ab::render();
                    const int moves = move_count;
                    const int16_t ko = ko_point;
                    const int cells = free_cells() + reason_cells();
                    const int strings = string_count;
                    move_value[layer][NOSQUARE] = 0;
                    move_value[layer][PASS] = 0;
                    if (light)
                        generate_move_reasons_light(c, 0, RULES_JAPANESE, 1.0F, layer);
                    else
                        (void)generate_move_reasons(0, c, 0, RULES_JAPANESE, 0);
                    EXPECT_EQ(ab::render(), board);
                    EXPECT_EQ(move_count, moves);
                    EXPECT_EQ(ko_point, ko);
                    EXPECT_EQ(string_count, strings);
                    EXPECT_EQ(free_cells() + reason_cells(), cells);
                    EXPECT_EQ(reason_layer, 0);
                    EXPECT_EQ(move_value[layer][NOSQUARE], 0);
                    EXPECT_EQ(move_value[layer][PASS], 0);
                }
            }
        }
    }
}

} // namespace
