// The knowledge move choice: the time budget and the level it allows (one table, a
// clock of 2^31 - 1 ms among them), the opening noise and its windows, the set-up's
// counters, whether passing is a candidate, the candidate collection, the iterations
// over a scripted lookahead and a scripted clock (re-search, the 2K cut, the budget, a
// later iteration cut short, no used reason, the hard stop in overtime), the
// resignation test, the out-of-resources answer, and whole moves and games after which
// the board and everything the move touched are as found.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/patterns.h"
#include "board/board.h"
#include "board/levels.h"
#include "board/rules.h"
#include "engine/engine.h"
#include "movegen/joseki.h"
#include "movegen/lookahead.h"
#include "movegen/movegen.h"
#include "movegen/reasons.h"
#include "support/ascii_board.h"

#include "generator_fixture.h"

namespace {

namespace ab = ascii_board;

constexpr int32_t NO_VALUE = -32767;
constexpr int32_t OPEN = 0x7FFF;

constexpr const char* MIDDLE = generator_fixture::MIDDLE_GAME;

// Black has nothing left: White's two living walls.
constexpr const char* HOPELESS = R"(
    O O O O O O O O O
    O . O O . O O . O
    O O O O O O O O O
    . . . . . . . . .
    . . . . X . . . .
    . . . . . . . . .
    O O O O O O O O O
    O . O O . O O . O
    O O O O O O O O O)";

// A lone white stone in Black's area.
constexpr const char* DEAD_STONE = R"(
    . . . . . . . . .
    . . . . O . . . .
    . . . . . . . . .
    X X X X X X X X X
    X . X . X . X . X
    . . . . . . . . .
    O O O O O O O O O
    . O . O . O . O .
    . . . . . . . . .)";

// ---- The scripted lookahead and clock ------------------------------------------------

struct try_call {
    int point;
    int32_t alpha;
    int32_t beta;
    float depth;
    uint32_t deadline;
    int first_try;
};

struct script {
    // Per iteration (by depth) and point: the value the lookahead answers; missing
    // points answer 0x7fff (no value).
    std::map<std::pair<int, int>, int32_t> value;
    // Points whose reasons are marked used when they are tried.
    std::vector<int> holds;
    // Added to the clock by each try; the try after which it is added, by call number.
    std::map<int, uint32_t> clock_step;
    int32_t eval_runs_per_try = 0;
    // A value above the null window's alpha is answered as alpha + 1 until the full window.
    bool null_window_fails_high = true;
    std::vector<try_call> calls;
};

script* current = nullptr;
uint32_t fake_now = 1000;

uint32_t fake_clock()
{
    return fake_now;
}

int32_t scripted_try(int point, int32_t alpha, int32_t beta, int, int, int, float depth, uint32_t deadline,
                     int first_try)
{
    script& s = *current;
    s.calls.push_back({point, alpha, beta, depth, deadline, first_try});
    const int n = static_cast<int>(s.calls.size());
    if (s.clock_step.count(n))
        fake_now += s.clock_step[n];
    eval_run_count += s.eval_runs_per_try;
    if (std::find(s.holds.begin(), s.holds.end(), point) != s.holds.end())
        for (uint16_t c = point_reasons[point]; c != EOL; c = list_next[c])
            reason_records[list_value[c]].used = 1;
    auto it = s.value.find({static_cast<int>(depth), point});
    if (it == s.value.end())
        return OPEN;
    int32_t v = it->second;
    if (s.null_window_fails_high && beta == alpha + 1 && v > alpha)
        return beta;
    return v;
}

class MoveChoiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pattern_init();
        joseki_init();
        fake_now = 1000;
        choice_clock = &fake_clock;
    }
    void TearDown() override
    {
        choice_try_move = nullptr;
        choice_clock = &tick_count;
        current = nullptr;
        ko_point = NOSQUARE;
    }
    void at_level(int level)
    {
        set_level(level);
        run_eval_passes(0);
    }
    // Layer-0 reasons by hand: one reason of code 12 with the value at each point.
    void reasons(const std::vector<std::pair<int, int>>& values)
    {
        init_move_reasons(0, 0);
        for (auto [p, v] : values)
            add_move_reason(static_cast<int16_t>(p), 12, v - reason_table[12].extra, NOSQUARE, 0);
    }
    int pt(const char* vertex) { return ab::vertex_point(vertex); }
};

// ---- Budgets and levels --------------------------------------------------------------

TEST_F(MoveChoiceTest, BudgetsAndLevelsFollowTheClock)
{
    struct row {
        uint32_t time;
        int stones, moves, size;
        int64_t t, hard;
        int level; // level 5 after the reduction
    };
    const row rows[] = {
        {1800000, 0, 0, 19, 1481, 2962, 2},          // 19x19 opening: t x 2/18
        {1800000, 0, 16, 19, 14173, 28346, 5},       // past the opening, d = (270 - 16) / 2
        {60000, 10, 0, 19, 4800, 6000, 4},           // overtime
        {60000, 0, 0, 9, 2000, 4000, 3},             // 9x9: d = max(30, 20)
        {60000, 0, 70, 9, 3000, 6000, 4},            // late: d = n / 4 = 20
        {2147483647, 1, 0, 9, 1717986917, 2147483646, 5},  // 4 x time needs 64 bits
        {4294967295u, 1, 0, 9, 3435973836, 4294967295, 5}, // the largest clock
        {1, 5, 0, 9, 0, 0, 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.time << " ms, " << r.stones << " stones, move " << r.moves);
        move_budget b = move_time_budget(r.time, r.stones, r.moves, r.size);
        EXPECT_EQ(b.t, r.t);
        EXPECT_EQ(b.hard, r.hard);
        EXPECT_EQ(reduced_level(5, b.t), r.level);
    }
    struct level_row {
        int level;
        int64_t t;
        int expected;
    };
    const level_row levels[] = {{5, 4000, 4}, {5, 2000, 3}, {5, 1000, 2}, {5, 700, 1}, {5, 5000, 5},
                                {4, 2999, 3}, {4, 3000, 4}, {3, 1499, 2}, {3, 749, 1}, {2, 749, 1},
                                {1, 100, 0}, {0, 100, 0}};
    for (const level_row& r : levels) {
        SCOPED_TRACE(testing::Message() << "level " << r.level << " t " << r.t);
        EXPECT_EQ(reduced_level(r.level, r.t), r.expected);
    }
}

// ---- Set-up: noise and counters ------------------------------------------------------

TEST_F(MoveChoiceTest, NoiseOnlyInItsWindowsAndBelowItsBound)
{
    struct row {
        int level;
        bool noise;
        int moves; // passes played before
        bool expect_noise;
    };
    // 81 points: the opening window is 10 moves, the young one (below level 5) 40.
    const row rows[] = {{5, true, 0, true},   {5, true, 10, false}, {5, false, 0, false},
                        {2, true, 39, true},  {2, true, 40, false}, {0, true, 9, true}};
    const move_budget b = {1000000, 2000000};
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << "level " << r.level << " noise " << r.noise << " moves " << r.moves);
        new_game(9, 325, 1, 1000);
        for (int i = 0; i < r.moves; i++)
            ASSERT_EQ(place_stone(PASS, i % 2, 1), PLACE_LEGAL);
        point_noise.fill(7);
        rt_srand(1);
        knowledge_setup(BLACK, r.level, r.noise, fake_now, b);
        const int bound = static_cast<int>(phase_margin * noise_by_level[r.level]);
        int nonzero = 0;
        for (int p = 0; p < NOISE_POINTS; p++) {
            EXPECT_GE(point_noise[p], 0);
            EXPECT_LT(point_noise[p], bound);
            nonzero += point_noise[p] != 0;
        }
        EXPECT_EQ(nonzero > 0, r.expect_noise);
        for (int i = NOISE_COUNTERS_FIRST; i < NOISE_LEVEL_SLOT; i++)
            EXPECT_EQ(point_noise[i], 0);
        EXPECT_EQ(point_noise[NOISE_LEVEL_SLOT], 7);
        EXPECT_EQ(play_level, r.level);
        if (r.level < 5) {
            EXPECT_EQ(eval_run_count, 0);
        }
        EXPECT_EQ(node_counter, 0);
    }
}

// ---- The pass rule -------------------------------------------------------------------

TEST_F(MoveChoiceTest, PassIsACandidateOnlyWhenTheRulesLetIt)
{
    new_game(9, 325, 1, 1000);
    at_level(2);
    EXPECT_EQ(pass_allowed(BLACK, RULES_CHINESE), 0); // move 0
    ASSERT_EQ(ab::setup_game(MIDDLE), 0);
    at_level(2);
    EXPECT_EQ(pass_allowed(BLACK, RULES_CHINESE), 0); // early, the last move a stone
    ASSERT_EQ(try_move(PASS, WHITE, RULES_CHINESE, nullptr, 0), TRY_MOVE_PLAYED);
    EXPECT_EQ(pass_allowed(BLACK, RULES_CHINESE), 1); // after the opponent's pass

    ASSERT_EQ(ab::setup_game(DEAD_STONE), 0);
    at_level(2);
    ASSERT_EQ(try_move(PASS, WHITE, RULES_CHINESE, nullptr, 0), TRY_MOVE_PLAYED);
    const int stone = point_string[pt("E8")];
    ASSERT_GT(string_aliveness[stone], 17) << "the lone stone should be dead";
    EXPECT_EQ(pass_allowed(BLACK, RULES_CHINESE), 1);
    EXPECT_EQ(pass_allowed(BLACK, RULES_CGOS), 0); // the dead stone must be taken first
    EXPECT_EQ(pass_allowed(WHITE, RULES_CGOS), 1);
}

// ---- The candidate collection --------------------------------------------------------

TEST_F(MoveChoiceTest, CollectsGivenMoveFirstThenPassThenReasonedPoints)
{
    ASSERT_EQ(ab::setup_game(MIDDLE), 0);
    at_level(2);
    point_noise.fill(0);
    const int a = pt("A1"), b = pt("B1"), c = pt("J9"), d = pt("H8"), e = pt("G2");
    reasons({{a, 100}, {b, 300}, {c, -40}, {d, 50}, {e, 10}, {pt("C8"), 500}}); // C8 is occupied
    point_noise[c] = 30;  // -40 + 30 stays negative
    point_noise[d] = 20;
    const int16_t exclude[] = {static_cast<int16_t>(e)};

    EXPECT_EQ(collect_candidates(1, 1, BLACK, static_cast<int16_t>(b), 1, exclude), 1);
    std::vector<int> got(candidate_list.begin(), candidate_list.begin() + candidate_count);
    EXPECT_EQ(got, (std::vector<int>{b, PASS, d, a}));
    EXPECT_EQ(move_value[0][d], 70); // the noise stays in the value
    EXPECT_EQ(move_value[0][b], 300); // the given move carries no noise

    // Without a given move (PASS or NOSQUARE) and without passing.
    for (int16_t none : {PASS, NOSQUARE}) {
        reasons({{a, 100}, {b, 300}});
        EXPECT_EQ(collect_candidates(0, 0, BLACK, none, 0, nullptr), 0);
        got.assign(candidate_list.begin(), candidate_list.begin() + candidate_count);
        EXPECT_EQ(got, (std::vector<int>{a, b}));
    }
}

TEST_F(MoveChoiceTest, RunningKoForbidsTheEarlierKoPoint)
{
    ASSERT_EQ(ab::setup_game(MIDDLE), 0); // 15 stones
    at_level(2);
    point_noise.fill(0);
    const int old_ko = pt("A1"), other = pt("B1");
    reasons({{old_ko, 100}, {other, 100}});
    // A ko point before each of the last four moves and now; the one before the move
    // two back is A1.
    for (int k = 1; k <= 4; k++)
        move_saved_ko[move_count - k] = static_cast<int16_t>(pt("J1"));
    move_saved_ko[move_count - 2] = static_cast<int16_t>(old_ko);
    ko_point = static_cast<int16_t>(pt("J2"));
    EXPECT_EQ(ko_rule_forbids(old_ko), 1);
    EXPECT_EQ(ko_rule_forbids(ko_point), 1);
    collect_candidates(0, 0, BLACK, NOSQUARE, 0, nullptr);
    std::vector<int> got(candidate_list.begin(), candidate_list.begin() + candidate_count);
    EXPECT_EQ(got, (std::vector<int>{other}));
    EXPECT_EQ(point_has_reason(old_ko, 36), 1);
    EXPECT_EQ(move_value[0][old_ko], 100 + reason_table[36].base + reason_table[36].extra - 20000);

    // One of the four without a ko point: no running fight.
    reasons({{old_ko, 100}, {other, 100}});
    move_saved_ko[move_count - 3] = NOSQUARE;
    EXPECT_EQ(ko_rule_forbids(old_ko), 0);
    collect_candidates(0, 0, BLACK, NOSQUARE, 0, nullptr);
    EXPECT_EQ(candidate_count, 2);
    EXPECT_EQ(forbid_point(old_ko), 0); // the book forbids nothing yet
    EXPECT_EQ(forbid_point(pt("C8")), 1);
    EXPECT_EQ(point_has_reason(pt("C8"), 37), 1);
}

// ---- The iterations ------------------------------------------------------------------

class IterationTest : public MoveChoiceTest {
protected:
    script s;
    int16_t move = NOSQUARE;

    void SetUp() override
    {
        MoveChoiceTest::SetUp();
        ASSERT_EQ(ab::setup_game(MIDDLE), 0);
        at_level(2);
        point_noise.fill(0);
        current = &s;
        choice_try_move = &scripted_try;
        eval_run_count = 0;
    }
    // Candidates by descending move_value: A1 500, B1 400, C1 300, D1 200, E1 100, F1 50.
    std::vector<int> six()
    {
        std::vector<int> pts = {pt("A1"), pt("B1"), pt("C1"), pt("D1"), pt("E1"), pt("F1")};
        reasons({{pts[0], 500}, {pts[1], 400}, {pts[2], 300}, {pts[3], 200}, {pts[4], 100}, {pts[5], 50}});
        collect_candidates(0, 0, BLACK, NOSQUARE, 0, nullptr);
        s.holds = pts;
        return pts;
    }
    choice_outcome run(int level, move_budget b, bool overtime = false, int first = 0)
    {
        return search_candidates(BLACK, 0, RULES_JAPANESE, level, first, fake_now, b, overtime, &move);
    }
    std::vector<int> tried() const
    {
        std::vector<int> out;
        for (const try_call& c : s.calls)
            out.push_back(c.point);
        return out;
    }
};

TEST_F(IterationTest, NullWindowThenReSearchOfABetterCandidate)
{
    auto p = six();
    s.value = {{{0, p[0]}, 100}, {{0, p[1]}, 300}, {{0, p[2]}, 50}, {{0, p[3]}, 80}};
    choice_outcome out = run(2, {100000, 200000}); // K = 4
    EXPECT_EQ(out.move, p[1]);
    EXPECT_EQ(out.score, 300);
    EXPECT_EQ(move, p[1]);
    EXPECT_EQ(move_point[move_count], p[1]);
    ASSERT_GE(s.calls.size(), 3u);
    EXPECT_EQ(s.calls[0].alpha, NO_VALUE);
    EXPECT_EQ(s.calls[0].beta, OPEN);
    EXPECT_EQ(s.calls[0].first_try, 1);
    EXPECT_EQ(s.calls[1].point, p[1]); // null window around 100 fails high
    EXPECT_EQ(s.calls[1].alpha, 100);
    EXPECT_EQ(s.calls[1].beta, 101);
    EXPECT_EQ(s.calls[2].point, p[1]); // searched again with the full window
    EXPECT_EQ(s.calls[2].alpha, 100);
    EXPECT_EQ(s.calls[2].beta, OPEN);
    EXPECT_EQ(s.calls[2].first_try, 0);
    EXPECT_EQ(s.calls[3].alpha, 300); // later ones around the new best
    EXPECT_EQ(lookahead_score[p[1]], 300);
    EXPECT_EQ(lookahead_score[p[2]], 50);
    EXPECT_EQ(lookahead_score[p[4]], NO_VALUE); // never reached a value
}

TEST_F(IterationTest, IterationEndsAfterTwiceKScored)
{
    auto p = six();
    for (int q : p)
        s.value[{0, q}] = 10;
    s.null_window_fails_high = false;
    run(0, {100000, 200000}); // K = 1: two candidates scored, then the end
    EXPECT_EQ(tried(), (std::vector<int>{p[0], p[1]}));
    s.calls.clear();
    // Candidates without a value do not count.
    s.value.erase({0, p[0]});
    run(0, {100000, 200000});
    EXPECT_EQ(tried(), (std::vector<int>{p[0], p[1], p[2]}));
}

TEST_F(IterationTest, EvaluationBudgetEndsTheFirstIterationAfterK)
{
    auto p = six();
    for (int q : p)
        s.value[{0, q}] = 10;
    s.null_window_fails_high = false;
    s.eval_runs_per_try = 10; // level 1: E = 5, N = 1, K = 2
    run(1, {100000, 200000});
    EXPECT_EQ(tried(), (std::vector<int>{p[0], p[1]}));
}

TEST_F(IterationTest, OnlyACandidateWithAUsedReasonScores)
{
    auto p = six();
    s.value = {{{0, p[0]}, 100}, {{0, p[1]}, 900}, {{0, p[2]}, 50}};
    s.holds = {p[0], p[2]};
    s.null_window_fails_high = false;
    choice_outcome out = run(2, {100000, 200000});
    EXPECT_EQ(out.move, p[0]);
    EXPECT_EQ(lookahead_score[p[1]], NO_VALUE);
}

TEST_F(IterationTest, LaterIterationsDeepenAndACutShortOneKeepsTheLastBest)
{
    auto p = six();
    s.null_window_fails_high = false;
    // Iteration 1 (depth 0): A1 100, B1 50. Iteration 2 (depth 1): A1 60, B1 200, then
    // C1's search runs past hard: iteration 2 does not count.
    s.value = {{{0, p[0]}, 100}, {{0, p[1]}, 50}, {{0, p[2]}, 10},
               {{1, p[0]}, 60},  {{1, p[1]}, 200}, {{1, p[2]}, 300}};
    s.holds = {p[0], p[1], p[2]};
    s.clock_step[10] = 10000;
    choice_outcome out = run(4, {5000, 6000}); // N = 3
    // B1 beats A1 in iteration 2 and C1 beats B1: each is searched again.
    EXPECT_EQ(tried(), (std::vector<int>{p[0], p[1], p[2], p[3], p[4], p[5], p[0], p[1], p[1], p[2], p[2]}));
    EXPECT_FLOAT_EQ(s.calls[6].depth, 1.0F);
    EXPECT_EQ(s.calls[6].first_try, 0);
    EXPECT_EQ(out.iterations, 2);
    EXPECT_EQ(out.move, p[0]);
    EXPECT_EQ(out.score, 100);
    EXPECT_EQ(move, p[0]);
    EXPECT_EQ(lookahead_score[p[1]], 50);

    // The same without the time-out: iteration 2 counts, and iteration 3 skips the
    // candidates without a score.
    s.calls.clear();
    s.clock_step.clear();
    fake_now = 1000;
    s.value[{2, p[2]}] = 5;
    s.value[{2, p[1]}] = 7;
    out = run(4, {5000, 6000});
    EXPECT_EQ(out.iterations, 3);
    EXPECT_EQ(out.move, p[1]);
    EXPECT_EQ(tried().size(), 6u + 5u + 4u);
    EXPECT_EQ(s.calls[11].point, p[2]); // sorted by iteration 2's scores: 300, 200, 60
}

TEST_F(IterationTest, OvertimeNeverWaitsPastHard)
{
    auto p = six();
    for (int q : p)
        s.value[{0, q}] = 1000 - q;
    s.null_window_fails_high = false;
    const uint32_t start = fake_now;
    // The second candidate's search ends past hard: iteration 1 ends with the first.
    s.clock_step[2] = 7000;
    choice_outcome out = run(5, {4800, 6000}, true); // K = 20
    EXPECT_EQ(tried(), (std::vector<int>{p[0], p[1]}));
    EXPECT_EQ(out.move, p[0]);
    for (const try_call& c : s.calls)
        EXPECT_LE(tick_diff(c.deadline, start), 6000);

    // In main time the first K/2 candidates get now + hard, and iteration 1 runs on.
    s.calls.clear();
    fake_now = start;
    out = run(5, {4800, 6000}, false);
    EXPECT_EQ(s.calls[0].deadline, start + 6000u);
    EXPECT_GT(tried().size(), 2u);
}

TEST_F(IterationTest, NoCandidatePasses)
{
    init_move_reasons(0, 0);
    collect_candidates(0, 0, BLACK, NOSQUARE, 0, nullptr);
    EXPECT_EQ(candidate_count, 0);
    choice_outcome out = run(5, {10000, 20000});
    EXPECT_EQ(out.move, PASS);
    EXPECT_EQ(out.score, NO_VALUE);
    EXPECT_TRUE(s.calls.empty());
}

// ---- Resignation and the entry -------------------------------------------------------

TEST_F(MoveChoiceTest, ResignsOnlyPastHalfTheGameAndNotAfterAPass)
{
    ASSERT_EQ(ab::setup_game(HOPELESS), 0); // 49 stones, half the board is 40
    at_level(5);
    EXPECT_EQ(should_resign(BLACK, RULES_CHINESE), 1);
    EXPECT_EQ(should_resign(WHITE, RULES_CHINESE), 0);
    ASSERT_EQ(try_move(PASS, WHITE, RULES_CHINESE, nullptr, 0), TRY_MOVE_PLAYED);
    EXPECT_EQ(should_resign(BLACK, RULES_CHINESE), 0);

    ASSERT_EQ(ab::setup_game(MIDDLE), 0); // 15 stones
    at_level(5);
    EXPECT_EQ(should_resign(BLACK, RULES_CHINESE), 0);
}

TEST_F(MoveChoiceTest, OutOfResourcesPassesAndTheLevelIsKept)
{
    new_game(9, 325, 1, 1000);
    for (int i = 0; i < MAX_GAME_MOVES; i++)
        ASSERT_EQ(place_stone(PASS, i % 2, 1), PLACE_LEGAL);
    for (int level : {0, 3, 5}) {
        int16_t move = 0;
        EXPECT_EQ(generate_move(0, BLACK, 0, RULES_CHINESE, &move, NOSQUARE, 60000, 0, level, 0, 0, nullptr, 0, 1, 1),
                  GENERATE_NO_MOVE);
        EXPECT_EQ(move, PASS);
        EXPECT_EQ(point_noise[NOISE_LEVEL_SLOT], level);
    }
}

// What a move must leave as it found it.
struct found_state {
    std::string board;
    int moves, ko, cells;
    std::vector<int32_t> search;
    uint64_t hash;
    std::array<int32_t, NUM_CORNERS> corners, pos, offbook;
    std::vector<std::array<int, 5>> matches;

    static found_state take()
    {
        found_state f;
        f.board = ab::render();
        f.moves = move_count;
        f.search.assign(search_moves.begin(), search_moves.begin() + search_move_count);
        f.ko = ko_point;
        f.cells = generator_fixture::trial_pool_cells();
        f.hash = move_hashes[move_count][0];
        f.corners = corner_state;
        f.pos = joseki_pos;
        f.offbook = joseki_offbook;
        f.matches = ab::board_matches();
        return f;
    }
    void expect_same(const found_state& f) const
    {
        EXPECT_EQ(board, f.board);
        EXPECT_EQ(moves, f.moves);
        EXPECT_EQ(search, f.search);
        EXPECT_EQ(ko, f.ko);
        EXPECT_EQ(cells, f.cells);
        EXPECT_EQ(hash, f.hash);
        EXPECT_EQ(corners, f.corners);
        EXPECT_EQ(pos, f.pos);
        EXPECT_EQ(offbook, f.offbook);
        EXPECT_EQ(matches, f.matches);
    }
};

bool legal_answer(int16_t move)
{
    return move == PASS || (move >= 0 && move < num_points && point_string[move] == NOSTRING && move != ko_point);
}

TEST_F(MoveChoiceTest, AMoveLeavesEverythingAsFound)
{
    choice_clock = &tick_count;
    for (int level : {0, 2, 4}) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        ASSERT_EQ(ab::setup_game(MIDDLE), 0);
        // The diagram's stones were placed without the matcher: match the whole board,
        // as the game path would have, so that a take-back finds the matches it expects.
        scan_patterns_in_box(0, num_points - 1, NOSQUARE, 1);
        for (const char* v : {"C2", "G3", "H7"})
            ASSERT_EQ(try_move(pt(v), move_count % 2, RULES_CHINESE, nullptr, 0), TRY_MOVE_PLAYED);
        at_level(level); // the budget keeps the level: t = 3000
        const found_state before = found_state::take();
        int16_t move = NOSQUARE;
        EXPECT_EQ(generate_move(0, WHITE, 0, RULES_CHINESE, &move, NOSQUARE, 3750, 1, level, 0, 0, nullptr, 0, 1, 1),
                  GENERATE_MOVE);
        EXPECT_TRUE(legal_answer(move)) << ab::vertex(move);
        EXPECT_EQ(point_noise[NOISE_LEVEL_SLOT], level);
        found_state::take().expect_same(before);
    }
}

// Whole games of the engine against itself from a short opening: every answer is legal
// and is played; the game ends by two passes or the move cap.
TEST_F(MoveChoiceTest, WholeGamesPlayOnlyLegalMoves)
{
    choice_clock = &tick_count;
    for (int level : {0, 2}) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        new_game(9, 325, 1, 1000);
        for (const char* v : {"E5", "F4", "D3", "G6"})
            ASSERT_EQ(try_move(pt(v), move_count % 2, RULES_CHINESE, nullptr, 0), TRY_MOVE_PLAYED);
        int passes = 0, stones = 0;
        for (int i = 0; i < 120 && passes < 2; i++) {
            const int color = move_count % 2;
            int16_t move = NOSQUARE;
            int16_t r = generate_move(1, color, 0, RULES_CHINESE, &move, NOSQUARE, 30000, 1, level, 0, 0, nullptr, 0, 1, 1);
            if (r == GENERATE_RESIGN)
                break;
            ASSERT_EQ(r, GENERATE_MOVE);
            ASSERT_TRUE(legal_answer(move)) << "move " << move_count << " " << ab::vertex(move);
            ASSERT_EQ(try_move(move, color, RULES_CHINESE, nullptr, 0), TRY_MOVE_PLAYED)
                << "move " << move_count << " " << ab::vertex(move);
            passes = move == PASS ? passes + 1 : 0;
            stones += move != PASS;
        }
        EXPECT_GT(stones, 10);
    }
}

} // namespace
