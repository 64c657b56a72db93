// The evaluation driver: the passes in their order and mode, runs only when something
// changed, the score of an empty board by rules kind and handicap, the assessments
// drawn from a score, the phase margin by move number, and a full evaluation that
// gives the same figures however often it runs.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "board/game_path.h"
#include "mcsearch/mcsearch.h"
#include "movegen/joseki.h"
#include "engine/engine.h"
#include "movegen/movegen.h"
#include "support/ascii_board.h"

namespace {

std::vector<std::string> names(const game_call_trace& t)
{
    std::vector<std::string> out;
    for (int i = 0; i < t.count && i < game_call_trace::CAPACITY; i++)
        out.emplace_back(t.calls[i].name);
    return out;
}

class EvalDriver : public ::testing::Test {
protected:
    void SetUp() override
    {
        joseki_init();
        new_game(19, 325, 1, 1000);
        play_level = 4;
    }
    void TearDown() override { eval_trace = nullptr; }
};

TEST_F(EvalDriver, TenPassesInOrder)
{
    game_call_trace trace;
    eval_trace = &trace;
    run_eval_passes(1);
    const std::vector<std::string> expected = {
        "pass_dirty",          "pass_tactics", "update_distance_map", "update_connections",  "pass_rebuild_armies",
        "update_edges",        "update_eyes",  "pass_armies",         "update_point_owners", "update_influence"};
    EXPECT_EQ(names(trace), expected);
}

TEST_F(EvalDriver, ModeByForceAndChangedCount)
{
    struct mode_case {
        int force;
        int changed;
        int mode;
    };
    const mode_case cases[] = {{1, 0, 0}, {2, 0, 2}, {0, 5, 0}, {1, 5, 0}, {0, MAX_MOVES, 2}, {1, MAX_MOVES, 2}};
    for (const mode_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "force " << c.force << " changed " << c.changed);
        for (int i = 0; i < c.changed; i++)
            changed_points[i] = 0;
        changed_count = c.changed;
        game_call_trace trace;
        eval_trace = &trace;
        run_eval_passes(c.force);
        eval_trace = nullptr;
        ASSERT_GE(trace.count, 2);
        EXPECT_EQ(trace.calls[0].args[0], c.mode);
        EXPECT_EQ(trace.calls[1].args[0], c.mode);
        EXPECT_EQ(changed_count, 0);
    }
}

TEST_F(EvalDriver, RunsOnlyWhenSomethingChanged)
{
    int runs = eval_run_count;
    run_eval_passes(0);
    EXPECT_EQ(eval_run_count, runs);
    run_eval_passes(1);
    EXPECT_EQ(eval_run_count, runs + 1);
    EXPECT_EQ(eval_fresh, 1);

    ASSERT_EQ(try_move(60, BLACK, RULES_JAPANESE, nullptr, 0), TRY_MOVE_PLAYED);
    EXPECT_NE(changed_count, 0);
    runs = eval_run_count;
    int first = evaluate_position(WHITE, 0, RULES_JAPANESE);
    EXPECT_EQ(evaluate_position(WHITE, 0, RULES_JAPANESE), first);
    EXPECT_EQ(eval_run_count, runs + 1);
    EXPECT_EQ(changed_count, 0);
}

TEST_F(EvalDriver, EmptyBoardScoreByRulesAndHandicap)
{
    set_phase_margin();
    ASSERT_EQ(phase_margin, 350);
    struct score_case {
        const char* name;
        int color;
        int handicap;
        int rules;
        int score;
    };
    const score_case cases[] = {
        {"Japanese, White", WHITE, 0, RULES_JAPANESE, 375 + 350},
        {"Japanese, Black", BLACK, 0, RULES_JAPANESE, -325 + 350},
        {"Japanese, handicap 2, Black", BLACK, 2, RULES_JAPANESE, -(325 + 100 - 50) + 350},
        {"Chinese, White", WHITE, 0, RULES_CHINESE, 325 + 350},
        {"Chinese, handicap 2, White", WHITE, 2, RULES_CHINESE, 325 + 100 + 350},
        {"kind 1, handicap 2, White", WHITE, 2, 1, 325 + 50 + 350},
        {"CGOS, handicap 2, White", WHITE, 2, RULES_CGOS, 325 + 350},
    };
    for (const score_case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(evaluate_position(c.color, c.handicap, c.rules), c.score);
    }
}

TEST_F(EvalDriver, WinningStateBySizeAndScore)
{
    struct state_case {
        int size;
        int score;
        int state;
    };
    const state_case cases[] = {{19, 2500, 4}, {19, 1200, 3}, {19, 700, 2}, {19, 0, 2},  {19, -600, 1},
                                {19, -1200, 0}, {9, 1200, 4},  {9, 700, 3},  {9, 300, 2}, {9, -600, 0}};
    for (const state_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << "x" << c.size << " score " << c.score);
        new_game(c.size, 0, 1, 1000);
        phase_margin = 0;
        // White's score on an empty board under Japanese rules is komi + 50.
        set_komi(c.score - 50);
        EXPECT_EQ(assess_position(WHITE, 0, RULES_JAPANESE), c.score);
        EXPECT_EQ(winning_state, c.state);
        EXPECT_EQ(game_phase, PHASE_OPENING);
    }
}

TEST_F(EvalDriver, AggressivenessAndRunThresholdsByHandicap)
{
    phase_margin = 0;
    // White, handicap 4, score -2500: 5 + 2 + 2.
    set_komi(-2500 - 200);
    EXPECT_EQ(assess_position(WHITE, 4, RULES_JAPANESE), -2500);
    EXPECT_EQ(aggressiveness, 9);
    EXPECT_EQ(run_threshold, (std::array<int32_t, 2>{18, 12}));
    // Black, handicap 9, score 3000: 5 - 4 - 3, kept at 0.
    set_komi(-3000 - 400);
    EXPECT_EQ(assess_position(BLACK, 9, RULES_JAPANESE), 3000);
    EXPECT_EQ(aggressiveness, 0);
    EXPECT_EQ(run_threshold, (std::array<int32_t, 2>{19, 11}));
    // Handicaps above 9 read the last entries.
    assess_position(BLACK, 25, RULES_JAPANESE);
    EXPECT_EQ(run_threshold, (std::array<int32_t, 2>{19, 11}));
}

TEST_F(EvalDriver, PhaseMarginByMoveAndLevel)
{
    struct margin_case {
        int moves;
        int level;
        int mode;
        int margin;
    };
    const margin_case cases[] = {{0, 4, 0, 350},  {90, 4, 0, 187}, {179, 4, 0, 26}, {180, 4, 0, 25},
                                 {400, 4, 0, 25}, {0, 2, 0, 175},  {180, 2, 0, 12}, {0, 4, 1, 150},
                                 {180, 2, 3, 150}, {0, 4, 2, 350}};
    for (const margin_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "move " << c.moves << " level " << c.level << " mode " << c.mode);
        move_count = c.moves;
        play_level = c.level;
        engine_mode = c.mode;
        set_phase_margin();
        EXPECT_EQ(phase_margin, c.margin);
    }
    move_count = 0;
    engine_mode = 0;
}

} // namespace

namespace {

// The figures of a full evaluation by point: for a stone its string's class, life values
// and threat and its army's fields, the army named by its lowest point and number; for
// an empty point its eye record's values and vital entries, shape and edge marks; for
// every point the influence of both colours and the territory.
std::vector<std::vector<int>> figures()
{
    std::array<int, MAX_ARMIES + 1> lowest;
    lowest.fill(-1);
    for (int p = 0; p < num_points; p++) {
        int s = point_string[p];
        if (s != NOSTRING && lowest[string_army[s]] == -1)
            lowest[string_army[s]] = p;
    }
    std::vector<std::vector<int>> out;
    for (int p = 0; p < num_points; p++) {
        int s = point_string[p];
        std::vector<int> r;
        if (s != NOSTRING) {
            int a = string_army[s];
            r = {string_aliveness[s], string_life_values[s][0], string_life_values[s][1], string_mean_life[s],
                 string_threat[s], lowest[a], a};
            if (a < MAX_ARMIES)
                r.insert(r.end(), {army_run_value[a], army_link_run[a], army_eye_total[a], army_eye_pot[a],
                                   army_best_make[a], army_best_make_point[a], army_second_make[a],
                                   army_make_after_break[a], army_extra_eyes[a], army_libcount[a], army_score[a]});
        } else {
            int e = point_eye[p];
            r = {e != 0 ? eye_type[e] : -1, eye_min[e], eye_val[e], eye_max[e], eye_pot[e],
                 static_cast<int>(ascii_board::list_values(point_eye_vital[p]).size()), point_shape[p], edge_flags[p],
                 edge_count[p]};
        }
        r.insert(r.end(), {influence[2 * p], influence[2 * p + 1], point_territory[p]});
        out.push_back(r);
    }
    out.push_back({life_total, territory_total});
    return out;
}

} // namespace

// Seeded middle games whose second full evaluation once changed an eye (the records'
// re-examine order followed the ids the first run handed out) or an army's make-life
// figures (every regrouping gave each army a new number, and the army pass follows the
// numbers).
TEST_F(EvalDriver, FullEvaluationIsAFunctionOfThePosition)
{
    struct game_case {
        unsigned seed;
        int moves;
    };
    for (game_case c : {game_case{2, 200}, game_case{6, 180}, game_case{27, 285}}) {
        SCOPED_TRACE(c.seed);
        new_game(19, 325, 1, 1000);
        set_level(5);
        std::mt19937 rng(c.seed);
        int color = BLACK;
        for (int move = 0; move < c.moves; move++)
            if (ascii_board::random_stone(rng, color))
                color = 1 - color;
        run_eval_passes(DIRTY_FULL);
        std::vector<std::vector<int>> first = figures();
        auto conns = ascii_board::snapshot::conn_records();
        for (int run = 0; run < 2; run++) {
            run_eval_passes(DIRTY_FULL);
            std::vector<std::vector<int>> again = figures();
            for (int p = 0; p < static_cast<int>(first.size()); p++)
                EXPECT_EQ(again[p], first[p]) << "point " << p << ", run " << run;
            EXPECT_EQ(ascii_board::snapshot::conn_records(), conns);
        }
    }
}
